// The engine's network (nnnetwork.h): construction and the step, through
// the step's views of backprop/nnstep.h.
#include "nnnetwork.h"

#include <algorithm>
#include <cmath>

namespace nn::engine {

namespace {

// The predicates of the compiled step (WideSums, WideUpdate), of a layer
// of U units over I.
bool SumsWideFor(int U, int I) { return static_cast<long>(U) * I >= 200; }
// The two tests differ, so a layer may take the wide update with the narrow sums: 3 units over 8
// inputs make 24, enough here but well short of 200.
bool UpdateWideFor(int U, int I) { return I >= 8 && static_cast<long>(U) * I >= 24; }

step::Flat ViewOf(Layer& L) { return L.View(); }

// The output layer's deltas, of the network's error.
[[gnu::always_inline]] inline void OutputDeltasOf(Network& Net, const float* Goal) {
  const int Top = Net.Top();
  if (Net.CrossEntropy)
    step::OutputDeltas<true>(ViewOf(Net.L[Top]), Net.L[Top].Units, Goal, Net.Delta.data());
  else
    step::OutputDeltas(ViewOf(Net.L[Top]), Net.L[Top].Units, Goal, Net.Delta.data());
}

// Delta is filled once, for the output layer, and the same array then goes to each layer's
// LearnRows in turn, so the walk must run from the top down. Layer 1 takes the <false> form, as
// below it are just inputs. ChangesOf gives a layer's momentum changes, or step::None where there
// are none to keep.
template <class Ch>
[[gnu::always_inline]] inline void LearnLayers(Network& Net, const float* Goal, float Rate, double Momentum,
                                               Ch&& ChangesOf) {
  const int Top = Net.Top();
  float* const Delta = Net.Delta.data();
  OutputDeltasOf(Net, Goal);
  for (int k = Top; k >= 1; k--) {
    Layer& Here = Net.L[k];
    const auto Changes = ChangesOf(k, Here.Inputs);
    if (k > 1)
      step::LearnRows<true>(ViewOf(Here), ViewOf(Net.L[k - 1]), Here.Units, Here.Inputs, Delta, Rate, Momentum, Changes,
                            Net.Err.data());
    else
      step::LearnRows<false>(ViewOf(Here), ViewOf(Net.L[k - 1]), Here.Units, Here.Inputs, Delta, Rate, Momentum,
                             Changes, Net.Err.data());
  }
}

// The same walk as LearnLayers, but the form is chosen layer by layer: a network on the wide path
// still updates its small layers with the plain LearnRows. The wide rows also work in Net.S.
template <class Ch>
[[gnu::target("avx2"), gnu::always_inline]] inline void LearnLayersWide(Network& Net, const float* Goal, float Rate,
                                                                        double Momentum, Ch&& ChangesOf) {
  const int Top = Net.Top();
  float* const Delta = Net.Delta.data();
  OutputDeltasOf(Net, Goal);
  for (int k = Top; k >= 1; k--) {
    Layer& Here = Net.L[k];
    const step::Flat Row = ViewOf(Here), Below = ViewOf(Net.L[k - 1]);
    const int U = Here.Units, I = Here.Inputs;
    const auto Changes = ChangesOf(k, I);
    if (UpdateWideFor(U, I)) {
      if (k > 1)
        step::LearnRowsWide<true>(Row, Below, U, I, Delta, Rate, Momentum, Changes, Net.S.data(), Net.Err.data());
      else
        step::LearnRowsWide<false>(Row, Below, U, I, Delta, Rate, Momentum, Changes, Net.S.data(), Net.Err.data());
    } else if (k > 1) {
      step::LearnRows<true>(Row, Below, U, I, Delta, Rate, Momentum, Changes, Net.Err.data());
    } else {
      step::LearnRows<false>(Row, Below, U, I, Delta, Rate, Momentum, Changes, Net.Err.data());
    }
  }
}

// Just the first Inputs() states are written; the context units behind them must keep what
// ResetContext or CopyContext put there.
void Clamp(Network& Net, const float* In) {
  float* const State = Net.L[0].State.data();
  const int Inputs = Net.Inputs();
  for (int j = 0; j < Inputs; j++) State[j] = In[j];
}

[[gnu::noinline]] void ForwardBaseline(Network& Net, const float* In) {
  Clamp(Net, In);
  for (int k = 1; k <= Net.Top(); k++)
    step::Sums<true>(ViewOf(Net.L[k]), ViewOf(Net.L[k - 1]), Net.L[k].Units, Net.L[k].Inputs, Net.Act.data(),
                     Net.Zeros.data());
}

[[gnu::target("avx2"), gnu::noinline]] void ForwardWide(Network& Net, const float* In) {
  Clamp(Net, In);
  // The room is shared by the layers in turn, which works because each array is sized for the
  // widest one. Acc is a float vector read as groups of four.
  const step::WideRoom Room{Net.S.data(), Net.Zeros.data(), Net.W.data(), reinterpret_cast<__m128*>(Net.Acc.data()),
                            Net.Act.data()};
  for (int k = 1; k <= Net.Top(); k++) {
    const int U = Net.L[k].Units, I = Net.L[k].Inputs;
    if (SumsWideFor(U, I))
      step::SumsWide(ViewOf(Net.L[k]), ViewOf(Net.L[k - 1]), U, I, Room);
    else
      step::Sums<true>(ViewOf(Net.L[k]), ViewOf(Net.L[k - 1]), U, I, Net.Act.data(), Net.Zeros.data());
  }
}

auto NoneOf = [](int, int) { return step::None{}; };

[[gnu::noinline]] void LearnBaseline(Network& Net, const float* Goal, float Rate) {
  LearnLayers(Net, Goal, Rate, 0.0, NoneOf);
}
[[gnu::target("avx2"), gnu::noinline]] void LearnWide(Network& Net, const float* Goal, float Rate) {
  LearnLayersWide(Net, Goal, Rate, 0.0, NoneOf);
}
[[gnu::noinline]] void LearnBaselineM(Network& Net, const float* Goal, float Rate, double Momentum, Changes& Ch) {
  // The view points into Ch's own arrays, so the step updates the caller's changes in place, ready
  // for the next call.
  LearnLayers(Net, Goal, Rate, Momentum, [&](int L, int I) { return Ch.View(L, I); });
}
[[gnu::target("avx2"), gnu::noinline]] void LearnWideM(Network& Net, const float* Goal, float Rate, double Momentum,
                                                       Changes& Ch) {
  LearnLayersWide(Net, Goal, Rate, Momentum, [&](int L, int I) { return Ch.View(L, I); });
}

}  // namespace

std::vector<int> Network::Shape() const {
  std::vector<int> Out;
  for (const Layer& k : L) Out.push_back(k.Units);
  // L[0].Units counts the context units too: with 4 inputs and 8 context units it is 12, and the
  // shape must say 4.
  Out[0] = Inputs();
  return Out;
}

std::string Network::ShapeText() const {
  std::string Text;
  for (const int Units : Shape()) Text += (Text.empty() ? "" : "-") + std::to_string(Units);
  return Text;
}

// Worked in double, since two layers of 65,536 units already have 2^32 weights between them. For
// 4-8-3 with no copies there are 56 weights and 15 units: 4 x 71 + 14 x 15 = 494 bytes. With 8
// context units, 64 weights and 8 units more make it 894.
double NetworkBytes(const std::vector<int>& Shape, int Copies, int Context) {
  double Weights = static_cast<double>(Context) * (Shape.size() > 1 ? Shape[1] : 0), Units = Context;
  for (std::size_t k = 0; k < Shape.size(); k++) {
    Units += Shape[k];
    if (k > 0) Weights += static_cast<double>(Shape[k]) * Shape[k - 1];
  }
  return 4.0 * (Weights + Units) * (1 + Copies) + 14.0 * Units;
}

Network BuildNetwork(const std::vector<int>& Shape, const Units& U, std::uint16_t Seed, int Context) {
  Network Net;
  Net.CrossEntropy = U.CrossEntropy;
  Net.Context = Context;
  // Seeded before the first draw, so the starting weights depend on the seed and on the order of
  // the draws below; a draw added or moved would change every network built from a given seed.
  srand(Seed);
  int Widest = 0;
  for (std::size_t k = 0; k < Shape.size(); k++) {
    Layer L;
    // The context units widen layer 0 and the rows of layer 1 alike: 4-8-3 with 8 context units
    // has 12 units in layer 0 and 12 inputs to each unit of layer 1.
    L.Units = Shape[k] + (k == 0 ? Context : 0);
    L.Inputs = k == 0 ? 0 : Shape[k - 1] + (k == 1 ? Context : 0);
    L.State.assign(L.Units, 1.0f);
    L.Thresh.assign(L.Units, k == 0 ? -5.0f : 0.0f);
    const bool IsHidden = k > 0 && k + 1 < Shape.size();  // (a hidden layer's type, from 1)
    // Hidden layers count from k = 1 and their codes from 0, hence k - 1. For the input and output
    // layers the value chosen here goes unused.
    const short Hidden = U.Hidden.empty() || !IsHidden ? ACT_LOGISTIC
                         : U.Hidden.size() == 1        ? U.Hidden[0]
                                                       : U.Hidden[k - 1];
    L.Act.assign(L.Units, k == 0 ? ACT_NONE : k + 1 == Shape.size() ? U.Output : Hidden);
    L.Weights.assign(static_cast<std::size_t>(L.Units) * L.Inputs, 0.0f);
    const double Root = std::sqrt(static_cast<double>(L.Inputs));
    auto Start = [&] {
      // With 4 inputs Root is 2, so a draw of 24576 gives d = 0.75 and a start of (1.5 - 1) / 2 =
      // 0.25. More inputs give smaller starting weights. Root is 0 for the input layer, which
      // draws nothing.
      if (!U.FanIn) return Draw();
      const double d = nn::rand() / 32768.0;
      return static_cast<float>((2.0 * d - 1.0) / Root);
    };
    for (int u = 0; u < L.Units && k > 0; u++) {
      L.Thresh[u] = Start();
      for (int v = 0; v < L.Inputs; v++) L.Row(u)[v] = Start();
    }
    Widest = std::max(Widest, L.Units);
    Net.L.push_back(std::move(L));
  }
  ResetContext(Net);  // (the states a sequence begins with)
  // Widest counts layer 0 with its context units. For 4-8-3 without context it is 8, so Room is
  // 12; the 4 to spare let a group of lanes run past a layer's last unit.
  const std::size_t Room = Widest + 4;
  Net.Delta.assign(Room, 0.0f), Net.Err.assign(Room, 0.0f), Net.Act.assign(Room, 0.0f), Net.Zeros.assign(Room, 0.0f);
  Net.S.assign(Room, 0.0), Net.W.assign(Room, nullptr), Net.Acc.assign(Room + 4, 0.0f);
  return Net;
}

// Layer 0 gets an entry too, with no weights, so that the index k means the same layer here as in
// Net.L.
Changes NoChangesYet(const Network& Net) {
  Changes Ch;
  for (const Layer& L : Net.L) {
    Ch.T.emplace_back(L.Units, 0.0f);
    Ch.C.emplace_back(static_cast<std::size_t>(L.Units) * L.Inputs, 0.0f);
  }
  return Ch;
}

// One layer large enough for either wide form is sufficient. In 4-8-3 the hidden layer has too few
// inputs, but the output layer's 3 units over 8 inputs reach 24, so the processor is asked; 2-2-1
// stays on the baseline without asking.
StepPath PathOf(const Network& Net) {
  for (int k = 1; k <= Net.Top(); k++)
    if (SumsWideFor(Net.L[k].Units, Net.L[k].Inputs) || UpdateWideFor(Net.L[k].Units, Net.L[k].Inputs))
      return ProcessorPath();
  return StepPath::Baseline;
}

void Forward(Network& Net, const float* In, StepPath Path) {
  Path == StepPath::Wide ? ForwardWide(Net, In) : ForwardBaseline(Net, In);
}

// Without context units Inputs() equals the layer's size and the range is empty, so BuildNetwork
// can call this for any network.
void ResetContext(Network& Net) { std::fill(Net.L[0].State.begin() + Net.Inputs(), Net.L[0].State.end(), 0.5f); }

// Must follow the learning step: layer 1's update reads the states of L[0], and copying sooner
// would have it learn from inputs it was not run on. Layer 1 must have at least Context units.
void CopyContext(Network& Net) {
  std::copy(Net.L[1].State.begin(), Net.L[1].State.begin() + Net.Context, Net.L[0].State.begin() + Net.Inputs());
}

// Relies on the states the last Forward left in the layers, so the two must be called in pairs on
// the same row.
void Learn(Network& Net, const float* Goal, float Rate, StepPath Path) {
  Path == StepPath::Wide ? LearnWide(Net, Goal, Rate) : LearnBaseline(Net, Goal, Rate);
}

void LearnWithMomentum(Network& Net, const float* Goal, float Rate, double Momentum, Changes& Ch, StepPath Path) {
  Path == StepPath::Wide ? LearnWideM(Net, Goal, Rate, Momentum, Ch) : LearnBaselineM(Net, Goal, Rate, Momentum, Ch);
}

}  // namespace nn::engine
