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
  long Pass;     // 0..passes-1; -1 in the test pass
  long Passes;   // of the run
  bool Shown;    // the pass is one of those shown (the last nine, or every one)
  bool Testing;  // the test pass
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

inline std::string Rows(int Rows, int Columns, const char* Kind, const char* Values) {
  if (Columns == 1) return std::to_string(Rows) + " " + Values;
  return std::to_string(Rows) + " " + Kind + "rows of " + std::to_string(Columns) + " " + Values;
}

// "  nninputs.dat   20 rows of 8 input values": the name in 15 columns
// (at least one blank after it), then what the file holds.
inline std::string File(const std::string& Name, const std::string& What) {
  return "  " + Name + std::string(Name.size() < 15 ? 15 - Name.size() : 1, ' ') + What + "\n";
}

// Text folded into lines of the options' hanging indent (19 columns).
inline std::string Hanging(const std::string& Text) {
  std::string Out, Line, Word;
  auto Place = [&] {
    if (Word.empty()) return;
    if (!Line.empty() && 19 + Line.size() + 1 + Word.size() > 78) {
      Out += Line + "\n" + std::string(19, ' ');
      Line.clear();
    }
    Line += (Line.empty() ? "" : " ") + Word;
    Word.clear();
  };
  for (char c : Text) {
    if (c == ' ')
      Place();
    else
      Word += c;
  }
  Place();
  return Out + Line;
}

}  // namespace help

template <class C, class P>
std::string AboutText() {
  using M = typename P::Learning;
  std::string Text = std::string(C::NAME) + ": " + P::ABOUT + "\nUsage: " + C::NAME +
                     " [OPTION]...\n\nReads, from the current folder:\n";
  Text += help::File("nninputs.dat",
                     help::Rows(C::NUMPATTERNS, C::NUMINPUTS, C::TESTPASS ? "training " : "", "input values"));
  if (M::READSGOALS) Text += help::File("nnoutput.dat", help::Rows(C::NUMPATTERNS, C::NUMOUTPUTS, "", "goal values"));
  if constexpr (C::TESTPASS) {
    Text += help::File("nnintest.dat", help::Rows(C::NUMTESTPATTERNS, C::NUMINPUTS, "test ", "input values"));
    if (P::TESTGOALS)
      Text += help::File("nntestout.dat", help::Rows(C::NUMTESTPATTERNS, C::NUMOUTPUTS, "test ", "goal values"));
  }
  Text += P::WRITES != nullptr ? P::WRITES : "Writes no files; the transcript goes to standard output.\n";
  const std::string Passes = std::to_string(C::NUMPASSES);
  if (C::WAITS == WaitsAt::Never)
    Text += "Key waits: none.\n";
  else if (C::WAITS == WaitsAt::EachShownPresentation)
    Text += "Key waits: one key after every presentation of the last 9 passes (9 x " +
            std::to_string(C::PRESENTATIONS) + ")" + (C::TESTPASS ? ", and one after the test" : "") + ".\n";
  else
    Text += std::string("Key waits: one key after each of the ") + (C::EVERYPASSSHOWN ? Passes : "last 9") + " passes" +
            (C::TESTPASS ? ", and one after the test" : "") + ".\n";
  return Text;
}

template <class C, class P>
std::string PassesText() {
  std::string Text =
      C::ORDER == Order::Drawn
          ? "training passes of " + std::to_string(C::PRESENTATIONS) + " presentations of rows drawn at random"
      : C::ORDER == Order::Random
          ? "training passes over the " + std::to_string(C::NUMPATTERNS) + " rows, in a fresh random order each pass"
          : "training passes over the " + std::to_string(C::NUMPATTERNS) + " rows in file order";
  Text += std::string(", ") + P::SHOWS;
  if (C::WAITS == WaitsAt::EachShownPass)
    Text += C::EVERYPASSSHOWN ? ", each followed by a key wait"
                              : "; a key wait follows each of the last 9 (all, when fewer)";
  else if (C::WAITS == WaitsAt::EachShownPresentation)
    Text += "; a key wait follows every presentation of the last 9 (all, when fewer)";
  if (C::TESTPASS) Text += "; then the test pass";
  if (P::AFTER != nullptr) Text += std::string("; then ") + P::AFTER;
  if (C::WAITS == WaitsAt::Never) Text += " (there are no key waits for --no-wait to pass)";
  return help::Hanging(Text);
}

