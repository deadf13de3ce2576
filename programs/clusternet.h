// clusternet: 16 inputs (a 4x4 picture) straight to 4 linear output units
// that compete; 4 patterns in file order for 100 passes, then 4 test rows.
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

struct ClusterNet {
  static constexpr const char* NAME = "clusternet";
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 16;
  static constexpr short NUMPATTERNS = 4;
  static constexpr short NUMINPUTS = 16;
  static constexpr std::array<short, 11> HIDDENNODES{};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 4;
  static constexpr short OUTPUTACTFN = 0;  // linear
  // The schedule.
  static constexpr long NUMPASSES = 100;  // by default
  static constexpr nn::Order ORDER = nn::Order::File;
  static constexpr short PRESENTATIONS = 4;  // per pass
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = true;
  static constexpr short NUMTESTPATTERNS = 4;
  static constexpr short GRIDROWS = 4, GRIDCOLUMNS = 4;  // how the inputs lie
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnintest.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
