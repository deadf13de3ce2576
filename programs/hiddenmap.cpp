// hiddenmap: a 16-10-4 network trains on rows drawn at random for 10,000
// presentations, then records what the trained network does with each row:
// its hidden-layer states in "hidacts.out", its output states in
// "outnodes.out", and all its weights in "weights.out".
#include <cstdio>

#include "hiddenmap.h"
#include "nnbkprop.h"
#include "nnconsole.h"
#include "nnerror.h"
#include "nndisply.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnoptions.h"
#include "nnrecord.h"
#include "nnresult.h"
#include "nnstruct.h"
#include "nnwatch.h"

using namespace nn;
using C = HiddenMap;

// What --help prints.
static const ProgramHelp HELP{
    "hiddenmap: a 16-10-4 network trains on rows drawn at random for 10,000\n"
    "presentations, then records what the trained network does with each row.\n"
    "\n"
    "Usage: hiddenmap [OPTION]...\n"
    "\n"
    "Reads, from the current folder:\n"
    "  nninputs.dat   16 rows of 16 input values\n"
    "  nnoutput.dat   16 rows of 4 goal values\n"
    "Writes, in the current folder, replacing earlier ones:\n"
    "  hidacts.out    the 10 hidden states for each row\n"
    "  outnodes.out   the 4 output states for each row\n"
    "  weights.out    the weights into the hidden layer, then into the outputs\n"
    "The training display goes to standard output.\n"
    "Key waits: none.\n"
    "Before training, each result file is checked: one that cannot be created\n"
    "(a folder of that name, a read-only file or folder) is told, nothing is\n"
    "created or replaced, and the run stops with exit status 1. A file that\n"
    "fails later, when it is created or written, is told at the end, and the\n"
    "exit status is 1.\n",
    "learning rate of weights and thresholds",
    "training passes of 10 presentations of rows drawn at\n"
    "                   random, every one shown; then the recording pass\n"
    "                   (there are no key waits for --no-wait to pass)",
    true};

int main(int argc, char** argv) {
  constexpr short PRESENTATIONS = 10;  // per pass; the pass boundary has no effect
  RunSettings Settings{.Rate = LEARNRATE, .Passes = 1000};
  if (const int Done = ParseCommandLine(argc, argv, HELP, Settings); Done >= 0) return Done;
  const long NUMPASSES = Settings.Passes;
  const float Rate = static_cast<float>(Settings.Rate);

  // Every result file must be creatable before training starts; nothing is
  // created or replaced until all three are known to be.
  if (const int Stop = CheckRecords(Settings, C::FILESREAD, C::FILESWRITTEN); Stop >= 0) return Stop;
  for (const char* Result : C::FILESWRITTEN)
    if (Result != nullptr && !CanCreateResultFile(Result)) return ExitCode;
  // Created first and kept open, empty, until the recording pass;
  // weights.out is created after it.
  std::FILE* HidActFile = CreateResultFile("hidacts.out");
  if (HidActFile == nullptr) return ExitCode;
  std::FILE* outputfile = CreateResultFile("outnodes.out");
  if (outputfile == nullptr) {
    std::fclose(HidActFile);
    return ExitCode;
  }

  NNETtype<C> Net = InitNet<C>(NUMNODES<C>, Settings.Seed);
  const PATTERNtype<C> InPatterns = InitInPatterns<C>(0);
  const PATTERNtype<C> OutPattern = InitOutPatterns<C>();
  DivergenceWatch Watch{AllFinite(InPatterns) && AllFinite(OutPattern), RATECAUSE};
  RunRecords Records;
  if (!CreateRecords(Settings, Records)) {
    std::fclose(HidActFile);
    std::fclose(outputfile);
    return ExitCode;
  }
  WriteCurveHeader<C>(Records.Curve, Settings, true, CURVECOLUMNS);

  std::printf("\n\n\n\n\n");
  std::printf("BEGINNING TRAINING:\n\n");
  for (long LCV = 0; LCV < NUMPASSES; LCV++) {
    PassError Error;
    for (short Pattern = 0; Pattern < PRESENTATIONS; Pattern++) {
      // The generator goes on from where construction left it.
      const short Patr = static_cast<short>(nn::rand() % C::NUMPATTERNS);
      Net = UpDateInputAct(InPatterns, Patr, Net);
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
      if (Records.Curve != nullptr) Error = AddPresentation(Error, Net, OutPattern, Patr);
      DisplayTwoLayers(Net, 0, 4, 2, 4);
      Net = UpDateWeightandThresh(Net, OutPattern, Patr, Rate);
    }
    WatchPass(Watch, Net, LCV);
    WriteCurvePass(Records.Curve, LCV, Error);
  }
  SaveNet(Records.Net, Net, Settings, true, 0, 0);

  // Recording pass: every row once, no learning, no console output.
  for (short LCV = 0; LCV < C::NUMPATTERNS; LCV++) {
    Net = UpDateInputAct(InPatterns, LCV, Net);
    for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
    for (short n = 0; n < NUMNODES<C>[1]; n++)
      std::fprintf(HidActFile, "%2.2f ", static_cast<double>(Net.unit[1][n].state));
    std::fprintf(HidActFile, "\n");
    for (short n = 0; n < 3; n++) std::fprintf(outputfile, "%2.2f ", static_cast<double>(Net.unit[2][n].state));
    std::fprintf(outputfile, "%2.2f \n", static_cast<double>(Net.unit[2][3].state));
  }

  // The weights of every layer above the input, layer by layer.
  std::FILE* WeightFile = CreateResultFile("weights.out");
  if (WeightFile != nullptr) {
    for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) {
      for (short n = 0; n < NUMNODES<C>[Layer]; n++) {
        for (short k = 0; k < NUMNODES<C>[Layer - 1]; k++)
          std::fprintf(WeightFile, "%4.4f ", static_cast<double>(Net.unit[Layer][n].weights[k]));
        std::fprintf(WeightFile, "\n");
      }
      std::fprintf(WeightFile, "\n\n");
    }
    CloseResultFile(WeightFile, "weights.out");
  }
  CloseResultFile(HidActFile, "hidacts.out");
  CloseResultFile(outputfile, "outnodes.out");
  CloseRecords(Records, Settings);
  return ExitCode;
}
