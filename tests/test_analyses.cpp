// The hidden codes analysed: the states file's class column and the rows it
// holds, nnview cluster's average linkage and nnview pca's components on
// hand-made codes whose answers are known, and what both say of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "nnviewcluster.h"
#include "nnviewpca.h"
#include "programrun.h"

using namespace testutil;

namespace {

// The rows under a node of the tree.
std::set<size_t> RowsUnder(const nnview::Tree& T, size_t Node) {
  if (Node < T.Rows) return {Node};
  std::set<size_t> Out = RowsUnder(T, T.Left[Node - T.Rows]);
  for (size_t r : RowsUnder(T, T.Right[Node - T.Rows])) Out.insert(r);
  return Out;
}

int Highest(const std::vector<std::string>& Goal) {
  int Best = 0;
  for (size_t u = 1; u < Goal.size(); u++)
    if (std::stod(Goal[u]) > std::stod(Goal[static_cast<size_t>(Best)])) Best = static_cast<int>(u);
  return Best;
}

std::vector<std::string> Fields(const std::string& Line, char Separator) {
  std::vector<std::string> Out(1);
  for (char c : Line)
    if (c == Separator)
      Out.emplace_back();
    else
      Out.back() += c;
  return Out;
}

}  // namespace

// iris's states carry each row's class, the highest of its goals, and its
// name, for the training rows and the test rows alike; parity2, which has no
// classes, no such columns.
TEST(StatesFile, ClassColumnIsTheGoalsClass) {
  TempDir Dir;
  for (const char* f : {"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"})
    fs::copy_file(SourceDir() / "examples" / "iris" / f, Dir / f);
  ASSERT_EQ(RunProgram("iris", Dir.path, "/dev/null", {"--passes", "2", "--states", "s.tsv"}).status, 0);
  const std::vector<std::string> States = Lines(ReadFile(Dir / "s.tsv"));
  ASSERT_EQ(States.size(), 2u + 120 + 30);
  EXPECT_EQ(States[1].rfind("pass\trow\tclass\tclassname\tin0\t", 0), 0u) << States[1];
  const char* const Names[] = {"setosa", "versicolor", "virginica"};
  const std::vector<std::string> Train = Lines(ReadFile(Dir / "nnoutput.dat"));
  const std::vector<std::string> Test = Lines(ReadFile(Dir / "nntestout.dat"));
  std::set<int> Classes;
  for (size_t i = 2; i < States.size(); i++) {
    const std::vector<std::string> w = Fields(States[i], '\t');
    const std::vector<std::string>& Goals = w[0] == "test" ? Test : Train;
    const int Class = Highest(Fields(Goals[static_cast<size_t>(std::stoi(w[1]))], ' '));
    EXPECT_EQ(w[2], std::to_string(Class)) << States[i];
    EXPECT_EQ(w[3], Names[Class]) << States[i];
    Classes.insert(Class);
  }
  EXPECT_EQ(Classes, (std::set<int>{0, 1, 2}));

  Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
  ASSERT_EQ(RunProgram("parity2", F.dir.path, "/dev/null", {"--passes", "2", "--states", "s.tsv"}).status, 0);
  EXPECT_EQ(Lines(ReadFile(F.dir / "s.tsv"))[1], "pass\trow\tin0\tin1\th1.0\th1.1\tout0");
}

