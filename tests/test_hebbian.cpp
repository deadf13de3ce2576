// The winner-take-all layer and the Hebbian learning step.
#include <gtest/gtest.h>

#include <vector>

#include "clusternet.h"
#include "nettest.h"
#include "nncompet.h"
#include "nnhebbln.h"

using namespace nn;
using C = ClusterNet;

namespace {

// Starts from a freshly built net and overwrites layer 1's states from node 0 upward, one per list
// entry. Nodes past the end of the list keep the state InitNet gave them, and the list must not be
// longer than the layer's unit array.
NNETtype<C> WithOutputStates(std::vector<float> states) {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  for (size_t u = 0; u < states.size(); u++) Net.unit[1][u].state = states[u];
  return Net;
}

// The default of 4 matches the usual NUMNODES<C>[1]; a test that raises that count has to pass its
// own.
std::vector<float> OutputStates(const NNETtype<C>& Net, int live = 4) {
  std::vector<float> States;
  for (int u = 0; u < live; u++) States.push_back(Net.unit[1][u].state);
  return States;
}

}  // namespace

// One row of the table: the four live states of layer 1 going in, and the exact states expected
// back.
struct WinnerCase {
  const char* name;
  std::vector<float> before, after;
};

class WinnerTakesAll : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(WinnerTakesAll, GreatestStateGetsOneTheRestZero) {
  const WinnerCase& c = GetParam();
  const NNETtype<C> Net = WithOutputStates(c.before);
  const NNETtype<C> Once = AllOrNoneLayerActs(Net, 1);
  EXPECT_EQ(OutputStates(Once), c.after);
  // Only the live states of layer 1 changed: weights, thresholds, layer 0
  // and the spare units are as they came.
  NNETtype<C> Restored = Once;
  for (int u = 0; u < 4; u++) Restored.unit[1][u].state = Net.unit[1][u].state;
  EXPECT_TRUE(SameNet(Restored, Net));
  // The winner's 1.0 is now the unique maximum: a second call changes nothing.
  EXPECT_TRUE(SameNet(AllOrNoneLayerActs(Once, 1), Once));
}

