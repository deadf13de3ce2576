// The CSV reader's numbers: its plain path (std::from_chars) against its
// exact path (strtod itself). Wherever the plain path answers, it must give
// the answer and the double the exact path gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>

#include "nncsv.h"
#include "nnfiles.h"
#include "programrun.h"

using namespace testutil;
using nncsv::NumberIs;

namespace {

std::uint64_t Bits(double Value) {
  std::uint64_t Out;
  std::memcpy(&Out, &Value, sizeof Out);
  return Out;
}

// Reads Text both ways; true where the plain path answered.
bool PlainGivesWhatExactGives(const std::string& Text) {
  double Plain = -7.25, Exact = -7.25;  // what a refusal leaves must match too
  NumberIs PlainIs = NumberIs::NotANumber;
  const bool Answered = nncsv::ReadPlainNumber(Text, PlainIs, Plain);
  const NumberIs ExactIs = nncsv::ReadNumberExact(Text, Exact);
  double Either = -7.25;
  const NumberIs Is = nncsv::ReadNumber(Text, Either);
  EXPECT_TRUE(Is == ExactIs && Bits(Either) == Bits(Exact)) << "'" << Text << "'";
  if (Answered) {
    EXPECT_TRUE(PlainIs == ExactIs && Bits(Plain) == Bits(Exact))
        << "'" << Text << "': plain " << static_cast<int>(PlainIs) << " " << Plain << ", exact "
        << static_cast<int>(ExactIs) << " " << Exact;
  }
  return Answered;
}

}  // namespace

// Every field of the CSV fuzz target's kept inputs (those of the files it
// refuses too, cut at every separator, blank and quote), every token of the
// pattern readers' kept inputs, each also with a '-' before it.
TEST(CsvPlainPath, GivesWhatStrtodGivesForEveryKeptFuzzToken) {
  std::set<std::string> Tokens;
  long Files = 0;
  for (const char* Folder : {"csv-corpus", "corpus", "regressions"})
    for (const auto& Entry : fs::directory_iterator(SourceDir() / "fuzz" / Folder)) {
      if (!Entry.is_regular_file() || Entry.path().filename() == "README.md") continue;
      Files++;
      try {
        for (const nncsv::Line& Line : nncsv::ReadLines(Entry.path().string()))
          for (const std::string& Field : Line.Fields) Tokens.insert(Field);
      } catch (const nncsv::Refused&) {
      }
      std::string Token;
      for (const char c : ReadFile(Entry.path()) + "\n")
        if (std::strchr(",;\t \r\n\v\f\"", c) == nullptr)
          Token += c;
        else if (!Token.empty())
          Tokens.insert(Token), Token.clear();
    }
  ASSERT_GE(Files, 10) << "the seed corpora are missing";
  long Plain = 0;
  for (const std::string& Token : Tokens)
    Plain += PlainGivesWhatExactGives(Token) + PlainGivesWhatExactGives("-" + Token);
  for (const char* Odd : {"", "-", ".", "-.", "+1", " 1", "1 ", "1e", "1e+", ".e1", "0x1p3", "inf", "-nan", "1,5"})
    EXPECT_FALSE(PlainGivesWhatExactGives(Odd)) << "'" << Odd << "' is not of the plain shape";
  EXPECT_GE(Plain, 20) << "the corpora's plain numbers (0.5, -1, 1e-2, ...) took the plain path";
}

// A million random decimal tokens of the plain shape: signs, leading zeros,
// long digit runs (some beyond the plain path's longest), points at either
// end, exponents of either case, and mantissas and exponents at the double
// and single-precision limits (beyond them, subnormal, stored as zero).
TEST(CsvPlainPath, GivesWhatStrtodGivesForAMillionRandomNumbers) {
  std::mt19937 Random(20250102);
  const auto Digits = [&Random](int Most, std::string& Text) {
    for (int n = 1 + static_cast<int>(Random() % static_cast<unsigned>(Most)); n > 0; n--)
      Text += static_cast<char>('0' + Random() % 10);
  };
  const char* Limits[][2] = {
      {"1.797693134862315", "308"},   {"2.225073858507201", "-308"}, {"4.940656458412", "-324"},
      {"2.4703282292062327", "-324"}, {"3.4028234", "38"},           {"3.40282356779733661637", "38"},
      {"1.17549435", "-38"},          {"1.4012984", "-45"},          {"7.0064923216240861", "-46"}};
  const int Count = 1000000;
  long Plain = 0;
  std::string Text;
  for (int i = 0; i < Count; i++) {
    Text.clear();
    if (Random() % 2 == 0) Text += '-';
    if (Random() % 8 == 0) Text += std::string(1 + Random() % 4, '0');
    const unsigned Kind = Random() % 8;
    if (Kind == 0) {
      const auto& Limit = Limits[Random() % std::size(Limits)];
      Text += Limit[0];
      Digits(8, Text);
      Text += Random() % 2 == 0 ? 'e' : 'E';
      Text += Limit[1];
    } else {
      if (Kind != 1) Digits(Random() % 4 == 0 ? 40 : 3, Text);
      if (Kind <= 3 || Random() % 4 == 0) Text += '.';
      if (Kind == 1 || Random() % 2 == 0) Digits(Random() % 4 == 0 ? 70 : 10, Text);
      if (Random() % 3 == 0) {
        Text += Random() % 2 == 0 ? 'e' : 'E';
        if (const unsigned Sign = Random() % 3; Sign > 0) Text += Sign == 1 ? '+' : '-';
        Digits(Random() % 8 == 0 ? 4 : 2, Text);
      }
    }
    Plain += PlainGivesWhatExactGives(Text);
    if (::testing::Test::HasFailure()) return;
  }
  // Most take the plain path; those beyond double precision, those stored
  // as zero and those longer than 64 bytes are left to the exact one.
  EXPECT_GT(Plain, Count * 4 / 5);
}

