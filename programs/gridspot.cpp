// gridspot: a 5x5 grid of inputs maps straight to 9 outputs, trained on 72
// patterns in file order for 100 passes. Every presentation is shown with
// its row and pass; in the last nine passes the program waits for a key
// after each one, before it learns from it.
#include "gridspot.h"

#include "nnbkproprun.h"
#include "nndisply.h"
#include "nnformat.h"
#include "nnrun.h"

using namespace nn;
using C = GridSpot;

struct GridSpotRun : Transcript {
  using Learning = Backprop<C>;
  static constexpr const char* ABOUT =
      "a 5x5 grid of inputs maps straight to 9 outputs, trained on 72\n"
      "patterns in file order for 100 passes. Each presentation shows its row and\n"
      "pass, the grid and the outputs, before the network learns from it.\n";
  static constexpr const char* SHOWS = "every presentation shown";
  // "Pat: P  Itr: I", the grid five to a row, and the outputs, built in one
  // buffer.
  static void Show(const NNETtype<C>& Net, const float*, short Row, const Place& Here) {
    TextBuffer Out(stdout);
    Literal(Out, "Pat: ");
    Decimal(Out, Row);
    Literal(Out, "  Itr: ");
    Decimal(Out, Here.Pass);
    Literal(Out, "\n");
    AppendLayer(Out, Net, 0, 5);
    Literal(Out, "\n");
    AppendLayer(Out, Net, 1, 9);
    Literal(Out, "\n");
    Flush(Out);
  }
};

int main(int argc, char** argv) { return RunExperiment<C, GridSpotRun>(argc, argv); }