// In the tie, nodes 1 and 2 both hold 0.9 and node 1 wins, so a later equal state must not
// displace an earlier one. In the negative case the greatest state is -1.5; a search that started
// from 0 would find no winner there.
INSTANTIATE_TEST_SUITE_P(Layer1, WinnerTakesAll,
                         ::testing::Values(WinnerCase{"TieGoesToTheLowestNode", {0.3f, 0.9f, 0.9f, 0.1f}, {0, 1, 0, 0}},
                                           WinnerCase{"AllEqualNodeZeroWins", {0, 0, 0, 0}, {1, 0, 0, 0}},
                                           WinnerCase{
                                               "NegativeMaximumStillWins", {-2.0f, -1.5f, -3.0f, -4.0f}, {0, 1, 0, 0}},
                                           WinnerCase{"LastNodeCanWin", {0.1f, 0.2f, 0.3f, 7.5f}, {0, 0, 0, 1}},
                                           WinnerCase{"AlreadyAllOrNone", {0, 0, 1, 0}, {0, 0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AllOrNoneLayerActs, LayersWithoutClustersAndEmptyLayersAreReturnedUnchanged) {
  const NNETtype<C> Net = WithOutputStates({0.3f, 0.9f, 0.2f, 0.1f});
  for (int l = 2; l <= 10; l++) EXPECT_TRUE(SameNet(AllOrNoneLayerActs(Net, l), Net)) << "layer " << l;
  for (int l : {0, -1, 11}) EXPECT_TRUE(SameNet(AllOrNoneLayerActs(Net, l), Net)) << "layer " << l;
  // The node count is shared, changeable state that the call reads for itself, since it is not an
  // argument. It goes back to 4 before the check, so that later tests find the usual layer.
  NUMNODES<C>[1] = 0;
  const NNETtype<C> Empty = AllOrNoneLayerActs(Net, 1);
  NUMNODES<C>[1] = 4;
  EXPECT_TRUE(SameNet(Empty, Net));
}

TEST(AllOrNoneClusters, EachRunKeepsItsOwnWinnerAndTheLastTakesTheRest) {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  // Raised only after InitNet has built the net with the usual count, so nodes 4 to 9 get their
  // states by hand below.
  NUMNODES<C>[1] = 10;
  const float States[10] = {0.1f, 0.5f, 0.2f, 0.9f, 0.3f, 0.3f, 0.4f, 0.1f, 0.2f, 0.8f};
  for (int u = 0; u < 10; u++) Net.unit[1][u].state = States[u];
  // Three runs of 10 / 3 = 3 nodes: 0-2, 3-5, and 6-9 with the leftover node.
  const NNETtype<C> After = AllOrNoneClusters(Net, 1, 3);
  // The winners are node 1 (0.5), node 3 (0.9) and node 9 (0.8). Node 9 is the leftover: if the
  // last run stopped at node 8, node 6 with 0.4 would win it instead.
  const std::vector<float> Expected = {0, 1, 0, 1, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(OutputStates(After, 10), Expected);
  NUMNODES<C>[1] = 4;
}

// ---------------------------------------------------------------------------
// The Hebbian step.

namespace {

// Output node `winner` active; input states above 0 in the slots given.
NNETtype<C> Presented(int winner, std::vector<int> activeInputs, float level = 1.0f) {
  // All 16 inputs are cleared first, so that only the listed slots count as active, whatever
  // states InitNet left. A winner outside 0 to 3 would leave every output inactive.
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  for (int v = 0; v < 16; v++) Net.unit[0][v].state = 0.0f;
  for (int v : activeInputs) Net.unit[0][v].state = level;
  for (int u = 0; u < 4; u++) Net.unit[1][u].state = (u == winner) ? 1.0f : 0.0f;
  return Net;
}

}  // namespace

TEST(HebbianStep, OnlyActivePairsGrowByOneHundredth) {
  NNETtype<C> Net = Presented(1, {0, 5, 9});
  Net.unit[0][3].state = -0.5f;  // below 0: inactive
  const NNETtype<C> After = UpDateWeightandThresh(Net);
  NNETtype<C> Expected = Net;
  // The sum is formed in double and then narrowed to float, because SameNet is used as an exact
  // comparison and adding in float could round differently.
  for (int v : {0, 5, 9})
    Expected.unit[1][1].weights[v] = static_cast<float>(static_cast<double>(Net.unit[1][1].weights[v]) + 0.01);
  EXPECT_TRUE(SameNet(After, Expected));  // nothing else, thresholds and states included
}

TEST(HebbianStep, RunsOwnIncrementTakesThePlaceOfOneHundredth) {
  const NNETtype<C> Net = Presented(3, {2, 7});
  const NNETtype<C> After = UpDateWeightandThresh(Net, 0.5);
  NNETtype<C> Expected = Net;
  for (int v : {2, 7})
    Expected.unit[1][3].weights[v] = static_cast<float>(static_cast<double>(Net.unit[1][3].weights[v]) + 0.5);
  EXPECT_TRUE(SameNet(After, Expected));
  // Pins the default increment: leaving the argument out must equal passing 0.01.
  EXPECT_TRUE(SameNet(UpDateWeightandThresh(Net, 0.01), UpDateWeightandThresh(Net)));
}

// Inputs at 0.2 and 7.0 must give the same weight, so the state only decides whether a pair is
// active and does not scale the growth. The comparison relies on both InitNet calls giving the
// same starting weight.
TEST(HebbianStep, IncrementIsTheSameWhateverTheInputLevel) {
  const NNETtype<C> Low = UpDateWeightandThresh(Presented(2, {4}, 0.2f));
  const NNETtype<C> High = UpDateWeightandThresh(Presented(2, {4}, 7.0f));
  EXPECT_EQ(Low.unit[1][2].weights[4], High.unit[1][2].weights[4]);
}

TEST(HebbianStep, InactiveOutputNodeIsNeitherGrownNorExamined) {
  NNETtype<C> Net = Presented(0, {1});
  // Had the ceiling check looked at node 3, this 12.0 would have come back as 6.0.
  Net.unit[1][3].weights[1] = 12.0f;  // above the ceiling, on a node at 0.0
  const NNETtype<C> After = UpDateWeightandThresh(Net);
  EXPECT_EQ(After.unit[1][3].weights[1], 12.0f);  // no halving took place
  EXPECT_EQ(After.unit[1][0].weights[1], static_cast<float>(static_cast<double>(Net.unit[1][0].weights[1]) + 0.01));
}

struct CeilingCase {
  const char* name;
  float weight;      // weight 2 of the active node 0 before the step
  bool inputActive;  // whether input 2 is active
  bool halves;
  bool endsAtTen;  // the weight ends the growth at exactly 10.0
};

class Ceiling : public ::testing::TestWithParam<CeilingCase> {};

TEST_P(Ceiling, AboveTenHalvesAllSixtyFourWeightsOnce) {
  const CeilingCase& c = GetParam();
  // When input 2 is to be inactive, input 7 is active instead: node 0 still learns and is
  // examined, but weight 2 keeps its starting value.
  NNETtype<C> Net = Presented(0, c.inputActive ? std::vector<int>{2} : std::vector<int>{7});
  Net.unit[1][0].weights[2] = c.weight;
  // It must not set off a halving by itself, yet when node 0 sets one off it is halved too, from
  // 11.0 to 5.5.
  Net.unit[1][2].weights[9] = 11.0f;  // a second weight above the ceiling, on an inactive node
  NNETtype<C> Grown = Net;            // the step's growth, before any halving
  const int Active = c.inputActive ? 2 : 7;
  Grown.unit[1][0].weights[Active] = static_cast<float>(static_cast<double>(Net.unit[1][0].weights[Active]) + 0.01);
  // Makes sure the case really lands on the boundary; a sum rounded to just below 10.0 would pass
  // without testing it.
  if (c.endsAtTen) {
    ASSERT_EQ(Grown.unit[1][0].weights[2], 10.0f);
  }
  const NNETtype<C> After = UpDateWeightandThresh(Net);
  for (int u = 0; u < 4; u++)
    for (int v = 0; v < 16; v++) {
      // Halving a float of this size is exact, so equality can be demanded. A second halving would
      // show: 10.5 must end at 5.25, not 2.625.
      const float Want = c.halves ? Grown.unit[1][u].weights[v] / 2.0f : Grown.unit[1][u].weights[v];
      ASSERT_EQ(After.unit[1][u].weights[v], Want) << u << "," << v;
    }
  for (int u = 0; u < 4; u++) EXPECT_EQ(After.unit[1][u].thresh, Net.unit[1][u].thresh);
}

// In the growing case 9.995 becomes about 10.005 and is halved to about 5.0025, so the ceiling is
// tested after the growth, not before.
INSTANTIATE_TEST_SUITE_P(Cases, Ceiling,
                         ::testing::Values(
                             // 9.99 + 0.01 in double, rounded to float, is exactly 10.0: not above it.
                             CeilingCase{"EndingAtExactlyTenDoesNotHalve", 9.99f, true, false, true},
                             CeilingCase{"GrowingAboveTenHalves", 9.995f, true, true, false},
                             CeilingCase{"AboveTenWithAnInactiveInputHalves", 10.5f, false, true, false},
                             CeilingCase{"ExactlyTenUngrownDoesNotHalve", 10.0f, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });
