// gridspot: a 5x5 grid of 25 inputs straight to 9 logistic outputs; 72
// patterns in file order for 100 passes, a key wait after every
// presentation of the last nine.
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

struct GridSpot {
  static constexpr const char* NAME = "gridspot";
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 25;
  static constexpr short NUMPATTERNS = 72;
  static constexpr short NUMINPUTS = 25;
  static constexpr std::array<short, 11> HIDDENNODES{};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 9;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The schedule.
  static constexpr long NUMPASSES = 100;  // by default
  static constexpr nn::Order ORDER = nn::Order::File;
  static constexpr short PRESENTATIONS = 72;  // per pass
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPresentation;
  static constexpr bool TESTPASS = false;
  static constexpr short NUMTESTPATTERNS = NUMPATTERNS;  // one row count, as every table
  static constexpr short GRIDROWS = 5, GRIDCOLUMNS = 5;  // how the inputs lie
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
