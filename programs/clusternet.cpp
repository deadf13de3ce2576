// clusternet: four linear output units compete for each of four patterns;
// the winner takes all, and a Hebbian step strengthens the winner's weights
// from the active inputs. After 100 passes the trained network shows which
// unit wins each of four test patterns.
#include <cstdio>

#include "clusternet.h"
#include "nncompet.h"
#include "nnconsole.h"
#include "nndisply.h"
#include "nnhebbln.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnstruct.h"

using namespace nn;
using C = ClusterNet;

// Clamps row Pattern, computes layer 1 and lets it compete, and shows the
// input grid and the outputs.
static NNETtype<C> Present(const NNETtype<C>& Start, const PATTERNtype<C>& InPatterns, short Pattern) {
  NNETtype<C> Net = UpDateInputAct(InPatterns, Pattern, Start);
  for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) {
    Net = UpDateLayerAct(Net, Layer);
    Net = AllOrNoneLayerActs(Net, Layer);
  }
  DisplayLayer(Net, 0, 4);
  std::printf("   ");
  DisplayLayer(Net, 1, 4);
  std::printf("\n");
  return Net;
}

int main() {
  constexpr short NUMPASSES = 100;
  constexpr short QUIETPASSES = 91;  // passes 0..90 run without waits

  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  PATTERNtype<C> InPatterns = InitInPatterns<C>(0);

  std::printf("\n\n\n\n\n");
  std::printf("BEGINNING TRAINING:\n\n");
  for (short LCV = 0; LCV < NUMPASSES; LCV++) {
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = Present(Net, InPatterns, Pattern);
      Net = UpDateWeightandThresh(Net);
    }
    std::printf("\n\n");
    if (LCV >= QUIETPASSES) KeyWait();
  }

  InPatterns = InitInPatterns<C>(1);
  std::printf("BEGINNING PATTERN TESTING:\n\n");
  for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) Net = Present(Net, InPatterns, Pattern);
  KeyWait();
  return ExitCode;
}
