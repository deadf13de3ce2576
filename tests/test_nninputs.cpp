// The pattern-file readers: good files, short, long, missing and malformed
// ones, and what they report.
#include <gtest/gtest.h>

#include "gridspot.h"
#include "hiddenmap.h"
#include "nnbkprop.h"
#include "nninputs.h"
#include "parity2.h"
#include "testutil.h"
#include "traintest.h"
#include "unitfit.h"

using namespace nn;
using testutil::Capture;
using testutil::InDir;
using testutil::TempDir;
using testutil::WriteFile;

// What one reader call gave: the table, standard output and standard error.
template <class C>
struct ReadResult {
  PATTERNtype<C> table;
  std::string out, err;
  // The value the reader left in the global ExitCode: 0 for a full read, 1 when the file was
  // missing, short or malformed.
  int exitCode;
};

// Runs one reader on the files in `dir` and gathers everything it leaves behind. The readers open
// fixed names in the current directory, so the directory is changed for the length of the call.
template <class C, class Reader>
ReadResult<C> ReadIn(const TempDir& dir, Reader reader) {
  InDir Here(dir.path);
  // Cleared before the read so that the result is this read's own, and again afterwards so that an
  // expected failure does not become the exit code of the test program.
  ExitCode = 0;
  // Both streams must be captured before `reader()` runs in the initializer below, or its messages
  // would go to the real console and be missing from the result.
  Capture Out(stdout), Err(stderr);
  ReadResult<C> r{reader(), "", "", 0};
  r.out = Out.Text();
  r.err = Err.Text();
  r.exitCode = ExitCode;
  ExitCode = 0;
  FaultyData.clear();  // each read stands alone: nothing to tell at the test's exit
  return r;
}

// "1 2 3 ... n" with `perLine` numbers on a line.
std::string Counting(int n, int perLine) {
  std::string Text;
  // Each number is followed by one separator, the last included: Counting(4, 2) gives "1 2", a
  // line break, "3 4" and a line break.
  for (int i = 1; i <= n; i++) Text += std::to_string(i) + (i % perLine == 0 ? "\n" : " ");
  return Text;
}

// The same 256 numbers, as one line and as 16 lines, must fill the 16 by 16 table alike: row 2,
// column 3 holds 2 x 16 + 3 + 1 = 36 in both.
TEST(InitInPatterns, LineBreaksCarryNoMeaning) {
  using C = HiddenMap;
  TempDir OneLine, SixteenLines;
  WriteFile(OneLine / "nninputs.dat", Counting(256, 256));
  WriteFile(SixteenLines / "nninputs.dat", Counting(256, 16));
  const auto A = ReadIn<C>(OneLine, [] { return InitInPatterns<C>(0); });
  const auto B = ReadIn<C>(SixteenLines, [] { return InitInPatterns<C>(0); });
  for (int P = 0; P < 16; P++)
    for (int U = 0; U < 16; U++) {
      EXPECT_EQ(A.table.p[P][U], static_cast<float>(P * 16 + U + 1));
      EXPECT_EQ(B.table.p[P][U], A.table.p[P][U]);
    }
  EXPECT_EQ(A.out + A.err + B.out + B.err, "");
  EXPECT_EQ(A.exitCode + B.exitCode, 0);
}

TEST(InitInPatterns, SelectorOneReadsTheTestFile) {
  using C = Parity2;
  TempDir Dir;
  WriteFile(Dir / "nninputs.dat", "1 1 1 1 1 1 1 1");
  WriteFile(Dir / "nnintest.dat", "2 2 2 2 2 2 2 2");
  // Both files are present with different values, so reading the training file by mistake would
  // give 1. The cell checked is the last of the eight.
  EXPECT_EQ(ReadIn<C>(Dir, [] { return InitInPatterns<C>(1); }).table.p[3][1], 2.0f);
}

