// Forward propagation: clamping a pattern row onto the input layer, and
// computing one higher layer from the layer below.
//
// Like every operation of the library, these never change their arguments:
// they read them (through const references, which saves copying whole
// networks on the hot path) and return a new network, which the caller
// stores back into its own variable.
#pragma once

#include <cmath>
#include <cstdio>

#include "nninputs.h"
#include "nnstruct.h"

namespace nn {

// Returns a copy of oldn with row P of ptn clamped onto the input units:
// columns 0..NUMINPUTS-1 (all MAXNODES columns in the lab's seven programs,
// whose every input unit is live). The higher layers keep the states of the
// previous presentation until they are recomputed.
//   ptn   pattern table (of any row count); P in 0..its rows-1, not checked
template <class C, int ROWS>
NNETtype<C> UpDateInputAct(const PATTERNtype<C, ROWS>& ptn, short P, const NNETtype<C>& oldn) {
  NNETtype<C> n = oldn;
  for (int j = 0; j < C::NUMINPUTS; j++) n.unit[0][j].state = ptn.p[P][j];
  return n;
}

// Returns a copy of oldn with the states of the live units of layer L
// (1..NUMLAYERS-1) computed from the states of layer L-1. Any other L prints
// "YOU FUCKED UP!" (no line end) and returns the network unchanged.
// A layer index out of range: the message, and the network unchanged.
[[gnu::cold, gnu::noinline]] inline void NoSuchLayer() { std::fputs("YOU FUCKED UP!", stdout); }

template <class C>
[[gnu::always_inline]] inline NNETtype<C> UpDateLayerAct(const NNETtype<C>& oldn, short L) {
  // One value returned on every path, so it is made where the caller keeps
  // it (no copy of the whole network beyond this one).
  NNETtype<C> newn = oldn;
  if (L < 1 || L >= C::NUMLAYERS) {
    NoSuchLayer();
    return newn;
  }
  // Loops end as LoopEnd says: at counts the compiler knows.
  const int Units = NUMNODES<C>[L], Inputs = NUMNODES<C>[L - 1];
  // act[u] is unit u's single-precision accumulator: each product is formed
  // exactly in double, added in double, and the sum rounded to float before
  // the next term, so the result does not depend on the compiler's choices.
  // Each unit takes its inputs in order (0, 1, ...); the units are summed
  // side by side, which changes no sum but lets them overlap.
  // (The live entries only; GCC warns, wrongly, that some may be read unset.)
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
  float act[C::MAXNODES];
  for (int u = 0; u < LoopEnd<C>(L); u++) {
    if (u >= Units) break;
    act[u] = newn.unit[L][u].thresh;
  }
  for (int v = 0; v < LoopEnd<C>(L - 1); v++) {
    if (v >= Inputs) break;
    const double s = newn.unit[L - 1][v].state;
    for (int u = 0; u < LoopEnd<C>(L); u++) {
      if (u >= Units) break;
      act[u] = static_cast<float>(static_cast<double>(act[u]) + s * static_cast<double>(newn.unit[L][u].weights[v]));
    }
  }
  for (int u = 0; u < LoopEnd<C>(L); u++) {
    if (u >= Units) break;
    node<C>& n = newn.unit[L][u];
    if (n.actfn == ACT_LINEAR) {
      n.state = act[u];
    } else if (n.actfn == ACT_LOGISTIC) {
      // In double; exp overflows to inf for act below about -709.78 (state
      // 0.0) and underflows to 0 above about 709.78 (state 1.0).
      n.state = static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(act[u]))));
    }
  }
#pragma GCC diagnostic pop
  return newn;
}

}  // namespace nn
