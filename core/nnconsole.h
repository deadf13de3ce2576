// Console helpers shared by every program: the key wait and our own
// diagnostics on standard error.
//
// Standard output carries the transcript and nothing else. Diagnostics never
// touch it: each is one line on standard error, prefixed with the program's
// name, and each marks the run as not clean so the program exits with 1.
#pragma once

#include <cerrno>
#include <cstdarg>
#include <cstdio>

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

// Waits for one character on standard input and discards it, with no prompt.
// Standard output is flushed first, so the user sees everything printed so
// far before the pause. At end of input it returns at once, which lets every
// program run unattended with its input from /dev/null.
inline void KeyWait() {
  std::fflush(stdout);
  (void)std::getchar();
}

}  // namespace nn
