// The functions of nnstreams.h that depend on no network's shape,
// compiled once into nnformats.
#include "nnstreams.h"

#include <initializer_list>

namespace nn {

int StandardOutputChecked(int Status, const char* Name) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Status;
  const int Reason = errno;
  std::fprintf(stderr, "%s: cannot write standard output%s%s\n", Name, Reason != 0 ? ": " : "",
               Reason != 0 ? std::strerror(Reason) : "");
  return Status == 0 ? 1 : Status;
}

void HoldClosedStreams() {
  for (int Stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(Stream, F_GETFD) < 0 && errno == EBADF) {
      const int Held = open("/dev/null", O_RDONLY);
      if (Held >= 0 && Held != Stream) {
        dup2(Held, Stream);
        close(Held);
      }
    }
}

}  // namespace nn
