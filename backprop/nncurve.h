// How far a supervised network is from its goals over one pass: the
// measures of the learning curve.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>

#include "nncurvefile.h"
#include "nninputs.h"
#include "nnprint.h"
#include "nnresult.h"
#include "nnstruct.h"

namespace nn {

// The error of one pass, summed presentation by presentation.
struct PassError {
  double SumSquared = 0.0;    // sum over presentations of the sum over live output units of (goal - state)^2
  double Largest = 0.0;       // the largest |goal - state| of the pass
  long Right = 0;             // presentations whose every output lies within 0.5 of its goal
  double CrossEntropy = 0.0;  // the engine's cross-entropy runs: the pass's cross-entropy, summed likewise
};

// Adds presentation `pattern` to E, from the output states the forward pass
// left in n (before the learning step). Each difference and its square are
// formed in double; the presentation's sum is added to the pass's in
// presentation order.
//   n        network after the forward pass of the pattern
//   GoalOut  goal table; pattern in 0..NUMPATTERNS-1
template <class C, int ROWS>
PassError AddPresentation(PassError E, const NNETtype<C>& n, const PATTERNtype<C, ROWS>& GoalOut, int pattern) {
  const int L = C::NUMLAYERS - 1;
  double Sum = 0.0;
  bool Right = true;
  const int Outputs = NUMNODES<C>[L];
  for (int u = 0; u < LoopEnd<C>(L); u++) {  // (a bound the compiler knows)
    if (u >= Outputs) break;
    const double d = static_cast<double>(GoalOut.p[pattern][u]) - static_cast<double>(n.unit[L][u].state);
    Sum += d * d;
    const double Size = std::fabs(d);
    if (Size > E.Largest || std::isnan(Size)) E.Largest = Size;
    if (!(Size < 0.5)) Right = false;
  }
  // In an experiment of classes, a row is right when its highest output
  // (the first, where several are equal) is its goal's highest.
  if constexpr (requires { C::CLASSES; }) {
    if (C::CLASSES) {
      int Highest = 0, Wanted = 0;
      for (int u = 1; u < NUMNODES<C>[L]; u++) {
        if (n.unit[L][u].state > n.unit[L][Highest].state) Highest = u;
        if (GoalOut.p[pattern][u] > GoalOut.p[pattern][Wanted]) Wanted = u;
      }
      Right = Highest == Wanted;
    }
  }
  E.SumSquared += Sum;
  if (Right) E.Right++;
  return E;
}

// The curve's lines kept back (nnbatched.h's LineBlock), up to KEPTPASSES.
inline constexpr int KEPTPASSES = 256;
struct KeptPasses {
  int Count = 0;
  long Pass[KEPTPASSES];
  PassError Error[KEPTPASSES];
};
inline KeptPasses Kept;

// The kept lines as text (nncurvefile.h's CurvePassText).
inline void MakeCurveLines() {
  for (int k = 0; k < Kept.Count; k++) {
    const PassError& E = Kept.Error[k];
    char* const Line = LineRoom();
    LineWritten(CurvePassText(Line, Line + LINEROOM, Kept.Pass[k], E.SumSquared, E.Largest, E.Right));
  }
  Kept.Count = 0;
}

// One line of the curve, kept and written out with others.
inline void WriteCurvePass(std::FILE* Curve, long Pass, const PassError& E) {
  if (Curve == nullptr) return;
  KeepLinesOf(Curve, MakeCurveLines);
  Kept.Pass[Kept.Count] = Pass;
  Kept.Error[Kept.Count] = E;
  if (++Kept.Count == KEPTPASSES) MakeCurveLines();
  FollowedFlush(Curve);
}

}  // namespace nn
