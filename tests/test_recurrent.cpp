// Simple recurrent networks in the engine: the context units' copy and the
// step worked out by hand; the one-step rule's gradient with the context
// held as input; and runs of a small experiment of sequences (a text of
// three symbols, made here): a saved network going on exactly, whole
// sequences in a random order with the context reset and carried, the
// error trace and the states file's places against the sequence files,
// and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gradientcheck.h"
#include "nnnetfile.h"
#include "nnnetwork.h"
#include "nnseqfile.h"
#include "nnstatesfile.h"
#include "nntracefile.h"
#include "programrun.h"
#include "testutil.h"

namespace {

using namespace testutil;
using nn::engine::Network;

// ---------------------------------------------------------------------------
// The step by hand: a 1-2-1 network with 2 context units, each number
// formed in double from the floats and rounded to float where the step
// stores one.

float Term(float a, double s, float w) { return static_cast<float>(static_cast<double>(a) + s * w); }
float Logistic(float a) { return static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(a)))); }
float Slope(float e, float s) { return static_cast<float>(static_cast<double>(e) * s * (1.0 - s)); }

struct ByHand {
  float Below[3];  // the input, then the context units
  float Th[2], W[2][3], Hid[2];
  float ThOut, WOut[2], Out;
  void Step(float x, float Goal, bool Begins, double Rate) {
    if (Begins) Below[1] = Below[2] = 0.5f;
    Below[0] = x;
    for (int u = 0; u < 2; u++) {
      float a = Th[u];
      for (int v = 0; v < 3; v++) a = Term(a, Below[v], W[u][v]);
      Hid[u] = Logistic(a);
    }
    float a = ThOut;
    for (int v = 0; v < 2; v++) a = Term(a, Hid[v], WOut[v]);
    Out = Logistic(a);
    const double d = Slope(static_cast<float>(static_cast<double>(Goal) - Out), Out);
    float Err[2] = {0.0f, 0.0f};
    ThOut = static_cast<float>(ThOut + d * Rate);
    for (int v = 0; v < 2; v++) {
      Err[v] = static_cast<float>(Err[v] + d * WOut[v]);  // through the weight before it changes
      WOut[v] = static_cast<float>(WOut[v] + static_cast<double>(static_cast<float>(d * Hid[v])) * Rate);
    }
    for (int u = 0; u < 2; u++) {
      const double dh = Slope(Err[u], Hid[u]);
      Th[u] = static_cast<float>(Th[u] + dh * Rate);
      for (int v = 0; v < 3; v++)
        W[u][v] = static_cast<float>(W[u][v] + static_cast<double>(static_cast<float>(dh * Below[v])) * Rate);
    }
  }
  void Carry() { Below[1] = Hid[0], Below[2] = Hid[1]; }
};

