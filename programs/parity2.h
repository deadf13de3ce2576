// Dimensions and construction settings of parity2: 2 inputs, 2 hidden
// logistic units, 1 logistic output, 4 patterns.
#pragma once

#include <array>

#include "nnfiles.h"

struct Parity2 {
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 2;
  static constexpr short NUMPATTERNS = 4;
  static constexpr short NUMINPUTS = 2;
  static constexpr std::array<short, 11> HIDDENNODES{0, 2};  // entry 1: hidden layer 1
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
