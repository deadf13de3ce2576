// The records a run writes beside its transcript: the learning curve
// (--curve) and the saved network (--save-net).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <regex>

#include "gridspot.h"
#include "nnbkprop.h"
#include "nnloadin.h"
#include "programrun.h"
#include "unitfit.h"

using namespace testutil;

namespace {

std::string Format(const char* Format, double Value) {
  char Text[64];
  std::snprintf(Text, sizeof Text, Format, Value);
  return Text;
}

std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> Out;
  std::string Field;
  std::istringstream In(Line);
  while (std::getline(In, Field, '\t')) Out.push_back(Field);
  return Out;
}

}  // namespace

// unitfit5 for three passes, its curve against the same schedule run by
// calling the library, with the error measures computed here by hand.
TEST(Curve, SupervisedMeasuresAreThoseOfEachPass) {
  using C = UnitFit5;
  Fixture F{{"nninputs.dat", "1 2 3 4 5"}, {"nnoutput.dat", "2 3 4 5 6"}};
  const RunResult r =
      RunProgram("unitfit5", F.dir.path, "/dev/null", {"--passes", "3", "--rate", "0.1", "--curve", "c.tsv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> L = Lines(ReadFile(F.dir / "c.tsv"));
  ASSERT_EQ(L.size(), 2u + 3);
  EXPECT_EQ(L[0], "# unitfit5 1-1 rate=0.1 passes=3 seed=1");
  EXPECT_EQ(L[1], "pass\tsse\tmax_error\tright");

  nn::NNETtype<C> Net = nn::InitNet<C>(nn::NUMNODES<C>);
  nn::PATTERNtype<C> In{}, Goal{};
  for (int P = 0; P < 5; P++) In.p[P][0] = static_cast<float>(P + 1), Goal.p[P][0] = static_cast<float>(P + 2);
  for (int Pass = 0; Pass < 3; Pass++) {
    double Sse = 0, Largest = 0;
    int Right = 0;
    for (short P = 0; P < 5; P++) {
      Net = nn::UpDateLayerAct(nn::UpDateInputAct(In, P, Net), 1);
      const double d = static_cast<double>(Goal.p[P][0]) - static_cast<double>(Net.unit[1][0].state);
      Sse += d * d;
      Largest = std::max(Largest, std::fabs(d));
      Right += std::fabs(d) < 0.5;
      Net = nn::UpDateWeightandThresh(Net, Goal, P, 0.1f);
    }
    EXPECT_EQ(L[2 + Pass], std::to_string(Pass) + "\t" + Format("%.9g", Sse) + "\t" + Format("%.9g", Largest) + "\t" +
                               std::to_string(Right));
  }
}

// The sse of the last pass is what the last reported pass of the transcript
// shows, to the two places the transcript gives.
TEST(Curve, LastPassAgreesWithTheTranscript) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  const RunResult r = RunProgram("parity2", F.dir.path, "/dev/null", {"--passes", "3000", "--curve=c.tsv"});
  ASSERT_EQ(r.status, 0);
  double FromTranscript = 0;
  const std::vector<std::string> Out = Lines(r.out);
  for (size_t i = Out.size() - 5; i < Out.size() - 1; i++) {
    const double Output = std::stod(Out[i].substr(Out[i].find("Output:") + 7, 4));
    const double Goal = std::stod(Out[i].substr(Out[i].find("Goal: ") + 6));
    FromTranscript += (Goal - Output) * (Goal - Output);
  }
  const std::vector<std::string> Curve = Lines(ReadFile(F.dir / "c.tsv"));
  ASSERT_EQ(Curve.size(), 2u + 3000);
  const std::vector<std::string> Last = Fields(Curve.back());
  EXPECT_EQ(Last[0], "2999");
  // Each output is shown to +-0.005, so each square to within about
  // 2 x 0.005 x |error| + 0.005^2.
  EXPECT_NEAR(std::stod(Last[1]), FromTranscript, 0.01);
}

// clusternet's curve names the winner of every presentation, as the
// transcript shows it, and counts the changes from the pass before.
TEST(Curve, ClusterNetWinnersAreTheTranscriptsWinners) {
  const std::string Shapes =
      "0 0 0 0  1 1 1 1  0 0 0 0  0 0 0 0\n"
      "0 0 1 0  0 0 1 0  0 0 1 0  0 0 1 0\n"
      "1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1\n"
      "0 0 0 0  0 0 0 0  1 1 0 0  1 1 0 0\n";
  Fixture F{{"nninputs.dat", Shapes}, {"nnintest.dat", Shapes}};
  const RunResult r =
      RunProgram("clusternet", F.dir.path, "/dev/null", {"--passes", "5", "--rate", "2", "--curve", "c.tsv"});
  ASSERT_EQ(r.status, 0);
  std::vector<int> Shown;  // the winner of each presentation in the transcript
  for (const std::string& l : Lines(r.out))
    if (l.find(" O:") != std::string::npos)
      Shown.push_back(static_cast<int>(l.substr(l.find(" O:") + 3).find("1.00") / 6));
  const std::vector<std::string> Curve = Lines(ReadFile(F.dir / "c.tsv"));
  ASSERT_EQ(Curve.size(), 2u + 5);
  EXPECT_EQ(Curve[0], "# clusternet 16-4 rate=2 passes=5 seed=1");
  EXPECT_EQ(Curve[1], "pass\twin0\twin1\twin2\twin3\tchanged");
  std::vector<std::string> Before;
  for (int Pass = 0; Pass < 5; Pass++) {
    const std::vector<std::string> f = Fields(Curve[2 + Pass]);
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0], std::to_string(Pass));
    int Changed = 0;
    for (int P = 0; P < 4; P++) {
      EXPECT_EQ(std::stoi(f[1 + P]), Shown[Pass * 4 + P]) << "pass " << Pass << " presentation " << P;
      if (Pass > 0) Changed += f[1 + P] != Before[1 + P];
    }
    EXPECT_EQ(std::stoi(f[5]), Changed) << "pass " << Pass;
    Before = f;
  }
}