// hiddenmap's --load-net NET --passes 0: its states hold the recording pass,
// every row once in file order, the very states hidacts.out rounds.
TEST(StatesFile, HiddenmapTriedHoldsEveryRowOnce) {
  TempDir Dir;
  for (const char* f : {"nninputs.dat", "nnoutput.dat"})
    fs::copy_file(SourceDir() / "examples" / "hiddenmap" / f, Dir / f);
  ASSERT_EQ(RunProgram("hiddenmap", Dir.path, "/dev/null", {"--passes", "50", "--save-net", "n"}).status, 0);
  const RunResult r =
      RunProgram("hiddenmap", Dir.path, "/dev/null", {"--load-net", "n", "--passes", "0", "--states", "s"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> States = Lines(ReadFile(Dir / "s"));
  const std::vector<std::string> HidActs = Lines(ReadFile(Dir / "hidacts.out"));
  ASSERT_EQ(States.size(), 2u + 16);
  ASSERT_EQ(HidActs.size(), 16u);
  for (size_t Row = 0; Row < 16; Row++) {
    const std::vector<std::string> w = Fields(States[Row + 2], '\t');
    ASSERT_EQ(w.size(), 2u + 16 + 10 + 4);
    EXPECT_EQ(w[0], "tried");
    EXPECT_EQ(w[1], std::to_string(Row));
    std::string Rounded;
    for (size_t u = 0; u < 10; u++) Rounded += nnview::Number("%2.2f ", std::stod(w[18 + u]));
    EXPECT_EQ(Rounded, HidActs[Row]);
  }
}

// --load-net NET --passes 0 of a program with a test pass (traintest): its
// states hold every training row once (tried), with the inputs of its
// row, then every test row once (test), and its transcript is the same
// without them; cluster and pca label the two apart, r3 and t3.
TEST(StatesFile, PassesZeroHoldsTheTriedRowsAndTheTestRows) {
  TempDir Dir;
  for (const char* f : {"nninputs.dat", "nnoutput.dat", "nnintest.dat"})
    fs::copy_file(SourceDir() / "examples" / "traintest" / f, Dir / f);
  ASSERT_EQ(RunProgram("traintest", Dir.path, "/dev/null", {"--passes", "20", "--save-net", "n"}).status, 0);
  const std::vector<std::string> Tried{"--load-net", "n", "--passes", "0", "--no-wait"};
  std::vector<std::string> Recorded = Tried;
  Recorded.insert(Recorded.end(), {"--states", "s"});
  const RunResult r = RunProgram("traintest", Dir.path, "/dev/null", Recorded);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, RunProgram("traintest", Dir.path, "/dev/null", Tried).out);
  const std::vector<std::string> States = Lines(ReadFile(Dir / "s"));
  const std::vector<std::string> Inputs = Lines(ReadFile(Dir / "nninputs.dat"));
  ASSERT_EQ(States.size(), 2u + 20 + 20);
  for (size_t k = 0; k < 40; k++) {
    const std::vector<std::string> w = Fields(States[k + 2], '\t');
    EXPECT_EQ(w[0], k < 20 ? "tried" : "test") << States[k + 2];
    EXPECT_EQ(w[1], std::to_string(k % 20)) << States[k + 2];
    if (k >= 20) continue;
    const std::vector<std::string> Row = Fields(Inputs[k], ' ');
    for (size_t i = 0; i < 8; i++) EXPECT_EQ(std::stof(w[2 + i]), std::stof(Row[i])) << States[k + 2];
  }
  nnview::StateTable T;
  nnview::LayerCodes K;
  std::string Error;
  ASSERT_TRUE(nnview::ReadStateTable((Dir / "s").string(), T, Error)) << Error;
  ASSERT_TRUE(nnview::PickLayer(T, 1, K, Error)) << Error;
  ASSERT_EQ(K.Labels.size(), 40u);
  EXPECT_EQ(K.Labels[3], "r3");
  EXPECT_EQ(K.Labels[23], "t3");
  EXPECT_FALSE(K.Tested[3]);
  EXPECT_TRUE(K.Tested[23]);
  const RunResult Pca = RunProgram((BinDir() / "nnview").string(), Dir.path, "/dev/null", {"pca", "s"});
  ASSERT_EQ(Pca.status, 0) << Pca.err;
  EXPECT_NE(Pca.out.find("\nr3 "), std::string::npos) << Pca.out;
  EXPECT_NE(Pca.out.find("\nt3 "), std::string::npos) << Pca.out;
  EXPECT_NE(Pca.out.find("rows given: tried, 20 lines, rows 0 to 19 once each in file order\n"), std::string::npos);
}

// Two tight groups, their rows interleaved: the top join separates them.
// On a line at 0, 1, 5 and 7 the joins come at 1, 2 and, averaging the four
// distances across (5, 7, 4, 6), at 5.5 (the nearest pair would give 4, the
// farthest 7).
TEST(Cluster, AverageLinkageOnKnownCodes) {
  const nnview::Matrix Groups{{0.1, 0.9}, {0.9, 0.1}, {0.12, 0.88}, {0.88, 0.12}, {0.1, 0.86}, {0.91, 0.1}};
  const nnview::Tree T = nnview::AverageLinkage(Groups);
  ASSERT_EQ(T.Height.size(), 5u);
  const std::set<size_t> Left = RowsUnder(T, T.Left.back()), Right = RowsUnder(T, T.Right.back());
  EXPECT_EQ(Left, (std::set<size_t>{0, 2, 4}));
  EXPECT_EQ(Right, (std::set<size_t>{1, 3, 5}));
  for (size_t j = 0; j + 1 < T.Height.size(); j++) EXPECT_LT(T.Height[j], 0.1) << j;
  EXPECT_GT(T.Height.back(), 1.0);

  const nnview::Tree Line = nnview::AverageLinkage({{5}, {0}, {7}, {1}});
  ASSERT_EQ(Line.Height.size(), 3u);
  EXPECT_DOUBLE_EQ(Line.Height[0], 1);
  EXPECT_DOUBLE_EQ(Line.Height[1], 2);
  EXPECT_DOUBLE_EQ(Line.Height[2], 5.5);
  EXPECT_EQ(RowsUnder(Line, Line.Left[0]), (std::set<size_t>{1}));
  EXPECT_EQ(RowsUnder(Line, Line.Right[0]), (std::set<size_t>{3}));
  EXPECT_EQ(nnview::LeafOrder(Line), (std::vector<size_t>{0, 2, 1, 3}));
}

// Codes on a line (1, 2, -1 per step) give a first component holding all
// the variance, along the line, its largest coordinate positive however the
// rotations left it; a cross of sides 4 and 2 gives shares of 0.8 and 0.2.
TEST(Pca, ComponentsOfKnownCodes) {
  nnview::Matrix OnALine;
  for (double t : {0.0, 3.0, 1.0, -2.0, 0.5}) OnALine.push_back({0.2 + t, 0.4 + 2 * t, 0.9 - t});
  nnview::Projection P;
  ASSERT_TRUE(nnview::PrincipalComponents(OnALine, P));
  EXPECT_NEAR(P.Share[0], 1.0, 1e-12);
  EXPECT_NEAR(P.Share[1], 0.0, 1e-12);
  const double r6 = std::sqrt(6.0);
  for (size_t i = 0; i < 3; i++) EXPECT_NEAR(P.Axis[0][i], (std::vector<double>{1, 2, -1})[i] / r6, 1e-12) << i;
  // Each row lies at (t - mean t) times the step's length, sqrt(6).
  const double Mean = (0.0 + 3.0 + 1.0 - 2.0 + 0.5) / 5;
  const double t[] = {0.0, 3.0, 1.0, -2.0, 0.5};
  for (size_t r = 0; r < 5; r++) {
    EXPECT_NEAR(P.X[r], (t[r] - Mean) * r6, 1e-12) << r;
    EXPECT_NEAR(P.Y[r], 0.0, 1e-12) << r;
  }

  ASSERT_TRUE(nnview::PrincipalComponents({{0, -1}, {2, 0}, {0, 1}, {-2, 0}}, P));
  EXPECT_NEAR(P.Share[0], 0.8, 1e-12);
  EXPECT_NEAR(P.Share[1], 0.2, 1e-12);
  EXPECT_EQ(P.Axis[0], (std::vector<double>{1, 0}));
  EXPECT_EQ(P.Axis[1], (std::vector<double>{0, 1}));
  EXPECT_FALSE(nnview::PrincipalComponents({{0.5, 0.5}, {0.5, 0.5}}, P));

  // Codes whose second component the rotations leave pointing the other way.
  ASSERT_TRUE(
      nnview::PrincipalComponents({{0.25, 0.25, 0.25}, {0.5, 0.5, 0.75}, {0.5, 0.75, 0.75}, {0, 0.5, 0.75}}, P));
  for (const std::vector<double>& Axis : P.Axis) {
    const auto Largest =
        std::max_element(Axis.begin(), Axis.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_GT(*Largest, 0);
  }
}

// Which rows each pass gave, and a word where some came more than once;
// each row labelled by its number (a test row's so said) and class.
TEST(Cluster, SaysWhichRowsItWasGiven) {
  TempDir Dir;
  WriteFile(Dir / "s.tsv",
            "# x 2-1-1 states\npass\trow\tclass\tin0\tin1\th1.0\tout0\n"
            "9\t3\t1\t0\t1\t0.5\t0.5\n9\t1\t0\t0\t1\t0.25\t0.5\n9\t3\t1\t0\t1\t0.5\t0.5\n"
            "test\t0\t-\t1\t1\t0.75\t0.5\ntest\t1\t0\t1\t1\t0.5\t0.5\n");
  nnview::StateTable T;
  std::string Error;
  ASSERT_TRUE(nnview::ReadStateTable((Dir / "s.tsv").string(), T, Error)) << Error;
  EXPECT_EQ(T.Layers, 3);
  EXPECT_EQ(nnview::RowsGiven(T),
            (std::vector<std::string>{"rows given: pass 9, 3 lines, 2 rows, more than once: 3 (twice)",
                                      "rows given: test, 2 lines, rows 0 to 1 once each in file order",
                                      "(the states of a --load-net NET --passes 0 run hold every row once)"}));
  nnview::LayerCodes K;
  ASSERT_TRUE(nnview::PickLayer(T, nnview::DefaultLayer(T), K, Error)) << Error;
  EXPECT_EQ(K.LayerName, "hidden layer 1");
  EXPECT_EQ(K.Codes, (nnview::Matrix{{0.5}, {0.25}, {0.5}, {0.75}, {0.5}}));
  EXPECT_EQ(K.Labels, (std::vector<std::string>{"3 (class 1)", "1 (class 0)", "3 (class 1)", "test 0 (class -)",
                                                "test 1 (class 0)"}));
  ASSERT_TRUE(nnview::PickLayer(T, 0, K, Error)) << Error;
  EXPECT_EQ(K.Codes[3], (std::vector<double>{1, 1}));
  // Where the classes are named the rows and the key say the names.
  WriteFile(Dir / "n.tsv",
            "# x 2-1-1 states\npass\trow\tclass\tclassname\tin0\tin1\th1.0\tout0\n"
            "tried\t0\t1\tlong tail\t0\t1\t0.5\t0.5\ntried\t1\t-\t-\t1\t1\t0.75\t0.5\n");
  ASSERT_TRUE(nnview::ReadStateTable((Dir / "n.tsv").string(), T, Error)) << Error;
  ASSERT_TRUE(nnview::PickLayer(T, 1, K, Error)) << Error;
  EXPECT_EQ(K.Codes, (nnview::Matrix{{0.5}, {0.75}}));
  EXPECT_EQ(K.Labels, (std::vector<std::string>{"0 (long tail)", "1 (class -)"}));
  EXPECT_EQ(nnview::ClassCalled(K, 1), "long tail");
  EXPECT_EQ(nnview::ClassCalled(K, 0), "class 0");
}

// Bad input: one line naming the file (and line) and exit 1; a layer the
// file does not hold or an option for another picture, exit 2.
TEST(Cluster, BadInputIsOneLine) {
  TempDir Dir;
  const std::string Head = "# x 2-1-1 states\npass\trow\tin0\tin1\th1.0\tout0\n";
  WriteFile(Dir / "good.tsv", Head + "0\t0\t0\t1\t0.5\t0.5\n0\t1\t1\t1\t0.25\t0.5\n");
  WriteFile(Dir / "nan.tsv", Head + "0\t0\t0\t1\t0.5\t0.5\n0\t1\t1\t1\tnan\t0.5\n");
  WriteFile(Dir / "same.tsv", Head + "0\t0\t0\t1\t0.5\t0.5\n0\t1\t1\t1\t0.5\t0.5\n");
  WriteFile(Dir / "class.tsv", "# x 2-1-1 states\npass\trow\tclass\tin0\tin1\th1.0\tout0\n0\t0\tred\t0\t1\t0.5\t0.5\n");
  WriteFile(Dir / "named.tsv",
            "# x 2-1-1 states\npass\trow\tclass\tclassname\tin0\tin1\th1.0\tout0\n"
            "0\t0\t-\t-\t0\t1\t0.5\t0.5\n0\t1\t1\t-\t0\t1\t0.5\t0.5\n");
  WriteFile(Dir / "column.tsv", "# x 2-1-1 states\npass\trow\tin0\tin1\thidden\tout0\n");
  WriteFile(Dir / "header.tsv", "");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } Cases[] = {
      {{"cluster", "nan.tsv"},
       1,
       "nnview: nan.tsv: row 1 of pass 0: h1.0 is nan: codes that are not finite (or beyond 1e100) cannot be "
       "compared\n"},
      {{"pca", "same.tsv"}, 1, "nnview: same.tsv: the rows' codes in hidden layer 1 are all the same: no components\n"},
      {{"pca", "class.tsv"}, 1, "nnview: class.tsv:3: class 'red' is not a class (an output unit, 0 to 63, or -)\n"},
      {{"pca", "named.tsv"},
       1,
       "nnview: named.tsv:4: class name '-' does not fit class 1 (a name for a known class, - for one not known)\n"},
      {{"cluster", "column.tsv"},
       1,
       "nnview: column.tsv:2: column 'hidden' is none of in<u>, c<u>, h<L>.<u>, out<u>\n"},
      {{"cluster", "header.tsv"}, 1, "nnview: header.tsv:1: expected '# PROGRAM SHAPE states': not a --states file\n"},
      {{"cluster", "missing.tsv"}, 1, "nnview: cannot open missing.tsv: No such file or directory\n"},
      {{"pca", "--layer", "3", "good.tsv"}, 2, "nnview: --layer 3: good.tsv holds layers 0 to 2 (see nnview --help)\n"},
      {{"pca", "--layer", "-1", "good.tsv"}, 2, "nnview: --layer: '-1' is not a layer number (see nnview --help)\n"},
      {{"codes", "--layer", "1", "good.tsv"}, 2, "nnview: --layer is for cluster and pca (see nnview --help)\n"},
      {{"cluster", "good.tsv", "good.tsv"}, 2, "nnview: cluster: name one --states file (see nnview --help)\n"},
  };
  for (const auto& c : Cases) {
    const RunResult r = RunProgram((BinDir() / "nnview").string(), Dir.path, "/dev/null", c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}
