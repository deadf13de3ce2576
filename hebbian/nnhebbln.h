// The Hebbian learning step of the competitive network.
#pragma once

#include "nnstruct.h"

namespace nn {

// Fixed extents of the step, not read from NUMNODES: output nodes 0..3 of
// layer 1 and, for each, weight slots 0..15 from input nodes 0..15.
inline constexpr int HEBBOUTPUTS = 4;
inline constexpr int HEBBINPUTS = 16;
inline constexpr double HEBBINCREMENT = 0.01;  // double: the sum is formed in double
inline constexpr float HEBBCEILING = 10.0f;
inline constexpr float HEBBDIVISOR = 2.0f;

// One Hebbian step: every weight joining an active input node (state above
// 0) to an active output node grows by Increment (0.01 unless a run asks
// for another). If any weight of an active output node then lies above
// 10.0, all 64 weights are halved, once.
// Thresholds, states and codes never change, nor does anything of layer 0.
//   oldn  layer 0 holds the presented pattern, layer 1 the all-or-none result
template <class C>
NNETtype<C> UpDateWeightandThresh(const NNETtype<C>& oldn, double Increment = HEBBINCREMENT) {
  static_assert(C::NUMLAYERS >= 2 && C::MAXNODES >= HEBBINPUTS, "the step's fixed extents must fit");
  short BIG = 0;
  NNETtype<C> n = oldn;
  for (int u = 0; u < HEBBOUTPUTS; u++) {
    if (!(n.unit[1][u].state > 0.0f)) continue;  // inactive: neither grows nor is examined
    for (int v = 0; v < HEBBINPUTS; v++) {
      float& w = n.unit[1][u].weights[v];
      if (n.unit[0][v].state > 0.0f) w = static_cast<float>(static_cast<double>(w) + Increment);
      if (w > HEBBCEILING) BIG = 1;
    }
  }
  if (BIG == 1)
    for (int u = 0; u < HEBBOUTPUTS; u++)
      for (int v = 0; v < HEBBINPUTS; v++) n.unit[1][u].weights[v] = n.unit[1][u].weights[v] / HEBBDIVISOR;
  return n;
}

}  // namespace nn
