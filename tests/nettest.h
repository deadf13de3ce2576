// Comparing networks and tables field by field (padding is never compared).
#pragma once

#include <gtest/gtest.h>

#include "nnstruct.h"

template <class C>
::testing::AssertionResult SameNet(const nn::NNETtype<C>& a, const nn::NNETtype<C>& b) {
  for (int L = 0; L < C::NUMLAYERS; L++) {
    for (int d = 0; d < C::MAXNODES; d++) {
      const nn::node<C>& x = a.unit[L][d];
      const nn::node<C>& y = b.unit[L][d];
      if (x.state != y.state || x.thresh != y.thresh || x.actfn != y.actfn)
        return ::testing::AssertionFailure() << "unit[" << L << "][" << d << "] differs";
      for (int f = 0; f < C::MAXNODES; f++)
        if (x.weights[f] != y.weights[f])
          return ::testing::AssertionFailure() << "unit[" << L << "][" << d << "].weights[" << f << "] differs";
    }
  }
  return ::testing::AssertionSuccess();
}

// A small shape for edge cases: NUMLAYERS layers of up to N units, all live,
// with output code ACT.
template <short LAYERS, short N, short ACT, short HIDDEN = N>
struct TestShape {
  static constexpr short NUMLAYERS = LAYERS;
  static constexpr short MAXNODES = N;
  static constexpr short NUMPATTERNS = 2;
  static constexpr short NUMINPUTS = N;
  static constexpr std::array<short, 11> HIDDENNODES{0, HIDDEN, HIDDEN, HIDDEN};
  static constexpr short NUMOUTPUTS = N;
  static constexpr short OUTPUTACTFN = ACT;
};
