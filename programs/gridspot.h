// Dimensions and construction settings of gridspot: a 5x5 grid of 25 inputs
// straight to 9 logistic outputs, 72 patterns.
#pragma once

#include <array>

#include "nnfiles.h"

struct GridSpot {
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 25;
  static constexpr short NUMPATTERNS = 72;
  static constexpr short NUMINPUTS = 25;
  static constexpr std::array<short, 11> HIDDENNODES{};  // no hidden layer
  static constexpr short NUMOUTPUTS = 9;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
