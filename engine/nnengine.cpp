// nnengine EXPDIR [OPTION...]: runs the experiment of folder EXPDIR, whose
// description.txt says its network, rows and schedule, in the current
// folder (its run folder, holding the pattern files), as a compiled
// program runs its own: the same options, the same transcript as every
// experiment made with ./lab new, the same records in the same formats and
// the same diagnostics, and, from the same network, rows and settings, the
// same bits (the step is the compiled programs' own, backprop/nnstep.h).
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "nnconfusion.h"
#include "nnconsole.h"
#include "nncurve.h"
#include "nncurvefile.h"
#include "nnexperiment.h"
#include "nnfiles.h"
#include "nnmap.h"
#include "nnmapfile.h"
#include "nnnetfile.h"
#include "nnnetwork.h"
#include "nnoptions.h"
#include "nnrecord.h"
#include "nnresult.h"
#include "nnrule.h"
#include "nnrun.h"
#include "nnsaved.h"
#include "nnseqfile.h"
#include "nnstatesfile.h"
#include "nnstreams.h"
#include "nntracefile.h"
#include "nntranscript.h"

namespace nn::engine {
namespace {

// The experiment of this process, for the texts of --help (which the
// option table asks for through plain functions).
Experiment TheExperiment;
std::string TheShape;

HelpFacts Facts() {
  static const std::string About = Transcript(TheExperiment, TheShape).About();
  const Experiment& E = TheExperiment;
  return HelpFacts{E.Name,
                   About,
                   static_cast<int>(E.Rows),
                   E.Inputs,
                   E.Outputs,
                   true,
                   E.TestPass(),
                   static_cast<int>(E.TestRows),
                   E.TestPass(),
                   nullptr,
                   E.Passes,
                   WaitsAt::EachShownPass,
                   false,
                   E.Presentations,
                   E.Ord,
                   Transcript::SHOWS,
                   nullptr};
}
// (Of sequences, the files of their places too.)
std::string AboutOf() {
  std::string Text = AboutText(Facts());
  if (!TheExperiment.OfSequences()) return Text;
  std::string Places = help::File("nnseq.dat", "the place of each training presentation in its sequence");
  if (TheExperiment.TestPass())
    Places += help::File("nntestseq.dat", "the place of each test presentation in its sequence");
  return Text.insert(Text.find("Writes "), Places);
}
std::string PassesOf() { return PassesText(Facts()); }

ProgramHelp HelpOf(const Experiment& E) {
  return ProgramHelp{.About = &AboutOf,
                     .RateMeans = "learning rate of weights and thresholds",
                     .PassesMean = &PassesOf,
                     .SingleRate = true,
                     .TakesMomentum = true,
                     .TakesOrder = E.Ord != Order::Drawn,
                     .TakesTestGoals = true,
                     .TakesMap = E.Inputs == 2,
                     .TakesConfusion = E.Classes(),
                     .TakesTestData = true,
                     .TakesShape = true,
                     .TakesSequences = E.OfSequences()};
}

// What the phases of a run share.
struct Run {
  Experiment E;
  RunSettings Settings{};
  std::vector<int> Shape;  // this run's (--shape, or the description's)
  Units U;                 // its units, error and start (the description's, or the options')
  long Passes = 0, FirstShown = 0;
  bool Quiet = false;
  Order Ord = Order::File;
  Network Net;
  std::unique_ptr<Rule> Learner;  // how the network learns (--rule; sgd, the step, by default)
  StepPath Path = StepPath::Baseline;
  SavedNet Saved;
  KeyWaits Waits{false};
  RunRecords Records;
  WholeFile SaveTo, MapTo;
  PassError Last{};
  std::vector<long> Confusion;  // [true class][highest output], of the last pass (or the test)
  Table In, Goals;
  std::unique_ptr<Table> TestIn, TestGoals;  // --test-data's rows and --test-goals's goals
  bool TestGoaled = false;
  std::unique_ptr<Transcript> Told;
  // Where training may end before its passes (--until, --patience): the
  // passes run, the rows trained on and held aside (--validate), and the
  // network kept, of the lowest validation error, with its pass, its
  // generator's state and its rule.
  bool Stops = false;
  long Ran = 0;
  std::vector<long> TrainRows, HeldRows;
  long PassSize = 0;  // presentations a pass
  Network Best;
  long BestPass = -1;
  double BestError = 0;
  std::uint32_t BestGenerator = 0;
  std::unique_ptr<Rule> BestRule;
  // An experiment of sequences: the place of each training presentation
  // (nnseq.dat) and of each test presentation (nntestseq.dat, or
  // --test-sequences of --test-data's rows), and where each training
  // sequence begins among TrainRows (and, last, TrainRows' end).
  SeqFile Seq, TestSeq;
  std::vector<long> Runs;
  bool TestPass() const { return E.TestPass() || Settings.TestDataFile != nullptr; }
  const SeqFile* Places() const { return E.OfSequences() ? &Seq : nullptr; }
  const SeqFile* TestPlaces() const { return E.OfSequences() ? &TestSeq : nullptr; }
};

std::string ShapeOf(const std::vector<int>& Shape) {
  std::string Text;
  for (std::size_t k = 0; k < Shape.size(); k++) Text += (k ? "-" : "") + std::to_string(Shape[k]);
  return Text;
}

// A usage error of the engine's own: one line, exit status 2.
int Usage(const std::string& Said) {
  std::fprintf(stderr, "%s: %s\n", ProgramName(), Said.c_str());
  return 2;
}

// The run's units, error and start: the description's, or those the
// options name; -1 when the run goes on.
int UnitsOfTheRun(Run& R) {
  const RunSettings& S = R.Settings;
  const Experiment& E = R.E;
  R.U = Units{E.Hidden, E.OutputAct, E.CrossEntropy, E.FanIn};
  if (S.Activation != nullptr && !ParseUnitNames(S.Activation, R.U.Hidden))
    return Usage(std::string("--activation: '") + S.Activation +
                 "' is not logistic, tanh, relu or linear (one for all hidden layers, or one a layer joined by '/')");
  if (S.Output != nullptr) {
    const UnitType* T = UnitTypeOf(UnitCodeNamed(S.Output));
    if (T == nullptr || T->Code == ACT_RELU)
      return Usage(std::string("--output: '") + S.Output + "' is not logistic, linear, tanh or softmax");
    R.U.Output = T->Code;
    // The error by default: softmax's cross-entropy; the description's
    // where the outputs take it; else the sum of squares.
    R.U.CrossEntropy = T->Code == ACT_SOFTMAX || (E.CrossEntropy && T->Code == ACT_LOGISTIC);
  }
  if (S.Error != nullptr) {
    if (std::strcmp(S.Error, "squared") != 0 && std::strcmp(S.Error, "cross-entropy") != 0)
      return Usage(std::string("--error: '") + S.Error + "' is not squared or cross-entropy");
    R.U.CrossEntropy = std::strcmp(S.Error, "cross-entropy") == 0;
  }
  if (S.Init != nullptr) {
    if (std::strcmp(S.Init, "system") != 0 && std::strcmp(S.Init, "fan-in") != 0)
      return Usage(std::string("--init: '") + S.Init + "' is not system or fan-in");
    R.U.FanIn = std::strcmp(S.Init, "fan-in") == 0;
  }
  const std::string Fault = UnitsFault(R.Shape, R.U.Hidden, R.U.Output, R.U.CrossEntropy);
  if (!Fault.empty()) return Usage(Fault);
  R.E.Linear = R.U.Output == ACT_LINEAR;  // the transcript tells the rmse of linear outputs
  return -1;
}

// What the units, error and start of a network of Hidden hidden layers
// are, where they are not the system's: "tanh hidden units, softmax
// outputs, the cross-entropy error, fan-in starting weights"; else "".
std::string UnitsText(const Units& U, int Hidden) {
  std::string Names;
  for (std::size_t k = 0; k < U.Hidden.size(); k++) Names += (k ? "/" : "") + std::string(ActivationName(U.Hidden[k]));
  const bool Logistic =
      Names.empty() || std::all_of(U.Hidden.begin(), U.Hidden.end(), [](short c) { return c == ACT_LOGISTIC; });
  const bool Plain = U.Output == ACT_LOGISTIC || U.Output == ACT_LINEAR;
  if (Logistic && Plain && !U.CrossEntropy && !U.FanIn) return "";
  std::string Text = Hidden == 0 ? "no hidden units" : (Logistic ? "logistic" : Names) + " hidden units";
  Text += std::string(", ") + ActivationName(U.Output) + " outputs, the " +
          (U.CrossEntropy ? "cross-entropy" : "squared") + " error, " + (U.FanIn ? "fan-in" : "the system's") +
          " starting weights";
  return Text;
}

// The settings the curve's first line tells: the records' own, then the
// units, error and start where they are not the system's.
SettingsText CurveSettings(const Run& R) {
  SettingsText Told = RecordedSettings(R.Settings, true);
  std::string Names;
  for (const short Code : R.U.Hidden) Names += (Names.empty() ? "" : "/") + std::string(ActivationName(Code));
  if (!Names.empty() && Names != "logistic") Told.emplace_back("activation", Names);
  if (R.U.Output != ACT_LOGISTIC && R.U.Output != ACT_LINEAR) Told.emplace_back("output", ActivationName(R.U.Output));
  if (R.U.CrossEntropy) Told.emplace_back("error", "cross-entropy");
  if (R.U.FanIn) Told.emplace_back("init", "fan-in");
  return Told;
}

// The settings and the run's shape; -1 when the run goes on.
int SettingsOfTheRun(int argc, char** argv, Run& R) {
  const Experiment& E = R.E;
  R.Settings = RunSettings{.Rate = E.Rate, .Passes = E.Passes, .Seed = E.Seed, .Momentum = E.Momentum};
  if (const int Done = ParseCommandLine(argc, argv, HelpOf(E), R.Settings); Done >= 0) return Done;
  const RunSettings& S = R.Settings;
  R.Shape = E.Shape;
  if (S.Shape != nullptr) {
    std::vector<int> Asked;
    if (!ParseShapeText(S.Shape, Asked))
      return Usage(std::string("--shape: '") + S.Shape + "' is not I-H...-O, 2 to 12 layers of 1 to 65536 units");
    if (Asked.front() != E.Inputs || Asked.back() != E.Outputs)
      return Usage(std::string("--shape ") + S.Shape + ": the experiment's network has " + std::to_string(E.Inputs) +
                   " inputs and " + std::to_string(E.Outputs) + " outputs (its shape is " + ShapeOf(E.Shape) +
                   "); only the hidden layers change");
    R.Shape = Asked;
  }
  if (const int Stop = UnitsOfTheRun(R); Stop >= 0) return Stop;
  if (E.Context > 0) {  // the context follows the first hidden layer
    if (R.Shape.size() < 3)
      return Usage("--shape " + ShapeOf(R.Shape) +
                   ": the context units copy the first hidden layer's states; give a shape with a hidden layer");
    R.E.Context = R.Shape[1];
  }
  R.Passes = S.Passes;
  R.E.Tolerance = S.Tolerance;
  R.FirstShown = FirstShownPass(S.Passes);
  R.Quiet = S.Quiet;
  if (S.Rule == RULEADAM && !S.RateGiven) R.Settings.Rate = 0.001;  // adam's own step size
  R.Stops = S.Until != nullptr || S.Patience > 0;
  if (S.Patience > 0 && S.Validate == 0)
    return Usage("--patience counts passes without a lower validation error: give --validate N too");
  if (S.Validate > 0 && S.Validate >= E.Rows && !E.OfSequences())
    return Usage("--validate " + std::to_string(S.Validate) + ": the experiment has " + std::to_string(E.Rows) +
                 " training rows, and at least one must be left to train on");
  if (R.Stops && S.StatesFile != nullptr)
    return Usage("--states records the last pass, which --until and --patience leave open: give --passes N instead");
  if (R.Stops && S.Confusion && !E.TestPass() && S.TestDataFile == nullptr)
    return Usage(
        "--confusion tells of the last pass, which --until and --patience leave open: give --passes N "
        "instead, or test the network (--test-data)");
  R.Ord = S.OrderAsked < 0 ? E.Ord : S.OrderAsked == 1 ? Order::Random : Order::File;
  if (E.OfSequences() && R.Ord == Order::Drawn)
    return Usage(
        "order drawn: the presentations of sequences are made a whole sequence at a time, in file or random "
        "order (--order file or random)");
  if (R.E.Context > 0 && S.MapFile != nullptr)
    return Usage(
        "--map: a map of the input plane means nothing with context units, whose states carry the presentations "
        "before");
  if (R.Stops && S.ErrorTraceFile != nullptr)
    return Usage(
        "--error-trace records the last pass, which --until and --patience leave open: give --passes N instead");
  if (S.TestSequencesFile != nullptr && S.TestDataFile == nullptr)
    return Usage("--test-sequences is the sequence file of --test-data's rows: give --test-data too");
  if (S.SaveNetFile != nullptr) R.SaveTo = WholeFileOf(S.SaveNetFile);
  if (S.MapFile != nullptr) R.MapTo = WholeFileOf(S.MapFile);
  const FileList Reads{"nninputs.dat", "nnoutput.dat", E.TestPass() ? "nnintest.dat" : nullptr,
                       E.TestPass() ? "nntestout.dat" : nullptr};
  const int Checked = CheckRecords(S, Reads, FileList{});
  if (Checked >= 0 || !E.OfSequences()) return Checked;
  return CheckRecords(S, FileList{"nnseq.dat", E.TestPass() ? "nntestseq.dat" : nullptr}, FileList{});
}

// Whether the network and the tables fit in the memory there is; told in
// one line if not.
bool FitsInMemory(const Run& R) {
  const Experiment& E = R.E;
  const double Cells = static_cast<double>(E.Rows + E.TestRows) * (E.Inputs + E.Outputs);
  const double Bytes = 4.0 * Cells + NetworkBytes(R.Shape, RuleCopies(R.Settings), R.E.Context);
  const double Free = MemoryAvailable();
  if (Free <= 0 || Bytes <= Free) return true;
  std::fprintf(stderr,
               "%s: a %s network and %ld rows of %d numbers take %.0f MB, and this machine has %.0f MB free: take "
               "fewer rows or a smaller network\n",
               ProgramName(), ShapeOf(R.Shape).c_str(), E.Rows + E.TestRows, E.Inputs + E.Outputs, Bytes / 1e6,
               Free / 1e6);
  return false;
}

std::string ActivationsOf(const Network& Net) {
  std::string Text;
  for (int k = 0; k <= Net.Top(); k++)
    Text += std::string(k > 0 ? " " : "") + (k == 0 ? "none" : ActivationName(Net.L[k].Act[0]));
  return Text;
}

void ApplySaved(const SavedNet& Saved, Network& Net) {
  for (int k = 1; k <= Net.Top(); k++)
    for (int u = 0; u < Net.L[k].Units; u++) {
      const std::vector<float>& Row = Saved.Layers[k - 1][u];
      Net.L[k].Thresh[u] = Row[0];
      std::copy(Row.begin() + 1, Row.begin() + 1 + Net.L[k].Inputs, Net.L[k].Row(u));
    }
  std::copy(Saved.ContextStates.begin(), Saved.ContextStates.end(), Net.L[0].State.begin() + Net.Inputs());
}

// The starting network: built, or (--load-net) the saved one, with the
// generator where the saving run left it and the changes it holds.
int StartingNetwork(Run& R) {
  R.Net = BuildNetwork(R.Shape, R.U, R.Settings.Seed, R.E.Context);
  R.Path = PathOf(R.Net);
  if (R.Settings.LoadNetFile == nullptr) {
    R.Learner = MakeRule(R.Settings, R.Net);
    return -1;
  }
  const char* const File = R.Settings.LoadNetFile;
  std::string Error;
  const std::string Shape = R.Net.ShapeText(), Activations = ActivationsOf(R.Net);
  auto Check = [&](const SavedNet& Head, std::string& Why) {
    if (!OfShape(Head, R.E.Name.c_str(), Shape, Activations, 0, 0, File, Why)) return false;
    if (Head.Context == R.Net.Context) return true;
    const auto Units = [](int C) { return C > 0 ? std::to_string(C) + " context units" : std::string("none"); };
    Why = std::string(File) + (Head.Context > 0 ? ":5" : "") + ": the network has " +
          (Head.Context > 0 ? Units(Head.Context) : "no context units") + ", the run's " + Units(R.Net.Context);
    return false;
  };
  if (!ReadNetFile(File, R.Saved, Error, Check, true)) {
    std::fprintf(stderr, "%s: --load-net: %s\n", ProgramName(), Error.c_str());
    return 2;
  }
  ApplySaved(R.Saved, R.Net);
  R.Settings.Seed = R.Saved.Seed;
  if (R.Saved.HasGenerator) {
    RandState = R.Saved.Generator;
  } else {
    R.Net = BuildNetwork(R.Shape, R.U, R.Saved.Seed, R.E.Context);
    ApplySaved(R.Saved, R.Net);
  }
  R.Learner = MakeRule(R.Settings, R.Net);
  R.Learner->Restore(R.Saved, R.Net);
  return -1;
}

Table ReadTable(const char* File, long Rows, int Columns) {
  Table T(Rows, Columns);
  const std::string Missing = std::string("File ") + File + " does not exist!\n";
  ReadPatternCells(File, Missing.c_str(), Columns, Rows, T.Cells.data(), Columns);
  return T;
}

bool AllFinite(const Table& T) {
  for (const float v : T.Cells)
    if (!std::isfinite(v)) return false;
  return true;
}

// The divergence watch, as the compiled programs keep it: after each pass,
// a network of finite rows that holds an inf or a NaN is told once.
struct Watch {
  bool Armed, Told = false;
};

[[gnu::cold, gnu::noinline]] void TellDivergence(Watch& W, const Network& Net, long Pass) {
  for (int k = 1; k <= Net.Top(); k++) {
    const Layer& L = Net.L[k];
    for (int u = 0; u < L.Units; u++) {
      const char* What = nullptr;
      float Value = 0.0f;
      for (int v = 0; v < L.Inputs && What == nullptr; v++)
        if (!std::isfinite(L.Row(u)[v])) What = "a weight", Value = L.Row(u)[v];
      if (What == nullptr && !std::isfinite(L.Thresh[u])) What = "the threshold", Value = L.Thresh[u];
      if (What == nullptr && !std::isfinite(L.State[u])) What = "the state", Value = L.State[u];
      if (What == nullptr) continue;
      W.Told = true;
      ReportFault("the network diverged in pass %ld: %s of unit %d in layer %d is %g; %s", Pass, What, u, k,
                  NanSignCleared(Value), RATECAUSE);
      return;
    }
  }
}

void WatchPass(Watch& W, const Network& Net, long Pass) {
  if (!W.Armed || W.Told) return;
  double Sum = 0.0;
  for (int k = 1; k <= Net.Top(); k++) {
    const Layer& L = Net.L[k];
    for (int u = 0; u < L.Units; u++) Sum += static_cast<double>(L.State[u]) + static_cast<double>(L.Thresh[u]);
    for (const float w : L.Weights) Sum += static_cast<double>(w);
  }
  if (!std::isfinite(Sum)) TellDivergence(W, Net, Pass);
}

void WriteStatesHeader(const Run& R) {
  if (R.Records.States == nullptr) return;
  std::vector<short> Sizes(R.Shape.begin(), R.Shape.end());
  WriteStatesHead(R.Records.States, R.E.Name.c_str(), Sizes.data(), static_cast<int>(Sizes.size()), R.E.Classes(),
                  R.E.Classes(), R.E.OfSequences(), R.Net.Context);
}

// A presentation's line of the states file; Seq: the places of its rows,
// where they are of sequences (their states hold the context units' after
// the inputs').
void WriteStates(const Run& R, long Pass, const char* Label, long Row, const float* Goal, const SeqFile* Seq) {
  std::FILE* const File = R.Records.States;
  WriteStatesStart(File, Pass, Label, static_cast<int>(Row));
  if (R.E.Classes()) {
    const int Class = Goal != nullptr ? Highest(Goal, R.E.Outputs) : -1;
    WriteStatesClass(File, Class);
    WriteStatesClassName(File, Class >= 0 ? R.E.ClassNames[Class].c_str() : nullptr);
  }
  if (Seq != nullptr) WriteStatesPlace(File, Seq->Sequence[Row], Seq->Position[Row], Seq->Input[Row]);
  for (const Layer& L : R.Net.L)
    for (int u = 0; u < L.Units; u++) WriteState(File, L.State[u]);
  EndStates(File);
}

// A presentation's line of the error trace (Pass "last" or "test"), of
// the states of its forward pass.
void WriteTrace(const Run& R, const char* Pass, const SeqFile& Seq, long Row, const float* Goal) {
  WriteTraceLine(R.Records.Trace, Pass, Seq.Sequence[Row], Seq.Position[Row], Seq.Input[Row], Seq.Goal[Row],
                 Seq.Onset[Row] != 0, SquaredError(Goal, R.Net.L[R.Net.Top()].State.data(), R.E.Outputs));
}

// Presentation Row of Seq forward, the network's context (where it has
// one) set afresh where the row's sequence begins; after the presentation
// (and its learning step) CarryContext copies layer 1's states into it.
void Present(Run& R, const SeqFile* Seq, long Row, const float* In) {
  if (R.Net.Context > 0 && Seq->Begins(Row)) ResetContext(R.Net);
  Forward(R.Net, In, R.Path);
}

void CarryContext(Network& Net) {
  if (Net.Context > 0) CopyContext(Net);
}

// The measures of a presentation, as the experiment judges it right.
PassError Judged(const Run& R, const PassError& E, const float* Goal) {
  return AddPresentation(E, R.Net, Goal, R.E.Classes(), R.E.Tolerance, R.E.Symbols);
}

void AddConfusion(Run& R, const float* Goal) {
  const int N = R.E.Outputs;
  R.Confusion[static_cast<long>(Highest(Goal, N)) * N + Highest(R.Net.L[R.Net.Top()].State.data(), N)]++;
}

void PrintConfusion(const Run& R, const char* Of) { nn::PrintConfusion(R.Confusion.data(), R.E.ClassNames, true, Of); }

// The map of the network after Trained passes (--map, two inputs).
void WriteMap(Run& R, long Trained) {
  if (R.Settings.MapFile == nullptr || R.E.Inputs != 2) return;
  const MapRange M = R.Settings.Range.Given ? R.Settings.Range : RowsRangeOf(R.In.Cells.data(), 2, R.In.Rows);
  const float Low[2] = {MapPoint(M.Low[0], M.High[0], 0), MapPoint(M.Low[1], M.High[1], 0)};
  const float High[2] = {MapPoint(M.Low[0], M.High[0], MAPPOINTS - 1), MapPoint(M.Low[1], M.High[1], MAPPOINTS - 1)};
  std::vector<short> Sizes(R.Shape.begin(), R.Shape.end());
  Network Seen = R.Net;
  const int Outputs = R.E.Outputs;
  WriteWhole(R.MapTo, [&](std::FILE* File) {
    WriteMapHead(File, R.E.Name.c_str(), Sizes.data(), static_cast<int>(Sizes.size()), Trained,
                 ActivationName(R.U.Output), MAPPOINTS, MAPPOINTS, Low, High);
    for (int j = 0; j < MAPPOINTS; j++)
      for (int i = 0; i < MAPPOINTS; i++) {
        const float Point[2] = {MapPoint(M.Low[0], M.High[0], i), MapPoint(M.Low[1], M.High[1], j)};
        Forward(Seen, Point, R.Path);
        WriteMapLine(File, Point[0], Point[1], Seen.L[Seen.Top()].State.data(), Outputs);
      }
    WriteMapRowsHead(File, static_cast<int>(R.In.Rows), Outputs);
    for (long Row = 0; Row < R.In.Rows; Row++)
      WriteMapLine(File, R.In.Row(Row)[0], R.In.Row(Row)[1], R.Goals.Row(Row), Outputs);
  });
}

// --save-net and --map: the network after Done passes of this run.
void SaveNetwork(Run& R, long Done) {
  const long Trained = R.Saved.Trained + Done;
  WriteMap(R, Trained);
  if (R.Settings.SaveNetFile == nullptr) return;
  WriteWhole(R.SaveTo, [&](std::FILE* File) {
    const Network& Net = R.Net;
    const int Layers = Net.Top() + 1;
    std::vector<int> Sizes(R.Shape);
    std::vector<const char*> Acts;
    for (int k = 0; k < Layers; k++) Acts.push_back(k == 0 ? "none" : ActivationName(Net.L[k].Act[0]));
    WriteNetHead(
        File, {R.E.Name.c_str(), Layers, Sizes.data(), Acts.data(), 0, 0, RecordedSettings(R.Settings, true), Trained,
               static_cast<unsigned long>(RandState), !PlainStep(R.Settings), R.Learner->Updates, Net.Context});
    for (int k = 1; k < Layers; k++) {
      WriteNetBlock(File, "layer", k, Net.L[k].Units, Net.L[k].Inputs);
      for (int u = 0; u < Net.L[k].Units; u++) WriteNetUnit(File, Net.L[k].Thresh[u], Net.L[k].Row(u), Net.L[k].Inputs);
    }
    for (const auto& [Kind, Held] : R.Learner->State())
      for (int k = 1; k < Layers; k++) {
        WriteNetBlock(File, Kind, k, Net.L[k].Units, Net.L[k].Inputs);
        for (int u = 0; u < Net.L[k].Units; u++)
          WriteNetUnit(File, Held->T[k][u], Held->C[k].data() + static_cast<long>(u) * Net.L[k].Inputs,
                       Net.L[k].Inputs);
      }
    if (Net.Context > 0) WriteNetContext(File, Net.L[0].State.data() + Net.Inputs(), Net.Context);
    WriteNetEnd(File);
  });
}

// The rows of one pass: Rows[k] is the row of presentation k. Random draws
// a fresh shuffle (each index from one draw of the generator, or, above
// 32,768 rows, from two: Draw * 32768 + Draw); Drawn draws each row.
long Drawn(long Below) {
  if (Below <= 32768) return nn::rand() % Below;
  const long Hi = nn::rand();
  return (Hi * 32768 + nn::rand()) % Below;
}

void OrderPass(std::vector<long>& Rows, const Run& R) {
  const long N = static_cast<long>(Rows.size());
  const long Training = static_cast<long>(R.TrainRows.size());
  if (R.Ord == Order::Drawn) {
    for (long k = 0; k < N; k++) Rows[k] = R.TrainRows[Drawn(Training)];
    return;
  }
  if (R.E.OfSequences() && R.Ord == Order::Random) {  // whole sequences shuffled, as rows are
    const long Sequences = static_cast<long>(R.Runs.size()) - 1;
    std::vector<long> Order(Sequences);
    for (long s = 0; s < Sequences; s++) Order[s] = s;
    for (long i = Sequences - 1; i > 0; i--) std::swap(Order[i], Order[Drawn(i + 1)]);
    long k = 0;
    for (const long s : Order)
      for (long At = R.Runs[s]; At < R.Runs[s + 1]; At++) Rows[k++] = R.TrainRows[At];
    return;
  }
  for (long k = 0; k < N; k++) Rows[k] = k;
  if (R.Ord == Order::Random)
    for (long i = N - 1; i > 0; i--) std::swap(Rows[i], Rows[Drawn(i + 1)]);
  if (!R.HeldRows.empty())
    for (long k = 0; k < N; k++) Rows[k] = R.TrainRows[Rows[k]];
}

// Where each sequence of Seq begins, in order, and then its end.
std::vector<long> SequenceStarts(const SeqFile& Seq) {
  std::vector<long> Starts;
  for (long k = 0; k < Seq.Count(); k++)
    if (Seq.Begins(k)) Starts.push_back(k);
  Starts.push_back(Seq.Count());
  return Starts;
}

// The rows held aside (--validate N): N of the training rows drawn with a
// generator of their own, the system's arithmetic seeded with
// --validate-seed (so every other draw of the run is as without it), as
// the last N places of a Fisher-Yates shuffle; the rest train, in order.
// Of sequences, N whole sequences are drawn so, and their rows held aside.
void SplitRows(Run& R) {
  const std::vector<long> Starts = R.E.OfSequences() ? SequenceStarts(R.Seq) : std::vector<long>{};
  const long Units = R.E.OfSequences() ? static_cast<long>(Starts.size()) - 1 : R.E.Rows;
  std::vector<long> All(Units);
  for (long k = 0; k < Units; k++) All[k] = k;
  const long Held = R.Settings.Validate;
  std::uint32_t State = static_cast<std::uint32_t>(R.Settings.ValidateSeed);
  auto Next = [&] {
    State = State * 22695477u + 1u;
    return static_cast<long>((State >> 16) & 32767u);
  };
  for (long i = Units - 1; i >= Units - Held; i--) {
    const long Below = i + 1;
    const long j = Below <= 32768 ? Next() % Below : (Next() * 32768 + Next()) % Below;
    std::swap(All[i], All[j]);
  }
  std::vector<bool> Out(R.E.Rows, false);
  for (auto Unit = All.end() - Held; Unit != All.end(); ++Unit) {
    const long First = Starts.empty() ? *Unit : Starts[*Unit], End = Starts.empty() ? *Unit + 1 : Starts[*Unit + 1];
    std::fill(Out.begin() + First, Out.begin() + End, true);
  }
  R.HeldRows.clear(), R.TrainRows.clear();
  for (long k = 0; k < R.E.Rows; k++) (Out[k] ? R.HeldRows : R.TrainRows).push_back(k);
}

// The error the run minimises over the rows held aside, the network as it
// stands.
double ValidationError(Run& R) {
  PassError V{};
  for (const long Row : R.HeldRows) {
    Present(R, R.Places(), Row, R.In.Row(Row));
    V = Judged(R, V, R.Goals.Row(Row));
    CarryContext(R.Net);
  }
  return R.U.CrossEntropy ? V.CrossEntropy : V.SumSquared;
}

// Whether the pass of Measure meets --until.
bool UntilMet(const Run& R, const PassError& Measure) {
  const char* Until = R.Settings.Until;
  if (Until == nullptr) return false;
  if (std::strcmp(Until, "right") == 0) return Measure.Right == R.PassSize;
  const double Error = R.U.CrossEntropy ? Measure.CrossEntropy : Measure.SumSquared;
  return Error <= std::strtod(Until, nullptr);
}

void RunPasses(Run& R, Watch& W) {
  const bool Measured = R.Records.Curve != nullptr || R.Quiet || R.Stops;
  const bool Validating = !R.HeldRows.empty();
  PassError Before{};
  std::vector<long> Rows(R.PassSize);
  long UntilSaved = R.Settings.Every;
  R.Ran = R.Passes;
  for (long Pass = 0; Pass < R.Passes; Pass++) {
    const Place Here{Pass, R.Passes, R.Stops || Pass >= R.FirstShown, false};
    const bool LastPass = Pass == R.Passes - 1;
    std::FILE* const States = LastPass ? R.Records.States : nullptr;
    const bool Traced = LastPass && R.Records.Trace != nullptr;
    const bool Confused = LastPass && R.Settings.Confusion && !R.TestPass();
    const bool MeasuredNow = Measured && (R.Records.Curve != nullptr || LastPass || R.Stops);
    PassError Measure{};
    OrderPass(Rows, R);
    for (long k = 0; k < R.PassSize; k++) {
      const long Row = Rows[k];
      const float* const Goal = R.Goals.Row(Row);
      Present(R, R.Places(), Row, R.In.Row(Row));
      if (MeasuredNow) Measure = Judged(R, Measure, Goal);
      if (States != nullptr) WriteStates(R, Pass, nullptr, Row, Goal, R.Places());
      if (Traced) WriteTrace(R, "last", R.Seq, Row, Goal);
      if (Confused) AddConfusion(R, Goal);
      if (!R.Quiet) R.Told->Show(R.Net, Goal, Row, Here, R.Places());
      R.Learner->Presented(R.Net, Goal, R.Path);
      CarryContext(R.Net);
    }
    R.Learner->EndOfPass(R.Net);
    WatchPass(W, R.Net, Pass);
    if (UntilSaved != 0 && --UntilSaved == 0) {
      UntilSaved = R.Settings.Every;
      if (Pass + 1 < R.Passes) SaveNetwork(R, Pass + 1);
    }
    double Validation = 0;
    if (Validating) {
      Validation = ValidationError(R);
      if (R.BestPass < 0 || Validation < R.BestError) {
        R.Best = R.Net, R.BestPass = Pass, R.BestError = Validation, R.BestGenerator = RandState;
        R.BestRule = R.Learner->Clone();
      }
    }
    if (Validating || R.U.CrossEntropy)
      WriteEnginePass(R.Records.Curve, Pass, Measure, R.U.CrossEntropy, Validating ? &Validation : nullptr);
    else
      WriteCurvePass(R.Records.Curve, Pass, Measure);
    Before = Measure;
    const bool Ends = UntilMet(R, Measure) || (R.Settings.Patience > 0 && Pass - R.BestPass >= R.Settings.Patience);
    if (!R.Quiet) {
      R.Told->EndOfPass(Here);
      if (Here.Reported && !R.Stops) KeyWait(R.Waits, Pass);
    }
    if (Ends) {
      R.Ran = Pass + 1;
      break;
    }
  }
  R.Last = Before;
  if (R.Stops && !R.Quiet) {  // the last passes' lines, their waits, and the last pass's rows
    const std::vector<std::string> Lines = R.Told->EndedLines();
    for (std::size_t k = 0; k < Lines.size(); k++) {
      std::fputs(Lines[k].c_str(), stdout);
      KeyWait(R.Waits, R.Ran - static_cast<long>(Lines.size() - k));
    }
    R.Told->TellLastPassRows();
    if (R.Ran < R.Passes)
      std::printf("\ntraining ended after pass %ld of %ld (%s)\n", R.Ran - 1, R.Passes,
                  UntilMet(R, Before) ? "--until" : "--patience");
  }
  if (Validating) {  // the network kept: the lowest validation error's
    R.Net = R.Best, RandState = R.BestGenerator, R.Learner = std::move(R.BestRule);
    if (!R.Quiet)
      std::printf("%sthe network kept: pass %ld, of the lowest validation error (%.9g over %zu rows)\n",
                  R.Stops && R.Ran < R.Passes ? "" : "\n", R.BestPass, NanSignCleared(R.BestError), R.HeldRows.size());
  }
}

// --passes 0 without a test pass: the training rows tried once, without
// learning, as a reported pass.
void TryNetwork(Run& R) {
  const Place Here{0, 1, true, false};
  PassError Measure{};
  std::vector<long> Rows(R.E.Presentations);
  OrderPass(Rows, R);
  for (const long Row : Rows) {
    const float* const Goal = R.Goals.Row(Row);
    Present(R, R.Places(), Row, R.In.Row(Row));
    Measure = Judged(R, Measure, Goal);
    if (R.Records.States != nullptr) WriteStates(R, 0, "tried", Row, Goal, R.Places());
    if (R.Records.Trace != nullptr) WriteTrace(R, "last", R.Seq, Row, Goal);
    if (R.Settings.Confusion) AddConfusion(R, Goal);
    if (!R.Quiet) R.Told->Show(R.Net, Goal, Row, Here, R.Places());
    CarryContext(R.Net);
  }
  if (!R.Quiet) R.Told->EndOfPass(Here);
  R.Last = Measure;
}

void ReadTestTable(Run& R) {
  const RunSettings& S = R.Settings;
  if (S.TestDataFile == nullptr) return;
  std::vector<float> Cells;
  const long Most = 2147483647L / (R.E.Inputs + R.E.Outputs);
  const long Rows = ScanTestRows(S.TestDataFile, R.E.Inputs, Most, [&](long, int, float v) { Cells.push_back(v); });
  Cells.resize(static_cast<std::size_t>(Rows) * R.E.Inputs);
  R.TestIn = std::make_unique<Table>();
  R.TestIn->Rows = Rows, R.TestIn->Columns = R.E.Inputs, R.TestIn->Cells = std::move(Cells);
  R.TestGoals = std::make_unique<Table>(Rows, R.E.Outputs);
  if (S.TestGoalsFile != nullptr) {
    const std::string Missing = std::string("File ") + S.TestGoalsFile + " does not exist!\n";
    ReadPatternCells(S.TestGoalsFile, Missing.c_str(), R.E.Outputs, Rows, R.TestGoals->Cells.data(), R.E.Outputs);
    R.TestGoaled = true;
  }
}

// A sequence file of Rows presentations into Seq; false after telling in
// one line what is wrong (Of: the rows' file). Of a text's symbols, each
// symbol it names is one of the description's ("-": none).
bool ReadSequences(const Experiment& E, const char* File, long Rows, const char* Of, SeqFile& Seq) {
  std::string Error;
  if (!ReadSeqFile(File, File, Seq, Error)) {
    Usage(Error);
    return false;
  }
  if (Seq.Count() != Rows) {
    Usage(std::string(File) + ": " + std::to_string(Seq.Count()) + " presentations for the " + std::to_string(Rows) +
          " rows of " + Of + ": a sequence file has a line for each row");
    return false;
  }
  if (!E.OfSymbols()) return true;
  std::set<std::string> Known{"-"};
  for (const DescSymbol& S : E.Symbols) Known.insert(S.Name);
  for (long k = 0; k < Seq.Count(); k++)
    for (const std::string* Symbol : {&Seq.Input[k], &Seq.Goal[k]})
      if (Known.count(*Symbol) == 0) {
        Usage(std::string(File) + ":" + std::to_string(k + 3) + ": symbol '" + EscapedControls(*Symbol) +
              "' is not one of the experiment's (its description's symbol lines)");
        return false;
      }
  return true;
}

// The places of an experiment of sequences: of the training rows, then
// of the test rows (nntestseq.dat; of --test-data's, --test-sequences, or
// without it one sequence, each row's symbols those nearest its codes);
// the training sequences' starts, and the validation sequences; false
// after telling what is wrong.
bool ReadPlaces(Run& R) {
  const RunSettings& S = R.Settings;
  if (!ReadSequences(R.E, "nnseq.dat", R.E.Rows, "nninputs.dat", R.Seq)) return false;
  const long Sequences = static_cast<long>(SequenceStarts(R.Seq).size()) - 1;
  if (S.Validate >= Sequences) {
    Usage("--validate " + std::to_string(S.Validate) + ": the experiment has " + std::to_string(Sequences) +
          " training sequences, and at least one must be left to train on");
    return false;
  }
  if (S.TestDataFile == nullptr)
    return !R.E.TestPass() || ReadSequences(R.E, "nntestseq.dat", R.E.TestRows, "nnintest.dat", R.TestSeq);
  if (S.TestSequencesFile != nullptr)
    return ReadSequences(R.E, S.TestSequencesFile, R.TestIn->Rows, S.TestDataFile, R.TestSeq);
  const auto Symbol = [&](const float* Code) {
    return R.E.OfSymbols() ? R.E.Symbols[NearestSymbol(R.E.Symbols, Code)].Name : std::string("-");
  };
  for (long Row = 0; Row < R.TestIn->Rows; Row++) {
    R.TestSeq.Sequence.push_back(0), R.TestSeq.Position.push_back(Row), R.TestSeq.Onset.push_back(0);
    R.TestSeq.Input.push_back(Symbol(R.TestIn->Row(Row)));
    R.TestSeq.Goal.push_back(R.TestGoaled ? Symbol(R.TestGoals->Row(Row)) : "-");
  }
  return true;
}

void TestPass(Run& R) {
  Table Own, OwnGoals;
  const Table* In = R.TestIn.get();
  const Table* Goals = R.TestGoals.get();
  bool Goaled = R.TestGoaled;
  if (In == nullptr) {
    Own = ReadTable("nnintest.dat", R.E.TestRows, R.E.Inputs);
    OwnGoals = ReadTable(R.Settings.TestGoalsFile != nullptr ? R.Settings.TestGoalsFile : "nntestout.dat", R.E.TestRows,
                         R.E.Outputs);
    In = &Own, Goals = &OwnGoals, Goaled = true;
  }
  if (R.Settings.Confusion) std::fill(R.Confusion.begin(), R.Confusion.end(), 0);
  PassError Tested{};
  if (!R.Quiet) R.Told->TestBanner();
  for (long Row = 0; Row < In->Rows; Row++) {
    Present(R, R.TestPlaces(), Row, In->Row(Row));
    const float* const Goal = Goaled ? Goals->Row(Row) : nullptr;
    if (Goaled) Tested = Judged(R, Tested, Goal);
    if (R.Records.States != nullptr) WriteStates(R, 0, "test", Row, Goal, R.TestPlaces());
    if (R.Records.Trace != nullptr && Goaled) WriteTrace(R, "test", R.TestSeq, Row, Goal);
    if (R.Settings.Confusion) AddConfusion(R, Goals->Row(Row));
    if (!R.Quiet) R.Told->Show(R.Net, Goal, Row, Place{-1, R.Passes, true, true}, R.TestPlaces());
    CarryContext(R.Net);
  }
  if (!R.Quiet) R.Told->AfterTest();
  if (Goaled && R.Quiet) std::fputs(R.Told->TestLine(Tested, In->Rows).c_str(), stdout);
  if (R.Settings.Confusion) PrintConfusion(R, "test rows");
  if (!R.Quiet) KeyWait(R.Waits, -1);
}

int RunPhases(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
    std::fputs(
        "nnengine: usage: nnengine EXPDIR [OPTION...], in the run folder; EXPDIR holds the experiment's "
        "description.txt\n",
        stderr);
    return 2;
  }
  Run R;
  std::string Error;
  if (!ReadExperiment(argv[1], R.E, Error)) {
    std::fprintf(stderr, "nnengine: %s\n", Error.c_str());
    return 2;
  }
  // Its messages and records name the experiment, as a program's name it.
  static std::string Name = R.E.Name;
  program_invocation_short_name = Name.data();
  TheExperiment = R.E;
  TheShape = ShapeOf(R.E.Shape);
  argv[1] = argv[0];
  if (const int Stop = SettingsOfTheRun(argc - 1, argv + 1, R); Stop >= 0) return Stop;
  TheShape = ShapeOf(R.Shape);
  if (!FitsInMemory(R)) return 1;
  R.Told = std::make_unique<Transcript>(R.E, TheShape, UnitsText(R.U, static_cast<int>(R.Shape.size()) - 2));
  if (R.Stops) R.Told->Defer();
  if (const int Stop = StartingNetwork(R); Stop >= 0) return Stop;
  if (const int Stop = CheckTestFiles(R.Settings); Stop >= 0) return Stop;
  if (!R.Quiet) R.Waits = PrepareKeyWaits(R.Settings.Wait, R.Passes - R.FirstShown + (R.TestPass() ? 1 : 0), R.Passes);
  R.In = ReadTable("nninputs.dat", R.E.Rows, R.E.Inputs);
  R.Goals = ReadTable("nnoutput.dat", R.E.Rows, R.E.Outputs);
  Watch W{AllFinite(R.In) && AllFinite(R.Goals)};
  ReadTestTable(R);
  if (R.E.OfSequences() && !ReadPlaces(R)) return 2;
  if (R.Settings.Validate > 0) {
    SplitRows(R);
  } else {
    R.TrainRows.resize(R.E.Rows);
    for (long k = 0; k < R.E.Rows; k++) R.TrainRows[k] = k;
  }
  R.PassSize = R.Ord == Order::Drawn ? R.E.Presentations : static_cast<long>(R.TrainRows.size());
  R.E.Presentations = R.PassSize;  // (what the transcript's summary counts)
  R.Confusion.assign(static_cast<std::size_t>(R.E.Outputs) * R.E.Outputs, 0);
  if (R.E.OfSequences()) {
    for (long k = 0; k < R.PassSize; k++)
      if (R.Seq.Begins(R.TrainRows[k])) R.Runs.push_back(k);
    R.Runs.push_back(R.PassSize);
    const long Held = static_cast<long>(SequenceStarts(R.Seq).size()) - static_cast<long>(R.Runs.size());
    R.Told->Sequences(static_cast<long>(R.Runs.size()) - 1, Held,
                      R.TestPass() ? static_cast<long>(SequenceStarts(R.TestSeq).size()) - 1 : 0);
  }
  if (R.E.Inputs == 2 && !RowsRangeFitsOf(R.Settings, R.In.Cells.data(), 2, R.In.Rows)) return 2;
  if (!CreateRecords(R.Settings, R.Records)) return ExitCode;
  if (R.Records.Curve != nullptr) {
    std::vector<short> Sizes(R.Shape.begin(), R.Shape.end());
    WriteCurveHead(R.Records.Curve, ProgramName(), Sizes.data(), static_cast<int>(Sizes.size()), CurveSettings(R),
                   EngineColumns(R.U.CrossEntropy, R.Settings.Validate > 0).c_str());
  }
  WriteStatesHeader(R);
  if (R.Records.Trace != nullptr) {
    std::vector<short> Sizes(R.Shape.begin(), R.Shape.end());
    WriteTraceHead(R.Records.Trace, ProgramName(), Sizes.data(), static_cast<int>(Sizes.size()), CurveSettings(R));
  }