// Asking for the records changes nothing on standard output (nor in
// hiddenmap's own files), for every program on its shipped example.
TEST(Records, StandardOutputIsTheSameWithAndWithout) {
  for (const std::string& Program : Experiments()) {
    TempDir Dir, Records;
    CopyExample(Program, Dir.path);
    const RunResult r = RunProgram(Program, Dir.path, "/dev/null",
                                   {"--curve", (Records / "curve").string(), "--save-net", (Records / "net").string()});
    const fs::path Stored = SourceDir() / "tests" / "snapshots" / Program;
    EXPECT_EQ(r.status, 0) << Program << ": " << r.err;
    EXPECT_TRUE(r.out == ReadFile(Stored / "stdout")) << Program;
    for (const char* Result : {"hidacts.out", "outnodes.out", "weights.out"})
      if (fs::exists(Stored / Result)) {
        EXPECT_EQ(ReadFile(Dir / Result), ReadFile(Stored / Result)) << Result;
      }
    EXPECT_GT(fs::file_size(Records / "curve"), 0u) << Program;
    // (a network of context units is of version 5, which holds them)
    const bool Context = fs::exists(SourceDir() / "examples" / Program / "nnseq.dat");
    EXPECT_EQ(ReadFile(Records / "net")
                  .rfind(std::string("nnlab-network ") + (Context ? "5" : "2") + "\nprogram " + Program + "\n", 0),
              0u)
        << Program;
  }
}

// The saved network of gridspot tells its grid, and every line is as the
// format says: a threshold and one weight per live unit below, and the
// generator's state.
TEST(SaveNet, HeaderAndOneLinePerUnit) {
  TempDir Dir;
  CopyExample("gridspot", Dir.path);
  const RunResult r =
      RunProgram("gridspot", Dir.path, "/dev/null", {"--passes", "2", "--seed", "9", "--save-net", "n.txt"});
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> L = Lines(ReadFile(Dir / "n.txt"));
  ASSERT_EQ(L.size(), 11u + 9 + 1);
  // gridspot draws nothing after construction: the generator is where it left it.
  (void)nn::InitNet<GridSpot>(nn::NUMNODES<GridSpot>, 9);
  const std::uint32_t Generator = nn::RandState;
  const std::vector<std::string> Head(L.begin(), L.begin() + 11);
  EXPECT_EQ(Head,
            (std::vector<std::string>{"nnlab-network 2", "program gridspot", "sizes 25 9", "activations none logistic",
                                      "grid 5 5", "rate 0.25", "passes 2", "seed 9", "trained 2",
                                      "generator " + std::to_string(Generator), "layer 1 units 9 inputs 25"}));
  const std::regex Unit(R"(-?[0-9.e+-]+( -?[0-9.e+-]+){25})");
  for (int u = 0; u < 9; u++) EXPECT_TRUE(std::regex_match(L[11 + u], Unit)) << L[11 + u];
  EXPECT_EQ(L.back(), "end");
}

