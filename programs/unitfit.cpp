// unitfit5 and unitfit10: a single weight and threshold are fitted to map
// each input value to its goal; every shown presentation prints one trace
// line, and every shown pass ends with a key wait. The build selects the
// program with UNITFIT set to 5 or 10.
#include "unitfit.h"

#include <cstdio>

#include "nnbkproprun.h"
#include "nnrun.h"

using namespace nn;
#if UNITFIT == 5
using C = UnitFit5;
static constexpr const char* ABOUTUNITFIT =
    "one input unit feeds one linear output unit; its weight and\n"
    "threshold are fitted by the delta rule to map 5 input values to their\n"
    "goals. Every presentation of the 10 passes prints one trace line: input,\n"
    "weight, output, threshold and goal.\n";
static constexpr const char* SHOWSUNITFIT = "every pass traced, however many";
#elif UNITFIT == 10
using C = UnitFit10;
static constexpr const char* ABOUTUNITFIT =
    "one input unit feeds one logistic output unit; its weight and\n"
    "threshold are fitted by backpropagation to map 10 input values to their\n"
    "goals over 2,000 passes. The last 9 passes print one trace line per\n"
    "presentation: input, weight, output, threshold and goal.\n";
static constexpr const char* SHOWSUNITFIT = "the last 9 (all, when fewer) traced";
#else
#error "build with UNITFIT set to 5 or 10"
#endif

struct UnitFitRun : Transcript {
  using Learning = Backprop<C>;
  static constexpr const char* ABOUT = ABOUTUNITFIT;
  static constexpr const char* SHOWS = SHOWSUNITFIT;
  // A trace line: the input, the weight and output it gives, the
  // threshold and the goal.
  static void Show(const NNETtype<C>& Net, const float* Goal, short, const Place& Here) {
    if (!Here.Reported) return;
    std::printf("Input: %4.2f  ", NanSignCleared(Net.unit[0][0].state));
    std::printf("Weight:%4.2f  ", NanSignCleared(Net.unit[1][0].weights[0]));
    std::printf("Output:%4.2f  ", NanSignCleared(Net.unit[1][0].state));
    std::printf("Thresh:%4.2f  ", NanSignCleared(Net.unit[1][0].thresh));
    std::printf("Goal: %4.2f\n", NanSignCleared(Goal[0]));
  }
  static void AfterWait() { std::printf("\n"); }
};

int main(int argc, char** argv) { return RunExperiment<C, UnitFitRun>(argc, argv); }
