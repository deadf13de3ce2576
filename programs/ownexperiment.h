// The transcript every experiment made with ./lab new shares: what a
// student needs, not every presentation. One line for each of the last nine
// passes (its number, the sum of squared errors, how many rows are right),
// then every training row of the last pass, then the test pass row by row,
// ending with "test: right N of M, sse X". Key waits after each of the last
// nine passes and after the test.
//
// A row is right when every output lies within 0.5 of its goal (the
// learning curve's rule); in an experiment of classes (C::CLASSES), when
// its highest output is its class's (the first highest, where several are
// equal). Of linear outputs, whose goals may be of any size, the lines tell
// the root-mean-square error over the rows and outputs in place of rows
// right. The sums are formed as the learning curve forms them, and printed
// as it prints them ("%.9g").
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "nnbkproprun.h"
#include "nnrun.h"

namespace nn {

template <class C>
struct OwnExperiment : Transcript {
  using Learning = Backprop<C>;
  static constexpr bool TESTGOALS = C::TESTPASS;
  static constexpr bool LINEAR = C::OUTPUTACTFN == 0;

  static std::string Shape() {
    std::string Text = std::to_string(C::NUMINPUTS);
    for (int L = 1; L + 1 < C::NUMLAYERS; L++) Text += "-" + std::to_string(C::HIDDENNODES[L]);
    return Text + "-" + std::to_string(C::NUMOUTPUTS);
  }
  static inline const std::string ABOUT =
      "a " + Shape() + " network of logistic hidden units, made with ./lab new;\n" + "it trains on " +
      std::to_string(C::NUMPATTERNS) + " rows" +
      (C::ORDER == Order::Random ? " in a fresh random order each pass" : " in file order") +
      (C::TESTPASS ? " and is then tested on " + std::to_string(C::NUMTESTPATTERNS) + " rows it has not seen" : "") +
      ".\n" +
      (C::CLASSES ? "Each row is of a class; a row is right when its highest output is its class's.\n"
       : LINEAR   ? "Its outputs are linear: the lines tell the root-mean-square error (rmse).\n"
                  : "A row is right when every output lies within 0.5 of its goal.\n") +
      "The transcript: the last 9 passes, one line each (sse, " + (LINEAR ? "rmse" : "rows right") +
      "), then\nevery training row of the last pass" +
      (C::TESTPASS ? LINEAR ? ", then the test rows and \"test: rmse E, sse X\""
                            : ", then the test rows and \"test: right N of M, sse X\""
                   : "") +
      ".\n";
  static constexpr const char* SHOWS = "the last 9 (all, when fewer) summed up, one line each";

  // The measures of the pass (or the test) so far, and the last pass's
  // rows, told after its line.
  static inline double SumSquared = 0.0;
  static inline long Right = 0, Rows = 0;
  static inline long Unscored = 0;  // test rows without goals
  static inline std::string LastPassRows;

  // The root-mean-square error of the rows so far, over all outputs.
  static double Rmse() { return NanSignCleared(std::sqrt(SumSquared / (static_cast<double>(Rows) * C::NUMOUTPUTS))); }

  static int Highest(const float* Values) {
    int Best = 0;
    for (int u = 1; u < C::NUMOUTPUTS; u++)
      if (Values[u] > Values[Best]) Best = u;
    return Best;
  }

  static void Banner() {
    std::printf("%s: a %s network; %d training rows", C::NAME, Shape().c_str(), static_cast<int>(C::NUMPATTERNS));
    if (C::TESTPASS) std::printf(", %d test rows", static_cast<int>(C::NUMTESTPATTERNS));
    std::printf("\n\n");
  }

