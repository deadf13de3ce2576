// The generator and network construction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "clusternet.h"
#include "gridspot.h"
#include "hiddenmap.h"
#include "nettest.h"
#include "nnstruct.h"
#include "parity2.h"
#include "traintest.h"
#include "unitfit.h"

using namespace nn;

// Pins down the random generator and the networks built from it by exact value. Seeding sets the
// generator's state, InitNet spends draws from it on the thresholds and weights of the live units,
// and the generator's next result then shows how many draws were spent. The helper checks sort
// nodes into three kinds, live, spare and input, each with its own fixed values, and the InitNet
// tests apply them to whole networks. The generator's state is global, so a check on the next
// result holds only if nothing draws between construction and that check.
TEST(Generator, FirstTenResultsAfterSeedingWithOne) {
  nn::srand(1);
  const short Expected[10] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126};
  for (short e : Expected) EXPECT_EQ(nn::rand(), e);
}

TEST(Generator, StartsFromStateOneAndSeedDropsUpperBits) {
  RandState = 0xFFFF0001u;  // what seeding with 1 must leave: upper bits cleared
  nn::srand(1);
  EXPECT_EQ(RandState, 1u);
  EXPECT_EQ(nn::rand(), 346);  // 1 x 22695477 + 1 = 22695478; >> 16 = 346
}

// The generator's next result once construction has consumed its draws.
template <class C>
short NextAfterConstruction() {
  nn::srand(12345);  // construction must reseed whatever the state was
  (void)InitNet<C>(NUMNODES<C>);
  // One result is enough to tell the number of draws: a draw too many or too few would return a
  // neighbour in the sequence.
  return nn::rand();
}

struct NextDrawCase {
  const char* program;
  // A plain function pointer lets networks of different template types share one case type.
  short (*next)();
  short expected;
};

class NextDraw : public ::testing::TestWithParam<NextDrawCase> {};

TEST_P(NextDraw, ContinuesTheSequenceConstructionLeft) { EXPECT_EQ(GetParam().next(), GetParam().expected); }

// A live unit above the input layer costs one draw for its threshold and one for each live unit in
// the layer below. For hiddenmap that is 10 x (1 + 16) + 4 x (1 + 10) = 214, for clusternet 4 x (1
// + 16) = 68.
INSTANTIATE_TEST_SUITE_P(
    EveryProgram, NextDraw,
    ::testing::Values(NextDrawCase{"hiddenmap", NextAfterConstruction<HiddenMap>, 17294},   // 214 draws
                      NextDrawCase{"traintest", NextAfterConstruction<TrainTest>, 31441},   // 21 draws
                      NextDrawCase{"gridspot", NextAfterConstruction<GridSpot>, 22326},     // 234 draws
                      NextDrawCase{"parity2", NextAfterConstruction<Parity2>, 31126},       // 9 draws
                      NextDrawCase{"unitfit10", NextAfterConstruction<UnitFit10>, 10982},   // 2 draws
                      NextDrawCase{"unitfit5", NextAfterConstruction<UnitFit5>, 10982},     // 2 draws
                      NextDrawCase{"clusternet", NextAfterConstruction<ClusterNet>, 16190}  // 68 draws
                      ),
    [](const auto& info) { return std::string(info.param.program); });

// A spare node is a slot past its layer's live count; it must hold these fixed values and use up
// no draw.
template <class C>
void ExpectSpare(const node<C>& u) {
  EXPECT_EQ(u.state, -5.0f);
  EXPECT_EQ(u.thresh, -5.0f);
  EXPECT_EQ(u.actfn, ACT_NONE);
  for (float w : u.weights) EXPECT_EQ(w, 0.0f);
}

// The weights come by value because the list is padded here to full width, so a caller names only
// the drawn ones.
template <class C>
void ExpectLive(const node<C>& u, short actfn, float thresh, std::vector<float> weights) {
  EXPECT_EQ(u.state, 1.0f);
  EXPECT_EQ(u.actfn, actfn);
  EXPECT_EQ(u.thresh, thresh);
  weights.resize(C::MAXNODES, 0.0f);  // weights beyond the layer below are 0
  for (int f = 0; f < C::MAXNODES; f++) EXPECT_EQ(u.weights[f], weights[f]) << "weight " << f;
}

// Input nodes mix the two other kinds: state 1 as in a live unit, but the threshold, code and zero
// weights of a spare one.
template <class C>
void ExpectInputLayer(const NNETtype<C>& Net) {
  for (const node<C>& u : Net.unit[0]) {
    EXPECT_EQ(u.state, 1.0f);
    EXPECT_EQ(u.thresh, -5.0f);
    EXPECT_EQ(u.actfn, ACT_NONE);
    for (float w : u.weights) EXPECT_EQ(w, 0.0f);
  }
}

TEST(InitNet, Parity2ValueByValue) {
  using C = Parity2;
  const NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  EXPECT_EQ(NUMNODES<C>, (std::array<short, 3>{2, 2, 1}));
  ExpectInputLayer(Net);
  // Each value is the last two digits of a generator result, as hundredths: 346 gives the
  // threshold 0.46, then 130 and 10982 give the weights 0.30 and 0.82.
  ExpectLive(Net.unit[1][0], ACT_LOGISTIC, 0.46f, {0.30f, 0.82f});
  ExpectLive(Net.unit[1][1], ACT_LOGISTIC, 0.90f, {0.56f, 0.17f});
  ExpectLive(Net.unit[2][0], ACT_LOGISTIC, 0.95f, {0.15f, 0.48f});
  ExpectSpare(Net.unit[2][1]);
  EXPECT_EQ(nn::rand(), 31126);
}

