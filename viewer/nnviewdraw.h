// The three pictures drawn in a terminal: a learning curve, a Hinton
// diagram of a network's weights, and hiddenmap's codes. Each is returned as
// text, the same bytes for the same file and style.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nnviewio.h"

namespace nnview {

struct Style {
  bool Ascii = false;   // plain ASCII instead of block and shade characters
  bool Colour = false;  // ANSI colour (only for a terminal, NO_COLOR unset)
  int Width = 80;       // columns available
};

inline std::string Number(const char* Format, double Value) {
  char Text[64];
  std::snprintf(Text, sizeof Text, Format, Value);
  return Text;
}

// A line without the spaces at its end.
inline std::string Trimmed(std::string Line) {
  while (!Line.empty() && Line.back() == ' ') Line.pop_back();
  return Line;
}

// Text in one of the ANSI colours (30 + Code), or as it is without colour.
inline std::string Painted(const Style& S, int Code, const std::string& Text) {
  if (!S.Colour || Code < 0) return Text;
  return "\033[" + std::to_string(30 + Code) + "m" + Text + "\033[0m";
}

// Text broken into lines of at most Width columns at its spaces (a word
// longer than that stands on a line of its own), each line ended.
inline std::string Wrapped(const std::string& Text, int Width) {
  std::string Out, Line, Word;
  auto Columns = [](const std::string& t) {  // UTF-8: count the lead bytes only
    int n = 0;
    for (unsigned char c : t) n += (c & 0xC0) != 0x80;
    return n;
  };
  auto Place = [&] {
    if (Word.empty()) return;
    if (!Line.empty() && Columns(Line) + 1 + Columns(Word) > Width) {
      Out += Line + "\n";
      Line.clear();
    }
    Line += (Line.empty() ? "" : " ") + Word;
    Word.clear();
  };
  for (char c : Text) {
    if (c == ' ')
      Place();
    else
      Word += c;
  }
  Place();
  return Out + Line + "\n";
}

// "Nice" tick values from Low to High: steps of 1, 2 or 5 times a power of 10.
inline std::vector<double> Ticks(double Low, double High, int About) {
  const double Raw = (High - Low) / std::max(1, About);
  const double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  const double Step = Raw / Power < 1.5   ? Power
                      : Raw / Power < 3.5 ? 2 * Power
                      : Raw / Power < 7.5 ? 5 * Power
                                          : 10 * Power;
  std::vector<double> Out;
  if (!(Step > 0) || !std::isfinite(Step)) return Out;
  // Ticks counted by index: where the step is below the values' precision
  // (a narrow range far from 0), adding it would never move on.
  const double First = std::ceil(Low / Step - 1e-9), Last = std::floor(High / Step + 1e-9);
  if (!(Last - First < 1000)) return Out;
  for (int i = 0; i <= Last - First; i++) {
    const double t = (First + i) * Step;
    if (Out.empty() || t != Out.back()) Out.push_back(std::fabs(t) < Step * 1e-9 ? 0 : t);
  }
  return Out;
}

// ---------------------------------------------------------------------------
// Learning curves

// The column plotted from a curve: Name if given, else "sse" when there is
// one (the supervised programs), else "changed" (clusternet), else the last.
inline int CurveColumn(const Curve& c, const std::string& Name) {
  const std::string Wanted = !Name.empty() ? Name : c.Columns.size() > 1 && c.Columns[1] == "sse" ? "sse" : "changed";
  for (size_t i = 1; i < c.Columns.size(); i++)
    if (c.Columns[i] == Wanted) return static_cast<int>(i);
  return Name.empty() ? static_cast<int>(c.Columns.size()) - 1 : -1;
}

// The value range of the curves' plotted columns: finite values, positive
// ones only on a log scale (then as log10). False when there is none.
struct Range {
  double Low, High;
  double MaxPass;
};

inline bool CurveRange(const std::vector<Curve>& Curves, const std::vector<int>& Columns, bool Log, Range& R) {
  bool Any = false;
  R = {0, 0, 0};
  for (size_t s = 0; s < Curves.size(); s++) {
    for (const std::vector<double>& Row : Curves[s].Rows) {
      R.MaxPass = std::max(R.MaxPass, Row[0]);
      double v = Row[Columns[s]];
      if (!std::isfinite(v) || (Log && !(v > 0))) continue;
      if (Log) v = std::log10(v);
      R.Low = Any ? std::min(R.Low, v) : v;
      R.High = Any ? std::max(R.High, v) : v;
      Any = true;
    }
  }
  if (R.High - R.Low < 1e-12) {  // a flat curve: give it room, not below 0 for values that are not
    R.Low = !Log && R.Low >= 0 ? std::max(0.0, R.Low - 0.5) : R.Low - 0.5;
    R.High = R.Low + 1.0;
  }
  return Any;
}

inline const char* SeriesMark(const Style& S, size_t s) {
  static const char* const Unicode[] = {"█", "▓", "▒", "░", "●", "○"};
  static const char* const Plain[] = {"#", "*", "+", "o", "x", "@"};
  return S.Ascii ? Plain[s % 6] : Unicode[s % 6];
}

inline int SeriesColour(size_t s) {
  static const int Codes[] = {4, 1, 2, 5, 3, 6};  // blue, red, green, magenta, yellow, cyan
  return Codes[s % 6];
}

// The label of a curve: its file and the run that made it.
inline std::string CurveLabel(const Curve& c) { return c.About.empty() ? c.File : c.File + ": " + c.About; }

inline std::string DrawCurves(const std::vector<Curve>& Curves, const std::vector<int>& Columns, bool Log,
                              const Style& S) {
  Range R;
  const std::string Name = Curves[0].Columns[Columns[0]];
  std::string Note;
  if (Log && !CurveRange(Curves, Columns, true, R) && CurveRange(Curves, Columns, false, R)) {
    Note = "(no value above 0 for a log scale: drawn on a linear scale)\n";
    Log = false;
  }
  std::string Out = Wrapped(Name + " against pass" + (Log ? " (log scale)" : ""), S.Width);
  for (size_t s = 0; s < Curves.size(); s++)
    Out += Wrapped(Painted(S, SeriesColour(s), SeriesMark(S, s)) + " " + CurveLabel(Curves[s]), S.Width);
  Out += Note;
  if (!CurveRange(Curves, Columns, Log, R)) return Out + "(no finite value to plot)\n";

  const int Height = 15;
  auto Label = [&](double v) { return Number("%.3g", Log ? std::pow(10.0, v) : v); };
  // Round values on the axis (1, 2 or 5 times a power of ten; powers of ten
  // on a log scale), each on the row nearest to it.
  std::vector<double> Tick =
      Log ? Ticks(std::ceil(R.Low - 1e-9), std::floor(R.High + 1e-9), 3) : Ticks(R.Low, R.High, 3);
  if (Log)
    Tick.erase(std::remove_if(Tick.begin(), Tick.end(), [](double t) { return std::fabs(t - std::round(t)) > 1e-9; }),
               Tick.end());
  if (Tick.empty()) Tick = {R.High, R.Low};
  auto RowOf = [&](double v) {
    return std::clamp(static_cast<int>(std::lround((R.High - v) / (R.High - R.Low) * (Height - 1))), 0, Height - 1);
  };
  std::vector<std::string> TickAt(Height);
  size_t Margin = 1;
  for (double t : Tick) {
    TickAt[RowOf(t)] = Label(t);
    Margin = std::max(Margin, Label(t).size() + 1);
  }
  const int Plot = std::max(20, S.Width - static_cast<int>(Margin) - 2);
  // Cells[row][column]: the series drawn there, -1 for none; row 0 on top.
  std::vector<std::vector<int>> Cells(Height, std::vector<int>(Plot, -1));
  for (size_t s = 0; s < Curves.size(); s++) {
    for (const std::vector<double>& Row : Curves[s].Rows) {
      double v = Row[Columns[s]];
      if (!std::isfinite(v) || (Log && !(v > 0))) continue;
      if (Log) v = std::log10(v);
      const int x = R.MaxPass > 0 ? static_cast<int>(std::lround(Row[0] / R.MaxPass * (Plot - 1))) : 0;
      Cells[RowOf(v)][std::clamp(x, 0, Plot - 1)] = static_cast<int>(s);
    }
  }
  for (int y = 0; y < Height; y++) {
    const std::string& Mark = TickAt[y];
    Out +=
        std::string(Margin - Mark.size(), ' ') + Mark + (Mark.empty() ? (S.Ascii ? "|" : "│") : (S.Ascii ? "+" : "┤"));
    std::string Line;
    for (int x = 0; x < Plot; x++)
      Line += Cells[y][x] < 0 ? " " : Painted(S, SeriesColour(Cells[y][x]), SeriesMark(S, Cells[y][x]));
    Out += Trimmed(Line) + "\n";
  }
  std::string Axis;
  for (int x = 0; x < Plot; x++) Axis += S.Ascii ? "-" : "─";
  Out += std::string(Margin, ' ') + (S.Ascii ? "+" : "└") + Axis + "\n";
  const std::string Last = Number("%.0f", R.MaxPass);
  std::string Under = std::string(Margin + 1, ' ') + "0";
  const int Room = Plot - 1 - static_cast<int>(Last.size());
  const std::string Mid = "pass";
  if (Room > static_cast<int>(Mid.size()) + 2) {
    const int Before = (Room - static_cast<int>(Mid.size())) / 2;
    Under += std::string(Before, ' ') + Mid + std::string(Room - Before - static_cast<int>(Mid.size()), ' ');
  } else {
    Under += std::string(std::max(1, Room), ' ');
  }
  Out += Under + Last + "\n";
  // A curve drawn over whole by the ones after it is said to be there.
  for (size_t s = 0; s + 1 < Curves.size(); s++) {
    bool Seen = false;
    for (const auto& Row : Cells)
      for (int c : Row) Seen = Seen || c == static_cast<int>(s);
    if (!Seen) Out += Wrapped("(" + CurveLabel(Curves[s]) + " lies under the curves drawn after it)", S.Width);
  }
  return Out;
}

// A state from 0 to 1 as two columns of shade: blank for 0, full for 1.
inline std::string Shade(double State, const Style& S) {
  static const char* const Unicode[] = {"  ", "░░", "▒▒", "▓▓", "██"};
  static const char* const Plain[] = {"  ", "..", "--", "==", "##"};
  if (!std::isfinite(State)) return "??";
  const int Level = static_cast<int>(std::lround(std::clamp(State, 0.0, 1.0) * 4));
  return (S.Ascii ? Plain : Unicode)[Level];
}

// ---------------------------------------------------------------------------
// Hinton diagrams

// The largest magnitude of a layer's weights and thresholds: its scale.
inline double LayerScale(const Layer& L) {
  double Largest = 0;
  for (size_t u = 0; u < L.Weights.size(); u++) {
    for (float w : L.Weights[u])
      if (std::isfinite(w)) Largest = std::max(Largest, std::fabs(static_cast<double>(w)));
    if (L.HasThresholds && std::isfinite(L.Thresholds[u]))
      Largest = std::max(Largest, std::fabs(static_cast<double>(L.Thresholds[u])));
  }
  return Largest;
}

// One weight as two columns: a square whose size grows with the weight's
// share of the layer's largest, filled when positive, hollow when negative.
inline std::string Square(double Weight, double Scale, const Style& S) {
  if (!std::isfinite(Weight)) return S.Ascii ? "??" : "? ";
  const double Area = Scale > 0 ? std::fabs(Weight) / Scale : 0;
  const bool Positive = Weight > 0;
  int Level = Area < 0.03 ? 0 : Area < 0.25 ? 1 : Area < 0.6 ? 2 : 3;
  static const char* const Unicode[2][4] = {{" ·", " ▫", " □", "□□"}, {" ·", " ▪", " ■", "■■"}};
  static const char* const Plain[2][4] = {{" .", " -", " =", "=="}, {" .", " +", " #", "##"}};
  const std::string Glyph = (S.Ascii ? Plain : Unicode)[Positive][Level];
  return (Level == 0 ? Glyph : Painted(S, Positive ? 2 : 1, Glyph)) + " ";
}

// "1 unit", "9 units".
inline std::string Counted(size_t n, const std::string& What) {
  return std::to_string(n) + " " + What + (n == 1 ? "" : "s");
}

inline std::string NetworkTitle(const Network& N) {
  std::string Shape;
  for (size_t L = 0; L < N.Sizes.size(); L++) {
    if (L > 0) Shape += '-';
    Shape += std::to_string(N.Sizes[L]);
  }
  std::string Title = N.Program + " " + Shape;
  if (N.Rate.empty()) Title += " (" + N.File + ")";
  if (!N.Rate.empty()) Title += ", rate " + N.Rate + ", " + N.Passes + " passes, seed " + N.Seed;
  return Title;
}

// "layer 1: 9 logistic units from 25 inputs; largest 6.12" (with context:
// "from 6 inputs and 20 context units (c0 to c19)").
inline std::string LayerHeading(const Network& N, const Layer& L) {
  const std::string From = L.Context == 0
                               ? Counted(L.Inputs, "input")
                               : Counted(L.Inputs - L.Context, "input") + " and " + Counted(L.Context, "context unit") +
                                     (L.Context == 1 ? " (c0)" : " (c0 to c" + std::to_string(L.Context - 1) + ")");
  return "layer " + std::to_string(L.Index) + ": " + Counted(L.Weights.size(), N.Activations[L.Index] + " unit") +
         " from " + From + "; largest " + Number("%.3g", LayerScale(L));
}

// True when the units of layer L take their inputs from the input grid (and
// nothing else: a layer with context is drawn a row a unit).
inline bool OnGrid(const Network& N, const Layer& L) { return L.Index == 1 && N.GridRows > 0 && L.Context == 0; }

// The name over weight v of a layer with context: i<v> for an input, c<k>
// for context unit k; every one of a group of at most Every, else every
// fifth.
inline std::string ColumnName(const Layer& L, int v, int Every) {
  const int Inputs = L.Inputs - L.Context;
  const bool Context = v >= Inputs;
  const int k = Context ? v - Inputs : v;
  if ((Context ? L.Context : Inputs) > Every && k % 5 != 0) return "";
  return (Context ? "c" : "i") + std::to_string(k);
}

// The context's states as the run left them, a shaded cell a unit, a line
// of the width at most.
inline std::string DrawContext(const Network& N, const Style& S) {
  std::string Out = "\n" + Wrapped("the context's states as saved (" + Counted(N.Context, "unit") +
                                       ", c0 first; a copy of layer 1's): blank 0, full 1",
                                   S.Width);
  const std::string Bar = S.Ascii ? "|" : "│";
  const size_t PerLine = static_cast<size_t>(std::max(1, (S.Width - 11) / 2));
  for (size_t First = 0; First < N.ContextStates.size(); First += PerLine) {
    std::string Cells;
    for (size_t u = First; u < std::min(N.ContextStates.size(), First + PerLine); u++)
      Cells += Shade(N.ContextStates[u], S);
    Out += "c" + std::to_string(First) +
           std::string(First < 10     ? 7
                       : First < 100  ? 6
                       : First < 1000 ? 5
                                      : 1,
                       ' ') +
           Bar + Cells + Bar + "\n";
  }
  return Out;
}

inline std::string DrawNetwork(const Network& N, const Style& S) {
  std::string Out = Wrapped(NetworkTitle(N) + ": Hinton diagram of the weights", S.Width);
  Out += Wrapped(std::string("by size against the layer's largest: ") +
                     (S.Ascii ? "## # + positive," : "■■ ■ ▪ positive,") +
                     (S.Ascii ? " == = - negative," : " □□ □ ▫ negative,") + (S.Ascii ? " . near 0" : " · near 0") +
                     " (the largest first); " + (S.Ascii ? "t" : "θ") + " the threshold",
                 S.Width);
  for (const Layer& L : N.Layers) {
    const double Scale = LayerScale(L);
    Out += "\n" + Wrapped(LayerHeading(N, L), S.Width);
    if (OnGrid(N, L)) {
      // Each unit's weights as the grid of its inputs, maps side by side.
      const int MapWidth = 3 * N.GridColumns + 2;  // three columns a weight, then a gap
      const int Units = static_cast<int>(L.Weights.size());
      int PerRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Units))));
      PerRow = std::max(1, std::min(PerRow, S.Width / MapWidth));
      for (int First = 0; First < Units; First += PerRow) {
        const int Last = std::min(Units, First + PerRow);
        // Above each map: the unit's name, and its threshold at the right.
        std::string Head;
        for (int u = First; u < Last; u++) {
          const std::string Name = "unit " + std::to_string(u);
          const int Room = 3 * N.GridColumns - static_cast<int>(Name.size()) - (L.HasThresholds ? 4 : 0);
          Head += Name + std::string(std::max(1, Room), ' ');
          if (L.HasThresholds) Head += std::string(S.Ascii ? "t" : "θ") + Square(L.Thresholds[u], Scale, S);
          Head += "  ";
        }
        Out += Trimmed(Head) + "\n";
        for (int r = 0; r < N.GridRows; r++) {
          std::string Line;
          for (int u = First; u < Last; u++) {
            for (int c = 0; c < N.GridColumns; c++) Line += Square(L.Weights[u][r * N.GridColumns + c], Scale, S);
            Line += "  ";
          }
          Out += Trimmed(Line) + "\n";
        }
        Out += "\n";
      }
      Out.pop_back();
    } else {
      // One row per unit: its weights, then its threshold set apart; a
      // row wider than the width goes on under itself.
      const int Name = 9, Threshold = L.HasThresholds ? 7 : 0;
      const int PerLine = std::max(1, (S.Width - Name - Threshold) / 3);
      if (L.Context > 0) {  // which weights are from the inputs, which from the context
        std::string Line(Name, ' ');
        for (int v = 0; v < L.Inputs; v++) {
          if (v > 0 && v % PerLine == 0) Line = Trimmed(Line) + "\n" + std::string(Name, ' ');
          const std::string Label = ColumnName(L, v, 10);
          Line += Label + std::string(Label.size() < 3 ? 3 - Label.size() : 0, ' ');
        }
        Out += Trimmed(Line) + "\n";
      }
      for (size_t u = 0; u < L.Weights.size(); u++) {
        std::string Line = "unit " + std::to_string(u) + std::string(u < 10 ? 3 : u < 100 ? 2 : 1, ' ');
        for (size_t v = 0; v < L.Weights[u].size(); v++) {
          if (v > 0 && static_cast<int>(v) % PerLine == 0) Line = Trimmed(Line) + "\n" + std::string(Name, ' ');
          Line += Square(L.Weights[u][v], Scale, S);
        }
        if (L.HasThresholds) Line += std::string("  ") + (S.Ascii ? "t " : "θ ") + Square(L.Thresholds[u], Scale, S);
        Out += Trimmed(Line) + "\n";
      }
    }
  }
  if (N.Context > 0 && static_cast<int>(N.ContextStates.size()) == N.Context) Out += DrawContext(N, S);
  return Out;
}

