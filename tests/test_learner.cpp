// What a learner reaches for: --momentum and --order random, checked by hand
// arithmetic and against the library called directly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "nnbkprop.h"
#include "nnloadin.h"
#include "nnstruct.h"
#include "programrun.h"

using namespace nn;
#include "traintest.h"
#include "unitfit.h"

using namespace testutil;

// Two steps of unitfit5's single linear unit with momentum 0.5 at rate 0.25,
// by hand. Input 1, goal 2, weight 0.30, threshold 0.46 (construction's):
//   step 1: output 0.76, delta 2 - 0.76 = 1.24;
//           weight change 0.25 x 1.24 x 1 = 0.31, threshold change 0.31
//           (no change before): weight 0.61, threshold 0.77
//   step 2: output 1.38, delta 0.62;
//           change 0.25 x 0.62 + 0.5 x 0.31 = 0.31: weight 0.92, threshold 1.08
TEST(Momentum, TwoStepsByHand) {
  using C = UnitFit5;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 1.0f;
  Goal.p[0][0] = 2.0f;
  CHANGEtype<C> Changes{};
  const double Expected[2][2] = {{0.61, 0.77}, {0.92, 1.08}};  // weight, threshold after each step
  for (int Step = 0; Step < 2; Step++) {
    Net = UpDateLayerAct(UpDateInputAct(In, 0, Net), 1);
    Changes = MomentumChanges(Net, Goal, 0, 0.25f, 0.5, Changes);
    Net = ApplyChanges(Net, Changes);
    EXPECT_NEAR(Net.unit[1][0].weights[0], Expected[Step][0], 1e-6) << "step " << Step;
    EXPECT_NEAR(Net.unit[1][0].thresh, Expected[Step][1], 1e-6) << "step " << Step;
  }
  EXPECT_NEAR(Changes.c[1][0][0], 0.31, 1e-6);
  EXPECT_NEAR(Changes.t[1][0], 0.31, 1e-6);
}

// --momentum 0 is the system's step itself: the same transcript and the same
// saved network, to the byte; a momentum changes both, and a run with it is
// reproducible.
TEST(Momentum, ZeroIsTheSystemsStepBitForBit) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  const RunResult Plain = RunProgram("parity2", F.dir.path, "/dev/null", {"--save-net", "plain.net"});
  const RunResult Zero = RunProgram("parity2", F.dir.path, "/dev/null", {"--momentum", "0", "--save-net", "zero.net"});
  const RunResult With =
      RunProgram("parity2", F.dir.path, "/dev/null", {"--momentum", "0.9", "--save-net", "with.net"});
  const RunResult Again =
      RunProgram("parity2", F.dir.path, "/dev/null", {"--momentum", "0.9", "--save-net", "again.net"});
  // -0 is 0.
  const RunResult MinusZero =
      RunProgram("parity2", F.dir.path, "/dev/null", {"--momentum", "-0", "--save-net", "minus.net"});
  ASSERT_EQ(Plain.status, 0) << Plain.err;
  EXPECT_EQ(Zero.out, Plain.out);
  EXPECT_EQ(MinusZero.status, 0) << MinusZero.err;
  EXPECT_EQ(MinusZero.out, Plain.out);
  const std::string PlainNet = ReadFile(F.dir / "plain.net");
  EXPECT_EQ(ReadFile(F.dir / "zero.net"), PlainNet);
  EXPECT_EQ(ReadFile(F.dir / "minus.net"), PlainNet);
  EXPECT_NE(With.out, Plain.out);
  EXPECT_NE(ReadFile(F.dir / "with.net").substr(PlainNet.find("layer")), PlainNet.substr(PlainNet.find("layer")));
  EXPECT_EQ(Again.out, With.out);
}

