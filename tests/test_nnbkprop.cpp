// Error derivatives and the backpropagation learning step.
#include <gtest/gtest.h>

#include <cmath>

#include "hiddenmap.h"
#include "nettest.h"
#include "nnbkprop.h"
#include "nnloadin.h"
#include "parity2.h"
#include "unitfit.h"

using namespace nn;

// Network of C after construction with row 0 of `inputs` presented.
template <class C>
NNETtype<C> Presented(const PATTERNtype<C>& inputs) {
  // The fresh network holds the same starting weights and thresholds on each call, and only row 0
  // is presented, so the callers put their inputs in `p[0]`.
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  Net = UpDateInputAct(inputs, 0, Net);
  // Layers go upward from 1 because each one sums over the states of the layer below it; in any
  // other order a layer would read states left from construction.
  for (short L = 1; L < C::NUMLAYERS; L++) Net = UpDateLayerAct(Net, L);
  return Net;
}

// One row of the delta table. The states and goals are short binary fractions, so the expected
// deltas are exact in single precision and can be compared with EXPECT_EQ.
struct SingleUnitCase {
  const char* name;
  short actfn;
  float state, goal;
  float delta;
};

class SingleUnitDelta : public ::testing::TestWithParam<SingleUnitCase> {};

// The state is written straight into the output unit instead of coming from a forward pass, so the
// delta depends on the stored state, the goal and the activation code alone.
TEST_P(SingleUnitDelta, GoalMinusStateTimesTheSlope) {
  const SingleUnitCase& c = GetParam();
  NNETtype<UnitFit10> Net = InitNet<UnitFit10>(NUMNODES<UnitFit10>);
  Net.unit[1][0].actfn = c.actfn;
  Net.unit[1][0].state = c.state;
  // The other rows stay zero, so reading the wrong one shows: LogisticHalfway against goal 0 would
  // give -0.125 in place of 0.125.
  PATTERNtype<UnitFit10> Goal{};
  Goal.p[4][0] = c.goal;
  const tERRORtype<UnitFit10> d = GetDerivs(Net, Goal, 4);
  EXPECT_EQ(d.e[1][0], c.delta);
  EXPECT_EQ(d.e[0][0], 0.0f);  // no delta for the input layer
}

