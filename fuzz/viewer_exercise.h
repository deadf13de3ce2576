// What the viewer's fuzz target does with one input, shared with the test
// that replays the kept inputs: the bytes as a learning curve, a saved
// network (or weights.out), a file of codes or states, a states file's
// layers clustered and projected (and averaged by input symbol), a map, an
// error trace, and the watch screen, each drawn in every style and as SVG
// when it reads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "nnviewcluster.h"
#include "nnviewdraw.h"
#include "nnviewio.h"
#include "nnviewmap.h"
#include "nnviewpca.h"
#include "nnviewsvg.h"
#include "nnviewtrace.h"
#include "nnviewwatch.h"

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
  const bool IsNetwork = ReadNetwork(File, N, Error);
  if (IsNetwork) {
    for (const Style& S : Styles) Drawn += DrawNetwork(N, S).size();
    Drawn += SvgNetwork(N).size();
  }
  for (const std::string& Second : {File, std::string()}) {  // codes with outputs, or alone (a --states file)
    Codes K;
    if (ReadCodes(File, Second, K, Error)) {
      for (const Style& S : Styles) Drawn += DrawCodes(K, S).size();
      Drawn += SvgCodes(K).size();
    }
  }
  // Every layer of a states file as a tree and as its components.
  StateTable T;
  if (ReadStateTable(File, T, Error)) {
    const bool Symbols = HasSymbols(T, Error);
    for (int L = 0; L < 2 * T.Layers; L++) {  // each layer, then each averaged by symbol
      LayerCodes K;
      std::vector<std::string> Given = RowsGiven(T);
      if ((L >= T.Layers && !Symbols) || !PickLayer(T, L % T.Layers, K, Error)) continue;
      if (L >= T.Layers) K = AveragedBySymbol(T, K, Given);
      if (K.Codes.size() <= MAXTREEROWS) {
        const Tree Tr = AverageLinkage(K.Codes);
        for (const Style& S : Styles) Drawn += DrawTree(K, Tr, Given, S).size();
        Drawn += SvgTree(K, Tr, Given).size();
      }
      Projection P;
      if (PrincipalComponents(K.Codes, P)) {
        for (const Style& S : Styles) Drawn += DrawProjection(K, P, Given, S).size();
        Drawn += SvgProjection(K, P, Given).size();
      }
    }
  }
  Map M;
  const bool IsMap = ReadMap(File, M, Error);
  if (IsMap)
    for (int Output = -1; Output < std::min(M.Outputs, 2); Output++) {
      const MapView V = ViewOf(M, Output);
      for (const Style& S : Styles) Drawn += DrawMap(M, V, S).size();
      Drawn += SvgMap(M, V).size();
    }
  // Each pass of an error trace along its presentations (from its start,
  // and a stretch from its middle) and as its means of every kind.
  nn::Trace Tr;
  if (nn::ReadTrace(File, Tr, Error))
    for (bool Test : {false, true}) {
      const TracePass P = PassOf(File, Tr, Test);
      const long n = static_cast<long>(P.Lines.size());
      if (n == 0) continue;
      for (const Style& S : Styles) {
        Drawn += DrawTrace(P, 0, std::min(n, 2L * FitsAcross(LayoutOf(P), S)), S).size();
        Drawn += DrawMeans(P, BySymbol(P), S).size() + DrawMeans(P, ByPeriod(P, 3), S).size();
        if (HasOnsets(P)) Drawn += DrawMeans(P, ByWordPlace(P), S).size();
      }
      Drawn += SvgTrace(P, n / 2, std::min(n - n / 2, 80L)).size() + SvgMeans(P, BySymbol(P)).size();
    }
  // The screen nnview watch draws, from the bytes as a curve being written
  // (and as the network, where they are one).
  WatchState W;
  ForEachLine(
      File, nn::CURVELINE, "a learning curve", [&](const std::string& Line, bool Last) { AddCurveLine(W, Line, Last); },
      Error);
  W.Net = N;
  W.HaveNet = IsNetwork;
  W.Plane = M;
  W.HaveMap = IsMap;
  for (const Style& S : Styles) Drawn += DrawScreen(W, S, 24).size();
  Drawn += SvgScreen(DrawScreen(W, Styles[1], 0), Styles[1]).size();
  return Drawn + Error.size();
}

}  // namespace fuzz
