// clusternet: four linear output units compete for each of four patterns;
// the winner takes all, and a Hebbian step strengthens the winner's weights
// from the active inputs. After 100 passes the trained network shows which
// unit wins each of four test patterns.
#include "clusternet.h"

#include <cstdio>

#include "nncompetrun.h"
#include "nndisply.h"
#include "nnrun.h"

using namespace nn;
using C = ClusterNet;

struct ClusterNetRun : Transcript {
  using Learning = Competitive<C>;
  static constexpr const char* ABOUT =
      "four linear output units compete for each of 4 patterns of 16\n"
      "inputs (a 4x4 picture); the winner takes all, and a Hebbian step strengthens\n"
      "its weights from the active inputs. After 100 passes the trained network\n"
      "shows which unit wins each of 4 test patterns. No goals are read.\n";
  static constexpr const char* SHOWS = "every presentation shown";
  static void Banner() {
    std::printf("\n\n\n\n\n");
    std::printf("BEGINNING TRAINING:\n\n");
  }
  // The input picture, four values to a row, and the outputs after the
  // competition, in training and in the test.
  static void Show(const NNETtype<C>& Net, const float*, short, const Place&) {
    DisplayTwoLayers(Net, {.Layer = 0, .PerRow = 4}, {.Layer = 1, .PerRow = 4});
  }
  static void EndOfPass(const auto&, const Place&) { std::printf("\n\n"); }
  static void TestBanner() { std::printf("BEGINNING PATTERN TESTING:\n\n"); }
};

int main(int argc, char** argv) { return RunExperiment<C, ClusterNetRun>(argc, argv); }