// At state 1 with goal 0 the formula gives -1 x 1 x 0, a negative zero, which still compares equal
// to 0.0f. The ACT_NONE row has an error of 0.5 but expects 0: without an activation code the zero
// in the table stays.
INSTANTIATE_TEST_SUITE_P(HandChecked, SingleUnitDelta,
                         ::testing::Values(SingleUnitCase{"LogisticHalfway", ACT_LOGISTIC, 0.5f, 1.0f,
                                                          0.125f},  // 0.5 x 0.5 x 0.5
                                           SingleUnitCase{"LinearIsThePlainError", ACT_LINEAR, 0.5f, 2.0f, 1.5f},
                                           SingleUnitCase{"LinearBelowGoalIsNegative", ACT_LINEAR, 3.0f, 1.0f, -2.0f},
                                           SingleUnitCase{"LogisticAtZeroHasNoSlope", ACT_LOGISTIC, 0.0f, 1.0f, 0.0f},
                                           SingleUnitCase{"LogisticAtOneHasNoSlope", ACT_LOGISTIC, 1.0f, 0.0f, 0.0f},
                                           SingleUnitCase{"NoActivationWritesNothing", ACT_NONE, 0.5f, 1.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Repeats the calculation beside GetDerivs and compares bit for bit, so it also fixes where values
// are rounded to single precision: the output delta once, the error passed back once, and the
// hidden delta once more.
TEST(GetDerivs, Parity2HiddenErrorsAreTheOutputDeltaThroughTheOldWeights) {
  using C = Parity2;
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 1.0f;  // input 1, 0
  Goal.p[0][0] = 0.0f;
  const NNETtype<C> Net = Presented(In);
  const tERRORtype<C> d = GetDerivs(Net, Goal, 0);
  const double s = Net.unit[2][0].state;  // 0.8087
  const float Out = static_cast<float>((0.0 - s) * s * (1.0 - s));
  EXPECT_EQ(d.e[2][0], Out);
  EXPECT_NEAR(Out, -0.1251, 1e-4);  // -0.8087 x 0.8087 x 0.1913
  for (int h = 0; h < 2; h++) {
    // Only output unit 0 feeds errors back here, so the hidden error is a single product and not a
    // sum. It is cut to float before the slope is applied; leaving it in double could change the
    // last bit of the result.
    const double Error = static_cast<float>(static_cast<double>(Out) * Net.unit[2][0].weights[h]);  // d x w_h
    const double sh = Net.unit[1][h].state;
    EXPECT_EQ(d.e[1][h], static_cast<float>(Error * sh * (1.0 - sh))) << "hidden " << h;
  }
}

TEST(GetDerivs, GoalsEqualToOutputsGiveZeroDeltasEverywhere) {
  using C = HiddenMap;
  PATTERNtype<C> In{}, Goal{};
  for (int U = 0; U < 16; U++) In.p[0][U] = (U % 3 == 0) ? 1.0f : 0.0f;
  const NNETtype<C> Net = Presented(In);
  // Copying the computed states makes goal minus state exactly zero, not merely small, so the
  // deltas below can be compared with zero without a tolerance.
  for (int j = 0; j < 4; j++) Goal.p[0][j] = Net.unit[2][j].state;
  for (int j = 4; j < 16; j++) Goal.p[0][j] = 123.0f;  // never read
  const tERRORtype<C> d = GetDerivs(Net, Goal, 0);
  // Covers all 16 slots of each layer, not just the live units; a 123 taken from a spare goal
  // column would show up as a nonzero delta in the output layer.
  for (int L = 0; L < 3; L++)
    for (int u = 0; u < 16; u++) EXPECT_EQ(d.e[L][u], 0.0f) << L << "," << u;
  // With zero deltas each change is zero, so the step must hand back the same network.
  EXPECT_TRUE(SameNet(UpDateWeightandThresh(Net, Goal, 0), Net));
}

TEST(UpDateWeightandThresh, UnitFit5HandCheckedStep) {
  using C = UnitFit5;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  Net.unit[1][0].weights[0] = 0.5f;
  Net.unit[1][0].thresh = 0.0f;
  PATTERNtype<C> In{}, Goal{};
  In.p[2][0] = 1.0f;
  Goal.p[2][0] = 2.0f;
  // Row 2 gives the linear unit 0 + 1 x 0.5 = 0.5, hence the delta 2 - 0.5 = 1.5 used below.
  Net = UpDateLayerAct(UpDateInputAct(In, 2, Net), 1);
  EXPECT_EQ(Net.unit[1][0].state, 0.5f);
  const NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 2);
  EXPECT_EQ(After.unit[1][0].weights[0], 0.875f);  // 0.5 + 0.25 x 1.5 x 1
  // The threshold moves like a weight whose input is 1, so its change is the rate times the delta
  // alone.
  EXPECT_EQ(After.unit[1][0].thresh, 0.375f);      // 0 + 0.25 x 1.5
  EXPECT_EQ(After.unit[1][0].state, 0.5f);         // states are not recomputed
}

// A run's own rate takes the place of 0.25 in both changes.
TEST(UpDateWeightandThresh, RateScalesBothChanges) {
  using C = UnitFit5;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  Net.unit[1][0].weights[0] = 0.5f;
  Net.unit[1][0].thresh = 0.25f;
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 2.0f;
  Goal.p[0][0] = 3.0f;
  Net = UpDateLayerAct(UpDateInputAct(In, 0, Net), 1);
  ASSERT_EQ(Net.unit[1][0].state, 1.25f);  // 0.25 + 2 x 0.5; delta 1.75
  const struct {
    float rate, weight, thresh;
  } Cases[] = {
      {0.25f, 1.375f, 0.6875f},  // 0.5 + 0.25 x 1.75 x 2,  0.25 + 0.25 x 1.75
      {0.5f, 2.25f, 1.125f},     // 0.5 + 0.5 x 1.75 x 2,   0.25 + 0.5 x 1.75
      {0.125f, 0.9375f, 0.46875f},
  };
  // Each rate starts from the same Net, since the step returns a changed copy. The last row works
  // out as 0.5 + 0.125 x 1.75 x 2 = 0.9375 and 0.25 + 0.125 x 1.75 = 0.46875.
  for (const auto& c : Cases) {
    const NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 0, c.rate);
    EXPECT_EQ(After.unit[1][0].weights[0], c.weight) << c.rate;
    EXPECT_EQ(After.unit[1][0].thresh, c.thresh) << c.rate;
  }
  // Leaving the rate out must give the same network as passing 0.25.
  EXPECT_TRUE(SameNet(UpDateWeightandThresh(Net, Goal, 0), UpDateWeightandThresh(Net, Goal, 0, 0.25f)));
}

// Checks the order inside the step: the hidden deltas must be taken before the output weights
// move. The test works out the hidden delta under both orders and compares the one the step really
// used.
TEST(UpDateWeightandThresh, HiddenDeltasUseTheOutputWeightsFromBeforeTheStep) {
  using C = Parity2;
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 1.0f;
  In.p[0][1] = 1.0f;
  Goal.p[0][0] = 0.0f;
  const NNETtype<C> Net = Presented(In);
  const NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 0);

  const double so = Net.unit[2][0].state;
  const double dOut = static_cast<float>((0.0 - so) * so * (1.0 - so));
  for (int h = 0; h < 2; h++) {
    const double sh = Net.unit[1][h].state;
    const double Slope = sh * (1.0 - sh);
    const double Old = dOut * Net.unit[2][0].weights[h] * Slope;    // simultaneous update
    const double New = dOut * After.unit[2][0].weights[h] * Slope;  // if output weights moved first
    // A threshold's change is 0.25 x delta with no input factor, so dividing by 0.25 recovers the
    // hidden delta from outside.
    const double Moved = (static_cast<double>(After.unit[1][h].thresh) - Net.unit[1][h].thresh) / 0.25;
    EXPECT_NEAR(Moved, Old, 1e-6) << "hidden " << h;
    // The two orders must differ by at least a hundred times the tolerance above, or the
    // comparison would accept either.
    EXPECT_GT(std::fabs(New - Old), 1e-4) << "the case cannot tell the two rules apart";
  }
}