TEST(InitInPatterns, NumberFormsAreStoredAsTheFloatsTheyDenote) {
  using C = TrainTest;  // 20 rows of 8
  TempDir Dir;
  // The eight forms fill row 0, and the 152 numbers after them the other 19 rows of 8, so the file
  // is neither short nor too long and nothing is reported.
  WriteFile(Dir / "nninputs.dat", "-1 0.5 1e-2 3 +2.5 .25 -0 1E+1\n" + Counting(152, 8));
  const auto r = ReadIn<C>(Dir, [] { return InitInPatterns<C>(0); });
  const float Row0[8] = {-1.0f, 0.5f, 0.01f, 3.0f, 2.5f, 0.25f, -0.0f, 10.0f};
  for (int U = 0; U < 8; U++) EXPECT_EQ(r.table.p[0][U], Row0[U]) << "column " << U;
  // EXPECT_EQ takes -0 and 0 as equal, so the sign has to be checked by itself.
  EXPECT_TRUE(std::signbit(r.table.p[0][6]));
  EXPECT_EQ(r.err, "");
}

TEST(InitInPatterns, OneNumberShortRepeatsTheLastNumberAndSaysSo) {
  using C = Parity2;  // 4 rows of 2: 8 numbers needed
  TempDir Dir;
  WriteFile(Dir / "nninputs.dat", "1 2 3 4 5 6 7\n");
  const auto r = ReadIn<C>(Dir, [] { return InitInPatterns<C>(0); });
  // This 7 was really read, as the seventh number; the next cell holds it only because the input
  // ran out.
  EXPECT_EQ(r.table.p[3][0], 7.0f);
  EXPECT_EQ(r.table.p[3][1], 7.0f);  // the last cell equals the cell before it
  EXPECT_EQ(r.out, "");              // standard output stays as the system defines it
  EXPECT_EQ(r.err, std::string(ProgramName()) + ": nninputs.dat:1: read 7 of 8 numbers needed, then end of file\n");
  EXPECT_EQ(r.exitCode, 1);
}

// What follows the numbers needed changes nothing. A number there gets a
// note (a file with a column too many shifts every row); other text, or
// white space, gets nothing.
TEST(InitInPatterns, ExtraNumbersHaveNoEffectButAreNoted) {
  using C = UnitFit5;  // exactly five numbers read
  // Whether a note appears depends on what comes next after the fifth number: 6, -6, .5 and nan
  // all count as numbers, while a comment or blank lines do not.
  const std::pair<const char*, bool> Cases[] = {
      {"1 2 3 4 5 6 not-even-a-number", true},
      {"1 2 3 4 5\n -6", true},
      {"1 2 3 4 5 .5", true},
      {"1 2 3 4 5 nan", true},
      {"1 2 3 4 5 \n\n", false},
      {"1 2 3 4 5 # five points", false},
  };
  for (const auto& [Text, Noted] : Cases) {
    TempDir Dir;
    WriteFile(Dir / "nninputs.dat", Text);
    const auto r = ReadIn<C>(Dir, [] { return InitInPatterns<C>(0); });
    for (int P = 0; P < 5; P++) EXPECT_EQ(r.table.p[P][0], static_cast<float>(P + 1));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              Noted
                  ? std::string(ProgramName()) +
                        ": note: nninputs.dat holds more than the 5 numbers needed (5 rows of 1); the rest is ignored\n"
                  : "")
        << Text;
    // A surplus is only noted and leaves the exit code at 0, unlike a short file, which sets it to
    // 1.
    EXPECT_EQ(r.exitCode, 0);
  }
}

TEST(InitInPatterns, TextThatIsNotANumberStopsTheScanWhereItStands) {
  using C = Parity2;
  TempDir Dir;
  WriteFile(Dir / "nninputs.dat", "0.5 1\n0.25 abc 4 5 6 7\n");
  const auto r = ReadIn<C>(Dir, [] { return InitInPatterns<C>(0); });
  // The scan does not resume after "abc": the 4 5 6 7 behind it are not stored, and the five cells
  // left over repeat 0.25, the last number read.
  const float Expected[8] = {0.5f, 1.0f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
  for (int i = 0; i < 8; i++) EXPECT_EQ(r.table.p[i / 2][i % 2], Expected[i]) << "cell " << i;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(ProgramName()) +
                       ": nninputs.dat:2: read 3 of 8 numbers needed, then \"abc\", which is not a number\n");
  EXPECT_EQ(r.exitCode, 1);
}

