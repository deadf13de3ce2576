// libFuzzer target: arbitrary bytes as the files nnview reads (learning
// curves, saved networks, weights.out, hidacts.out), read and drawn.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "viewer_exercise.h"

static std::string Input;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string Dir = (std::filesystem::temp_directory_path() / "nnlab-fuzz-viewer-XXXXXX").string();
  if (mkdtemp(Dir.data()) == nullptr) std::abort();
  Input = Dir + "/input";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  {
    std::ofstream Out(Input, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  (void)fuzz::ExerciseViewer(Input);
  return 0;
}
