// The transcript of every experiment the engine runs: what a student
// needs, not every presentation. One line for each of the last nine passes
// (its number, the sum of squared errors, how many rows are right), then
// every training row of the last pass, then the test pass row by row,
// ending with "test: right N of M, sse X". Key waits after each of the last
// nine passes and after the test.
//
// A row is right when every output lies within 0.5 of its goal (the
// learning curve's rule); in an experiment of classes, when its highest
// output is its class's (the first highest, where several are equal). Of
// linear outputs, whose goals may be of any size, the lines tell the
// root-mean-square error over the rows and outputs in place of rows right.
// The sums are formed as the learning curve forms them, and printed as it
// prints them ("%.9g").
//
// An experiment of sequences has thousands of presentations a pass: its
// transcript tells, in place of every one of the last pass and the test,
// the first SHOWN of each, a line a presentation (its sequence and place,
// and of a text's symbols the input's and the goal's, the symbol nearest
// the outputs and the error; of a CSV's rows the outputs and goals as
// above), and how many it left out. A presentation of a text's symbols is
// right when the symbol whose code lies nearest its outputs is its goal's.
#pragma once

#include <string>
#include <vector>

#include "nncurve.h"
#include "nnexperiment.h"
#include "nnnetwork.h"
#include "nnseqfile.h"

namespace nn::engine {

// Where the run stands when the transcript is asked for a line.
struct Place {
  long Pass;      // 0..passes-1; -1 in the test pass
  long Passes;    // of the run
  bool Reported;  // the pass is one of those shown (the last nine)
  bool Testing;   // the test pass
};

// The first output of the highest value (a NaN is never higher).
int Highest(const float* Values, int Count);

// The sum over the outputs of (goal - output)^2, in double from the floats.
double SquaredError(const float* Goal, const float* Out, int Count);

class Transcript {
 public:
  // Units: what the network is made of, where it is not the system's
  // (logistic hidden units, the squared error, the system's start): told
  // after the banner's line and in --help; empty where it is the system's.
  Transcript(const Experiment& E, const std::string& Shape, const std::string& Units = "")
      : E(E), Shape(Shape), Units(Units) {}

  // What --help says the experiment is and shows.
  std::string About() const;
  static constexpr const char* SHOWS = "the last 9 (all, when fewer) summed up, one line each";
  static constexpr long SHOWN = 30;  // presentations told of a pass of sequences, and of the test

  // The first lines; Rule, where not empty, names the learning rule. Of
  // sequences: the sequences of the training, validation and test
  // presentations.
  void Banner(long TestRows, const std::string& Rule, long Held = 0) const;
  void Sequences(long Training, long Held, long Test) { TrainingRuns = Training, HeldRuns = Held, TestRuns = Test; }
  // The row's measures and, in the last pass and the test, its line (Goal
  // nullptr: a test row without goals); in an experiment of sequences Seq
  // tells the row's place and symbols.
  void Show(const Network& Net, const float* Goal, long Row, const Place& Here, const SeqFile* Seq = nullptr);
  void EndOfPass(const Place& Here);
  // A run that may end before its passes (--until, --patience): every
  // pass is measured and its line kept, the last nine lines and the last
  // pass's rows told when training ends (Ended: the lines, then the rows).
  void Defer() { Deferred = true; }
  std::vector<std::string> EndedLines() const { return Kept; }
  void TellLastPassRows();
  void TestBanner();
  void AfterTest() const;
  // What --quiet tells of the training's last pass, and of the test.
  std::string Summary(const PassError& Last) const;
  std::string TestLine(const PassError& Tested, long Rows) const;

 private:
  const Experiment& E;
  std::string Shape, Units;
  double SumSquared = 0.0;
  long Right = 0, Rows = 0, Unscored = 0;
  long Presented = 0;  // of the pass (or the test), where its lines are of sequences
  long TrainingRuns = 0, HeldRuns = 0, TestRuns = 0;
  std::string LastPassRows, FinalRows;
  bool Deferred = false;
  std::vector<std::string> Kept;  // the last nine pass lines, where deferred
  double Rmse() const;
  void ShowUnscored(const Network& Net, long Row);
  std::string PlaceLine(const Network& Net, const float* Goal, long Row, const SeqFile& Seq, bool IsRight) const;
  std::string LeftOut() const;
  const char* ByWhat() const { return E.OfSequences() ? "presentation by presentation" : "row by row"; }
};

// Adds the presentation of goals Goal to E, from the output states of Net
// after its forward pass, as the learning curve measures a pass; of a
// network of the cross-entropy error, its cross-entropy too (of softmax
// outputs, minus the sum of goal x log output; of logistic ones, minus the
// sum of goal x log output + (1 - goal) x log(1 - output)), in double.
// Of a text's symbols (Symbols not empty), a presentation is right where
// the output's nearest symbol is the goal's.
PassError AddPresentation(PassError E, const Network& Net, const float* Goal, bool Classes, double Tolerance = 0.5,
                          const std::vector<DescSymbol>& Symbols = {});

// The curve's line of a pass of the engine beyond the compiled programs'
// columns: theirs, then, of the cross-entropy error, cross_entropy, and
// where rows are held aside (Validation), the validation error.
void WriteEnginePass(std::FILE* Curve, long Pass, const PassError& E, bool CrossEntropy, const double* Validation);
// Those columns' names after "pass".
std::string EngineColumns(bool CrossEntropy, bool Validation);

}  // namespace nn::engine
