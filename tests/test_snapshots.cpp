// The shipped examples, run as `./lab run NAME` runs them, against stored
// copies of their transcripts and result files. These prove only that
// nothing changed: any change in output shows up here, and in review as a
// change to tests/snapshots/. After a deliberate change, refresh them with
//   NN_UPDATE_SNAPSHOTS=1 build/bin/nn_experiment_tests --gtest_filter='*Snapshot*'
// which has nnnew make them, as ./lab new makes a new experiment's: one way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "experiments.h"
#include "programrun.h"

using namespace testutil;

struct SnapshotCase {
  std::string program;
  std::vector<std::string> results;   // files the program writes
  std::vector<std::string> defaults;  // the program's defaults, given as options
};

class Snapshot : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(Snapshot, ExampleOutputIsUnchanged) {
  const SnapshotCase& c = GetParam();
  const fs::path Stored = SourceDir() / "tests" / "snapshots" / c.program;
  TempDir Dir;
  CopyExample(c.program, Dir.path);

  if (std::getenv("NN_UPDATE_SNAPSHOTS") != nullptr) {
    const RunResult Made = RunProgram("nnnew", Dir.path, "/dev/null", {"snapshot", SourceDir().string(), c.program});
    ASSERT_EQ(Made.status, 0) << Made.err;
  }
  const RunResult r = RunProgram(c.program, Dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::pair<std::string, std::string>> Produced{{"stdout", r.out}};
  for (const std::string& f : c.results) Produced.emplace_back(f, ReadFile(Dir / f));

  for (const auto& [name, text] : Produced) {
    ASSERT_TRUE(fs::exists(Stored / name))
        << "no stored " << (Stored / name) << ": make it with NN_UPDATE_SNAPSHOTS=1 ./lab test";
    // Compare line by line, so a failure names the first line that differs.
    const std::vector<std::string> Got = Lines(text), Want = Lines(ReadFile(Stored / name));
    for (size_t i = 0; i < std::min(Got.size(), Want.size()); i++)
      ASSERT_EQ(Got[i], Want[i]) << name << " line " << i + 1;
    EXPECT_EQ(Got.size(), Want.size()) << name;
    EXPECT_EQ(text, ReadFile(Stored / name)) << name;
  }
}

// The program's defaults given as options change nothing: the same
// transcript and files, to the byte, as the stored ones.
TEST_P(Snapshot, DefaultsGivenAsOptionsChangeNothing) {
  const SnapshotCase& c = GetParam();
  const fs::path Stored = SourceDir() / "tests" / "snapshots" / c.program;
  TempDir Dir;
  CopyExample(c.program, Dir.path);
  const RunResult r = RunProgram(c.program, Dir.path, "/dev/null", c.defaults);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ReadFile(Stored / "stdout"));
  for (const std::string& f : c.results) EXPECT_EQ(ReadFile(Dir / f), ReadFile(Stored / f)) << f;
}

// Every experiment of the build's list, with its result files and its
// defaults, from its configuration.
std::vector<SnapshotCase> AllCases() {
  std::vector<SnapshotCase> Out;
  for (const ExperimentInfo& E : AllExperiments())
    Out.push_back({E.name, E.writes, {"--rate", E.rate, "--passes=" + std::to_string(E.passes), "--seed", "1"}});
  return Out;
}

INSTANTIATE_TEST_SUITE_P(ShippedExamples, Snapshot, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.program; });
