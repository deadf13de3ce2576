// traintest: an 8-2-1 network trains on 20 patterns in file order for 200
// passes, then shows its responses, without learning, to 20 test rows from a
// second file. The user steps through the last nine passes and the test.
#include <cstdio>

#include "nnbkprop.h"
#include "nnconsole.h"
#include "nnerror.h"
#include "nndisply.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnoptions.h"
#include "nnrecord.h"
#include "nnstruct.h"
#include "nnwatch.h"
#include "traintest.h"

using namespace nn;
using C = TrainTest;

// Clamps row Pattern, computes layers 1 and 2, and shows the input and
// output layers on one line.
static NNETtype<C> Present(const NNETtype<C>& Start, const PATTERNtype<C>& InPatterns, short Pattern) {
  NNETtype<C> Net = UpDateInputAct(InPatterns, Pattern, Start);
  for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
  DisplayTwoLayers(Net, 0, 8, 2, 1);
  return Net;
}

// What --help prints.
static const ProgramHelp HELP{
    "traintest: an 8-2-1 network trains on 20 patterns in file order for 200\n"
    "passes, then shows its responses, without learning, to 20 test rows it has\n"
    "not seen. One line per presentation: the 8 inputs and the output.\n"
    "\n"
    "Usage: traintest [OPTION]...\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   20 training rows of 8 input values\n"
    "  nnoutput.dat   20 goal values\n"
    "  nnintest.dat   20 test rows of 8 input values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after each of the last 9 passes, and one after the test.\n",
    "learning rate of weights and thresholds",
    "training passes over the 20 rows, each shown; a key wait\n"
    "                   follows each of the last 9 (all, when fewer); then\n"
    "                   the test pass",
    true};

int main(int argc, char** argv) {
  RunSettings Settings{.Rate = LEARNRATE, .Passes = 200};
  if (const int Done = ParseCommandLine(argc, argv, HELP, Settings); Done >= 0) return Done;
  const long NUMPASSES = Settings.Passes;
  const long QUIETPASSES = FirstShownPass(NUMPASSES);  // passes before it run without waits
  const float Rate = static_cast<float>(Settings.Rate);
  if (const int Stop = CheckRecords(Settings, C::FILESREAD, C::FILESWRITTEN); Stop >= 0) return Stop;
  KeyWaits Waits = PrepareKeyWaits(Settings.Wait, NUMPASSES - QUIETPASSES + 1, NUMPASSES);

  NNETtype<C> Net = InitNet<C>(NUMNODES<C>, Settings.Seed);
  PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> OutPattern = InitOutPatterns<C>();
  DivergenceWatch Watch{AllFinite(InPatterns) && AllFinite(OutPattern), RATECAUSE};
  RunRecords Records;
  if (!CreateRecords(Settings, Records)) return ExitCode;
  WriteCurveHeader<C>(Records.Curve, Settings, true, CURVECOLUMNS);

  std::printf("\n\n\n\n\n");
  std::printf("BEGINNING TRAINING:\n\n");
  for (long LCV = 0; LCV < NUMPASSES; LCV++) {
    PassError Error;
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = Present(Net, InPatterns, Pattern);
      if (Records.Curve != nullptr) Error = AddPresentation(Error, Net, OutPattern, Pattern);
      Net = UpDateWeightandThresh(Net, OutPattern, Pattern, Rate);
    }
    WatchPass(Watch, Net, LCV);
    WriteCurvePass(Records.Curve, LCV, Error);
    std::printf("\n\n");
    if (LCV >= QUIETPASSES) KeyWait(Waits, LCV);
  }

  SaveNet(Records.Net, Net, Settings, true, 0, 0);
  InPatterns = InitInPatterns<C>(1);
  std::printf("BEGINNING PATTERN TESTING:\n\n");
  for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) Net = Present(Net, InPatterns, Pattern);
  KeyWait(Waits, -1);
  CloseRecords(Records, Settings);
  return ExitCode;
}
