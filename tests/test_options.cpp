// What --rate, --passes, --seed and --no-wait do to a run, checked against
// hand arithmetic and against the library called directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "hiddenmap.h"
#include "nnloadin.h"
#include "nnstruct.h"
#include "parity2.h"
#include "programrun.h"

using namespace testutil;

namespace {

const std::pair<std::string, std::string> XorInputs{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"};
const std::pair<std::string, std::string> XorGoals{"nnoutput.dat", "0\n1\n1\n0\n"};
const std::pair<std::string, std::string> LineInputs{"nninputs.dat", "1 2 3 4 5"};
const std::pair<std::string, std::string> LineGoals{"nnoutput.dat", "2 3 4 5 6"};

std::string Repeat(const std::string& Text, int Times) {
  std::string Out;
  for (int i = 0; i < Times; i++) Out += Text;
  return Out;
}

std::string Format(const char* Format, double Value) {
  char Text[64];
  std::snprintf(Text, sizeof Text, Format, Value);
  return Text;
}

}  // namespace

// The first trace line of unitfit5 shows the constructed weight and
// threshold; the second shows them after the first learning step.
TEST(RateAndSeed, UnitFit5FirstStepMovesByTheRate) {
  Fixture F{LineInputs, LineGoals};
  const struct {
    std::vector<std::string> args;
    std::string first, second;
  } Cases[] = {
      // Seed 1: weight 0.30, threshold 0.46; output 0.76, error 1.24.
      {{},
       "Input: 1.00  Weight:0.30  Output:0.76  Thresh:0.46  Goal: 2.00",
       "Input: 2.00  Weight:0.61  Output:1.99  Thresh:0.77"},
      // Rate 0.5: 0.30 + 0.5 x 1.24 = 0.92, 0.46 + 0.62 = 1.08; output 1.08 + 2 x 0.92.
      {{"--rate", "0.5"},
       "Input: 1.00  Weight:0.30  Output:0.76  Thresh:0.46  Goal: 2.00",
       "Input: 2.00  Weight:0.92  Output:2.92  Thresh:1.08"},
      // Rate 0.1: 0.30 + 0.124 = 0.42, 0.46 + 0.124 = 0.58; output 0.58 + 2 x 0.42.
      {{"--rate=0.1"},
       "Input: 1.00  Weight:0.30  Output:0.76  Thresh:0.46  Goal: 2.00",
       "Input: 2.00  Weight:0.42  Output:1.43  Thresh:0.58"},
  };
  for (const auto& c : Cases) {
    const RunResult r = RunProgram("unitfit5", F.dir.path, "/dev/null", c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> L = Lines(r.out);
    EXPECT_EQ(L[0], c.first);
    EXPECT_EQ(L[1].substr(0, c.second.size()), c.second);
  }
}

// --seed S builds the network that seeding the generator with S gives: the
// threshold is the first draw, the weight the second.
TEST(RateAndSeed, SeedGivesTheNetworkOfThatSeed) {
  Fixture F{LineInputs, LineGoals};
  for (int Seed : {0, 2, 1234, 65535}) {
    nn::srand(static_cast<std::uint16_t>(Seed));
    const double Thresh = nn::Draw(), Weight = nn::Draw();
    const RunResult r = RunProgram("unitfit5", F.dir.path, "/dev/null", {"--seed", std::to_string(Seed)});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(Lines(r.out)[0], "Input: 1.00  Weight:" + Format("%4.2f", Weight) +
                                   "  Output:" + Format("%4.2f", static_cast<float>(Thresh + Weight)) +
                                   "  Thresh:" + Format("%4.2f", Thresh) + "  Goal: 2.00")
        << Seed;
  }
}

// hiddenmap's row draws go on from where construction with the run's seed
// left the generator: with one row per input unit, each shown input names
// its row.
TEST(RateAndSeed, HiddenMapRowsContinueTheSeedsSequence) {
  using C = HiddenMap;
  std::string OneHot;
  for (int i = 0; i < 16; i++)
    for (int j = 0; j < 16; j++) OneHot += std::string(i == j ? "1" : "0") + (j < 15 ? " " : "\n");
  Fixture F{{"nninputs.dat", OneHot}, {"nnoutput.dat", Repeat("0 0 0 0\n", 16)}};
  const RunResult r = RunProgram("hiddenmap", F.dir.path, "/dev/null", {"--seed", "321", "--passes", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  (void)nn::InitNet<C>(nn::NUMNODES<C>, 321);
  const std::vector<std::string> L = Lines(r.out);
  ASSERT_EQ(L.size(), 7u + 20 * 4);  // the opening, then 4 lines a presentation
  for (int k = 0; k < 20; k++) {
    const int Row = nn::rand() % 16;
    std::string Shown;  // the 16 inputs of presentation k, from its 4 lines
    for (int l = 0; l < 4; l++) Shown += L[7 + 4 * k + l].substr(3, 24);
    EXPECT_EQ(Shown.find("1.00"), static_cast<size_t>(6 * Row + 2)) << "presentation " << k << ": " << Shown;
  }
}

// The last nine of N passes (all of them below nine) do what the last nine
// of the program's own passes do; pass numbers run from 0 to N-1.
TEST(Passes, Parity2ReportsTheLastPassesOfN) {
  Fixture F{XorInputs, XorGoals};
  const WaitTrace Three = TraceKeyWaits("parity2", F.dir.path, {"--passes", "3"});
  ASSERT_EQ(Three.segments.size(), 3u);
  EXPECT_EQ(Count(Three.segments[0], "\n"), 4);
  for (int k = 1; k < 3; k++) EXPECT_EQ(Count(Three.segments[k], "\n"), 5);
  EXPECT_EQ(Three.tail, "\n");
  // Pass 0, row 0 shows the constructed network's answer to 0 0.
  using C = Parity2;
  nn::PATTERNtype<C> In{};
  nn::NNETtype<C> Net = nn::UpDateInputAct(In, 0, nn::InitNet<C>(nn::NUMNODES<C>));
  for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = nn::UpDateLayerAct(Net, Layer);
  EXPECT_EQ(Lines(Three.segments[0])[0],
            "Inputs: 0.00  0.00   Output:" + Format("%4.2f", Net.unit[2][0].state) + "  Goal: 0.00");

  // More passes than a 16-bit counter holds: still nine reported.
  const RunResult Many = RunProgram("parity2", F.dir.path, "/dev/null", {"--passes", "40000"});
  EXPECT_EQ(Many.status, 0);
  EXPECT_EQ(Lines(Many.out).size(), 45u);
}

TEST(Passes, GridSpotWaitsAfterEveryPresentationOfTheLastNine) {
  Fixture F{{"nninputs.dat", Repeat("1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n", 72)},
            {"nnoutput.dat", Repeat("1 0 0 0 0 0 0 0 1\n", 72)}};
  for (const auto& [Passes, FirstWaiting] : {std::pair{20, 11}, {3, 0}}) {
    const WaitTrace t = TraceKeyWaits("gridspot", F.dir.path, {"--passes", std::to_string(Passes)});
    const int Waiting = Passes - FirstWaiting;
    ASSERT_EQ(static_cast<int>(t.segments.size()), Waiting * 72) << Passes;
    // Each presentation is 7 lines; the first wait follows row 0 of the
    // first waiting pass, every later one the next presentation.
    EXPECT_EQ(Count(t.segments[0], "\n"), 7 * (72 * FirstWaiting + 1));
    for (int k = 0; k < Waiting * 72; k++) {
      const std::string Header =
          "Pat: " + std::to_string(k % 72) + "  Itr: " + std::to_string(FirstWaiting + k / 72) + "\n";
      const std::string& s = t.segments[k];
      ASSERT_EQ(s.substr(s.rfind("Pat: ")).rfind(Header, 0), 0u) << k;
      if (k > 0) {
        ASSERT_EQ(Count(s, "\n"), 7) << k;
      }
    }
    EXPECT_EQ(t.tail, "");
    EXPECT_EQ(t.status, 0);
  }
}

struct PassesCase {
  const char* program;
  std::vector<std::pair<std::string, std::string>> files;
  int passes;
  int waits;
  int shownLines;  // trace or report lines, empty lines not counted
};

class PassesOfN : public ::testing::TestWithParam<PassesCase> {};

TEST_P(PassesOfN, WaitsAndShownLinesFollowTheSchedule) {
  const PassesCase& c = GetParam();
  TempDir Dir;
  for (const auto& [name, text] : c.files) WriteFile(Dir / name, text);
  const WaitTrace t = TraceKeyWaits(c.program, Dir.path, {"--passes", std::to_string(c.passes)});
  EXPECT_EQ(static_cast<int>(t.segments.size()), c.waits);
  std::string All = t.tail;
  for (const std::string& s : t.segments) All += s;
  int Shown = 0;
  for (const std::string& l : Lines(All)) Shown += !l.empty();
  EXPECT_EQ(Shown, c.shownLines);
  EXPECT_EQ(t.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, PassesOfN,
    ::testing::Values(
        // Every pass traced and waited for, however many.
        PassesCase{"unitfit5", {LineInputs, LineGoals}, 12, 12, 60},
        PassesCase{"unitfit5", {LineInputs, LineGoals}, 1, 1, 5},
        // The last nine of 12, or all of 4.
        PassesCase{
            "unitfit10", {{"nninputs.dat", "0 1 2 3 4 5 6 7 8 9"}, {"nnoutput.dat", "0 0 0 0 0 1 1 1 1 1"}}, 12, 9, 90},
        PassesCase{
            "unitfit10", {{"nninputs.dat", "0 1 2 3 4 5 6 7 8 9"}, {"nnoutput.dat", "0 0 0 0 0 1 1 1 1 1"}}, 4, 4, 40},
        // Every pass shown; the waits after the last nine (or all), and one after the test.
        PassesCase{"traintest",
                   {{"nninputs.dat", Repeat("1 0 1 0 1 0 1 0\n", 20)},
                    {"nnoutput.dat", Repeat("1\n", 20)},
                    {"nnintest.dat", Repeat("0 1 0 1 0 1 0 1\n", 20)}},
                   5,
                   6,
                   1 + 5 * 20 + 1 + 20},
        PassesCase{"clusternet",
                   {{"nninputs.dat", Repeat("1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n", 4)},
                    {"nnintest.dat", Repeat("0 1 0 0 0 0 0 0 0 0 0 0 0 0 1 0\n", 4)}},
                   12,
                   10,
                   1 + 12 * 4 * 4 + 1 + 4 * 4}),
    [](const auto& info) { return std::string(info.param.program) + "_" + std::to_string(info.param.passes); });

// --no-wait: with a key never typed (standard input a pipe kept open), the
// run goes to its end and prints exactly what it prints with its waits.
TEST(NoWait, EveryWaitPassesAtOnceAndTheTranscriptIsTheSame) {
  const struct {
    const char* program;
    std::vector<std::pair<std::string, std::string>> files;
  } Cases[] = {
      {"parity2", {XorInputs, XorGoals}},
      {"unitfit5", {LineInputs, LineGoals}},
      {"traintest",
       {{"nninputs.dat", Repeat("1 0 1 0 1 0 1 0\n", 20)},
        {"nnoutput.dat", Repeat("1\n", 20)},
        {"nnintest.dat", Repeat("0 1 0 1 0 1 0 1\n", 20)}}},
  };
  for (const auto& c : Cases) {
    TempDir Dir;
    for (const auto& [name, text] : c.files) WriteFile(Dir / name, text);
    const WaitTrace t = TraceKeyWaits(c.program, Dir.path, {"--no-wait"});
    EXPECT_EQ(t.segments.size(), 0u) << c.program;
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.tail, RunProgram(c.program, Dir.path).out) << c.program;
  }
}

namespace {

// iris's example pattern files in a folder of their own, with a network
// trained on them for a few passes saved as iris.net.
struct IrisTrained {
  TempDir Dir;
  IrisTrained() {
    for (const char* f : {"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"})
      fs::copy_file(SourceDir() / "examples" / "iris" / f, Dir / f);
    EXPECT_EQ(RunProgram("iris", Dir.path, "/dev/null", {"--passes", "20", "--quiet", "--save-net", "iris.net"}).status,
              0);
  }
  // The saved network tried on the test rows: the run, and its states' test
  // lines from the inputs on (past the pass, the row, the goal's class and
  // its name).
  std::pair<RunResult, std::vector<std::string>> Test(std::vector<std::string> Args) const {
    Args.insert(Args.end(), {"--load-net", "iris.net", "--passes", "0", "--states", "s.tsv"});
    const RunResult r = RunProgram("iris", Dir.path, "/dev/null", Args);
    std::vector<std::string> Tested;
    for (const std::string& Line : Lines(ReadFile(Dir / "s.tsv")))
      if (Line.rfind("test\t", 0) == 0)
        Tested.push_back(Line.substr(Line.find('\t', Line.find('\t', Line.find('\t', 5) + 1) + 1)));
    return {r, Tested};
  }
};

}  // namespace

// --test-data scores a saved network on a test table of its own length: with
// more rows than the built test table (the 120 training rows and the 30 test
// rows) and with fewer (the first 10 test rows), each row's outputs are those
// the built table gives that row, and the score counts every row given.
TEST(TestData, ATableOfAnyLengthInPlaceOfTheBuiltOne) {
  const IrisTrained Iris;
  const auto [Built, BuiltRows] = Iris.Test({"--quiet"});
  ASSERT_EQ(Built.status, 0) << Built.err;
  ASSERT_EQ(BuiltRows.size(), 30u);
  const auto [Trained, TrainedRows] =
      Iris.Test({"--quiet", "--test-data", "nninputs.dat", "--test-goals", "nnoutput.dat"});
  ASSERT_EQ(TrainedRows.size(), 120u);
  const auto Right = [](const std::string& Out) { return std::stoi(Out.substr(Out.find("test: right ") + 12)); };

  WriteFile(Iris.Dir / "more.dat", ReadFile(Iris.Dir / "nninputs.dat") + ReadFile(Iris.Dir / "nnintest.dat"));
  WriteFile(Iris.Dir / "moregoals.dat", ReadFile(Iris.Dir / "nnoutput.dat") + ReadFile(Iris.Dir / "nntestout.dat"));
  const auto [More, MoreRows] = Iris.Test({"--quiet", "--test-data", "more.dat", "--test-goals", "moregoals.dat"});
  EXPECT_EQ(More.status, 0) << More.err;
  EXPECT_EQ(More.err, "");
  ASSERT_EQ(MoreRows.size(), 150u);
  EXPECT_EQ(std::vector<std::string>(MoreRows.begin() + 120, MoreRows.end()), BuiltRows);
  EXPECT_EQ(std::vector<std::string>(MoreRows.begin(), MoreRows.begin() + 120), TrainedRows);
  EXPECT_NE(More.out.find(" of 150, sse "), std::string::npos) << More.out;
  EXPECT_EQ(Right(More.out), Right(Built.out) + Right(Trained.out));

  const std::vector<std::string> Test = Lines(ReadFile(Iris.Dir / "nnintest.dat"));
  std::string Fewer;
  for (int Row = 0; Row < 10; Row++) Fewer += Test[static_cast<size_t>(Row)] + "\n";
  WriteFile(Iris.Dir / "fewer.dat", Fewer);
  const auto [Few, FewRows] = Iris.Test({"--test-data", "fewer.dat"});
  EXPECT_EQ(Few.status, 0) << Few.err;
  EXPECT_EQ(FewRows, std::vector<std::string>(BuiltRows.begin(), BuiltRows.begin() + 10));
  // Without --test-goals the rows have no goals: their outputs, not a score.
  EXPECT_NE(Few.out.find("row     9  out"), std::string::npos) << Few.out;
  EXPECT_NE(Few.out.find("\ntest: 10 rows without goals\n"), std::string::npos) << Few.out;
  EXPECT_EQ(Few.out.find("right"), std::string::npos) << Few.out;
}

// A faulty --test-data file is told in one line naming the file and the line
// of its first fault; the test goes on with the whole rows before it, and
// the run ends with exit status 1. One that cannot be read stops the run
// before training (exit status 2).
TEST(TestData, AFaultyFileIsToldWithItsLine) {
  const IrisTrained Iris;
  const std::string Row = "0.1 0.2 0.3 0.4\n";
  const struct {
    const char* name;
    std::string text;
    int rows;           // the test rows kept
    std::string error;  // after "iris: FILE"
  } Cases[] = {
      {"text", Repeat(Row, 3) + "0.1 0.2 abc 0.4\n" + Row, 3, ":4: the numbers stop at \"abc\", which is not a number"},
      {"comma", Row + "0.1,0.2 0.3 0.4\n" + Row, 1, ":2: '0.1,0.2' holds a comma"},
      {"cut", Repeat(Row, 3) + "0.1\n0.2\n", 3, ":5: 14 numbers are not whole rows of 4: the last 2 are left out"},
      {"nan", Row + "0.1 nan 0.3 0.4\n", 2, ":2: number 6 is not finite (nan)"},
      {"empty", "\n", 0, ": no numbers: there are no test rows"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Iris.Dir / c.name, c.text);
    const auto [r, Rows] = Iris.Test({"--quiet", "--test-data", c.name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "training: 0 passes\n");
    EXPECT_EQ(Lines(r.err)[0].substr(0, 6 + std::strlen(c.name) + c.error.size()),
              std::string("iris: ") + c.name + c.error);
    EXPECT_EQ(Rows.size(), static_cast<size_t>(c.rows));
  }
  // The engine's tables are as long as memory allows: more rows than a
  // compiled program's test table holds (16,384 of 4 numbers) are all tried.
  WriteFile(Iris.Dir / "many", Repeat(Row, 16385));
  const auto [Many, ManyRows] = Iris.Test({"--quiet", "--test-data", "many"});
  EXPECT_EQ(Many.status, 0) << Many.err;
  EXPECT_EQ(ManyRows.size(), 16385u);
  const RunResult Missing =
      RunProgram("iris", Iris.Dir.path, "/dev/null", {"--test-data", "none.dat", "--load-net", "iris.net"});
  EXPECT_EQ(Missing.status, 2);
  EXPECT_EQ(Missing.err, "iris: --test-data: cannot read none.dat: No such file or directory\n");
  EXPECT_EQ(Missing.out, "");
}

// --test-data and --test-goals may name pipes (a named pipe, or a shell's
// <(...)): each is opened once and read as a file is, a fault in it told
// with its line. Each run through pipes is the run on files of the same
// text, to the byte, states file included. (A surplus is noted in a
// regular file only: a pipe may have no end yet.)
TEST(TestData, PipesAreReadAsFilesAre) {
  const IrisTrained Iris;
  TempDir Piped;
  for (const char* f : {"iris.net", "nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"})
    fs::copy_file(Iris.Dir / f, Piped / f);
  const std::string Rows = ReadFile(Iris.Dir / "nnintest.dat"), Goals = ReadFile(Iris.Dir / "nntestout.dat");
  const std::vector<std::string> Args{"--quiet",    "--load-net",  "iris.net", "--passes",     "0",        "--states",
                                      "states.tsv", "--test-data", "rows.dat", "--test-goals", "goals.dat"};
  const struct {
    const char* name;
    std::string rows, goals;
    std::string error;  // the first line of standard error
  } Cases[] = {
      {"whole", Rows, Goals, ""},
      {"text", "0.1 0.2 0.3 0.4\n0.5 0.6\n0.7 abc\n", "0 1 0\n",
       "iris: rows.dat:3: the numbers stop at \"abc\", which is not a number"},
      {"short goals", Rows, "1 0 0\n0 1\n", "iris: goals.dat:2: read 5 of 90 numbers needed, then end of file"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Iris.Dir / "rows.dat", c.rows);
    WriteFile(Iris.Dir / "goals.dat", c.goals);
    const RunResult Files = RunProgram("iris", Iris.Dir.path, "/dev/null", Args);
    const RunResult Pipes = RunFeedingPipes("iris", Piped.path, Args, {{"rows.dat", c.rows}, {"goals.dat", c.goals}});
    EXPECT_EQ(Pipes.status, c.error.empty() ? 0 : 1) << Pipes.err;
    EXPECT_EQ(Lines(Pipes.err).empty() ? "" : Lines(Pipes.err)[0], c.error);
    EXPECT_EQ(Pipes.out, Files.out);
    EXPECT_EQ(Pipes.err, Files.err);
    EXPECT_EQ(Pipes.status, Files.status);
    EXPECT_EQ(ReadFile(Piped / "states.tsv"), ReadFile(Iris.Dir / "states.tsv"));
    for (const char* Name : {"rows.dat", "goals.dat", "states.tsv"}) fs::remove(Piped / Name);
  }
}
