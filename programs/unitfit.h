// Dimensions, construction settings and schedules of unitfit5 and
// unitfit10: one input unit feeding one output unit.
#pragma once

#include <array>

#include "nnfiles.h"

// unitfit5: a linear output unit fitted to 5 points, every pass shown.
struct UnitFit5 {
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 1;
  static constexpr short NUMPATTERNS = 5;
  static constexpr short NUMINPUTS = 1;
  static constexpr std::array<short, 11> HIDDENNODES{};  // no hidden layer
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 0;  // linear
  static constexpr long NUMPASSES = 10;         // by default
  static constexpr bool EVERYPASSSHOWN = true;  // however many passes
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};

// unitfit10: a logistic output unit fitted to 10 points, the last nine of
// 2000 passes shown.
struct UnitFit10 {
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 1;
  static constexpr short NUMPATTERNS = 10;
  static constexpr short NUMINPUTS = 1;
  static constexpr std::array<short, 11> HIDDENNODES{};  // no hidden layer
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  static constexpr long NUMPASSES = 2000;        // by default
  static constexpr bool EVERYPASSSHOWN = false;  // the last 9 only
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
