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
template <class C>
[[gnu::cold, gnu::noinline]] NNETtype<C> NoSuchLayer(const NNETtype<C>& oldn) {
  std::fputs("YOU FUCKED UP!", stdout);
  return oldn;
}

template <class C>
[[gnu::always_inline]] inline NNETtype<C> UpDateLayerAct(const NNETtype<C>& oldn, short L) {
  if (L < 1 || L >= C::NUMLAYERS) return NoSuchLayer(oldn);
  NNETtype<C> newn = oldn;
  // Loops end as LoopEnd says: a small network's are unrolled whole.
  const int Units = NUMNODES<C>[L], Inputs = NUMNODES<C>[L - 1];
  for (int u = 0; u < LoopEnd<C>(Units); u++) {
    if (u >= Units) break;
    node<C>& n = newn.unit[L][u];
    // act is a single-precision accumulator: each product is formed exactly
    // in double, added in double, and the sum rounded to float before the
    // next term, so the result does not depend on the compiler's choices.
    float act = n.thresh;
    for (int v = 0; v < LoopEnd<C>(Inputs); v++) {
      if (v >= Inputs) break;
      act = static_cast<float>(static_cast<double>(act) +
                               static_cast<double>(oldn.unit[L - 1][v].state) * static_cast<double>(n.weights[v]));
    }
    if (n.actfn == ACT_LINEAR) {
      n.state = act;
    } else if (n.actfn == ACT_LOGISTIC) {
      // In double; exp overflows to inf for act below about -709.78 (state
      // 0.0) and underflows to 0 above about 709.78 (state 1.0).
      n.state = static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(act))));
    }
  }
  return newn;
}

}  // namespace nn
