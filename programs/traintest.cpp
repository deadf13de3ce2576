// traintest: an 8-2-1 network trains on 20 patterns in file order for 200
// passes, then shows its responses, without learning, to 20 test rows from a
// second file. The user steps through the last nine passes and the test.
#include <cstdio>

#include "nnbkprop.h"
#include "nnconsole.h"
#include "nndisply.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnstruct.h"
#include "traintest.h"

using namespace nn;
using C = TrainTest;

// Clamps row Pattern, computes layers 1 and 2, and shows the input and
// output layers on one line.
static NNETtype<C> Present(const NNETtype<C>& Start, const PATTERNtype<C>& InPatterns, short Pattern) {
  NNETtype<C> Net = UpDateInputAct(InPatterns, Pattern, Start);
  for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
  DisplayLayer(Net, 0, 8);
  std::printf("   ");
  DisplayLayer(Net, 2, 1);
  std::printf("\n");
  return Net;
}

// What --help prints.
static const char ABOUT[] =
    "traintest: an 8-2-1 network trains on 20 patterns in file order for 200\n"
    "passes, then shows its responses, without learning, to 20 test rows it has\n"
    "not seen. One line per presentation: the 8 inputs and the output.\n"
    "\n"
    "Usage: traintest [--help | --version]\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   20 training rows of 8 input values\n"
    "  nnoutput.dat   20 goal values\n"
    "  nnintest.dat   20 test rows of 8 input values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after each of the last 9 passes, and one after the test.\n";

int main(int argc, char** argv) {
  constexpr short NUMPASSES = 200;
  constexpr short QUIETPASSES = 191;  // passes 0..190 run without waits

  if (const int Done = CommandLine(argc, argv, ABOUT); Done >= 0) return Done;
  PrepareKeyWaits();

  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> OutPattern = InitOutPatterns<C>();

  std::printf("\n\n\n\n\n");
  std::printf("BEGINNING TRAINING:\n\n");
  for (short LCV = 0; LCV < NUMPASSES; LCV++) {
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = Present(Net, InPatterns, Pattern);
      Net = UpDateWeightandThresh(Net, OutPattern, Pattern);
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
