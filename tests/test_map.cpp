// The decision map (--map, nnview map) and the confusion table
// (--confusion): a map of a network whose output is known in closed form,
// nnview's reader of the map file, and a confusion table checked against
// the transcript's own rows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "nnviewmap.h"
#include "ownexperiment.h"
#include "programrun.h"

using namespace testutil;

namespace {

// A parity2 network set by hand: hidden unit 0 sees x alone, unit 1 y
// alone, no thresholds; the output weighs them 2 and -3. Its output at
// (x, y) is s(2 s(x) - 3 s(y)), s the logistic function.
const char* const HandSet =
    "nnlab-network 2\nprogram parity2\nsizes 2 2 1\nactivations none logistic logistic\ngrid 0 0\n"
    "rate 0.25\npasses 0\nseed 1\ntrained 0\ngenerator 1\n"
    "layer 1 units 2 inputs 2\n0 1 0\n0 0 1\nlayer 2 units 1 inputs 2\n0 2 -3\nend\n";

double Logistic(double v) { return 1 / (1 + std::exp(-v)); }

Fixture Parity2Rows() {
  return Fixture{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}, {"hand.net", HandSet}};
}

// An experiment of three classes over two inputs without a test pass, as
// ./lab new makes one: a row of each class near each of three corners.
struct Corners {
  static constexpr const char* NAME = "corners";
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 3;
  static constexpr short NUMPATTERNS = 6;
  static constexpr short NUMINPUTS = 2;
  static constexpr std::array<short, 11> HIDDENNODES{0, 3};
  static constexpr short NUMOUTPUTS = 3;
  static constexpr short OUTPUTACTFN = 1;
  static constexpr double RATE = 0.5;
  static constexpr long NUMPASSES = 3000;
  static constexpr nn::Order ORDER = nn::Order::File;
  static constexpr short PRESENTATIONS = NUMPATTERNS;
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = false;
  static constexpr short NUMTESTPATTERNS = NUMPATTERNS;
  static constexpr bool CLASSES = true;
  static constexpr short GRIDROWS = 0, GRIDCOLUMNS = 0;
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};

// Corners with its classes named at length: too wide for a column each.
struct NamedCorners : Corners {
  static constexpr std::array<const char*, 3> CLASSNAMES{"north-west corner, by the origin", "east", "s\u00fcd"};
};

// A run of corners (C) with --confusion and --map m in F's folder.
template <class C>
std::string CornersRun(const Fixture& F) {
  InDir Here(F.dir.path);
  char Name[] = "corners", Quiet[] = "--quiet", Table[] = "--confusion", Map[] = "--map", File[] = "m";
  char* Argv[] = {Name, Quiet, Table, Map, File, nullptr};
  nn::ExitCode = 0;
  Capture Printed(stdout);
  EXPECT_EQ((nn::RunExperiment<C, nn::OwnExperiment<C>>(5, Argv)), 0);
  return Printed.Text();
}

}  // namespace