// ---------------------------------------------------------------------------
// Hidden codes

inline std::string DrawCodes(const Codes& C, const Style& S) {
  std::string Title = C.HiddenFile + ": the hidden code of each row";
  if (!C.Output.empty()) Title += ", with the output code from " + C.OutputFile;
  if (!C.About.empty()) Title = C.HiddenFile + ": " + C.About + " of each row";
  std::string Out = Wrapped(Title, S.Width) + Wrapped("shade by state: blank 0, full 1", S.Width);
  const std::string Bar = S.Ascii ? "|" : "│";
  // Each block as wide as its cells or its heading, whichever is wider.
  const std::string HiddenHead =
      (C.HiddenAreOutputs ? "output (" : "hidden (") + std::to_string(C.Hidden[0].size()) + ")";
  // Each row's label, and the margin that holds the longest.
  auto Label = [&](size_t r) { return C.Labels.empty() ? "row " + std::to_string(r) : C.Labels[r]; };
  size_t Margin = 8;
  for (size_t r = 0; r < C.Hidden.size(); r++) Margin = std::max(Margin, Label(r).size() + 1);
  // The output block's heading no wider than its cells where it can be, so
  // padding is not taken for a cell.
  std::string OutputHead;
  if (!C.Output.empty()) {
    const std::string Count = std::to_string(C.Output[0].size());
    for (const std::string& Head : {"output (" + Count + ")", "out (" + Count + ")", std::string("out")}) {
      OutputHead = Head;
      if (Head.size() <= 2 * C.Output[0].size()) break;
    }
  }
  const size_t HiddenWidth = std::max(2 * C.Hidden[0].size(), HiddenHead.size());
  const size_t OutputWidth = C.Output.empty() ? 0 : std::max(2 * C.Output[0].size(), OutputHead.size());
  auto Padded = [](const std::string& Text, size_t Columns, size_t Width) {
    return Text + std::string(Width - Columns, ' ');
  };
  Out += std::string(Margin, ' ') + Bar + Padded(HiddenHead, HiddenHead.size(), HiddenWidth) + Bar;
  if (!C.Output.empty()) Out += Padded(OutputHead, OutputHead.size(), OutputWidth) + Bar;
  Out += "\n";
  for (size_t r = 0; r < C.Hidden.size(); r++) {
    std::string Line = Label(r) + std::string(Margin - Label(r).size(), ' ') + Bar;
    std::string Cells;
    for (double v : C.Hidden[r]) Cells += Shade(v, S);
    Line += Padded(Cells, 2 * C.Hidden[r].size(), HiddenWidth) + Bar;
    if (!C.Output.empty()) {
      Cells.clear();
      for (double v : C.Output[r]) Cells += Shade(v, S);
      Line += Padded(Cells, 2 * C.Output[r].size(), OutputWidth) + Bar;
    }
    Out += Line + "\n";
  }
  return Out;
}

}  // namespace nnview
