// What the shared run needs of competitive learning: clusternet's learning
// module. There are no goals; each layer above the input competes after
// its forward pass, and the winner of each presentation is the record of
// the pass.
#pragma once

#include <cstdio>
#include <string>

#include "nncompet.h"
#include "nnhebbln.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnstruct.h"

namespace nn {

template <class C>
struct Competitive {
  static constexpr double RATE = HEBBINCREMENT;
  static constexpr bool SINGLERATE = false;  // the increment is used in double
  using RateType = double;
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
  static NNETtype<C> Learn(const NNETtype<C>& Net, const PATTERNtype<C>&, short, RateType Increment) {
    return UpDateWeightandThresh(Net, Increment);
  }
};

}  // namespace nn
