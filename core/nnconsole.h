// Console helpers shared by every program: the key wait and its terminal
// settings, and our own diagnostics on standard error.
//
// Standard output carries the transcript and nothing else. Diagnostics never
// touch it: each is one line on standard error, prefixed with the program's
// name, and each marks the run as not clean so the program exits with 1.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nnstreams.h"

#ifndef NN_VERSION
#define NN_VERSION "unknown"
#endif

namespace nn {

// Exit status of the run: 0 while nothing went wrong, 1 once a diagnostic
// was reported (a pattern file missing, unreadable, short or malformed, or a
// result file that could not be written). Every main procedure returns it.
inline int ExitCode = 0;

// The name diagnostics are prefixed with: the name the program was run by.
inline const char* ProgramName() { return program_invocation_short_name; }

// Prints "program: <Kind><message>\n" on standard error.
inline void Tell(const char* Kind, const char* format, va_list args) {
  std::fprintf(stderr, "%s: %s", ProgramName(), Kind);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

// Prints "program: <message>\n" on standard error and marks the run faulty.
[[gnu::format(printf, 1, 2)]] inline void ReportFault(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Tell("", format, args);
  va_end(args);
  ExitCode = 1;
}

// Prints "program: note: <message>\n" on standard error: worth knowing, but
// the run is as it should be, and the exit status stays as it is.
[[gnu::format(printf, 1, 2)]] inline void ReportNote(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Tell("note: ", format, args);
  va_end(args);
}

// ---------------------------------------------------------------------------
// Key waits at a terminal. While a program with key waits runs with its
// standard input on a terminal, the terminal delivers each key at once
// (no line editing) and does not echo it, so one key press satisfies one
// wait and keys typed ahead satisfy that many later waits. The settings the
// terminal had are put back when the program ends: normally, or by Ctrl-C,
// SIGTERM, SIGHUP or SIGQUIT, after which the signal still ends it with the
// conventional status. A stop (Ctrl-Z) gives the terminal back while the
// program is stopped and takes it again when it continues.

inline termios SavedTerminal;  // the settings found at start
inline volatile sig_atomic_t TerminalTaken = 0;
// Where a wait shows its progress text: the terminal itself (/dev/tty),
// never standard output; -1 when there is none. ProgressShown is set while
// the text stands on the screen, so an ending signal can erase it.
inline int ProgressTerminal = -1;
inline volatile sig_atomic_t ProgressShown = 0;

// Puts the cursor back where the progress text began and clears the line
// from there: what stays on the screen is the transcript alone.
inline void EraseProgress() {
  static const char Erase[] = "\0338\033[K";
  if (ProgressShown && write(ProgressTerminal, Erase, sizeof Erase - 1) >= 0) ProgressShown = 0;
}

inline void KeysMode() {
  termios Keys = SavedTerminal;
  Keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  Keys.c_cc[VMIN] = 1;
  Keys.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &Keys);
}

inline void RestoreTerminal() {
  EraseProgress();
  if (TerminalTaken) tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
}

// Installs Handler for Signal (sigaction is safe inside a handler too).
inline void Handle(int Signal, void (*Handler)(int)) {
  struct sigaction Action {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;  // a wait interrupted by a stop goes on waiting
  sigaction(Signal, &Action, nullptr);
}

// Ending signals: restore, then end by the same signal with its default
// action, so the parent sees the usual status.
inline void EndBySignal(int Signal) {
  RestoreTerminal();
  Handle(Signal, SIG_DFL);
  raise(Signal);
}

inline void StopBySignal(int) {
  RestoreTerminal();
  Handle(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

inline void ContinueAfterStop(int) {
  Handle(SIGTSTP, StopBySignal);
  if (TerminalTaken) KeysMode();
}

// The key waits of one run: whether they wait at all, how many the schedule
// holds, how many have passed, and the passes of the run (for the text
// that shows where it stands).
struct KeyWaits {
  bool Wait = true;  // false (--no-wait): every wait passes at once
  long Total = 0;
  long Passed = 0;
  long Passes = 0;
};

// Where a wait stands, as the terminal shows it while it waits:
// "-- press a key: pass 9,993 of 10,000 (wait 3 of 9) --". Pass counts
// from 0 as the transcript does; Row (from 0, of Rows) for a wait after a
// presentation; Pass -1 for the wait after the test pass.
inline std::string ProgressText(const KeyWaits& Waits, long Pass, long Row, long Rows) {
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

// Sets the terminal up for key waits when the run waits and standard input
// is a terminal; otherwise leaves the terminal alone, and each wait reads one
// character from the input as it is (or none, without waits). Returns the
// run's count of waits.
inline KeyWaits PrepareKeyWaits(bool Wait = true, long Total = 0, long Passes = 0) {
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

// One byte from the terminal if it comes within Milliseconds; -1 if not.
inline int NextByte(int Milliseconds) {
  pollfd Ready{STDIN_FILENO, POLLIN, 0};
  unsigned char c;
  if (poll(&Ready, 1, Milliseconds) != 1 || read(STDIN_FILENO, &c, 1) != 1) return -1;
  return c;
}

// Reads one key press from the terminal: one byte, or the whole of what
// one key sends: an escape sequence (arrows, function keys: ESC [ ...
// final, ESC O x, or ESC and one character), or a character of several
// bytes in UTF-8. The bytes of one key arrive together, so each later byte
// is waited for only briefly; a lone Escape key is one key.
inline void ReadKey() {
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

// What a record another program follows keeps back is handed on before a
// wait (set by the record's writer; none by default).
inline void (*BeforeWait)() = nullptr;

// Waits for one character on standard input and discards it, with no prompt.
// Standard output (and a followed record, BeforeWait) is flushed first, so
// the user sees everything printed so far before the pause. At end of input
// it returns at once, which lets every program run unattended with its input
// from /dev/null. Without waits it returns at once and reads nothing.
//
// At a terminal one key press passes one wait, and while it waits the
// terminal shows where the run stands (ProgressText), erased before the run
// goes on. Pass, Row and Rows as ProgressText takes them.
inline void KeyWait(KeyWaits& Waits, long Pass, long Row = -1, long Rows = 0) {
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