// Three presentations, the third beginning a sequence of its own: after
// each, the engine's states, context, thresholds and weights are the
// hand's, bit for bit, on both paths.
TEST(Recurrent, ContextAndStepAsWorkedOutByHand) {
  const struct {
    float x, Goal;
    bool Begins;
  } Presented[] = {{1.0f, 0.0f, true}, {0.0f, 1.0f, false}, {1.0f, 1.0f, true}};
  for (const nn::StepPath Path : {nn::StepPath::Baseline, nn::StepPath::Wide}) {
    Network Net = nn::engine::BuildNetwork({1, 2, 1}, nn::engine::Units{}, 1, 2);
    ASSERT_EQ(Net.L[0].Units, 3);
    ASSERT_EQ(Net.L[1].Inputs, 3);
    ByHand H{{0.0f, 0.0f, 0.0f}, {0.3f, -0.4f}, {{0.7f, -1.1f, 0.6f}, {-0.5f, 0.9f, 1.3f}}, {}, -0.2f,
             {1.5f, -0.8f},      0.0f};
    for (int u = 0; u < 2; u++) {
      Net.L[1].Thresh[u] = H.Th[u];
      for (int v = 0; v < 3; v++) Net.L[1].Row(u)[v] = H.W[u][v];
    }
    Net.L[2].Thresh[0] = H.ThOut;
    for (int v = 0; v < 2; v++) Net.L[2].Row(0)[v] = H.WOut[v];
    int Step = 0;
    for (const auto& p : Presented) {
      SCOPED_TRACE("presentation " + std::to_string(Step++));
      if (p.Begins) nn::engine::ResetContext(Net);
      nn::engine::Forward(Net, &p.x, Path);
      nn::engine::Learn(Net, &p.Goal, 0.5f, Path);
      H.Step(p.x, p.Goal, p.Begins, 0.5);
      for (int v = 0; v < 3; v++) EXPECT_EQ(Net.L[0].State[v], H.Below[v]) << v;
      for (int u = 0; u < 2; u++) {
        EXPECT_EQ(Net.L[1].State[u], H.Hid[u]);
        EXPECT_EQ(Net.L[1].Thresh[u], H.Th[u]);
        for (int v = 0; v < 3; v++) EXPECT_EQ(Net.L[1].Row(u)[v], H.W[u][v]) << u << " " << v;
        EXPECT_EQ(Net.L[2].Row(0)[u], H.WOut[u]);
      }
      EXPECT_EQ(Net.L[2].State[0], H.Out);
      EXPECT_EQ(Net.L[2].Thresh[0], H.ThOut);
      nn::engine::CopyContext(Net);
      H.Carry();
      EXPECT_EQ(Net.L[0].State[1], H.Hid[0]);
      EXPECT_EQ(Net.L[0].State[2], H.Hid[1]);
    }
    EXPECT_NE(H.Below[1], 0.5f);  // (the context carried something)
  }
}

// The error of a 2-3-2 network with 3 context units on one presentation,
// in double from the weights W ([layer][unit][threshold, weights...]),
// the context held as the input it is: E = the sum of squares halved.
double ErrorOf(const testutil::Weights& W, const std::vector<double>& Below0, const float* Goal) {
  std::vector<double> Below = Below0;
  for (std::size_t k = 1; k < W.size(); k++) {
    std::vector<double> State;
    for (const std::vector<double>& Unit : W[k]) {
      double a = Unit[0];
      for (std::size_t v = 0; v < Below.size(); v++) a += Unit[v + 1] * Below[v];
      State.push_back(1.0 / (1.0 + std::exp(-a)));
    }
    Below = State;
  }
  double E = 0;
  for (std::size_t u = 0; u < Below.size(); u++) E += 0.5 * (Goal[u] - Below[u]) * (Goal[u] - Below[u]);
  return E;
}

// One step at rate 1 moves every threshold and weight, the context's
// weights too, by minus the error's derivative there (central
// differences), on both paths.
TEST(Recurrent, TheStepFollowsTheGradientWithTheContextAsInput) {
  const float First[2] = {0.9f, 0.1f}, In[2] = {0.2f, 0.7f}, Goal[2] = {1.0f, 0.0f};
  for (const nn::StepPath Path : {nn::StepPath::Baseline, nn::StepPath::Wide}) {
    Network Start = nn::engine::BuildNetwork({2, 3, 2}, nn::engine::Units{{}, nn::ACT_LOGISTIC, false, true}, 5, 3);
    nn::engine::Forward(Start, First, Path);  // a context of states other than 0.5
    nn::engine::CopyContext(Start);
    Network Stepped = Start;
    nn::engine::Forward(Stepped, In, Path);
    nn::engine::Learn(Stepped, Goal, 1.0f, Path);
    std::vector<double> Below{In[0], In[1]};
    for (int c = 0; c < 3; c++) Below.push_back(Start.L[0].State[2 + c]);
    const int Checked = testutil::ExpectStepFollowsGradient(
        Start, Stepped, [&](const testutil::Weights& W) { return ErrorOf(W, Below, Goal); });
    EXPECT_EQ(Checked, 3 * (1 + 2 + 3) + 2 * (1 + 3));
  }
}

