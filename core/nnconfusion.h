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
#include <vector>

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

// Prints the table of Count (Count[k * N + p]: rows of true class k whose
// highest output is p, of N = Names.size() classes), headed by the names
// (Named: the classes have names of their own, not their units' numbers).
void PrintConfusion(const long* Count, const std::vector<std::string>& Names, bool Named, const char* Of);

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
    std::vector<std::string> Names;
    for (int k = 0; k < C::NUMOUTPUTS; k++) Names.push_back(ClassName<C>(k));
    PrintConfusion(&Count[0][0], Names, HasClassNames<C>(), Of);
  }
};

}  // namespace nn