  if (!R.Quiet && R.Passes > 0) {
    if (R.E.OfSequences())
      R.Told->Banner(R.TestPass() ? R.TestSeq.Count() : 0, R.Learner->Told(), static_cast<long>(R.HeldRows.size()));
    else
      R.Told->Banner(R.E.TestRows, R.Learner->Told(), R.Settings.Validate);
  }
  RunPasses(R, W);
  const bool Kept = !R.HeldRows.empty() && R.Passes > 0;
  if (R.Settings.SaveNetFile != nullptr || R.Settings.MapFile != nullptr) SaveNetwork(R, Kept ? R.BestPass + 1 : R.Ran);
  if (!R.TestPass() && R.Passes == 0) TryNetwork(R);
  if (R.Quiet) {
    if (R.Passes > 0 || !R.TestPass())
      std::printf("training: %ld pass%s, %s%s\n", R.Ran, R.Ran == 1 ? "" : "es", R.Told->Summary(R.Last).c_str(),
                  Kept ? (", kept pass " + std::to_string(R.BestPass) + " (validation error " +
                          options::Printed("%.9g", NanSignCleared(R.BestError)) + ")")
                             .c_str()
                       : "");
    else
      std::printf("training: 0 passes\n");
  }
  if (!R.TestPass() && R.Settings.Confusion) PrintConfusion(R, R.Passes > 0 ? "last pass's rows" : "rows tried");
  if (R.TestPass() && R.Passes == 0 && R.Records.States != nullptr)
    for (long Row = 0; Row < R.In.Rows; Row++) {
      Present(R, R.Places(), Row, R.In.Row(Row));
      WriteStates(R, 0, "tried", Row, R.Goals.Row(Row), R.Places());
      CarryContext(R.Net);
    }
  if (R.TestPass()) TestPass(R);
  CloseRecords(R.Records, R.Settings);
  return ExitCode;
}

}  // namespace
}  // namespace nn::engine

int main(int argc, char** argv) {
  nn::HoldClosedStreams();
  return nn::StandardOutputChecked(nn::engine::RunPhases(argc, argv));
}
