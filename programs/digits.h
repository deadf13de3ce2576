// digits: a 64-16-10 network, made with ./lab new (the command is in examples/digits/README.md).
#pragma once

#include <array>

#include "nnfiles.h"
#include "nnschedule.h"

// Gives one experiment's network shape, schedule and file names as compile-time constants, so a
// change takes effect only after a rebuild; several sizes depend on one another and must change
// together.
struct Digits {
  static constexpr const char* NAME = "digits";
  static constexpr short NUMLAYERS = 3;
  // Set by the widest layer: 64 inputs against 16 hidden and 10 output nodes.
  static constexpr short MAXNODES = 64;
  static constexpr short NUMPATTERNS = 1500;
  static constexpr short NUMINPUTS = 64;
  // Entry 0 is a placeholder; entries 2 to 10 are zero-filled.
  static constexpr std::array<short, 11> HIDDENNODES{0, 16};  // entry k: hidden layer k
  static constexpr short NUMOUTPUTS = 10;
  static constexpr short OUTPUTACTFN = 1;
  static constexpr double RATE = 1;
  static constexpr long NUMPASSES = 30;
  static constexpr nn::Order ORDER = nn::Order::Random;
  // Follows the row count: 1500 per pass, 45000 over 30 passes.
  static constexpr short PRESENTATIONS = NUMPATTERNS;
  static constexpr bool EVERYPASSSHOWN = false;
  static constexpr nn::WaitsAt WAITS = nn::WaitsAt::EachShownPass;
  static constexpr bool TESTPASS = true;
  static constexpr short NUMTESTPATTERNS = 297;
  static constexpr bool CLASSES = true;
  static constexpr std::array<const char*, 10> CLASSNAMES{"0", "1", "2", "3", "4",
                                                          "5", "6", "7", "8", "9"};  // by output unit
  // The product, 8 x 8 = 64, matches NUMINPUTS.
  static constexpr short GRIDROWS = 8, GRIDCOLUMNS = 8;                              // how the inputs lie
  static constexpr nn::FileList FILESREAD{"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"};
  static constexpr nn::FileList FILESWRITTEN{};
};
