// The engine's network: any shape, built at run time from an experiment's
// description. Each layer is flat arrays (states, thresholds, activation
// codes, and its weight rows, one row of the layer below's units a unit),
// which the step (backprop/nnstep.h) reads through a view, as it reads the
// compiled programs' records: one arithmetic, so the engine and a compiled
// program give the same bits from the same network, rows and settings.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nnstep.h"

namespace nn::engine {

struct Layer {
  int Units = 0, Inputs = 0;                  // Inputs: the units of the layer below (0 for the input layer)
  std::vector<float> State, Thresh, Weights;  // Weights: Units rows of Inputs
  std::vector<short> Act;
  step::Flat View() { return {State.data(), Thresh.data(), Weights.data(), Act.data(), Inputs}; }
  const float* Row(int u) const { return Weights.data() + static_cast<long>(u) * Inputs; }
  float* Row(int u) { return Weights.data() + static_cast<long>(u) * Inputs; }
};

// The momentum form's changes, laid out as the layers: T a threshold's, C a
// weight's (layer 0 holds none).
struct Changes {
  std::vector<std::vector<float>> T, C;
  step::FlatChanges View(int L, int Inputs) { return {T[L].data(), C[L].data(), Inputs}; }
};

// A simple recurrent network has Context context units: L[0] holds the
// inputs and then the context units, a copy of layer 1's states from the
// presentation before, which layer 1's rows take after the inputs as
// inputs of their own. The step needs nothing more: it learns from the
// context as from any input (no error flows back through it).
struct Network {
  std::vector<Layer> L;       // L[0]: the inputs (and after them the context units)
  bool CrossEntropy = false;  // the output deltas are goal minus state (the cross-entropy's)
  int Context = 0;            // context units (0: none), as many as layer 1's units
  int Top() const { return static_cast<int>(L.size()) - 1; }
  int Inputs() const { return L[0].Units - Context; }  // the inputs a pattern row holds
  std::vector<int> Shape() const;                      // the inputs, then every layer's units
  std::string ShapeText() const;                       // "4-8-3"
  // What the step works in: every array as wide as the widest layer (plus
  // a lane group).
  std::vector<float> Delta, Err, Act, Zeros;
  std::vector<double> S;
  std::vector<const float*> W;
  std::vector<float> Acc;  // lane groups of four (the allocator aligns them as __m128 wants)
};

// The bytes a network of Shape (and Context context units) takes (its
// weights, states and the step's room), with Copies more floats for each
// weight and threshold (momentum's changes, a learning rule's state).
double NetworkBytes(const std::vector<int>& Shape, int Copies, int Context = 0);

// How a network is built beyond its shape: the hidden layers' unit codes
// (none: logistic; one: all of them; else one a layer), the outputs', the
// error and the start.
struct Units {
  std::vector<short> Hidden;
  short Output = ACT_LOGISTIC;
  bool CrossEntropy = false;
  bool FanIn = false;
};

// The starting network of Shape, as construction builds the compiled
// programs' (InitNet): the generator seeded with Seed, then each live unit
// above the input, layer by layer upward, draws its threshold and then its
// weights from the units below, in order: the system's draw of each
// ((r mod 100) / 100), or with FanIn, (2d - 1) / sqrt(n) for a unit of n
// inputs, d = r / 32768.0 (r each a draw of the generator). With Context
// context units (Shape[1] of them), layer 1's units take the inputs and
// then the context units (n = inputs + context), drawn in that order.
Network BuildNetwork(const std::vector<int>& Shape, const Units& U, std::uint16_t Seed, int Context = 0);

// Changes of 0 for every weight and threshold of Net.
Changes NoChangesYet(const Network& Net);

// Clamps the inputs In (Net.Inputs() values; the context units stay as
// they are), then every layer upward, on Path: as the compiled programs'
// forward pass.
void Forward(Network& Net, const float* In, StepPath Path);

// The context where a sequence begins: every context unit 0.5.
void ResetContext(Network& Net);
// After a presentation (and its learning step): layer 1's states copied
// into the context units, for the next presentation.
void CopyContext(Network& Net);

// The learning step after Forward: the output deltas from Goal, then every
// layer's update top down, by Rate (and, where Ch is given, with Momentum,
// Ch holding the step before's changes on entry and this step's on return).
void Learn(Network& Net, const float* Goal, float Rate, StepPath Path);
void LearnWithMomentum(Network& Net, const float* Goal, float Rate, double Momentum, Changes& Ch, StepPath Path);

// The path the engine's step takes for Net in this process: wide where a
// layer fills the lanes (as the compiled programs decide) and the processor
// has them.
StepPath PathOf(const Network& Net);

}  // namespace nn::engine