// ---------------------------------------------------------------------------
// Runs of abc: a text of the symbols a, b and c (codes of two numbers),
// 2-3-2 with 3 context units, six training sequences and two test ones.

const char* const TRAINING[] = {"abcab", "bcabc", "cab", "abca", "bcabca", "cabca"};
const char* const TESTING[] = {"abc", "bcab"};

std::string Code(char Symbol) { return Symbol == 'a' ? "1 0" : Symbol == 'b' ? "0 1" : "1 1"; }

// The pattern files and sequence file of Texts, numbered from First.
template <std::size_t N>
long WriteSequences(const fs::path& Dir, const char* const (&Texts)[N], long First, const char* In, const char* Out,
                    const char* Seq) {
  std::string Inputs, Goals, Places = "# abc sequences\nsequence\tinput\tgoal\tonset\n";
  long Rows = 0;
  for (std::size_t s = 0; s < N; s++)
    for (const char* c = Texts[s]; c[1] != '\0'; c++, Rows++) {
      Inputs += Code(c[0]) + "\n", Goals += Code(c[1]) + "\n";
      Places += std::to_string(First + static_cast<long>(s)) + "\t" + c[0] + "\t" + c[1] + "\t" +
                (c[1] == 'a' ? "1" : "0") + "\n";
    }
  WriteFile(Dir / In, Inputs), WriteFile(Dir / Out, Goals), WriteFile(Dir / Seq, Places);
  return Rows;
}

// The experiment Name in Dir/Name (the description's context line and
// order as given), its run folder Dir/run.
void MakeAbc(const fs::path& Dir, const std::string& Name, const std::string& Context = "context\t3\n",
             const std::string& Order = "file") {
  fs::create_directories(Dir / "run");
  const long Rows = WriteSequences(Dir / "run", TRAINING, 0, "nninputs.dat", "nnoutput.dat", "nnseq.dat");
  const long Tests = WriteSequences(Dir / "run", TESTING, 6, "nnintest.dat", "nntestout.dat", "nntestseq.dat");
  fs::create_directories(Dir / Name);
  WriteFile(Dir / Name / "description.txt",
            "version\t6\nshape\t2-3-2\noutput\tlogistic\npasses\t20\nrate\t0.5\norder\t" + Order +
                "\nmomentum\t0\nseed\t1\ntest\t" + std::to_string(Tests) + "\nsplit-seed\t1\nrows\t" +
                std::to_string(Rows) + "\npresentations\t" + std::to_string(Rows) + "\n" + Context +
                "sequences\tletters\nsymbol\ta\t1\t0\nsymbol\tb\t0\t1\nsymbol\tc\t1\t1\n");
}

RunResult Abc(const fs::path& Dir, std::vector<std::string> Args, const std::string& Name = "abc") {
  Args.insert(Args.begin(), (Dir / Name).string());
  return RunProgram("nnengine", Dir / "run", "/dev/null", Args);
}

nn::SeqFile ReadSeq(const fs::path& File) {
  nn::SeqFile Seq;
  std::string Error;
  EXPECT_TRUE(nn::ReadSeqFile(File.string(), File.string(), Seq, Error)) << Error;
  return Seq;
}

nn::StatesFile ReadStates(const fs::path& File) {
  nn::LineReader In(File.string(), nn::STATESLINE, "states");
  std::string First, Error;
  nn::StatesFile S;
  EXPECT_TRUE(In.Open(Error) && In.Next(First, Error)) << Error;
  EXPECT_TRUE(nn::ReadStatesAfter(In, First, S, Error)) << Error;
  return S;
}

