// The fuzz target's seed corpus and the inputs its runs have found, replayed
// through the same exercise in the ordinary suite (and so under the
// sanitizers in the sanitizer build): none may crash.
#include <gtest/gtest.h>

#include "exercise.h"
#include "programrun.h"
#include "viewer_exercise.h"

using namespace testutil;

namespace {

std::vector<std::string> KeptInputs() {
  std::vector<std::string> Files;
  for (const char* Folder : {"corpus", "regressions"})
    for (const auto& Entry : fs::directory_iterator(SourceDir() / "fuzz" / Folder))
      if (Entry.is_regular_file() && Entry.path().filename() != "README.md") Files.push_back(Entry.path().string());
  std::sort(Files.begin(), Files.end());
  return Files;
}

}  // namespace

TEST(FuzzInputs, EveryKeptInputRunsThroughEveryShape) {
  const std::vector<std::string> Files = KeptInputs();
  ASSERT_GE(Files.size(), 8u) << "the seed corpus is missing";
  TempDir Dir;
  InDir Here(Dir.path);
  for (const std::string& File : Files) {
    SCOPED_TRACE(File);
    const std::string Bytes = ReadFile(File);
    Capture Out(stdout), Err(stderr);
    fuzz::ExerciseAllShapes(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
    const std::string Printed = Out.Text();
    (void)Err.Text();
    EXPECT_FALSE(Printed.empty());  // every shape showed its layers
  }
}

// The viewer's kept inputs, read and drawn in every style: none may crash,
// and each of them is a file some picture draws.
TEST(FuzzInputs, EveryKeptViewerInputIsDrawn) {
  size_t Files = 0;
  for (const auto& Entry : fs::directory_iterator(SourceDir() / "fuzz" / "viewer-corpus")) {
    SCOPED_TRACE(Entry.path().string());
    EXPECT_GT(fuzz::ExerciseViewer(Entry.path().string()), 200u);
    Files++;
  }
  EXPECT_GE(Files, 5u) << "the viewer's seed corpus is missing";
}