// Lines at the length bound, the second line across the end of the
// reader's first block: CSVLINE characters and a carriage return are a
// line; one more, or a NUL byte where it would be, is refused at that line,
// by what comes first.
TEST(CsvLines, AreBoundedAcrossTheReadersBlocks) {
  TempDir Dir;
  const std::string Full(nncsv::CSVLINE, '7'), First = std::string(100, '1') + ",1\n";
  const struct {
    std::string text, told;  // the file, and its refusal or its second line's length and fields
  } Cases[] = {
      {First + Full + "\r\n2,3\n", "65536 1"},
      {First + Full + "\r", "65536 1"},
      {First + Full.substr(0, 100) + "," + Full.substr(101) + "\n", "65536 2"},
      {First + Full + "7\n", "f.csv:2: is longer than 65536 characters: a CSV file's lines are shorter"},
      {First + Full + "77\n", "f.csv:2: is longer than 65536 characters: a CSV file's lines are shorter"},
      {First + Full + "77" + std::string(1, '\0'),
       "f.csv:2: is longer than 65536 characters: a CSV file's lines are shorter"},
      {First + Full + "7" + std::string(1, '\0'), "f.csv:2: holds a NUL byte: a CSV file is text"},
      {First + Full + std::string(1, '\0'), "f.csv:2: holds a NUL byte: a CSV file is text"},
  };
  for (const auto& c : Cases) {
    WriteFile(Dir / "f.csv", c.text);
    std::string Told;
    try {
      const std::vector<nncsv::Line> Lines = nncsv::ReadLines((Dir / "f.csv").string());
      size_t Length = Lines.at(1).Fields.size() - 1;
      for (const std::string& Field : Lines.at(1).Fields) Length += Field.size();
      Told = std::to_string(Length) + " " + std::to_string(Lines.at(1).Fields.size());
    } catch (const nncsv::Refused& Refusal) {
      Told = Refusal.what();
    }
    EXPECT_EQ(Told, c.told.rfind("f.csv", 0) == 0 ? (Dir / c.told).string() : c.told) << c.text.size() << " bytes";
  }
}

// Before a table is read, its rows are bounded by the file's lines that
// hold something, counted without reading them as lines: the count is the
// reader's, whatever the line ends and across the counter's blocks (a
// megabyte); a line of a byte-order mark alone, which the reader passes
// over, is counted (a bound, not the rows).
TEST(CsvLines, AreCountedAsTheReaderTakesThem) {
  TempDir Dir;
  std::string Long;  // lines across the counter's first and second blocks, blank ones among them
  for (int k = 0; Long.size() < (3u << 20) / 2; k++) Long += std::to_string(k) + ",1,2\n" + (k % 5 ? "" : " \t\r\n");
  const struct {
    std::string text;
    long counted, read;
  } Cases[] = {
      {"", 0, 0},
      {" \t\r\n\n", 0, 0},
      {"a,b\n1,2\n", 2, 2},
      {"a,b\n1,2", 2, 2},
      {"a,b\r\n\r\n1,2\r\n  \n3,4\r", 3, 3},
      {"\n\n\t1 2\n", 1, 1},
      {"\xEF\xBB\xBF\n1,2\n", 2, 1},
      {Long, -1, -1},  // as many as the reader reads
  };
  for (const auto& c : Cases) {
    WriteFile(Dir / "f.csv", c.text);
    const long Read = static_cast<long>(nncsv::ReadLines((Dir / "f.csv").string()).size());
    if (c.read >= 0) {
      EXPECT_EQ(Read, c.read) << c.text;
    }
    EXPECT_EQ(nncsv::LinesHolding((Dir / "f.csv").string()), c.counted >= 0 ? c.counted : Read) << c.text.substr(0, 40);
  }
  EXPECT_GT(nncsv::ReadLines((Dir / "f.csv").string()).size(), 100000u);
  EXPECT_EQ(nncsv::LinesHolding((Dir / "none.csv").string()), -1);
}

// A table that would take more than the memory the machine has free is
// refused in one line naming its rows, its numbers a row, what they take
// (4 bytes each) and what is free; one that fits, or where what is free is
// not known, is not.
TEST(CsvTable, TooLargeForTheMemoryFreeIsToldWithItsSizes) {
  const struct {
    long rows, columns;
    double free;
    std::string told;
  } Cases[] = {
      {70000, 785, 100e6,
       "big.csv: up to 70000 rows of 785 numbers of single precision take 220 MB, and this machine has 100 MB free: "
       "take fewer rows"},
      {70000, 785, 219800000, ""},  // 70,000 x 785 x 4 bytes, exactly
      {70000, 785, 219799999,
       "big.csv: up to 70000 rows of 785 numbers of single precision take 220 MB, and this machine has 220 MB free: "
       "take fewer rows"},
      {3000000000, 1000, 16e9,
       "big.csv: up to 3000000000 rows of 1000 numbers of single precision take 12000000 MB, and this machine has "
       "16000 MB free: take fewer rows"},
      {3000000000, 1000, 0, ""},
      {0, 785, 1, ""},
  };
  for (const auto& c : Cases) EXPECT_EQ(nncsv::TableTooLarge("big.csv", c.rows, c.columns, c.free), c.told);
  EXPECT_GT(nn::MemoryAvailable(), 0.0) << "/proc/meminfo tells no MemAvailable";
}
