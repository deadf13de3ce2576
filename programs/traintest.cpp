// traintest: an 8-2-1 network trains on 20 patterns in file order for 200
// passes, then shows its responses, without learning, to 20 test rows from a
// second file. The user steps through the last nine passes and the test.
#include "traintest.h"

#include <cstdio>

#include "nnbkproprun.h"
#include "nndisply.h"
#include "nnrun.h"

using namespace nn;
using C = TrainTest;

struct TrainTestRun : Transcript {
  using Learning = Backprop<C>;
  static constexpr const char* ABOUT =
      "an 8-2-1 network trains on 20 patterns in file order for 200\n"
      "passes, then shows its responses, without learning, to 20 test rows it has\n"
      "not seen. One line per presentation: the 8 inputs and the output.\n";
  static constexpr const char* SHOWS = "every presentation shown";
  static void Banner() {
    std::printf("\n\n\n\n\n");
    std::printf("BEGINNING TRAINING:\n\n");
  }
  // The input and output layers on one line, in training and in the test.
  static void Show(const NNETtype<C>& Net, const float*, short, const Place&) {
    DisplayTwoLayers(Net, {.Layer = 0, .PerRow = 8}, {.Layer = 2, .PerRow = 1});
  }
  static void EndOfPass(const auto&, const Place&) { std::printf("\n\n"); }
  static void TestBanner() { std::printf("BEGINNING PATTERN TESTING:\n\n"); }
};

int main(int argc, char** argv) { return RunExperiment<C, TrainTestRun>(argc, argv); }
