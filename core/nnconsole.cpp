// The functions of nnconsole.h that depend on no network's shape,
// compiled once into nncore.
#include "nnconsole.h"

namespace nn {

const char* ProgramName() { return program_invocation_short_name; }

void Tell(const char* Kind, const char* format, va_list args) {
  std::fprintf(stderr, "%s: %s", ProgramName(), Kind);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

void EraseProgress() {
  static const char Erase[] = "\0338\033[K";
  if (ProgressShown && write(ProgressTerminal, Erase, sizeof Erase - 1) >= 0) ProgressShown = 0;
}

void KeysMode() {
  termios Keys = SavedTerminal;
  Keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  Keys.c_cc[VMIN] = 1;
  Keys.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &Keys);
}

void RestoreTerminal() {
  EraseProgress();
  if (TerminalTaken) tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
}

void Handle(int Signal, void (*Handler)(int)) {
  struct sigaction Action {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;  // a wait interrupted by a stop goes on waiting
  sigaction(Signal, &Action, nullptr);
}

void EndBySignal(int Signal) {
  RestoreTerminal();
  Handle(Signal, SIG_DFL);
  raise(Signal);
}

void StopBySignal(int) {
  RestoreTerminal();
  Handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

void ContinueAfterStop(int) {
  Handle(SIGTSTP, StopBySignal);
  if (TerminalTaken) KeysMode();
}

std::string ProgressText(const KeyWaits& Waits, long Pass, long Row, long Rows) {
  auto Grouped = [](long n) {  // 10000 -> "10,000"
    char Digits[32], Out[48];
    const int Length = std::snprintf(Digits, sizeof Digits, "%ld", n);
    int o = 0;
    for (int i = 0; i < Length; i++) {
      if (i > 0 && Digits[i - 1] != '-' && (Length - i) % 3 == 0) Out[o++] = ',';
      Out[o++] = Digits[i];
    }
    Out[o] = '\0';
    return std::string(Out);
  };
  std::string Where = Pass < 0 ? "the test pass is done" : "pass " + Grouped(Pass) + " of " + Grouped(Waits.Passes);
  if (Pass >= 0 && Row >= 0) Where += ", pattern " + Grouped(Row) + " of " + Grouped(Rows);
  return "-- press a key: " + Where + " (wait " + Grouped(Waits.Passed) + " of " + Grouped(Waits.Total) + ") --";
}

KeyWaits PrepareKeyWaits(bool Wait, long Total, long Passes) {
  const KeyWaits Waits{Wait, Total, 0, Passes};
  if (!Wait || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &SavedTerminal) != 0) return Waits;
  for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) Handle(Signal, EndBySignal);
  Handle(SIGTSTP, StopBySignal);
  Handle(SIGCONT, ContinueAfterStop);
  std::atexit(RestoreTerminal);
  TerminalTaken = 1;
  KeysMode();
  // The progress text goes to the terminal only where it cannot mix with
  // the transcript: standard output is that terminal itself (the program
  // orders what reaches it) or a file (nothing of the run reaches the
  // screen). Through a pipe the reader may write to the same terminal at
  // any moment, so nothing is shown.
  struct stat Out {};
  if (isatty(STDOUT_FILENO) || (fstat(STDOUT_FILENO, &Out) == 0 && S_ISREG(Out.st_mode)))
    ProgressTerminal = open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  return Waits;
}

int NextByte(int Milliseconds) {
  pollfd Ready{STDIN_FILENO, POLLIN, 0};
  unsigned char c;
  if (poll(&Ready, 1, Milliseconds) != 1 || read(STDIN_FILENO, &c, 1) != 1) return -1;
  return c;
}

void ReadKey() {
  constexpr int Together = 50;  // milliseconds
  unsigned char c;
  ssize_t Got;
  while ((Got = read(STDIN_FILENO, &c, 1)) < 0 && errno == EINTR) {
  }
  if (Got != 1) return;  // end of input or an error: the wait passes
  if (c == 0x1B) {
    const int Next = NextByte(Together);
    if (Next == '[') {  // control sequence: parameters and intermediates, then a final byte
      for (int n = 0, b; n < 32 && (b = NextByte(Together)) >= 0; n++)
        if (b >= 0x40 && b <= 0x7E) break;
    } else if (Next == 'O') {
      NextByte(Together);
    }
  } else if (c >= 0xC0) {  // a UTF-8 lead byte: 1 to 3 continuation bytes follow
    const int More = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    for (int n = 0; n < More && NextByte(Together) >= 0; n++) {
    }
  }
}

void KeyWait(KeyWaits& Waits, long Pass, long Row, long Rows) {
  Waits.Passed++;
  if (!Waits.Wait) return;
  if (BeforeWait != nullptr) BeforeWait();
  std::fflush(stdout);
  if (!TerminalTaken) {
    (void)std::getchar();
    return;
  }
  if (ProgressTerminal >= 0) {
    // The cursor's place is saved first, for the erasing.
    const std::string Text = "\0337" + ProgressText(Waits, Pass, Row, Rows);
    if (write(ProgressTerminal, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size())) ProgressShown = 1;
  }
  ReadKey();
  EraseProgress();
}

}  // namespace nn
