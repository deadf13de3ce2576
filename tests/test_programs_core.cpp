// parity2, unitfit5 and unitfit10 run as a user runs them: in a fresh
// folder, with small pattern files and standard input at its end or typed
// into a pipe.
#include <gtest/gtest.h>

#include <regex>

#include "programrun.h"

using namespace testutil;

namespace {

const std::pair<std::string, std::string> XorInputs{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"};
const std::pair<std::string, std::string> XorGoals{"nnoutput.dat", "0\n1\n1\n0\n"};

// Every line matches `line` except the empty ones, which come in `blank`.
void ExpectLines(const std::string& out, const std::regex& line, int expectedLines, int expectedBlank) {
  int Blank = 0;
  const std::vector<std::string> All = Lines(out);
  EXPECT_EQ(static_cast<int>(All.size()), expectedLines);
  for (const std::string& l : All) {
    if (l.empty())
      Blank++;
    else
      EXPECT_TRUE(std::regex_match(l, line)) << "line: [" << l << "]";
  }
  EXPECT_EQ(Blank, expectedBlank);
}

}  // namespace

TEST(Parity2Program, ReportsTheLastNinePassesInGroupsOfFour) {
  Fixture F{XorInputs, XorGoals};
  const RunResult r = RunProgram("parity2", F.dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ExpectLines(r.out, std::regex(R"(Inputs: [01]\.00  [01]\.00   Output:\d\.\d\d  Goal: [01]\.00)"), 45, 9);
  // The first output of the run is row 0 of pass 9991; each group ends with
  // its wait and one empty line, the last group included.
  EXPECT_EQ(r.out.substr(0, 20), "Inputs: 0.00  0.00  ");
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n");
  const std::vector<std::string> All = Lines(r.out);
  for (int g = 0; g < 9; g++) EXPECT_EQ(All[g * 5 + 4], "") << "group " << g;
  // Trained on the exclusive-or, the network has learned it.
  EXPECT_NE(All[41].find("Output:0.9"), std::string::npos) << All[41];  // 0, 1 -> near 1
  EXPECT_NE(All[43].find("Output:0.0"), std::string::npos) << All[43];  // 1, 1 -> near 0
}

TEST(UnitFit5Program, FirstTraceLineShowsTheConstructedWeightAndThreshold) {
  Fixture F{{"nninputs.dat", "1\n2\n3\n4\n5\n"}, {"nnoutput.dat", "2 3 4 5 6"}};
  const RunResult r = RunProgram("unitfit5", F.dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ExpectLines(r.out,
              std::regex(R"(Input: \d\.00  Weight:-?\d+\.\d\d  Output:-?\d+\.\d\d  Thresh:-?\d+\.\d\d  Goal: \d\.00)"),
              60, 10);
  // Linear output: 0.46 + 0.30 x 1 = 0.76.
  EXPECT_EQ(Lines(r.out)[0], "Input: 1.00  Weight:0.30  Output:0.76  Thresh:0.46  Goal: 2.00");
  // The second line shows what the first step left: error 1.24,
  // weight 0.30 + 0.25 x 1.24 = 0.61, thresh 0.46 + 0.31 = 0.77.
  EXPECT_EQ(Lines(r.out)[1].substr(0, 25), "Input: 2.00  Weight:0.61 ");
  EXPECT_NE(Lines(r.out)[1].find("Thresh:0.77"), std::string::npos);
}

TEST(UnitFit10Program, PrintsOnlyTheLastNinePassesOfTen) {
  Fixture F{{"nninputs.dat", "0 0.5 1 1.5 2 2.5 3 3.5 4 4.5"}, {"nnoutput.dat", "0 0 0 0 0 1 1 1 1 1"}};
  const RunResult r = RunProgram("unitfit10", F.dir.path);
  EXPECT_EQ(r.status, 0);
  ExpectLines(r.out,
              std::regex(R"(Input: \d\.\d0  Weight:\d\.\d\d  Output:\d\.\d\d  Thresh:-?\d+\.\d\d  Goal: [01]\.00)"), 99,
              9);
}

struct WaitCase {
  const char* program;
  std::vector<std::pair<std::string, std::string>> files;
  int waits;
  int linesBeforeFirst;  // lines printed before the first wait
  int linesBetween;      // lines between two waits, the empty line included
};

class KeyWaits : public ::testing::TestWithParam<WaitCase> {};

// With standard input a pipe kept open, the program stops exactly after the
// output that precedes each wait, and each character typed lets it go on.
TEST_P(KeyWaits, StopAtEachWaitAndGoOnForOneCharacter) {
  const WaitCase& c = GetParam();
  TempDir Dir;
  for (const auto& [name, text] : c.files) WriteFile(Dir / name, text);
  const WaitTrace t = TraceKeyWaits(c.program, Dir.path);
  ASSERT_EQ(static_cast<int>(t.segments.size()), c.waits);
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(Count(t.segments[0], "\n"), c.linesBeforeFirst);
  EXPECT_NE(t.segments[0][0], '\n');  // no empty line before the first report
  for (int k = 1; k < c.waits; k++) {
    EXPECT_EQ(Count(t.segments[k], "\n"), c.linesBetween) << "before wait " << k;
    EXPECT_EQ(t.segments[k][0], '\n') << "the empty line comes after the wait";
  }
  EXPECT_EQ(t.tail, "\n");  // the last wait, then one empty line, then the end
}

INSTANTIATE_TEST_SUITE_P(
    EachProgram, KeyWaits,
    ::testing::Values(WaitCase{"parity2", {XorInputs, XorGoals}, 9, 4, 5},
                      WaitCase{"unitfit5", {{"nninputs.dat", "1 2 3 4 5"}, {"nnoutput.dat", "1 1 1 1 1"}}, 10, 5, 6},
                      WaitCase{"unitfit10",
                               {{"nninputs.dat", "0 1 2 3 4 5 6 7 8 9"}, {"nnoutput.dat", "0 0 0 0 0 1 1 1 1 1"}},
                               9,
                               10,
                               11}),
    [](const auto& info) { return std::string(info.param.program); });

TEST(KeyWaits, CharactersTypedAheadSatisfyThatManyWaits) {
  Fixture F{{"nninputs.dat", "1 2 3 4 5"}, {"nnoutput.dat", "1 1 1 1 1"}};
  TempDir Input;
  WriteFile(Input / "keys", "abc\n");  // a whole line: four waits
  const RunResult Typed = RunProgram("unitfit5", F.dir.path, (Input / "keys").string());
  const RunResult Unattended = RunProgram("unitfit5", F.dir.path);
  EXPECT_EQ(Typed.out, Unattended.out);
  EXPECT_EQ(Typed.status, 0);
}

struct BadFileCase {
  const char* name;
  const char* program;
  std::vector<std::pair<std::string, std::string>> files;
  std::string stdoutStart;  // what standard output begins with
  std::string stderrHas;    // what the one standard-error line says
};

class BadPatternFile : public ::testing::TestWithParam<BadFileCase> {};

// Standard output is exactly as the system defines it, one line on standard
// error tells what went wrong, the run goes on to its end, and exits 1.
TEST_P(BadPatternFile, ReportedOnStandardErrorAndExitStatusOne) {
  const BadFileCase& c = GetParam();
  TempDir Dir;
  for (const auto& [name, text] : c.files) WriteFile(Dir / name, text);
  const RunResult r = RunProgram(c.program, Dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, c.stdoutStart.size()), c.stdoutStart);
  // One line for the file, then, after the run, one that tells it again.
  EXPECT_EQ(Count(r.err, "\n"), 2) << r.err;
  EXPECT_EQ(r.err.rfind(std::string(c.program) + ": ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\n" + std::string(c.program) + ": the run used faulty data from "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPatternFile,
    ::testing::Values(BadFileCase{"Parity2InputsMissing",
                                  "parity2",
                                  {XorGoals},
                                  "File nninputs.dat does not exist!\nInputs: 0.00  0.00   Output:",
                                  "cannot open nninputs.dat: No such file or directory"},
                      BadFileCase{"Parity2GoalsMissing",
                                  "parity2",
                                  {XorInputs},
                                  "File nnoutput.dat does not exist!\nInputs: 0.00  0.00   Output:",
                                  "cannot open nnoutput.dat: No such file or directory"},
                      BadFileCase{"Parity2GoalsShort",
                                  "parity2",
                                  {XorInputs, {"nnoutput.dat", "0 1 1"}},
                                  "Inputs: 0.00  0.00   Output:",
                                  "nnoutput.dat:1: read 3 of 4 numbers needed, then end of file"},
                      BadFileCase{"UnitFit5InputsMalformed",
                                  "unitfit5",
                                  {{"nninputs.dat", "1 2 x3 4 5"}, {"nnoutput.dat", "1 1 1 1 1"}},
                                  "Input: 1.00  Weight:0.30  Output:0.76  Thresh:0.46  Goal: 1.00\nInput: 2.00  ",
                                  "nninputs.dat:1: read 2 of 5 numbers needed, then \"x3\", which is not a number"},
                      BadFileCase{"UnitFit10GoalsMissing",
                                  "unitfit10",
                                  {{"nninputs.dat", "0 1 2 3 4 5 6 7 8 9"}},
                                  "File nnoutput.dat does not exist!\nInput: 0.00  ",
                                  "cannot open nnoutput.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Programs, TwoRunsAreIdentical) {
  for (const char* Program : {"parity2", "unitfit5", "unitfit10"}) {
    Fixture F{{"nninputs.dat", "0.1 0.7 0.3 0.9 0.5 0.2 0.8 0.4 0.6 1.0"}, {"nnoutput.dat", "1 0 1 0 1 0 1 0 1 0"}};
    const RunResult First = RunProgram(Program, F.dir.path);
    const RunResult Second = RunProgram(Program, F.dir.path);
    EXPECT_FALSE(First.out.empty());
    EXPECT_EQ(First.out, Second.out) << Program;
    EXPECT_EQ(First.status, Second.status);
  }
}

// A network that diverges on finite data is told once, with the pass where
// it happened and the likely cause; the transcript runs to its end as ever.
// A file already holding a value that is not finite has its own line only.
TEST(Divergence, ToldOnceWithThePassAndTheCause) {
  const struct {
    const char* inputs;
    std::vector<std::string> args;
    std::string err;
  } Cases[] = {
      // Inputs up to 20 at rate 0.25: each step overshoots; the weight is
      // -inf by the end of pass 6 (the last trace line of that pass).
      {"0 5 10 15 20",
       {},
       "unitfit5: the network diverged in pass 6: a weight of unit 0 in layer 1 is nan; the learning rate is "
       "likely too large for inputs of this size (try a smaller --rate)\n"},
      {"0 5 10 15 20", {"--rate", "0.002"}, ""},
      {"0 5 inf 15 20",
       {},
       "unitfit5: nninputs.dat:1: number 3 is not finite (inf)\n"
       "unitfit5: the run used faulty data from nninputs.dat (line 1, above)\n"},
  };
  for (const auto& c : Cases) {
    Fixture F{{"nninputs.dat", c.inputs}, {"nnoutput.dat", "1 1.25 1.5 1.75 2"}};
    const RunResult r = RunProgram("unitfit5", F.dir.path, "/dev/null", c.args);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
    EXPECT_EQ(Count(r.out, "\n"), 60);  // every pass traced to the end
  }
  Fixture F{{"nninputs.dat", "0 5 10 15 20"}, {"nnoutput.dat", "1 1.25 1.5 1.75 2"}};
  const std::vector<std::string> L = Lines(RunProgram("unitfit5", F.dir.path).out);
  EXPECT_NE(L[40].find("Weight:-inf"), std::string::npos) << L[40];  // pass 6, last line
  EXPECT_NE(L[42].find("Weight: nan"), std::string::npos) << L[42];  // pass 7, first line
}

// Every NaN is printed "nan", whatever its sign bit: in the transcript, in
// hiddenmap's result files, in the learning curve, in the saved network and
// on standard error. A diverging unitfit5 makes NaNs of its own (x86's are
// negative); a pattern file may hold "-nan" itself.
TEST(NotANumber, PrintedAsNanEverywhere) {
  Fixture Diverging{{"nninputs.dat", "0 5 10 15 20"}, {"nnoutput.dat", "1 1.25 1.5 1.75 2"}};
  const RunResult u =
      RunProgram("unitfit5", Diverging.dir.path, "/dev/null", {"--curve", "c.tsv", "--save-net", "n.net"});
  TempDir Given;
  std::string Inputs = "-nan";
  for (int i = 1; i < 256; i++) Inputs += " 1";
  std::string Goals;
  for (int i = 0; i < 64; i++) Goals += " 0";
  WriteFile(Given / "nninputs.dat", Inputs);
  WriteFile(Given / "nnoutput.dat", Goals);
  const RunResult h =
      RunProgram("hiddenmap", Given.path, "/dev/null", {"--passes", "2", "--curve", "c.tsv", "--save-net", "n.net"});
  const std::pair<std::string, std::string> Places[] = {
      {"unitfit5 transcript", u.out},
      {"unitfit5 standard error", u.err},
      {"unitfit5 curve", ReadFile(Diverging.dir / "c.tsv")},
      {"unitfit5 saved network", ReadFile(Diverging.dir / "n.net")},
      {"hiddenmap transcript", h.out},
      {"hiddenmap standard error", h.err},
      {"hidacts.out", ReadFile(Given / "hidacts.out")},
      {"outnodes.out", ReadFile(Given / "outnodes.out")},
      {"weights.out", ReadFile(Given / "weights.out")},
      {"hiddenmap curve", ReadFile(Given / "c.tsv")},
      {"hiddenmap saved network", ReadFile(Given / "n.net")},
  };
  for (const auto& [Where, Text] : Places) {
    EXPECT_NE(Text.find("nan"), std::string::npos) << Where << " holds no nan:\n" << Text.substr(0, 300);
    EXPECT_EQ(Text.find("-nan"), std::string::npos) << Where;
  }
  // The padding is that of "nan": "%4.2f" gives " nan", "%6.2f" "   nan".
  EXPECT_NE(u.out.find("Weight: nan  Output: nan  Thresh: nan"), std::string::npos);
  EXPECT_NE(h.out.find(" I:   nan"), std::string::npos);
}
