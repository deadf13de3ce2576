// One presentation with its learning step (clamp, every layer, update) for
// each program's network shape, and parity2's whole training schedule.
#include <benchmark/benchmark.h>

#include <string>

#include "nnbkprop.h"
#include "nncompet.h"
#include "nnexperiments.h"
#include "nnhebbln.h"
#include "nnloadin.h"

using namespace nn;

// Input rows and goals that vary with the row, so no step is trivial.
template <class C>
void Fill(PATTERNtype<C>& In, PATTERNtype<C>& Goal) {
  for (int P = 0; P < C::NUMPATTERNS; P++) {
    for (int U = 0; U < C::NUMINPUTS; U++) In.p[P][U] = static_cast<float>((P * 7 + U * 3) % 5) / 4.0f;
    for (int j = 0; j < C::NUMOUTPUTS; j++) Goal.p[P][j] = static_cast<float>((P + j) % 2);
  }
}

// One presentation and its learning step, as the programs write it.
template <class C>
void Present(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goal, short Pattern) {
  Net = UpDateInputAct(In, Pattern, Net);
  for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
  Net = UpDateWeightandThresh(Net, Goal, Pattern);
}

template <class C>
void BM_PresentAndLearn(benchmark::State& state) {
  PATTERNtype<C> In{}, Goal{};
  Fill(In, Goal);
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  short Pattern = 0;
  for (auto _ : state) {
    Present(Net, In, Goal, Pattern);
    benchmark::DoNotOptimize(Net);
    Pattern = static_cast<short>((Pattern + 1) % C::NUMPATTERNS);
  }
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
