// How the lab prints a value with printf.
#pragma once

#include <cmath>

namespace nn {

// A value as the lab prints it with printf: a NaN with its sign bit
// cleared, so every NaN is printed "nan" (printf would print "-nan" for one
// with the bit set: which of two NaNs a sum keeps is not defined by the
// arithmetic, and differs between compilers and processors). Every other
// value unchanged.
inline double NanSignCleared(double Value) { return Value != Value ? std::copysign(Value, 1.0) : Value; }

}  // namespace nn
