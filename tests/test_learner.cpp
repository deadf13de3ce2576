// What a learner reaches for: --momentum and --order random, checked by hand
// arithmetic and against the library called directly.
#include <gtest/gtest.h>

#include <cmath>

#include "nnbkprop.h"
#include "nnloadin.h"
#include "nnstruct.h"
#include "programrun.h"

using namespace nn;
#include "traintest.h"
#include "unitfit.h"

using namespace testutil;

// Two steps of unitfit5's single linear unit with momentum 0.5 at rate 0.25,
// by hand. Input 1, goal 2, weight 0.30, threshold 0.46 (construction's):
//   step 1: output 0.76, delta 2 - 0.76 = 1.24;
//           weight change 0.25 x 1.24 x 1 = 0.31, threshold change 0.31
//           (no change before): weight 0.61, threshold 0.77
//   step 2: output 1.38, delta 0.62;
//           change 0.25 x 0.62 + 0.5 x 0.31 = 0.31: weight 0.92, threshold 1.08
TEST(Momentum, TwoStepsByHand) {
  using C = UnitFit5;
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  PATTERNtype<C> In{}, Goal{};
  In.p[0][0] = 1.0f;
  Goal.p[0][0] = 2.0f;
  CHANGEtype<C> Changes{};
  const double Expected[2][2] = {{0.61, 0.77}, {0.92, 1.08}};  // weight, threshold after each step
  for (int Step = 0; Step < 2; Step++) {
    Net = UpDateLayerAct(UpDateInputAct(In, 0, Net), 1);
    Changes = MomentumChanges(Net, Goal, 0, 0.25f, 0.5, Changes);
    Net = ApplyChanges(Net, Changes);
    EXPECT_NEAR(Net.unit[1][0].weights[0], Expected[Step][0], 1e-6) << "step " << Step;
    EXPECT_NEAR(Net.unit[1][0].thresh, Expected[Step][1], 1e-6) << "step " << Step;
  }
  EXPECT_NEAR(Changes.c[1][0][0], 0.31, 1e-6);
  EXPECT_NEAR(Changes.t[1][0], 0.31, 1e-6);
}

// --momentum 0 is the system's step itself: the same transcript and the same
// saved network, to the byte; a momentum changes both, and a run with it is
// reproducible.
TEST(Momentum, ZeroIsTheSystemsStepBitForBit) {
  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  const RunResult Plain = RunProgram("parity2", F.dir.path, "/dev/null", {"--save-net", "plain.net"});
  const RunResult Zero = RunProgram("parity2", F.dir.path, "/dev/null", {"--momentum", "0", "--save-net", "zero.net"});
  const RunResult With =
      RunProgram("parity2", F.dir.path, "/dev/null", {"--momentum", "0.9", "--save-net", "with.net"});
  const RunResult Again =
      RunProgram("parity2", F.dir.path, "/dev/null", {"--momentum", "0.9", "--save-net", "again.net"});
  ASSERT_EQ(Plain.status, 0) << Plain.err;
  EXPECT_EQ(Zero.out, Plain.out);
  const std::string PlainNet = ReadFile(F.dir / "plain.net");
  EXPECT_EQ(ReadFile(F.dir / "zero.net"), PlainNet);
  EXPECT_NE(With.out, Plain.out);
  EXPECT_NE(ReadFile(F.dir / "with.net").substr(PlainNet.find("layer")), PlainNet.substr(PlainNet.find("layer")));
  EXPECT_EQ(Again.out, With.out);
}

// --order random: each pass presents every row once, in the order a
// Fisher-Yates shuffle draws with the generator after construction; the
// same seed gives the same run.
TEST(Order, RandomIsTheShuffleTheGeneratorDraws) {
  using C = TrainTest;
  std::string Inputs;
  for (int Row = 0; Row < 20; Row++) {
    for (int k = 0; k < 8; k++) Inputs += ((Row >> (k % 5)) & 1) ? "1 " : "0 ";
    Inputs += "\n";
  }
  std::string Goals;
  for (int Row = 0; Row < 20; Row++) Goals += std::to_string(Row % 2) + "\n";
  Fixture F{{"nninputs.dat", Inputs}, {"nnoutput.dat", Goals}, {"nnintest.dat", Inputs}};
  const RunResult r =
      RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "random", "--passes", "2", "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The order the shuffle must give, pass by pass.
  (void)InitNet<C>(NUMNODES<C>, 5);
  const std::vector<std::string> In = Lines(Inputs), Out = Lines(r.out);
  size_t Line = 7;  // after five empty lines, the banner and one empty line
  for (int Pass = 0; Pass < 2; Pass++) {
    int Rows[20];
    for (int k = 0; k < 20; k++) Rows[k] = k;
    for (int i = 19; i > 0; i--) std::swap(Rows[i], Rows[nn::rand() % (i + 1)]);
    for (int k = 0; k < 20; k++, Line++) {
      // " I:  1.00  0.00 ..." holds the row's inputs as "%6.2f".
      std::string Shown;
      for (const char* c = In[Rows[k]].c_str(); *c; c++)
        if (*c == '0' || *c == '1') Shown += std::string("  ") + *c + ".00";
      ASSERT_LT(Line, Out.size());
      EXPECT_EQ(Out[Line].substr(3, Shown.size()), Shown) << "pass " << Pass << ", presentation " << k;
    }
    Line += 2;  // the pass's two empty lines
  }
  EXPECT_EQ(RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "random", "--passes", "2", "--seed", "5"}).out,
            r.out);
  EXPECT_NE(RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "random", "--passes", "2", "--seed", "6"}).out,
            r.out);
  EXPECT_EQ(RunProgram("traintest", F.dir.path, "/dev/null", {"--order", "file"}).out,
            RunProgram("traintest", F.dir.path, "/dev/null").out);
}
