// One presentation with its learning step (clamp, every layer, update) for
// each program's network shape, and parity2's whole training schedule.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef NN_FANN
#include <floatfann.h>
#endif

#include "nnbkprop.h"
#include "nncompet.h"
#include "nnexperiments.h"
#include "nnhebbln.h"
#include "nnloadin.h"
#include "nnrun.h"
#include "nnstep.h"

using namespace nn;

// Input rows and goals that vary with the row, so no step is trivial.
template <class C>
void Fill(PATTERNtype<C>& In, PATTERNtype<C>& Goal) {
  for (int P = 0; P < C::NUMPATTERNS; P++) {
    for (int U = 0; U < C::NUMINPUTS; U++) In.p[P][U] = static_cast<float>((P * 7 + U * 3) % 5) / 4.0f;
    for (int j = 0; j < C::NUMOUTPUTS; j++) Goal.p[P][j] = static_cast<float>((P + j) % 2);
  }
}

// One presentation and its learning step, as the programs' shared run
// does it: fused in place, on the path the run takes (or the one asked).
template <class C>
void Present(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goal, short Pattern,
             StepPath Path = PathFor<C>()) {
  PresentAndStep(Net, In, Goal, Pattern, LEARNRATE, Path, [](const NNETtype<C>&) {});
}

// A shape's rows, goals and network, presented row after row.
template <class C>
struct Presentations {
  PATTERNtype<C> In{}, Goal{};
  NNETtype<C> Net;
  StepPath Path = PathFor<C>();
  short Pattern = 0;  // the row presented next
  Presentations() {
    Fill(In, Goal);
    Net = InitNet<C>(NUMNODES<C>);
  }
  // The next row to another consumer (the outside library) in turn.
  short TakeRow() {
    const short Row = Pattern;
    Pattern = static_cast<short>((Pattern + 1) % C::NUMPATTERNS);
    return Row;
  }
  // Presents the next row, with its learning step.
  void Next() {
    Present(Net, In, Goal, Pattern, Path);
    benchmark::DoNotOptimize(Net);
    TakeRow();
  }
  // Times Count presentations with their steps: nanoseconds a step.
  double Time(int Count) {
    const auto Start = std::chrono::steady_clock::now();
    for (int k = 0; k < Count; k++) Next();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() / Count;
  }
};

template <class C>
void BM_PresentAndLearn(benchmark::State& state) {
  Presentations<C> P;
  for (auto _ : state) P.Next();
  state.SetItemsProcessed(state.iterations());
}

// Every supervised experiment of the build's list, named with its shape.
template <class C>
std::string ShapeName(const char* Name) {
  std::string Text = std::string("PresentAndLearn/") + Name + "_" + std::to_string(C::NUMINPUTS);
  for (int L = 1; L + 1 < C::NUMLAYERS; L++) Text += "-" + std::to_string(C::HIDDENNODES[L]);
  return Text + "-" + std::to_string(C::NUMOUTPUTS);
}
template <class C>
int RegisterShape(const char* Name, bool Supervised) {
  if (Supervised) benchmark::RegisterBenchmark(ShapeName<C>(Name).c_str(), BM_PresentAndLearn<C>);
  return 0;
}
#define NN_BENCH_SHAPE(Name, Config, Module) RegisterShape<Config>(#Name, std::string(#Module) == "nnbackprop"),
const int ShapesRegistered[] = {NN_EACH_EXPERIMENT(NN_BENCH_SHAPE)};
#undef NN_BENCH_SHAPE

