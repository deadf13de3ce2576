// clusternet run as a user runs it: in a fresh folder with small pattern
// files and standard input at its end or typed into a pipe.
#include <gtest/gtest.h>

#include <regex>

#include "clusternet.h"
#include "nncompet.h"
#include "nnloadin.h"
#include "programrun.h"

using namespace testutil;

namespace {

// Four 4x4 pictures: a bar across row 1, a bar down column 2, the diagonal,
// and a 2x2 block in the bottom-left corner.
const std::string Shapes =
    "0 0 0 0  1 1 1 1  0 0 0 0  0 0 0 0\n"
    "0 0 1 0  0 0 1 0  0 0 1 0  0 0 1 0\n"
    "1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1\n"
    "0 0 0 0  0 0 0 0  1 1 0 0  1 1 0 0\n";

// The same pictures, so the test pass shows the trained winners.
Fixture ShapesFixture() { return Fixture{{"nninputs.dat", Shapes}, {"nnintest.dat", Shapes}}; }

// The output part of a presentation's fourth line.
const std::regex Outputs(R"(   (  [01]\.00){4}    O:(  [01]\.00){4})");

int Winner(const std::string& line) {
  const std::string Out = line.substr(line.find(" O:") + 3);
  return static_cast<int>(Out.find("1.00") / 6);
}

}  // namespace

TEST(ClusterNetProgram, HundredBlocksOfFourWithOneWinnerEach) {
  Fixture F = ShapesFixture();
  const RunResult r = RunProgram("clusternet", F.dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");  // it never asks for nnoutput.dat
  const std::vector<std::string> L = Lines(r.out);
  // 5 empty, banner, empty, 100 x (16 + 2), banner, empty, 16.
  ASSERT_EQ(L.size(), 7u + 100 * 18 + 2 + 16);
  EXPECT_EQ(r.out.substr(0, 29), "\n\n\n\n\nBEGINNING TRAINING:\n\n I:");
  const size_t Test = 7 + 100 * 18;
  EXPECT_EQ(L[Test], "BEGINNING PATTERN TESTING:");
  std::vector<int> LastPass, Tested;
  for (int block = 0; block <= 100; block++) {
    const size_t First = block < 100 ? 7 + 18 * block : Test + 2;
    for (int p = 0; p < 4; p++) {
      const std::string& Fourth = L[First + 4 * p + 3];
      ASSERT_TRUE(std::regex_match(Fourth, Outputs)) << Fourth;
      EXPECT_EQ(Count(Fourth.substr(Fourth.find(" O:")), "1.00"), 1) << Fourth;  // exactly one winner
      if (block == 99) LastPass.push_back(Winner(Fourth));
      if (block == 100) Tested.push_back(Winner(Fourth));
    }
    if (block < 100) {
      EXPECT_EQ(L[First + 16], "");
      EXPECT_EQ(L[First + 17], "");
    }
  }
  // The test pass runs on the trained network: for these shapes the winners
  // have settled, so it shows the winners of the last training pass.
  EXPECT_EQ(Tested, LastPass);
}

TEST(ClusterNetProgram, TenKeyWaitsInTheirPlaces) {
  Fixture F = ShapesFixture();
  const WaitTrace t = TraceKeyWaits("clusternet", F.dir.path);
  ASSERT_EQ(t.segments.size(), 10u);
  EXPECT_EQ(Count(t.segments[0], "\n"), 7 + 92 * 18);  // passes 0 to 91, then the first wait
  EXPECT_EQ(t.segments[0].substr(t.segments[0].size() - 3), "\n\n\n");
  for (int k = 1; k < 9; k++) EXPECT_EQ(Count(t.segments[k], "\n"), 18) << "pass " << 91 + k;
  EXPECT_EQ(t.segments[9].rfind("BEGINNING PATTERN TESTING:\n\n", 0), 0u);
  EXPECT_EQ(Count(t.segments[9], "\n"), 18);
  EXPECT_EQ(t.tail, "");
  EXPECT_EQ(t.status, 0);
}

TEST(ClusterNetProgram, TestPassStartsFromTheTrainedNetwork) {
  // Trained on the bar across row 0 alone, the bar's winner grows each of
  // its weights from row 0 by 400 x 0.01 = 4.0. Tested on the bar down
  // column 1, which shares one cell with it, the trained network gives that
  // winner the column too, where the fresh network picks another node.
  const std::string Row = "1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0\n";
  const std::string Column = "0 1 0 0 0 1 0 0 0 1 0 0 0 1 0 0\n";
  using nn::NNETtype;
  using C = ClusterNet;
  NNETtype<C> Fresh = nn::InitNet<C>(nn::NUMNODES<C>);
  for (int v = 0; v < 16; v++) Fresh.unit[0][v].state = (v % 4 == 1) ? 1.0f : 0.0f;
  Fresh = nn::AllOrNoneLayerActs(nn::UpDateLayerAct(Fresh, 1), 1);
  int Untrained = 0;
  while (Fresh.unit[1][Untrained].state != 1.0f) Untrained++;

  Fixture F{{"nninputs.dat", Row + Row + Row + Row}, {"nnintest.dat", Column + Column + Column + Column}};
  const RunResult r = RunProgram("clusternet", F.dir.path);
  const std::vector<std::string> L = Lines(r.out);
  const size_t Test = 7 + 100 * 18 + 2;
  const int Trained = Winner(L[Test - 2 - 1 - 2]);  // the row's winner in the last pass
  ASSERT_NE(Trained, Untrained) << "the case cannot tell a trained network from a fresh one";
  for (int p = 0; p < 4; p++) EXPECT_EQ(Winner(L[Test + 4 * p + 3]), Trained) << "test row " << p;
  EXPECT_EQ(r.status, 0);
}

TEST(ClusterNetProgram, MissingTestFileIsNamed) {
  Fixture F{{"nninputs.dat", Shapes}};
  const RunResult r = RunProgram("clusternet", F.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("\n\nFile nnintest.dat does not exist!\nBEGINNING PATTERN TESTING:\n\n"), std::string::npos);
  EXPECT_EQ(r.err,
            "clusternet: cannot open nnintest.dat: No such file or directory\n"
            "clusternet: the run used faulty data from nnintest.dat (missing, above)\n");
}

TEST(ClusterNetProgram, ShortTrainingFileIsToldOnStandardError) {
  Fixture F{{"nninputs.dat", Shapes.substr(0, Shapes.size() - 4)}, {"nnintest.dat", Shapes}};
  const RunResult r = RunProgram("clusternet", F.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, 5), "\n\n\n\n\n");  // nothing on standard output about it
  EXPECT_EQ(r.err,
            "clusternet: nninputs.dat:4: read 62 of 64 numbers needed, then end of file\n"
            "clusternet: the run used faulty data from nninputs.dat (line 4, above)\n");
}

TEST(ClusterNetProgram, TwoRunsAreIdentical) {
  Fixture F = ShapesFixture();
  const RunResult First = RunProgram("clusternet", F.dir.path);
  const RunResult Second = RunProgram("clusternet", F.dir.path);
  EXPECT_EQ(First.out, Second.out);
  EXPECT_FALSE(First.out.empty());
}
