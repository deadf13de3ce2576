// Watching a run for a network that diverges: a state, weight or threshold
// of a live unit that stops being a finite number although every pattern
// value was finite. The transcript goes on unchanged; standard error says
// once where it happened and what is the likely cause, and the exit status
// becomes 1.
#pragma once

#include <cmath>

#include "nnconsole.h"
#include "nninputs.h"
#include "nnprint.h"
#include "nnstruct.h"

namespace nn {

// True when every cell of the table is a finite number.
template <class C>
bool AllFinite(const PATTERNtype<C>& Table) {
  for (const auto& Row : Table.p)
    for (float v : Row)
      if (!std::isfinite(v)) return false;
  return true;
}

struct DivergenceWatch {
  bool Armed;         // the pattern files held finite numbers only
  const char* Cause;  // what to blame, said after the place
  bool Told = false;  // said once, at the first pass
};

// Says which value of Net is not finite, in which pass, and why: the slow
// part of WatchPass, taken once at most.
template <class C>
[[gnu::cold, gnu::noinline]] void TellDivergence(DivergenceWatch& Watch, const NNETtype<C>& Net, long Pass) {
  for (int L = 1; L < C::NUMLAYERS; L++) {
    for (int u = 0; u < NUMNODES<C>[L]; u++) {
      const node<C>& n = Net.unit[L][u];
      const char* What = nullptr;
      float Value = 0.0f;
      for (int v = 0; v < NUMNODES<C>[L - 1] && What == nullptr; v++)
        if (!std::isfinite(n.weights[v])) What = "a weight", Value = n.weights[v];
      if (What == nullptr && !std::isfinite(n.thresh)) What = "the threshold", Value = n.thresh;
      if (What == nullptr && !std::isfinite(n.state)) What = "the state", Value = n.state;
      if (What == nullptr) continue;
      Watch.Told = true;
      ReportFault("the network diverged in pass %ld: %s of unit %d in layer %d is %g; %s", Pass, What, u, L,
                  NanSignCleared(Value), Watch.Cause);
      return;
    }
  }
}

// Looks at every live unit above the input layer after pass Pass. The first
// time a value is not finite, says which, in which pass, and why. Inlined
// (the network stays where the run keeps it); the telling is not.
template <class C>
[[gnu::always_inline]] inline void WatchPass(DivergenceWatch& Watch, const NNETtype<C>& Net, long Pass) {
  if (!Watch.Armed || Watch.Told) return;
  // Quickly first: the sum in double of finite floats is finite (it cannot
  // overflow), and any inf or nan makes it inf or nan.
  double Sum = 0.0;
  for (int L = 1; L < C::NUMLAYERS; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++) {
      const node<C>& n = Net.unit[L][u];
      Sum += static_cast<double>(n.state) + static_cast<double>(n.thresh);
      for (int v = 0; v < NUMNODES<C>[L - 1]; v++) Sum += static_cast<double>(n.weights[v]);
    }
  if (!std::isfinite(Sum)) TellDivergence(Watch, Net, Pass);
}

// The cause named in the supervised programs.
inline constexpr const char* RATECAUSE =
    "the learning rate is likely too large for inputs of this size (try a smaller --rate)";

}  // namespace nn
