// Dimensions and construction settings of hiddenmap: 16 inputs, 10 hidden
// logistic units, 4 logistic outputs, 16 patterns.
#pragma once

#include <array>

#include "nnfiles.h"

struct HiddenMap {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 16;
  static constexpr short NUMPATTERNS = 16;
  static constexpr short NUMINPUTS = 16;
  static constexpr std::array<short, 11> HIDDENNODES{0, 10};  // entry 1: hidden layer 1
  static constexpr short NUMOUTPUTS = 4;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{"hidacts.out", "outnodes.out", "weights.out"};
};
