// The gradient check of the engine's learning step: one step at rate 1
// moves every threshold and weight by minus the error's derivative there,
// found by central differences in double.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nnnetwork.h"

namespace testutil {

// A network's thresholds and weights as the reference takes them:
// [layer][unit][threshold, weights...] (layer 0 holds none).
using Weights = std::vector<std::vector<std::vector<double>>>;

inline Weights WeightsOf(const nn::engine::Network& Net) {
  Weights W(Net.L.size());
  for (int k = 1; k <= Net.Top(); k++)
    for (int u = 0; u < Net.L[k].Units; u++) {
      W[k].push_back({Net.L[k].Thresh[u]});
      for (int v = 0; v < Net.L[k].Inputs; v++) W[k][u].push_back(Net.L[k].Row(u)[v]);
    }
  return W;
}

// Expects Stepped, Start after one step at rate 1, to have moved each entry
// by minus the derivative of ErrorOf(Weights) at Start's; the entries
// checked.
template <class F>
int ExpectStepFollowsGradient(const nn::engine::Network& Start, const nn::engine::Network& Stepped, F&& ErrorOf) {
  Weights W = WeightsOf(Start);
  int Checked = 0;
  for (int k = 1; k <= Start.Top(); k++)
    for (int u = 0; u < Start.L[k].Units; u++)
      for (std::size_t j = 0; j < W[k][u].size(); j++) {
        const double h = 1e-5, Kept = W[k][u][j];
        W[k][u][j] = Kept + h;
        const double Up = ErrorOf(W);
        W[k][u][j] = Kept - h;
        const double Down = ErrorOf(W);
        W[k][u][j] = Kept;
        const double Gradient = (Up - Down) / (2 * h);
        const double After = j == 0 ? Stepped.L[k].Thresh[u] : Stepped.L[k].Row(u)[j - 1];
        EXPECT_NEAR(After - Kept, -Gradient, 2e-4 + 2e-3 * std::fabs(Gradient))
            << "layer " << k << " unit " << u << " entry " << j;
        Checked++;
      }
  return Checked;
}

}  // namespace testutil
