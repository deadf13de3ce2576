// The engine's step against the gradient of its error, for every unit
// type and error: on a random network of two hidden layers, one step at
// rate 1 moves each weight and threshold by minus the error's derivative
// there, which a reference in double finds by central differences of the
// error (the sum of squares halved, or the cross-entropy of logistic or
// softmax outputs), weight by weight.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gradientcheck.h"
#include "nnnetwork.h"

namespace {

using nn::engine::Network;

struct Case {
  const char* Name;
  short Hidden, Output;
  bool CrossEntropy;
};

// The network's error on one row, all in double from its weights.
double ErrorOf(const Network& Net, const testutil::Weights& W, const float* In, const float* Goal, const Case& C) {
  std::vector<double> Below(In, In + Net.L[0].Units);
  for (int k = 1; k <= Net.Top(); k++) {
    const int U = Net.L[k].Units;
    std::vector<double> Net_(U), State(U);
    for (int u = 0; u < U; u++) {
      Net_[u] = W[k][u][0];
      for (size_t v = 0; v < Below.size(); v++) Net_[u] += W[k][u][v + 1] * Below[v];
    }
    const short Code = k == Net.Top() ? C.Output : C.Hidden;
    if (Code == nn::ACT_SOFTMAX) {
      double Largest = Net_[0], Sum = 0;
      for (double a : Net_) Largest = std::max(Largest, a);
      for (double a : Net_) Sum += std::exp(a - Largest);
      for (int u = 0; u < U; u++) State[u] = std::exp(Net_[u] - Largest) / Sum;
    } else {
      for (int u = 0; u < U; u++) State[u] = nn::UnitTypeOf(Code)->Forward(Net_[u]);
    }
    Below = State;
  }
  double E = 0;
  for (size_t u = 0; u < Below.size(); u++) {
    const double g = Goal[u], o = Below[u];
    if (!C.CrossEntropy)
      E += 0.5 * (g - o) * (g - o);
    else if (C.Output == nn::ACT_SOFTMAX)
      E -= g * std::log(o);
    else
      E -= g * std::log(o) + (1 - g) * std::log(1 - o);
  }
  return E;
}

TEST(Units, EachStepFollowsItsErrorsGradient) {
  const Case Cases[] = {
      {"logistic/logistic", nn::ACT_LOGISTIC, nn::ACT_LOGISTIC, false},
      {"tanh/linear", nn::ACT_TANH, nn::ACT_LINEAR, false},
      {"relu/tanh", nn::ACT_RELU, nn::ACT_TANH, false},
      {"linear/logistic", nn::ACT_LINEAR, nn::ACT_LOGISTIC, false},
      {"tanh/logistic, cross-entropy", nn::ACT_TANH, nn::ACT_LOGISTIC, true},
      {"logistic/softmax, cross-entropy", nn::ACT_LOGISTIC, nn::ACT_SOFTMAX, true},
      {"relu/softmax, cross-entropy", nn::ACT_RELU, nn::ACT_SOFTMAX, true},
  };
  const float In[3] = {0.3f, -0.8f, 0.55f}, Goal[3] = {1.0f, 0.0f, 0.0f};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (const nn::StepPath Path : {nn::StepPath::Baseline, nn::StepPath::Wide}) {
      const Network Start =
          nn::engine::BuildNetwork({3, 5, 4, 3}, nn::engine::Units{{C.Hidden}, C.Output, C.CrossEntropy, true}, 7);
      Network Stepped = Start;
      nn::engine::Forward(Stepped, In, Path);
      nn::engine::Learn(Stepped, Goal, 1.0f, Path);
      const int Checked = testutil::ExpectStepFollowsGradient(
          Start, Stepped, [&](const testutil::Weights& W) { return ErrorOf(Start, W, In, Goal, C); });
      EXPECT_EQ(Checked, 5 * 4 + 4 * 6 + 3 * 5);
    }
  }
}

}  // namespace