// The files follow the result-file rules: one that cannot be created stops
// the run before it starts; one that cannot be written is told at the end.
TEST(Records, FilesThatCannotBeMadeOrWritten) {
  const struct {
    std::vector<std::string> args;
    bool trains;
    std::string err;
  } Cases[] = {
      {{"--curve", "folder"}, false, "parity2: cannot create folder: Is a directory\n"},
      {{"--save-net", "no/such/folder/net"},
       false,
       "parity2: cannot create no/such/folder/net: No such file or directory\n"},
      {{"--curve", "/dev/full"}, true, "parity2: cannot write /dev/full: No space left on device\n"},
      {{"--save-net", "/dev/full", "--curve", "c.tsv"},
       true,
       "parity2: cannot write /dev/full: No space left on device\n"},
  };
  for (const auto& c : Cases) {
    Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
    fs::create_directory(F.dir / "folder");
    const RunResult r = RunProgram("parity2", F.dir.path, "/dev/null", c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(Count(r.out, "\n"), c.trains ? 45 : 0) << c.err;
    EXPECT_EQ(fs::exists(F.dir / "c.tsv"), c.trains && c.args.size() > 2);
  }
}

// A record may be none of the files the run reads or writes, nor the other
// record, in any spelling: one line naming both, exit 2, and the folder as
// it was (nothing read, created or replaced).
TEST(Records, AFileTheRunReadsOrWritesIsNeverARecord) {
  const struct {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::string said;  // after "PROGRAM: "
  } Cases[] = {
      {"TrainingFile",
       "parity2",
       {"--curve", "nninputs.dat"},
       "--curve nninputs.dat is the pattern file nninputs.dat, which the run reads; name another file"},
      {"GoalsWithDotSlash",
       "parity2",
       {"--save-net", "./nnoutput.dat"},
       "--save-net ./nnoutput.dat is the pattern file nnoutput.dat, which the run reads; name another file"},
      {"ThroughASymbolicLink",
       "parity2",
       {"--curve", "link"},
       "--curve link is the pattern file nninputs.dat, which the run reads; name another file"},
      {"ThroughAHardLink",
       "parity2",
       {"--save-net", "hard"},
       "--save-net hard is the pattern file nninputs.dat, which the run reads; name another file"},
      {"ThroughAnotherFolder",
       "parity2",
       {"--curve", "sub/../nnoutput.dat"},
       "--curve sub/../nnoutput.dat is the pattern file nnoutput.dat, which the run reads; name another file"},
      {"TestFileNotThereYet",
       "traintest",
       {"--curve", "./nnintest.dat"},
       "--curve ./nnintest.dat is the pattern file nnintest.dat, which the run reads; name another file"},
      {"BothRecordsOneFile",
       "parity2",
       {"--curve", "x", "--save-net", "./x"},
       "--curve x and --save-net ./x are one file; give each its own"},
      {"BothThroughALinkNotMadeYet",
       "parity2",
       {"--curve", "dangling", "--save-net", "later"},
       "--curve dangling and --save-net later are one file; give each its own"},
      {"AResultFile",
       "hiddenmap",
       {"--save-net", "weights.out"},
       "--save-net weights.out is the result file weights.out, which the run writes; name another file"},
      {"AnotherResultFile",
       "hiddenmap",
       {"--curve", "./hidacts.out"},
       "--curve ./hidacts.out is the result file hidacts.out, which the run writes; name another file"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.name);
    TempDir Dir;
    const std::string Program = c.program;
    for (const auto& Name : {"nninputs.dat", "nnoutput.dat"}) WriteFile(Dir / Name, "1 0 1 0 1 0 1 0\n");
    fs::create_directory(Dir / "sub");
    fs::create_symlink("nninputs.dat", Dir / "link");
    fs::create_hard_link(Dir / "nninputs.dat", Dir / "hard");
    fs::create_symlink("later", Dir / "dangling");
    const RunResult r = RunProgram(Program, Dir.path, "/dev/null", c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, Program + ": " + c.said + "\n");
    size_t Entries = 0;
    for (const auto& Entry : fs::directory_iterator(Dir.path)) {
      Entries++;
      if (Entry.is_regular_file()) {
        EXPECT_EQ(ReadFile(Entry.path()), "1 0 1 0 1 0 1 0\n") << Entry.path();
      }
    }
    EXPECT_EQ(Entries, 6u) << "a file was made";
  }
}

// A curve over an existing file replaces its text and keeps what the user
// set: its permissions, and, for a file of two names, both names.
TEST(Records, ACurveOverAnExistingFileKeepsItsModeAndNames) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  WriteFile(F.dir / "alone.tsv", "old text\n");
  fs::permissions(F.dir / "alone.tsv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFile(F.dir / "linked.tsv", "old text\n");
  fs::create_hard_link(F.dir / "linked.tsv", F.dir / "other-name.tsv");
  for (const char* Curve : {"alone.tsv", "linked.tsv"})
    ASSERT_EQ(RunProgram("parity2", F.dir.path, "/dev/null", {"--no-wait", "--passes", "3", "--curve", Curve}).status,
              0);
  EXPECT_EQ(ReadFile(F.dir / "alone.tsv").rfind("# parity2 2-2-1 rate=0.25 passes=3 seed=1\n", 0), 0u);
  EXPECT_EQ(fs::status(F.dir / "alone.tsv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadFile(F.dir / "other-name.tsv"), ReadFile(F.dir / "linked.tsv"));
  EXPECT_EQ(Lines(ReadFile(F.dir / "linked.tsv")).size(), 2u + 3);
}

// A curve over a long one already written to the disk: the new curve whole,
// nothing of the old one left, in the file or beside it.
TEST(Records, ACurveOverOneOnTheDiskReplacesItWhole) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  std::string Old;
  for (int k = 0; k < 20000; k++) Old += "old line " + std::to_string(k) + "\n";
  WriteFile(F.dir / "c.tsv", Old);
  const int Written = open((F.dir / "c.tsv").c_str(), O_RDONLY);
  ASSERT_GE(Written, 0);
  ASSERT_EQ(fdatasync(Written), 0);
  close(Written);
  ASSERT_EQ(
      RunProgram("parity2", F.dir.path, "/dev/null", {"--no-wait", "--passes", "2000", "--curve", "c.tsv"}).status, 0);
  const std::string Curve = ReadFile(F.dir / "c.tsv");
  EXPECT_EQ(Curve.rfind("# parity2 2-2-1 rate=0.25 passes=2000 seed=1\npass\t", 0), 0u);
  EXPECT_EQ(Lines(Curve).size(), 2u + 2000);
  EXPECT_EQ(Curve.find("old line"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(F.dir.path), fs::directory_iterator{}), 3);
}

// A curve or states file another run is writing (held at its first key
// wait) is refused, in one line with exit status 2, and left as that run
// writes it; what the second run names apart from it is not locked.
TEST(Records, ARecordAnotherRunWritesIsRefused) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  int Keys[2];
  ASSERT_EQ(pipe2(Keys, O_CLOEXEC), 0);
  const int Null = open("/dev/null", O_WRONLY);
  const pid_t First =
      Start("parity2", F.dir.path, Keys[0], Null, Null, {"--passes", "20", "--curve", "c.tsv", "--states", "s.tsv"});
  close(Keys[0]);
  close(Null);
  for (int Tries = 0; Tries < 2000 && !BlockedReadingStdin(First); Tries++) usleep(5000);
  ASSERT_TRUE(BlockedReadingStdin(First));
  const struct {
    std::vector<std::string> Args;
    std::string Err;
  } Cases[] = {
      {{"--curve", "c.tsv"}, "parity2: --curve c.tsv: another run of the lab is writing it now; name another file\n"},
      {{"--curve", "other.tsv", "--states", "./s.tsv"},
       "parity2: --states ./s.tsv: another run of the lab is writing it now; name another file\n"},
  };
  for (const auto& c : Cases) {
    std::vector<std::string> Args{"--no-wait"};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = RunProgram("parity2", F.dir.path, "/dev/null", Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.Err);
    EXPECT_EQ(r.out, "");
  }
  close(Keys[1]);  // every wait of the first run passes
  int Status = 0;
  waitpid(First, &Status, 0);
  EXPECT_EQ(DecodeStatus(Status), 0);
  EXPECT_EQ(Lines(ReadFile(F.dir / "c.tsv")).size(), 2u + 20);
  EXPECT_EQ(Lines(ReadFile(F.dir / "s.tsv")).size(), 2u + 4);
  // With the first run over, the same names are free.
  EXPECT_EQ(RunProgram("parity2", F.dir.path, "/dev/null", {"--no-wait", "--curve", "c.tsv"}).status, 0);
}

namespace {

const std::string PARITY2NET =
    "nnlab-network 2\nprogram parity2\nsizes 2 2 1\nactivations none logistic logistic\ngrid 0 0\nrate 0.25\n"
    "passes 5\nseed 1\ntrained 5\ngenerator 1503962414\nlayer 1 units 2 inputs 2\n"
    "0.456124932 0.298903674 0.818697512\n0.883547664 0.553850174 0.164721593\nlayer 2 units 1 inputs 2\n"
    "0.718923867 -0.0149503024 0.302093387\nend\n";

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  return Text.replace(Text.find(From), From.size(), To);
}

// Damaged saved networks, each with the one line --load-net and nnview net
// tell of it ("" where nnview draws it).
struct DamagedNet {
  std::string Name, Text, Loaded, Viewed;
};

std::vector<DamagedNet> DamagedNets() {
  const std::string Kind = ": not a network saved with --save-net";
  const std::string Grid = "x.net:5: the grid must be 'grid ROWS COLUMNS' holding the 2 inputs (or 'grid 0 0')";
  return {
      {"NulInANumber",
       Replaced(PARITY2NET, "0.298903674",
                std::string("0.2\0"
                            "98903674",
                            11)),
       "x.net:12: holds a NUL byte" + Kind, "x.net:12: holds a NUL byte: not a network or weights file"},
      {"LineOverTheLimit", Replaced(PARITY2NET, "0.818697512", "0.818697512" + std::string(4096, '0')),
       "x.net:12: a line longer than 4096 characters" + Kind,
       "x.net:12: a line longer than 4096 characters: not a network or weights file"},
      {"RateNotANumber", Replaced(PARITY2NET, "rate 0.25", "rate 0.2x"), "x.net:6: '0.2x' is not a rate",
       "x.net:6: '0.2x' is not a rate"},
      {"GridNotACount", Replaced(PARITY2NET, "grid 0 0", "grid 0 x"), Grid, Grid},
      {"GridOverflowingInt", Replaced(PARITY2NET, "grid 0 0", "grid 20857 823698"), Grid, Grid},
      {"NanThreshold", Replaced(PARITY2NET, "0.456124932", "nan"),
       "x.net:12: 'nan' is not a finite threshold: the run that saved it diverged, and the network cannot be "
       "trained on",
       ""},
      {"InfWeight", Replaced(PARITY2NET, "-0.0149503024", "-inf"),
       "x.net:15: '-inf' is not a finite weight: the run that saved it diverged, and the network cannot be trained on",
       ""},
      {"BeyondAFloat", Replaced(PARITY2NET, "0.553850174", "1e39"), "x.net:13: '1e39' is beyond a float's range",
       "x.net:13: '1e39' is beyond a float's range"},
      {"LaterVersion", Replaced(PARITY2NET, "nnlab-network 2", "nnlab-network 6"),
       "x.net:1: a network saved in version 6 of the format, later than this program reads (versions 1 to 5): "
       "load it with a later lab",
       "x.net:1: a network saved in version 6 of the format, later than this program reads (versions 1 to 5): "
       "load it with a later lab"},
      {"ControlsInTheProgram", Replaced(PARITY2NET, "program parity2", "program \x1b]0;owned\x07\x1b[2J"),
       "x.net:2: the network is of the experiment \\x1B]0;owned\\x07\\x1B[2J, not parity2; load it in "
       "\\x1B]0;owned\\x07\\x1B[2J",
       ""},
  };
}

}  // namespace

