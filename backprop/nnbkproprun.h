// Backpropagation as the shared run (core/nnrun.h) uses it: the supervised
// programs' learning module, built on the system's operations of
// nnbkprop.h. Goals are read from "nnoutput.dat" (and, for a test
// pass with goals, "nntestout.dat"); each presentation learns one step.
#pragma once

#include <cstdio>
#include <string>

#include "nnbkprop.h"
#include "nncurve.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnoptions.h"
#include "nnstep.h"
#include "nnstruct.h"
#include "nnwatch.h"

namespace nn {

template <class C>
struct Backprop {
  static constexpr double RATE = LEARNRATE;
  static constexpr bool SINGLERATE = true;  // the rate is used as the float nearest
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
    std::snprintf(Text, sizeof Text, "sse %.9g, right %ld of %d", NanSignCleared(E.SumSquared), E.Right,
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
  // What a learning step is given of the run's settings: the rate as the
  // float nearest, which the system's step takes, and the momentum.
  struct StepSettings {
    float Rate;
    double Momentum;
  };
  static StepSettings StepOf(const RunSettings& Settings) {
    return {static_cast<float>(Settings.Rate), Settings.Momentum};
  }
  // The run's presentation and step, fused in place (nnstep.h), on the path
  // this process takes: the system's step.
  static constexpr bool STEPSINPLACE = true;
  static inline const StepPath PATH = PathFor<C>();
  template <class F>
  [[gnu::always_inline]] static void Step(NNETtype<C>& Net, const PATTERNtype<C>& In, const PATTERNtype<C>& Goals,
                                          short Row, const StepSettings& S, F&& Show) {
    PresentAndStep(Net, In, Goals, Row, S.Rate, PATH, Show);
  }
  template <int ROWS>
  static void Present(NNETtype<C>& Net, const PATTERNtype<C, ROWS>& In, short Row) {
    PresentInPlace(Net, In, Row, PATH);
  }
  // Where a setting asks more of the step than the system's (a momentum),
  // the step is formed as changes, kept from one step to the next, and
  // then applied: the system's step is left as it is.
  using Changes = CHANGEtype<C>;
  static bool KeepsChanges(const StepSettings& S) { return S.Momentum > 0.0; }
  template <class F>
  [[gnu::always_inline]] static void StepKeepingChanges(NNETtype<C>& Net, const PATTERNtype<C>& In,
                                                        const PATTERNtype<C>& Goals, short Row, const StepSettings& S,
                                                        F&& Show, Changes& Before) {
    PresentAndStepWithMomentum(Net, In, Goals, Row, S.Rate, PATH, Show, S.Momentum, Before);
  }
};

}  // namespace nn
