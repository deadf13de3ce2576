// What the shared run needs of backpropagation: the supervised programs'
// learning module. Goals are read from "nnoutput.dat" (and, for a test
// pass with goals, "nntestout.dat"); each presentation learns one step.
#pragma once

#include <cstdio>
#include <string>

#include "nnbkprop.h"
#include "nncurve.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnstep.h"
#include "nnstruct.h"
#include "nnwatch.h"

namespace nn {

template <class C>
struct Backprop {
  static constexpr double RATE = LEARNRATE;
  static constexpr bool SINGLERATE = true;  // the rate is used as the float nearest
  using RateType = float;
  static constexpr const char* RATEMEANS = "learning rate of weights and thresholds";
  static constexpr const char* CAUSE = RATECAUSE;
  static constexpr bool READSGOALS = true;
  using Measure = PassError;
  static constexpr const char* COLUMNS = CURVECOLUMNS;

  static PATTERNtype<C> ReadGoals() { return InitOutPatterns<C>(); }
  static PATTERNtype<C, C::NUMTESTPATTERNS> ReadTestGoals(const char* File) {
    const std::string Missing = std::string("File ") + File + " does not exist!\n";
    return ReadPatternFile<C, C::NUMTESTPATTERNS>(File, Missing.c_str(), C::NUMOUTPUTS);
  }
  // What --quiet tells of the last pass.
  static std::string Summary(const Measure& E) {
    char Text[96];
    std::snprintf(Text, sizeof Text, "sse %.9g, right %ld of %d", Unsigned(E.SumSquared), E.Right,
                  static_cast<int>(C::PRESENTATIONS));
    return Text;
  }
  static NNETtype<C> Forward(const NNETtype<C>& Net, short Layer) { return UpDateLayerAct(Net, Layer); }
  template <int ROWS>
  static Measure Add(const Measure& E, const NNETtype<C>& Net, const PATTERNtype<C, ROWS>& Goals, short Row, short) {
    return AddPresentation(E, Net, Goals, Row);
  }
  static void WritePass(std::FILE* Curve, long Pass, const Measure& E, const Measure&) {
    WriteCurvePass(Curve, Pass, E);
  }
  // The run's presentation and step, fused in place (nnstep.h), on the path
  // this process takes.
  static constexpr bool STEPSINPLACE = true;
  static inline const StepPath PATH = PathFor<C>();
  template <class F>
  [[gnu::always_inline]] static void Step(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goals,
                                          short Row, RateType Rate, F&& Show) {
    PresentAndStep(Net, In, Goals, Row, Rate, PATH, Show);
  }
  template <class F>
  [[gnu::always_inline]] static void StepWithMomentum(NNETtype<C>& Net, const PATTERNtype<C>& In,
                                                      const PATTERNtype<C>& Goals, short Row, RateType Rate, F&& Show,
                                                      double Momentum, CHANGEtype<C>& Before) {
    PresentAndStepWithMomentum(Net, In, Goals, Row, Rate, PATH, Show, Momentum, Before);
  }
  static NNETtype<C> Learn(const NNETtype<C>& Net, const PATTERNtype<C>& Goals, short Row, RateType Rate) {
    return UpDateWeightandThresh(Net, Goals, Row, Rate);
  }
  // With momentum: the step's changes from the changes before, then applied.
  using Changes = CHANGEtype<C>;
  static NNETtype<C> LearnWithMomentum(const NNETtype<C>& Net, const PATTERNtype<C>& Goals, short Row, RateType Rate,
                                       double Momentum, Changes& Before) {
    Before = MomentumChanges(Net, Goals, Row, Rate, Momentum, Before);
    return ApplyChanges(Net, Before);
  }
};

}  // namespace nn