// 3 passes, saved, loaded and 2 more: the network of 5 passes at once,
// its weights, the rule's state, the generator and the context, in whole
// sequences shuffled each pass.
TEST(Recurrent, SavedNetworkGoesOnExactly) {
  TempDir Dir;
  MakeAbc(Dir.path, "abc");
  for (const std::vector<std::string>& Rule :
       {std::vector<std::string>{}, {"--momentum", "0.5"}, {"--rule", "adam", "--rate", "0.05"}}) {
    SCOPED_TRACE(Rule.empty() ? "sgd" : Rule[1]);
    const auto With = [&](std::vector<std::string> Args) {
      Args.insert(Args.end(), {"--quiet", "--order", "random"});
      Args.insert(Args.end(), Rule.begin(), Rule.end());
      return Args;
    };
    ASSERT_EQ(Abc(Dir.path, With({"--passes", "5", "--save-net", "all.net"})).status, 0);
    ASSERT_EQ(Abc(Dir.path, With({"--passes", "3", "--save-net", "part.net"})).status, 0);
    const RunResult On = Abc(Dir.path, With({"--passes", "2", "--load-net", "part.net", "--save-net", "on.net"}));
    ASSERT_EQ(On.status, 0) << On.err;
    const std::string All = ReadFile(Dir / "run" / "all.net"), Again = ReadFile(Dir / "run" / "on.net");
    EXPECT_EQ(All.rfind("nnlab-network 5\n", 0), 0u);
    EXPECT_NE(All.find("\ncontext 3\n"), std::string::npos);
    EXPECT_NE(All.find("\nlayer 1 units 3 inputs 5\n"), std::string::npos);
    EXPECT_EQ(Again.substr(Again.find("\ntrained ")), All.substr(All.find("\ntrained ")));
    // Loaded and saved again untrained: the same network, context and all.
    ASSERT_EQ(Abc(Dir.path, With({"--passes", "0", "--load-net", "part.net", "--save-net", "same.net"})).status, 0);
    const std::string Part = ReadFile(Dir / "run" / "part.net"), Same = ReadFile(Dir / "run" / "same.net");
    EXPECT_EQ(Same.substr(Same.find("\ntrained ")), Part.substr(Part.find("\ntrained ")));
    // The context saved is layer 1's states after the last presentation.
    std::string Error;
    nn::NetFile Net;
    ASSERT_TRUE(nn::ReadNetFile((Dir / "run" / "all.net").string(), Net, Error,
                                [](const nn::NetFile&, std::string&) { return true; }, true))
        << Error;
    ASSERT_EQ(Net.ContextStates.size(), 3u);
    for (const float c : Net.ContextStates) EXPECT_TRUE(c > 0.0f && c < 1.0f && c != 0.5f) << c;
  }
}