// Every damage is told at its line in one line, exit status 2 (nnview:
// 1), nothing on standard output; a file nnview can draw is drawn with
// nothing of its text acting on the terminal.
TEST(LoadNet, DamagedFilesAreToldAtTheirLine) {
  TempDir Dir;
  fs::copy(SourceDir() / "examples" / "parity2", Dir.path);
  for (const DamagedNet& c : DamagedNets()) {
    WriteFile(Dir / "x.net", c.Text);
    const RunResult r = RunProgram("parity2", Dir.path, "/dev/null", {"--no-wait", "--load-net", "x.net"});
    EXPECT_EQ(r.status, 2) << c.Name;
    EXPECT_EQ(r.err, "parity2: --load-net: " + c.Loaded + "\n") << c.Name;
    EXPECT_EQ(r.out, "") << c.Name;
    for (const char* Picture : {"net", "screen"}) {
      const std::vector<std::string> Args = Picture == std::string("net")
                                                ? std::vector<std::string>{"net", "x.net"}
                                                : std::vector<std::string>{"screen", "c.tsv", "x.net"};
      WriteFile(Dir / "c.tsv", "pass\tsse\n0\t1\n");
      const RunResult v = RunProgram((BinDir() / "nnview").string(), Dir.path, "/dev/null", Args);
      EXPECT_EQ(v.status, c.Viewed.empty() ? 0 : 1) << c.Name << " " << Picture;
      EXPECT_EQ(v.err, c.Viewed.empty() ? "" : "nnview: " + c.Viewed + "\n") << c.Name << " " << Picture;
      EXPECT_EQ(v.out.find('\x1b'), std::string::npos) << c.Name << " " << Picture;
    }
  }
}