// A weight's change carries its input as a factor, so an input of 0 cancels it whatever the delta;
// the second input is 1 and the threshold has no such factor, so both of those must move.
TEST(UpDateWeightandThresh, ZeroInputLeavesItsWeightsWhileThresholdsMove) {
  using C = Parity2;
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 0.0f;
  In.p[0][1] = 1.0f;
  Goal.p[0][0] = 0.0f;
  const NNETtype<C> Net = Presented(In);
  const NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 0);
  for (int h = 0; h < 2; h++) {
    EXPECT_EQ(After.unit[1][h].weights[0], Net.unit[1][h].weights[0]);  // from the input at 0
    EXPECT_NE(After.unit[1][h].weights[1], Net.unit[1][h].weights[1]);
    EXPECT_NE(After.unit[1][h].thresh, Net.unit[1][h].thresh);
  }
}

TEST(UpDateWeightandThresh, ChangesOnlyLiveWeightsAndThresholdsAboveTheInput) {
  using C = HiddenMap;
  PATTERNtype<C> In{}, Goal{};
  // Inputs run from 0.5 to 0.95, none of them zero, so no weight from the input layer is left in
  // place merely because its input was 0.
  for (int U = 0; U < 16; U++) In.p[0][U] = 0.5f + 0.03f * static_cast<float>(U);
  Goal.p[0][1] = 1.0f;
  const NNETtype<C> Net = Presented(In);
  NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 0);
  // Put every value the step may change back; what is left must be as before.
  for (int L = 1; L < 3; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++) {
      // The loops run to the live counts only. A change written to a spare unit or a spare weight
      // is therefore not put back, and SameNet finds it.
      After.unit[L][u].thresh = Net.unit[L][u].thresh;
      for (int v = 0; v < NUMNODES<C>[L - 1]; v++) After.unit[L][u].weights[v] = Net.unit[L][u].weights[v];
    }
  EXPECT_TRUE(SameNet(After, Net));  // states, codes, layer 0, spare slots untouched
}

TEST(UpDateWeightandThresh, TwoLayerProgramsChangeOnlyTheOutputLayer) {
  using C = UnitFit10;
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 1.0f;
  Goal.p[0][0] = 1.0f;
  const NNETtype<C> Net = Presented(In);
  const NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 0);
  // With a positive input the weight rises only if the output lay below its goal of 1, so this
  // checks the direction of the step as well as that it happened.
  EXPECT_GT(After.unit[1][0].weights[0], Net.unit[1][0].weights[0]);
  EXPECT_EQ(After.unit[0][0].thresh, Net.unit[0][0].thresh);
  EXPECT_EQ(After.unit[0][0].weights[0], Net.unit[0][0].weights[0]);
}

// ---------------------------------------------------------------------------
// The step against the gradient of the squared error, computed by central
// differences with a forward pass in double.

