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

// What --help prints.
static const char ABOUT[] =
    "clusternet: four linear output units compete for each of 4 patterns; the\n"
    "winner takes all and strengthens its weights from the active inputs (a\n"
    "Hebbian rule). After 100 passes the trained network shows which unit wins\n"
    "each of 4 test patterns. No goals are used.\n"
    "\n"
    "Usage: clusternet [--help | --version]\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   4 training patterns of 16 values\n"
    "  nnintest.dat   4 test patterns of 16 values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after each of the last 9 passes, and one after the test.\n";

int main(int argc, char** argv) {
  constexpr short NUMPASSES = 100;
  constexpr short QUIETPASSES = 91;  // passes 0..90 run without waits

  if (const int Done = CommandLine(argc, argv, ABOUT); Done >= 0) return Done;
  PrepareKeyWaits();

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
