// The functions of nnconfusion.h that depend on no network's shape,
// compiled once into nncore.
#include "nnconfusion.h"

#include <algorithm>
#include <cstdio>

namespace nn {

// Counts UTF-8 characters, not bytes: continuation bytes (10xxxxxx) are skipped, so a two-byte
// letter counts as one.
int Columns(const std::string& Text) {
  int n = 0;
  for (const char c : Text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Text over Most characters keeps its first Most - 1 and gains "~": "abcdefg" with Most 5 gives
// "abcd~". The inner loop steps past continuation bytes, so no character is split. Width only
// pads, and 0 adds nothing.
std::string Fitted(std::string Text, int Most, int Width, bool Right) {
  if (Columns(Text) > Most) {
    std::size_t End = 0;
    for (int n = 0; n < Most - 1; n++) do
        End++;
      while (End < Text.size() && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80);
    Text = Text.substr(0, End) + "~";
  }
  const std::string Pad(static_cast<std::size_t>(std::max(0, Width - Columns(Text))), ' ');
  return Right ? Pad + Text : Text + Pad;
}

void PrintConfusion(const long* Count, const std::vector<std::string>& ClassNames, bool HasNames, const char* Of) {
  const int N = static_cast<int>(ClassNames.size());
  auto ClassName = [&](int k) { return ClassNames[k]; };
  auto At = [&](int k, int p) { return Count[static_cast<long>(k) * N + p]; };
  int Names = 0;
  long Most = 0;
  for (int k = 0; k < N; k++) {
    Names = std::max(Names, std::min(LONGESTLABEL, Columns(ClassName(k))));
    for (int p = 0; p < N; p++) Most = std::max(Most, At(k, p));
  }
  // Digits of the largest cell, which every count column must hold.
  const int Numbers = static_cast<int>(std::to_string(Most).size());
  const int Units = static_cast<int>(std::to_string(N - 1).size());
  // The share right takes at most "   N of N, 100.0%".
  const int Share = 15 + 2 * static_cast<int>(std::to_string(Most * N).size());
  // Each column is at least 3 wide and one wider than its longest entry; the printed space before
  // it comes on top, hence the + 1 in the sums below.
  const int ByName = std::max({3, Names + 1, Numbers + 1}), ByNumber = std::max({3, Numbers + 1, Units + 1});
  const int NameLabel = std::max(5, Names + 1), NumberLabel = std::max(5, Units + 2 + Names);
  const int NamesWide = NameLabel + N * (ByName + 1) + Share;
  // Class names head the columns unless that table is both wider than TABLEWIDTH and wider than
  // the numbered one. With N 3, Names 6 and Most 50, Share is 21, the named table takes 7 + 3 * 8
  // + 21 = 52 and the numbered one 9 + 3 * 4 + 21 = 42.
  const bool Named = !HasNames || NamesWide <= TABLEWIDTH || NamesWide <= NumberLabel + N * (ByNumber + 1) + Share;
  const int Width = Named ? ByName : ByNumber, Label = Named ? NameLabel : NumberLabel;
  // With numbered columns the line label carries the number too, as the key to the headings.
  auto LabelOf = [&](int k) {
    return Named ? ClassName(k) : std::to_string(k) + " " + Fitted(ClassName(k), LONGESTLABEL, 0, false);
  };
  std::printf("\nconfusion of the %s (line: the true class; column: the class predicted):\n", Of);
  std::printf("%s", Fitted("class", Label, Label, false).c_str());
  for (int p = 0; p < N; p++)
    std::printf(" %s", Fitted(Named ? ClassName(p) : std::to_string(p), Width, Width, true).c_str());
  std::printf("   right\n");
  for (int k = 0; k < N; k++) {
    long Rows = 0;
    std::printf("%s", Fitted(LabelOf(k), Label, Label, false).c_str());
    for (int p = 0; p < N; p++) std::printf(" %*ld", Width, At(k, p)), Rows += At(k, p);
    // A class without rows would otherwise divide by zero.
    if (Rows == 0)
      std::printf("   no rows\n");
    else
      std::printf("   %ld of %ld, %.1f%%\n", At(k, k), Rows, 100.0 * At(k, k) / Rows);
  }
}

}  // namespace nn