// Without a test pass the table is of the last pass's rows, after the
// training summary: two rows of each class, the diagonal its right count;
// the map of three outputs holds the rows' goals as written. Named at
// length, the same table fits 80 columns: its columns the units' numbers,
// each line its class's number and name (cut where long).
TEST(Confusion, OfTheLastPassWithoutATest) {
  Fixture F{{"nninputs.dat", "0 0\n0.1 0.2\n1 0\n0.9 0.1\n0 1\n0.2 0.9\n"},
            {"nnoutput.dat", "1 0 0\n1 0 0\n0 1 0\n0 1 0\n0 0 1\n0 0 1\n"}};
  const std::string Out = CornersRun<Corners>(F), Named = CornersRun<NamedCorners>(F);
  std::smatch Right;
  ASSERT_TRUE(std::regex_search(Out, Right, std::regex(R"(^training: 3000 passes, sse \S+, right (\d) of 6\n)")))
      << Out;
  const std::string Heading =
      "\nconfusion of the last pass's rows (line: the true class; column: the class predicted):\n";
  const size_t At = Out.find(Heading), NamedAt = Named.find(Heading);
  ASSERT_NE(At, std::string::npos) << Out;
  ASSERT_NE(NamedAt, std::string::npos) << Named;
  std::istringstream Lines(Out.substr(At + 1)), NamedLines(Named.substr(NamedAt + Heading.size()));
  std::string Line;
  std::getline(Lines, Line);
  std::getline(Lines, Line);
  ASSERT_TRUE(std::getline(NamedLines, Line));
  EXPECT_EQ(Line, "class                         0   1   2   right");
  const std::string Labels[] = {"0 north-west corner, by t~ ", "1 east                     ",
                                "2 s\u00fcd                      "};
  long Diagonal = 0;
  for (int k = 0; k < 3; k++) {
    ASSERT_TRUE(std::getline(Lines, Line));
    std::istringstream Cells(Line);
    std::string Label;
    long n[3] = {-1, -1, -1};
    Cells >> Label >> n[0] >> n[1] >> n[2];
    EXPECT_EQ(Label, std::to_string(k));
    EXPECT_EQ(n[0] + n[1] + n[2], 2) << Line;
    Diagonal += n[k];
    // The named table counts the same rows.
    std::string NamedLine;
    ASSERT_TRUE(std::getline(NamedLines, NamedLine));
    EXPECT_EQ(NamedLine.substr(0, Labels[k].size()), Labels[k]);
    EXPECT_EQ(NamedLine.substr(Labels[k].size()), Line.substr(5)) << NamedLine;
  }
  EXPECT_EQ(Diagonal, std::stol(Right[1]));
  nnview::Map M;
  std::string Error;
  ASSERT_TRUE(nnview::ReadMap((F.dir / "m").string(), M, Error)) << Error;
  EXPECT_EQ(M.Outputs, 3);
  ASSERT_EQ(M.Rows.size(), 6u);
  ASSERT_EQ(M.Rows[5].size(), 5u);
  EXPECT_EQ(static_cast<float>(M.Rows[5][0]), 0.2f);  // as the float the network was given
  EXPECT_EQ(static_cast<float>(M.Rows[5][1]), 0.9f);
  EXPECT_EQ(std::vector<double>(M.Rows[5].begin() + 2, M.Rows[5].end()), (std::vector<double>{0, 0, 1}));
  EXPECT_TRUE(nnview::ViewOf(M, -1).Classes());
}

// Every point of the grid is where its range puts it (as a float), and its
// output is the closed form's; the rows and their goals follow.
TEST(Map, OfAHandSetNetworkIsItsClosedForm) {
  const struct {
    std::vector<std::string> Range;
    double Low[2], High[2];
  } Cases[] = {
      {{}, {-0.1, -0.1}, {1.1, 1.1}},  // the rows' range, widened by a tenth each way
      {{"--map-range", "-4,2,-1,3"}, {-4, -1}, {2, 3}},
  };
  for (const auto& c : Cases) {
    Fixture F = Parity2Rows();
    std::vector<std::string> Args{"--load-net", "hand.net", "--passes", "0", "--quiet", "--map", "m"};
    Args.insert(Args.end(), c.Range.begin(), c.Range.end());
    const RunResult r = RunProgram("parity2", F.dir.path, "/dev/null", Args);
    ASSERT_EQ(r.status, 0) << r.err;
    nnview::Map M;
    std::string Error;
    ASSERT_TRUE(nnview::ReadMap((F.dir / "m").string(), M, Error)) << Error;
    EXPECT_EQ(M.Program, "parity2");
    EXPECT_EQ(M.Title, "parity2 2-2-1");
    EXPECT_TRUE(M.Logistic);
    ASSERT_EQ(M.Across, 65);
    ASSERT_EQ(M.Up, 65);
    ASSERT_EQ(M.Outputs, 1);
    double Worst = 0;
    for (int j = 0; j < 65; j++)
      for (int i = 0; i < 65; i++) {
        const float x = static_cast<float>(c.Low[0] + (c.High[0] - c.Low[0]) * i / 64);
        const float y = static_cast<float>(c.Low[1] + (c.High[1] - c.Low[1]) * j / 64);
        const std::vector<double>& P = M.Points[static_cast<size_t>(j) * 65 + i];
        const double Out = Logistic(2 * Logistic(x) - 3 * Logistic(y));
        Worst = std::max(Worst, std::fabs(P[0] - Out));
      }
    EXPECT_LT(Worst, 1e-6);
    // The corners as floats of the range, exactly.
    EXPECT_EQ(static_cast<float>(M.Low[0]), static_cast<float>(c.Low[0]));
    EXPECT_EQ(static_cast<float>(M.High[1]), static_cast<float>(c.High[1]));
    ASSERT_EQ(M.Rows.size(), 4u);
    EXPECT_EQ(M.Rows[1], (std::vector<double>{0, 1, 1}));
    EXPECT_EQ(M.Rows[3], (std::vector<double>{1, 1, 0}));
  }
}

