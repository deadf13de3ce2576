// The confusion table of an experiment of classes (--confusion): how many
// rows of each class (the unit of its goal's highest value) had each unit as
// their highest output, and each class's share right. A row is right, as in
// the transcript, when the two are the same unit; where several values are
// equal the first of them is the highest.
#pragma once

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "nnstruct.h"

namespace nn {

// The first unit of the highest value among the outputs' Values (a NaN is
// never higher).
template <class C>
int HighestOutput(const float* Values) {
  int Best = 0;
  for (int u = 1; u < C::NUMOUTPUTS; u++)
    if (Values[u] > Values[Best]) Best = u;
  return Best;
}

// Whether the configuration names its classes (CLASSNAMES, a name for each
// output unit in order).
template <class C>
constexpr bool HasClassNames() {
  return requires { C::CLASSNAMES[0]; };
}

// Whether every name can stand in a tab-separated line and a table: not
// empty, no control character (C0, DEL, or C1 as UTF-8 encodes it).
template <class C>
constexpr bool ClassNamesFit() {
  if (std::size(C::CLASSNAMES) != static_cast<std::size_t>(C::NUMOUTPUTS)) return false;
  for (const char* Name : C::CLASSNAMES) {
    if (Name == nullptr || Name[0] == '\0') return false;
    for (const char* c = Name; *c != '\0'; c++)
      if (static_cast<unsigned char>(*c) < 32 || *c == 127 ||
          (static_cast<unsigned char>(*c) == 0xC2 && (static_cast<unsigned char>(c[1]) & 0xE0) == 0x80))
        return false;
  }
  return true;
}

// The class names: the configuration's CLASSNAMES where it has them, else
// the output unit's number.
template <class C>
std::string ClassName(int k) {
  if constexpr (HasClassNames<C>()) {
    static_assert(ClassNamesFit<C>(), "CLASSNAMES: a name for each output, none empty, no control characters");
    return C::CLASSNAMES[k];
  } else {
    return std::to_string(k);
  }
}

// The characters Text takes on a terminal (a UTF-8 character counted once).
int Columns(const std::string& Text);

// Text cut to at most Most characters shown ('~' its last where it is cut),
// then padded with spaces to Width (on the left where Right).
std::string Fitted(std::string Text, int Most, int Width, bool Right);

// How a confusion table is laid out: its columns headed by the classes'
// names where that fits in 80 columns, else by their units' numbers, each
// line's class then its number and its name.
inline constexpr int TABLEWIDTH = 80, LONGESTLABEL = 24;

template <class C>
struct ConfusionTable {
  long Count[C::NUMOUTPUTS][C::NUMOUTPUTS] = {};  // [true class][highest output]

  void Add(const NNETtype<C>& Net, const float* Goal) {
    float States[C::NUMOUTPUTS];
    for (int u = 0; u < C::NUMOUTPUTS; u++) States[u] = Net.unit[C::NUMLAYERS - 1][u].state;
    Count[HighestOutput<C>(Goal)][HighestOutput<C>(States)]++;
  }

  // Prints the table of the rows Of ("test rows", "training rows"): a line
  // for each true class, a column for each predicted one, and its share right.
  void Print(const char* Of) const {
    int Names = 0;
    long Most = 0;
    for (int k = 0; k < C::NUMOUTPUTS; k++) {
      Names = std::max(Names, std::min(LONGESTLABEL, Columns(ClassName<C>(k))));
      for (int p = 0; p < C::NUMOUTPUTS; p++) Most = std::max(Most, Count[k][p]);
    }
    const int Numbers = static_cast<int>(std::to_string(Most).size());
    const int Units = static_cast<int>(std::to_string(C::NUMOUTPUTS - 1).size());
    // The share right takes at most "   N of N, 100.0%".
    const int Share = 15 + 2 * static_cast<int>(std::to_string(Most * C::NUMOUTPUTS).size());
    const int ByName = std::max({3, Names + 1, Numbers + 1}), ByNumber = std::max({3, Numbers + 1, Units + 1});
    const int NameLabel = std::max(5, Names + 1), NumberLabel = std::max(5, Units + 2 + Names);
    const int NamesWide = NameLabel + C::NUMOUTPUTS * (ByName + 1) + Share;
    const bool Named = !HasClassNames<C>() || NamesWide <= TABLEWIDTH ||
                       NamesWide <= NumberLabel + C::NUMOUTPUTS * (ByNumber + 1) + Share;
    const int Width = Named ? ByName : ByNumber, Label = Named ? NameLabel : NumberLabel;
    auto LabelOf = [&](int k) {
      return Named ? ClassName<C>(k) : std::to_string(k) + " " + Fitted(ClassName<C>(k), LONGESTLABEL, 0, false);
    };
    std::printf("\nconfusion of the %s (line: the true class; column: the class predicted):\n", Of);
    std::printf("%s", Fitted("class", Label, Label, false).c_str());
    for (int p = 0; p < C::NUMOUTPUTS; p++)
      std::printf(" %s", Fitted(Named ? ClassName<C>(p) : std::to_string(p), Width, Width, true).c_str());
    std::printf("   right\n");
    for (int k = 0; k < C::NUMOUTPUTS; k++) {
      long Rows = 0;
      std::printf("%s", Fitted(LabelOf(k), Label, Label, false).c_str());
      for (int p = 0; p < C::NUMOUTPUTS; p++) std::printf(" %*ld", Width, Count[k][p]), Rows += Count[k][p];
      if (Rows == 0)
        std::printf("   no rows\n");
      else
        std::printf("   %ld of %ld, %.1f%%\n", Count[k][k], Rows, 100.0 * Count[k][k] / Rows);
    }
  }
};

}  // namespace nn