// Another seed draws the same schedule from another point of the sequence:
// every threshold, then its weights, unit by unit, exactly as after srand.
TEST(InitNet, SeedStartsTheGeneratorThere) {
  using C = Parity2;
  // Both ends of the 16-bit seed range and one value between.
  for (std::uint16_t Seed : {0, 7, 65535}) {
    const NNETtype<C> Net = InitNet<C>(NUMNODES<C>, Seed);
    // Reseeding must follow construction, which has moved the generator on; the loop below then
    // replays the same draws in the same order.
    nn::srand(Seed);
    for (const auto& [L, u] : {std::pair{1, 0}, {1, 1}, {2, 0}}) {
      EXPECT_EQ(Net.unit[L][u].thresh, Draw()) << Seed;
      for (int v = 0; v < 2; v++) EXPECT_EQ(Net.unit[L][u].weights[v], Draw()) << Seed;
    }
  }
  // The seed left out counts as 1.
  EXPECT_TRUE(SameNet(InitNet<C>(NUMNODES<C>, 1), InitNet<C>(NUMNODES<C>)));
  EXPECT_FALSE(SameNet(InitNet<C>(NUMNODES<C>, 2), InitNet<C>(NUMNODES<C>)));
}

TEST(InitNet, TrainTestValueByValue) {
  using C = TrainTest;
  const NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  EXPECT_EQ(NUMNODES<C>, (std::array<short, 3>{8, 2, 1}));
  ExpectInputLayer(Net);
  ExpectLive(Net.unit[1][0], ACT_LOGISTIC, 0.46f, {0.30f, 0.82f, 0.90f, 0.56f, 0.17f, 0.95f, 0.15f, 0.48f});
  // The first hidden unit took nine draws, so this one starts at the tenth result, 31126, hence
  // 0.26.
  ExpectLive(Net.unit[1][1], ACT_LOGISTIC, 0.26f, {0.04f, 0.58f, 0.71f, 0.79f, 0.92f, 0.60f, 0.12f, 0.21f});
  ExpectLive(Net.unit[2][0], ACT_LOGISTIC, 0.63f, {0.47f, 0.19f});
  for (int d = 2; d < C::MAXNODES; d++) ExpectSpare(Net.unit[1][d]);
  for (int d = 1; d < C::MAXNODES; d++) ExpectSpare(Net.unit[2][d]);
  EXPECT_EQ(nn::rand(), 31441);
}

TEST(InitNet, UnitFitProgramsDifferOnlyInTheOutputCode) {
  const NNETtype<UnitFit5> Five = InitNet<UnitFit5>(NUMNODES<UnitFit5>);
  const NNETtype<UnitFit10> Ten = InitNet<UnitFit10>(NUMNODES<UnitFit10>);
  // Both programs spend the same two draws, so only the activation code can differ.
  ExpectLive(Five.unit[1][0], ACT_LINEAR, 0.46f, {0.30f});
  ExpectLive(Ten.unit[1][0], ACT_LOGISTIC, 0.46f, {0.30f});
  EXPECT_EQ(NUMNODES<UnitFit5>, (std::array<short, 2>{1, 1}));
}

TEST(InitNet, LiveCountsAndCodesOfTheLargerPrograms) {
  const NNETtype<HiddenMap> H = InitNet<HiddenMap>(NUMNODES<HiddenMap>);
  EXPECT_EQ(NUMNODES<HiddenMap>, (std::array<short, 3>{16, 10, 4}));
  for (int d = 0; d < 16; d++) {
    EXPECT_EQ(H.unit[1][d].actfn, d < 10 ? ACT_LOGISTIC : ACT_NONE);
    EXPECT_EQ(H.unit[2][d].actfn, d < 4 ? ACT_LOGISTIC : ACT_NONE);
  }
  for (int f = 10; f < 16; f++) EXPECT_EQ(H.unit[2][0].weights[f], 0.0f);  // beyond the 10 hidden units

  const NNETtype<GridSpot> G = InitNet<GridSpot>(NUMNODES<GridSpot>);
  EXPECT_EQ(NUMNODES<GridSpot>, (std::array<short, 2>{25, 9}));
  for (int d = 9; d < 25; d++) ExpectSpare(G.unit[1][d]);

  const NNETtype<ClusterNet> K = InitNet<ClusterNet>(NUMNODES<ClusterNet>);
  EXPECT_EQ(NUMNODES<ClusterNet>, (std::array<short, 2>{16, 4}));
  for (int d = 0; d < 4; d++) EXPECT_EQ(K.unit[1][d].actfn, ACT_LINEAR);
}

TEST(InitNet, DrawsAreHundredthsNeverNegativeNorOne) {
  const NNETtype<GridSpot> G = InitNet<GridSpot>(NUMNODES<GridSpot>);
  for (int d = 0; d < 9; d++) {
    for (int f = 0; f < 25; f++) {
      const float w = G.unit[1][d].weights[f];
      EXPECT_GE(w, 0.0f);
      EXPECT_LE(w, 0.99f);
      // The product is rounded in double and narrowed back to float, giving the float nearest to
      // that hundredth, so exact comparison works: 0.46f goes to 46, then 0.46, then 0.46f.
      EXPECT_EQ(w, static_cast<float>(std::round(w * 100.0) / 100.0)) << "not a hundredth: " << w;
    }
  }
}

TEST(InitNet, SecondCallRebuildsTheSameNetwork) {
  const NNETtype<TrainTest> First = InitNet<TrainTest>(NUMNODES<TrainTest>);
  (void)nn::rand();
  // The loose draw above has moved the generator, so the two networks match only if InitNet seeds
  // it afresh.
  const NNETtype<TrainTest> Second = InitNet<TrainTest>(NUMNODES<TrainTest>);
  EXPECT_TRUE(SameNet(First, Second));
}
