// What every program does with a bad training file, row by row as the
// README's table tells it: standard output exactly as the system defines it
// (the run goes on with the table the reader returns), one standard-error
// line naming the file and the cause, and exit status 1. And a file far
// longer than needed is read only as far as needed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "experiments.h"
#include "programrun.h"

using namespace testutil;

namespace {

struct ProgramFiles {
  std::string program;
  int needed;  // numbers of nninputs.dat
  int rows;    // its rows (needed / rows columns each)
  std::vector<std::pair<std::string, std::string>> others;
};

std::string Numbers(int n, int first = 0) {
  std::string Text;
  for (int i = first; i < first + n; i++) Text += std::to_string(i % 2) + ((i + 1) % 8 == 0 ? "\n" : " ");
  return Text;
}

// Every experiment, its training file's size and its other files (well
// formed), from its configuration.
const std::vector<ProgramFiles>& Programs() {
  static const std::vector<ProgramFiles> All = [] {
    std::vector<ProgramFiles> Out;
    for (const ExperimentInfo& E : AllExperiments()) {
      ProgramFiles F{E.name, E.rows * E.inputs, E.rows, {}};
      for (const std::string& File : E.reads)
        if (File == "nnseq.dat" || File == "nntestseq.dat")  // (not of numbers: the example's own)
          F.others.push_back({File, ReadFile(SourceDir() / "examples" / E.name / File)});
        else if (File != "nninputs.dat")
          F.others.push_back({File, Numbers(NumbersIn(E, File), File == "nnintest.dat")});
      Out.push_back(F);
    }
    return Out;
  }();
  return All;
}

enum class Kind { Text, Missing, Unreadable, Folder };

// One row of the table: how the bad training file is made, a well-formed
// file that holds the table the reader returns for it, and what standard
// error must say.
struct BadRow {
  const char* name;
  Kind kind;
  std::string (*bad)(int needed);
  std::string (*equivalent)(int needed);
  std::string (*said)(int needed, int rows);
  bool missingMessage;  // "File nninputs.dat does not exist!" leads standard output
  int status = 1;
  // The faulty file's place in the last line, after the run ("" for the
  // line of the message).
  const char* where = "";
};

std::string Ones(int n) {
  std::string Text;
  for (int i = 0; i < n; i++) Text += " 1";
  return Text;
}

std::string AllZeros(int n) {
  std::string Text;
  for (int i = 0; i < n; i++) Text += "0 ";
  return Text;
}

// Numbers(n) with value 2 written as `text`.
std::string WithSecond(int n, const std::string& text) {
  std::string Text = Numbers(n);
  return Text.substr(0, 2) + text + Text.substr(3);
}

// Line (1-based) of number i (0-based) of Numbers(): eight to a line.
std::string LineOf(int i) { return std::to_string(i / 8 + 1); }

// The first line of Numbers(n) with its blanks written as commas.
std::string WithCommas(int n) {
  std::string Text = Numbers(n);
  for (char& c : Text) c = c == ' ' ? ',' : c;
  return Text;
}

const BadRow Rows[] = {
    {"Missing", Kind::Missing, nullptr, AllZeros,
     [](int, int) { return std::string("cannot open nninputs.dat: No such file or directory"); }, true, 1, "missing"},
    {"Unreadable", Kind::Unreadable, [](int n) { return Numbers(n); }, AllZeros,
     [](int, int) { return std::string("cannot open nninputs.dat: Permission denied"); }, true, 1, "unreadable"},
    {"FolderInPlaceOfTheFile", Kind::Folder, nullptr, AllZeros,
     [](int n, int) {
       return "nninputs.dat: read 0 of " + std::to_string(n) + " numbers needed, then a read error: Is a directory";
     },
     false, 1, "unreadable"},
    {"Empty", Kind::Text, [](int) { return std::string(); }, AllZeros,
     [](int n, int) { return "nninputs.dat: read 0 of " + std::to_string(n) + " numbers needed, then end of file"; },
     false, 1, "short"},
    {"Short", Kind::Text, [](int n) { return Numbers(n - 1); },
     [](int n) { return Numbers(n - 1) + " " + std::to_string((n - 2) % 2); },
     [](int n, int) {
       return "nninputs.dat:" + LineOf(n - 2) + ": read " + std::to_string(n - 1) + " of " + std::to_string(n) +
              " numbers needed, then end of file";
     },
     false, 1, ""},
    {"TextNotANumber", Kind::Text, [](int n) { return Numbers(3) + " abc " + Numbers(n - 3, 3); },
     [](int n) { return Numbers(3) + AllZeros(n - 3); },  // the last number read, 0, repeats
     [](int n, int) {
       return "nninputs.dat:1: read 3 of " + std::to_string(n) + " numbers needed, then \"abc\", which is not a number";
     },
     false, 1, ""},
    {"NotANumberValue", Kind::Text, [](int n) { return WithSecond(n, "nan"); },
     [](int n) { return WithSecond(n, "NaN"); },
     [](int, int) { return std::string("nninputs.dat:1: number 2 is not finite (nan)"); }, false, 1, ""},
    {"Infinity", Kind::Text, [](int n) { return WithSecond(n, "inf"); },
     [](int n) { return WithSecond(n, "Infinity"); },
     [](int, int) { return std::string("nninputs.dat:1: number 2 is not finite (inf)"); }, false, 1, ""},
    {"BeyondSinglePrecision", Kind::Text, [](int n) { return WithSecond(n, "1e39"); },
     [](int n) { return WithSecond(n, "inf"); },
     [](int, int) { return std::string("nninputs.dat:1: number 2 is beyond single precision, stored as inf"); }, false,
     1, ""},
    {"BinaryFile", Kind::Text,
     [](int) {
       return std::string(
           "\x7f"
           "ELF\x02\x01\x01\x00\x00\xff\xfe",
           11);
     },
     AllZeros,
     [](int n, int) {
       return "nninputs.dat:1: read 0 of " + std::to_string(n) +
              " numbers needed, then \"\\x7FELF\\x02\\x01\\x01\\x00\\x00\\xFF\\xFE\", which is not a number";
     },
     false, 1, ""},
    {"TextOnALaterLine", Kind::Text, [](int n) { return Numbers(n - 1) + "x1"; },
     [](int n) { return Numbers(n - 1) + " " + std::to_string((n - 2) % 2); },
     [](int n, int) {
       return "nninputs.dat:" + std::to_string((n - 1) / 8 + 1) + ": read " + std::to_string(n - 1) + " of " +
              std::to_string(n) + " numbers needed, then \"x1\", which is not a number";
     },
     false, 1, ""},
    {"ShortAndNotFinite", Kind::Text, [](int) { return std::string("1\ninf\n1\n"); },
     [](int n) { return "1 inf" + Ones(n - 2); },
     [](int n, int) {
       return "nninputs.dat:3: read 3 of " + std::to_string(n) +
              " numbers needed, then end of file; number 2, on line 2, is not finite (inf)";
     },
     false, 1, ""},
    // Tokens "%f" reads in part or splits: the numbers stay what it reads.
    {"NumberWithTwoPoints", Kind::Text, [](int n) { return Numbers(3) + " 1.0.0 " + Numbers(n - 5, 5); },
     [](int n) { return Numbers(3) + " 1 0 " + Numbers(n - 5, 5); },
     [](int, int) { return std::string("nninputs.dat:1: '1.0.0' is not one number: read as 1.0 and .0"); }, false, 1,
     ""},
    {"LoneMinus", Kind::Text, [](int n) { return Numbers(3) + " - " + Numbers(n - 3, 3); },
     [](int n) { return Numbers(3) + " 0 " + Numbers(n - 4, 3); },  // the cell repeats 0; reading goes on after it
     [](int, int) { return std::string("nninputs.dat:1: '-' is not a number: passed over"); }, false, 1, ""},
    {"ExponentWithoutDigits", Kind::Text, [](int n) { return Numbers(3) + " 1e " + Numbers(n - 4, 4); },
     [](int n) { return Numbers(3) + " 1 " + Numbers(n - 4, 4); },
     [](int, int) { return std::string("nninputs.dat:1: '1e' is not one number: read as 1"); }, false, 1, ""},
    {"ByteOrderMark", Kind::Text, [](int n) { return "\xEF\xBB\xBF" + Numbers(n); }, AllZeros,
     [](int n, int) {
       return "nninputs.dat:1: read 0 of " + std::to_string(n) +
              " numbers needed, then \"\\xEF\\xBB\\xBF0\", a UTF-8 byte-order mark: save the file as plain text "
              "without it";
     },
     false, 1, ""},
    {"Commas", Kind::Text, WithCommas, AllZeros,
     [](int n, int) {
       const std::string Commas = WithCommas(n);
       const std::string First = Commas.substr(0, Commas.find('\n'));
       return "nninputs.dat:1: '" + First.substr(0, 24) + (First.size() > 24 ? "..." : "") +
              "' holds a comma: separate the numbers by spaces, not commas, and write a decimal point as '.'; read 1 "
              "of " +
              std::to_string(n) + " numbers needed, and every later value repeats the last";
     },
     false, 1, ""},
    {"HeaderLine", Kind::Text, [](int n) { return "x y goal\n" + Numbers(n); }, AllZeros,
     [](int n, int) {
       return "nninputs.dat:1: read 0 of " + std::to_string(n) +
              " numbers needed, then \"x\", which is not a number: a first line of column names? A pattern file holds "
              "numbers only";
     },
     false, 1, ""},
    {"MoreNumbersThanNeeded", Kind::Text, [](int n) { return Numbers(n) + "\n1 0 1\n"; },
     [](int n) { return Numbers(n); },
     [](int n, int rows) {
       return "note: nninputs.dat holds more than the " + std::to_string(n) + " numbers needed (" +
              std::to_string(rows) + " rows of " + std::to_string(n / rows) + "); the rest is ignored";
     },
     false, 0, ""},
    // After the numbers needed, only what "%f" would read as a number is a
    // surplus: not a NUL byte, nor text that only starts like a number.
    {"NulByteAfterTheNumbers", Kind::Text, [](int n) { return Numbers(n) + std::string("\n\0 1", 4); },
     [](int n) { return Numbers(n); }, [](int, int) { return std::string(); }, false, 0, ""},
    {"TextLikeANumberAfter", Kind::Text, [](int n) { return Numbers(n) + "\n- +. .e3 0x in"; },
     [](int n) { return Numbers(n); }, [](int, int) { return std::string(); }, false, 0, ""},
};

class BadTrainingFile : public ::testing::TestWithParam<std::tuple<ProgramFiles, BadRow>> {};

}  // namespace

