// ./lab new and ./lab data (the nnnew tool behind them): each mistake is one
// line and exit status 2 with nothing written; what they write holds what
// the CSV file says.
#include <gtest/gtest.h>

#include <map>

#include "nnstruct.h"
#include "programrun.h"

using namespace testutil;

namespace {

// A lab's top folder as nnnew sees it: the list of experiments, one of the
// seven, and one made with ./lab new.
struct LabTop {
  TempDir dir;
  LabTop() {
    fs::create_directories(dir / "programs");
    fs::create_directories(dir / "examples");
    fs::create_directories(dir / "core");
    WriteFile(dir / "programs" / "experiments.txt",
              "# list\nparity2     parity2.cpp     nnbackprop  Parity2\nmine  mine.cpp  nnbackprop  Config_mine\n");
    WriteFile(dir / "programs" / "parity2.h", "// parity2\n");
    WriteFile(dir / "programs" / "mine.h", "// mine: a 2-2-1 network, made with ./lab new (...)\n");
    WriteFile(dir / "xor.csv", "a,b,goal\n0,0,0\n0,1,1\n1,0,1\n1,1,0\n");
    WriteFile(dir / "mixed.csv", "0,0\t0\n");
    WriteFile(dir / "decimal.csv", "0,5;1;1\n");
    WriteFile(dir / "short.csv", "0,0,0\n0,1\n");
    WriteFile(dir / "text.csv", "0,0,0\n0,x,1\n");
    WriteFile(dir / "classes.csv", "1,a\n2,b\n3,c\n");
  }
  // Every file below the top, with its contents.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> Out;
    for (const auto& e : fs::recursive_directory_iterator(dir.path))
      if (e.is_regular_file()) Out[e.path().string()] = ReadFile(e.path());
    return Out;
  }
};

RunResult Nnnew(const LabTop& Top, std::vector<std::string> Args) {
  Args.insert(Args.begin() + 1, Top.dir.path.string());
  return RunProgram((BinDir() / "nnnew").string(), Top.dir.path, "/dev/null", Args);
}

}  // namespace

TEST(LabNew, EachMistakeIsOneLineAndNothingIsWritten) {
  const struct {
    std::vector<std::string> args;
    std::string said;  // after "lab: "
  } Cases[] = {
      {{"new", "Bad", "--shape", "2-3-1", "--data", "xor.csv"},
       "'Bad' is not a name for an experiment: a lower-case word of letters and digits, starting with a letter, up to "
       "32"},
      {{"new", "x\");system(\"ls", "--shape", "2-3-1", "--data", "xor.csv"},
       "'x\");system(\"ls' is not a name for an experiment: a lower-case word of letters and digits, starting with a "
       "letter, up to 32"},
      {{"new", "test", "--shape", "2-3-1", "--data", "xor.csv"},
       "'test' is a command or a part of the lab: choose another name"},
      {{"new", "core", "--shape", "2-3-1", "--data", "xor.csv"}, "'core' is a folder of the lab: choose another name"},
      {{"new", "parity2", "--shape", "2-3-1", "--data", "xor.csv", "--force"},
       "'parity2' is one of the lab's own experiments, which cannot be replaced or removed"},
      {{"new", "mine", "--shape", "2-3-1", "--data", "xor.csv"},
       "an experiment 'mine' exists (./lab new mine --force replaces it)"},
      {{"new", "xor", "--shape", "2-0-1", "--data", "xor.csv"},
       "--shape: '2-0-1' is not I-H...-O with every layer 1 to 64 units"},
      {{"new", "xor", "--shape", "2-65-1", "--data", "xor.csv"},
       "--shape: '2-65-1' is not I-H...-O with every layer 1 to 64 units"},
      {{"new", "xor", "--shape", "2", "--data", "xor.csv"},
       "--shape: '2' needs an input and an output layer and at most ten hidden layers between them"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "missing.csv"},
       "cannot open missing.csv: No such file or directory"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "mixed.csv"},
       "mixed.csv:1: mixes separators (commas and tabs): a file separates its fields one way"},
      {{"new", "xor", "--shape", "1-3-2", "--data", "decimal.csv"},
       "decimal.csv:1: field 1 '0,5' has a decimal comma: write a decimal point ('0.5')"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "short.csv"},
       "short.csv:2: holds 2 fields, not 3 (2 inputs and 1 goals)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "text.csv"}, "text.csv:2: field 2 'x' is not a number"},
      {{"new", "xor", "--shape", "1-3-2", "--data", "classes.csv", "--classes"},
       "classes.csv:3: class 'c' is the 3th class, more classes than the 2 outputs"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--test", "4"},
       "--test 4 leaves no training row of the 4"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--grid", "3x3"}, "--grid 3x3 is not 2 inputs"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--colour"},
       "unknown option '--colour' (see ./lab new --help)"},
      {{"new", "xor", "--shape", "2-3-1", "--data"}, "--data needs a value (see ./lab new --help)"},
      {{"new", "xor", "--shape", "2-3-1", "--data", "xor.csv", "--rate", "0"},
       "--rate: '0' is not a positive number single precision holds"},
      {{"data", "text.csv", "--shape", "2-3-1", "out"}, "text.csv:2: field 2 'x' is not a number"},
      {{"remove", "parity2"}, "'parity2' is one of the lab's own experiments, which cannot be replaced or removed"},
      {{"remove", "nosuch"}, "there is no experiment 'nosuch'"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.said);
    LabTop Top;
    const auto Before = Top.Files();
    const RunResult r = Nnnew(Top, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lab: " + c.said + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Top.Files() == Before) << "something was written";
  }
}

