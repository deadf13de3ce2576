// hiddenmap: a 16-10-4 network trains on rows drawn at random for 10,000
// presentations, then records what the trained network does with each row:
// its hidden-layer states in "hidacts.out", its output states in
// "outnodes.out", and all its weights in "weights.out".
#include "hiddenmap.h"

#include <cstdio>

#include "nnbkproprun.h"
#include "nndisply.h"
#include "nnresult.h"
#include "nnrun.h"

using namespace nn;
using C = HiddenMap;

struct HiddenMapRun : Transcript {
  using Learning = Backprop<C>;
  static constexpr const char* ABOUT =
      "a 16-10-4 network trains on rows drawn at random for 10,000\n"
      "presentations, then records what the trained network does with each row.\n";
  static constexpr const char* SHOWS = "every one shown";
  static constexpr const char* AFTER = "the recording pass";
  static constexpr const char* WRITES =
      "Writes, in the current folder, replacing earlier ones:\n"
      "  hidacts.out    the 10 hidden states for each row\n"
      "  outnodes.out   the 4 output states for each row\n"
      "  weights.out    the weights into the hidden layer, then into the outputs\n"
      "The training display goes to standard output.\n"
      "Before training, each result file is checked: one that cannot be created\n"
      "(a folder of that name, a read-only file or folder) is told, nothing is\n"
      "created or replaced, and the run stops with exit status 1. A file that\n"
      "fails later, when it is created or written, is told at the end, and the\n"
      "exit status is 1.\n";

  static void Banner() {
    std::printf("\n\n\n\n\n");
    std::printf("BEGINNING TRAINING:\n\n");
  }
  // The input grid four to a row, and the outputs.
  static void Show(const NNETtype<C>& Net, const float*, short, const Place&) {
    DisplayTwoLayers(Net, {.Layer = 0, .PerRow = 4}, {.Layer = 2, .PerRow = 4});
  }

  // Every result file must be creatable before training starts; nothing is
  // created or replaced until all three are known to be. Each is written
  // whole after the recording pass, as --save-net is (a temporary file
  // beside it renamed over it), so one that exists stays as it was until
  // then, however the run ends; hidacts.out and outnodes.out that do not
  // exist yet are created empty before training.
  static bool OpenResults() {
    for (const char* Result : C::FILESWRITTEN)
      if (Result != nullptr && !CanWriteWhole(Result)) return false;
    for (const char* Result : {"hidacts.out", "outnodes.out"})
      if (!CreateIfMissing(Result)) return false;
    return true;
  }
  static void AbandonResults() {}

  // Recording pass: every row once, no learning, no console output; then the
  // weights of every layer above the input, layer by layer.
  static void WriteResults(NNETtype<C> Net, const PATTERNtype<C>& InPatterns) {
    float Hidden[C::NUMPATTERNS][C::MAXNODES], Outputs[C::NUMPATTERNS][4];
    for (short LCV = 0; LCV < C::NUMPATTERNS; LCV++) {
      Net = UpDateInputAct(InPatterns, LCV, Net);
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
      for (short n = 0; n < NUMNODES<C>[1]; n++) Hidden[LCV][n] = Net.unit[1][n].state;
      for (short n = 0; n < 4; n++) Outputs[LCV][n] = Net.unit[2][n].state;
    }
    WriteWhole("weights.out", [&](std::FILE* WeightFile) {
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) {
        for (short n = 0; n < NUMNODES<C>[Layer]; n++) {
          for (short k = 0; k < NUMNODES<C>[Layer - 1]; k++)
            std::fprintf(WeightFile, "%4.4f ", NanSignCleared(Net.unit[Layer][n].weights[k]));
          std::fprintf(WeightFile, "\n");
        }
        std::fprintf(WeightFile, "\n\n");
      }
    });
    WriteWhole("hidacts.out", [&](std::FILE* HidActFile) {
      for (short LCV = 0; LCV < C::NUMPATTERNS; LCV++) {
        for (short n = 0; n < NUMNODES<C>[1]; n++) std::fprintf(HidActFile, "%2.2f ", NanSignCleared(Hidden[LCV][n]));
        std::fprintf(HidActFile, "\n");
      }
    });
    WriteWhole("outnodes.out", [&](std::FILE* outputfile) {
      for (short LCV = 0; LCV < C::NUMPATTERNS; LCV++) {
        for (short n = 0; n < 3; n++) std::fprintf(outputfile, "%2.2f ", NanSignCleared(Outputs[LCV][n]));
        std::fprintf(outputfile, "%2.2f \n", NanSignCleared(Outputs[LCV][3]));
      }
    });
  }
};

int main(int argc, char** argv) { return RunExperiment<C, HiddenMapRun>(argc, argv); }
