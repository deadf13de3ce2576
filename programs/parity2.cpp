// parity2: exclusive-or learned by a 2-2-1 network. The 4 patterns are
// presented in file order for 10,000 passes; the last nine passes print
// one report line per pattern and end with a key wait.
#include "parity2.h"

#include <cstdio>

#include "nnbkproprun.h"
#include "nnrun.h"

using namespace nn;
using C = Parity2;

struct Parity2Run : Transcript {
  using Learning = Backprop<C>;
  static constexpr const char* ABOUT =
      "exclusive-or learned by a 2-2-1 network. The 4 patterns are\n"
      "presented in file order for 10,000 passes; the last 9 passes print one\n"
      "report line per pattern: the two inputs, the output and the goal.\n";
  static constexpr const char* SHOWS = "the last 9 (all, when fewer) reported";
  // A report line: the inputs, the output and the goal of the pattern.
  static void Show(const NNETtype<C>& Net, const float* Goal, short, const Place& Here) {
    if (!Here.Reported) return;
    std::printf("Inputs: %4.2f  ", NanSignCleared(Net.unit[0][0].state));
    std::printf("%4.2f   ", NanSignCleared(Net.unit[0][1].state));
    std::printf("Output:%4.2f  ", NanSignCleared(Net.unit[2][0].state));
    std::printf("Goal: %4.2f\n", NanSignCleared(Goal[0]));
  }
  static void AfterWait() { std::printf("\n"); }
};

int main(int argc, char** argv) { return RunExperiment<C, Parity2Run>(argc, argv); }