TEST_P(BadTrainingFile, ToldOnStandardErrorAndTheRunGoesOn) {
  const ProgramFiles& p = std::get<0>(GetParam());
  const BadRow& row = std::get<1>(GetParam());
  TempDir Bad, Good;
  for (const auto& [name, text] : p.others) {
    WriteFile(Bad / name, text);
    WriteFile(Good / name, text);
  }
  WriteFile(Good / "nninputs.dat", row.equivalent(p.needed));
  switch (row.kind) {
    case Kind::Text:
      WriteFile(Bad / "nninputs.dat", row.bad(p.needed));
      break;
    case Kind::Missing:
      break;
    case Kind::Unreadable:
      WriteFile(Bad / "nninputs.dat", row.bad(p.needed));
      fs::permissions(Bad / "nninputs.dat", fs::perms::none);
      fs::permissions(Bad.path, fs::perms::all);  // the unprivileged user may work there
      break;
    case Kind::Folder:
      fs::create_directory(Bad / "nninputs.dat");
      break;
  }
  // Two passes are enough to compare the runs, and keep the table quick.
  const std::vector<std::string> Args{"--passes", "2"};
  const RunResult r = row.kind == Kind::Unreadable ? RunUnprivileged(p.program, Bad.path, Args)
                                                   : RunProgram(p.program, Bad.path, "/dev/null", Args);
  const RunResult Reference = RunProgram(p.program, Good.path, "/dev/null", Args);

  EXPECT_EQ(r.status, row.status);
  const std::string Said = row.said(p.needed, p.rows);
  std::string Expected = Said.empty() ? "" : std::string(p.program) + ": " + Said + "\n";
  if (row.status == 1) {
    // The last line tells it again, after the transcript.
    const std::string Line = Said.substr(Said.find(':') + 1, Said.find(": ") - Said.find(':') - 1);
    const std::string Where = *row.where != '\0' ? row.where : "line " + Line;
    Expected += std::string(p.program) + ": the run used faulty data from nninputs.dat (" + Where + ", above)\n";
  }
  EXPECT_EQ(r.err, Expected);
  const std::string Transcript = (row.missingMessage ? "File nninputs.dat does not exist!\n" : "") + Reference.out;
  EXPECT_TRUE(r.out == Transcript) << "standard output differs from the run on the table the reader returns";
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, BadTrainingFile,
                         ::testing::Combine(::testing::ValuesIn(Programs()), ::testing::ValuesIn(Rows)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).program) + "_" + std::get<1>(info.param).name;
                         });

