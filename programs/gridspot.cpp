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

// What --help prints.
static const char ABOUT[] =
    "gridspot: a 5x5 grid of inputs maps straight to 9 outputs, trained on 72\n"
    "patterns in file order for 100 passes. Each presentation shows its row and\n"
    "pass, the grid and the outputs.\n"
    "\n"
    "Usage: gridspot [--help | --version]\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   72 patterns of 25 input values\n"
    "  nnoutput.dat   72 rows of 9 goal values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after every presentation of the last 9 passes (648),\n"
    "before the network learns from it.\n";

int main(int argc, char** argv) {
  constexpr short NUMPASSES = 100;
  constexpr short QUIETPASSES = 91;  // passes 0..90 run without waits

  if (const int Done = CommandLine(argc, argv, ABOUT); Done >= 0) return Done;
  PrepareKeyWaits();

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