template <class C>
double SquaredError(const NNETtype<C>& Net, const PATTERNtype<C>& Goal) {
  double States[C::NUMLAYERS][C::MAXNODES] = {};
  // Only the input states are taken from the network; the layers above are computed again from
  // weights and thresholds, so a shifted parameter reaches the error.
  for (int u = 0; u < NUMNODES<C>[0]; u++) States[0][u] = Net.unit[0][u].state;
  for (int L = 1; L < C::NUMLAYERS; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++) {
      double act = Net.unit[L][u].thresh;
      for (int v = 0; v < NUMNODES<C>[L - 1]; v++) act += States[L - 1][v] * Net.unit[L][u].weights[v];
      // Any code but ACT_LINEAR is treated as logistic here, so the function suits only networks
      // built from those two.
      States[L][u] = Net.unit[L][u].actfn == ACT_LINEAR ? act : 1.0 / (1.0 + std::exp(-act));
    }
  double E = 0.0;
  const int Top = C::NUMLAYERS - 1;
  // The factor 0.5 cancels the 2 from differentiating the square, so -dE/dstate is plainly goal
  // minus state, as in the deltas.
  for (int j = 0; j < NUMNODES<C>[Top]; j++) E += 0.5 * std::pow(Goal.p[0][j] - States[Top][j], 2);
  return E;
}

// For every live weight and threshold p: the step moved p by 0.25 x -dE/dp.
template <class C>
void ExpectStepFollowsTheGradient(const PATTERNtype<C>& In, const PATTERNtype<C>& Goal) {
  // Both In and Goal are used at row 0 only, so callers must fill that row.
  const NNETtype<C> Net = Presented(In);
  const NNETtype<C> After = UpDateWeightandThresh(Net, Goal, 0);
  double Largest = 0.0;
  for (int L = 1; L < C::NUMLAYERS; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++)
      for (int v = -1; v < NUMNODES<C>[L - 1]; v++) {
        NNETtype<C> Plus = Net, Minus = Net;
        // v = -1 stands for the threshold, which lets one loop body cover it and the weights. P
        // and M refer into two separate copies, each differing from Net in this one number.
        float& P = v < 0 ? Plus.unit[L][u].thresh : Plus.unit[L][u].weights[v];
        float& M = v < 0 ? Minus.unit[L][u].thresh : Minus.unit[L][u].weights[v];
        const float Start = P;
        const float h = 1.0f / 1024.0f;  // exact steps: both sides move by h
        P = Start + h;
        M = Start - h;
        const double Gradient = (SquaredError(Plus, Goal) - SquaredError(Minus, Goal)) / (2.0 * h);
        const float End = v < 0 ? After.unit[L][u].thresh : After.unit[L][u].weights[v];
        // Dividing by the default rate turns the change back into the downhill slope, which is
        // compared with the negated gradient.
        const double Step = (static_cast<double>(End) - Start) / 0.25;
        // The deltas are single precision: agree to a few float ulps of the
        // largest gradient term.
        EXPECT_NEAR(Step, -Gradient, 1e-5 + 1e-3 * std::fabs(Gradient))
            << "layer " << L << " unit " << u << (v < 0 ? " thresh" : " weight ") << (v < 0 ? "" : std::to_string(v));
        Largest = std::max(Largest, std::fabs(Gradient));
      }
  EXPECT_GT(Largest, 1e-3) << "a zero gradient would pass any step";
}

TEST(UpDateWeightandThresh, StepIsGradientDescentOnTheSquaredErrorParity2) {
  PATTERNtype<Parity2> In{}, Goal{};
  In.p[0][0] = 1.0f;
  In.p[0][1] = 0.0f;
  Goal.p[0][0] = 0.0f;
  ExpectStepFollowsTheGradient<Parity2>(In, Goal);
}

TEST(UpDateWeightandThresh, StepIsGradientDescentOnTheSquaredErrorHiddenMap) {
  PATTERNtype<HiddenMap> In{}, Goal{};
  // Units 3 and 9 are 1 and the others cycle through 0, 0.1, 0.2 and 0.3, so weights from zero
  // inputs are checked too: their gradient and their step must both be 0.
  for (int U = 0; U < 16; U++) In.p[0][U] = (U == 3 || U == 9) ? 1.0f : 0.1f * static_cast<float>(U % 4);
  // Goals far from the fresh network's outputs (all near 1), so every layer
  // has a gradient worth checking.
  ExpectStepFollowsTheGradient<HiddenMap>(In, Goal);
}

// With slope 1 the downhill slope is goal minus state for the threshold and 1.5 times that for the
// weight, so an input factor left out would show.
TEST(UpDateWeightandThresh, StepIsGradientDescentOnTheSquaredErrorLinearUnit) {
  PATTERNtype<UnitFit5> In{}, Goal{};
  In.p[0][0] = 1.5f;
  Goal.p[0][0] = 3.0f;
  ExpectStepFollowsTheGradient<UnitFit5>(In, Goal);
}
