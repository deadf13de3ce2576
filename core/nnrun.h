// The run every experiment shares: settings, result files, key waits,
// construction, reading, the divergence watch, the passes, the test pass,
// saving and closing, in that order, in one place. An experiment is its
// configuration C, its learning module and its transcript, given as a
// program struct P:
//
// C, besides its dimensions (nnstruct.h), names its schedule:
//   NAME            the experiment's name
//   NUMPASSES       training passes by default
//   ORDER           Order::File, Order::Drawn or Order::Random
//   PRESENTATIONS   presentations per pass (NUMPATTERNS but for Drawn)
//   EVERYPASSSHOWN  every pass is shown, or only the last nine
//   WAITS           WaitsAt::Never, EachShownPass or EachShownPresentation
//   TESTPASS        a test pass on "nnintest.dat" follows training
//   NUMTESTPATTERNS rows of the test table
//   RATE            (if given) the rate by default, in place of the module's
//   GRIDROWS, GRIDCOLUMNS  how the inputs lie (0 0: not on a grid)
//   FILESREAD, FILESWRITTEN  the files of the run
// P holds:
//   Learning        the learning module: Backprop<C> or Competitive<C>
//   ABOUT           what the experiment shows, for --help
//   SHOWS           what the transcript shows of a pass, for --help
//   WRITES          what it writes, for --help (nullptr: no files)
//   AFTER           what follows training, for --help (nullptr: nothing
//                   but the test pass, if any)
//   TESTGOALS       the test pass reads goals from "nntestout.dat"
//   Banner(), Show(Net, Goal, Row, Place), EndOfPass(Measure, Place),
//   AfterWait(), TestBanner(), AfterTest(): the transcript
// and, where the experiment writes result files of its own (hiddenmap):
//   OpenResults(), AbandonResults(), WriteResults(Net, InPatterns).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "nnconfusion.h"
#include "nnconsole.h"
#include "nnfiles.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnmap.h"
#include "nnoptions.h"
#include "nnrecord.h"
#include "nnsaved.h"
#include "nnschedule.h"
#include "nnstatesfile.h"
#include "nnstruct.h"
#include "nnwatch.h"

