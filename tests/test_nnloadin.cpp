// Forward propagation: the input clamp and the layer computation.
#include <gtest/gtest.h>

#include <cmath>

#include "nettest.h"
#include "nnloadin.h"
#include "parity2.h"
#include "testutil.h"
#include "unitfit.h"

using namespace nn;

struct Parity2Case {
  float in0, in1;
  double hidden0, hidden1, output;  // to four decimals
};

class Parity2Forward : public ::testing::TestWithParam<Parity2Case> {};

// The constructed parity2 network: hidden 0 has thresh 0.46, weights 0.30,
// 0.82; hidden 1 thresh 0.90, weights 0.56, 0.17; output thresh 0.95,
// weights 0.15, 0.48.
TEST_P(Parity2Forward, FreshNetworkGivesTheHandComputedStates) {
  using C = Parity2;
  const Parity2Case& c = GetParam();
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  PATTERNtype<C> Rows{};
  Rows.p[3][0] = c.in0;
  Rows.p[3][1] = c.in1;
  Net = UpDateInputAct(Rows, 3, Net);
  Net = UpDateLayerAct(Net, 1);
  Net = UpDateLayerAct(Net, 2);
  EXPECT_NEAR(Net.unit[1][0].state, c.hidden0, 5e-5);
  EXPECT_NEAR(Net.unit[1][1].state, c.hidden1, 5e-5);
  EXPECT_NEAR(Net.unit[2][0].state, c.output, 5e-5);
  EXPECT_EQ(Net.unit[2][1].state, -5.0f);  // the spare unit is never computed
}

INSTANTIATE_TEST_SUITE_P(AllFourInputs, Parity2Forward,
                         ::testing::Values(
                             // 0.46 + 1 x 0.30 = 0.76 -> 0.6814; 0.90 + 0.56 = 1.46 -> 0.8115;
                             // 0.95 + 0.6814 x 0.15 + 0.8115 x 0.48 = 1.4417 -> 0.8087
                             Parity2Case{1, 0, 0.6814, 0.8115, 0.8087},
                             // 0.46 -> 0.6130; 0.90 -> 0.7109; 0.95 + 0.0920 + 0.3412 -> 0.7995
                             Parity2Case{0, 0, 0.6130, 0.7109, 0.7995},
                             // 0.46 + 0.82 = 1.28 -> 0.7824; 0.90 + 0.17 = 1.07 -> 0.7446
                             Parity2Case{0, 1, 0.7824, 0.7446, 0.8061},
                             // 1.58 -> 0.8292; 1.63 -> 0.8362
                             Parity2Case{1, 1, 0.8292, 0.8362, 0.8139}));

// Three inputs straight to three linear outputs.
using Linear3 = TestShape<2, 3, ACT_LINEAR>;

TEST(UpDateLayerAct, LinearUnitGetsTheSinglePrecisionAccumulatedNetInput) {
  NNETtype<Linear3> Net = InitNet<Linear3>(NUMNODES<Linear3>);
  const float e = 1.0f + 0x1p-12f;  // 1 + 2^-12, exact in float
  Net.unit[0][0].state = e;
  Net.unit[0][1].state = 1.0f;
  Net.unit[0][2].state = 1.0f;
  // Unit 0: thresh 2^-24 plus e x e = 1 + 2^-11 + 2^-24 formed exactly in
  // double gives 1 + 2^-11 + 2^-23; a product rounded to float first would
  // lose the 2^-24 and end one ulp lower, at 1 + 2^-11.
  Net.unit[1][0].thresh = 0x1p-24f;
  Net.unit[1][0].weights[0] = e;
  Net.unit[1][0].weights[1] = 0.0f;
  Net.unit[1][0].weights[2] = 0.0f;
  // Unit 1: thresh 1 plus 1 x 2^-24 plus 1 x 2^-24. Rounded to float after
  // each term, each addition is a tie that goes back to 1; summed in double
  // it would reach 1 + 2^-23.
  Net.unit[1][1].thresh = 1.0f;
  Net.unit[1][1].weights[0] = 0.0f;
  Net.unit[1][1].weights[1] = 0x1p-24f;
  Net.unit[1][1].weights[2] = 0x1p-24f;
  Net = UpDateLayerAct(Net, 1);
  EXPECT_EQ(Net.unit[1][0].state, 1.0f + 0x1p-11f + 0x1p-23f);
  EXPECT_EQ(Net.unit[1][1].state, 1.0f);
}

TEST(UpDateLayerAct, UnitFit5OutputIsThreshPlusWeightTimesInput) {
  using C = UnitFit5;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  PATTERNtype<C> Rows{};
  Rows.p[0][0] = 2.0f;
  Net = UpDateLayerAct(UpDateInputAct(Rows, 0, Net), 1);
  EXPECT_NEAR(Net.unit[1][0].state, 0.46 + 0.30 * 2.0, 1e-6);  // 1.06, no squashing
}

TEST(UpDateLayerAct, LogisticSaturatesAtBothEnds) {
  using C = UnitFit10;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  Net.unit[0][0].state = 0.0f;
  Net.unit[1][0].thresh = -800.0f;  // e^800 overflows double: state 0
  EXPECT_EQ(UpDateLayerAct(Net, 1).unit[1][0].state, 0.0f);
  Net.unit[1][0].thresh = 800.0f;  // e^-800 underflows to 0: state 1
  EXPECT_EQ(UpDateLayerAct(Net, 1).unit[1][0].state, 1.0f);
  Net.unit[1][0].thresh = 0.0f;
  EXPECT_EQ(UpDateLayerAct(Net, 1).unit[1][0].state, 0.5f);
}

TEST(UpDateLayerAct, LayerOutOfRangePrintsTheMessageOnceAndChangesNothing) {
  using C = Parity2;
  const NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  for (short L : {short{0}, short{3}, short{-1}}) {
    testutil::Capture Out(stdout);
    const NNETtype<C> After = UpDateLayerAct(Net, L);
    EXPECT_EQ(Out.Text(), "YOU FUCKED UP!") << "layer " << L;  // no line end
    EXPECT_TRUE(SameNet(After, Net));
  }
}

TEST(UpDateLayerAct, SpareUnitsBelowNeverContribute) {
  using C = Parity2;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  NUMNODES<C>[1] = 1;  // make hidden unit 1 spare for this case
  Net.unit[1][1].state = 1000.0f;
  Net.unit[0][0].state = 0.0f;
  Net.unit[0][1].state = 0.0f;
  Net = UpDateLayerAct(Net, 2);
  NUMNODES<C>[1] = 2;
  // 0.95 + 1.0 x 0.15 only: hidden unit 0 still holds its constructed 1.0
  EXPECT_NEAR(Net.unit[2][0].state, 1.0 / (1.0 + std::exp(-1.10)), 1e-7);
}

TEST(UpDateInputAct, ClampsTheRowAndLeavesHigherStatesInPlace) {
  using C = Parity2;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  PATTERNtype<C> Rows{};
  Rows.p[1][0] = -1.5f;
  Rows.p[1][1] = 7.0f;
  Net.unit[1][0].state = 0.25f;
  Net.unit[2][0].state = 0.75f;
  const NNETtype<C> Before = Net;
  Net = UpDateInputAct(Rows, 1, Net);
  EXPECT_EQ(Net.unit[0][0].state, -1.5f);
  EXPECT_EQ(Net.unit[0][1].state, 7.0f);
  Net.unit[0][0].state = Before.unit[0][0].state;
  Net.unit[0][1].state = Before.unit[0][1].state;
  EXPECT_TRUE(SameNet(Net, Before));  // nothing but the input states moved
}
