// The files of a run: the pattern files it reads and the result files it
// writes, named in each program's configuration, and the test that a file
// the user names for a record is none of them.
#pragma once

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

namespace nn {

// Up to four file names; the unused entries are nullptr.
using FileList = std::array<const char*, 4>;

// The path FileName stands for: symbolic links followed, "." and ".."
// resolved. For a file that does not exist yet (or a link to one), the
// resolved path of the folder it would be made in, and its name.
std::string ResolvedPath(const char* FileName);

// Whether two names are one file: the same device and inode where both
// exist (any spelling, hard and symbolic links), else the same resolved
// path.
bool SameFile(const char* A, const char* B);

// The bytes this machine has free now (MemAvailable of /proc/meminfo; 0
// where it is not known): what a table or a network may take.
double MemoryAvailable();

}  // namespace nn
