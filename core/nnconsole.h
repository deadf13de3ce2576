// Console helpers shared by every program: the key wait and its terminal
// settings, and our own diagnostics on standard error.
//
// Standard output carries the transcript and nothing else. Diagnostics never
// touch it: each is one line on standard error, prefixed with the program's
// name, and each marks the run as not clean so the program exits with 1.
#pragma once

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Prints "program: <message>\n" on standard error and marks the run faulty.
[[gnu::format(printf, 1, 2)]] inline void ReportFault(const char* format, ...) {
  std::fprintf(stderr, "%s: ", ProgramName());
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  ExitCode = 1;
}

// Prints "program: note: <message>\n" on standard error: worth knowing, but
// the run is as it should be, and the exit status stays as it is.
[[gnu::format(printf, 1, 2)]] inline void ReportNote(const char* format, ...) {
  std::fprintf(stderr, "%s: note: ", ProgramName());
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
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

inline termios SavedTerminal;           // the settings found at start
inline volatile sig_atomic_t TerminalTaken = 0;

inline void KeysMode() {
  termios Keys = SavedTerminal;
  Keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  Keys.c_cc[VMIN] = 1;
  Keys.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &Keys);
}

inline void RestoreTerminal() {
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
// holds, and how many have passed.
struct KeyWaits {
  bool Wait = true;  // false (--no-wait): every wait passes at once
  long Total = 0;
  long Passed = 0;
};

// Sets the terminal up for key waits when the run waits and standard input
// is a terminal; otherwise leaves the terminal alone, and each wait reads one
// character from the input as it is (or none, without waits). Returns the
// run's count of waits.
inline KeyWaits PrepareKeyWaits(bool Wait = true, long Total = 0) {
  const KeyWaits Waits{Wait, Total, 0};
  if (!Wait || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &SavedTerminal) != 0) return Waits;
  for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) Handle(Signal, EndBySignal);
  Handle(SIGTSTP, StopBySignal);
  Handle(SIGCONT, ContinueAfterStop);
  std::atexit(RestoreTerminal);
  TerminalTaken = 1;
  KeysMode();
  return Waits;
}

// Waits for one character on standard input and discards it, with no prompt.
// Standard output is flushed first, so the user sees everything printed so
// far before the pause. At end of input it returns at once, which lets every
// program run unattended with its input from /dev/null. Without waits it
// returns at once and reads nothing.
inline void KeyWait(KeyWaits& Waits) {
  Waits.Passed++;
  if (!Waits.Wait) return;
  std::fflush(stdout);
  (void)std::getchar();
}

}  // namespace nn
