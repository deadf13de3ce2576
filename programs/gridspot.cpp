// gridspot: a 5x5 grid of inputs maps straight to 9 outputs, trained on 72
// patterns in file order for 100 passes. Every presentation is shown with
// its row and pass; in the last nine passes the program waits for a key
// after each one, before it learns from it.
#include <cstdio>

#include "gridspot.h"
#include "nnbkprop.h"
#include "nnconsole.h"
#include "nndisply.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnstruct.h"

using namespace nn;
using C = GridSpot;

int main() {
  constexpr short NUMPASSES = 100;
  constexpr short QUIETPASSES = 91;  // passes 0..90 run without waits

  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  const PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> OutPattern = InitOutPatterns<C>();

  for (short LCV = 0; LCV < NUMPASSES; LCV++) {
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = UpDateInputAct(InPatterns, Pattern, Net);
      Net = UpDateLayerAct(Net, 1);
      std::printf("Pat: %d  ", Pattern);
      std::printf("Itr: %d", LCV);
      std::printf("\n");
      DisplayLayer(Net, 0, 5);
      std::printf("\n");
      DisplayLayer(Net, 1, 9);
      std::printf("\n");
      if (LCV >= QUIETPASSES) KeyWait();
      Net = UpDateWeightandThresh(Net, OutPattern, Pattern);
    }
  }
  return ExitCode;
}
