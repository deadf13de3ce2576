// unitfit5 and unitfit10: a single weight and threshold are fitted to map
// each input value to its goal; every shown presentation prints one trace
// line, and every shown pass ends with a key wait. The build selects the
// program with UNITFIT set to 5 or 10.
#include <cstdio>

#include "nnbkprop.h"
#include "nnconsole.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnstruct.h"
#include "unitfit.h"

using namespace nn;
#if UNITFIT == 5
using C = UnitFit5;
#elif UNITFIT == 10
using C = UnitFit10;
#else
#error "build with UNITFIT set to 5 or 10"
#endif

int main() {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  const PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> OutPattern = InitOutPatterns<C>();

  for (short LCV = 0; LCV < C::NUMPASSES; LCV++) {
    const bool Shown = LCV >= C::QUIETPASSES;
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = UpDateInputAct(InPatterns, Pattern, Net);
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
      if (Shown) {
        std::printf("Input: %4.2f  ", static_cast<double>(Net.unit[0][0].state));
        std::printf("Weight:%4.2f  ", static_cast<double>(Net.unit[1][0].weights[0]));
        std::printf("Output:%4.2f  ", static_cast<double>(Net.unit[1][0].state));
        std::printf("Thresh:%4.2f  ", static_cast<double>(Net.unit[1][0].thresh));
        std::printf("Goal: %4.2f\n", static_cast<double>(OutPattern.p[Pattern][0]));
      }
      Net = UpDateWeightandThresh(Net, OutPattern, Pattern);
    }
    if (Shown) {
      KeyWait();
      std::printf("\n");
    }
  }
  return ExitCode;
}
