// iris: a 4-8-3 network, made with ./lab new (the command is in examples/iris/README.md).
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

struct Iris {
  static constexpr const char* NAME = "iris";
  static constexpr short NUMLAYERS = 3;
  // Must cover the widest layer, here the 8 hidden units; the transcript also sizes its copy of
  // the outputs by it.
  static constexpr short MAXNODES = 8;
  static constexpr short NUMPATTERNS = 120;
  static constexpr short NUMINPUTS = 4;
  static constexpr std::array<short, 11> HIDDENNODES{0, 8};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 3;
  static constexpr short OUTPUTACTFN = 1;
  static constexpr double RATE = 0.25;
  static constexpr long NUMPASSES = 500;
  static constexpr nn::Order ORDER = nn::Order::Random;
  static constexpr short PRESENTATIONS = NUMPATTERNS;
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = true;
  static constexpr short NUMTESTPATTERNS = 30;
  // Rows are scored by highest output, not the 0.5 margin: outputs 0.4, 0.3, 0.2 against goals 1,
  // 0, 0 count as right, though the first misses by 0.6.
  static constexpr bool CLASSES = true;
  static constexpr std::array<const char*, 3> CLASSNAMES{"setosa", "versicolor", "virginica"};  // by output unit
  static constexpr short GRIDROWS = 0, GRIDCOLUMNS = 0;                                         // how the inputs lie
  // The counts above fix how many numbers each file holds, in order: 120 * 4 = 480, 120 * 3 = 360,
  // 30 * 4 = 120 and 30 * 3 = 90.
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
