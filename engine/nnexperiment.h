// An experiment the engine runs: what its description says (formats/
// nndescfile.h), as the run uses it, and its tables of rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nndescfile.h"
#include "nnschedule.h"
#include "nnunits.h"

namespace nn::engine {

struct Experiment {
  std::string Name;  // the folder's last part: the name its messages and records give
  std::string Dir;   // its folder, as given
  std::vector<int> Shape;
  int Inputs = 0, Outputs = 0;
  bool Linear = false;
  std::vector<short>
      Hidden;           // the hidden layers' unit codes, one a layer (one for all where the description names one)
  short OutputAct = 1;  // the output units' code (nnunits.h)
  bool CrossEntropy = false;            // the error minimised: cross-entropy, else the sum of squares
  bool FanIn = false;                   // the starting weights: fan-in, else the system's draws
  double Tolerance = 0.5;               // a row not of classes is right with every output within it of its goal
  std::vector<std::string> ClassNames;  // one a output, where the rows are of classes
  long Rows = 0, Presentations = 0, TestRows = 0;
  Order Ord = Order::File;
  long Passes = 0;
  double Rate = 0.25, Momentum = 0;
  std::uint16_t Seed = 1;
  // An experiment of sequences: what they are of ("": none; characters,
  // letters or words of a text, rows or next of a CSV; nnseq.dat and
  // nntestseq.dat tell each presentation's place), its context units (0:
  // none; else the first hidden layer's units), a text's symbols.
  std::string Sequences;
  int Context = 0;
  std::vector<DescSymbol> Symbols;
  bool Classes() const { return !ClassNames.empty(); }
  bool TestPass() const { return TestRows > 0; }
  bool OfSequences() const { return !Sequences.empty(); }
  bool OfSymbols() const { return !Symbols.empty(); }
};

// The experiment of folder Dir, from Dir/description.txt; false with Error
// one line where it cannot be read or is of an older version (which does
// not record its rows).
bool ReadExperiment(const std::string& Dir, Experiment& E, std::string& Error);

// A table of rows, Columns numbers each.
struct Table {
  long Rows = 0;
  int Columns = 0;
  std::vector<float> Cells;
  Table() = default;
  Table(long R, int C) : Rows(R), Columns(C), Cells(static_cast<std::size_t>(R) * C, 0.0f) {}
  const float* Row(long r) const { return Cells.data() + r * Columns; }
};

// The units of "I-H...-O" (2 to 12 layers of 1 to 65,536); false where it
// is not that.
bool ParseShapeText(const std::string& Text, std::vector<int>& Shape);

// The codes of "A[/B...]" (hidden units' names); false where one is not one.
bool ParseUnitNames(const std::string& Text, std::vector<short>& Codes);

// What is wrong with the units and error of a network of Shape, in one
// line ("" where nothing is): a hidden layer's unit per layer, softmax of
// one output or with the squared error, cross-entropy of other outputs.
std::string UnitsFault(const std::vector<int>& Shape, const std::vector<short>& Hidden, short Output,
                       bool CrossEntropy);

}  // namespace nn::engine