// What is not a saved network at all: a folder (with the reason it cannot
// be read), a device that never ends (refused at its first line), and in
// gridspot a grid that does not hold its inputs or is not its own.
TEST(LoadNet, WhatIsNoNetworkIsToldAtOnce) {
  TempDir Dir;
  fs::copy(SourceDir() / "examples" / "gridspot", Dir.path);
  fs::create_directory(Dir / "folder");
  ASSERT_EQ(RunProgram("gridspot", Dir.path, "/dev/null", {"--no-wait", "--passes", "1", "--save-net", "g.net"}).status,
            0);
  const std::string Saved = ReadFile(Dir / "g.net");
  WriteFile(Dir / "one.net", Replaced(Saved, "grid 5 5", "grid 1 1"));
  WriteFile(Dir / "long.net", Replaced(Saved, "grid 5 5", "grid 25 1"));
  const struct {
    std::string File, Err;
  } Cases[] = {
      {"folder", "cannot read folder: Is a directory"},
      {"/dev/zero", "/dev/zero:1: holds a NUL byte: not a network saved with --save-net"},
      {"one.net", "one.net:5: the grid must be 'grid ROWS COLUMNS' holding the 25 inputs (or 'grid 0 0')"},
      {"long.net", "long.net:5: the network's grid is 25 1, the experiment's 5 5"},
  };
  for (const auto& c : Cases) {
    const RunResult r = RunProgram("gridspot", Dir.path, "/dev/null", {"--no-wait", "--load-net", c.File});
    EXPECT_EQ(r.status, 2) << c.File;
    EXPECT_EQ(r.err, "gridspot: --load-net: " + c.Err + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// nnview's curves: one cut off in its last line by an interrupt is drawn
// without that line, with a note; text from the file that would act on a
// terminal is escaped in the title and in messages; what is not a curve is
// refused at its first line, a device that never ends included.
TEST(ViewerCurve, CutDamagedAndHostileCurves) {
  TempDir Dir;
  const std::string Head = "# parity2 2-2-1 rate=0.25 passes=3 seed=1\npass\tsse\tmax_error\tright\n";
  WriteFile(Dir / "cut.tsv", Head + "0\t1.5\t0.9\t2\n1\t1.2\t0.8\t2\n2\t0.");
  WriteFile(Dir / "title.tsv", "# \x1b]0;owned\x07 2-2-1 rate=0.25\npass\tsse\n0\t1.5\n1\t1.2\n");
  WriteFile(Dir / "field.tsv", Head + "0\t1.5\t0.9\t2\n1\t\x1b[2J\t0.8\t2\n");
  WriteFile(Dir / "long.tsv", Head + std::string(5000, '1') + "\n");
  WriteFile(Dir / "blank.tsv", std::string(100000, '\n'));
  const struct {
    std::string File;
    int Status;
    std::string Err;
  } Cases[] = {
      {"cut.tsv", 0, "nnview: note: cut.tsv:5: the last line is cut short (no line end): left out\n"},
      {"title.tsv", 0, ""},
      {"field.tsv", 1, "nnview: field.tsv:4: '\\x1B[2J' is not a number\n"},
      {"long.tsv", 1, "nnview: long.tsv:3: a line longer than 4096 characters: not a learning curve\n"},
      {"blank.tsv", 1, "nnview: blank.tsv:1: the column names must begin with 'pass' and name at least one more\n"},
      {"/dev/zero", 1, "nnview: /dev/zero:1: holds a NUL byte: not a learning curve\n"},
  };
  for (const auto& c : Cases)
    for (const char* Svg : {"", "x.svg"}) {
      std::vector<std::string> Args{"curve", c.File, "--ascii"};
      if (*Svg != '\0') Args = {"curve", c.File, "--svg", Svg};
      const RunResult r = RunProgram((BinDir() / "nnview").string(), Dir.path, "/dev/null", Args);
      EXPECT_EQ(r.status, c.Status) << c.File;
      EXPECT_EQ(r.err, c.Err) << c.File;
      const std::string Drawn = *Svg != '\0' && c.Status == 0 ? ReadFile(Dir / Svg) : r.out;
      EXPECT_EQ(Drawn.find('\x1b'), std::string::npos) << c.File;
      EXPECT_EQ(Drawn.empty(), c.Status != 0) << c.File;
      if (c.File == "title.tsv") {
        EXPECT_NE(Drawn.find("\\x1B]0;owned\\x07"), std::string::npos) << Drawn;
      }
      if (c.File == "cut.tsv" && *Svg == '\0') {
        EXPECT_EQ(Drawn.substr(Drawn.size() - 3), " 1\n") << Drawn;  // the axis ends at the last whole pass
      }
    }
}

// A failed write to standard output is told in one line at the end, exit
// status 1 (a full disk, /dev/full; standard output closed, where no file
// or pipe the run opens may take its place), by the programs, nnview and
// the tools alike; a save on a full disk every pass tells it once. (The run
// itself goes on as ever.)
TEST(Records, FailedWritesAreToldOnce) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  const struct {
    std::string Name, Shell, Err;
  } Cases[] = {
      {"Full", "parity2 --quiet > /dev/full", "parity2: cannot write standard output: No space left on device\n"},
      {"Closed", "parity2 --no-wait --curve c.tsv >&-", "parity2: cannot write standard output: Bad file descriptor\n"},
      {"HelpToAFullDisk", "parity2 --help > /dev/full",
       "parity2: cannot write standard output: No space left on device\n"},
      {"EverySave", "parity2 --quiet --passes 50 --save-net /dev/full --every 1 > /dev/null",
       "parity2: cannot write /dev/full: No space left on device\n"},
      {"EveryMap", "parity2 --quiet --passes 50 --map /dev/full --every 1 > /dev/null",
       "parity2: cannot write /dev/full: No space left on device\n"},
      {"ViewerHelp", "nnview --help > /dev/full", "nnview: cannot write standard output: No space left on device\n"},
      {"ViewerClosed", "nnview curve c.tsv >&-", "nnview: cannot write standard output: Bad file descriptor\n"},
      {"NewHelp", "nnnew --help > /dev/full", "lab: cannot write standard output: No space left on device\n"},
      {"SweepHelp", "nnsweep --help >&-", "nnsweep: cannot write standard output: Bad file descriptor\n"},
  };
  for (const auto& c : Cases) {
    const RunResult r = RunProgram("/bin/sh", F.dir.path, "/dev/null",
                                   {"-c", "PATH=" + BinDir().string() + ":$PATH; { " + c.Shell + "; } 2>&1; echo $?"});
    EXPECT_EQ(r.out, c.Err + "1\n") << c.Name;
  }
  // A reader that goes away ends the run by SIGPIPE, with nothing told.
  TempDir Grid;
  fs::copy(SourceDir() / "examples" / "gridspot", Grid.path);
  const RunResult Piped =
      RunProgram("/bin/bash", Grid.path, "/dev/null",
                 {"-c", (BinDir() / "gridspot").string() +
                            " --no-wait 2>e | head -c 10 > /dev/null; echo ${PIPESTATUS[0]}; cat e"});
  EXPECT_EQ(Piped.out, "141\n");
  // The curve opened with standard output closed holds the curve alone.
  EXPECT_EQ(ReadFile(F.dir / "c.tsv").rfind("# parity2 2-2-1 rate=0.25 passes=10000 seed=1\npass\tsse", 0), 0u);
  EXPECT_EQ(Count(ReadFile(F.dir / "c.tsv"), "Inputs"), 0);
  // A transcript longer than standard output's buffer (gridspot's, 1.7 MB)
  // is written out during the run, while the curve, opened where the
  // closed standard output was, is open: it holds its 100 passes alone.
  const RunResult Long =
      RunProgram("/bin/sh", Grid.path, "/dev/null",
                 {"-c", (BinDir() / "gridspot").string() + " --no-wait --curve c.tsv >&- 2>/dev/null; echo $?"});
  EXPECT_EQ(Long.out, "1\n");
  EXPECT_EQ(Count(ReadFile(Grid.path / "c.tsv"), "\n"), 102);
  EXPECT_EQ(Count(ReadFile(Grid.path / "c.tsv"), "Pat: "), 0);
}

// --save-net: a link changed during the run leads nowhere else (the final
// save goes where it led at the start), and a save leaves no file beside
// its own, a stale ".NAME.partial" of a save that was stopped replaced.
TEST(SaveNet, TheLinkIsFollowedOnceAndNoPartialStays) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  WriteFile(F.dir / ".a.net.partial", "half a network");
  fs::create_symlink("a.net", F.dir / "S");
  int Keys[2];
  ASSERT_EQ(pipe2(Keys, O_CLOEXEC), 0);
  const int Null = open("/dev/null", O_WRONLY);
  const pid_t Run = Start("parity2", F.dir.path, Keys[0], Null, Null, {"--passes", "20", "--save-net", "S"});
  close(Keys[0]);
  close(Null);
  for (int Tries = 0; Tries < 2000 && !BlockedReadingStdin(Run); Tries++) usleep(5000);
  ASSERT_TRUE(BlockedReadingStdin(Run));
  fs::remove(F.dir / "S");
  fs::create_symlink("nninputs.dat", F.dir / "S");
  close(Keys[1]);
  int Status = 0;
  waitpid(Run, &Status, 0);
  EXPECT_EQ(DecodeStatus(Status), 0);
  EXPECT_EQ(ReadFile(F.dir / "nninputs.dat"), "0 0\n0 1\n1 0\n1 1\n");
  EXPECT_EQ(ReadFile(F.dir / "a.net").rfind("nnlab-network 2\nprogram parity2\n", 0), 0u);
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(F.dir.path)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"S", "a.net", "nninputs.dat", "nnoutput.dat"}));
}

