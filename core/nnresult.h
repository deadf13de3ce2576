// Result files: created for writing as text, and closed with every write
// checked, so a file that could not be written is never a silent success.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "nnconsole.h"

namespace nn {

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
