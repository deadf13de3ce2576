// traintest, gridspot and hiddenmap run as a user runs them: in a fresh
// folder with small pattern files and standard input at its end or typed
// into a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "programrun.h"

using namespace testutil;

namespace {

// `rows` lines of `columns` numbers; value (r * columns + c) mod `mod`, so
// the files hold some variety. With mod 2 the values are 0 and 1.
std::string Table(int rows, int columns, int mod, int shift = 0) {
  std::string Text;
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < columns; c++)
      Text += std::to_string((r * columns + c + shift) % mod) + (c + 1 < columns ? " " : "\n");
  }
  return Text;
}

// hiddenmap's task: row i is input unit i alone; its goal is i in binary.
std::string OneHot16() {
  std::string Text;
  for (int i = 0; i < 16; i++)
    for (int j = 0; j < 16; j++) Text += std::string(i == j ? "1" : "0") + (j < 15 ? " " : "\n");
  return Text;
}
std::string Binary4() {
  std::string Text;
  for (int i = 0; i < 16; i++)
    for (int b = 3; b >= 0; b--) Text += std::to_string((i >> b) & 1) + (b > 0 ? " " : "\n");
  return Text;
}

const std::regex TrainTestLine(R"( I:(  [01]\.00){8}    O:  \d\.\d\d)");

}  // namespace

// ---------------------------------------------------------------------------
// traintest

