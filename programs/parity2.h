// parity2: 2 inputs, 2 hidden logistic units, 1 logistic output; 4
// patterns in file order for 10,000 passes, the last nine reported.
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

struct Parity2 {
  static constexpr const char* NAME = "parity2";
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 2;
  static constexpr short NUMPATTERNS = 4;
  static constexpr short NUMINPUTS = 2;
  static constexpr std::array<short, 11> HIDDENNODES{0, 2};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The schedule.
  static constexpr long NUMPASSES = 10000;  // by default
  static constexpr nn::Order ORDER = nn::Order::File;
  static constexpr short PRESENTATIONS = 4;  // per pass
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = false;
  static constexpr short NUMTESTPATTERNS = NUMPATTERNS;  // one row count, as every table
  static constexpr short GRIDROWS = 0, GRIDCOLUMNS = 0;  // how the inputs lie
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