  // Adds the row to the measures; in the last pass and the test, the row's
  // line: its outputs, its goals or class, and whether it is right.
  static void Show(const NNETtype<C>& Net, const float* Goal, short Row, const Place& Here) {
    if (!Here.Reported) return;
    if (Goal == nullptr) return ShowUnscored(Net, Row);
    const int Out = C::NUMLAYERS - 1;
    float States[C::MAXNODES];
    double Sum = 0.0;
    bool Within = true;
    for (int u = 0; u < C::NUMOUTPUTS; u++) {
      States[u] = Net.unit[Out][u].state;
      const double d = static_cast<double>(Goal[u]) - static_cast<double>(States[u]);
      Sum += d * d;
      if (!(std::fabs(d) < 0.5)) Within = false;
    }
    const bool IsRight = C::CLASSES ? Highest(States) == Highest(Goal) : Within;
    SumSquared += Sum;
    Right += IsRight;
    Rows++;
    if (!Here.Testing && Here.Pass != Here.Passes - 1) return;
    char Text[64];
    std::snprintf(Text, sizeof Text, "row %5d  out", static_cast<int>(Row));
    std::string Line = Text;
    for (int u = 0; u < C::NUMOUTPUTS; u++) {
      std::snprintf(Text, sizeof Text, " %5.2f", NanSignCleared(States[u]));
      Line += Text;
    }
    if (C::CLASSES) {
      std::snprintf(Text, sizeof Text, "  class %d, highest %d", Highest(Goal), Highest(States));
      Line += Text;
    } else {
      Line += "  goal";
      for (int u = 0; u < C::NUMOUTPUTS; u++) {
        std::snprintf(Text, sizeof Text, " %5.2f", NanSignCleared(Goal[u]));
        Line += Text;
      }
    }
    Line += LINEAR ? "\n" : IsRight ? "  right\n" : "  wrong\n";
    if (Here.Testing)
      std::fputs(Line.c_str(), stdout);
    else
      LastPassRows += Line;
  }

  static void EndOfPass(const auto&, const Place& Here) {
    if (!Here.Reported) return;
    if (LINEAR)
      std::printf("pass %ld  sse %.9g  rmse %.4g\n", Here.Pass, NanSignCleared(SumSquared), Rmse());
    else
      std::printf("pass %ld  sse %.9g  right %ld of %ld\n", Here.Pass, NanSignCleared(SumSquared), Right, Rows);
    SumSquared = 0.0, Right = 0, Rows = 0;
    if (Here.Pass == Here.Passes - 1) {
      std::printf("\nthe last pass, row by row (before each learning step):\n%s", LastPassRows.c_str());
      LastPassRows.clear();
    }
  }

  // What --quiet tells of the last pass, and of the test, where the
  // outputs are linear.
  static std::string Summary(const PassError& E) requires LINEAR {
    char Text[96];
    std::snprintf(Text, sizeof Text, "sse %.9g, rmse %.4g", NanSignCleared(E.SumSquared),
                  NanSignCleared(std::sqrt(E.SumSquared / (static_cast<double>(C::PRESENTATIONS) * C::NUMOUTPUTS))));
    return Text;
  }
  static std::string TestLine(const PassError& E, int Rows) requires LINEAR {
    char Text[96];
    std::snprintf(Text, sizeof Text, "test: rmse %.4g, sse %.9g\n",
                  NanSignCleared(std::sqrt(E.SumSquared / (static_cast<double>(Rows) * C::NUMOUTPUTS))),
                  NanSignCleared(E.SumSquared));
    return Text;
  }

  // A test row without a goal (--test-data without --test-goals): its
  // outputs, and in an experiment of classes the highest.
  static void ShowUnscored(const NNETtype<C>& Net, short Row) {
    std::printf("row %5d  out", static_cast<int>(Row));
    float States[C::MAXNODES];
    for (int u = 0; u < C::NUMOUTPUTS; u++) {
      States[u] = Net.unit[C::NUMLAYERS - 1][u].state;
      std::printf(" %5.2f", NanSignCleared(States[u]));
    }
    if (C::CLASSES) std::printf("  highest %d", Highest(States));
    std::printf("\n");
    Unscored++;
  }

  static void TestBanner() { std::printf("\nthe test pass, row by row:\n"); }
  static void AfterTest() {
    if (Unscored > 0)
      std::printf("test: %ld rows without goals\n", Unscored);
    else if (LINEAR)
      std::printf("test: rmse %.4g, sse %.9g\n", Rmse(), NanSignCleared(SumSquared));
    else
      std::printf("test: right %ld of %ld, sse %.9g\n", Right, Rows, NanSignCleared(SumSquared));
  }
};

}  // namespace nn