// The key waits of a run of Passes passes whose first shown pass is Quiet.
template <class C>
long WaitCount(long Passes, long Quiet) {
  if (C::WAITS == WaitsAt::Never) return 0;
  const long Shown = Passes - Quiet;
  return (C::WAITS == WaitsAt::EachShownPresentation ? Shown * C::PRESENTATIONS : Shown) + (C::TESTPASS ? 1 : 0);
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
// layer, from Net (the input clamped). Each layer's network is a value of
// its own, filled in place where the operation returns it, so a layer costs
// one copy of the network, not two (the value and its storing back).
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

// Networks handed from presentation to presentation without a copy: the
// learning step's new network is made where the next presentation reads
// it (a placement new of the value the step returns, which C++17 fills in
// place), and the two places take turns. A small network (MAXNODES up to
// 4), which the compiler keeps in registers whole, is one variable that
// each operation's value is stored back into, which keeps it there.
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

// One presentation of row Row and its learning step: clamp, every layer,
// then Show(the network after the forward pass), then learn. A larger
// network is a value of its own at each operation, made where the next one
// reads it (one copy of the network an operation). A small one (MAXNODES
// up to 4), which the compiler keeps in registers whole, is stored back
// into its place, which keeps it there.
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
    const NNETtype<C> Shown = Presented<C, M>(UpDateInputAct(In, Row, Nets.Now()));
    Show(Shown);
    Nets.Next([&] { return Learn(Shown); });
  }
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
  if (File != nullptr) WriteStatesHead(File, C::NAME, NUMNODES<C>.data(), C::NUMLAYERS, OfClasses<C>());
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
  }
  for (int L = 0; L < C::NUMLAYERS; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++) WriteState(File, Net.unit[L][u].state);
  EndStates(File);
}

