// A network with fewer inputs than its widest layer (an experiment of one's
// own, here 2-3-1: NUMINPUTS 2 < MAXNODES 3): its construction, one forward
// pass and one learning step, checked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "nnbkprop.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnstruct.h"

using namespace nn;

namespace {

struct XorThree {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 3;
  static constexpr short NUMPATTERNS = 4;
  static constexpr short NUMINPUTS = 2;
  static constexpr std::array<short, 11> HIDDENNODES{0, 3};
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = ACT_LOGISTIC;
};
using C = XorThree;

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

}  // namespace

// Unit by unit, layer by layer upward, each live unit above the input draws
// its threshold, then one weight for each live unit below: two in layer 1
// (the inputs), three in layer 2. The spare input unit and the weights from
// it draw nothing.
TEST(FewerInputs, ConstructionDrawsOneWeightPerLiveUnitBelow) {
  const NNETtype<C> Net = InitNet<C>(NUMNODES<C>, 7);
  EXPECT_EQ(NUMNODES<C>[0], 2);
  EXPECT_EQ(NUMNODES<C>[1], 3);
  EXPECT_EQ(NUMNODES<C>[2], 1);
  nn::srand(7);
  for (int u = 0; u < 3; u++) {
    EXPECT_EQ(Net.unit[1][u].thresh, Draw()) << u;
    EXPECT_EQ(Net.unit[1][u].weights[0], Draw()) << u;
    EXPECT_EQ(Net.unit[1][u].weights[1], Draw()) << u;
    EXPECT_EQ(Net.unit[1][u].weights[2], 0.0f) << "no weight from the spare input unit";
  }
  EXPECT_EQ(Net.unit[2][0].thresh, Draw());
  for (int v = 0; v < 3; v++) EXPECT_EQ(Net.unit[2][0].weights[v], Draw()) << v;
  EXPECT_EQ(Net.unit[0][2].state, -5.0f);  // the spare input unit
  EXPECT_EQ(Net.unit[0][2].actfn, ACT_NONE);
}

// A row holds two numbers, clamped onto the two live inputs; the spare one
// keeps its state. Then the forward pass and one step at rate 0.25:
//   hidden 0: 0 + 1 x 1 + 0 x 0.5     = 1    -> 0.7310586
//   hidden 1: 0.5 + 0 x 1 + 1 x 0.5   = 1    -> 0.7310586
//   hidden 2: -1 + 1 x 1 + 1 x 0.5    = 0.5  -> 0.6224593
//   output:   0 + 0.7310586 - 0.7310586 + 0 = 0 -> 0.5; goal 1
//   output delta: (1 - 0.5) x 0.5 x 0.5 = 0.125
//   hidden deltas: 0.125 x (1, -1, 0) x s (1 - s) = (0.0245761, -0.0245761, 0)
TEST(FewerInputs, ForwardPassAndOneStepByHand) {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  const float Hidden[3][3] = {{0.0f, 1.0f, 0.0f}, {0.5f, 0.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}};  // threshold, weights
  for (int u = 0; u < 3; u++) {
    Net.unit[1][u].thresh = Hidden[u][0];
    Net.unit[1][u].weights[0] = Hidden[u][1];
    Net.unit[1][u].weights[1] = Hidden[u][2];
  }
  Net.unit[2][0].thresh = 0.0f;
  Net.unit[2][0].weights[0] = 1.0f, Net.unit[2][0].weights[1] = -1.0f, Net.unit[2][0].weights[2] = 0.0f;
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 1.0f, In.p[0][1] = 0.5f;
  Goal.p[0][0] = 1.0f;

  Net = UpDateInputAct(In, 0, Net);
  EXPECT_EQ(Net.unit[0][0].state, 1.0f);
  EXPECT_EQ(Net.unit[0][1].state, 0.5f);
  EXPECT_EQ(Net.unit[0][2].state, -5.0f) << "the spare input unit is not clamped";
  for (short L = 1; L < C::NUMLAYERS; L++) Net = UpDateLayerAct(Net, L);
  const double s0 = Logistic(1.0), s2 = Logistic(0.5);
  EXPECT_NEAR(Net.unit[1][0].state, s0, 1e-7);
  EXPECT_NEAR(Net.unit[1][1].state, s0, 1e-7);
  EXPECT_NEAR(Net.unit[1][2].state, s2, 1e-7);
  EXPECT_NEAR(Net.unit[2][0].state, 0.5, 1e-7);

  const NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 0);
  const double Out = 0.125, H0 = Out * s0 * (1 - s0);
  EXPECT_NEAR(After.unit[2][0].thresh, 0.25 * Out, 1e-7);
  EXPECT_NEAR(After.unit[2][0].weights[0], 1 + 0.25 * Out * s0, 1e-6);
  EXPECT_NEAR(After.unit[2][0].weights[1], -1 + 0.25 * Out * s0, 1e-6);
  EXPECT_NEAR(After.unit[2][0].weights[2], 0.25 * Out * s2, 1e-6);
  EXPECT_NEAR(After.unit[1][0].thresh, 0.25 * H0, 1e-7);
  EXPECT_NEAR(After.unit[1][0].weights[0], 1 + 0.25 * H0 * 1.0, 1e-7);
  EXPECT_NEAR(After.unit[1][0].weights[1], 0.25 * H0 * 0.5, 1e-7);
  EXPECT_NEAR(After.unit[1][1].weights[1], 1 - 0.25 * H0 * 0.5, 1e-7);
  EXPECT_EQ(After.unit[1][2].thresh, -1.0f) << "a zero delta moves nothing";
  for (int u = 0; u < 3; u++) EXPECT_EQ(After.unit[1][u].weights[2], 0.0f) << "the weight from the spare input stays 0";
}
