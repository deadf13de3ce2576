// parity2: a 2-2-1 network learns the four patterns of a two-input task for
// 10,000 passes in file order and reports only the last nine passes, one line
// per pattern with a key wait after each pass.
#include <cstdio>

#include "nnbkprop.h"
#include "nnconsole.h"
#include "nnerror.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnoptions.h"
#include "nnrecord.h"
#include "nnstruct.h"
#include "nnwatch.h"
#include "parity2.h"

using namespace nn;
using C = Parity2;

// What --help prints.
static const ProgramHelp HELP{
    "parity2: a 2-2-1 network learns a two-input task (exclusive-or in the\n"
    "example) from 4 patterns, presented in file order for 10,000 passes, and\n"
    "reports the last nine: one line per pattern with its inputs, the network's\n"
    "output and the goal.\n"
    "\n"
    "Usage: parity2 [OPTION]...\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   4 rows of 2 input values\n"
    "  nnoutput.dat   4 goal values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after each of the last 9 passes.\n",
    "learning rate of weights and thresholds",
    "training passes over the 4 patterns; the last 9 (all,\n"
    "                   when fewer) are reported, each with a key wait",
    true};

int main(int argc, char** argv) {
  RunSettings Settings{.Rate = LEARNRATE, .Passes = 10000};
  if (const int Done = ParseCommandLine(argc, argv, HELP, Settings); Done >= 0) return Done;
  const long NUMPASSES = Settings.Passes;
  const long QUIETPASSES = FirstShownPass(NUMPASSES);  // passes before it print nothing
  const float Rate = static_cast<float>(Settings.Rate);
  if (const int Stop = CheckRecords(Settings, C::FILESREAD, C::FILESWRITTEN); Stop >= 0) return Stop;
  KeyWaits Waits = PrepareKeyWaits(Settings.Wait, NUMPASSES - QUIETPASSES, NUMPASSES);

  NNETtype<C> Net = InitNet<C>(NUMNODES<C>, Settings.Seed);
  const PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> OutPattern = InitOutPatterns<C>();
  DivergenceWatch Watch{AllFinite(InPatterns) && AllFinite(OutPattern), RATECAUSE};
  RunRecords Records;
  if (!CreateRecords(Settings, Records)) return ExitCode;
  WriteCurveHeader<C>(Records.Curve, Settings, true, CURVECOLUMNS);

  for (long LCV = 0; LCV < NUMPASSES; LCV++) {
    PassError Error;
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = UpDateInputAct(InPatterns, Pattern, Net);
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
      if (Records.Curve != nullptr) Error = AddPresentation(Error, Net, OutPattern, Pattern);
      if (LCV >= QUIETPASSES) {
        std::printf("Inputs: %4.2f  ", static_cast<double>(Net.unit[0][0].state));
        std::printf("%4.2f   ", static_cast<double>(Net.unit[0][1].state));
        std::printf("Output:%4.2f  ", static_cast<double>(Net.unit[2][0].state));
        std::printf("Goal: %4.2f\n", static_cast<double>(OutPattern.p[Pattern][0]));
      }
      Net = UpDateWeightandThresh(Net, OutPattern, Pattern, Rate);
    }
    WatchPass(Watch, Net, LCV);
    WriteCurvePass(Records.Curve, LCV, Error);
    if (LCV >= QUIETPASSES) {
      KeyWait(Waits, LCV);
      std::printf("\n");
    }
  }
  SaveNet(Records.Net, Net, Settings, true, 0, 0);
  CloseRecords(Records, Settings);
  return ExitCode;
}