// The grid's inputs as written are the floats of the points, x fastest,
// and nnview map of the saved network draws what nnview map of the file
// the program wrote draws.
TEST(Map, FileAndNetworkGiveOnePicture) {
  Fixture F = Parity2Rows();
  ASSERT_EQ(RunProgram("parity2", F.dir.path, "/dev/null",
                       {"--load-net", "hand.net", "--passes", "0", "--quiet", "--map", "m"})
                .status,
            0);
  std::istringstream Lines(ReadFile(F.dir / "m"));
  std::string Line;
  for (int n = 0; n < 3; n++) std::getline(Lines, Line);
  for (int j = 0; j < 65; j++)
    for (int i = 0; i < 65; i++) {
      ASSERT_TRUE(std::getline(Lines, Line));
      float x = 0, y = 0;
      ASSERT_EQ(std::sscanf(Line.c_str(), "%g\t%g", &x, &y), 2) << Line;
      ASSERT_EQ(x, static_cast<float>(-0.1 + 1.2 * i / 64)) << Line;
      ASSERT_EQ(y, static_cast<float>(-0.1 + 1.2 * j / 64)) << Line;
    }
  const std::string View = (BinDir() / "nnview").string();
  const RunResult FromFile = RunProgram(View, F.dir.path, "/dev/null", {"map", "--ascii", "m"});
  const RunResult FromNet = RunProgram(View, F.dir.path, "/dev/null", {"map", "--ascii", "hand.net"});
  ASSERT_EQ(FromFile.status, 0) << FromFile.err;
  ASSERT_EQ(FromNet.status, 0) << FromNet.err;
  // The same but for the file named in the first line.
  EXPECT_EQ(FromFile.out.substr(FromFile.out.find(':')), FromNet.out.substr(FromNet.out.find(':')));
  EXPECT_NE(FromFile.out.find("x: the first input"), std::string::npos);
  // The data folder is read, not written: nothing but the user's files in it.
  EXPECT_EQ(std::distance(fs::directory_iterator(F.dir.path), fs::directory_iterator()), 4);
  // No pattern files where the network is tried: the program's own complaint.
  const RunResult NoData =
      RunProgram(View, F.dir.path, "/dev/null", {"map", "--data", fs::temp_directory_path().string(), "hand.net"});
  EXPECT_EQ(NoData.status, 1);
  EXPECT_NE(NoData.err.find("nninputs.dat"), std::string::npos) << NoData.err;
  EXPECT_EQ(NoData.out, "");
}