// In random order every sequence of a pass is presented once, whole and
// in order; the context is 0.5 where a sequence begins and layer 1's
// states of the presentation before elsewhere; the states file's places
// are the sequence file's. With --validate 2, two whole sequences are
// held aside.
TEST(Recurrent, RandomOrderKeepsEverySequenceWhole) {
  TempDir Dir;
  MakeAbc(Dir.path, "abc");
  const nn::SeqFile Seq = ReadSeq(Dir / "run" / "nnseq.dat");
  for (const char* Held : {"0", "2"}) {
    SCOPED_TRACE(std::string("--validate ") + Held);
    std::vector<std::string> Args{"--passes", "2", "--order", "random", "--quiet", "--states", "s.tsv"};
    if (Held[0] != '0') Args.insert(Args.end(), {"--validate", Held});
    const RunResult r = Abc(Dir.path, Args);
    ASSERT_EQ(r.status, 0) << r.err;
    const nn::StatesFile S = ReadStates(Dir / "run" / "s.tsv");
    ASSERT_TRUE(S.HasPlace);
    ASSERT_EQ(S.Columns.size(), 2u + 2 + 3 + 3 + 2);
    EXPECT_EQ(S.Columns[4], "c0");
    std::vector<long> Order;
    long Last = 0;
    for (std::size_t k = 0; k < S.Rows.size() && S.Passes[k] == "1"; k++, Last++) {
      const long Row = S.Rows[k];
      EXPECT_EQ(S.Sequences[k], Seq.Sequence[Row]);
      EXPECT_EQ(S.Positions[k], Seq.Position[Row]);
      EXPECT_EQ(S.Symbols[k], Seq.Input[Row]);
      if (Seq.Begins(Row)) {
        Order.push_back(Seq.Sequence[Row]);
        for (int c = 0; c < 3; c++) EXPECT_EQ(S.States[k][2 + c], 0.5) << k;
      } else {
        ASSERT_GT(k, 0u);
        EXPECT_EQ(S.Rows[k], S.Rows[k - 1] + 1);  // the next presentation of its sequence
        for (int c = 0; c < 3; c++) EXPECT_EQ(S.States[k][2 + c], S.States[k - 1][5 + c]) << k;
      }
    }
    const long Sequences = 6 - std::atol(Held);
    ASSERT_EQ(static_cast<long>(Order.size()), Sequences);
    EXPECT_FALSE(std::is_sorted(Order.begin(), Order.end()));
    std::sort(Order.begin(), Order.end());
    EXPECT_EQ(std::unique(Order.begin(), Order.end()), Order.end());
    long Rows = 0;
    for (const long s : Order)
      for (long k = 0; k < Seq.Count(); k++) Rows += Seq.Sequence[k] == s;
    EXPECT_EQ(Last, Rows);  // each sequence whole
  }
}

// The trace: a line for each presentation of the last pass (in file
// order, here) and of the test, its place, symbols and onset those of the
// sequence files, its error the sum of squares over the outputs the states
// file gives, against the goals.
TEST(Recurrent, TheTraceTellsEachPresentationsError) {
  TempDir Dir;
  MakeAbc(Dir.path, "abc");
  const RunResult r =
      Abc(Dir.path, {"--passes", "3", "--quiet", "--error-trace", "t.tsv", "--states", "s.tsv", "--momentum", "0.3"});
  ASSERT_EQ(r.status, 0) << r.err;
  nn::Trace T;
  std::string Error;
  ASSERT_TRUE(nn::ReadTrace((Dir / "run" / "t.tsv").string(), T, Error)) << Error;
  EXPECT_EQ(T.About, "abc 2-3-2 rate=0.5 passes=3 seed=1");
  const nn::StatesFile S = ReadStates(Dir / "run" / "s.tsv");
  const nn::SeqFile Seqs[2] = {ReadSeq(Dir / "run" / "nnseq.dat"), ReadSeq(Dir / "run" / "nntestseq.dat")};
  const std::string GoalFiles[2] = {ReadFile(Dir / "run" / "nnoutput.dat"), ReadFile(Dir / "run" / "nntestout.dat")};
  ASSERT_EQ(T.Lines.size(), static_cast<std::size_t>(Seqs[0].Count() + Seqs[1].Count()));
  ASSERT_EQ(S.Rows.size(), T.Lines.size());
  for (std::size_t k = 0; k < T.Lines.size(); k++) {
    SCOPED_TRACE(k);
    const nn::TraceLine& L = T.Lines[k];
    const int Test = k >= static_cast<std::size_t>(Seqs[0].Count());
    const nn::SeqFile& Seq = Seqs[Test];
    const long Row = static_cast<long>(k) - (Test ? Seqs[0].Count() : 0);
    EXPECT_EQ(L.Test, Test == 1);
    EXPECT_EQ(L.Sequence, Seq.Sequence[Row]);
    EXPECT_EQ(L.Position, Seq.Position[Row]);
    EXPECT_EQ(L.Input, Seq.Input[Row]);
    EXPECT_EQ(L.Goal, Seq.Goal[Row]);
    EXPECT_EQ(L.Onset, Seq.Onset[Row] != 0);
    const std::vector<std::string> Goal = nn::Words(Lines(GoalFiles[Test])[Row]);
    double Sum = 0;
    for (int u = 0; u < 2; u++) {
      const double d =
          static_cast<double>(std::strtof(Goal[u].c_str(), nullptr)) - static_cast<float>(S.States[k][8 + u]);
      Sum += d * d;
    }
    char Want[32], Got[32];
    std::snprintf(Want, sizeof Want, "%.9g", Sum);
    std::snprintf(Got, sizeof Got, "%.9g", L.Error);
    EXPECT_STREQ(Got, Want);
  }
}

