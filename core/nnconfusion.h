// The confusion table of an experiment of classes (--confusion): how many
// rows of each class (the unit of its goal's highest value) had each unit as
// their highest output, and each class's share right. A row is right, as in
// the transcript, when the two are the same unit; where several values are
// equal the first of them is the highest.
#pragma once

#include <algorithm>
#include <cstdio>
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

// The class names: the configuration's CLASSNAMES where it has them, else
// the output unit's number.
template <class C>
std::string ClassName(int k) {
  if constexpr (requires { C::CLASSNAMES[0]; })
    return C::CLASSNAMES[k];
  else
    return std::to_string(k);
}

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
    int Width = 5;
    for (int k = 0; k < C::NUMOUTPUTS; k++) {
      Width = std::max(Width, static_cast<int>(ClassName<C>(k).size()) + 1);
      for (int p = 0; p < C::NUMOUTPUTS; p++)
        Width = std::max(Width, static_cast<int>(std::to_string(Count[k][p]).size()) + 1);
    }
    std::printf("\nconfusion of the %s (line: the true class; column: the class predicted):\n", Of);
    std::printf("%-*s", Width, "class");
    for (int p = 0; p < C::NUMOUTPUTS; p++) std::printf(" %*s", Width, ClassName<C>(p).c_str());
    std::printf("   right\n");
    for (int k = 0; k < C::NUMOUTPUTS; k++) {
      long Rows = 0;
      std::printf("%-*s", Width, ClassName<C>(k).c_str());
      for (int p = 0; p < C::NUMOUTPUTS; p++) std::printf(" %*ld", Width, Count[k][p]), Rows += Count[k][p];
      if (Rows == 0)
        std::printf("   no rows\n");
      else
        std::printf("   %ld of %ld, %.1f%%\n", Count[k][k], Rows, 100.0 * Count[k][k] / Rows);
    }
  }
};

}  // namespace nn
