// Dimensions and construction settings of traintest: 8 inputs, 2 hidden
// logistic units, 1 logistic output, 20 patterns.
#pragma once

#include <array>

struct TrainTest {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 8;
  static constexpr short NUMPATTERNS = 20;
  static constexpr short NUMINPUTS = 8;
  static constexpr std::array<short, 11> HIDDENNODES{0, 2};  // entry 1: hidden layer 1
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 1;  // logistic
};
