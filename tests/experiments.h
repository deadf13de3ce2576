// What the tests know of every experiment, from the build's one list of
// them (programs/experiments.txt, through generated/nnexperiments.h): its
// sizes, schedule and files, read from its configuration.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "nndescfile.h"
#include "nnexperiments.h"
#include "nnrun.h"
#include "programrun.h"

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
  bool engine = false;                     // run by the engine from its description (iris, digits)
  bool sequences = false;                  // of sequences (txor, letters, words, sentences)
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

// A shipped experiment the engine runs, from its description.
inline ExperimentInfo EngineInfo(const std::string& Name) {
  nn::DescFile D;
  std::string Error;
  const std::string File = (SourceDir() / "examples" / Name / "description.txt").string();
  if (!nn::ReadDescFile(File, File, D, Error) || !D.Schedule) std::abort();
  static std::deque<std::string> Rates;  // (each experiment's text stays where it is)
  char Rate[32];
  std::snprintf(Rate, sizeof Rate, "%g", static_cast<double>(static_cast<float>(D.Schedule->Rate)));
  const bool Test = D.Schedule->Test > 0;
  ExperimentInfo I{Name,
                   true,
                   Rates.emplace_back(Rate).c_str(),
                   D.Schedule->Passes,
                   static_cast<int>(D.Rows),
                   D.Shape.front(),
                   D.Shape.back(),
                   static_cast<int>(D.Schedule->Test),
                   Test,
                   {"nninputs.dat", "nnoutput.dat"},
                   {},
                   D.Schedule->Drawn,
                   !D.Classes.empty(),
                   true};
  if (Test) I.reads.insert(I.reads.end(), {"nnintest.dat", "nntestout.dat"});
  I.sequences = !D.Sequences.empty();
  if (!D.Sequences.empty()) I.reads.push_back("nnseq.dat");  // (where each presentation stands)
  if (!D.Sequences.empty() && Test) I.reads.push_back("nntestseq.dat");
  return I;
}

// The compiled programs, then the shipped experiments the engine runs.
inline const std::vector<ExperimentInfo>& AllExperiments() {
#define NN_TEST_INFO(Name, Config, Module) InfoOf<Config>(#Name, std::string(#Module) == "nnbackprop"),
  static const std::vector<ExperimentInfo> All = [] {
    std::vector<ExperimentInfo> List{NN_EACH_EXPERIMENT(NN_TEST_INFO)};
    for (const std::string& Name : Experiments())
      if (RunByEngine(Name)) List.push_back(EngineInfo(Name));
    return List;
  }();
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
