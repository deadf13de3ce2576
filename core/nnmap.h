// The map of a network with two inputs (--map FILE): its outputs over a grid
// of the input plane, computed by the program's own forward pass, and the
// training rows with their goals, in the format of formats/nnmapfile.h.
#pragma once

#include <cmath>
#include <cstdio>

#include "nninputs.h"
#include "nnloadin.h"
#include "nnmapfile.h"
#include "nnoptions.h"
#include "nnprint.h"
#include "nnresult.h"
#include "nnsaved.h"
#include "nnstruct.h"

namespace nn {

// The rows' lowest and highest finite value of input i (Low above High
// where none is finite), of Rows rows from First, Stride floats apart.
inline void RowsSpanOf(const float* First, long Stride, long Rows, int i, double& Low, double& High) {
  Low = INFINITY, High = -INFINITY;
  for (long Row = 0; Row < Rows; Row++) {
    const double v = First[Row * Stride + i];
    if (!std::isfinite(v)) continue;
    Low = std::fmin(Low, v), High = std::fmax(High, v);
  }
}

// The range of each input over the training rows, padded by a tenth of its
// span each way (a span of one value by 0.1 each way; no finite value:
// 0 to 1).
inline MapRange RowsRangeOf(const float* First, long Stride, long Rows) {
  MapRange R;
  for (int i = 0; i < 2; i++) {
    double Low, High;
    RowsSpanOf(First, Stride, Rows, i, Low, High);
    if (Low > High) Low = 0, High = 1;
    const double Pad = (High > Low ? High - Low : 1.0) / 10;
    R.Low[i] = Low - Pad, R.High[i] = High + Pad;
  }
  return R;
}

// Whether the rows' range can be the map's (--map without --map-range): each
// input's, widened, as MapRangeFault has it (rows all of one value beyond
// about 2e6 are one float still: 0.1 is below half a float's step there);
// told in one line if not. Checked before the run writes anything.
inline bool RowsRangeFitsOf(const RunSettings& Settings, const float* First, long Stride, long Rows) {
  if (Settings.MapFile == nullptr || Settings.Range.Given) return true;
  const MapRange R = RowsRangeOf(First, Stride, Rows);
  for (int i = 0; i < 2; i++) {
    const std::string Fault = MapRangeFault(R.Low[i], R.High[i]);
    if (Fault.empty()) continue;
    double Low, High;
    RowsSpanOf(First, Stride, Rows, i, Low, High);
    const char* const Input = i == 0 ? "x" : "y";
    const std::string Held =
        Low == High ? options::Printed("is %g in every row of nninputs.dat; widened by 0.1 each way", Low)
                    : options::Printed("runs from %g to %g in the rows of nninputs.dat; widened by a tenth each way",
                                       Low, High);
    std::fprintf(stderr, "%s: --map: %s %s, %s; name the square with --map-range\n", ProgramName(), Input, Held.c_str(),
                 Fault.c_str());
    return false;
  }
  return true;
}

template <class C>
MapRange RowsRange(const PATTERNtype<C>& In) {
  return RowsRangeOf(&In.p[0][0], C::MAXNODES, C::NUMPATTERNS);
}

template <class C>
bool RowsRangeFits(const RunSettings& Settings, const PATTERNtype<C>& In) {
  if constexpr (C::NUMINPUTS == 2)
    return RowsRangeFitsOf(Settings, &In.p[0][0], C::MAXNODES, C::NUMPATTERNS);
  else
    return true;
}

// Point k of MAPPOINTS from Low to High, as the float the input holds.
inline float MapPoint(double Low, double High, int k) {
  return static_cast<float>(Low + (High - Low) * k / (MAPPOINTS - 1));
}

// The network's states with inputs x and y, by the program's own forward
// pass (M::Forward, layer after layer).
template <class C, class M>
NNETtype<C> MapPresented(NNETtype<C> Net, float x, float y) {
  PATTERNtype<C, 1> Point{};
  Point.p[0][0] = x, Point.p[0][1] = y;
  Net = UpDateInputAct(Point, 0, Net);
  for (short L = 1; L < C::NUMLAYERS; L++) Net = M::Forward(Net, L);
  return Net;
}

// Writes the map of Net (trained for Trained passes) over R, with the rows
// In and, where the module reads them, their Goals; whole or not at all (a
// fault its last save told is not told again: --every on a full disk).
template <class C, class M>
void WriteMap(WholeFile& To, const NNETtype<C>& Net, const MapRange& R, const PATTERNtype<C>& In,
              const PATTERNtype<C>& Goals, long Trained) {
  static_assert(C::NUMINPUTS == 2, "a map is of a network with two inputs");
  const int Out = C::NUMLAYERS - 1, Outputs = NUMNODES<C>[Out];
  const float Low[2] = {MapPoint(R.Low[0], R.High[0], 0), MapPoint(R.Low[1], R.High[1], 0)};
  const float High[2] = {MapPoint(R.Low[0], R.High[0], MAPPOINTS - 1), MapPoint(R.Low[1], R.High[1], MAPPOINTS - 1)};
  WriteWhole(To, [&](std::FILE* File) {
    WriteMapHead(File, C::NAME, NUMNODES<C>.data(), C::NUMLAYERS, Trained, ActivationName(C::OUTPUTACTFN), MAPPOINTS,
                 MAPPOINTS, Low, High);
    float States[C::MAXNODES];
    for (int j = 0; j < MAPPOINTS; j++)
      for (int i = 0; i < MAPPOINTS; i++) {
        const float x = MapPoint(R.Low[0], R.High[0], i), y = MapPoint(R.Low[1], R.High[1], j);
        const NNETtype<C> Seen = MapPresented<C, M>(Net, x, y);
        for (int u = 0; u < Outputs; u++) States[u] = Seen.unit[Out][u].state;
        WriteMapLine(File, x, y, States, Outputs);
      }
    WriteMapRowsHead(File, C::NUMPATTERNS, M::READSGOALS ? Outputs : 0);
    for (int Row = 0; Row < C::NUMPATTERNS; Row++)
      WriteMapLine(File, In.p[Row][0], In.p[Row][1], Goals.p[Row], M::READSGOALS ? Outputs : 0);
  });
}

// The map the settings ask for (--map), of Net after Trained passes: over
// --map-range's square, or the rows', into To (where the map goes, fixed
// at the start of the run). Nothing for a network of other inputs.
template <class C, class M>
void WriteMapOf(const RunSettings& Settings, WholeFile& To, const NNETtype<C>& Net, const PATTERNtype<C>& In,
                const PATTERNtype<C>& Goals, long Trained) {
  if constexpr (C::NUMINPUTS == 2)
    if (Settings.MapFile != nullptr)
      WriteMap<C, M>(To, Net, Settings.Range.Given ? Settings.Range : RowsRange<C>(In), In, Goals, Trained);
}

}  // namespace nn