// clusternet: clamp, the output layer, its competition, the Hebbian step.
void BM_CompeteAndLearn(benchmark::State& state) {
  using C = ClusterNet;
  PATTERNtype<C> In{}, Unused{};
  Fill(In, Unused);
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  short Pattern = 0;
  for (auto _ : state) {
    Net = UpDateInputAct(In, Pattern, Net);
    Net = AllOrNoneLayerActs(UpDateLayerAct(Net, 1), 1);
    Net = UpDateWeightandThresh(Net);
    benchmark::DoNotOptimize(Net);
    Pattern = static_cast<short>((Pattern + 1) % C::NUMPATTERNS);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompeteAndLearn)->Name("PresentAndLearn/clusternet_16-4");

// parity2's schedule without its console: construction, then 10,000 passes
// of the four exclusive-or rows, 40,000 learning steps.
void BM_Parity2Schedule(benchmark::State& state) {
  using C = Parity2;
  PATTERNtype<C> In{}, Goal{};
  const float Rows[4][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  for (int P = 0; P < 4; P++) {
    In.p[P][0] = Rows[P][0];
    In.p[P][1] = Rows[P][1];
    Goal.p[P][0] = Rows[P][2];
  }
  for (auto _ : state) {
    NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
    for (int LCV = 0; LCV < 10000; LCV++)
      for (short Pattern = 0; Pattern < 4; Pattern++) Present(Net, In, Goal, Pattern);
    benchmark::DoNotOptimize(Net);
  }
  state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_Parity2Schedule)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// ---------------------------------------------------------------------------
// One presentation with its learning step against the outside library's
// incremental training of the same shape (rate 0.25, logistic units,
// steepness 0.5 so that both compute 1 / (1 + e^-x)), side by side in one
// run: each round times a block of steps of the lab, then of the library,
// so a machine that speeds up or slows down does so for both; the counters
// are the medians in nanoseconds per step and their ratio.

// A wide network the lab's seven do not have: 64 inputs, 32 hidden, 10 outputs.
struct Wide64 {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 64;
  static constexpr short NUMPATTERNS = 16;
  static constexpr short NUMINPUTS = 64;
  static constexpr std::array<short, 11> HIDDENNODES{0, 32};
  static constexpr short NUMOUTPUTS = 10;
  static constexpr short OUTPUTACTFN = 1;
};

// The shapes of iris and digits, which the engine runs (their step is this
// one, on views of the engine's layers).
struct Shape483 {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 8;
  static constexpr short NUMPATTERNS = 120;
  static constexpr short NUMINPUTS = 4;
  static constexpr std::array<short, 11> HIDDENNODES{0, 8};
  static constexpr short NUMOUTPUTS = 3;
  static constexpr short OUTPUTACTFN = 1;
};
struct Shape641610 {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 64;
  static constexpr short NUMPATTERNS = 1500;
  static constexpr short NUMINPUTS = 64;
  static constexpr std::array<short, 11> HIDDENNODES{0, 16};
  static constexpr short NUMOUTPUTS = 10;
  static constexpr short OUTPUTACTFN = 1;
};

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

#ifdef NN_FANN
template <class C>
void BM_StepSideBySide(benchmark::State& State) {
  Presentations<C> P;
  const unsigned Layers = C::NUMLAYERS;
  unsigned Sizes[3] = {static_cast<unsigned>(C::NUMINPUTS), static_cast<unsigned>(C::HIDDENNODES[1]),
                       static_cast<unsigned>(C::NUMOUTPUTS)};
  if (Layers == 2) Sizes[1] = Sizes[2];
  struct fann* Ann = fann_create_standard_array(Layers, Sizes);
  fann_set_activation_function_hidden(Ann, FANN_SIGMOID);
  fann_set_activation_function_output(Ann, FANN_SIGMOID);
  fann_set_activation_steepness_hidden(Ann, 0.5f);
  fann_set_activation_steepness_output(Ann, 0.5f);
  fann_set_learning_rate(Ann, 0.25f);
  fann_set_training_algorithm(Ann, FANN_TRAIN_INCREMENTAL);
  constexpr int BLOCK = 2000;
  std::vector<double> Lab, Fann;
  for (auto _ : State) {
    Lab.push_back(P.Time(BLOCK));
    auto Middle = std::chrono::steady_clock::now();
    for (int k = 0; k < BLOCK; k++) {
      const short Row = P.TakeRow();
      fann_train(Ann, P.In.p[Row], P.Goal.p[Row]);
    }
    auto End = std::chrono::steady_clock::now();
    Fann.push_back(std::chrono::duration<double, std::nano>(End - Middle).count() / BLOCK);
  }
  State.counters["lab_ns"] = MedianOf(Lab);
  State.counters["fann_ns"] = MedianOf(Fann);
  State.counters["lab_vs_fann"] = MedianOf(Lab) / MedianOf(Fann);
  fann_destroy(Ann);
}
BENCHMARK(BM_StepSideBySide<Parity2>)->Name("StepSideBySide/2-2-1")->Iterations(200);
BENCHMARK(BM_StepSideBySide<TrainTest>)->Name("StepSideBySide/8-2-1")->Iterations(200);
BENCHMARK(BM_StepSideBySide<HiddenMap>)->Name("StepSideBySide/16-10-4")->Iterations(200);
BENCHMARK(BM_StepSideBySide<GridSpot>)->Name("StepSideBySide/25-9")->Iterations(200);
BENCHMARK(BM_StepSideBySide<Wide64>)->Name("StepSideBySide/64-32-10")->Iterations(60);
BENCHMARK(BM_StepSideBySide<Shape483>)->Name("StepSideBySide/4-8-3")->Iterations(200);
BENCHMARK(BM_StepSideBySide<Shape641610>)->Name("StepSideBySide/64-16-10")->Iterations(60);
#endif

// ---------------------------------------------------------------------------
// The two paths of the step side by side, shape by shape, in alternated
// blocks: what the wider vectors buy (the run takes them where WideLayers
// says). Without AVX2 the wide path is not timed.
template <class C>
void BM_StepPaths(benchmark::State& State) {
  Presentations<C> Base, Wide;
  Base.Path = StepPath::Baseline;
  Wide.Path = StepPath::Wide;
  const bool HasWide = ProcessorPath() == StepPath::Wide || std::getenv("NN_BASELINE") != nullptr;
  constexpr int BLOCK = 2000;
  std::vector<double> B, W;
  for (auto _ : State) {
    B.push_back(Base.Time(BLOCK));
    if (HasWide && WideLayers<C>()) W.push_back(Wide.Time(BLOCK));
  }
  State.counters["baseline_ns"] = MedianOf(B);
  if (!W.empty()) {
    State.counters["wide_ns"] = MedianOf(W);
    State.counters["wide_vs_baseline"] = MedianOf(W) / MedianOf(B);
  }
}
BENCHMARK(BM_StepPaths<Parity2>)->Name("StepPaths/2-2-1")->Iterations(200);
BENCHMARK(BM_StepPaths<TrainTest>)->Name("StepPaths/8-2-1")->Iterations(200);
BENCHMARK(BM_StepPaths<Shape483>)->Name("StepPaths/4-8-3")->Iterations(200);
BENCHMARK(BM_StepPaths<HiddenMap>)->Name("StepPaths/16-10-4")->Iterations(200);
BENCHMARK(BM_StepPaths<GridSpot>)->Name("StepPaths/25-9")->Iterations(200);
BENCHMARK(BM_StepPaths<Shape641610>)->Name("StepPaths/64-16-10")->Iterations(60);
BENCHMARK(BM_StepPaths<Wide64>)->Name("StepPaths/64-32-10")->Iterations(60);

// Where one presentation's time goes, shape by shape, on the run's path:
// the step (step_ns), its forward pass alone (forward_ns: the clamp and
// every layer), and its exponentials (exp_ns: one std::exp, timed on the
// arguments a logistic unit meets, times the logistic units); sums_ns is
// the forward pass without them, learn_ns the deltas and the update.
template <class C>
void BM_StepParts(benchmark::State& State) {
  Presentations<C> P;
  NNETtype<C> Forwarded = P.Net;
  int Logistic = 0;
  for (int L = 1; L < C::NUMLAYERS; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++) Logistic += P.Net.unit[L][u].actfn == ACT_LOGISTIC;
  constexpr int BLOCK = 2000;
  std::vector<double> Step, Forward, Exp;
  std::vector<double> Arguments(BLOCK);
  for (int k = 0; k < BLOCK; k++) Arguments[k] = -4.0 + 8.0 * k / BLOCK;
  for (auto _ : State) {
    Step.push_back(P.Time(BLOCK));
    auto Forwards = std::chrono::steady_clock::now();
    for (int k = 0; k < BLOCK; k++) {
      if (P.Path == StepPath::Wide)
        step::ForwardWide<C, true>(Forwarded, P.In, static_cast<short>(k % C::NUMPATTERNS));
      else
        step::ForwardBaseline<C, true>(Forwarded, P.In, static_cast<short>(k % C::NUMPATTERNS));
      benchmark::DoNotOptimize(Forwarded);
    }
    auto Exponentials = std::chrono::steady_clock::now();
    double Sum = 0;
    for (int k = 0; k < BLOCK; k++) Sum += 1.0 / (1.0 + std::exp(-Arguments[k]));
    benchmark::DoNotOptimize(Sum);
    auto End = std::chrono::steady_clock::now();
    Forward.push_back(std::chrono::duration<double, std::nano>(Exponentials - Forwards).count() / BLOCK);
    Exp.push_back(std::chrono::duration<double, std::nano>(End - Exponentials).count() / BLOCK);
  }
  const double StepNs = MedianOf(Step), ForwardNs = MedianOf(Forward), ExpNs = Logistic * MedianOf(Exp);
  State.counters["step_ns"] = StepNs;
  State.counters["forward_ns"] = ForwardNs;
  State.counters["exp_ns"] = ExpNs;
  State.counters["sums_ns"] = ForwardNs - ExpNs;
  State.counters["learn_ns"] = StepNs - ForwardNs;
}
BENCHMARK(BM_StepParts<Parity2>)->Name("StepParts/2-2-1")->Iterations(200);
BENCHMARK(BM_StepParts<TrainTest>)->Name("StepParts/8-2-1")->Iterations(200);
BENCHMARK(BM_StepParts<HiddenMap>)->Name("StepParts/16-10-4")->Iterations(200);
BENCHMARK(BM_StepParts<GridSpot>)->Name("StepParts/25-9")->Iterations(200);
BENCHMARK(BM_StepParts<Wide64>)->Name("StepParts/64-32-10")->Iterations(60);
BENCHMARK(BM_StepParts<Shape483>)->Name("StepParts/4-8-3")->Iterations(200);
BENCHMARK(BM_StepParts<Shape641610>)->Name("StepParts/64-16-10")->Iterations(60);
