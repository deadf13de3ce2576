// The engine against the compiled programs: for each backprop shape of the
// seven, the program's example and schedule in a description of the
// engine's own (as a copy of the program is made), both run with the same
// options; the curve's lines and the saved network's weights (and the
// momentum's changes) are the same, bit for bit, on the path this machine
// takes and on the baseline path. The engine's own refusals: a --shape of
// other inputs, a description it cannot run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "experiments.h"
#include "nnbkprop.h"
#include "nndescfile.h"
#include "testutil.h"

namespace {

using namespace testutil;

// The description of compiled experiment C, as the engine runs it.
template <class C>
std::string DescriptionOf() {
  nn::DescFile D;
  for (int L = 0; L < C::NUMLAYERS; L++) D.Shape.push_back(nn::ConfiguredUnits<C>(L));
  D.Fields = C::NUMINPUTS + C::NUMOUTPUTS;
  for (int k = 0; k < C::NUMINPUTS; k++) D.Inputs.push_back({k, "x" + std::to_string(k + 1)});
  for (int k = 0; k < C::NUMOUTPUTS; k++) D.Goals.push_back({C::NUMINPUTS + k, "y" + std::to_string(k + 1)});
  D.Linear = C::OUTPUTACTFN == 0;
  D.Schedule = nn::DescSchedule{.Passes = C::NUMPASSES,
                                .Random = C::ORDER == nn::Order::Random,
                                .Test = C::TESTPASS ? C::NUMTESTPATTERNS : 0,
                                .Drawn = C::ORDER == nn::Order::Drawn};
  D.Rows = C::NUMPATTERNS, D.Presentations = C::PRESENTATIONS;
  return nn::DescFileText(D);
}

// The lines of a record past its head: the curve's passes, the saved
// network's blocks.
std::string Body(const std::string& Text, const std::string& From) {
  const size_t At = Text.find(From);
  return At == std::string::npos ? "" : Text.substr(At);
}

template <class C>
void ExpectTheSameBits(const char* Name) {
  SCOPED_TRACE(Name);
  TempDir Like;
  WriteFile(Like / "description.txt", DescriptionOf<C>());
  for (const char* Baseline : {"0", "1"}) {
    setenv("NN_BASELINE", Baseline, 1);
    for (const std::vector<std::string>& Options :
         {std::vector<std::string>{"--passes", "40"},
          {"--passes", "40", "--momentum", "0.9", "--seed", "3"},
          {"--passes", "25", "--rate", "0.7", "--order", C::ORDER == nn::Order::Drawn ? "file" : "random"}}) {
      std::vector<std::string> Args{"--quiet", "--curve", "c.tsv", "--save-net", "n.net"};
      if (C::ORDER == nn::Order::Drawn && Options.size() > 4) continue;  // a drawn order takes no --order
      Args.insert(Args.end(), Options.begin(), Options.end());
      TempDir A, B;
      CopyExample(Name, A.path);
      CopyExample(Name, B.path);
      const RunResult Compiled = RunProgram(Name, A.path, "/dev/null", Args);
      std::vector<std::string> EngineArgs{Like.path.string()};
      EngineArgs.insert(EngineArgs.end(), Args.begin(), Args.end());
      const RunResult Engine = RunProgram("nnengine", B.path, "/dev/null", EngineArgs);
      ASSERT_EQ(Compiled.status, 0) << Compiled.err;
      ASSERT_EQ(Engine.status, 0) << Engine.err;
      const std::string Curve = Body(ReadFile(A / "c.tsv"), "\npass\t");
      EXPECT_FALSE(Curve.empty());
      EXPECT_EQ(Body(ReadFile(B / "c.tsv"), "\npass\t"), Curve);
      const std::string Net = Body(ReadFile(A / "n.net"), "\nlayer ");
      EXPECT_FALSE(Net.empty());
      EXPECT_EQ(Body(ReadFile(B / "n.net"), "\nlayer "), Net);
    }
  }
  unsetenv("NN_BASELINE");
}

TEST(Engine, TrainsEachCompiledShapeToTheSameBits) {
#define NN_ENGINE_CASE(Name, Config, Module) \
  if (std::string(#Module) == "nnbackprop") ExpectTheSameBits<Config>(#Name);
  NN_EACH_EXPERIMENT(NN_ENGINE_CASE)
#undef NN_ENGINE_CASE
}

// What the engine refuses, in one line and before anything is written.
TEST(Engine, RefusesWhatItCannotRun) {
  TempDir Run, Old;
  CopyExample("iris", Run.path);
  const std::string Iris4 = Body(ReadFile(SourceDir() / "examples" / "iris" / "description.txt"), "shape\t");
  WriteFile(Old / "description.txt", "version\t3\n" + Iris4.substr(0, Iris4.find("rows\t")));
  const std::string Iris = (SourceDir() / "examples" / "iris").string();
  const struct {
    std::vector<std::string> Args;
    std::string Told;
  } Cases[] = {
      {{Iris, "--shape", "5-8-3"},
       "iris: --shape 5-8-3: the experiment's network has 4 inputs and 3 outputs (its shape is 4-8-3); only the "
       "hidden layers change\n"},
      {{Iris, "--shape", "4-8-x"}, "iris: --shape: '4-8-x' is not I-H...-O, 2 to 12 layers of 1 to 65536 units\n"},
      {{},
       "nnengine: usage: nnengine EXPDIR [OPTION...], in the run folder; EXPDIR holds the experiment's "
       "description.txt\n"},
  };
  for (const auto& c : Cases) {
    const RunResult r = RunProgram("nnengine", Run.path, "/dev/null", c.Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.Told);
  }
  // A network too large for the memory there is (ten hidden layers of
  // 65,536 units: 155 GB), before anything is read or written.
  std::string Huge10 = "4";
  for (int k = 0; k < 10; k++) Huge10 += "-65536";
  Huge10 += "-3";
  const RunResult Huge = RunProgram("nnengine", Run.path, "/dev/null",
                                    {Iris, "--shape", Huge10, "--curve", "c.tsv", "--save-net", "n.net"});
  EXPECT_EQ(Huge.status, 1);
  EXPECT_EQ(Huge.out, "");
  EXPECT_EQ(Huge.err.rfind("iris: a " + Huge10 +
                               " network and 150 rows of 7 numbers take 154632 MB, and this machine "
                               "has ",
                           0),
            0u)
      << Huge.err;
  EXPECT_FALSE(fs::exists(Run / "c.tsv") || fs::exists(Run / "n.net"));
  const RunResult Older = RunProgram("nnengine", Run.path, "/dev/null", {Old.path.string()});
  EXPECT_EQ(Older.status, 2);
  EXPECT_NE(Older.err.find("of the description records no rows"), std::string::npos) << Older.err;
  // Another shape for one run: its banner and records say so.
  const RunResult Wider = RunProgram("nnengine", Run.path, "/dev/null", {Iris, "--shape", "4-16-3", "--passes", "3"});
  EXPECT_EQ(Wider.status, 0) << Wider.err;
  EXPECT_EQ(Wider.out.rfind("iris: a 4-16-3 network; 120 training rows, 30 test rows\n", 0), 0u) << Wider.out;
}

}  // namespace

namespace {

// A network wider than the compiled programs' 64 units a layer is saved in
// version 3 of the format (version 2 otherwise), loads back exactly, and
// its states file, whose lines are longer than 12 layers of 64 units
// make them, is read by nnview.
TEST(Engine, WideLayersAreSavedAndReadBack) {
  TempDir Run;
  CopyExample("iris", Run.path);
  const std::string Iris = (SourceDir() / "examples" / "iris").string();
  for (const auto& [Shape, Version] : {std::pair{"4-2000-3", "nnlab-network 3\n"}, {"4-64-3", "nnlab-network 2\n"}}) {
    SCOPED_TRACE(Shape);
    const RunResult Saved = RunProgram("nnengine", Run.path, "/dev/null",
                                       {Iris, "--shape", Shape, "--passes", "2", "--quiet", "--save-net", "n.net"});
    ASSERT_EQ(Saved.status, 0) << Saved.err;
    EXPECT_EQ(ReadFile(Run / "n.net").rfind(Version, 0), 0u);
    const RunResult Again =
        RunProgram("nnengine", Run.path, "/dev/null",
                   {Iris, "--shape", Shape, "--load-net", "n.net", "--passes", "1", "--quiet", "--save-net", "m.net"});
    ASSERT_EQ(Again.status, 0) << Again.err;
    const RunResult Straight = RunProgram("nnengine", Run.path, "/dev/null",
                                          {Iris, "--shape", Shape, "--passes", "3", "--quiet", "--save-net", "o.net"});
    ASSERT_EQ(Straight.status, 0) << Straight.err;
    // Two passes, saved, then one more: the network of three passes at once.
    const auto Layers = [](const std::string& Text) { return Text.substr(Text.find("\nlayer ")); };
    EXPECT_EQ(Layers(ReadFile(Run / "m.net")), Layers(ReadFile(Run / "o.net")));
  }
  const RunResult States = RunProgram("nnengine", Run.path, "/dev/null",
                                      {Iris, "--shape", "4-2000-3", "--passes", "1", "--quiet", "--states", "s.tsv"});
  ASSERT_EQ(States.status, 0) << States.err;
  const RunResult Drawn = RunProgram("nnview", Run.path, "/dev/null", {"cluster", "s.tsv"});
  EXPECT_EQ(Drawn.status, 0) << Drawn.err;
  const RunResult Wide = RunProgram("nnview", Run.path, "/dev/null", {"pca", "s.tsv"});
  EXPECT_EQ(Wide.status, 1);
  EXPECT_EQ(Wide.err,
            "nnview: s.tsv: hidden layer 1 has 2000 units; components are found for at most 256 (name a narrower "
            "layer with --layer)\n");
  const RunResult Net = RunProgram("nnview", Run.path, "/dev/null", {"net", "m.net"});
  EXPECT_EQ(Net.status, 0) << Net.err;
}

}  // namespace

namespace {

// Units, error and start of one run: told after the banner's line and in
// the curve's first line, the cross-entropy a column of its own; the
// system's are not told (iris's transcript stays its own); a combination
// that makes no sense is one line, exit status 2, nothing written.
TEST(Engine, UnitsOfARunAreToldAndRecorded) {
  TempDir Run;
  CopyExample("iris", Run.path);
  const std::string Iris = (SourceDir() / "examples" / "iris").string();
  const RunResult Soft = RunProgram(
      "nnengine", Run.path, "/dev/null",
      {Iris, "--activation", "tanh", "--output", "softmax", "--passes", "2", "--no-wait", "--curve", "c.tsv"});
  ASSERT_EQ(Soft.status, 0) << Soft.err;
  EXPECT_EQ(Soft.out.rfind("iris: a 4-8-3 network; 120 training rows, 30 test rows\ntanh hidden units, softmax "
                           "outputs, the cross-entropy error, the system's starting weights\n\n",
                           0),
            0u)
      << Soft.out;
  const std::vector<std::string> Curve = Lines(ReadFile(Run / "c.tsv"));
  ASSERT_EQ(Curve.size(), 4u);
  EXPECT_EQ(Curve[0], "# iris 4-8-3 rate=0.25 passes=2 seed=1 activation=tanh output=softmax error=cross-entropy");
  EXPECT_EQ(Curve[1], "pass\tsse\tmax_error\tright\tcross_entropy");
  EXPECT_EQ(nn::Words(Curve[2], '\t').size(), 5u);
  // --tolerance: a row not of classes is right within T of its goals (the
  // curve's first line says so); iris's rows are of classes, and stay so.
  TempDir Parity;
  for (const char* f : {"nninputs.dat", "nnoutput.dat"})
    fs::copy_file(SourceDir() / "examples" / "parity2" / f, Parity / f);
  fs::create_directories(Parity / "like");
  WriteFile(Parity / "like" / "description.txt", DescriptionOf<Parity2>());
  const auto RightWithin = [&](const char* Tolerance) {
    const RunResult r = RunProgram(
        "nnengine", Parity.path, "/dev/null",
        {(Parity / "like").string(), "--passes", "3000", "--quiet", "--tolerance", Tolerance, "--curve", "c.tsv"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  EXPECT_EQ(RightWithin("0.5"), "training: 3000 passes, sse 0.899310027, right 3 of 4\n");
  EXPECT_EQ(RightWithin("0.9"), "training: 3000 passes, sse 0.899310027, right 4 of 4\n");
  EXPECT_EQ(Lines(ReadFile(Parity / "c.tsv"))[0], "# like 2-2-1 rate=0.25 passes=3000 seed=1 tolerance=0.9");
  const RunResult Plain =
      RunProgram("nnengine", Run.path, "/dev/null",
                 {Iris, "--activation", "logistic", "--error", "squared", "--init", "system", "--tolerance", "0.1"});
  EXPECT_EQ(Plain.out, ReadFile(SourceDir() / "tests" / "snapshots" / "iris" / "stdout"));
  const struct {
    std::vector<std::string> Args;
    std::string Told;
  } Refused[] = {
      {{"--output", "softmax", "--error", "squared"},
       "iris: softmax outputs are of two or more units, with the cross-entropy error\n"},
      {{"--output", "linear", "--error", "cross-entropy"},
       "iris: the cross-entropy error is of logistic or softmax outputs\n"},
      {{"--output", "relu"}, "iris: --output: 'relu' is not logistic, linear, tanh or softmax\n"},
      {{"--activation", "softmax"},
       "iris: --activation: 'softmax' is not logistic, tanh, relu or linear (one for all hidden layers, or one a "
       "layer joined by '/')\n"},
      {{"--activation", "tanh/relu"},
       "iris: 2 hidden units' types for 1 hidden layers: name one for all, or one a layer\n"},
      {{"--init", "zero"}, "iris: --init: 'zero' is not system or fan-in\n"},
  };
  for (const auto& c : Refused) {
    std::vector<std::string> Args{Iris, "--curve", "d.tsv"};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = RunProgram("nnengine", Run.path, "/dev/null", Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.Told);
    EXPECT_FALSE(fs::exists(Run / "d.tsv"));
  }
}

}  // namespace

namespace {

// When training ends: --until at the first pass that meets it, the last
// passes' lines told when it ends; --validate N holds rows aside and the
// network kept (tested, saved, with its generator's state) is that of the
// lowest validation error, --patience P passes without a lower one ending
// the run; what makes no sense together is one line, exit status 2.
TEST(Engine, TrainingEndsWhereItIsAskedTo) {
  TempDir Run;
  CopyExample("iris", Run.path);
  const std::string Iris = (SourceDir() / "examples" / "iris").string();
  const RunResult Right =
      RunProgram("nnengine", Run.path, "/dev/null", {Iris, "--until", "right", "--passes", "5000", "--curve", "c.tsv"});
  ASSERT_EQ(Right.status, 0) << Right.err;
  const size_t Ended = Right.out.find("\ntraining ended after pass ");
  ASSERT_NE(Ended, std::string::npos) << Right.out;
  const long Last = std::atol(Right.out.c_str() + Ended + 27);
  EXPECT_NE(Right.out.find("pass " + std::to_string(Last) + "  sse "), std::string::npos);
  EXPECT_NE(Right.out.find("right 120 of 120\n\nthe last pass, row by row"), std::string::npos) << Right.out;
  EXPECT_EQ(Lines(ReadFile(Run / "c.tsv")).size(), static_cast<size_t>(Last + 3));  // the two first lines, the passes
  // The network kept: a run ended by its patience saves the network a run
  // of as many passes as the kept one's (the same rows held aside) saves.
  const RunResult Patient =
      RunProgram("nnengine", Run.path, "/dev/null",
                 {Iris, "--validate", "20", "--patience", "20", "--passes", "5000", "--quiet", "--save-net", "a.net"});
  ASSERT_EQ(Patient.status, 0) << Patient.err;
  const size_t At = Patient.out.find(", kept pass ");
  ASSERT_NE(At, std::string::npos) << Patient.out;
  const long Best = std::atol(Patient.out.c_str() + At + 12);
  const RunResult Plain =
      RunProgram("nnengine", Run.path, "/dev/null",
                 {Iris, "--validate", "20", "--passes", std::to_string(Best + 1), "--quiet", "--save-net", "b.net"});
  ASSERT_EQ(Plain.status, 0) << Plain.err;
  const auto From = [](const std::string& Text) { return Text.substr(Text.find("\ntrained ")); };
  EXPECT_EQ(From(ReadFile(Run / "a.net")), From(ReadFile(Run / "b.net")));
  EXPECT_EQ(Lines(Patient.out).back(), Lines(Plain.out).back());  // the same test score
  const struct {
    std::vector<std::string> Args;
    std::string Told;
  } Refused[] = {
      {{"--patience", "5"}, "iris: --patience counts passes without a lower validation error: give --validate N too\n"},
      {{"--validate", "120"},
       "iris: --validate 120: the experiment has 120 training rows, and at least one must be left to train on\n"},
      {{"--until", "right", "--states", "s.tsv"},
       "iris: --states records the last pass, which --until and --patience leave open: give --passes N instead\n"},
      {{"--until", "most"}, "iris: --until: 'most' is not right or an error of 0 or more\n"},
  };
  for (const auto& c : Refused) {
    std::vector<std::string> Args{Iris};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = RunProgram("nnengine", Run.path, "/dev/null", Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.Told);
  }
  EXPECT_FALSE(fs::exists(Run / "s.tsv"));
}

}  // namespace
