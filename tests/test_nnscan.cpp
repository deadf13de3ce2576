// The one scan of a pattern file: its plain path (std::from_chars) against
// its exact path (fscanf's "%f" itself). Wherever the plain path takes a
// number it must take the bytes fscanf takes and give the float fscanf
// gives, with the same offsets and lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>

#include "nninputs.h"
#include "nnscan.h"
#include "programrun.h"

using namespace testutil;
using nn::patterns::Source;
using nn::patterns::Taken;
using nn::patterns::TakeNumber;

namespace {

std::uint32_t Bits(float Value) {
  std::uint32_t Out;
  std::memcpy(&Out, &Value, sizeof Out);
  return Out;
}

// Line numbers counted apart from the scan: the line of each byte offset,
// asked in increasing order.
struct LineCount {
  std::string Bytes;
  long To = 0, Line = 1;
  long At(long Offset) {
    for (; To < Offset; To++) Line += Bytes[static_cast<size_t>(To)] == '\n';
    return Line;
  }
};

// Scans File to its end twice in step, the plain path allowed in one scan
// and not in the other, and compares every number taken, and the lines
// against a count of the file's line breaks: the scans the plain path
// took. Where a scan fails and takes nothing, both step over that byte and
// go on, so every position of a file of junk is tried.
long PlainScansTakeWhatExactScansTake(const fs::path& File) {
  Source Plain(File.c_str()), Exact(File.c_str());
  LineCount Lines{ReadFile(File)};
  long PlainScans = 0;
  for (long Scans = 0;; Scans++) {
    const Taken A = TakeNumber(Plain, true), B = TakeNumber(Exact, false);
    const bool Same = A.Scanned == B.Scanned && A.Start == B.Start && A.StartLine == B.StartLine &&
                      Bits(A.Value) == Bits(B.Value) && Plain.Offset == Exact.Offset && Plain.Line == Exact.Line &&
                      Plain.LastTextLine == Exact.LastTextLine && B.StartLine == Lines.At(B.Start) &&
                      Exact.Line == Lines.At(Exact.Offset);
    EXPECT_TRUE(Same) << File << ", scan " << Scans << " at byte " << B.Start << " " << nn::Quote(B.Text) << ": plain "
                      << A.Scanned << " " << A.Value << " to " << Plain.Offset << ", exact " << B.Scanned << " "
                      << B.Value << " to " << Exact.Offset;
    if (!Same || B.Scanned == EOF) return PlainScans;
    if (A.Plain) {
      PlainScans++;
      EXPECT_FALSE(B.NotWhole) << "a plain number is one whole number: " << B.Text;
    }
    if (B.Scanned == 0 && Exact.Offset == B.Start)
      for (Source* In : {&Plain, &Exact}) nn::patterns::Peek(*In, 0), nn::patterns::Take(*In, 1);
  }
}

}  // namespace

// Every file the fuzz target keeps, and every token form they hold on its
// own, ending at white space and at the end of the file.
TEST(PlainPath, TakesWhatFscanfTakesInEveryKeptFuzzInput) {
  TempDir Dir;
  std::set<std::string> Tokens;
  long Files = 0;
  for (const char* Folder : {"corpus", "regressions"})
    for (const auto& Entry : fs::directory_iterator(SourceDir() / "fuzz" / Folder)) {
      if (!Entry.is_regular_file() || Entry.path().filename() == "README.md") continue;
      SCOPED_TRACE(Entry.path().string());
      PlainScansTakeWhatExactScansTake(Entry.path());
      Files++;
      std::string Token;
      for (const char c : ReadFile(Entry.path()) + " ")
        if (!nn::patterns::IsSpace(c))
          Token += c;
        else if (!Token.empty())
          Tokens.insert(Token), Token.clear();
    }
  ASSERT_GE(Files, 8) << "the seed corpus is missing";
  long Plain = 0;
  for (const std::string& Token : Tokens)
    for (const std::string& Text : {Token, Token + "\n"}) {
      WriteFile(Dir / "token", Text);
      Plain += PlainScansTakeWhatExactScansTake(Dir / "token");
    }
  EXPECT_GE(Plain, 20) << "the corpus's plain numbers (0.5, -1, 1e-2, ...) took the plain path";
}

// A million random decimal tokens of the plain shape, signs, points and
// exponents of either case, from far below single precision to beyond it,
// between white space of every kind (so lines are counted on the way), and
// a buffer's end falling inside some of them.
TEST(PlainPath, TakesWhatFscanfTakesInAMillionRandomNumbers) {
  std::mt19937 Random(20240613);
  const auto Digits = [&Random](int Most, std::string& Text) {
    for (int n = 1 + static_cast<int>(Random() % static_cast<unsigned>(Most)); n > 0; n--)
      Text += static_cast<char>('0' + Random() % 10);
  };
  const char* Spaces[] = {" ", "\n", "\t", "  ", "\r\n", "\v", "\f", " \n "};
  std::string Text;
  const int Count = 1000000;
  for (int i = 0; i < Count; i++) {
    if (Random() % 2 == 0) Text += '-';
    Digits(Random() % 4 == 0 ? 20 : 3, Text);
    if (Random() % 4 != 0) Text += '.', Digits(Random() % 4 == 0 ? 30 : 10, Text);
    if (Random() % 3 == 0) {
      Text += Random() % 2 == 0 ? 'e' : 'E';
      if (const unsigned Sign = Random() % 3; Sign > 0) Text += Sign == 1 ? '+' : '-';
      Digits(2, Text);
    }
    Text += Spaces[Random() % 8];
  }
  TempDir Dir;
  WriteFile(Dir / "numbers", Text);
  const long Plain = PlainScansTakeWhatExactScansTake(Dir / "numbers");
  // Nine in ten take the plain path; those beyond single precision, those
  // stored as zero and those longer than 64 bytes are left to the exact one.
  EXPECT_GT(Plain, Count * 4 / 5);
}

// A long run of number bytes that each scan takes two of ("-1-1-1..."):
// a scan looks as far as its number goes, not to the run's end, which made
// a file of such a run take time growing with the square of its length.
TEST(ExactPath, LooksNoFurtherThanItsNumberInALongRun) {
  TempDir Dir;
  std::string Run;
  for (int i = 0; i < 200000; i++) Run += "-1";
  WriteFile(Dir / "run", Run + "-1.5e");
  Source In((Dir / "run").c_str());
  const size_t Buffer = In.Bytes.size();
  for (long i = 1; i <= 10; i++) {
    const Taken T = TakeNumber(In);
    ASSERT_EQ(T.Scanned, 1);
    EXPECT_EQ(T.Value, -1.0f);
    EXPECT_EQ(In.Offset, 2 * i);
  }
  ASSERT_EQ(In.Bytes.size(), Buffer) << "the buffer grew to hold the run";
  // The run's end, where the last number meets the end of the file.
  while (In.Offset < static_cast<long>(Run.size())) ASSERT_EQ(TakeNumber(In).Scanned, 1);
  const Taken Last = TakeNumber(In);
  std::FILE* Alone = fmemopen(const_cast<char*>("-1.5e"), 5, "r");
  float Value = 0.0f;
  const int Scanned = std::fscanf(Alone, "%f", &Value);
  const long Used = std::ftell(Alone);
  std::fclose(Alone);
  EXPECT_EQ(Last.Scanned, Scanned);
  EXPECT_EQ(Bits(Last.Value), Bits(Value));
  EXPECT_EQ(In.Offset - static_cast<long>(Run.size()), Used);
}