// The transcript of a run of sequences: its banner, a line a presentation
// of the first of the last pass (and the test), and how many it left out.
TEST(Recurrent, TheTranscriptTellsTheFirstPresentations) {
  TempDir Dir;
  MakeAbc(Dir.path, "abc");
  const RunResult r = Abc(Dir.path, {"--passes", "2", "--no-wait"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("abc: a 2-3-2 network with 3 context units; 22 training presentations in 6 sequences, 5 "
                        "test presentations in 2 sequences\n\npass 0  sse ",
                        0),
            0u)
      << r.out;
  const std::vector<std::string> Out = Lines(r.out);
  const auto At = std::find(Out.begin(), Out.end(),
                            "the last pass, presentation by presentation (before each "
                            "learning step):");
  ASSERT_NE(At, Out.end()) << r.out;
  EXPECT_EQ(At[1].substr(0, 36), "seq     0  pos    0  a -> b  predict");
  EXPECT_EQ(At[23], "");  // all 22: none left out
  EXPECT_EQ(At[24], "the test pass, presentation by presentation:");
  EXPECT_EQ(At[25].substr(0, 28), "seq     6  pos    0  a -> b ");
  EXPECT_EQ(Out.back().rfind("test: right ", 0), 0u);
  // 40 test rows of no goals nor sequence file: one sequence, its first 30
  // told, each row's symbol the nearest its code.
  std::string Rows;
  for (int k = 0; k < 40; k++) Rows += k % 2 ? "0 1\n" : "0.9 0.2\n";
  WriteFile(Dir / "run" / "more.dat", Rows);
  const RunResult More = Abc(Dir.path, {"--passes", "1", "--no-wait", "--test-data", "more.dat"});
  ASSERT_EQ(More.status, 0) << More.err;
  const std::string Test = More.out.substr(More.out.find("the test pass"));
  EXPECT_EQ(Count(Test, "\nseq     0  pos "), 30);
  EXPECT_NE(Test.find("\nseq     0  pos   29  b -> -  predicted "), std::string::npos) << Test;
  EXPECT_NE(Test.find("\n(10 more presentations left out: --error-trace FILE writes every one)\ntest: 40 presentations "
                      "without goals\n"),
            std::string::npos)
      << Test;
}

// Each refusal: one line, exit status 2, nothing written.
TEST(Recurrent, RefusalsAreOneLine) {
  TempDir Dir, Iris;
  const fs::path Flat = Dir / "flat";  // abc of no context units
  MakeAbc(Dir.path, "abc");
  MakeAbc(Flat, "abc", "");
  MakeAbc(Dir.path, "drawn", "context\t3\n", "drawn");
  ASSERT_EQ(Abc(Flat, {"--passes", "1", "--quiet", "--save-net", (Dir / "run" / "flat.net").string()}).status, 0);
  ASSERT_EQ(Abc(Dir.path, {"--passes", "1", "--quiet", "--save-net", (Flat / "run" / "abc.net").string()}).status, 0);
  for (const char* f : {"nninputs.dat", "nnoutput.dat"}) fs::copy_file(SourceDir() / "examples" / "iris" / f, Iris / f);
  WriteFile(Dir / "run" / "odd.seq",
            "# abc sequences\nsequence\tinput\tgoal\tonset\n0\ta\tb\t0\n0\tb\tz\t0\n0\tz\ta\t0\n1\ta\tc\t0\n"
            "1\tc\ta\t0\n");
  const struct {
    fs::path Top;
    std::string Name;
    std::vector<std::string> Args;
    std::string Told;
  } Cases[] = {
      {Dir.path,
       "drawn",
       {},
       "drawn: order drawn: the presentations of sequences are made a whole sequence at a time, in file or random "
       "order (--order file or random)\n"},
      {Dir.path,
       "abc",
       {"--map", "m.tsv"},
       "abc: --map: a map of the input plane means nothing with context units, whose states carry the presentations "
       "before\n"},
      {Dir.path,
       "abc",
       {"--load-net", "flat.net"},
       "abc: --load-net: flat.net: the network has no context units, the run's 3 context units\n"},
      {Flat,
       "abc",
       {"--load-net", "abc.net"},
       "abc: --load-net: abc.net:5: the network has 3 context units, the run's none\n"},
      {Dir.path,
       "abc",
       {"--validate", "6"},
       "abc: --validate 6: the experiment has 6 training sequences, and at least one must be left to train on\n"},
      {Dir.path,
       "abc",
       {"--shape", "2-2"},
       "abc: --shape 2-2: the context units copy the first hidden layer's states; give a shape with a hidden layer\n"},
      {Dir.path,
       "abc",
       {"--test-data", "nnintest.dat", "--test-sequences", "nnseq.dat"},
       "abc: nnseq.dat: 22 presentations for the 5 rows of nnintest.dat: a sequence file has a line for each row\n"},
      {Dir.path,
       "abc",
       {"--test-data", "nnintest.dat", "--test-sequences", "odd.seq"},
       "abc: odd.seq:4: symbol 'z' is not one of the experiment's (its description's symbol lines)\n"},
      {Dir.path,
       "abc",
       {"--test-sequences", "nntestseq.dat"},
       "abc: --test-sequences is the sequence file of --test-data's rows: give --test-data too\n"},
      {Dir.path,
       "abc",
       {"--until", "right", "--error-trace", "t.tsv"},
       "abc: --error-trace records the last pass, which --until and --patience leave open: give --passes N "
       "instead\n"},
      {Iris.path,
       "",
       {"--error-trace", "t.tsv"},
       "iris: --error-trace is for the experiments of sequences (./lab new --sequence makes them)\n"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Told);
    const bool OfIris = c.Name.empty();
    std::vector<std::string> Args{OfIris ? (SourceDir() / "examples" / "iris").string() : (c.Top / c.Name).string(),
                                  "--curve", "c.tsv"};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    const fs::path Run = OfIris ? c.Top : c.Top / "run";
    const RunResult r = RunProgram("nnengine", Run, "/dev/null", Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.Told);
    EXPECT_FALSE(fs::exists(Run / "c.tsv"));
  }
  // A sequence file of another length, or none.
  const std::string Places = ReadFile(Dir / "run" / "nnseq.dat");
  WriteFile(Dir / "run" / "nnseq.dat", Places.substr(0, Places.rfind('\n', Places.size() - 2) + 1));
  const RunResult Short = Abc(Dir.path, {"--curve", "c.tsv"});
  EXPECT_EQ(Short.status, 2);
  EXPECT_EQ(Short.err,
            "abc: nnseq.dat: 21 presentations for the 22 rows of nninputs.dat: a sequence file has a line for each "
            "row\n");
  WriteFile(Dir / "run" / "nnseq.dat", Places);
  fs::remove(Dir / "run" / "nntestseq.dat");
  const RunResult None = Abc(Dir.path, {"--curve", "c.tsv"});
  EXPECT_EQ(None.status, 2);
  EXPECT_EQ(None.err, "abc: cannot open nntestseq.dat: No such file or directory\n");
  EXPECT_EQ(None.out + Short.out, "");
  EXPECT_FALSE(fs::exists(Dir / "run" / "c.tsv"));
}

}  // namespace