// --order random: each pass presents every row once, in the order a
// Fisher-Yates shuffle draws with the generator after construction; the
// same seed gives the same run.
TEST(Order, RandomIsTheShuffleTheGeneratorDraws) {
  using C = TrainTest;
  std::string Inputs;
  for (int Row = 0; Row < 20; Row++) {
    for (int k = 0; k < 8; k++) Inputs += ((Row >> (k % 5)) & 1) ? "1 " : "0 ";
    Inputs += "\n";
  }
  std::string Goals;
  for (int Row = 0; Row < 20; Row++) Goals += std::to_string(Row % 2) + "\n";
  Fixture F{{"nninputs.dat", Inputs}, {"nnoutput.dat", Goals}, {"nnintest.dat", Inputs}};
  const RunResult r =
      RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "random", "--passes", "2", "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The order the shuffle must give, pass by pass.
  (void)InitNet<C>(NUMNODES<C>, 5);
  const std::vector<std::string> In = Lines(Inputs), Out = Lines(r.out);
  size_t Line = 7;  // after five empty lines, the banner and one empty line
  for (int Pass = 0; Pass < 2; Pass++) {
    int Rows[20];
    for (int k = 0; k < 20; k++) Rows[k] = k;
    for (int i = 19; i > 0; i--) std::swap(Rows[i], Rows[nn::rand() % (i + 1)]);
    for (int k = 0; k < 20; k++, Line++) {
      // " I:  1.00  0.00 ..." holds the row's inputs as "%6.2f".
      std::string Shown;
      for (const char* c = In[Rows[k]].c_str(); *c; c++)
        if (*c == '0' || *c == '1') Shown += std::string("  ") + *c + ".00";
      ASSERT_LT(Line, Out.size());
      EXPECT_EQ(Out[Line].substr(3, Shown.size()), Shown) << "pass " << Pass << ", presentation " << k;
    }
    Line += 2;  // the pass's two empty lines
  }
  EXPECT_EQ(RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "random", "--passes", "2", "--seed", "5"}).out,
            r.out);
  EXPECT_NE(RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "random", "--passes", "2", "--seed", "6"}).out,
            r.out);
  EXPECT_EQ(RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "file"}).out,
            RunProgram("traintest", F.dir.path, "/dev/null").out);
}

namespace {

// A saved network without the line of the passes of the run that saved it
// (all else must be the same after N + K passes, however they were run).
std::string WithoutRunPasses(const std::string& Saved) {
  std::string Out;
  for (const std::string& Line : Lines(Saved))
    if (Line.rfind("passes ", 0) != 0) Out += Line + "\n";
  return Out;
}

}  // namespace

// --load-net goes on exactly where the saving run ended: N passes, saved,
// then K more from the file (written back over it) is the network of one
// run of N + K passes, in file order, with rows drawn at random
// (hiddenmap), shuffled, with momentum, and competitive learning.
TEST(LoadNet, ContinuesExactlyWhereTheSavingRunEnded) {
  const struct {
    const char* Program;
    std::vector<std::string> Args;
  } Cases[] = {
      {"parity2", {}},
      {"hiddenmap", {}},
      {"traintest", {"--order", "random", "--momentum", "0.9"}},
      {"gridspot", {"--momentum", "0.5"}},
      {"clusternet", {"--order", "random"}},
  };
  for (const auto& c : Cases) {
    TempDir Dir;
    CopyExample(c.Program, Dir.path);
    auto Run = [&](std::vector<std::string> Args) {
      Args.insert(Args.end(), c.Args.begin(), c.Args.end());
      Args.push_back("--no-wait");
      const RunResult r = RunProgram(c.Program, Dir.path, "/dev/null", Args);
      EXPECT_EQ(r.status, 0) << c.Program << ": " << r.err;
    };
    Run({"--passes", "30", "--seed", "3", "--save-net", "whole.net"});
    Run({"--passes", "20", "--seed", "3", "--save-net", "part.net"});
    Run({"--passes", "10", "--load-net", "part.net", "--save-net", "part.net"});
    const std::string Whole = ReadFile(Dir / "whole.net"), Part = ReadFile(Dir / "part.net");
    EXPECT_EQ(WithoutRunPasses(Part), WithoutRunPasses(Whole)) << c.Program;
    EXPECT_NE(Part.find("\ntrained 30\n"), std::string::npos) << c.Program;
    EXPECT_EQ(Part.find("\nchanges ") != std::string::npos,
              std::find(c.Args.begin(), c.Args.end(), "--momentum") != c.Args.end())
        << c.Program;
  }
}

