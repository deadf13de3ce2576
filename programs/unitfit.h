// unitfit5 and unitfit10: one input unit feeding one output unit, fitted
// to 5 or 10 points.
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

// unitfit5: a linear output unit fitted to 5 points, every pass of 10 shown.
struct UnitFit5 {
  static constexpr const char* NAME = "unitfit5";
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 1;
  static constexpr short NUMPATTERNS = 5;
  static constexpr short NUMINPUTS = 1;
  static constexpr std::array<short, 11> HIDDENNODES{};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 0;  // linear
  // The schedule.
  static constexpr long NUMPASSES = 10;  // by default
  static constexpr nn::Order ORDER = nn::Order::File;
  static constexpr short PRESENTATIONS = 5;  // per pass
  static constexpr bool EVERYPASSSHOWN = true;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = false;
  static constexpr short NUMTESTPATTERNS = NUMPATTERNS;  // one row count, as every table
  static constexpr short GRIDROWS = 0, GRIDCOLUMNS = 0;  // how the inputs lie
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};

// unitfit10: a logistic output unit fitted to 10 points, the last nine of
// 2000 passes shown.
struct UnitFit10 {
  static constexpr const char* NAME = "unitfit10";
  static constexpr short NUMLAYERS = 2;
  static constexpr short MAXNODES = 1;
  static constexpr short NUMPATTERNS = 10;
  static constexpr short NUMINPUTS = 1;
  static constexpr std::array<short, 11> HIDDENNODES{};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The schedule.
  static constexpr long NUMPASSES = 2000;  // by default
  static constexpr nn::Order ORDER = nn::Order::File;
  static constexpr short PRESENTATIONS = 10;  // per pass
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = false;
  static constexpr short NUMTESTPATTERNS = NUMPATTERNS;  // one row count, as every table
  static constexpr short GRIDROWS = 0, GRIDCOLUMNS = 0;  // how the inputs lie
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
