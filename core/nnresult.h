// Result files: created for writing as text, and closed with every write
// checked, so a file that could not be written is never a silent success.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "nnconsole.h"

namespace nn {

// Tells whether FileName can be created (or replaced) for writing now,
// without creating or changing anything: an existing one must be writable
// and not a folder, a new one needs a writable folder. When it cannot,
// reports it as CreateResultFile would, and returns false.
inline bool CanCreateResultFile(const char* FileName) {
  struct stat Info {};
  int Reason = 0;
  if (stat(FileName, &Info) == 0) {
    if (S_ISDIR(Info.st_mode))
      Reason = EISDIR;
    else if (access(FileName, W_OK) != 0)
      Reason = errno;
  } else if (errno != ENOENT) {
    Reason = errno;
  } else {
    // The folder the new file would go in.
    const char* Slash = std::strrchr(FileName, '/');
    std::string Folder = Slash == nullptr ? "." : std::string(FileName, Slash == FileName ? 1 : Slash - FileName);
    if (access(Folder.c_str(), W_OK | X_OK) != 0) Reason = errno;
  }
  if (Reason != 0) ReportFault("cannot create %s: %s", FileName, std::strerror(Reason));
  return Reason == 0;
}

// Creates (or replaces) FileName for writing as text. On failure reports the
// operating system's reason and returns nullptr.
inline std::FILE* CreateResultFile(const char* FileName) {
  std::FILE* File = std::fopen(FileName, "wt");
  if (File == nullptr) ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
  return File;
}

// Writes out and closes File. Any write that failed on the way (a full disk,
// say) or at the end is reported with its reason; returns false then.
inline bool CloseResultFile(std::FILE* File, const char* FileName) {
  errno = 0;
  bool Written = std::fflush(File) == 0 && !std::ferror(File);
  int Reason = errno;
  if (std::fclose(File) != 0 && Written) {
    Written = false;
    Reason = errno;
  }
  if (!Written) ReportFault("cannot write %s: %s", FileName, std::strerror(Reason != 0 ? Reason : EIO));
  return Written;
}

}  // namespace nn
