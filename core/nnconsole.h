// Console helpers shared by every program: the command line, the key wait
// and its terminal settings, and our own diagnostics on standard error.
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

// The command line. The programs take no arguments; `--help` (or `-h`)
// prints About and the exit statuses all programs share, `--version` the
// program's name and the lab's version, both on standard output. Anything
// else gets one usage line on standard error.
// Returns -1 when the program is to run, else the exit status to end with
// (0 after help or version, 2 for a usage error); nothing is read or written.
inline int CommandLine(int argc, char** argv, const char* About) {
  if (argc <= 1) return -1;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(About, stdout);
    std::fputs("Exit status: 0; 1 when a pattern file was missing, unreadable, short or\n"
               "malformed (the run still goes to its end); 2 for a usage error.\n",
               stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (neural-network lab) %s\n", ProgramName(), NN_VERSION);
    return 0;
  }
  std::fprintf(stderr, "%s: unexpected argument '%s'; usage: %s [--help | --version]\n", ProgramName(), argv[1],
               ProgramName());
  return 2;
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

// Sets the terminal up for key waits when standard input is one; otherwise
// does nothing and each wait reads one character from the input as it is.
inline void PrepareKeyWaits() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &SavedTerminal) != 0) return;
  for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) Handle(Signal, EndBySignal);
  Handle(SIGTSTP, StopBySignal);
  Handle(SIGCONT, ContinueAfterStop);
  std::atexit(RestoreTerminal);
  TerminalTaken = 1;
  KeysMode();
}

// Waits for one character on standard input and discards it, with no prompt.
// Standard output is flushed first, so the user sees everything printed so
// far before the pause. At end of input it returns at once, which lets every
// program run unattended with its input from /dev/null.
inline void KeyWait() {
  std::fflush(stdout);
  (void)std::getchar();
}

}  // namespace nn