// hiddenmap stopped while it trains leaves the results of the run before
// as they were, and a result file that did not exist created empty; its
// results when it ends are whole, with no file beside them.
TEST(Records, HiddenmapStoppedKeepsTheResultsBefore) {
  TempDir Dir;
  fs::copy(SourceDir() / "examples" / "hiddenmap", Dir.path);
  ASSERT_EQ(RunProgram("hiddenmap", Dir.path, "/dev/null", {"--passes", "200"}).status, 0);
  const std::string Hidden = ReadFile(Dir / "hidacts.out"), Weights = ReadFile(Dir / "weights.out");
  ASSERT_FALSE(Hidden.empty());
  fs::remove(Dir / "outnodes.out");
  const int Null = open("/dev/null", O_RDWR);
  const pid_t Run = Start("hiddenmap", Dir.path, Null, Null, Null, {"--passes", "10000000"});
  close(Null);
  usleep(200000);
  kill(Run, SIGINT);
  int Status = 0;
  waitpid(Run, &Status, 0);
  EXPECT_EQ(DecodeStatus(Status), 128 + SIGINT);
  EXPECT_EQ(ReadFile(Dir / "hidacts.out"), Hidden);
  EXPECT_EQ(ReadFile(Dir / "weights.out"), Weights);
  EXPECT_TRUE(fs::exists(Dir / "outnodes.out"));
  EXPECT_EQ(ReadFile(Dir / "outnodes.out"), "");
  ASSERT_EQ(RunProgram("hiddenmap", Dir.path, "/dev/null", {"--passes", "200"}).status, 0);
  EXPECT_EQ(ReadFile(Dir / "hidacts.out"), Hidden);  // the same run, the same bytes
  EXPECT_EQ(Lines(ReadFile(Dir / "outnodes.out")).size(), 16u);
  for (const auto& Entry : fs::directory_iterator(Dir.path))
    EXPECT_EQ(Entry.path().filename().string().find(".partial"), std::string::npos);
}

