// What the viewer's fuzz target does with one input, shared with the test
// that replays the kept inputs: the bytes as a learning curve, a saved
// network (or weights.out) and a file of codes, each drawn in every style
// and as SVG when it reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "nnviewdraw.h"
#include "nnviewio.h"
#include "nnviewsvg.h"

namespace fuzz {

// Reads File as every kind of picture; returns the bytes drawn.
inline size_t ExerciseViewer(const std::string& File) {
  using namespace nnview;
  size_t Drawn = 0;
  std::string Error;
  std::vector<Style> Styles(3);
  Styles[1].Ascii = true;
  Styles[2].Width = 20;
  Curve C;
  if (ReadCurve(File, C, Error)) {
    const std::vector<Curve> Curves{C, C};
    const std::vector<int> Columns{CurveColumn(C, ""), CurveColumn(C, "")};
    for (bool Log : {false, true}) {
      for (const Style& S : Styles) Drawn += DrawCurves(Curves, Columns, Log, S).size();
      Drawn += SvgCurves(Curves, Columns, Log).size();
    }
  }
  Network N;
  if (ReadNetwork(File, N, Error)) {
    for (const Style& S : Styles) Drawn += DrawNetwork(N, S).size();
    Drawn += SvgNetwork(N).size();
  }
  Codes K;
  if (ReadCodes(File, File, K, Error)) {
    for (const Style& S : Styles) Drawn += DrawCodes(K, S).size();
    Drawn += SvgCodes(K).size();
  }
  return Drawn + Error.size();
}

}  // namespace fuzz
