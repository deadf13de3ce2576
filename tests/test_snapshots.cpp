// The shipped examples, run as `./lab run NAME` runs them, against stored
// copies of their transcripts and result files. These prove only that
// nothing changed: any change in output shows up here, and in review as a
// change to tests/snapshots/. After a deliberate change, refresh them with
//   NN_UPDATE_SNAPSHOTS=1 build/bin/nn_tests --gtest_filter='Snapshot*'
#include <gtest/gtest.h>

#include <cstdlib>

#include "programrun.h"

using namespace testutil;

struct SnapshotCase {
  const char* program;
  std::vector<std::string> results;  // files the program writes
};

class Snapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(Snapshot, ExampleOutputIsUnchanged) {
  const SnapshotCase& c = GetParam();
  const fs::path Example = SourceDir() / "examples" / c.program;
  const fs::path Stored = SourceDir() / "tests" / "snapshots" / c.program;
  TempDir Dir;
  for (const auto& Entry : fs::directory_iterator(Example))
    if (Entry.path().extension() == ".dat") fs::copy_file(Entry.path(), Dir / Entry.path().filename().string());

  const RunResult r = RunProgram(c.program, Dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::pair<std::string, std::string>> Produced{{"stdout", r.out}};
  for (const std::string& f : c.results) Produced.emplace_back(f, ReadFile(Dir / f));

  const bool Update = std::getenv("NN_UPDATE_SNAPSHOTS") != nullptr;
  for (const auto& [name, text] : Produced) {
    if (Update) {
      fs::create_directories(Stored);
      WriteFile(Stored / name, text);
      continue;
    }
    ASSERT_TRUE(fs::exists(Stored / name)) << "no stored " << (Stored / name);
    // Compare line by line, so a failure names the first line that differs.
    const std::vector<std::string> Got = Lines(text), Want = Lines(ReadFile(Stored / name));
    for (size_t i = 0; i < std::min(Got.size(), Want.size()); i++)
      ASSERT_EQ(Got[i], Want[i]) << name << " line " << i + 1;
    EXPECT_EQ(Got.size(), Want.size()) << name;
    EXPECT_EQ(text, ReadFile(Stored / name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedExamples, Snapshot,
    ::testing::Values(SnapshotCase{"parity2", {}}, SnapshotCase{"unitfit5", {}}, SnapshotCase{"unitfit10", {}},
                      SnapshotCase{"traintest", {}}, SnapshotCase{"gridspot", {}},
                      SnapshotCase{"hiddenmap", {"hidacts.out", "outnodes.out", "weights.out"}},
                      SnapshotCase{"clusternet", {}}),
    [](const auto& info) { return std::string(info.param.program); });
