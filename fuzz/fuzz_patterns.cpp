// libFuzzer target: arbitrary bytes as pattern files, through the readers
// and a presentation and learning step of every network shape.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "exercise.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Work in a folder of our own; the transcript goes nowhere.
  std::string Dir = (std::filesystem::temp_directory_path() / "nnlab-fuzz-XXXXXX").string();
  if (mkdtemp(Dir.data()) == nullptr || chdir(Dir.c_str()) != 0) std::abort();
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  fuzz::ExerciseAllShapes(Data, Size);
  return 0;
}