// What ./lab new writes: the pattern files as the CSV file says (a header
// passed over, classes one-hot in order of first appearance, the test rows
// chosen by the split seed and kept in file order, inputs scaled by the
// training rows), the configuration, and the line in the list. Labels and
// column names reach the README only.
TEST(LabNew, WritesWhatTheDataSays) {
  LabTop Top;
  WriteFile(Top.dir / "flowers.csv",
            "size,weight,kind\n1,10,\"\"\"); system(\"\"ls; x\"\n3,20,b\n5,30,\"\"\"); system(\"\"ls; x\"\n7,40,b\n");
  const RunResult r = Nnnew(Top, {"new", "flowers", "--shape", "2-3-2", "--data", "flowers.csv", "--classes", "--test",
                                  "1", "--scale", "--split-seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path Ex = Top.dir / "examples" / "flowers";
  // The split seed 1 sends one row to the test: which one the system's
  // generator says (a Fisher-Yates shuffle of rows 0..3, the first of them).
  std::vector<long> Order{0, 1, 2, 3};
  nn::srand(1);
  for (long i = 3; i > 0; i--)
    std::swap(Order[i], Order[(static_cast<long>(nn::rand()) * 32768 + nn::rand()) % (i + 1)]);
  const long Tested = Order[0];
  const double Sizes[] = {1, 3, 5, 7};
  double Low = 100, High = 0;
  for (long k = 0; k < 4; k++)
    if (k != Tested) Low = std::min(Low, Sizes[k]), High = std::max(High, Sizes[k]);
  const std::vector<std::string> In = Lines(ReadFile(Ex / "nninputs.dat")), Out = Lines(ReadFile(Ex / "nnoutput.dat"));
  ASSERT_EQ(In.size(), 3u);
  ASSERT_EQ(Out.size(), 3u);
  for (long k = 0, Row = 0; k < 4; k++) {
    if (k == Tested) continue;
    char Scaled[40];
    std::snprintf(Scaled, sizeof Scaled, "%.9g",
                  static_cast<double>(static_cast<float>((Sizes[k] - Low) / (High - Low))));
    EXPECT_EQ(In[Row].substr(0, In[Row].find(' ')), Scaled) << k;
    EXPECT_EQ(Out[Row], k % 2 == 0 ? "1 0" : "0 1") << k;  // the first label seen is class 0
    Row++;
  }
  EXPECT_EQ(Lines(ReadFile(Ex / "nntestout.dat")), std::vector<std::string>{Tested % 2 == 0 ? "1 0" : "0 1"});
  const std::string Config = ReadFile(Top.dir / "programs" / "flowers.h");
  EXPECT_NE(Config.find("struct Config_flowers {"), std::string::npos);
  EXPECT_NE(Config.find("NUMINPUTS = 2;"), std::string::npos);
  EXPECT_NE(Config.find("NUMTESTPATTERNS = 1;"), std::string::npos);
  for (const char* Generated : {"flowers.h", "flowers.cpp"})
    EXPECT_EQ(ReadFile(Top.dir / "programs" / Generated).find("system"), std::string::npos)
        << "a label reached the source";
  EXPECT_NE(ReadFile(Ex / "README.md").find("`\"); system(\"ls; x`"), std::string::npos);
  EXPECT_NE(ReadFile(Top.dir / "programs" / "experiments.txt")
                .find("\nflowers     flowers.cpp  nnbackprop  Config_flowers\n"),
            std::string::npos);
  // And it goes again: remove takes every file away, the list's line too.
  ASSERT_EQ(Nnnew(Top, {"remove", "flowers"}).status, 0);
  EXPECT_FALSE(fs::exists(Ex));
  EXPECT_FALSE(fs::exists(Top.dir / "programs" / "flowers.h"));
  EXPECT_EQ(ReadFile(Top.dir / "programs" / "experiments.txt").find("flowers"), std::string::npos);
}