// The whole run of experiment C with program P; the exit status.
template <class C, class P>
int RunExperiment(int argc, char** argv) {
  using M = typename P::Learning;
  static_assert(C::ORDER == Order::Drawn || C::PRESENTATIONS == C::NUMPATTERNS, "a pass presents every row once");
  // The help's texts are made only when --help asks for them.
  constexpr bool Momentum = requires { typename M::Changes; };
  constexpr bool TestGoals = C::TESTPASS && M::READSGOALS;
  const ProgramHelp HELP{&AboutText<C, P>,         M::RATEMEANS, &PassesText<C, P>, M::SINGLERATE, Momentum,
                         C::ORDER != Order::Drawn, TestGoals,    C::NUMINPUTS == 2, OfClasses<C>()};
  RunSettings Settings{.Rate = DefaultRate<C, M>(), .Passes = C::NUMPASSES};
  if (const int Done = ParseCommandLine(argc, argv, HELP, Settings); Done >= 0) return Done;
  const long NUMPASSES = Settings.Passes;
  const long QUIETPASSES = C::EVERYPASSSHOWN ? 0 : FirstShownPass(NUMPASSES);  // passes before it are not shown
  const bool Quiet = Settings.Quiet;
  const typename M::RateType Rate = static_cast<typename M::RateType>(Settings.Rate);
  if (const int Stop = CheckRecords(Settings, C::FILESREAD, C::FILESWRITTEN); Stop >= 0) return Stop;

  // The starting network: constructed, or (--load-net) the saved one, the
  // generator where the saving run left it (a file without its state: where
  // construction with the file's seed leaves it).
  NNETtype<C> Start = InitNet<C>(NUMNODES<C>, Settings.Seed);
  // The loops of the operations end at the configuration's counts, and
  // leave at NUMNODES when that is fewer: construction made them the same.
  for (int L = 0; L < C::NUMLAYERS; L++)
    if (NUMNODES<C>[L] != ConfiguredUnits<C>(L)) std::abort();
  // The changes of the step before, with --momentum (0 before the first).
  typename ChangesOf<M>::Type Changes{};
  SavedNet Saved;
  if (Settings.LoadNetFile != nullptr) {
    std::string Error;
    if (!LoadSavedNet<C>(Settings.LoadNetFile, C::NAME, Start, Saved, Error)) {
      std::fprintf(stderr, "%s: --load-net: %s\n", ProgramName(), Error.c_str());
      return 2;
    }
    Settings.Seed = Saved.Seed;
  }
  // A test-goal file named on the command line is a promise the run could
  // not keep at its end: one it cannot read stops it before training.
  if (Settings.TestGoalsFile != nullptr) {
    std::FILE* Goals = std::fopen(Settings.TestGoalsFile, "r");
    const int Why = errno;
    struct stat Info {};
    const bool Folder = stat(Settings.TestGoalsFile, &Info) == 0 && S_ISDIR(Info.st_mode);
    if (Goals != nullptr) std::fclose(Goals);
    if (Goals == nullptr || Folder) {
      std::fprintf(stderr, "%s: --test-goals: cannot read %s: %s\n", ProgramName(), Settings.TestGoalsFile,
                   std::strerror(Folder ? EISDIR : Why));
      return 2;
    }
  }
  if (Settings.LoadNetFile != nullptr) {
    if (Saved.HasGenerator) {
      RandState = Saved.Generator;
    } else {
      Start = InitNet<C>(NUMNODES<C>, Saved.Seed);
      ApplySavedNet<C>(Saved, Start);
    }
    if constexpr (Momentum) {
      if (!Saved.Changes.empty())
        for (int L = 1; L < C::NUMLAYERS; L++)
          for (int u = 0; u < NUMNODES<C>[L]; u++) {
            Changes.t[L][u] = Saved.Changes[L - 1][u][0];
            for (int v = 0; v < NUMNODES<C>[L - 1]; v++) Changes.c[L][u][v] = Saved.Changes[L - 1][u][v + 1];
          }
    }
  }

  if constexpr (WritesResults<P>)
    if (!P::OpenResults()) return ExitCode;
  KeyWaits Waits{false};
  if (C::WAITS != WaitsAt::Never && !Quiet)
    Waits = PrepareKeyWaits(Settings.Wait, WaitCount<C>(NUMPASSES, QUIETPASSES), NUMPASSES);

  NNETtype<C> Net = Start;
  const PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> Goals = M::ReadGoals();
  DivergenceWatch Watch{AllFinite(InPatterns) && AllFinite(Goals), M::CAUSE};
  RunRecords Records;
  if (!CreateRecords(Settings, Records)) {
    if constexpr (WritesResults<P>) P::AbandonResults();
    return ExitCode;
  }
  WriteCurveHeader<C>(Records.Curve, Settings, M::SINGLERATE, M::COLUMNS);
  WriteStatesHeader<C>(Records.States);
  // The pass measured: every one for the curve, the last for --quiet.
  const bool Measured = Records.Curve != nullptr || Quiet;
  // --save-net: the network after Done passes of this run, written whole.
  auto SaveNetwork = [&](const NNETtype<C>& Net, long Done) {
    WriteMapOf<C, M>(Settings, Net, InPatterns, Goals, Saved.Trained + Done);
    if (Settings.SaveNetFile == nullptr) return;
    const SaveInfo Info{M::SINGLERATE, C::GRIDROWS, C::GRIDCOLUMNS, Saved.Trained + Done, RandState};
    WriteWhole(Settings.SaveNetFile, [&](std::FILE* File) {
      if constexpr (Momentum)
        SaveNet(File, C::NAME, Net, Settings, Info, Settings.Momentum > 0.0 ? &Changes : nullptr);
      else
        SaveNet(File, C::NAME, Net, Settings, Info);
    });
  };

  if (!Quiet && NUMPASSES > 0) P::Banner();  // (--passes 0 trains nothing)
  typename M::Measure Before{}, Last{};
  // The order of each pass: the configuration's, or the one --order asks for.
  const Order Ord = Settings.OrderAsked < 0 ? C::ORDER : Settings.OrderAsked == 1 ? Order::Random : Order::File;
  const bool FileOrder = Ord == Order::File;
  short Rows[C::PRESENTATIONS];
  ConfusionTable<C> Confusion;  // --confusion: of the last pass (or the test)
  // The passes, made once for each way a run may learn and order its rows,
  // so that none of them asks at every presentation: with momentum or with
  // the system's step; in file order or another.
  auto Train = [&](auto WithMomentum, auto InFileOrder) {
    // The networks in a variable of the loop's own, which the compiler can
    // keep in registers (a small network) as no lambda refers to it.
    HeldNetwork<C, M> Held;
    Held.Start(Net);
    long UntilSaved = Settings.Every;  // passes until --every saves
    for (long LCV = 0; LCV < NUMPASSES; LCV++) {
      const Place Here{LCV, NUMPASSES, LCV >= QUIETPASSES, false};
      std::FILE* const States = LCV == NUMPASSES - 1 ? Records.States : nullptr;
      ConfusionTable<C>* const Confused = LCV == NUMPASSES - 1 && Settings.Confusion ? &Confusion : nullptr;
      typename M::Measure Measure{};
      if constexpr (!InFileOrder) OrderPass<C>(Rows, Ord);
      for (short Pattern = 0; Pattern < C::PRESENTATIONS; Pattern++) {
        const short Row = InFileOrder ? Pattern : Rows[Pattern];
        auto Show = [&](const NNETtype<C>& Shown) {
          if (Measured) Measure = M::Add(Measure, Shown, Goals, Row, Pattern);
          if (States != nullptr) WriteStates<C>(States, LCV, nullptr, Row, Shown, Goals.p[Row]);
          if constexpr (OfClasses<C>() && !C::TESTPASS)
            if (Confused != nullptr) Confused->Add(Shown, Goals.p[Row]);
          if (!Quiet) {
            P::Show(Shown, Goals.p[Row], Row, Here);
            if (C::WAITS == WaitsAt::EachShownPresentation && Here.Shown)
              KeyWait(Waits, LCV, Pattern, C::PRESENTATIONS);
          }
        };
        // (The module's own test first: a module without momentum has no
        // such step, and its run never names it.)
        bool Stepped = false;
        if constexpr (Momentum) {
          if constexpr (WithMomentum) {  // the step with momentum, beside the system's
            M::StepWithMomentum(Held.Net, InPatterns, Goals, Row, Rate, Show, Settings.Momentum, Changes);
            Stepped = true;
          }
        }
        if constexpr (StepsInPlace<M>) {
          if (!Stepped) M::Step(Held.Net, InPatterns, Goals, Row, Rate, Show);
        } else {
          if (!Stepped)
            PresentAndLearn<C, M>(Held, InPatterns, Row, Show,
                                  [&](const NNETtype<C>& Shown) { return M::Learn(Shown, Goals, Row, Rate); });
        }
      }
      WatchPass(Watch, Held.Now(), LCV);
      if (UntilSaved != 0 && --UntilSaved == 0) {
        UntilSaved = Settings.Every;
        if (LCV + 1 < NUMPASSES) SaveNetwork(Held.Now(), LCV + 1);  // the last pass's, after the loop
      }
      M::WritePass(Records.Curve, LCV, Measure, LCV == 0 ? Measure : Before);
      Before = Measure;
      if (!Quiet) {
        P::EndOfPass(Measure, Here);
        if (C::WAITS == WaitsAt::EachShownPass && Here.Shown) {
          KeyWait(Waits, LCV);
          P::AfterWait();
        }
      }
    }
    Last = Before;
    Net = Held.Now();
  };
  using Yes = std::true_type;
  using No = std::false_type;
  bool Done = false;
  if constexpr (Momentum) {
    if (Settings.Momentum > 0.0) {
      FileOrder ? Train(Yes{}, Yes{}) : Train(Yes{}, No{});
      Done = true;
    }
  }
  if (!Done) FileOrder ? Train(No{}, Yes{}) : Train(No{}, No{});
  if (Settings.SaveNetFile != nullptr || Settings.MapFile != nullptr) SaveNetwork(Net, NUMPASSES);

  // --passes 0 where there is neither a test pass nor a recording pass:
  // one pass of the training rows without learning, shown as a reported pass.
  if constexpr (!C::TESTPASS && !WritesResults<P>) {
    if (NUMPASSES == 0) {
      const Place Here{0, 1, true, false};
      typename M::Measure Measure{};
      OrderPass<C>(Rows, Ord);
      for (short Pattern = 0; Pattern < C::PRESENTATIONS; Pattern++) {
        const short Row = Rows[Pattern];
        Net = Presented<C, M>(UpDateInputAct(InPatterns, Row, Net));
        Measure = M::Add(Measure, Net, Goals, Row, Pattern);
        if (Records.States != nullptr) WriteStates<C>(Records.States, 0, "tried", Row, Net, Goals.p[Row]);
        if (Settings.Confusion) Confusion.Add(Net, Goals.p[Row]);
        if (!Quiet) P::Show(Net, Goals.p[Row], Row, Here);
      }
      if (!Quiet) {
        P::EndOfPass(Measure, Here);
        if (C::WAITS == WaitsAt::EachShownPass) P::AfterWait();
      }
      Last = Measure;
    }
  }
  // (With --passes 0 and a test pass, nothing was presented before the test.)
  if (Quiet && (NUMPASSES > 0 || (!C::TESTPASS && !WritesResults<P>)))
    std::printf("training: %ld pass%s, %s\n", NUMPASSES, NUMPASSES == 1 ? "" : "es", M::Summary(Last).c_str());
  else if (Quiet)
    std::printf("training: 0 passes\n");
  if constexpr (OfClasses<C>() && !C::TESTPASS)
    if (Settings.Confusion) Confusion.Print(NUMPASSES > 0 ? "last pass's rows" : "rows tried");

  if constexpr (C::TESTPASS) {
    const PATTERNtype<C, C::NUMTESTPATTERNS> Test = InitTestPatterns<C>();
    PATTERNtype<C, C::NUMTESTPATTERNS> TestGoal{};
    const bool Goaled = P::TESTGOALS || Settings.TestGoalsFile != nullptr;
    if constexpr (TestGoals)
      if (Goaled)
        TestGoal = M::ReadTestGoals(Settings.TestGoalsFile != nullptr ? Settings.TestGoalsFile : "nntestout.dat");
    typename M::Measure Tested{};
    if (!Quiet) P::TestBanner();
    for (short Row = 0; Row < C::NUMTESTPATTERNS; Row++) {
      Net = Presented<C, M>(UpDateInputAct(Test, Row, Net));
      if constexpr (TestGoals) Tested = M::Add(Tested, Net, TestGoal, Row, Row);
      if (Records.States != nullptr)
        WriteStates<C>(Records.States, 0, "test", Row, Net, TestGoals && Goaled ? TestGoal.p[Row] : nullptr);
      if constexpr (OfClasses<C>())
        if (Settings.Confusion) Confusion.Add(Net, TestGoal.p[Row]);
      if (!Quiet) P::Show(Net, TestGoal.p[Row], Row, Place{-1, NUMPASSES, true, true});
    }
    if (!Quiet) P::AfterTest();
    // The experiment's own transcript tells the test's score; the line is
    // added where it does not, and in a quiet run.
    if constexpr (TestGoals)
      if (Goaled && (Quiet || !P::TESTGOALS))
        std::printf("test: right %ld of %d, sse %.9g\n", Tested.Right, static_cast<int>(C::NUMTESTPATTERNS),
                    Unsigned(Tested.SumSquared));
    if constexpr (OfClasses<C>())
      if (Settings.Confusion) Confusion.Print("test rows");
    if (C::WAITS != WaitsAt::Never && !Quiet) KeyWait(Waits, -1);
  }
  // --passes 0 of a program that records its rows (hiddenmap): the states of
  // its recording pass, every row once in file order.
  if constexpr (WritesResults<P> && !C::TESTPASS)
    if (NUMPASSES == 0 && Records.States != nullptr)
      for (short Row = 0; Row < C::NUMPATTERNS; Row++)
        WriteStates<C>(Records.States, 0, "tried", Row, Presented<C, M>(UpDateInputAct(InPatterns, Row, Net)),
                       Goals.p[Row]);
  if constexpr (WritesResults<P>) P::WriteResults(Net, InPatterns);
  CloseRecords(Records, Settings);
  return ExitCode;
}

}  // namespace nn
