// traintest: 8 inputs, 2 hidden logistic units, 1 logistic output; 20
// training rows in file order for 200 passes, then 20 test rows.
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

struct TrainTest {
  static constexpr const char* NAME = "traintest";
  static constexpr short NUMLAYERS = 3;
  static constexpr short MAXNODES = 8;
  static constexpr short NUMPATTERNS = 20;
  static constexpr short NUMINPUTS = 8;
  static constexpr std::array<short, 11> HIDDENNODES{0, 2};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 1;
  static constexpr short OUTPUTACTFN = 1;  // logistic
  // The schedule.
  static constexpr long NUMPASSES = 200;  // by default
  static constexpr nn::Order ORDER = nn::Order::File;
  static constexpr short PRESENTATIONS = 20;  // per pass
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = true;
  static constexpr short NUMTESTPATTERNS = 20;
  static constexpr short GRIDROWS = 0, GRIDCOLUMNS = 0;  // how the inputs lie
  // The files the run reads and writes, in the current folder.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat", "nnintest.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