// With no number read there is none to repeat, so the whole table is 0, but the read still counts
// as a failure.
TEST(InitInPatterns, EmptyFileGivesZerosAndSaysSo) {
  using C = Parity2;
  TempDir Dir;
  WriteFile(Dir / "nninputs.dat", "");
  const auto r = ReadIn<C>(Dir, [] { return InitInPatterns<C>(0); });
  for (auto& Row : r.table.p)
    for (float v : Row) EXPECT_EQ(v, 0.0f);
  EXPECT_NE(r.err.find("read 0 of 8 numbers needed, then end of file"), std::string::npos) << r.err;
  EXPECT_EQ(r.exitCode, 1);
}

struct MissingCase {
  const char* name;
  // A plain function pointer, so the table can hold lambdas without captures; each one fixes the
  // reader and, for inputs, its selector.
  PATTERNtype<Parity2> (*reader)();
  const char* file;     // the file the reader asks for
  const char* message;  // what standard output shows
};

class MissingFile : public ::testing::TestWithParam<MissingCase> {};

// A missing file is told twice: a fixed message on standard output and the system's reason on
// standard error. The caller still gets a table, all zeros, so the failure shows only in the
// messages and the exit code.
TEST_P(MissingFile, PrintsTheMessageReadsNothingAndTellsTheReason) {
  const MissingCase& c = GetParam();
  TempDir Dir;
  const auto r = ReadIn<Parity2>(Dir, c.reader);
  EXPECT_EQ(r.out, c.message);
  EXPECT_EQ(r.err, std::string(ProgramName()) + ": cannot open " + c.file + ": No such file or directory\n");
  EXPECT_EQ(r.exitCode, 1);
  for (auto& Row : r.table.p)
    for (float v : Row) EXPECT_EQ(v, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingFile,
                         ::testing::Values(MissingCase{"Training", [] { return InitInPatterns<Parity2>(0); },
                                                       "nninputs.dat", "File nninputs.dat does not exist!\n"},
                                           MissingCase{"Test", [] { return InitInPatterns<Parity2>(1); },
                                                       "nnintest.dat",
                                                       "File nnintest.dat does not exist!\n"},  // names the test file
                                           MissingCase{"Goals", [] { return InitOutPatterns<Parity2>(); },
                                                       "nnoutput.dat", "File nnoutput.dat does not exist!\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// nninputs.dat is present and complete here, so the message and the zero table come from the
// selector 2 alone, which opens neither file but reports the training file's name.
TEST(InitInPatterns, UnknownSelectorBehavesAsAMissingFile) {
  TempDir Dir;
  WriteFile(Dir / "nninputs.dat", "1 2 3 4 5 6 7 8");
  const auto r = ReadIn<Parity2>(Dir, [] { return InitInPatterns<Parity2>(2); });
  EXPECT_EQ(r.out, "File nninputs.dat does not exist!\n");
  EXPECT_EQ(r.table.p[0][0], 0.0f);
  EXPECT_EQ(r.exitCode, 1);
}

TEST(InitOutPatterns, FillsOnlyTheGoalColumns) {
  using C = GridSpot;  // 72 rows of 9 goals in a table 25 wide
  TempDir Dir;
  // The 648 numbers are packed nine to a row with nothing for the spare columns, so row 1 starts
  // at 10. A reader that filled all 25 columns would put that 10 into row 0, column 9, where the
  // check below expects 0.
  WriteFile(Dir / "nnoutput.dat", Counting(72 * 9, 9));
  const auto r = ReadIn<C>(Dir, [] { return InitOutPatterns<C>(); });
  for (int P = 0; P < 72; P++) {
    for (int j = 0; j < 9; j++) EXPECT_EQ(r.table.p[P][j], static_cast<float>(P * 9 + j + 1));
    for (int j = 9; j < 25; j++) EXPECT_EQ(r.table.p[P][j], 0.0f);
  }
  EXPECT_EQ(r.out + r.err, "");
}

// The sixth number must neither enter the table nor turn the read into a failure.
TEST(InitOutPatterns, UnitFit5ReadsExactlyFiveGoals) {
  using C = UnitFit5;
  TempDir Dir;
  WriteFile(Dir / "nnoutput.dat", "1 2 3 4 5 99");
  const auto r = ReadIn<C>(Dir, [] { return InitOutPatterns<C>(); });
  for (int P = 0; P < 5; P++) EXPECT_EQ(r.table.p[P][0], static_cast<float>(P + 1));
  EXPECT_EQ(r.exitCode, 0);
}
