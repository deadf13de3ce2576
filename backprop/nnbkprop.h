// Backpropagation: the goal reader, the error derivatives and the per-pattern
// weight and threshold update of the six supervised programs.
//
// The configuration C of a supervised program also names NUMOUTPUTS, the
// goal values per row of "nnoutput.dat" (the live size of the output layer).
#pragma once

#include "nninputs.h"
#include "nnstruct.h"

namespace nn {

// One value per unit position: e[layer][unit], parallel to NNETtype::unit.
template <class C>
struct tERRORtype {
  float e[C::NUMLAYERS][C::MAXNODES];
};

// One value per weight position: e[layer][unit][from], parallel to
// unit[layer][unit].weights[from].
template <class C>
struct wERRORtype {
  float e[C::NUMLAYERS][C::MAXNODES][C::MAXNODES];
};

// The learning rate of weights and thresholds, in every program unless a
// run asks for another. Single precision: each change is formed in double
// from a float rate.
inline constexpr float LEARNRATE = 0.25f;

// Loads the goal table from "nnoutput.dat": NUMPATTERNS rows of NUMOUTPUTS
// values into columns 0..NUMOUTPUTS-1; the other columns stay 0.
template <class C>
PATTERNtype<C> InitOutPatterns() {
  return ReadPatternFile<C>("nnoutput.dat", "File nnoutput.dat does not exist!\n", C::NUMOUTPUTS);
}

// Error signal times the slope of the unit's activation function, rounded
// once to float; the slope is taken from the unit's output state s.
// Returns false, writing nothing, for a unit with no activation function.
// (SlopeApplied: the same of a unit given by its code and state.)
[[gnu::always_inline]] inline bool SlopeApplied(short Act, float State, float Deriv1, float& Deriv2) {
  if (Act == ACT_LINEAR) {
    Deriv2 = Deriv1;
  } else if (Act == ACT_LOGISTIC) {
    const double s = State;
    Deriv2 = static_cast<float>(static_cast<double>(Deriv1) * s * (1.0 - s));
  } else if (const UnitType* T = UnitTypeOf(Act); T != nullptr && T->Hidden) {  // the engine's other units
    Deriv2 = static_cast<float>(T->Slope(static_cast<double>(Deriv1), static_cast<double>(State)));
  } else {
    return false;
  }
  return true;
}
template <class C>
bool ApplySlope(const node<C>& n, float Deriv1, float& Deriv2) {
  return SlopeApplied(n.actfn, n.state, Deriv1, Deriv2);
}

// The delta of every live unit of layers 1..NUMLAYERS-1 for one presented
// pattern, from the states the forward pass left in n and goal row `pattern`.
// Entries that are not computed (layer 0, spare slots) are 0.
//   n        network after the forward pass of the pattern
//   GoalOut  goal table; pattern in 0..NUMPATTERNS-1
template <class C>
[[gnu::always_inline]] inline tERRORtype<C> GetDerivs(const NNETtype<C>& n, const PATTERNtype<C>& GoalOut,
                                                      int pattern) {
  tERRORtype<C> Deriv1;    // error reaching each unit, before the slope (live entries only)
  tERRORtype<C> Deriv2{};  // the delta: Deriv1 times the slope
  const int L = C::NUMLAYERS - 1;
  // Loops end as LoopEnd says: at counts the compiler knows.
  const int Outputs = NUMNODES<C>[L];

  // Output layer: goal minus state, then the slope.
  for (int node = 0; node < LoopEnd<C>(L); node++) {
    if (node >= Outputs) break;
    Deriv1.e[L][node] =
        static_cast<float>(static_cast<double>(GoalOut.p[pattern][node]) - static_cast<double>(n.unit[L][node].state));
  }
  for (int node = 0; node < LoopEnd<C>(L); node++) {
    if (node >= Outputs) break;
    ApplySlope(n.unit[L][node], Deriv1.e[L][node], Deriv2.e[L][node]);
  }

  // Hidden layers, top down: the weighted sum of the deltas above, through
  // the weights of n as they stand before this learning step. Each unit's
  // sum is a float accumulator taking the units above in order (0, 1, ...);
  // the units of the layer are summed side by side, which changes no sum.
  for (int layer = C::NUMLAYERS - 2; layer > 0; layer--) {
    const int Units = NUMNODES<C>[layer], Above = NUMNODES<C>[layer + 1];
    auto Hidden = [&](const int UnitCount, const int AboveCount) [[gnu::always_inline]] {
      for (int node = 0; node < LoopEnd<C>(layer); node++) {
        if (node >= UnitCount) break;
        Deriv1.e[layer][node] = 0.0f;
      }
      for (int tonode = 0; tonode < LoopEnd<C>(layer + 1); tonode++) {
        if (tonode >= AboveCount) break;
        const double Delta = Deriv2.e[layer + 1][tonode];
        const float* Weights = n.unit[layer + 1][tonode].weights;
        for (int node = 0; node < LoopEnd<C>(layer); node++) {
          if (node >= UnitCount) break;
          Deriv1.e[layer][node] = static_cast<float>(static_cast<double>(Deriv1.e[layer][node]) +
                                                     Delta * static_cast<double>(Weights[node]));
        }
      }
      for (int node = 0; node < LoopEnd<C>(layer); node++) {
        if (node >= UnitCount) break;
        ApplySlope(n.unit[layer][node], Deriv1.e[layer][node], Deriv2.e[layer][node]);
      }
    };
    // As the configuration builds the layers (construction makes them so):
    // counts the compiler knows and loops with no test to leave them.
    if (C::MAXNODES > 4 && Units == ConfiguredUnits<C>(layer) && Above == ConfiguredUnits<C>(layer + 1))
      Hidden(ConfiguredUnits<C>(layer), ConfiguredUnits<C>(layer + 1));
    else
      Hidden(Units, Above);
  }
  return Deriv2;
}

// One learning step for presented pattern p: every live weight moves by
// Rate x delta x sending state, every live threshold by Rate x delta. All
// changes come from nn as passed in and are applied together to a copy, so
// no change of the step affects another. States and codes are left alone.
//   nn    network after the forward pass of pattern p
//   goal  goal table; p in 0..NUMPATTERNS-1
//   Rate  the learning rate, LEARNRATE (0.25) by default
template <class C>
[[gnu::always_inline]] inline NNETtype<C> UpDateWeightandThresh(const NNETtype<C>& nn, const PATTERNtype<C>& goal,
                                                                int p, float Rate = LEARNRATE) {
  // One layer at a time: each weight's change is the delta times the
  // sending state, rounded to float (the system's table of changes, formed
  // as it is needed), then added times the rate in double.
  const tERRORtype<C> Derivs = GetDerivs(nn, goal, p);
  NNETtype<C> newnet = nn;
  EachLayer<C>([&](auto Layer) [[gnu::always_inline]] {
    constexpr int layer = Layer;
    // The units of the layer and of the layer below: as the configuration
    // builds them, counts the compiler knows, or fewer (NUMNODES decides).
    const int Units = NUMNODES<C>[layer], Inputs = NUMNODES<C>[layer - 1];
    auto Learn = [&](const int UnitCount, const int InputCount) [[gnu::always_inline]] {
      for (int unit = 0; unit < LoopEnd<C>(layer); unit++) {
        if (unit >= UnitCount) break;
        node<C>& n = newnet.unit[layer][unit];
        const double Delta = Derivs.e[layer][unit];
        n.thresh = static_cast<float>(static_cast<double>(n.thresh) + Delta * Rate);
        for (int inunit = 0; inunit < LoopEnd<C>(layer - 1); inunit++) {
          if (inunit >= InputCount) break;
          const float WeightError = static_cast<float>(Delta * static_cast<double>(nn.unit[layer - 1][inunit].state));
          n.weights[inunit] =
              static_cast<float>(static_cast<double>(n.weights[inunit]) + static_cast<double>(WeightError) * Rate);
        }
      }
    };
    constexpr int ConfiguredHere = ConfiguredUnits<C>(layer), ConfiguredBelow = ConfiguredUnits<C>(layer - 1);
    if (C::MAXNODES > 4 && Units == ConfiguredHere && Inputs == ConfiguredBelow)
      Learn(ConfiguredHere, ConfiguredBelow);
    else
      Learn(Units, Inputs);
  });
  return newnet;
}

// ---------------------------------------------------------------------------
// The step with momentum (--momentum M, 0 < M < 1), an operation beside the
// system's step, whose code and speed it leaves alone: M = 0 is the
// system's step itself, not this one.

// The change of every live weight and threshold in one step, kept from
// step to step by the run that passes it: c[layer][unit][from] for a
// weight, t[layer][unit] for a threshold; 0 before the first step.
template <class C>
struct CHANGEtype {
  float t[C::NUMLAYERS][C::MAXNODES];
  float c[C::NUMLAYERS][C::MAXNODES][C::MAXNODES];
};

// The changes of one step with momentum, from nn after the forward pass of
// pattern p and the changes of the step before: a weight's change is
// Rate x (delta x sending state, rounded to float as in the system's step)
// plus Momentum x its change before, formed in double and rounded to float;
// a threshold's, Rate x delta plus Momentum x its change before, likewise.
// The deltas are the system's (GetDerivs).
template <class C>
CHANGEtype<C> MomentumChanges(const NNETtype<C>& nn, const PATTERNtype<C>& goal, int p, float Rate, double Momentum,
                              const CHANGEtype<C>& Before) {
  const tERRORtype<C> Derivs = GetDerivs(nn, goal, p);
  CHANGEtype<C> Now{};
  for (int layer = 1; layer < C::NUMLAYERS; layer++)
    for (int unit = 0; unit < NUMNODES<C>[layer]; unit++) {
      const double Delta = Derivs.e[layer][unit];
      Now.t[layer][unit] = static_cast<float>(Delta * Rate + Momentum * static_cast<double>(Before.t[layer][unit]));
      for (int inunit = 0; inunit < NUMNODES<C>[layer - 1]; inunit++) {
        const float WeightError = static_cast<float>(Delta * static_cast<double>(nn.unit[layer - 1][inunit].state));
        Now.c[layer][unit][inunit] = static_cast<float>(static_cast<double>(WeightError) * Rate +
                                                        Momentum * static_cast<double>(Before.c[layer][unit][inunit]));
      }
    }
  return Now;
}

// nn with every live weight and threshold moved by its change (added in
// double, rounded to float).
template <class C>
NNETtype<C> ApplyChanges(const NNETtype<C>& nn, const CHANGEtype<C>& Changes) {
  NNETtype<C> newnet = nn;
  for (int layer = 1; layer < C::NUMLAYERS; layer++)
    for (int unit = 0; unit < NUMNODES<C>[layer]; unit++) {
      node<C>& n = newnet.unit[layer][unit];
      n.thresh = static_cast<float>(static_cast<double>(n.thresh) + static_cast<double>(Changes.t[layer][unit]));
      for (int inunit = 0; inunit < NUMNODES<C>[layer - 1]; inunit++)
        n.weights[inunit] = static_cast<float>(static_cast<double>(n.weights[inunit]) +
                                               static_cast<double>(Changes.c[layer][unit][inunit]));
    }
  return newnet;
}

}  // namespace nn
