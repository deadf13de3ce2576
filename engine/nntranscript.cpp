// The engine's transcript (nntranscript.h).
#include "nntranscript.h"

#include <cmath>
#include <cstdio>

#include "nnbatched.h"
#include "nncurvefile.h"
#include "nnformat.h"
#include "nnprint.h"

namespace nn::engine {

int Highest(const float* Values, int Count) {
  int Best = 0;
  for (int u = 1; u < Count; u++)
    if (Values[u] > Values[Best]) Best = u;
  return Best;
}

std::string Transcript::About() const {
  const bool Linear = E.Linear;
  std::string Hidden;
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

double Transcript::Rmse() const {
  return NanSignCleared(std::sqrt(SumSquared / (static_cast<double>(Rows) * E.Outputs)));
}

void Transcript::Banner(long TestRows, const std::string& Rule, long Held) const {
  std::printf("%s: a %s network; %ld training rows", E.Name.c_str(), Shape.c_str(), E.Rows - Held);
  if (Held > 0) std::printf(", %ld validation rows", Held);
  if (TestRows > 0) std::printf(", %ld test rows", TestRows);
  if (!Units.empty()) std::printf("\n%s", Units.c_str());
  if (!Rule.empty()) std::printf("\n%s", Rule.c_str());
  std::printf("\n\n");
}

void Transcript::Show(const Network& Net, const float* Goal, long Row, const Place& Here) {
  if (!Here.Reported) return;
  if (Goal == nullptr) return ShowUnscored(Net, Row);
  const float* const States = Net.L[Net.Top()].State.data();
  double Sum = 0.0;
  bool Within = true;
  for (int u = 0; u < E.Outputs; u++) {
    const double d = static_cast<double>(Goal[u]) - static_cast<double>(States[u]);
    Sum += d * d;
    if (!(std::fabs(d) < E.Tolerance)) Within = false;
  }
  const bool IsRight = E.Classes() ? Highest(States, E.Outputs) == Highest(Goal, E.Outputs) : Within;
  SumSquared += Sum;
  Right += IsRight;
  Rows++;
  if (!Here.Testing && !Deferred && Here.Pass != Here.Passes - 1) return;
  char Text[64];
  std::snprintf(Text, sizeof Text, "row %5ld  out", Row);
  std::string Line = Text;
  for (int u = 0; u < E.Outputs; u++) {
    std::snprintf(Text, sizeof Text, " %5.2f", NanSignCleared(States[u]));
    Line += Text;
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
  Line += E.Linear ? "\n" : IsRight ? "  right\n" : "  wrong\n";
  if (Here.Testing)
    std::fputs(Line.c_str(), stdout);
  else
    LastPassRows += Line;
}

void Transcript::EndOfPass(const Place& Here) {
  if (!Here.Reported) return;
  char Line[160];
  if (E.Linear)
    std::snprintf(Line, sizeof Line, "pass %ld  sse %.9g  rmse %.4g\n", Here.Pass, NanSignCleared(SumSquared), Rmse());
  else
    std::snprintf(Line, sizeof Line, "pass %ld  sse %.9g  right %ld of %ld\n", Here.Pass, NanSignCleared(SumSquared),
                  Right, Rows);
  SumSquared = 0.0, Right = 0, Rows = 0;
  if (Deferred) {
    Kept.push_back(Line);
    if (Kept.size() > 9) Kept.erase(Kept.begin());
    FinalRows.swap(LastPassRows);
    LastPassRows.clear();
    return;
  }
  std::fputs(Line, stdout);
  if (Here.Pass == Here.Passes - 1) {
    std::printf("\nthe last pass, row by row (before each learning step):\n%s", LastPassRows.c_str());
    LastPassRows.clear();
  }
}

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
  std::printf("row %5ld  out", Row);
  const float* const States = Net.L[Net.Top()].State.data();
  for (int u = 0; u < E.Outputs; u++) std::printf(" %5.2f", NanSignCleared(States[u]));
  if (E.Classes()) std::printf("  highest %d", Highest(States, E.Outputs));
  std::printf("\n");
  Unscored++;
}

void Transcript::TellLastPassRows() {
  std::printf("\nthe last pass, row by row (before each learning step):\n%s", FinalRows.c_str());
  FinalRows.clear();
}

void Transcript::TestBanner() const { std::printf("\nthe test pass, row by row:\n"); }

void Transcript::AfterTest() const {
  if (Unscored > 0)
    std::printf("test: %ld rows without goals\n", Unscored);
  else if (E.Linear)
    std::printf("test: rmse %.4g, sse %.9g\n", Rmse(), NanSignCleared(SumSquared));
  else
    std::printf("test: right %ld of %ld, sse %.9g\n", Right, Rows, NanSignCleared(SumSquared));
}

PassError AddPresentation(PassError E, const Network& Net, const float* Goal, bool Classes, double Tolerance) {
  const Layer& Out = Net.L[Net.Top()];
  double Sum = 0.0;
  bool Right = true;
  for (int u = 0; u < Out.Units; u++) {
    const double d = static_cast<double>(Goal[u]) - static_cast<double>(Out.State[u]);
    Sum += d * d;
    const double Size = std::fabs(d);
    if (Size > E.Largest || std::isnan(Size)) E.Largest = Size;
    if (!(Size < Tolerance)) Right = false;
  }
  if (Classes) Right = Highest(Out.State.data(), Out.Units) == Highest(Goal, Out.Units);
  if (Net.CrossEntropy) {
    double Cross = 0.0;
    const bool Softmax = Out.Units > 0 && Out.Act[0] == ACT_SOFTMAX;
    for (int u = 0; u < Out.Units; u++) {
      const double g = Goal[u], o = Out.State[u];
      Cross -= Softmax ? g * std::log(o) : g * std::log(o) + (1.0 - g) * std::log(1.0 - o);
    }
    E.CrossEntropy += Cross;
  }
  E.SumSquared += Sum;
  if (Right) E.Right++;
  return E;
}

void WriteEnginePass(std::FILE* Curve, long Pass, const PassError& E, bool CrossEntropy, const double* Validation) {
  if (Curve == nullptr) return;
  char Line[192];
  char* At = CurvePassText(Line, Line + sizeof Line, Pass, E.SumSquared, E.Largest, E.Right) - 1;  // before its '\n'
  if (CrossEntropy) *At++ = '\t', At = General9(At, Line + sizeof Line, E.CrossEntropy);
  if (Validation != nullptr) *At++ = '\t', At = General9(At, Line + sizeof Line, *Validation);
  *At++ = '\n';
  std::fwrite(Line, 1, static_cast<std::size_t>(At - Line), Curve);
  FollowedFlush(Curve);
}

std::string EngineColumns(bool CrossEntropy, bool Validation) {
  return std::string(CURVECOLUMNS) + (CrossEntropy ? "\tcross_entropy" : "") + (Validation ? "\tvalidation" : "");
}

}  // namespace nn::engine
