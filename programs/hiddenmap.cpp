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

  // hidacts.out and outnodes.out are created before training and kept open,
  // empty, until the recording pass; weights.out is created after it.
  static inline std::FILE* HidActFile = nullptr;
  static inline std::FILE* outputfile = nullptr;

  // Every result file must be creatable before training starts; nothing is
  // created or replaced until all three are known to be.
  static bool OpenResults() {
    for (const char* Result : C::FILESWRITTEN)
      if (Result != nullptr && !CanCreateResultFile(Result)) return false;
    if ((HidActFile = CreateResultFile("hidacts.out")) == nullptr) return false;
    if ((outputfile = CreateResultFile("outnodes.out")) == nullptr) {
      std::fclose(HidActFile);
      return false;
    }
    return true;
  }
  static void AbandonResults() {
    std::fclose(HidActFile);
    std::fclose(outputfile);
  }

  // Recording pass: every row once, no learning, no console output; then the
  // weights of every layer above the input, layer by layer.
  static void WriteResults(NNETtype<C> Net, const PATTERNtype<C>& InPatterns) {
    for (short LCV = 0; LCV < C::NUMPATTERNS; LCV++) {
      Net = UpDateInputAct(InPatterns, LCV, Net);
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) Net = UpDateLayerAct(Net, Layer);
      for (short n = 0; n < NUMNODES<C>[1]; n++) std::fprintf(HidActFile, "%2.2f ", Unsigned(Net.unit[1][n].state));
      std::fprintf(HidActFile, "\n");
      for (short n = 0; n < 3; n++) std::fprintf(outputfile, "%2.2f ", Unsigned(Net.unit[2][n].state));
      std::fprintf(outputfile, "%2.2f \n", Unsigned(Net.unit[2][3].state));
    }
    std::FILE* WeightFile = CreateResultFile("weights.out");
    if (WeightFile != nullptr) {
      for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) {
        for (short n = 0; n < NUMNODES<C>[Layer]; n++) {
          for (short k = 0; k < NUMNODES<C>[Layer - 1]; k++)
            std::fprintf(WeightFile, "%4.4f ", Unsigned(Net.unit[Layer][n].weights[k]));
          std::fprintf(WeightFile, "\n");
        }
        std::fprintf(WeightFile, "\n\n");
      }
      CloseResultFile(WeightFile, "weights.out");
    }
    CloseResultFile(HidActFile, "hidacts.out");
    CloseResultFile(outputfile, "outnodes.out");
  }
};

int main(int argc, char** argv) { return RunExperiment<C, HiddenMapRun>(argc, argv); }
