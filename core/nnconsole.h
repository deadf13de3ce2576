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
const char* ProgramName();

// Prints "program: <Kind><message>\n" on standard error.
void Tell(const char* Kind, const char* format, va_list args);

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
void EraseProgress();

void KeysMode();

void RestoreTerminal();

// Installs Handler for Signal (sigaction is safe inside a handler too).
void Handle(int Signal, void (*Handler)(int));

// Ending signals: restore, then end by the same signal with its default
// action, so the parent sees the usual status.
void EndBySignal(int Signal);

void StopBySignal(int);

void ContinueAfterStop(int);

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
std::string ProgressText(const KeyWaits& Waits, long Pass, long Row, long Rows);

// Sets the terminal up for key waits when the run waits and standard input
// is a terminal; otherwise leaves the terminal alone, and each wait reads one
// character from the input as it is (or none, without waits). Returns the
// run's count of waits.
KeyWaits PrepareKeyWaits(bool Wait = true, long Total = 0, long Passes = 0);

// One byte from the terminal if it comes within Milliseconds; -1 if not.
int NextByte(int Milliseconds);

// Reads one key press from the terminal: one byte, or the whole of what
// one key sends: an escape sequence (arrows, function keys: ESC [ ...
// final, ESC O x, or ESC and one character), or a character of several
// bytes in UTF-8. The bytes of one key arrive together, so each later byte
// is waited for only briefly; a lone Escape key is one key.
void ReadKey();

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
void KeyWait(KeyWaits& Waits, long Pass, long Row = -1, long Rows = 0);

}  // namespace nn
