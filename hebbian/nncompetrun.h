// Competitive learning as the shared run (core/nnrun.h) uses it:
// clusternet's learning module, built on the system's operations of
// nncompet.h and nnhebbln.h. There are no goals; each layer above the input
// competes after its forward pass, and the winner of each presentation is
// the record of the pass.
#pragma once

#include <cstdio>
#include <string>

#include "nncompet.h"
#include "nnhebbln.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnoptions.h"
#include "nnstruct.h"

namespace nn {

template <class C>
struct Competitive {
  static constexpr double RATE = HEBBINCREMENT;
  static constexpr bool SINGLERATE = false;  // the increment is used in double
  static constexpr const char* RATEMEANS = "the Hebbian increment of the winner's weights";
  static constexpr const char* CAUSE = "the Hebbian increment is likely too large (try a smaller --rate)";
  static constexpr bool READSGOALS = false;
  using Measure = Winners<C>;
  static constexpr const char* COLUMNS = WINNERCOLUMNS;

  static PATTERNtype<C> ReadGoals() { return PATTERNtype<C>{}; }  // nothing is read
  static NNETtype<C> Forward(const NNETtype<C>& Net, short Layer) {
    return AllOrNoneLayerActs(UpDateLayerAct(Net, Layer), Layer);
  }
  template <int ROWS>
  static Measure Add(Measure Won, const NNETtype<C>& Net, const PATTERNtype<C, ROWS>&, short, short Presentation) {
    Won.unit[Presentation] = Winner(Net);
    return Won;
  }
  static void WritePass(std::FILE* Curve, long Pass, const Measure& Won, const Measure& Before) {
    WriteWinners(Curve, Pass, Won, Before);
  }
  // What --quiet tells of the last pass: how many presentations each unit won.
  static std::string Summary(const Measure& Won) {
    std::string Text = "wins of each unit";
    for (int u = 0; u < C::NUMOUTPUTS; u++) {
      int Wins = 0;
      for (int P = 0; P < C::NUMPATTERNS; P++) Wins += Won.unit[P] == u;
      Text += " " + std::to_string(Wins);
    }
    return Text;
  }
  // What a learning step is given of the run's settings: the increment,
  // in double as the system's step takes it.
  struct StepSettings {
    double Increment;
  };
  static StepSettings StepOf(const RunSettings& Settings) { return {Settings.Rate}; }
  static NNETtype<C> Learn(const NNETtype<C>& Net, const PATTERNtype<C>&, short, const StepSettings& S) {
    return UpDateWeightandThresh(Net, S.Increment);
  }
};

}  // namespace nn
