// The functions of nnfiles.h that depend on no network's shape,
// compiled once into nnformats.
#include "nnfiles.h"

#include <fstream>

namespace nn {

// realpath fails for a path that does not exist, so a file still to be made is resolved by hand:
// its links first, then its folder.
std::string ResolvedPath(const char* FileName) {
  if (char* Full = realpath(FileName, nullptr)) {
    std::string Path(Full);
    std::free(Full);
    return Path;
  }
  std::string Name = FileName;
  // The cap ends a loop of links; readlink fails on a name that is no link, which stops the walk
  // earlier.
  for (int Hops = 0; Hops < 40; Hops++) {  // a link to a file not made yet
    char Target[PATH_MAX];
    const ssize_t Length = readlink(Name.c_str(), Target, sizeof Target - 1);
    if (Length <= 0) break;
    const std::string To(Target, static_cast<size_t>(Length));
    const size_t Slash = Name.rfind('/');
    // A relative target counts from the link's own folder: out/last pointing to run1 becomes
    // out/run1.
    Name = To[0] == '/' || Slash == std::string::npos ? To : Name.substr(0, Slash + 1) + To;
  }
  const size_t Slash = Name.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Name.substr(0, Slash);
  const std::string Base = Slash == std::string::npos ? Name : Name.substr(Slash + 1);
  char* Full = realpath(Folder.c_str(), nullptr);
  // With no such folder either, the name is returned unresolved.
  if (Full == nullptr) return Name;
  std::string Path(Full);
  std::free(Full);
  return Path + (Path == "/" ? "" : "/") + Base;
}

bool SameFile(const char* A, const char* B) {
  struct stat InfoA {
  }, InfoB{};
  if (stat(A, &InfoA) == 0 && stat(B, &InfoB) == 0) return InfoA.st_dev == InfoB.st_dev && InfoA.st_ino == InfoB.st_ino;
  return ResolvedPath(A) == ResolvedPath(B);
}

double MemoryAvailable() {
  std::ifstream Info("/proc/meminfo");
  std::string Key;
  double Kib = 0;
  while (Info >> Key >> Kib) {
    if (Key == "MemAvailable:") return Kib * 1024;
    // Skips the unit after the number, so that the next read starts at a key.
    Info.ignore(1 << 10, '\n');
  }
  return 0;
}

}  // namespace nn
