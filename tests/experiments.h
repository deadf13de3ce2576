// What the tests know of every experiment, from the build's one list of
// them (programs/experiments.txt, through generated/nnexperiments.h): its
// sizes, schedule and files, read from its configuration.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "nnexperiments.h"
#include "nnrun.h"

namespace testutil {

struct ExperimentInfo {
  std::string name;
  bool supervised;   // learns from goals (backpropagation)
  const char* rate;  // its default rate, as --help gives it ("%g")
  long passes;       // its default passes
  int rows, inputs, outputs, testRows;
  bool testPass;
  std::vector<std::string> reads, writes;  // its pattern files, its result files
  bool drawn;                              // each presentation draws its row at random
  bool classes;                            // its rows are of classes
};

// The rate by default, as --help prints it ("%g").
template <class C>
const char* RateOf(bool Supervised) {
  if constexpr (requires { C::RATE; }) {
    static char Text[32];
    std::snprintf(Text, sizeof Text, "%g", C::RATE);
    return Text;
  }
  return Supervised ? "0.25" : "0.01";
}

template <class C>
ExperimentInfo InfoOf(const char* Name, bool Supervised) {
  ExperimentInfo I{Name,
                   Supervised,
                   RateOf<C>(Supervised),
                   C::NUMPASSES,
                   C::NUMPATTERNS,
                   C::NUMINPUTS,
                   C::NUMOUTPUTS,
                   C::NUMTESTPATTERNS,
                   C::TESTPASS,
                   {},
                   {},
                   C::ORDER == nn::Order::Drawn,
                   nn::OfClasses<C>()};
  for (const char* f : C::FILESREAD)
    if (f != nullptr) I.reads.push_back(f);
  for (const char* f : C::FILESWRITTEN)
    if (f != nullptr) I.writes.push_back(f);
  return I;
}

inline const std::vector<ExperimentInfo>& AllExperiments() {
#define NN_TEST_INFO(Name, Config, Module) InfoOf<Config>(#Name, std::string(#Module) == "nnbackprop"),
  static const std::vector<ExperimentInfo> All{NN_EACH_EXPERIMENT(NN_TEST_INFO)};
#undef NN_TEST_INFO
  return All;
}

// How many numbers a pattern file of the experiment holds.
inline int NumbersIn(const ExperimentInfo& E, const std::string& File) {
  if (File == "nninputs.dat") return E.rows * E.inputs;
  if (File == "nnoutput.dat") return E.rows * E.outputs;
  if (File == "nnintest.dat") return E.testRows * E.inputs;
  return E.testRows * E.outputs;  // nntestout.dat
}

}  // namespace testutil