TEST(TrainTestProgram, BannersLineCountsAndTheTestPass) {
  Fixture F{{"nninputs.dat", Table(20, 8, 2)}, {"nnoutput.dat", Table(20, 1, 2)}, {"nnintest.dat", Table(20, 8, 2, 1)}};
  const RunResult r = RunProgram("traintest", F.dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> L = Lines(r.out);
  // 5 empty, banner, empty, 200 x (20 + 2), banner, empty, 20.
  ASSERT_EQ(L.size(), 5u + 2 + 200 * 22 + 2 + 20);
  EXPECT_EQ(r.out.substr(0, 29), "\n\n\n\n\nBEGINNING TRAINING:\n\n I:");
  const size_t Test = 5 + 2 + 200 * 22;
  EXPECT_EQ(L[Test], "BEGINNING PATTERN TESTING:");
  EXPECT_EQ(L[Test + 1], "");
  for (size_t i = 0; i < L.size(); i++) {
    const bool Presentation = (i >= 7 && i < Test && (i - 7) % 22 < 20) || i >= Test + 2;
    if (Presentation) {
      EXPECT_TRUE(std::regex_match(L[i], TrainTestLine)) << i << ": [" << L[i] << "]";
    }
  }
  // Test row 0 is training row 0 shifted by one column: 1 0 1 0 1 0 1 0.
  EXPECT_EQ(L[Test + 2].substr(0, 51), " I:  1.00  0.00  1.00  0.00  1.00  0.00  1.00  0.00");
  EXPECT_EQ(r.out.substr(r.out.size() - 1), "\n");  // no "\n\n" after the test pass
}

TEST(TrainTestProgram, TenKeyWaitsAfterTheLastNinePassesAndTheTest) {
  Fixture F{{"nninputs.dat", Table(20, 8, 2)}, {"nnoutput.dat", Table(20, 1, 2)}, {"nnintest.dat", Table(20, 8, 3)}};
  const WaitTrace t = TraceKeyWaits("traintest", F.dir.path);
  ASSERT_EQ(t.segments.size(), 10u);
  // Before the first wait: the opening, then passes 0 to 191, each ending
  // with its two empty lines.
  EXPECT_EQ(Count(t.segments[0], "\n"), 7 + 192 * 22);
  EXPECT_EQ(t.segments[0].substr(t.segments[0].size() - 3), "\n\n\n");
  for (int k = 1; k < 9; k++) EXPECT_EQ(Count(t.segments[k], "\n"), 22) << "pass " << 191 + k;
  EXPECT_EQ(t.segments[9].rfind("BEGINNING PATTERN TESTING:\n\n", 0), 0u);
  EXPECT_EQ(Count(t.segments[9], "\n"), 22);
  EXPECT_EQ(t.tail, "");  // the final wait ends the run
  EXPECT_EQ(t.status, 0);
}

TEST(TrainTestProgram, MissingTestFileIsNamedAndTheTestRunsOnZeros) {
  Fixture F{{"nninputs.dat", Table(20, 8, 2)}, {"nnoutput.dat", Table(20, 1, 2)}};
  const RunResult r = RunProgram("traintest", F.dir.path);
  EXPECT_EQ(r.status, 1);
  const std::string Expected =
      "\n\nFile nnintest.dat does not exist!\nBEGINNING PATTERN TESTING:\n\n"
      " I:  0.00  0.00  0.00  0.00  0.00  0.00  0.00  0.00    O:";
  EXPECT_NE(r.out.find(Expected), std::string::npos);
  EXPECT_EQ(Count(r.out, "does not exist"), 1);
  EXPECT_EQ(r.err,
            "traintest: cannot open nnintest.dat: No such file or directory\n"
            "traintest: the run used faulty data from nnintest.dat (missing, above)\n");
}

// ---------------------------------------------------------------------------
// gridspot

TEST(GridSpotProgram, SevenLinesPerPresentationLabelledWithRowAndPass) {
  Fixture F{{"nninputs.dat", Table(72 * 5, 5, 2)}, {"nnoutput.dat", Table(72, 9, 2)}};
  const RunResult r = RunProgram("gridspot", F.dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> L = Lines(r.out);
  ASSERT_EQ(L.size(), 7u * 72 * 100);
  const std::regex Out(R"( O:(  \d\.\d\d){9})");
  for (int pass = 0; pass < 100; pass++) {
    for (int row = 0; row < 72; row++) {
      const size_t At = 7u * (pass * 72 + row);
      ASSERT_EQ(L[At], "Pat: " + std::to_string(row) + "  Itr: " + std::to_string(pass));
      EXPECT_EQ(L[At + 1].substr(0, 3), " I:");
      for (int k = 2; k < 6; k++) EXPECT_EQ(L[At + k].substr(0, 5), "     ");
      EXPECT_TRUE(std::regex_match(L[At + 6], Out)) << L[At + 6];
    }
  }
  EXPECT_EQ(L[0], "Pat: 0  Itr: 0");  // no banner
  EXPECT_EQ(L.back().substr(0, 3), " O:");
}

TEST(GridSpotProgram, WaitsAfterEveryPresentationOfTheLastNinePasses) {
  Fixture F{{"nninputs.dat", Table(72 * 5, 5, 2)}, {"nnoutput.dat", Table(72, 9, 2)}};
  const WaitTrace t = TraceKeyWaits("gridspot", F.dir.path);
  ASSERT_EQ(t.segments.size(), 648u);
  // The first wait comes after the display of row 0 in pass 91.
  EXPECT_EQ(Count(t.segments[0], "\n"), 7 * (91 * 72 + 1));
  const std::vector<std::string> First = Lines(t.segments[0]);
  EXPECT_EQ(First[First.size() - 7], "Pat: 0  Itr: 91");
  EXPECT_EQ(First[First.size() - 8].substr(0, 3), " O:");  // row 71 of pass 90 before it
  for (size_t k = 1; k < t.segments.size(); k++) {
    ASSERT_EQ(Count(t.segments[k], "\n"), 7) << "wait " << k;
    const int Presentation = 91 * 72 + static_cast<int>(k);
    EXPECT_EQ(Lines(t.segments[k])[0],
              "Pat: " + std::to_string(Presentation % 72) + "  Itr: " + std::to_string(Presentation / 72));
  }
  EXPECT_EQ(t.tail, "");  // after the last wait and learning step, the end
  EXPECT_EQ(t.status, 0);
}

// ---------------------------------------------------------------------------
// hiddenmap

class HiddenMapRun : public ::testing::Test {
 protected:
  Fixture F{{"nninputs.dat", OneHot16()}, {"nnoutput.dat", Binary4()}};
};

TEST_F(HiddenMapRun, TranscriptShowsRowsDrawnFromTheGenerator) {
  const RunResult r = RunProgram("hiddenmap", F.dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> L = Lines(r.out);
  ASSERT_EQ(L.size(), 7u + 4 * 10000);
  EXPECT_EQ(r.out.substr(0, 29), "\n\n\n\n\nBEGINNING TRAINING:\n\n I:");
  // With one-hot rows the display names the row drawn: find the 1.00 among
  // the 16 input values of each of the first ten presentations.
  const int Drawn[10] = {14, 12, 8, 5, 3, 7, 0, 12, 14, 2};
  for (int k = 0; k < 10; k++) {
    std::string Inputs;
    for (int j = 0; j < 4; j++) Inputs += L[7 + 4 * k + j].substr(3, 24);
    EXPECT_EQ(Inputs.find("1.00") / 6, static_cast<size_t>(Drawn[k])) << "presentation " << k;
  }
  const std::regex Last(R"(   (  \d\.\d\d){4}    O:(  \d\.\d\d){4})");
  for (size_t i = 10; i < L.size(); i += 4) ASSERT_TRUE(std::regex_match(L[i], Last)) << i << ": " << L[i];
}

TEST_F(HiddenMapRun, ResultFilesInTheirFormats) {
  ASSERT_EQ(RunProgram("hiddenmap", F.dir.path).status, 0);
  const std::regex Value2(R"(-?\d+\.\d\d)"), Value4(R"(-?\d+\.\d{4})");
  auto Values = [](const std::string& line) {
    std::vector<std::string> Tokens;
    std::istringstream In(line);
    for (std::string t; In >> t;) Tokens.push_back(t);
    return Tokens;
  };

  const std::string Hid = ReadFile(F.dir / "hidacts.out");
  const std::vector<std::string> H = Lines(Hid);
  ASSERT_EQ(H.size(), 16u);
  for (const std::string& l : H) {
    EXPECT_EQ(Values(l).size(), 10u);
    EXPECT_EQ(l.back(), ' ');  // every line ends with a space before its break
    for (const std::string& v : Values(l)) EXPECT_TRUE(std::regex_match(v, Value2)) << v;
  }

  const std::vector<std::string> O = Lines(ReadFile(F.dir / "outnodes.out"));
  ASSERT_EQ(O.size(), 16u);
  for (int i = 0; i < 16; i++) {
    const std::vector<std::string> V = Values(O[i]);
    ASSERT_EQ(V.size(), 4u);
    EXPECT_EQ(O[i].back(), ' ');
    // Trained, the outputs spell the row number in binary.
    for (int b = 0; b < 4; b++) EXPECT_EQ(std::stod(V[b]) > 0.5, ((i >> (3 - b)) & 1) == 1) << "row " << i;
  }

  const std::string W = ReadFile(F.dir / "weights.out");
  const std::vector<std::string> WL = Lines(W);
  ASSERT_EQ(WL.size(), 10u + 2 + 4 + 2);
  int Negative = 0;
  for (int i = 0; i < 18; i++) {
    const bool Blank = i == 10 || i == 11 || i >= 16;
    if (Blank) {
      EXPECT_EQ(WL[i], "") << "line " << i;
      continue;
    }
    const std::vector<std::string> V = Values(WL[i]);
    EXPECT_EQ(V.size(), i < 10 ? 16u : 10u) << "line " << i;
    EXPECT_EQ(WL[i].back(), ' ');
    for (const std::string& v : V) {
      ASSERT_TRUE(std::regex_match(v, Value4)) << v;
      // Nothing pads the positive values: a minus sign is one more character.
      const double x = std::stod(v);
      if (std::fabs(x) < 10.0) {
        EXPECT_EQ(v.size(), x < 0 ? 7u : 6u) << v;
      }
      Negative += x < 0;
    }
  }
  EXPECT_GT(Negative, 0) << "the case shows no negative weight";
  EXPECT_EQ(W.substr(W.size() - 4), " \n\n\n");  // the output block, then two empty lines
}

TEST_F(HiddenMapRun, NeverWaitsForAKey) {
  const WaitTrace t = TraceKeyWaits("hiddenmap", F.dir.path);
  EXPECT_EQ(t.segments.size(), 0u);
  EXPECT_EQ(Count(t.tail, "\n"), 7 + 4 * 10000);
  EXPECT_EQ(t.status, 0);
}

TEST_F(HiddenMapRun, ReadOnlyFolderIsReportedBeforeTraining) {
  fs::permissions(F.dir.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const RunResult r = RunUnprivileged("hiddenmap", F.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");  // it did not train
  EXPECT_EQ(r.err, "hiddenmap: cannot create hidacts.out: Permission denied\n");
  EXPECT_FALSE(fs::exists(F.dir / "hidacts.out"));
  EXPECT_FALSE(fs::exists(F.dir / "outnodes.out"));
}

// weights.out is written after training, but one that cannot be created is
// found before it: the run stops at once, and the earlier result files are
// neither created nor replaced.
TEST_F(HiddenMapRun, WeightsFileThatCannotBeCreatedStopsTheRunBeforeTraining) {
  const struct {
    const char* name;
    bool folder;  // weights.out is a folder, else a read-only file
    const char* reason;
  } Cases[] = {{"Folder", true, "Is a directory"}, {"ReadOnlyFile", false, "Permission denied"}};
  for (const auto& c : Cases) {
    Fixture F{{"nninputs.dat", OneHot16()}, {"nnoutput.dat", Binary4()}, {"outnodes.out", "an earlier run's\n"}};
    if (c.folder) {
      fs::create_directory(F.dir / "weights.out");
    } else {
      WriteFile(F.dir / "weights.out", "kept\n");
      fs::permissions(F.dir / "weights.out", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      fs::permissions(F.dir.path, fs::perms::all);  // the unprivileged user may work there
      fs::permissions(F.dir / "outnodes.out", fs::perms::all);
    }
    const RunResult r = c.folder ? RunProgram("hiddenmap", F.dir.path) : RunUnprivileged("hiddenmap", F.dir.path);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;  // it did not train
    EXPECT_EQ(r.err, std::string("hiddenmap: cannot create weights.out: ") + c.reason + "\n");
    EXPECT_FALSE(fs::exists(F.dir / "hidacts.out")) << c.name;
    EXPECT_EQ(ReadFile(F.dir / "outnodes.out"), "an earlier run's\n") << c.name;
    if (!c.folder) {
      EXPECT_EQ(ReadFile(F.dir / "weights.out"), "kept\n");
    }
  }
}

class HiddenMapFullDevice : public ::testing::TestWithParam<const char*> {};

// One result file is a link to a device that is always full: that file's
// failure is told, the other two are written whole.
TEST_P(HiddenMapFullDevice, WriteFailureIsToldAndExitsOne) {
  const std::string Full = GetParam();
  Fixture F{{"nninputs.dat", OneHot16()}, {"nnoutput.dat", Binary4()}};
  fs::create_symlink("/dev/full", F.dir / Full);
  const RunResult r = RunProgram("hiddenmap", F.dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "hiddenmap: cannot write " + Full + ": No space left on device\n");
  EXPECT_EQ(Count(r.out, "\n"), 7 + 4 * 10000);  // the transcript as always
  for (const char* Other : {"hidacts.out", "outnodes.out", "weights.out"})
    if (Full != Other) {
      EXPECT_GT(fs::file_size(F.dir / Other), 100u) << Other;
    }
}

INSTANTIATE_TEST_SUITE_P(EachResultFile, HiddenMapFullDevice,
                         ::testing::Values("hidacts.out", "outnodes.out", "weights.out"), [](const auto& info) {
                           std::string Name = info.param;
                           return Name.substr(0, Name.find('.'));
                         });

TEST(SupervisedPrograms, TwoRunsAreIdenticalToTheByte) {
  struct Case {
    const char* program;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> results;
  };
  const Case Cases[] = {
      {"traintest",
       {{"nninputs.dat", Table(20, 8, 2)}, {"nnoutput.dat", Table(20, 1, 2)}, {"nnintest.dat", Table(20, 8, 3)}},
       {}},
      {"gridspot", {{"nninputs.dat", Table(72, 25, 3)}, {"nnoutput.dat", Table(72, 9, 2)}}, {}},
      {"hiddenmap",
       {{"nninputs.dat", OneHot16()}, {"nnoutput.dat", Binary4()}},
       {"hidacts.out", "outnodes.out", "weights.out"}},
  };
  for (const Case& c : Cases) {
    TempDir A, B;
    for (const auto& [name, text] : c.files) {
      WriteFile(A / name, text);
      WriteFile(B / name, text);
    }
    const RunResult First = RunProgram(c.program, A.path);
    const RunResult Second = RunProgram(c.program, B.path);
    EXPECT_EQ(First.out, Second.out) << c.program;
    EXPECT_EQ(First.status, 0) << c.program;
    for (const std::string& f : c.results) EXPECT_EQ(ReadFile(A / f), ReadFile(B / f)) << c.program << " " << f;
  }
}
