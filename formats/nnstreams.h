// The standard streams of every program, viewer and tool of the lab: held
// open when they start closed, and a failed write to standard output told.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nn {

// A transcript that could not be written whole (a full disk, /dev/full,
// standard output closed) is told in one line at the end, "NAME: cannot
// write standard output: why", and the exit status is then 1 (Status where
// it is already another); a reader that went away (| head) ends the run by
// SIGPIPE before, silently, as ever.
inline int StandardOutputChecked(int Status, const char* Name = program_invocation_short_name) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Status;
  const int Reason = errno;
  std::fprintf(stderr, "%s: cannot write standard output%s%s\n", Name, Reason != 0 ? ": " : "",
               Reason != 0 ? std::strerror(Reason) : "");
  return Status == 0 ? 1 : Status;
}

// A standard stream closed when the program starts: a file or pipe it opens
// would take its place (and receive the transcript, or be read as keys).
// Each is held by /dev/null opened for reading, on which every write fails,
// so a closed standard output is told (StandardOutputChecked) and no file
// is written by mistake. Done before main, in every program.
inline bool HoldClosedStreams() {
  for (int Stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(Stream, F_GETFD) < 0 && errno == EBADF) {
      const int Held = open("/dev/null", O_RDONLY);
      if (Held >= 0 && Held != Stream) {
        dup2(Held, Stream);
        close(Held);
      }
    }
  return true;
}
inline const bool ClosedStreamsHeld = HoldClosedStreams();

}  // namespace nn
