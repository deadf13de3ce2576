// Dimensions and construction settings of clusternet: 16 inputs straight to
// 4 linear output units that compete, 4 patterns.
#pragma once

#include <array>

#include "nnfiles.h"

struct ClusterNet {
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 16;
  static constexpr short NUMPATTERNS = 4;
  static constexpr short NUMINPUTS = 16;
  static constexpr std::array<short, 11> HIDDENNODES{};  // no hidden layer
  static constexpr short NUMOUTPUTS = 4;
  static constexpr short OUTPUTACTFN = 0;  // linear: the net inputs compete
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnintest.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