// A file of another experiment or shape, or one written before the format
// held the generator (version 1), which still loads.
TEST(LoadNet, WhatDiffersIsToldAndVersionOneLoads) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  ASSERT_EQ(RunProgram("parity2", Dir.path, "/dev/null", {"--no-wait", "--passes", "50", "--save-net", "a.net"}).status,
            0);
  const std::string Saved = ReadFile(Dir / "a.net");
  auto Replaced = [&](const std::string& From, const std::string& To) {
    std::string Text = Saved;
    Text.replace(Text.find(From), From.size(), To);
    return Text;
  };
  const struct {
    std::string Text, Error;
  } Cases[] = {
      {Replaced("program parity2", "program traintest"),
       "parity2: --load-net: x.net:2: the network is of the experiment traintest, not parity2; load it in traintest\n"},
      {Replaced("sizes 2 2 1", "sizes 2 3 1"),
       "parity2: --load-net: x.net:3: the network's shape is 2-3-1, the experiment's 2-2-1\n"},
      {Replaced("activations none logistic logistic", "activations none logistic linear"),
       "parity2: --load-net: x.net:4: the activations are 'none logistic linear', the experiment's 'none logistic "
       "logistic'\n"},
      {Replaced("\nend", "\n1 2\nend"), "parity2: --load-net: x.net:16: expected 'end'\n"},
      {Saved.substr(0, Saved.find("layer 1")), "parity2: --load-net: x.net:11: expected 'layer 1 units 2 inputs 2'\n"},
  };
  for (const auto& c : Cases) {
    WriteFile(Dir / "x.net", c.Text);
    const RunResult r = RunProgram("parity2", Dir.path, "/dev/null", {"--no-wait", "--load-net", "x.net"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.Error);
    EXPECT_EQ(r.out, "");
  }
  // Version 1: no trained or generator line. Its network goes on as the
  // version 2 file's does (parity2 draws nothing after construction).
  std::string Old;
  for (const std::string& Line : Lines(Saved))
    if (Line.rfind("trained ", 0) != 0 && Line.rfind("generator ", 0) != 0) Old += Line + "\n";
  WriteFile(Dir / "old.net", "nnlab-network 1" + Old.substr(Old.find('\n')));
  const RunResult New = RunProgram("parity2", Dir.path, "/dev/null", {"--no-wait", "--load-net", "a.net"});
  const RunResult One = RunProgram("parity2", Dir.path, "/dev/null", {"--no-wait", "--load-net", "old.net"});
  EXPECT_EQ(One.status, 0) << One.err;
  EXPECT_EQ(One.out, New.out);
}

// --quiet prints the summary the curve holds for the last pass; the test
// line is what the test rows' states and goals give; --states holds every
// live unit of the last pass and the test, as the transcript shows them.
TEST(Summary, QuietTestGoalsAndStatesAgreeWithTheRecords) {
  TempDir Dir;
  CopyExample("traintest", Dir.path);
  const RunResult Quiet = RunProgram(
      "traintest", Dir.path, "/dev/null",
      {"--quiet", "--passes", "40", "--curve", "c.tsv", "--test-goals", "nnoutput.dat", "--states", "s.tsv"});
  ASSERT_EQ(Quiet.status, 0) << Quiet.err;
  const std::vector<std::string> Out = Lines(Quiet.out), Curve = Lines(ReadFile(Dir / "c.tsv"));
  ASSERT_EQ(Out.size(), 2u) << Quiet.out;
  std::istringstream Last(Curve.back());
  std::string Pass, Sse, Largest, Right;
  std::getline(Last, Pass, '\t'), std::getline(Last, Sse, '\t'), std::getline(Last, Largest, '\t'), Last >> Right;
  EXPECT_EQ(Out[0], "training: 40 passes, sse " + Sse + ", right " + Right + " of 20");

  // The test line from the states file's outputs and the goals, formed in
  // double as the curve forms its sums.
  const std::vector<std::string> States = Lines(ReadFile(Dir / "s.tsv"));
  ASSERT_EQ(States.size(), 2u + 20 + 20);
  EXPECT_EQ(States[0], "# traintest 8-2-1 states");
  EXPECT_EQ(States[1], "pass\trow\tin0\tin1\tin2\tin3\tin4\tin5\tin6\tin7\th1.0\th1.1\tout0");
  EXPECT_EQ(States[2].rfind("39\t0\t", 0), 0u);
  const std::vector<std::string> Goals = Lines(ReadFile(Dir / "nnoutput.dat"));
  double Sum = 0;
  int Within = 0;
  for (int Row = 0; Row < 20; Row++) {
    const std::string& Line = States[22 + Row];
    EXPECT_EQ(Line.rfind("test\t" + std::to_string(Row) + "\t", 0), 0u) << Line;
    const double d =
        static_cast<double>(std::stof(Goals[Row])) - static_cast<double>(std::stof(Line.substr(Line.rfind('\t') + 1)));
    Sum += d * d;
    Within += std::fabs(d) < 0.5;
  }
  char Expected[96];
  std::snprintf(Expected, sizeof Expected, "test: right %d of 20, sse %.9g", Within, Sum);
  EXPECT_EQ(Out[1], Expected);

  // Without --quiet: the transcript as always, then the same test line.
  const RunResult Loud =
      RunProgram("traintest", Dir.path, "/dev/null", {"--no-wait", "--passes", "40", "--test-goals", "nnoutput.dat"});
  const RunResult Plain = RunProgram("traintest", Dir.path, "/dev/null", {"--no-wait", "--passes", "40"});
  EXPECT_EQ(Loud.out, Plain.out + Expected + "\n");
  // A program with no test pass refuses the option.
  const RunResult Refused = RunProgram("parity2", Dir.path, "/dev/null", {"--test-goals", "nnoutput.dat"});
  EXPECT_EQ(Refused.status, 2);
  EXPECT_EQ(Refused.err, "parity2: --test-goals is for the programs whose test pass has goals\n");
}

