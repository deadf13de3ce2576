// unitfit5 and unitfit10: a single weight and threshold are fitted to map
// each input value to its goal; every shown presentation prints one trace
// line, and every shown pass ends with a key wait. The build selects the
// program with UNITFIT set to 5 or 10.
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
#include "unitfit.h"

using namespace nn;
#if UNITFIT == 5
using C = UnitFit5;
// What --help prints.
static const ProgramHelp HELP{
    "unitfit5: one input unit feeds one linear output unit; its weight and\n"
    "threshold are fitted by the delta rule to map 5 input values to their\n"
    "goals. Every presentation of the 10 passes prints one trace line: input,\n"
    "weight, output, threshold and goal.\n"
    "\n"
    "Usage: unitfit5 [OPTION]...\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   5 input values\n"
    "  nnoutput.dat   5 goal values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after each of the 10 passes.\n",
    "learning rate of the weight and the threshold",
    "training passes over the 5 points; every pass is traced\n"
    "                   and followed by a key wait, however many there are",
    true};
#elif UNITFIT == 10
using C = UnitFit10;
// What --help prints.
static const ProgramHelp HELP{
    "unitfit10: one input unit feeds one logistic output unit; its weight and\n"
    "threshold are fitted by backpropagation to map 10 input values to their\n"
    "goals over 2,000 passes. The last 9 passes print one trace line per\n"
    "presentation: input, weight, output, threshold and goal.\n"
    "\n"
    "Usage: unitfit10 [OPTION]...\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   10 input values\n"
    "  nnoutput.dat   10 goal values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after each of the last 9 passes.\n",
    "learning rate of the weight and the threshold",
    "training passes over the 10 points; the last 9 (all,\n"
    "                   when fewer) are traced, each with a key wait",
    true};
#else
#error "build with UNITFIT set to 5 or 10"
#endif

int main(int argc, char** argv) {
  RunSettings Settings{.Rate = LEARNRATE, .Passes = C::NUMPASSES};
  if (const int Done = ParseCommandLine(argc, argv, HELP, Settings); Done >= 0) return Done;
  const long NUMPASSES = Settings.Passes;
  const long QUIETPASSES = C::EVERYPASSSHOWN ? 0 : FirstShownPass(NUMPASSES);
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
    const bool Shown = LCV >= QUIETPASSES;
    PassError Error;
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = UpDateInputAct(InPatterns, Pattern, Net);
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
      if (Records.Curve != nullptr) Error = AddPresentation(Error, Net, OutPattern, Pattern);
      if (Shown) {
        std::printf("Input: %4.2f  ", static_cast<double>(Net.unit[0][0].state));
        std::printf("Weight:%4.2f  ", static_cast<double>(Net.unit[1][0].weights[0]));
        std::printf("Output:%4.2f  ", static_cast<double>(Net.unit[1][0].state));
        std::printf("Thresh:%4.2f  ", static_cast<double>(Net.unit[1][0].thresh));
        std::printf("Goal: %4.2f\n", static_cast<double>(OutPattern.p[Pattern][0]));
      }
      Net = UpDateWeightandThresh(Net, OutPattern, Pattern, Rate);
    }
    WatchPass(Watch, Net, LCV);
    WriteCurvePass(Records.Curve, LCV, Error);
    if (Shown) {
      KeyWait(Waits, LCV);
      std::printf("\n");
    }
  }
  SaveNet(Records.Net, Net, Settings, true, 0, 0);
  CloseRecords(Records, Settings);
  return ExitCode;
}