// A file far longer than needed: a gigabyte of surplus (a sparse file, so it
// costs no disk) after the numbers needed changes nothing and is only noted.
TEST(LongTrainingFile, GigabyteOfSurplusIsIgnored) {
  for (const ProgramFiles& p : Programs()) {
    SCOPED_TRACE(p.program);
    TempDir Long, Exact;
    for (const auto& [name, text] : p.others) {
      WriteFile(Long / name, text);
      WriteFile(Exact / name, text);
    }
    WriteFile(Exact / "nninputs.dat", Numbers(p.needed));
    WriteFile(Long / "nninputs.dat", Numbers(p.needed) + " " + Numbers(p.needed));
    fs::resize_file(Long / "nninputs.dat", std::uintmax_t{1} << 30);
    const RunResult r = RunProgram(p.program, Long.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind(std::string(p.program) + ": note: nninputs.dat holds more than the ", 0), 0u) << r.err;
    EXPECT_EQ(Count(r.err, "\n"), 1);
    EXPECT_TRUE(r.out == RunProgram(p.program, Exact.path).out);
  }
}

// Read only as far as needed: fed through a pipe that never reaches its
// end, the program still finishes, since it never asks for more than the
// numbers it needs.
TEST(LongTrainingFile, ReadOnlyAsFarAsNeeded) {
  TempDir Dir, Streams;
  WriteFile(Dir / "nnoutput.dat", Numbers(4));
  ASSERT_EQ(mkfifo((Dir / "nninputs.dat").c_str(), 0600), 0);
  const int Out = open((Streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int Err = open((Streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int In = open("/dev/null", O_RDONLY);
  const pid_t Pid = Start("parity2", Dir.path, In, Out, Err);
  close(In);
  close(Out);
  close(Err);
  const int Fifo = open((Dir / "nninputs.dat").c_str(), O_WRONLY);  // waits for the program to open it
  ASSERT_GE(Fifo, 0);
  const std::string Text = Numbers(8) + "\n" + Numbers(200);  // more than needed, and no end yet
  ASSERT_EQ(write(Fifo, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
  int WaitStatus = 0;
  pid_t Done = 0;
  for (int Tries = 0; Tries < 6000 && Done == 0; Tries++) {  // up to a minute
    Done = waitpid(Pid, &WaitStatus, WNOHANG);
    if (Done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (Done == 0) {
    kill(Pid, SIGKILL);
    waitpid(Pid, &WaitStatus, 0);
  }
  close(Fifo);
  ASSERT_NE(Done, 0) << "the program waited for the end of a file it did not need";
  EXPECT_EQ(DecodeStatus(WaitStatus), 0);
  EXPECT_EQ(ReadFile(Streams / "err"), "");
  EXPECT_EQ(Count(ReadFile(Streams / "out"), "\n"), 45);
}