// nnview watch (at a terminal, which script makes): a --transcript that is
// a file the program reads or writes is refused before anything is
// emptied, exit status 2; a transcript lost on a full disk is told by the
// program, and the watch ends with its status.
TEST(Records, WatchTranscriptIsCheckedAndItsLossTold) {
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) to make a terminal";
  TempDir Dir;
  fs::copy(SourceDir() / "examples" / "parity2", Dir.path);
  const std::string Inputs = ReadFile(Dir / "nninputs.dat");
  const struct {
    std::string Args, Told;
    int Status;
  } Cases[] = {
      {"--transcript nninputs.dat -- parity2",
       "nnview: watch: --transcript nninputs.dat is a file parity2 reads or writes (nninputs.dat); name another file",
       2},
      {"--transcript ./c.tsv -- parity2 --curve=c.tsv",
       "nnview: watch: --transcript ./c.tsv is a file parity2 reads or writes (c.tsv); name another file", 2},
      {"--transcript /dev/full -- parity2 --passes 20",
       "parity2: cannot write standard output: No space left on device", 1},
  };
  for (const auto& c : Cases) {
    const RunResult r = RunProgram("/usr/bin/script", Dir.path, "/dev/null",
                                   {"-qec", (BinDir() / "nnview").string() + " watch " + c.Args, "/dev/null"});
    EXPECT_EQ(r.status, c.Status) << c.Args;
    EXPECT_NE(r.out.find(c.Told), std::string::npos) << c.Args << "\n" << r.out;
    EXPECT_EQ(ReadFile(Dir / "nninputs.dat"), Inputs) << c.Args;
  }
}