// nnview map NET --data DIR links only the pattern files the program's help
// lists, and an ending signal while the program runs ends it and leaves no
// folder of nnview's behind, and DIR's files as they were. The program is a stand-in beside a copy of
// nnview: it tells where it runs and what its folder holds, then waits.
TEST(Map, StoppedWhileTheProgramRunsLeavesNoFolder) {
  TempDir Dir;
  fs::create_directory(Dir / "bin");
  fs::create_directory(Dir / "data");
  fs::copy_file(BinDir() / "nnview", Dir / "bin" / "nnview");
  WriteFile(Dir / "bin" / "parity2",
            "#!/bin/sh\n"
            "if [ \"$1\" = --help ]; then\n"
            "  printf 'Reads, from the current folder:\\n  nninputs.dat  rows\\n  nnoutput.dat  goals\\nWrites no "
            "files.\\n'\n"
            "  exit 0\n"
            "fi\n"
            "mark=\"$(dirname \"$0\")/../mark\"\n"
            "{ ls; pwd; } > \"$mark.part\" && mv \"$mark.part\" \"$mark\"\n"
            "exec sleep 20\n");
  fs::permissions(Dir / "bin" / "parity2", fs::perms::owner_all);
  for (const char* f : {"nninputs.dat", "nnoutput.dat", "notes.dat"}) WriteFile(Dir / "data" / f, "0 0\n");
  WriteFile(Dir / "hand.net", HandSet);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    fs::remove(Dir / "mark");
    const int Null = open("/dev/null", O_RDWR);
    const int Err = open((Dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t Pid = fork();
    if (Pid == 0) {
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);  // whatever the test was started with
      dup2(Null, 0), dup2(Null, 1), dup2(Err, 2);
      if (chdir(Dir.path.c_str()) != 0) _exit(126);
      execl((Dir / "bin" / "nnview").c_str(), "nnview", "map", "hand.net", "--data", "data", nullptr);
      _exit(127);
    }
    close(Null), close(Err);
    for (int n = 0; n < 500 && !fs::exists(Dir / "mark"); n++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<std::string> Seen = Lines(ReadFile(Dir / "mark"));
    kill(Pid, Signal);
    int Status = 0;
    ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
    ASSERT_EQ(Seen.size(), 3u) << strsignal(Signal);
    EXPECT_EQ(Seen[0], "nninputs.dat");
    EXPECT_EQ(Seen[1], "nnoutput.dat");
    EXPECT_EQ(Seen[2].rfind("/tmp/nnview-map.", 0), 0u) << Seen[2];
    EXPECT_FALSE(fs::exists(Seen[2])) << strsignal(Signal) << ": " << Seen[2];
    EXPECT_EQ(DecodeStatus(Status), 128 + Signal);
    EXPECT_EQ(ReadFile(Dir / "err"), "nnview: map: stopped; the run was ended\n");
    for (const char* f : {"nninputs.dat", "nnoutput.dat", "notes.dat"}) EXPECT_EQ(ReadFile(Dir / "data" / f), "0 0\n");
  }
}

// The confusion table of iris's and digits' test rows against the rows of
// the transcript ("class K, highest H"): each cell counts those rows, and
// the diagonal is the test line's right count; a line is its class's name.
TEST(Confusion, CountsTheTranscriptsRows) {
  auto Named = [](const std::string& Name, int k) {
    const char* const Iris[] = {"setosa", "versicolor", "virginica"};
    return Name == "iris" ? std::string(Iris[k]) : std::to_string(k);
  };
  for (const char* Name : {"iris", "digits"}) {
    TempDir Dir;
    CopyExample(Name, Dir.path);
    const RunResult r = RunProgram(Name, Dir.path, "/dev/null", {"--no-wait", "--confusion"});
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t Test = r.out.find("the test pass, row by row:");
    const size_t Table = r.out.find("\nconfusion of the test rows");
    ASSERT_NE(Test, std::string::npos);
    ASSERT_NE(Table, std::string::npos);
    std::map<std::pair<int, int>, long> Counted;
    const std::string Rows = r.out.substr(Test, Table - Test);
    const std::regex Row(R"(class (\d+), highest (\d+))");
    for (std::sregex_iterator m(Rows.begin(), Rows.end(), Row), End; m != End; ++m)
      Counted[{std::stoi((*m)[1]), std::stoi((*m)[2])}]++;
    std::smatch Right;
    ASSERT_TRUE(std::regex_search(Rows, Right, std::regex(R"(test: right (\d+) of (\d+))")));
    // The table: a heading, then a line for each class.
    std::istringstream Lines(r.out.substr(Table + 1));
    std::string Line;
    std::getline(Lines, Line);
    std::getline(Lines, Line);
    std::istringstream Heading(Line);
    std::string Word;
    int Classes = -1;
    while (Heading >> Word) Classes++;
    Classes--;  // "class" and "right" are not classes
    ASSERT_GT(Classes, 1) << Name;
    long Diagonal = 0, All = 0;
    for (int k = 0; k < Classes; k++) {
      ASSERT_TRUE(std::getline(Lines, Line));
      std::istringstream Cells(Line);
      std::string Label;
      Cells >> Label;
      EXPECT_EQ(Label, Named(Name, k));
      for (int p = 0; p < Classes; p++) {
        long n = -1;
        Cells >> n;
        EXPECT_EQ(n, (Counted[{k, p}])) << Name << ": class " << k << ", highest " << p;
        All += n;
        if (p == k) Diagonal += n;
      }
    }
    EXPECT_EQ(Diagonal, std::stol(Right[1])) << Name;
    EXPECT_EQ(All, std::stol(Right[2])) << Name;
    // The same table after a quiet run's test line, and nothing after it.
    const RunResult Quiet = RunProgram(Name, Dir.path, "/dev/null", {"--quiet", "--confusion"});
    ASSERT_EQ(Quiet.status, 0);
    EXPECT_EQ(Quiet.out.substr(Quiet.out.find("\nconfusion")), r.out.substr(Table)) << Name;
  }
}

// The options where they do not apply, and bad values: one line, exit 2,
// nothing on standard output and no file made.
TEST(MapOptions, RefusedWithOneLine) {
  const struct {
    const char* Program;
    std::vector<std::string> Args;
    const char* Says;
  } Cases[] = {
      {"parity2", {"--confusion"}, "parity2: --confusion is for the experiments whose rows are of classes\n"},
      {"iris", {"--map", "m"}, "iris: --map is for the programs whose network has two inputs\n"},
      {"gridspot",
       {"--map-range", "0,1,0,1"},
       "gridspot: --map-range is for the programs whose network has two inputs\n"},
      {"parity2",
       {"--map-range", "0,1,0,1"},
       "parity2: --map-range sets the square of the map: name its file with --map\n"},
      {"parity2", {"--map", ""}, "parity2: --map: the file name is empty\n"},
      {"parity2",
       {"--map", "m", "--map-range", "1,0,0,1"},
       "parity2: --map-range: '1,0,0,1': x's range: the low is not below the high as floats\n"},
      {"parity2",
       {"--map", "m", "--map-range", "0,1,0"},
       "parity2: --map-range: '0,1,0' is not XLOW,XHIGH,YLOW,YHIGH, four numbers, each low below its high\n"},
      {"parity2",
       {"--map", "m", "--map-range", "0,1,0,nan"},
       "parity2: --map-range: '0,1,0,nan': YHIGH, nan, is not a number a float holds\n"},
      {"parity2",
       {"--map", "m", "--map-range", "0,1,0,1e39"},
       "parity2: --map-range: '0,1,0,1e39': YHIGH, 1e39, is not a number a float holds\n"},
      {"parity2",
       {"--map", "m", "--map-range", "-inf,1,0,1"},
       "parity2: --map-range: '-inf,1,0,1': XLOW, -inf, is not a number a float holds\n"},
      // Each end a float, the width not: the grid's step would overflow.
      {"parity2",
       {"--map", "m", "--map-range", "-3e38,3e38,0,1"},
       "parity2: --map-range: '-3e38,3e38,0,1': x's range: its width is beyond a float (3.40282347e+38)\n"},
      {"parity2",
       {"--map", "m", "--map-range", "0,1,-1.8e38,1.8e38"},
       "parity2: --map-range: '0,1,-1.8e38,1.8e38': y's range: its width is beyond a float (3.40282347e+38)\n"},
      // Two numbers, one float: no width.
      {"parity2",
       {"--map", "m", "--map-range", "0,1,1,1.00000001"},
       "parity2: --map-range: '0,1,1,1.00000001': y's range: the low is not below the high as floats\n"},
      {"parity2",
       {"--map", "nninputs.dat"},
       "parity2: --map nninputs.dat is the pattern file nninputs.dat, which the run reads; name another file\n"},
  };
  for (const auto& c : Cases) {
    Fixture F = Parity2Rows();
    const RunResult r = RunProgram(c.Program, F.dir.path, "/dev/null", c.Args);
    EXPECT_EQ(r.status, 2) << c.Says;
    EXPECT_EQ(r.err, c.Says);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(F.dir / "m")) << c.Says;
  }
}

