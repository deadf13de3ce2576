// hiddenmap: 16 inputs, 10 hidden logistic units, 4 logistic outputs; 16
// patterns, 1000 passes of 10 rows drawn at random, then a recording pass
// into three result files.
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

struct HiddenMap {
  static constexpr const char* NAME = "hiddenmap";
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 16;
  static constexpr short NUMPATTERNS = 16;
  static constexpr short NUMINPUTS = 16;
  static constexpr std::array<short, 11> HIDDENNODES{0, 10};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 4;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The schedule.
  static constexpr long NUMPASSES = 1000;  // by default
  static constexpr nn::Order ORDER = nn::Order::Drawn;
  static constexpr short PRESENTATIONS = 10;  // per pass
  static constexpr bool EVERYPASSSHOWN = true;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::Never;
  static constexpr bool TESTPASS = false;
  static constexpr short NUMTESTPATTERNS = NUMPATTERNS;  // one row count, as every table
  static constexpr short GRIDROWS = 0, GRIDCOLUMNS = 0;  // how the inputs lie
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{"hidacts.out", "outnodes.out", "weights.out"};
};
