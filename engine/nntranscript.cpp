// The engine's transcript (nntranscript.h).
#include "nntranscript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "nnbatched.h"
#include "nncurvefile.h"
#include "nndescfile.h"
#include "nnformat.h"
#include "nnprint.h"

namespace nn::engine {

// Starts from place 0 and moves on a strictly greater value, so 0.2, 0.7, 0.7 gives 1. With Count
// 0 or 1 it returns 0 without reading Values.
int Highest(const float* Values, int Count) {
  int Best = 0;
  for (int u = 1; u < Count; u++)
    if (Values[u] > Values[Best]) Best = u;
  return Best;
}

double SquaredError(const float* Goal, const float* Out, int Count) {
  double Sum = 0.0;
  for (int u = 0; u < Count; u++) {
    // Both floats are widened before the subtraction, so the difference isn't rounded to float
    // first.
    const double d = static_cast<double>(Goal[u]) - static_cast<double>(Out[u]);
    Sum += d * d;
  }
  return Sum;
}

namespace {

// A presentation's outputs and goals as a line tells them, after its row
// or place: "out  0.12  0.98  goal  0.00  1.00  right" (of classes: "class
// 1, highest 1"; of linear outputs no verdict; Goal nullptr: the highest
// output of classes alone).
std::string OutputsText(const Experiment& E, const float* States, const float* Goal, bool IsRight) {
  // Large enough for one piece at a time: the largest float has 39 digits before the point, and
  // Line gathers the pieces.
  char Text[64];
  std::string Line = "out";
  for (int u = 0; u < E.Outputs; u++) {
    std::snprintf(Text, sizeof Text, " %5.2f", NanSignCleared(States[u]));
    Line += Text;
  }
  if (Goal == nullptr) {
    if (E.Classes()) {
      std::snprintf(Text, sizeof Text, "  highest %d", Highest(States, E.Outputs));
      Line += Text;
    }
    return Line + "\n";
  }
  if (E.Classes()) {
    std::snprintf(Text, sizeof Text, "  class %d, highest %d", Highest(Goal, E.Outputs), Highest(States, E.Outputs));
    Line += Text;
  } else {
    Line += "  goal";
    for (int u = 0; u < E.Outputs; u++) {
      std::snprintf(Text, sizeof Text, " %5.2f", NanSignCleared(Goal[u]));
      Line += Text;
    }
  }
  // IsRight has no effect for linear outputs, whose line ends without a verdict.
  return Line + (E.Linear ? "\n" : IsRight ? "  right\n" : "  wrong\n");
}

// Text folded into lines of at most 79 characters, at its spaces, the
// first line after Before characters.
std::string Folded(const std::string& Text, std::size_t Before = 0) {
  std::string Out, Line, Word;
  std::size_t Room = 79 - Before;
  // The added space ends the last word, which would otherwise never reach Line.
  for (const char c : Text + " ") {
    if (c != ' ') {
      Word += c;
      continue;
    }
    // The 1 counts the space that would join the word to the line. A word longer than the room is
    // never split: the test for an empty Line lets it stand alone on an overlong line, without an
    // empty line before it.
    if (!Line.empty() && Line.size() + 1 + Word.size() > Room) Out += Line + "\n", Line.clear(), Room = 79;
    Line += (Line.empty() ? "" : " ") + Word;
    Word.clear();
  }
  return Out + Line + "\n";
}

// A symbol's name as a line shows it (escaped), padded to Width.
std::string Padded(const std::string& Name, std::size_t Width) {
  // The width is measured on the escaped name, which is what gets printed; a name longer than
  // Width is kept whole.
  std::string Text = descfile::Escaped(Name);
  if (Text.size() < Width) Text.append(Width - Text.size(), ' ');
  return Text;
}

}  // namespace

// The text for sequences varies in length with its settings and is folded by Folded; the text for
// rows carries its own line breaks. What is said here about being right must stay in step with the
// choice Show makes.
std::string Transcript::About() const {
  const bool Linear = E.Linear;
  if (E.OfSequences()) {
    const std::string Verdict =
        E.OfSymbols() ? "A presentation is right when the symbol whose code lies nearest its outputs is its goal's."
        : E.Classes() ? "Each row is of a class; a presentation is right when its highest output is its class's."
        : Linear      ? "Its outputs are linear: the lines tell the root-mean-square error (rmse)."
                      : "A presentation is right when every output lies within 0.5 of its goal.";
    // The first line leaves room for the experiment's name and two more characters ahead of it.
    return Folded(
               "a " + Shape + " network of " + (Units.empty() ? "logistic hidden units" : Units) +
                   (E.Context > 0 ? " and " + std::to_string(E.Context) +
                                        " context units (the first hidden layer's states of the presentation before, "
                                        "0.5 where a sequence begins)"
                                  : "") +
                   ", made with ./lab new; it trains on " + std::to_string(E.Rows) + " presentations of sequences of " +
                   (E.OfSymbols() ? "a text's " + E.Sequences : std::string("a table's rows")) +
                   (E.Ord == Order::Random ? ", the sequences in a fresh random order each pass" : " in file order") +
                   (E.TestPass()
                        ? ", and is then tested on " + std::to_string(E.TestRows) + " presentations it has not seen"
                        : "") +
                   ".",
               E.Name.size() + 2) +
           Folded(Verdict) +
           Folded("The transcript: the last 9 passes, one line each (sse, " +
                  std::string(Linear ? "rmse" : "presentations right") + "), then the first " + std::to_string(SHOWN) +
                  " presentations of the last pass, a line each" +
                  (E.TestPass() ? Linear ? ", then of the test and \"test: rmse E, sse X\""
                                         : ", then of the test and \"test: right N of M, sse X\""
                                : "") +
                  ".");
  }
  return "a " + Shape + " network of " + (Units.empty() ? "logistic hidden units" : Units) +
         ", made with ./lab new;\n" + "it trains on " + std::to_string(E.Rows) + " rows" +
         (E.Ord == Order::Random  ? " in a fresh random order each pass"
          : E.Ord == Order::Drawn ? ", " + std::to_string(E.Presentations) + " drawn at random each pass"
                                  : " in file order") +
         (E.TestPass() ? " and is then tested on " + std::to_string(E.TestRows) + " rows it has not seen" : "") +
         ".\n" +
         (E.Classes() ? "Each row is of a class; a row is right when its highest output is its class's.\n"
          : Linear    ? "Its outputs are linear: the lines tell the root-mean-square error (rmse).\n"
                      : "A row is right when every output lies within 0.5 of its goal.\n") +
         "The transcript: the last 9 passes, one line each (sse, " + (Linear ? "rmse" : "rows right") +
         "), then\nevery training row of the last pass" +
         (E.TestPass() ? Linear ? ", then the test rows and \"test: rmse E, sse X\""
                                : ", then the test rows and \"test: right N of M, sse X\""
                       : "") +
         ".\n";
}

// Reads the running sums that Show gathers, so it must be called before EndOfPass clears them.
// With 4 rows of 2 outputs and a sum of 0.32 it gives sqrt(0.32 / 8) = 0.2. Rows is made double
// first, so the product is not formed in integers.
double Transcript::Rmse() const {
  return NanSignCleared(std::sqrt(SumSquared / (static_cast<double>(Rows) * E.Outputs)));
}

// E.Rows includes the rows held for validation, so they are taken off: 100 rows with 20 held are
// told as 80 training rows, 20 validation rows. For sequences, Sequences must be called first, or
// the counts of sequences print as 0.
void Transcript::Banner(long TestRows, const std::string& Rule, long Held) const {
  if (!E.OfSequences()) {
    std::printf("%s: a %s network; %ld training rows", E.Name.c_str(), Shape.c_str(), E.Rows - Held);
    if (Held > 0) std::printf(", %ld validation rows", Held);
    if (TestRows > 0) std::printf(", %ld test rows", TestRows);
  } else {
    const auto Counted = [](long n, const char* What) { return std::to_string(n) + " " + What + (n == 1 ? "" : "s"); };
    const auto In = [&](long Presentations, const char* Kind, long Sequences) {
      return Counted(Presentations, Kind) + " in " + Counted(Sequences, "sequence");
    };
    std::printf("%s: a %s network", E.Name.c_str(), Shape.c_str());
    if (E.Context > 0) std::printf(" with %s", Counted(E.Context, "context unit").c_str());
    std::printf("; %s", In(E.Rows - Held, "training presentation", TrainingRuns).c_str());
    if (Held > 0) std::printf(", %s", In(Held, "validation presentation", HeldRuns).c_str());
    if (TestRows > 0) std::printf(", %s", In(TestRows, "test presentation", TestRuns).c_str());
  }
  if (!Units.empty()) std::printf("\n%s", Units.c_str());
  if (!Rule.empty()) std::printf("\n%s", Rule.c_str());
  std::printf("\n\n");
}

// Measures one presentation, then decides whether its line is printed, kept or dropped. The sums
// are updated before the choice about the line, so the totals of a reported pass cover its scored
// presentations whether or not they are shown.
void Transcript::Show(const Network& Net, const float* Goal, long Row, const Place& Here, const SeqFile* Seq) {
  if (!Here.Reported) return;
  if (Goal == nullptr && Seq == nullptr) return ShowUnscored(Net, Row);
  const float* const States = Net.L[Net.Top()].State.data();
  // Such a presentation adds to Unscored and not to the sums. Presented goes up even past SHOWN,
  // because LeftOut works out the number of omitted lines from it.
  if (Goal == nullptr) {  // a test presentation of sequences without goals
    Unscored++;
    if (Presented++ < SHOWN) std::fputs(PlaceLine(Net, nullptr, Row, *Seq, false).c_str(), stdout);
    return;
  }
  double Sum = 0.0;
  bool Within = true;
  for (int u = 0; u < E.Outputs; u++) {
    const double d = static_cast<double>(Goal[u]) - static_cast<double>(States[u]);
    Sum += d * d;
    // Written as a negated comparison so that a NaN output counts as not within the tolerance; a
    // difference exactly equal to the tolerance fails too.
    if (!(std::fabs(d) < E.Tolerance)) Within = false;
  }
  // Symbols take precedence over classes, and classes over the tolerance. AddPresentation keeps
  // the same order, so both judge a presentation alike when given the same tolerance.
  const bool IsRight = E.OfSymbols() ? NearestSymbol(E.Symbols, States) == NearestSymbol(E.Symbols, Goal)
                       : E.Classes() ? Highest(States, E.Outputs) == Highest(Goal, E.Outputs)
                                     : Within;
  SumSquared += Sum;
  Right += IsRight;
  Rows++;
  // Passes count from 0, so the last is Passes - 1. A deferred run can't tell which pass will be
  // its last, so it gathers lines in every reported pass.
  if (!Here.Testing && !Deferred && Here.Pass != Here.Passes - 1) return;
  std::string Line;
  if (Seq != nullptr) {
    // Comes after the sums, so the limit on lines never changes the error or the number right.
    // Earlier passes of a run that isn't deferred return above and leave Presented at 0.
    if (Presented++ >= SHOWN) return;
    Line = PlaceLine(Net, Goal, Row, *Seq, IsRight);
  } else {
    char Text[64];
    std::snprintf(Text, sizeof Text, "row %5ld  ", Row);
    Line = Text + OutputsText(E, States, Goal, IsRight);
  }
  // Test lines go out at once. Training lines wait in LastPassRows, because the pass's own line
  // and a heading are printed before them.
  if (Here.Testing)
    std::fputs(Line.c_str(), stdout);
  else
    LastPassRows += Line;
}

std::string Transcript::PlaceLine(const Network& Net, const float* Goal, long Row, const SeqFile& Seq,
                                  bool IsRight) const {
  const float* const States = Net.L[Net.Top()].State.data();
  char Text[96];
  std::snprintf(Text, sizeof Text, "seq %5ld  pos %4ld  ", Seq.Sequence[Row], Seq.Position[Row]);
  if (!E.OfSymbols()) return Text + OutputsText(E, States, Goal, IsRight);
  // The columns are as wide as the longest escaped symbol name, but at least 1 and at most 12.
  // Names of 3, 5 and 20 characters give 12, and the one of 20 then pushes its line to the right.
  std::size_t Width = 1;
  for (const DescSymbol& S : E.Symbols)
    Width = std::max(Width, std::min<std::size_t>(12, descfile::Escaped(S.Name).size()));
  std::string Line = Text + Padded(Seq.Input[Row], Width) + " -> " + Padded(Seq.Goal[Row], Width) + "  predicted " +
                     Padded(E.Symbols[NearestSymbol(E.Symbols, States)].Name, Width);
  // Without goals the line still shows the symbols from Seq and the prediction; just the error is
  // omitted.
  if (Goal != nullptr) {
    std::snprintf(Text, sizeof Text, "  error %.4f", NanSignCleared(SquaredError(Goal, States, E.Outputs)));
    Line += Text;
  }
  return Line + "\n";
}

// With 45 presentations and SHOWN at 30 it tells of 15 more. Show raises Presented for sequences
// alone, so for experiments of rows this stays empty.
std::string Transcript::LeftOut() const {
  if (Presented <= SHOWN) return "";
  char Text[128];
  std::snprintf(Text, sizeof Text, "(%ld more presentation%s left out: --error-trace FILE writes every one)\n",
                Presented - SHOWN, Presented - SHOWN == 1 ? "" : "s");
  return Text;
}

// Closes a reported pass in a fixed order: the line is formed while the sums still stand, then the
// sums are cleared for the next pass or the test, which share them.
void Transcript::EndOfPass(const Place& Here) {
  if (!Here.Reported) return;
  char Line[160];
  if (E.Linear)
    std::snprintf(Line, sizeof Line, "pass %ld  sse %.9g  rmse %.4g\n", Here.Pass, NanSignCleared(SumSquared), Rmse());
  else
    std::snprintf(Line, sizeof Line, "pass %ld  sse %.9g  right %ld of %ld\n", Here.Pass, NanSignCleared(SumSquared),
                  Right, Rows);
  SumSquared = 0.0, Right = 0, Rows = 0;
  // Must come before Presented is set to 0, as LeftOut reads it.
  LastPassRows += LeftOut();
  Presented = 0;
  if (Deferred) {
    Kept.push_back(Line);
    // Drops the oldest line once a tenth is added.
    if (Kept.size() > 9) Kept.erase(Kept.begin());
    // The rows of the pass just ended replace those of the one before, so whenever training stops,
    // FinalRows holds the latest pass. After the swap LastPassRows has the older rows, hence the
    // clear.
    FinalRows.swap(LastPassRows);
    LastPassRows.clear();
    return;
  }
  std::fputs(Line, stdout);
  if (Here.Pass == Here.Passes - 1) {
    std::printf("\nthe last pass, %s (before each learning step):\n%s", ByWhat(), LastPassRows.c_str());
    LastPassRows.clear();
  }
}

// Works from the PassError handed in and not from the sums Show gathers, so it doesn't depend on
// Show having been called. The count is E.Presentations, which may differ from the number of rows
// when they are drawn at random.
std::string Transcript::Summary(const PassError& Last) const {
  char Text[96];
  if (E.Linear)
    std::snprintf(Text, sizeof Text, "sse %.9g, rmse %.4g", NanSignCleared(Last.SumSquared),
                  NanSignCleared(std::sqrt(Last.SumSquared / (static_cast<double>(E.Presentations) * E.Outputs))));
  else
    std::snprintf(Text, sizeof Text, "sse %.9g, right %ld of %ld", NanSignCleared(Last.SumSquared), Last.Right,
                  E.Presentations);
  return Text;
}

// The parameter Rows hides the member of the same name: the mean and the count are over the rows
// the caller names.
std::string Transcript::TestLine(const PassError& Tested, long Rows) const {
  char Text[96];
  if (E.Linear)
    std::snprintf(Text, sizeof Text, "test: rmse %.4g, sse %.9g\n",
                  NanSignCleared(std::sqrt(Tested.SumSquared / (static_cast<double>(Rows) * E.Outputs))),
                  NanSignCleared(Tested.SumSquared));
  else
    std::snprintf(Text, sizeof Text, "test: right %ld of %ld, sse %.9g\n", Tested.Right, Rows,
                  NanSignCleared(Tested.SumSquared));
  return Text;
}

void Transcript::ShowUnscored(const Network& Net, long Row) {
  std::printf("row %5ld  %s", Row, OutputsText(E, Net.L[Net.Top()].State.data(), nullptr, false).c_str());
  Unscored++;
}

// For a deferred run, after its last EndOfPass has filled FinalRows. The rows are released once
// printed, so a second call would print the heading alone.
void Transcript::TellLastPassRows() {
  std::printf("\nthe last pass, %s (before each learning step):\n%s", ByWhat(), FinalRows.c_str());
  FinalRows.clear();
}

// Resetting Presented gives the test its own SHOWN lines. The error sums are not cleared here;
// that is left to EndOfPass.
void Transcript::TestBanner() {
  std::printf("\nthe test pass, %s:\n", ByWhat());
  Presented = 0;
}

// One presentation without goals is enough to replace the line of errors with the count of
// unscored ones.
void Transcript::AfterTest() const {
  std::fputs(LeftOut().c_str(), stdout);
  if (Unscored > 0)
    std::printf("test: %ld %s without goals\n", Unscored, E.OfSequences() ? "presentations" : "rows");
  else if (E.Linear)
    std::printf("test: rmse %.4g, sse %.9g\n", Rmse(), NanSignCleared(SumSquared));
  else
    std::printf("test: right %ld of %ld, sse %.9g\n", Right, Rows, NanSignCleared(SumSquared));
}

// E is taken by value and returned updated, so the caller must store the result. Net must still
// hold the states of this presentation's forward pass.
PassError AddPresentation(PassError E, const Network& Net, const float* Goal, bool Classes, double Tolerance,
                          const std::vector<DescSymbol>& Symbols) {
  const Layer& Out = Net.L[Net.Top()];
  double Sum = 0.0;
  bool Right = true;
  for (int u = 0; u < Out.Units; u++) {
    const double d = static_cast<double>(Goal[u]) - static_cast<double>(Out.State[u]);
    Sum += d * d;
    const double Size = std::fabs(d);
    // A NaN compares false with everything, so without the isnan test it would go unnoticed. Once
    // Largest is NaN it stays so, as no later size compares greater.
    if (Size > E.Largest || std::isnan(Size)) E.Largest = Size;
    if (!(Size < Tolerance)) Right = false;
  }
  if (Classes) Right = Highest(Out.State.data(), Out.Units) == Highest(Goal, Out.Units);
  if (!Symbols.empty()) Right = NearestSymbol(Symbols, Out.State.data()) == NearestSymbol(Symbols, Goal);
  if (Net.CrossEntropy) {
    double Cross = 0.0;
    // The first unit's activation stands for the whole layer; the check on Units keeps an empty
    // layer from being read.
    const bool Softmax = Out.Units > 0 && Out.Act[0] == ACT_SOFTMAX;
    for (int u = 0; u < Out.Units; u++) {
      const double g = Goal[u], o = Out.State[u];
      // For goals 0, 1 and outputs 0.2, 0.8, softmax adds -log 0.8 = 0.223, while logistic outputs
      // add that for both units, 0.446.
      Cross -= Softmax ? g * std::log(o) : g * std::log(o) + (1.0 - g) * std::log(1.0 - o);
    }
    E.CrossEntropy += Cross;
  }
  E.SumSquared += Sum;
  if (Right) E.Right++;
  return E;
}

// Does nothing without a curve file. CrossEntropy and the presence of Validation must match what
// EngineColumns was given, or the values fall under the wrong names.
void WriteEnginePass(std::FILE* Curve, long Pass, const PassError& E, bool CrossEntropy, const double* Validation) {
  if (Curve == nullptr) return;
  char Line[192];
  // Stepping back one puts At on the newline, so that a tab and further values overwrite it; the
  // newline is written again after the last column.
  char* At = CurvePassText(Line, Line + sizeof Line, Pass, E.SumSquared, E.Largest, E.Right) - 1;  // before its '\n'
  if (CrossEntropy) *At++ = '\t', At = General9(At, Line + sizeof Line, E.CrossEntropy);
  if (Validation != nullptr) *At++ = '\t', At = General9(At, Line + sizeof Line, *Validation);
  *At++ = '\n';
  // Written by length, since no terminating zero is put after the newline.
  std::fwrite(Line, 1, static_cast<std::size_t>(At - Line), Curve);
  FollowedFlush(Curve);
}

// The order, cross-entropy before validation, is the one in which WriteEnginePass appends the
// values.
std::string EngineColumns(bool CrossEntropy, bool Validation) {
  return std::string(CURVECOLUMNS) + (CrossEntropy ? "\tcross_entropy" : "") + (Validation ? "\tvalidation" : "");
}

}  // namespace nn::engine