namespace nn {

// Where the run stands when the transcript is asked for a line.
struct Place {
  long Pass;      // 0..passes-1; -1 in the test pass
  long Passes;    // of the run
  bool Reported;  // the pass is one of those shown (the last nine, or every one)
  bool Testing;   // the test pass
};

template <class P>
concept WritesResults = requires {
  P::OpenResults();
};

// The hooks an experiment leaves as they are: nothing printed, nothing
// more measured. A program struct derives from it and hides what it needs.
struct Transcript {
  static constexpr const char* WRITES = nullptr;
  static constexpr const char* AFTER = nullptr;
  static constexpr bool TESTGOALS = false;
  static void Banner() {}
  static void EndOfPass(const auto&, const Place&) {}
  static void AfterWait() {}
  static void TestBanner() {}
  static void AfterTest() {}
};

// --help, made from the configuration, so its sizes, files, waits and
// defaults are those the program is built with.
namespace help {

std::string Rows(int Rows, int Columns, const char* Kind, const char* Values);

// "  nninputs.dat   20 rows of 8 input values": the name in 15 columns
// (at least one blank after it), then what the file holds.
std::string File(const std::string& Name, const std::string& What);

// Text folded into lines of the options' hanging indent (19 columns).
std::string Hanging(const std::string& Text);

}  // namespace help

// What --help tells of an experiment, from its configuration and program
// (FactsOf), or from a description the engine read.
struct HelpFacts {
  std::string Name, About;  // About: P::ABOUT
  int Rows = 0, Inputs = 0, Outputs = 0;
  bool ReadsGoals = true;
  bool TestPass = false;
  int TestRows = 0;
  bool TestGoals = false;
  const char* Writes = nullptr;
  long Passes = 0;
  WaitsAt Waits = WaitsAt::Never;
  bool EveryPassShown = false;
  long Presentations = 0;
  Order Ord = Order::File;
  const char* Shows = "";
  const char* After = nullptr;
};

std::string AboutText(const HelpFacts& F);
std::string PassesText(const HelpFacts& F);

template <class C, class P>
HelpFacts FactsOf() {
  using M = typename P::Learning;
  return HelpFacts{C::NAME,           P::ABOUT,           C::NUMPATTERNS, C::NUMINPUTS, C::NUMOUTPUTS, M::READSGOALS,
                   C::TESTPASS,       C::NUMTESTPATTERNS, P::TESTGOALS,   P::WRITES,    C::NUMPASSES,  C::WAITS,
                   C::EVERYPASSSHOWN, C::PRESENTATIONS,   C::ORDER,       P::SHOWS,     P::AFTER};
}

template <class C, class P>
std::string AboutText() {
  return AboutText(FactsOf<C, P>());
}

template <class C, class P>
std::string PassesText() {
  return PassesText(FactsOf<C, P>());
}

// The key waits of a run of Passes passes whose first shown pass is FirstShown.
template <class C>
long WaitCount(long Passes, long FirstShown) {
  if (C::WAITS == WaitsAt::Never) return 0;
  const long Reported = Passes - FirstShown;
  return (C::WAITS == WaitsAt::EachShownPresentation ? Reported * C::PRESENTATIONS : Reported) + (C::TESTPASS ? 1 : 0);
}

// The rows of one pass in the order ORDER gives: Rows[k] is the row of
// presentation k. Random draws a fresh shuffle; Drawn draws each row.
template <class C>
void OrderPass(short (&Rows)[C::PRESENTATIONS], Order Ord) {
  if constexpr (C::ORDER == Order::Drawn) {
    for (short k = 0; k < C::PRESENTATIONS; k++) Rows[k] = static_cast<short>(nn::rand() % C::NUMPATTERNS);
  } else {
    for (short k = 0; k < C::PRESENTATIONS; k++) Rows[k] = k;
    if (Ord == Order::Random)
      for (int i = C::PRESENTATIONS - 1; i > 0; i--) {
        const int j = nn::rand() % (i + 1);
        const short Swap = Rows[i];
        Rows[i] = Rows[j];
        Rows[j] = Swap;
      }
  }
}

// The rate by default: the configuration's RATE where it names one, else
// the learning module's.
template <class C, class M>
constexpr double DefaultRate() {
  if constexpr (requires { C::RATE; })
    return C::RATE;
  else
    return M::RATE;
}

// The network after the forward pass of layers L, L + 1, ... the output
// layer, from Net (the input clamped), each layer's value made where the
// next layer reads it (see NetworkPair).
template <class C, class M, int L = 1>
[[gnu::always_inline]] inline NNETtype<C> Presented(const NNETtype<C>& Net) {
  if constexpr (L >= C::NUMLAYERS - 1)
    return M::Forward(Net, L);
  else
    return Presented<C, M, L + 1>(M::Forward(Net, L));
}

// A learning module with a presentation and step of its own in place
// (STEPSINPLACE): the run's loop holds one network, which the step changes
// where it lies. Another module's value operations hand networks on as
// NetworkPair below does.
template <class M>
concept StepsInPlace = M::STEPSINPLACE;

template <class C>
struct InPlace {
  NNETtype<C> Net;
  void Start(const NNETtype<C>& Start) { Net = Start; }
  const NNETtype<C>& Now() const { return Net; }
};

// The network of a module that learns by value operations, each returning
// a new network. Storing each value back into one variable would copy the
// network twice an operation (the value, then the store); instead each is
// made where the next operation reads it (a placement new of the returned
// value, which C++17 fills in place) and two places take turns: one copy an
// operation. A small network (MAXNODES up to 4) is the exception: the
// compiler keeps it whole in registers as long as it stays one variable, so
// it is stored back.
template <class C, bool SMALL = (C::MAXNODES <= 4)>
struct NetworkPair {
  NNETtype<C> Slot[2];
  int Current = 0;
  void Start(const NNETtype<C>& Net) { Slot[0] = Net; }
  const NNETtype<C>& Now() const { return Slot[Current]; }
  // Makes the value of Make() the current network, in the other place.
  template <class F>
  void Next(F&& Make) {
    ::new (static_cast<void*>(&Slot[1 - Current])) NNETtype<C>(Make());
    Current = 1 - Current;
  }
};

template <class C>
struct NetworkPair<C, true> {
  NNETtype<C> Net;
  void Start(const NNETtype<C>& Start) { Net = Start; }
  const NNETtype<C>& Now() const { return Net; }
};

// One presentation of row Row and its learning step by value operations,
// the network held as NetworkPair says: clamp, every layer, then
// Show(the network after the forward pass), then learn.
//   Learn(the network after the forward pass): the network after the step
template <class C, class M, class F, class G>
[[gnu::always_inline]] inline void PresentAndLearn(NetworkPair<C>& Nets, const PATTERNtype<C>& In, short Row, F&& Show,
                                                   G&& Learn) {
  if constexpr (C::MAXNODES <= 4) {
    NNETtype<C>& Net = Nets.Net;
    Net = UpDateInputAct(In, Row, Net);
    for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = M::Forward(Net, Layer);
    Show(Net);
    Net = Learn(Net);
  } else {
    const NNETtype<C> Seen = Presented<C, M>(UpDateInputAct(In, Row, Nets.Now()));
    Show(Seen);
    Nets.Next([&] { return Learn(Seen); });
  }
}

// Row Row of In presented to Net (no learning): in place where the module
// presents in place, else by its value operations.
template <class C, class M, int ROWS>
[[gnu::always_inline]] inline void PresentRow(NNETtype<C>& Net, const PATTERNtype<C, ROWS>& In, short Row) {
  if constexpr (StepsInPlace<M>)
    M::Present(Net, In, Row);
  else
    Net = Presented<C, M>(UpDateInputAct(In, Row, Net));
}

template <class C, class M>
using HeldNetwork = std::conditional_t<StepsInPlace<M>, InPlace<C>, NetworkPair<C>>;

// The learning module's changes kept from step to step, for momentum; an
// empty value where the module has none.
template <class M>
struct ChangesOf {
  struct None {};
  using Type = None;
};
template <class M>
requires requires { typename M::Changes; }
struct ChangesOf<M> {
  using Type = typename M::Changes;
};

// Whether the rows of experiment C are of classes (the goal's highest output
// names the row's class).
template <class C>
constexpr bool OfClasses() {
  if constexpr (requires { C::CLASSES; })
    return C::CLASSES;
  else
    return false;
}

// --states (nnstatesfile.h): the first lines, then one line per
// presentation: Pass (a number, or text where Label is given), the row, in
// an experiment of classes the class of Goal (the output whose goal is
// highest, the first of equal ones; none where the goals are not known), and
// the states of Net's live units.
template <class C>
void WriteStatesHeader(std::FILE* File) {
  if (File != nullptr)
    WriteStatesHead(File, C::NAME, NUMNODES<C>.data(), C::NUMLAYERS, OfClasses<C>(), HasClassNames<C>());
}

template <class C>
[[gnu::noinline]] void WriteStates(std::FILE* File, long Pass, const char* Label, short Row, const NNETtype<C>& Net,
                                   const float* Goal) {
  WriteStatesStart(File, Pass, Label, Row);
  if constexpr (OfClasses<C>()) {
    int Class = Goal != nullptr ? 0 : -1;
    for (int u = 1; Goal != nullptr && u < NUMNODES<C>[C::NUMLAYERS - 1]; u++)
      if (Goal[u] > Goal[Class]) Class = u;
    WriteStatesClass(File, Class);
    if constexpr (HasClassNames<C>()) WriteStatesClassName(File, Class >= 0 ? ClassName<C>(Class).c_str() : nullptr);
  }
  for (int L = 0; L < C::NUMLAYERS; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++) WriteState(File, Net.unit[L][u].state);
  EndStates(File);
}

// What --quiet tells of the last pass, and the test line a run adds: the
// program's own where it has them (an experiment of linear outputs tells
// the root-mean-square error), else the learning module's.
template <class P, class M>
std::string SummaryOf(const typename M::Measure& E) {
  if constexpr (requires { P::Summary(E); })
    return P::Summary(E);
  else
    return M::Summary(E);
}
template <class P, class Measure>
std::string TestLineOf(const Measure& Tested, int Rows) {
  if constexpr (requires { P::TestLine(Tested, Rows); }) return P::TestLine(Tested, Rows);
  char Text[96];
  std::snprintf(Text, sizeof Text, "test: right %ld of %d, sse %.9g\n", Tested.Right, Rows,
                NanSignCleared(Tested.SumSquared));
  return Text;
}

// The test rows of --test-data, as many as the file holds, and their goals.
template <class C>
struct TestTable {
  PATTERNtype<C, TESTDATAROWS<C>> In{}, Goals{};
  int Rows = 0;
  bool Goaled = false;  // --test-goals gave them
};

// What the phases of a run share: its settings and what they make of it.
template <class C, class P>
struct RunState {
  using M = typename P::Learning;
  RunSettings Settings;
  long Passes = 0;                      // training passes of this run
  long FirstShown = 0;                  // the first pass shown; those before it run unseen
  bool Quiet = false;                   // --quiet: a summary in place of the transcript
  typename M::StepSettings StepWith{};  // what each learning step is given
  // The changes of the step before, where the step keeps them (--momentum;
  // 0 before the first).
  typename ChangesOf<M>::Type Changes{};
  SavedNet Saved;  // what --load-net read
  KeyWaits Waits{false};
  RunRecords Records;
  WholeFile SaveTo;                        // --save-net: where each save goes, fixed at the start
  WholeFile MapTo;                         // --map: likewise
  Order Ord = C::ORDER;                    // the order of each pass: the configuration's, or --order's
  typename M::Measure Last{};              // of the last pass presented
  ConfusionTable<C> Confusion;             // --confusion: of the last pass (or the test)
  std::unique_ptr<TestTable<C>> TestData;  // --test-data's rows
};

// The help a program gives of itself, made from its configuration (its
// texts only when --help asks for them).
template <class C, class P>
ProgramHelp HelpOf() {
  using M = typename P::Learning;
  constexpr bool KeepsChanges = requires { typename M::Changes; };
  return ProgramHelp{.About = &AboutText<C, P>,
                     .RateMeans = M::RATEMEANS,
                     .PassesMean = &PassesText<C, P>,
                     .SingleRate = M::SINGLERATE,
                     .TakesMomentum = KeepsChanges,
                     .TakesOrder = C::ORDER != Order::Drawn,
                     .TakesTestGoals = C::TESTPASS && M::READSGOALS,
                     .TakesMap = C::NUMINPUTS == 2,
                     .TakesConfusion = OfClasses<C>(),
                     .TakesTestData = C::TESTPASS};
}

// The settings of the run, from the command line, with the files it names
// checked; -1 when the run is to go on, else the exit status to end with.
template <class C, class P>
int SettingsOfTheRun(int argc, char** argv, RunState<C, P>& R) {
  using M = typename P::Learning;
  R.Settings = RunSettings{.Rate = DefaultRate<C, M>(), .Passes = C::NUMPASSES};
  if (const int Done = ParseCommandLine(argc, argv, HelpOf<C, P>(), R.Settings); Done >= 0) return Done;
  const RunSettings& S = R.Settings;
  R.Passes = S.Passes;
  R.FirstShown = C::EVERYPASSSHOWN ? 0 : FirstShownPass(S.Passes);
  R.Quiet = S.Quiet;
  R.StepWith = M::StepOf(S);
  R.Ord = S.OrderAsked < 0 ? C::ORDER : S.OrderAsked == 1 ? Order::Random : Order::File;
  if (S.SaveNetFile != nullptr) R.SaveTo = WholeFileOf(S.SaveNetFile);
  if (S.MapFile != nullptr) R.MapTo = WholeFileOf(S.MapFile);
  return CheckRecords(S, C::FILESREAD, C::FILESWRITTEN);
}

// The starting network: constructed, or (--load-net) the saved one, the
// generator where the saving run left it (a file without its state: where
// construction with the file's seed leaves it), and the step's changes it
// holds. -1 when the run goes on, else the exit status to end with.
template <class C, class P>
int StartingNetwork(RunState<C, P>& R, NNETtype<C>& Start) {
  Start = InitNet<C>(NUMNODES<C>, R.Settings.Seed);
  // The loops of the operations end at the configuration's counts, and
  // leave at NUMNODES when that is fewer: construction made them the same.
  for (int L = 0; L < C::NUMLAYERS; L++)
    if (NUMNODES<C>[L] != ConfiguredUnits<C>(L)) std::abort();
  if (R.Settings.LoadNetFile == nullptr) return -1;
  SavedNet& Saved = R.Saved;
  std::string Error;
  if (!LoadSavedNet<C>(R.Settings.LoadNetFile, C::NAME, Start, Saved, Error)) {
    std::fprintf(stderr, "%s: --load-net: %s\n", ProgramName(), Error.c_str());
    return 2;
  }
  R.Settings.Seed = Saved.Seed;
  if (Saved.HasGenerator) {
    RandState = Saved.Generator;
  } else {
    Start = InitNet<C>(NUMNODES<C>, Saved.Seed);
    ApplySavedNet<C>(Saved, Start);
  }
  if constexpr (requires { typename P::Learning::Changes; }) {
    if (!Saved.Changes.empty())
      for (int L = 1; L < C::NUMLAYERS; L++)
        for (int u = 0; u < NUMNODES<C>[L]; u++) {
          R.Changes.t[L][u] = Saved.Changes[L - 1][u][0];
          for (int v = 0; v < NUMNODES<C>[L - 1]; v++) R.Changes.c[L][u][v] = Saved.Changes[L - 1][u][v + 1];
        }
  }
  return -1;
}

// A test file named on the command line (--test-goals, --test-data) is a
// promise the run could not keep at its end: one it cannot read stops it
// before training. -1 when the run goes on, else the exit status to end
// with.
int CheckTestFiles(const RunSettings& Settings);

// The files the run records in, created with their first lines; false,
// with the experiment's own result files let go, when one cannot be.
template <class C, class P>
bool OpenRecords(RunState<C, P>& R) {
  using M = typename P::Learning;
  if (!CreateRecords(R.Settings, R.Records)) {
    if constexpr (WritesResults<P>) P::AbandonResults();
    return false;
  }
  WriteCurveHeader<C>(R.Records.Curve, R.Settings, M::SINGLERATE, M::COLUMNS);
  WriteStatesHeader<C>(R.Records.States);
  return true;
}

// --save-net and --map: the network after Done passes of this run, and its
// map, each written whole.
template <class C, class P>
void SaveNetwork(RunState<C, P>& R, const NNETtype<C>& Net, long Done, const PATTERNtype<C>& InPatterns,
                 const PATTERNtype<C>& Goals) {
  using M = typename P::Learning;
  WriteMapOf<C, M>(R.Settings, R.MapTo, Net, InPatterns, Goals, R.Saved.Trained + Done);
  if (R.Settings.SaveNetFile == nullptr) return;
  const SaveInfo Info{M::SINGLERATE, C::GRIDROWS, C::GRIDCOLUMNS, R.Saved.Trained + Done, RandState};
  WriteWhole(R.SaveTo, [&](std::FILE* File) {
    if constexpr (requires { typename M::Changes; })
      SaveNet(File, C::NAME, Net, R.Settings, Info, M::KeepsChanges(R.StepWith) ? &R.Changes : nullptr);
    else
      SaveNet(File, C::NAME, Net, R.Settings, Info);
  });
}

// What follows the presentations of the pass Here: with --every, the
// network saved every K passes (the last pass's after the passes); the
// curve's line (Before: the pass before's measure); the transcript's end of
// the pass, and its key wait.
template <class C, class P, class Measure>
void EndPass(RunState<C, P>& R, const NNETtype<C>& Net, const Place& Here, long& UntilSaved, const Measure& Now,
             const Measure& Before, const PATTERNtype<C>& InPatterns, const PATTERNtype<C>& Goals) {
  using M = typename P::Learning;
  if (UntilSaved != 0 && --UntilSaved == 0) {
    UntilSaved = R.Settings.Every;
    if (Here.Pass + 1 < R.Passes) SaveNetwork(R, Net, Here.Pass + 1, InPatterns, Goals);
  }
  M::WritePass(R.Records.Curve, Here.Pass, Now, Before);
  if (R.Quiet) return;
  P::EndOfPass(Now, Here);
  if (C::WAITS == WaitsAt::EachShownPass && Here.Reported) {
    KeyWait(R.Waits, Here.Pass);
    P::AfterWait();
  }
}

// The training passes, from the network Net, which is the trained one
// after them. The passes are made once for each way a run may learn
// and order its rows, so that none of them asks at every presentation: with
// the step that keeps its changes or with the system's; in file order or
// another.
template <class C, class P>
void RunPasses(RunState<C, P>& R, NNETtype<C>& Net, const PATTERNtype<C>& InPatterns, const PATTERNtype<C>& Goals,
               DivergenceWatch& Watch) {
  using M = typename P::Learning;
  constexpr bool StepKeepsChanges = requires { typename M::Changes; };
  const long NUMPASSES = R.Passes;
  const bool Quiet = R.Quiet;
  const typename M::StepSettings Step = R.StepWith;
  const RunRecords& Records = R.Records;
  // The pass measured: every one for the curve, the last for --quiet.
  const bool Measured = Records.Curve != nullptr || Quiet;
  typename M::Measure Before{};
  short Rows[C::PRESENTATIONS];
  auto Train = [&](auto WithChanges, auto InFileOrder) {
    // The networks in a variable of the loop's own, which the compiler can
    // keep in registers (a small network) as no lambda refers to it.
    HeldNetwork<C, M> Held;
    Held.Start(Net);
    long UntilSaved = R.Settings.Every;  // passes until --every saves
    for (long LCV = 0; LCV < NUMPASSES; LCV++) {
      const Place Here{LCV, NUMPASSES, LCV >= R.FirstShown, false};
      std::FILE* const States = LCV == NUMPASSES - 1 ? Records.States : nullptr;
      ConfusionTable<C>* const Confused = LCV == NUMPASSES - 1 && R.Settings.Confusion ? &R.Confusion : nullptr;
      const bool MeasuredNow = Measured && (Records.Curve != nullptr || LCV == NUMPASSES - 1);
      typename M::Measure Measure{};
      if constexpr (!InFileOrder) OrderPass<C>(Rows, R.Ord);
      for (short Pattern = 0; Pattern < C::PRESENTATIONS; Pattern++) {
        const short Row = InFileOrder ? Pattern : Rows[Pattern];
        auto Show = [&](const NNETtype<C>& Seen) {
          if (MeasuredNow) Measure = M::Add(Measure, Seen, Goals, Row, Pattern);
          if (States != nullptr) WriteStates<C>(States, LCV, nullptr, Row, Seen, Goals.p[Row]);
          if constexpr (OfClasses<C>() && !C::TESTPASS)
            if (Confused != nullptr) Confused->Add(Seen, Goals.p[Row]);
          if (!Quiet) {
            P::Show(Seen, Goals.p[Row], Row, Here);
            if (C::WAITS == WaitsAt::EachShownPresentation && Here.Reported)
              KeyWait(R.Waits, LCV, Pattern, C::PRESENTATIONS);
          }
        };
        // (The module's own test first: a module whose step keeps no
        // changes has no such step, and its run never names it.)
        bool Stepped = false;
        if constexpr (StepKeepsChanges) {
          if constexpr (WithChanges) {  // the step that keeps its changes, beside the system's
            M::StepKeepingChanges(Held.Net, InPatterns, Goals, Row, Step, Show, R.Changes);
            Stepped = true;
          }
        }
        if constexpr (StepsInPlace<M>) {
          if (!Stepped) M::Step(Held.Net, InPatterns, Goals, Row, Step, Show);
        } else {
          if (!Stepped)
            PresentAndLearn<C, M>(Held, InPatterns, Row, Show,
                                  [&](const NNETtype<C>& Seen) { return M::Learn(Seen, Goals, Row, Step); });
        }
      }
      WatchPass(Watch, Held.Now(), LCV);
      EndPass(R, Held.Now(), Here, UntilSaved, Measure, LCV == 0 ? Measure : Before, InPatterns, Goals);
      Before = Measure;
    }
    R.Last = Before;
    Net = Held.Now();
  };
  using Yes = std::true_type;
  using No = std::false_type;
  const bool FileOrder = R.Ord == Order::File;
  bool Done = false;
  if constexpr (StepKeepsChanges) {
    if (M::KeepsChanges(Step)) {
      FileOrder ? Train(Yes{}, Yes{}) : Train(Yes{}, No{});
      Done = true;
    }
  }
  if (!Done) FileOrder ? Train(No{}, Yes{}) : Train(No{}, No{});
}

// The tried network of --passes 0 where there is neither a test pass nor a
// recording pass: one pass of the training rows without learning, shown as
// a reported pass.
template <class C, class P>
void TryNetwork(RunState<C, P>& R, NNETtype<C> Net, const PATTERNtype<C>& InPatterns, const PATTERNtype<C>& Goals) {
  using M = typename P::Learning;
  const Place Here{0, 1, true, false};
  typename M::Measure Measure{};
  short Rows[C::PRESENTATIONS];
  OrderPass<C>(Rows, R.Ord);
  for (short Pattern = 0; Pattern < C::PRESENTATIONS; Pattern++) {
    const short Row = Rows[Pattern];
    PresentRow<C, M>(Net, InPatterns, Row);
    Measure = M::Add(Measure, Net, Goals, Row, Pattern);
    if (R.Records.States != nullptr) WriteStates<C>(R.Records.States, 0, "tried", Row, Net, Goals.p[Row]);
    if (R.Settings.Confusion) R.Confusion.Add(Net, Goals.p[Row]);
    if (!R.Quiet) P::Show(Net, Goals.p[Row], Row, Here);
  }
  if (!R.Quiet) {
    P::EndOfPass(Measure, Here);
    if (C::WAITS == WaitsAt::EachShownPass) P::AfterWait();
  }
  R.Last = Measure;
}

// What --quiet prints of the training: its passes and the last one's
// measure. (With --passes 0 and a test pass, nothing was presented before
// the test.)
template <class C, class P>
void TellTraining(const RunState<C, P>& R) {
  using M = typename P::Learning;
  if (!R.Quiet) return;
  if (R.Passes > 0 || (!C::TESTPASS && !WritesResults<P>))
    std::printf("training: %ld pass%s, %s\n", R.Passes, R.Passes == 1 ? "" : "es", SummaryOf<P, M>(R.Last).c_str());
  else
    std::printf("training: 0 passes\n");
}

// --confusion where the rows of the training are those it tells of (an
// experiment without a test pass).
template <class C, class P>
void TellConfusionOfTraining(const RunState<C, P>& R) {
  if constexpr (OfClasses<C>() && !C::TESTPASS)
    if (R.Settings.Confusion) R.Confusion.Print(R.Passes > 0 ? "last pass's rows" : "rows tried");
}

// --test-data: its rows, read before training so that a fault is told at
// once, and their goals. How many rows it holds is seen in the test pass
// and its score ("of N"); nothing more is said of it.
template <class C, class P>
void ReadTestTable(RunState<C, P>& R) {
  using M = typename P::Learning;
  if (R.Settings.TestDataFile == nullptr) return;
  R.TestData = std::make_unique<TestTable<C>>();
  TestTable<C>& T = *R.TestData;
  T.Rows = ReadTestData<C>(R.Settings.TestDataFile, T.In);
  if constexpr (M::READSGOALS)
    if (R.Settings.TestGoalsFile != nullptr) {
      const std::string Missing = std::string("File ") + R.Settings.TestGoalsFile + " does not exist!\n";
      ReadPatternRows(R.Settings.TestGoalsFile, Missing.c_str(), C::NUMOUTPUTS, T.Rows, T.Goals);
      T.Goaled = true;
    }
}

// The test pass over Rows rows of Test: each presented once, without
// learning, with its goals where Goaled; the network after it.
template <class C, class P, int ROWS>
NNETtype<C> TestRows(RunState<C, P>& R, NNETtype<C> Net, const PATTERNtype<C, ROWS>& Test,
                     const PATTERNtype<C, ROWS>& TestGoal, int Rows, bool Goaled) {
  using M = typename P::Learning;
  constexpr bool TestGoals = C::TESTPASS && M::READSGOALS;
  const bool Quiet = R.Quiet;
  typename M::Measure Tested{};
  if (!Quiet) P::TestBanner();
  for (short Row = 0; Row < Rows; Row++) {
    PresentRow<C, M>(Net, Test, Row);
    if constexpr (TestGoals) Tested = M::Add(Tested, Net, TestGoal, Row, Row);
    if (R.Records.States != nullptr)
      WriteStates<C>(R.Records.States, 0, "test", Row, Net, TestGoals && Goaled ? TestGoal.p[Row] : nullptr);
    if constexpr (OfClasses<C>())
      if (R.Settings.Confusion) R.Confusion.Add(Net, TestGoal.p[Row]);
    if (!Quiet) P::Show(Net, Goaled ? TestGoal.p[Row] : nullptr, Row, Place{-1, R.Passes, true, true});
  }
  if (!Quiet) P::AfterTest();
  // The experiment's own transcript tells the test's score; the line is
  // added where it does not, and in a quiet run.
  if constexpr (TestGoals)
    if (Goaled && (Quiet || !P::TESTGOALS)) std::fputs(TestLineOf<P>(Tested, Rows).c_str(), stdout);
  if constexpr (OfClasses<C>())
    if (R.Settings.Confusion) R.Confusion.Print("test rows");
  if (C::WAITS != WaitsAt::Never && !Quiet) KeyWait(R.Waits, -1);
  return Net;
}

// The test pass: the rows of --test-data, or of nnintest.dat with the
// goals the experiment reads (nntestout.dat) or --test-goals names.
template <class C, class P>
NNETtype<C> TestPass(RunState<C, P>& R, NNETtype<C> Net) {
  using M = typename P::Learning;
  if (R.TestData) return TestRows(R, Net, R.TestData->In, R.TestData->Goals, R.TestData->Rows, R.TestData->Goaled);
  const PATTERNtype<C, C::NUMTESTPATTERNS> Test = InitTestPatterns<C>();
  PATTERNtype<C, C::NUMTESTPATTERNS> TestGoal{};
  const bool Goaled = P::TESTGOALS || R.Settings.TestGoalsFile != nullptr;
  if constexpr (C::TESTPASS && M::READSGOALS)
    if (Goaled)
      TestGoal = M::ReadTestGoals(R.Settings.TestGoalsFile != nullptr ? R.Settings.TestGoalsFile : "nntestout.dat");
  return TestRows(R, Net, Test, TestGoal, C::NUMTESTPATTERNS, Goaled);
}

// --passes 0 where no pass of the training rows is shown (a program with a
// test pass, or one that records its rows: hiddenmap's recording pass): the
// states of every training row once, in file order, as "tried".
template <class C, class P>
void TriedRowsStates(RunState<C, P>& R, const NNETtype<C>& Net, const PATTERNtype<C>& InPatterns,
                     const PATTERNtype<C>& Goals) {
  using M = typename P::Learning;
  for (short Row = 0; Row < C::NUMPATTERNS; Row++)
    WriteStates<C>(R.Records.States, 0, "tried", Row, Presented<C, M>(UpDateInputAct(InPatterns, Row, Net)),
                   Goals.p[Row]);
}

// The whole run of experiment C with program P; the exit status.
template <class C, class P>
int RunPhases(int argc, char** argv) {
  using M = typename P::Learning;
  static_assert(C::ORDER == Order::Drawn || C::PRESENTATIONS == C::NUMPATTERNS, "a pass presents every row once");
  RunState<C, P> R;
  if (const int Stop = SettingsOfTheRun<C, P>(argc, argv, R); Stop >= 0) return Stop;
  NNETtype<C> Start;
  if (const int Stop = StartingNetwork<C, P>(R, Start); Stop >= 0) return Stop;
  if (const int Stop = CheckTestFiles(R.Settings); Stop >= 0) return Stop;
  if constexpr (WritesResults<P>)
    if (!P::OpenResults()) return ExitCode;
  if (C::WAITS != WaitsAt::Never && !R.Quiet)
    R.Waits = PrepareKeyWaits(R.Settings.Wait, WaitCount<C>(R.Passes, R.FirstShown), R.Passes);

  NNETtype<C> Net = Start;
  const PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> Goals = M::ReadGoals();
  DivergenceWatch Watch{AllFinite(InPatterns) && AllFinite(Goals), M::CAUSE};
  if constexpr (C::TESTPASS) ReadTestTable(R);
  if (!RowsRangeFits<C>(R.Settings, InPatterns)) return 2;
  if (!OpenRecords(R)) return ExitCode;

  if (!R.Quiet && R.Passes > 0) P::Banner();  // (--passes 0 trains nothing)
  RunPasses(R, Net, InPatterns, Goals, Watch);
  if (R.Settings.SaveNetFile != nullptr || R.Settings.MapFile != nullptr)
    SaveNetwork(R, Net, R.Passes, InPatterns, Goals);
  if constexpr (!C::TESTPASS && !WritesResults<P>)
    if (R.Passes == 0) TryNetwork(R, Net, InPatterns, Goals);
  TellTraining(R);
  TellConfusionOfTraining(R);
  if constexpr (C::TESTPASS || WritesResults<P>)
    if (R.Passes == 0 && R.Records.States != nullptr) TriedRowsStates(R, Net, InPatterns, Goals);
  if constexpr (C::TESTPASS) Net = TestPass(R, Net);
  if constexpr (WritesResults<P>) P::WriteResults(Net, InPatterns);
  CloseRecords(R.Records, R.Settings);
  return ExitCode;
}

// The whole run, with the standard streams held first; its exit status, 1
// where the transcript could not be written.
template <class C, class P>
int RunExperiment(int argc, char** argv) {
  HoldClosedStreams();
  return StandardOutputChecked(RunPhases<C, P>(argc, argv));
}

}  // namespace nn
