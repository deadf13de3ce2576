// The unit types: one row each of one table, its code (node::actfn), its
// name (as descriptions, saved networks and maps write it), its forward
// function and its slope, side by side. The compiled programs use the
// first two (linear, logistic); the engine all of them. (Beside the formats,
// as descriptions and saved networks name them.)
//
// A unit's state is its function of the net input, formed in double
// through the standard library and rounded to float where the state is
// stored. Its slope is applied to the error a unit receives as the step
// has always applied the logistic's: error x s x (1 - s), left to right,
// in double from the stored state s, rounded to float once.
//
// softmax is of a whole output layer: each state e^(a - largest) / the sum
// of them over the layer, in double; its delta is taken only with
// cross-entropy, as goal minus state, so it has no slope of its own.
#pragma once

#include <cmath>
#include <string_view>

namespace nn {

// Activation codes of a unit (node::actfn).
inline constexpr short ACT_NONE = -1;     // input and spare units: never computed
inline constexpr short ACT_LINEAR = 0;    // state = net input
inline constexpr short ACT_LOGISTIC = 1;  // state = 1 / (1 + e^-net)
inline constexpr short ACT_TANH = 2;      // state = tanh(net)
inline constexpr short ACT_RELU = 3;      // state = net where positive, else 0
inline constexpr short ACT_SOFTMAX = 4;   // of an output layer: e^net over the layer's sum

struct UnitType {
  short Code;
  const char* Name;
  bool Hidden;  // may be a hidden layer's (softmax is an output layer's only)
  double (*Forward)(double Net);
  double (*Slope)(double Error, double State);  // the error times the slope at State
};

namespace units {
inline double LinearOf(double x) { return x; }
inline double LogisticOf(double x) { return 1.0 / (1.0 + std::exp(-x)); }
inline double TanhOf(double x) { return std::tanh(x); }
inline double ReluOf(double x) { return x > 0.0 || std::isnan(x) ? x : 0.0; }  // (a NaN stays one)
inline double LinearSlope(double e, double) { return e; }
inline double LogisticSlope(double e, double s) { return e * s * (1.0 - s); }
inline double TanhSlope(double e, double s) { return e * (1.0 - s * s); }
inline double ReluSlope(double e, double s) { return s > 0.0 ? e : 0.0; }
inline double NoSlope(double e, double) { return e; }
}  // namespace units

inline constexpr UnitType UNITTYPES[] = {
    {ACT_LINEAR, "linear", true, units::LinearOf, units::LinearSlope},
    {ACT_LOGISTIC, "logistic", true, units::LogisticOf, units::LogisticSlope},
    {ACT_TANH, "tanh", true, units::TanhOf, units::TanhSlope},
    {ACT_RELU, "relu", true, units::ReluOf, units::ReluSlope},
    {ACT_SOFTMAX, "softmax", false, nullptr, units::NoSlope},
};

// The row of Code (nullptr for ACT_NONE or a code of none).
constexpr const UnitType* UnitTypeOf(short Code) {
  for (const UnitType& T : UNITTYPES)
    if (T.Code == Code) return &T;
  return nullptr;
}

// The code named Name; ACT_NONE for a name of none.
constexpr short UnitCodeNamed(std::string_view Name) {
  for (const UnitType& T : UNITTYPES)
    if (Name == T.Name) return T.Code;
  return ACT_NONE;
}

// The state of a unit of Code (not softmax) from its net input, as the
// float it stores.
[[gnu::always_inline]] inline float UnitState(short Code, float Net) {
  switch (Code) {
    case ACT_LINEAR:
      return Net;
    case ACT_LOGISTIC:
      return static_cast<float>(units::LogisticOf(static_cast<double>(Net)));
    case ACT_TANH:
      return static_cast<float>(units::TanhOf(static_cast<double>(Net)));
    case ACT_RELU:
      return static_cast<float>(units::ReluOf(static_cast<double>(Net)));
  }
  return Net;
}

}  // namespace nn
