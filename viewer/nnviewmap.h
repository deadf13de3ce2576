// The decision map of a network with two inputs (a program's --map file):
// its outputs over a grid of the input plane, with the training rows marked
// by their goals; read, drawn in the terminal and written as SVG. One output
// is drawn as shades of its value; several as the class of the highest one,
// unless one output is chosen.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nnmapfile.h"
#include "nnviewdraw.h"
#include "nnviewio.h"
#include "nnviewsvg.h"

namespace nnview {

using Map = nn::MapFile;
using nn::ReadMap;

// What a picture shows of a map: one output's value (Output >= 0) or the
// class of the highest output (Output -1, several outputs).
struct MapView {
  int Output = 0;
  double Low = 0, High = 1;  // the scale of the values
  bool Classes() const { return Output < 0; }
};

// The view of Output (-1: the highest; a single output is itself). Its
// scale: 0 to 1 for logistic outputs, else the finite values' range.
inline MapView ViewOf(const Map& M, int Output) {
  MapView V;
  V.Output = Output < 0 && M.Outputs == 1 ? 0 : Output;
  if (V.Classes() || M.Logistic) return V;
  bool Any = false;
  for (const std::vector<double>& p : M.Points)
    if (std::isfinite(p[V.Output])) {
      V.Low = Any ? std::min(V.Low, p[V.Output]) : p[V.Output];
      V.High = Any ? std::max(V.High, p[V.Output]) : p[V.Output];
      Any = true;
    }
  if (!(V.High - V.Low > 1e-12)) V.Low -= 0.5, V.High = V.Low + 1;
  return V;
}

// The first of the highest values (a NaN is never higher), as the lab
// counts a row of classes right.
inline int Highest(const std::vector<double>& Values, size_t From = 0) {
  size_t Best = From;
  for (size_t k = From + 1; k < Values.size(); k++)
    if (Values[k] > Values[Best]) Best = k;
  return static_cast<int>(Best - From);
}

// A point's value from 0 to 1 on the view's scale (-1 where it is not a
// number), or its class.
inline double Level(const MapView& V, const std::vector<double>& Values) {
  if (V.Classes()) return Highest(Values);
  const double v = Values[V.Output];
  if (!std::isfinite(v)) return -1;
  return std::clamp((v - V.Low) / (V.High - V.Low), 0.0, 1.0);
}

// A row's goal on the view: its class, or its goal's level; -1 without goals.
inline double RowGoal(const MapView& V, const std::vector<double>& Row) {
  if (Row.size() <= 2) return -1;
  if (V.Classes()) return Highest(Row, 2);
  const double g = Row[2 + V.Output];
  return std::isfinite(g) ? std::clamp((g - V.Low) / (V.High - V.Low), 0.0, 1.0) : -1;
}

// The nearest grid point to (x, y): its index across and up.
inline void NearestPoint(const Map& M, double x, double y, int& i, int& j) {
  const auto Index = [](double v, double Low, double High, int Count) {
    const double t = std::isfinite(v) ? (v - Low) / (High - Low) * (Count - 1) : -1;
    return static_cast<int>(std::lround(std::clamp(t, -1.0, static_cast<double>(Count))));
  };
  i = Index(x, M.Low[0], M.High[0], M.Across), j = Index(y, M.Low[1], M.High[1], M.Up);
}

// ---------------------------------------------------------------------------
// In the terminal

// A level from 0 to 1 as one column of shade: blank for 0, full for 1.
inline std::string Shade1(double L, const Style& S) {
  static const char* const Unicode[] = {" ", "░", "▒", "▓", "█"};
  static const char* const Plain[] = {" ", ".", "-", "=", "#"};
  const int Level = static_cast<int>(std::lround(std::clamp(L, 0.0, 1.0) * 4));
  return (S.Ascii ? Plain : Unicode)[Level];
}

inline std::string ClassMark(int k, bool Row) {
  if (k < 0 || k >= 26) return "?";
  return std::string(1, static_cast<char>((Row ? 'A' : 'a') + k));
}

// One cell: a shade of the value (colour: blue below the middle, red from
// it), or the class's letter in its colour.
inline std::string MapCell(const MapView& V, double L, const Style& S) {
  if (V.Classes()) return Painted(S, SeriesColour(static_cast<size_t>(L)), ClassMark(static_cast<int>(L), false));
  if (L < 0) return "?";
  return Painted(S, L < 0.5 ? 4 : 1, Shade1(L, S));
}

// A row's mark: its class's capital, or filled for a goal from the middle
// up and hollow below it.
inline std::string RowMark(const MapView& V, double Goal, const Style& S) {
  if (V.Classes())
    return Painted(S, SeriesColour(static_cast<size_t>(std::max(Goal, 0.0))), ClassMark(static_cast<int>(Goal), true));
  if (Goal < 0) return S.Ascii ? "x" : "×";
  return Goal >= 0.5 ? (S.Ascii ? "@" : "●") : (S.Ascii ? "o" : "○");
}

inline std::string MapKey(const Map& M, const MapView& V, const Style& S) {
  if (V.Classes()) {
    std::string Key = "the class of the highest output:";
    for (int k = 0; k < M.Outputs; k++) Key += " " + ClassMark(k, false) + " " + std::to_string(k) + ",";
    return Key + " capitals: the rows, by their class";
  }
  std::string Key = "out" + std::to_string(V.Output) + ": blank " + Number("%.3g", V.Low) + " ... " + Shade1(1, S) +
                    " " + Number("%.3g", V.High) + "; rows: ";
  return Key + (S.Ascii ? "@" : "●") + " goal from " + Number("%.3g", (V.Low + V.High) / 2) + " up, " +
         (S.Ascii ? "o" : "○") + " below";
}

// The map drawn in the terminal, Width columns at most: a line for every
// other grid row (a cell is about twice as tall as it is wide), y upwards,
// its values at the left, x's below.
inline std::string DrawMap(const Map& M, const MapView& V, const Style& S) {
  const int Margin = 10;
  const int Cols = std::max(2, std::min(M.Across, S.Width - Margin - 1));
  const int Lines = std::max(2, std::min(M.Up, (Cols + 1) / 2));
  std::vector<std::vector<std::string>> Cells(Lines, std::vector<std::string>(Cols));
  auto Column = [&](int i) { return static_cast<int>(std::lround(i * (Cols - 1.0) / (M.Across - 1))); };
  auto LineOf = [&](int j) { return Lines - 1 - static_cast<int>(std::lround(j * (Lines - 1.0) / (M.Up - 1))); };
  for (int l = 0; l < Lines; l++)
    for (int c = 0; c < Cols; c++) {
      const int i = static_cast<int>(std::lround(c * (M.Across - 1.0) / (Cols - 1)));
      const int j = static_cast<int>(std::lround((Lines - 1 - l) * (M.Up - 1.0) / (Lines - 1)));
      Cells[l][c] = MapCell(V, Level(V, M.Points[static_cast<size_t>(j) * M.Across + i]), S);
    }
  for (const std::vector<double>& Row : M.Rows) {
    int i, j;
    NearestPoint(M, Row[0], Row[1], i, j);
    if (i >= 0 && i < M.Across && j >= 0 && j < M.Up) Cells[LineOf(j)][Column(i)] = RowMark(V, RowGoal(V, Row), S);
  }
  std::string Out =
      Wrapped(M.File + ": " + M.Title + (M.Passes.empty() ? "" : ", after " + M.Passes + " passes"), S.Width) +
      Wrapped(MapKey(M, V, S), S.Width);
  const std::string Bar = S.Ascii ? "|" : "│";
  for (int l = 0; l < Lines; l++) {
    std::string Label;
    if (l == 0 || l == Lines - 1 || l == Lines / 2)
      Label = Number("%.3g", M.High[1] - (M.High[1] - M.Low[1]) * l / (Lines - 1));
    Out += std::string(Margin - 1 - std::min<size_t>(Label.size(), Margin - 1), ' ') + Label + Bar;
    for (const std::string& Cell : Cells[l]) Out += Cell;
    Out += "\n";
  }
  const std::string Left = Number("%.3g", M.Low[0]), Mid = Number("%.3g", (M.Low[0] + M.High[0]) / 2),
                    Right = Number("%.3g", M.High[0]);
  std::string Axis(static_cast<size_t>(Margin + Cols + 8), ' ');
  Axis.replace(Margin, Left.size(), Left);
  const size_t MidAt = Margin + Cols / 2 - Mid.size() / 2, RightAt = Margin + Cols - Right.size();
  if (MidAt > Margin + Left.size() && MidAt + Mid.size() < RightAt) Axis.replace(MidAt, Mid.size(), Mid);
  if (RightAt > Margin + Left.size()) Axis.replace(RightAt, Right.size(), Right);
  return Out + Trimmed(Axis) + "\n" + std::string(Margin, ' ') + "x: the first input, y: the second\n";
}

// ---------------------------------------------------------------------------
// As SVG

// A level's colour: from blue (0) through white to red (1); grey for one
// that is not a number.
inline std::string SvgLevelColour(double L) {
  if (L < 0) return "#999999";
  const double Low[3] = {33, 102, 172}, High[3] = {178, 24, 43};
  const double* End = L < 0.5 ? Low : High;
  const double t = L < 0.5 ? 1 - 2 * L : 2 * L - 1;  // 0 white, 1 the end's colour
  char Text[8];
  std::snprintf(Text, sizeof Text, "#%02x%02x%02x", static_cast<int>(std::lround(255 + (End[0] - 255) * t)),
                static_cast<int>(std::lround(255 + (End[1] - 255) * t)),
                static_cast<int>(std::lround(255 + (End[2] - 255) * t)));
  return Text;
}

inline std::string SvgRect(double x, double y, double w, double h, const std::string& Fill, const char* More = "") {
  return "<rect x=\"" + Number("%.1f", x) + "\" y=\"" + Number("%.1f", y) + "\" width=\"" + Number("%.1f", w) +
         "\" height=\"" + Number("%.1f", h) + "\" fill=\"" + Fill + "\"" + More + "/>\n";
}

// The map's key at (x, y): the scale of the values, or the classes' colours.
inline std::string SvgMapKey(const Map& M, const MapView& V, double x, double y) {
  std::string Out;
  if (V.Classes()) {
    for (int k = 0; k < M.Outputs; k++) {
      Out += SvgRect(x, y + 18 * k, 14, 14, SvgColour(static_cast<size_t>(k)), " fill-opacity=\"0.45\"");
      Out += SvgText(x + 20, y + 18 * k + 11, "class " + std::to_string(k), "start", 11);
    }
    return Out + SvgText(x, y + 18 * M.Outputs + 14, "dots: the rows", "start", 11);
  }
  for (int k = 0; k < 20; k++) Out += SvgRect(x, y + 8 * (19 - k), 14, 8, SvgLevelColour(k / 19.0));
  Out += SvgText(x + 20, y + 9, Number("%.3g", V.High), "start", 11);
  Out += SvgText(x + 20, y + 160, Number("%.3g", V.Low), "start", 11);
  Out += SvgText(x, y + 180, "out" + std::to_string(V.Output), "start", 11);
  Out += "<circle cx=\"" + Number("%.1f", x + 6) + "\" cy=\"" + Number("%.1f", y + 202) +
         "\" r=\"5\" fill=\"black\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
  Out += SvgText(x + 16, y + 206, "a row, goal from " + Number("%.3g", (V.Low + V.High) / 2), "start", 11);
  Out += "<circle cx=\"" + Number("%.1f", x + 6) + "\" cy=\"" + Number("%.1f", y + 222) +
         "\" r=\"5\" fill=\"white\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
  return Out + SvgText(x + 16, y + 226, "a row, goal below", "start", 11);
}

inline std::string SvgMap(const Map& M, const MapView& V) {
  const double Left = 60, Top = 60, Side = 390, Cw = Side / M.Across, Ch = Side / M.Up;
  const std::string Subtitle =
      M.File + (M.Passes.empty() ? "" : "; after " + M.Passes + " passes") +
      (V.Classes() ? "; the class of the highest output" : "; output " + std::to_string(V.Output));
  std::string Out = SvgStart(Left + Side + 170, Top + Side + 60, M.Title + " over the input plane", Subtitle);
  Out += "<g shape-rendering=\"crispEdges\">\n";
  for (int j = 0; j < M.Up; j++)
    for (int i = 0; i < M.Across; i++) {
      const double L = Level(V, M.Points[static_cast<size_t>(j) * M.Across + i]);
      const double x = Left + i * Cw, y = Top + Side - (j + 1) * Ch;
      Out += V.Classes() ? SvgRect(x, y, Cw, Ch, SvgColour(static_cast<size_t>(L)), " fill-opacity=\"0.45\"")
                         : SvgRect(x, y, Cw, Ch, SvgLevelColour(L));
    }
  Out += "</g>\n" + SvgRect(Left, Top, Side, Side, "none", " stroke=\"black\" stroke-width=\"1\"");
  // Each point's cell is centred on it: the axes reach half a step beyond.
  const double Hx = (M.High[0] - M.Low[0]) / (M.Across - 1), Hy = (M.High[1] - M.Low[1]) / (M.Up - 1);
  auto X = [&](double v) { return Left + (v - M.Low[0] + Hx / 2) / (Hx * M.Across) * Side; };
  auto Y = [&](double v) { return Top + Side - (v - M.Low[1] + Hy / 2) / (Hy * M.Up) * Side; };
  for (double t : Ticks(M.Low[0], M.High[0], 5))
    Out +=
        SvgLine(X(t), Top + Side, X(t), Top + Side + 5) + SvgText(X(t), Top + Side + 18, Number("%g", t), "middle", 11);
  for (double t : Ticks(M.Low[1], M.High[1], 5))
    Out += SvgLine(Left - 5, Y(t), Left, Y(t)) + SvgText(Left - 8, Y(t) + 4, Number("%g", t), "end", 11);
  Out += SvgText(Left + Side / 2, Top + Side + 36, "x: the first input", "middle", 12);
  Out += "<text x=\"18\" y=\"" + Number("%.1f", Top + Side / 2) + "\" text-anchor=\"middle\" font-size=\"12\" " +
         "transform=\"rotate(-90 18 " + Number("%.1f", Top + Side / 2) + ")\">y: the second input</text>\n";
  for (const std::vector<double>& Row : M.Rows) {
    if (!std::isfinite(Row[0]) || !std::isfinite(Row[1])) continue;
    const double G = RowGoal(V, Row);
    const std::string Fill = G < 0         ? std::string("#999999")
                             : V.Classes() ? std::string(SvgColour(static_cast<size_t>(G)))
                             : G >= 0.5    ? std::string("black")
                                           : std::string("white");
    Out += "<circle cx=\"" + Number("%.1f", std::clamp(X(Row[0]), Left, Left + Side)) + "\" cy=\"" +
           Number("%.1f", std::clamp(Y(Row[1]), Top, Top + Side)) + "\" r=\"6\" fill=\"" + Fill +
           "\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
  }
  return Out + SvgMapKey(M, V, Left + Side + 24, Top) + SvgEnd();
}

}  // namespace nnview