// Rows whose range, widened, is no float's (--map without --map-range):
// refused with one line before the run writes anything, as a bad
// --map-range is. A widened range that fits is drawn, its axes numbers.
TEST(MapOptions, RowsBeyondAFloatRefused) {
  const struct {
    const char* Inputs;
    const char* Says;  // "" where the map is made
  } Cases[] = {
      {"3e38 0\n-3e38 1\n0 0\n1 1\n",
       "parity2: --map: x runs from -3e+38 to 3e+38 in the rows of nninputs.dat; widened by a tenth each way, an end "
       "is beyond a float (3.40282347e+38 either way); name the square with --map-range\n"},
      {"0 1e38\n0 -3e38\n0 0\n1 1\n",
       "parity2: --map: y runs from -3e+38 to 1e+38 in the rows of nninputs.dat; widened by a tenth each way, its "
       "width is beyond a float (3.40282347e+38); name the square with --map-range\n"},
      // One value, widened by 0.1 each way: one float still where its step is 0.25.
      {"4e6 0\n4e6 1\n4e6 0\n4e6 1\n",
       "parity2: --map: x is 4e+06 in every row of nninputs.dat; widened by 0.1 each way, the low is not below the "
       "high as floats; name the square with --map-range\n"},
      {"1e30 0\n-1e30 1\n0 0\n1 1\n", ""},
  };
  for (const auto& c : Cases) {
    Fixture F{{"nninputs.dat", c.Inputs}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
    const RunResult r = RunProgram("parity2", F.dir.path, "/dev/null", {"--passes", "1", "--quiet", "--map", "m"});
    EXPECT_EQ(r.err, c.Says);
    if (*c.Says != '\0') {
      EXPECT_EQ(r.status, 2) << c.Says;
      EXPECT_EQ(r.out, "");
      EXPECT_FALSE(fs::exists(F.dir / "m")) << c.Says;
      continue;
    }
    EXPECT_EQ(r.status, 0) << c.Inputs;
    const RunResult Drawn = RunProgram((BinDir() / "nnview").string(), F.dir.path, "/dev/null", {"map", "m"});
    EXPECT_EQ(Drawn.status, 0) << Drawn.err;
    EXPECT_EQ(Drawn.out.find("inf"), std::string::npos) << Drawn.out;
    EXPECT_EQ(Drawn.out.find("nan"), std::string::npos) << Drawn.out;
  }
  // The single value's widening, by 0.1 each way.
  Fixture F{{"nninputs.dat", "0.5 0\n0.5 1\n0.5 0\n0.5 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  ASSERT_EQ(RunProgram("parity2", F.dir.path, "/dev/null", {"--passes", "1", "--quiet", "--map", "m"}).status, 0);
  EXPECT_EQ(Lines(ReadFile(F.dir / "m"))[1], "grid\t65\t65\t0.400000006\t0.600000024\t-0.100000001\t1.10000002");
}

// A map file that is not one: one line naming the file, its line and what
// is wrong.
TEST(MapReader, TellsWhatIsWrong) {
  const std::string Head = "# p 2-1 map passes=1 outputs=linear\ngrid\t2\t2\t0\t1\t0\t1\nx\ty\tout0\n";
  const std::string Grid = "0\t0\t1\n1\t0\t2\n0\t1\t3\n1\t1\t4\n";
  const struct {
    std::string Text, Says;
  } Cases[] = {
      {"pass\tsse\n", "m:1: not a map: its first line is not '# PROGRAM SHAPE map ...'"},
      {"# p 2-1 map x\ngrid\t2\t2\t0\t1\t1\t0\n", "m:2: a range is not two finite numbers, the low below the high"},
      {"# p 2-1 map x\ngrid\t1\t2\t0\t1\t0\t1\n", "m:2: the points across and up are each from 2 to 1000"},
      {"# p 2-1 map x\ngrid\t2\t2\t-1.7e308\t1.7e308\t0\t1\n", "m:2: x's range is wider than a number holds"},
      {Head + "0\t0\t1\n1\t0\n", "m:5: 2 values, not 3"},
      {Head + "0\t0\t1\n", "m:5: the file ends early: a line of numbers is missing"},
      {Head + Grid + "rows\t1\nx\ty\tgoal0\tgoal1\n",
       "m:9: not the rows' heading: x, y and a goal for each output, or none"},
      {Head + Grid + "rows\t1\nx\ty\n0\t0\n0\t0\n", "m:11: more lines than the rows"},
      {Head + Grid + "rows\t1\nx\ty\tgoal0\n0\tz\t1\n", "m:10: 'z' is not a number"},
  };
  for (const auto& c : Cases) {
    TempDir Dir;
    WriteFile(Dir / "m", c.Text);
    nnview::Map M;
    std::string Error;
    EXPECT_FALSE(nnview::ReadMap((Dir / "m").string(), M, Error)) << c.Says;
    EXPECT_EQ(Error, (Dir / c.Says).string());
  }
  TempDir Dir;
  WriteFile(Dir / "m", Head + Grid + "rows\t1\nx\ty\tgoal0\n0.5\t0.5\t1\n");
  nnview::Map M;
  std::string Error;
  ASSERT_TRUE(nnview::ReadMap((Dir / "m").string(), M, Error)) << Error;
  EXPECT_EQ(M.Points[2], std::vector<double>{3});
  EXPECT_FALSE(M.Logistic);
  // A linear output's scale is its values' range.
  const nnview::MapView V = nnview::ViewOf(M, -1);
  EXPECT_EQ(V.Low, 1);
  EXPECT_EQ(V.High, 4);
}
