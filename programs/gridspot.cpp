// gridspot: a 5x5 grid of inputs maps straight to 9 outputs, trained on 72
// patterns in file order for 100 passes. Every presentation is shown with
// its row and pass; in the last nine passes the program waits for a key
// after each one, before it learns from it.
#include <cstdio>

#include "gridspot.h"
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

using namespace nn;
using C = GridSpot;

// What --help prints.
static const ProgramHelp HELP{
    "gridspot: a 5x5 grid of inputs maps straight to 9 outputs, trained on 72\n"
    "patterns in file order for 100 passes. Each presentation shows its row and\n"
    "pass, the grid and the outputs.\n"
    "\n"
    "Usage: gridspot [OPTION]...\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   72 patterns of 25 input values\n"
    "  nnoutput.dat   72 rows of 9 goal values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after every presentation of the last 9 passes (648),\n"
    "before the network learns from it.\n",
    "learning rate of weights and thresholds",
    "training passes over the 72 patterns, every presentation\n"
    "                   shown; in the last 9 (all, when fewer) a key wait\n"
    "                   follows each one",
    true};

int main(int argc, char** argv) {
  RunSettings Settings{.Rate = LEARNRATE, .Passes = 100};
  if (const int Done = ParseCommandLine(argc, argv, HELP, Settings); Done >= 0) return Done;
  const long NUMPASSES = Settings.Passes;
  const long QUIETPASSES = FirstShownPass(NUMPASSES);  // passes before it run without waits
  const float Rate = static_cast<float>(Settings.Rate);
  if (const int Stop = CheckRecords(Settings, C::FILESREAD, C::FILESWRITTEN); Stop >= 0) return Stop;
  KeyWaits Waits = PrepareKeyWaits(Settings.Wait, (NUMPASSES - QUIETPASSES) * C::NUMPATTERNS, NUMPASSES);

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
      Net = UpDateLayerAct(Net, 1);
      if (Records.Curve != nullptr) Error = AddPresentation(Error, Net, OutPattern, Pattern);
      TextBuffer Lines(stdout);
      Literal(Lines, "Pat: ");
      Whole(Lines, Pattern);
      Literal(Lines, "  Itr: ");
      Whole(Lines, LCV);
      Literal(Lines, "\n");
      AppendLayer(Lines, Net, 0, 5);
      Literal(Lines, "\n");
      AppendLayer(Lines, Net, 1, 9);
      Literal(Lines, "\n");
      Flush(Lines);
      if (LCV >= QUIETPASSES) KeyWait(Waits, LCV, Pattern, C::NUMPATTERNS);
      Net = UpDateWeightandThresh(Net, OutPattern, Pattern, Rate);
    }
    WatchPass(Watch, Net, LCV);
    WriteCurvePass(Records.Curve, LCV, Error);
  }
  SaveNet(Records.Net, Net, Settings, true, 5, 5);  // the inputs are a 5x5 grid
  CloseRecords(Records, Settings);
  return ExitCode;
}