// A test-goal file that cannot be read stops the run before training, as a
// --load-net file does: one line, exit 2, nothing on standard output (no
// test scored against zeros).
TEST(TestGoals, AFileThatCannotBeReadStopsTheRunBeforeTraining) {
  TempDir Dir;
  CopyExample("traintest", Dir.path);
  fs::create_directories(Dir / "folder");
  for (const auto& [File, Why] :
       {std::pair{"missing.dat", "No such file or directory"}, std::pair{"folder", "Is a directory"}}) {
    const RunResult r = RunProgram("traintest", Dir.path, "/dev/null", {"--quiet", "--test-goals", File});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("traintest: --test-goals: cannot read ") + File + ": " + Why + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// --passes 0 with --load-net trains nothing: a program without a test pass
// shows one reported pass of its rows, as the last pass of training shows
// it, and the network saved again is the one loaded.
TEST(LoadNet, NoPassesTriesTheNetworkOnTheRows) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  const RunResult Trained =
      RunProgram("parity2", Dir.path, "/dev/null", {"--no-wait", "--passes", "1", "--save-net", "a.net"});
  ASSERT_EQ(Trained.status, 0);
  const RunResult Tried = RunProgram("parity2", Dir.path, "/dev/null",
                                     {"--no-wait", "--passes", "0", "--load-net", "a.net", "--save-net", "b.net"});
  ASSERT_EQ(Tried.status, 0) << Tried.err;
  // One pass: four lines of the rows and the empty line after the wait.
  EXPECT_EQ(Count(Tried.out, "\n"), 5) << Tried.out;
  EXPECT_EQ(Tried.out.rfind("Inputs: 0.00  0.00   Output:", 0), 0u) << Tried.out;
  EXPECT_EQ(WithoutRunPasses(ReadFile(Dir / "b.net")), WithoutRunPasses(ReadFile(Dir / "a.net")));
}

// --save-net writes the file whole: through a symbolic link, which stays,
// keeping the permissions of the file it replaces.
TEST(SaveNet, WrittenWholeThroughALink) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  WriteFile(Dir / "target.net", "old\n");
  fs::permissions(Dir / "target.net", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("target.net", Dir / "link.net");
  const RunResult r = RunProgram("parity2", Dir.path, "/dev/null", {"--no-wait", "--save-net", "link.net"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(Dir / "link.net"));
  EXPECT_EQ(ReadFile(Dir / "target.net").rfind("nnlab-network 2\n", 0), 0u);
  EXPECT_EQ(fs::status(Dir / "target.net").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int Files = 0;
  for ([[maybe_unused]] const auto& Entry : fs::directory_iterator(Dir.path)) Files++;
  EXPECT_EQ(Files, 4);  // the two pattern files, the link and its target: no temporary file left
}

// A device or a pipe is written in place: --save-net /dev/stdout with
// standard output a pipe puts the network there beside the summary.
TEST(SaveNet, StandardOutputAPipeIsWrittenInPlace) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  const RunResult r = RunProgram(
      "/bin/sh", Dir.path, "/dev/null",
      {"-c", "{ " + (BinDir() / "parity2").string() + " --quiet --save-net /dev/stdout; echo status $?; } | cat"});
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("nnlab-network 2\nprogram parity2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nend\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("training: 10000 passes"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 9), "status 0\n") << r.out;
}

// --save-net FILE --every K: a reader that reads FILE over and over while
// the run saves it every K passes sees the whole network each time, never
// a part, and sees it grow.
TEST(SaveNet, EveryKPassesAReaderNeverSeesAPart) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  RunResult Run;
  std::thread Training([&] {
    Run = RunProgram("parity2", Dir.path, "/dev/null",
                     {"--no-wait", "--passes", "40000", "--every", "20", "--save-net", "n.net"});
  });
  std::set<std::string> Trained;
  int Reads = 0;
  std::atomic<bool> Done{false};
  std::thread Watcher([&] {
    Training.join();
    Done = true;
  });
  while (!Done) {
    std::ifstream In(Dir / "n.net", std::ios::binary);
    if (!In) continue;
    const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    Reads++;
    const std::vector<std::string> L = Lines(Text);
    ASSERT_EQ(L.size(), 16u) << Text;
    ASSERT_EQ(L.front(), "nnlab-network 2");
    ASSERT_EQ(L.back(), "end");
    Trained.insert(L[8]);
  }
  Watcher.join();
  EXPECT_EQ(Run.status, 0) << Run.err;
  EXPECT_GT(Reads, 10);
  EXPECT_GT(Trained.size(), 2u) << "the reader saw the network of so few passes";
  EXPECT_EQ(Lines(ReadFile(Dir / "n.net"))[8], "trained 40000");
}

// A run waiting for a key has handed its reader every pass so far: the
// curve's kept lines are written out before the wait.
TEST(Curve, AReaderHasEveryPassBeforeAKeyWait) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  int Keys[2];
  ASSERT_EQ(pipe2(Keys, O_CLOEXEC), 0);  // (the program holds no write end of its own)
  const int Out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t Pid = Start("parity2", Dir.path, Keys[0], Out, Out, {"--curve", "c.tsv"});
  close(Keys[0]);
  close(Out);
  bool Blocked = false;
  for (int k = 0; k < 2000 && !Blocked; k++) {  // up to 20 s
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Blocked = BlockedReadingStdin(Pid);
  }
  const std::string Waiting = ReadFile(Dir / "c.tsv");
  close(Keys[1]);  // end of input: every wait passes at once
  int WaitStatus = 0;
  waitpid(Pid, &WaitStatus, 0);
  ASSERT_TRUE(Blocked) << "parity2 never waited for a key";
  // At its first wait, after pass 9,991: the comment, the names, passes 0 to 9,991.
  EXPECT_EQ(std::count(Waiting.begin(), Waiting.end(), '\n'), 2 + 9992);
  EXPECT_NE(Waiting.find("\n9991\t"), std::string::npos);
  EXPECT_EQ(DecodeStatus(WaitStatus), 0);
  const std::string Whole = ReadFile(Dir / "c.tsv");
  EXPECT_EQ(std::count(Whole.begin(), Whole.end(), '\n'), 2 + 10000);
}

// The learning curve reaches a pipe pass by pass: a reader sees the first
// passes of a slow run (digits: a pass of 1,797 presentations, a 60-byte
// line) long before the run ends and a buffer of it would fill.
TEST(Curve, APipeGetsEachPassWhileTheRunGoesOn) {
  TempDir Dir;
  CopyExample("digits", Dir.path);
  ASSERT_EQ(mkfifo((Dir / "curve").c_str(), 0600), 0);
  std::atomic<bool> Ended{false};
  RunResult Run;
  std::thread Training([&] {
    Run = RunProgram("digits", Dir.path, "/dev/null", {"--quiet", "--passes", "60", "--curve", "curve"});
    Ended = true;
  });
  std::FILE* Curve = std::fopen((Dir / "curve").c_str(), "r");
  ASSERT_NE(Curve, nullptr);
  char Line[256];
  int Read = 0;
  bool EndedBeforeThirdPass = true;
  while (std::fgets(Line, sizeof Line, Curve) != nullptr)
    if (++Read == 5) EndedBeforeThirdPass = Ended;  // the comment, the names, passes 0 to 2
  std::fclose(Curve);
  Training.join();
  EXPECT_EQ(Run.status, 0) << Run.err;
  EXPECT_EQ(Read, 2 + 60);
  EXPECT_FALSE(EndedBeforeThirdPass) << "the curve came only at the end of the run";
}
