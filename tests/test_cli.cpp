// The command line of every program: help, version, and anything else.
#include <gtest/gtest.h>

#include "programrun.h"

using namespace testutil;

namespace {

const char* const Programs[] = {"hiddenmap", "traintest", "gridspot", "parity2", "unitfit5", "unitfit10", "clusternet"};

struct CliCase {
  const char* name;
  std::string argument;
  int status;
  bool helpOnStdout, versionOnStdout, usageOnStderr;
};

const CliCase Cases[] = {
    {"Help", "--help", 0, true, false, false},
    {"ShortHelp", "-h", 0, true, false, false},
    {"Version", "--version", 0, false, true, false},
    {"UnknownFlag", "--verbose", 2, false, false, true},
    {"StrayArgument", "nninputs.dat", 2, false, false, true},
};

class CommandLine : public ::testing::TestWithParam<std::tuple<const char*, CliCase>> {};

}  // namespace

// Whatever the argument, nothing is read or written: the run happens in a
// folder holding a pattern file that must stay alone and untouched.
TEST_P(CommandLine, AnswersWithoutReadingOrWritingAnyFile) {
  const std::string Program = std::get<0>(GetParam());
  const CliCase& c = std::get<1>(GetParam());
  Fixture F{{"nninputs.dat", "not even numbers"}};
  const RunResult r = RunProgram(Program, F.dir.path, "/dev/null", {c.argument});
  EXPECT_EQ(r.status, c.status);
  if (c.helpOnStdout) {
    EXPECT_NE(r.out.find("Usage: " + Program + " [--help | --version]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nninputs.dat"), std::string::npos);  // the files it reads
    EXPECT_NE(r.out.find("Key waits:"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
  if (c.versionOnStdout) {
    EXPECT_EQ(r.out, Program + " (neural-network lab) " + NN_VERSION + "\n");
    EXPECT_EQ(r.err, "");
  }
  if (c.usageOnStderr) {
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, Program + ": unexpected argument '" + c.argument + "'; usage: " + Program +
                         " [--help | --version]\n");
  }
  int Entries = 0;
  for (const auto& Entry : fs::directory_iterator(F.dir.path)) Entries += (void(Entry), 1);
  EXPECT_EQ(Entries, 1) << "a file was written";
  EXPECT_EQ(ReadFile(F.dir / "nninputs.dat"), "not even numbers");
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLine, ::testing::Combine(::testing::ValuesIn(Programs), ::testing::ValuesIn(Cases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

TEST(CommandLineHelp, HiddenMapNamesItsResultFiles) {
  TempDir Dir;
  const RunResult r = RunProgram("hiddenmap", Dir.path, "/dev/null", {"--help"});
  for (const char* File : {"hidacts.out", "outnodes.out", "weights.out", "nnoutput.dat"})
    EXPECT_NE(r.out.find(File), std::string::npos) << File;
  EXPECT_TRUE(fs::is_empty(Dir.path));
}
