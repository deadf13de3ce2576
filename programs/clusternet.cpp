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
#include "nnoptions.h"
#include "nnrecord.h"
#include "nnstruct.h"
#include "nnwatch.h"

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
  DisplayTwoLayers(Net, 0, 4, 1, 4);
  return Net;
}

// What --help prints.
static const ProgramHelp HELP{
    "clusternet: four linear output units compete for each of 4 patterns; the\n"
    "winner takes all and strengthens its weights from the active inputs (a\n"
    "Hebbian rule). After 100 passes the trained network shows which unit wins\n"
    "each of 4 test patterns. No goals are used.\n"
    "\n"
    "Usage: clusternet [OPTION]...\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   4 training patterns of 16 values\n"
    "  nnintest.dat   4 test patterns of 16 values\n"
    "Writes no files; the transcript goes to standard output.\n"
    "Key waits: one key after each of the last 9 passes, and one after the test.\n",
    "Hebbian increment of the winner's weights",
    "training passes over the 4 patterns, each shown; a key wait\n"
    "                   follows each of the last 9 (all, when fewer); then\n"
    "                   the test pass",
    false};

int main(int argc, char** argv) {
  RunSettings Settings{.Rate = HEBBINCREMENT, .Passes = 100};
  if (const int Done = ParseCommandLine(argc, argv, HELP, Settings); Done >= 0) return Done;
  const long NUMPASSES = Settings.Passes;
  const long QUIETPASSES = FirstShownPass(NUMPASSES);  // passes before it run without waits
  if (const int Stop = CheckRecords(Settings, C::FILESREAD, C::FILESWRITTEN); Stop >= 0) return Stop;
  KeyWaits Waits = PrepareKeyWaits(Settings.Wait, NUMPASSES - QUIETPASSES + 1, NUMPASSES);

  NNETtype<C> Net = InitNet<C>(NUMNODES<C>, Settings.Seed);
  PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  DivergenceWatch Watch{AllFinite(InPatterns),
                        "the Hebbian increment is likely too large (try a smaller --rate)"};
  RunRecords Records;
  if (!CreateRecords(Settings, Records)) return ExitCode;
  WriteCurveHeader<C>(Records.Curve, Settings, false, WINNERCOLUMNS);
  Winners<C> Won{}, WonBefore{};

  std::printf("\n\n\n\n\n");
  std::printf("BEGINNING TRAINING:\n\n");
  for (long LCV = 0; LCV < NUMPASSES; LCV++) {
    for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) {
      Net = Present(Net, InPatterns, Pattern);
      Won.unit[Pattern] = Winner(Net);
      Net = UpDateWeightandThresh(Net, Settings.Rate);
    }
    WatchPass(Watch, Net, LCV);
    WriteWinners(Records.Curve, LCV, Won, LCV == 0 ? Won : WonBefore);
    WonBefore = Won;
    std::printf("\n\n");
    if (LCV >= QUIETPASSES) KeyWait(Waits, LCV);
  }

  SaveNet(Records.Net, Net, Settings, false, 4, 4);  // the inputs are a 4x4 picture
  InPatterns = InitInPatterns<C>(1);
  std::printf("BEGINNING PATTERN TESTING:\n\n");
  for (short Pattern = 0; Pattern < C::NUMPATTERNS; Pattern++) Net = Present(Net, InPatterns, Pattern);
  KeyWait(Waits, -1);
  CloseRecords(Records, Settings);
  return ExitCode;
}
