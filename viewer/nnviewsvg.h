// The three pictures as standalone SVG: axes, labels and a title, written
// with fixed formats, so the same file gives the same bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nnviewdraw.h"
#include "nnviewio.h"

namespace nnview {

// Text made safe inside XML: a file name or a header may hold any character.
inline std::string Escaped(const std::string& Text) {
  std::string Out;
  for (char c : Text) {
    switch (c) {
      case '&':
        Out += "&amp;";
        break;
      case '<':
        Out += "&lt;";
        break;
      case '>':
        Out += "&gt;";
        break;
      case '"':
        Out += "&quot;";
        break;
      default:
        // The cast matters: where char is signed, a UTF-8 byte of 0x80 or more would be negative,
        // count as below 0x20 and become a space. Real control bytes, tabs and newlines among
        // them, do become spaces, since XML 1.0 forbids most of them.
        Out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    }
  }
  return Out;
}

// The start of a picture: its size, a white ground, the title and a line
// under it. When the title needs more room than the body (Width wide), the
// picture is widened and the body centred in it; SvgEnd closes it.
inline std::string SvgStart(double Width, double Height, const std::string& Title, const std::string& Subtitle) {
  const double Body = Width;
  // Estimated text widths, 9 px a byte for the title and 5.8 for the subtitle, plus 40 for the
  // edges. A 60-byte title needs 580 px, so a body 360 wide is moved right by (580 - 360) / 2 =
  // 110. Bytes overcount non-ASCII text, which only makes the picture wider.
  Width =
      std::max({Width, 9.0 * static_cast<double>(Title.size()) + 40, 5.8 * static_cast<double>(Subtitle.size()) + 40});
  const std::string W = Number("%.0f", Width), H = Number("%.0f", Height);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         W + "\" height=\"" + H + "\" viewBox=\"0 0 " + W + " " + H +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n"
         "<title>" +
         Escaped(Title) +
         "</title>\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
         "<text x=\"" +
         Number("%.1f", Width / 2) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" +
         Escaped(Title) +
         "</text>\n"
         "<text x=\"" +
         Number("%.1f", Width / 2) + "\" y=\"40\" text-anchor=\"middle\" font-size=\"11\">" + Escaped(Subtitle) +
         "</text>\n"
         "<g transform=\"translate(" +
         Number("%.1f", (Width - Body) / 2) + " 0)\">\n";
}

// Closes the body's group and then the picture, so it pairs with SvgStart only; SvgScreen opens no
// group and writes its own end.
inline const char* SvgEnd() { return "</g>\n</svg>\n"; }

// y is the text's baseline, not its top, which is why callers add about 12 to the top of a cell.
// Text is escaped here and must come in raw; Anchor is written as it is.
inline std::string SvgText(double x, double y, const std::string& Text, const char* Anchor = "start", int Size = 12) {
  return "<text x=\"" + Number("%.1f", x) + "\" y=\"" + Number("%.1f", y) + "\" text-anchor=\"" + Anchor +
         "\" font-size=\"" + std::to_string(Size) + "\">" + Escaped(Text) + "</text>\n";
}

inline std::string SvgLine(double x1, double y1, double x2, double y2, const char* Colour = "black") {
  return "<line x1=\"" + Number("%.1f", x1) + "\" y1=\"" + Number("%.1f", y1) + "\" x2=\"" + Number("%.1f", x2) +
         "\" y2=\"" + Number("%.1f", y2) + "\" stroke=\"" + Colour + "\" stroke-width=\"1\"/>\n";
}

// Six colours used in turn: curve 6 gets the colour of curve 0 again. A curve's line and its
// legend entry both ask with the same index, so they match.
inline const char* SvgColour(size_t s) {
  static const char* const Colours[] = {"#1f5fbf", "#c0392b", "#2e8b3e", "#8e44ad", "#d68910", "#148f9f"};
  return Colours[s % 6];
}

// Needs at least one curve, and in Columns one column index for each curve, in the same order.
// Column 0 of a row is taken as its pass. The first curve's column name serves as title and axis
// label for all of them.
inline std::string SvgCurves(const std::vector<Curve>& Curves, const std::vector<int>& Columns, bool Log) {
  const double W = 720, Left = 70, Right = 20, Top = 56, PlotH = 300;
  const double LegendTop = Top + PlotH + 50;
  // The legend takes 18 px a curve below the plot; the loop that draws the curves steps by the
  // same 18, so change both together.
  const double H = LegendTop + 18 * static_cast<double>(Curves.size()) + 10;
  const double PlotW = W - Left - Right;
  const std::string Name = Curves[0].Columns[Columns[0]];
  std::string Out = SvgStart(W, H, "Learning curve: " + Name + " against pass", Log ? "log scale" : "linear scale");
  Range R;
  // A log scale with nothing to show falls back to a linear one, but only if that has something to
  // show. Log is then cleared, so the range, the ticks and the points below all follow the linear
  // scale.
  if (Log && !CurveRange(Curves, Columns, true, R) && CurveRange(Curves, Columns, false, R)) {
    Out += SvgText(W / 2, Top - 4, "no value above 0 for a log scale: drawn on a linear scale", "middle", 11);
    Log = false;
  }
  if (!CurveRange(Curves, Columns, Log, R))
    return Out + SvgText(W / 2, Top + PlotH / 2, "no finite value to plot", "middle") + SvgEnd();
  // When the largest pass is 0, each point goes to the left edge instead of dividing by 0.
  auto X = [&](double Pass) { return Left + (R.MaxPass > 0 ? Pass / R.MaxPass : 0) * PlotW; };
  // SVG's y grows downwards, so R.High lands on Top and R.Low on Top + PlotH. On a log scale v and
  // R are both base-10 logarithms, and the caller must convert v first.
  auto Y = [&](double v) { return Top + (R.High - v) / (R.High - R.Low) * PlotH; };

  // Axes, ticks and labels.
  Out += "<rect x=\"" + Number("%.1f", Left) + "\" y=\"" + Number("%.1f", Top) + "\" width=\"" + Number("%.1f", PlotW) +
         "\" height=\"" + Number("%.1f", PlotH) + "\" fill=\"none\" stroke=\"black\"/>\n";
  for (double t : Ticks(0, R.MaxPass > 0 ? R.MaxPass : 1, 6)) {
    Out += SvgLine(X(t), Top + PlotH, X(t), Top + PlotH + 5);
    Out += SvgText(X(t), Top + PlotH + 18, Number("%.0f", t), "middle");
  }
  // On a log scale the ticks are sought between whole powers of ten, which may lie outside the
  // plot. With R from -2.3 to 0.4 the bounds are -3 and 1, and a tick at either is dropped by the
  // test in the loop.
  const std::vector<double> YTicks = Log ? Ticks(std::floor(R.Low), std::ceil(R.High), 6) : Ticks(R.Low, R.High, 6);
  for (double t : YTicks) {
    if (t < R.Low - 1e-9 || t > R.High + 1e-9) continue;
    Out += SvgLine(Left - 5, Y(t), Left, Y(t));
    Out += SvgLine(Left, Y(t), Left + PlotW, Y(t), "#dddddd");
    // A log tick is an exponent and is labelled with its value: t = -2 reads 0.01.
    Out += SvgText(Left - 8, Y(t) + 4, Number("%.3g", Log ? std::pow(10.0, t) : t), "end");
  }
  Out += SvgText(Left + PlotW / 2, Top + PlotH + 36, "pass", "middle");
  Out += "<text x=\"16\" y=\"" + Number("%.1f", Top + PlotH / 2) +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 16 " + Number("%.1f", Top + PlotH / 2) + ")\">" +
         Escaped(Name) + "</text>\n";

  // One polyline per curve, at most one point per horizontal half-pixel.
  for (size_t s = 0; s < Curves.size(); s++) {
    std::string Points;
    // Left of every possible x, so the first value that can be drawn is always kept.
    double LastX = -1;
    const std::vector<std::vector<double>>& Rows = Curves[s].Rows;
    for (size_t i = 0; i < Rows.size(); i++) {
      double v = Rows[i][Columns[s]];
      // Values that are not finite, or not above 0 on a log scale, are left out before the
      // logarithm is taken. The line then joins the points on either side of the gap.
      if (!std::isfinite(v) || (Log && !(v > 0))) continue;
      if (Log) v = std::log10(v);
      const double x = X(Rows[i][0]);
      // Thins long curves: 2000 passes over 630 px lie 0.315 px apart, so every second row is
      // kept. The last row is exempt, so that the curve reaches its end.
      if (x - LastX < 0.5 && i + 1 != Rows.size()) continue;
      LastX = x;
      if (!Points.empty()) Points += ' ';
      Points += Number("%.1f", x) + "," + Number("%.1f", Y(v));
    }
    Out += "<polyline fill=\"none\" stroke=\"" + std::string(SvgColour(s)) + "\" stroke-width=\"1.5\" points=\"" +
           Points + "\"/>\n";
    const double Ly = LegendTop + 18 * static_cast<double>(s);
    Out += SvgLine(Left, Ly - 4, Left + 24, Ly - 4, SvgColour(s));
    Out += SvgText(Left + 32, Ly, CurveLabel(Curves[s]));
  }
  return Out + SvgEnd();
}

// One weight as a square centred in its cell: area by its share of Scale,
// black when positive, outlined when negative.
inline std::string SvgSquare(double x, double y, double Cell, double Weight, double Scale) {
  if (!std::isfinite(Weight)) return SvgText(x + Cell / 2, y + Cell * 0.75, "?", "middle", 10);
  // The square root makes the area, not the side, follow the weight: in a 16 px cell a weight of
  // Scale / 4 gets a side of 7 against 14 for the largest. The 2 px taken off keep neighbours
  // apart. Scale must be at least the largest absolute weight, or the square outgrows its cell.
  const double Side = Scale > 0 ? std::sqrt(std::fabs(Weight) / Scale) * (Cell - 2) : 0;
  // A weight of 0, or one too small to be seen, leaves the cell's ground bare.
  if (Side < 0.05) return "";
  const double Offset = (Cell - Side) / 2;
  return "<rect x=\"" + Number("%.2f", x + Offset) + "\" y=\"" + Number("%.2f", y + Offset) + "\" width=\"" +
         Number("%.2f", Side) + "\" height=\"" + Number("%.2f", Side) + "\"" +
         (Weight > 0 ? " fill=\"black\"/>\n" : " fill=\"none\" stroke=\"black\" stroke-width=\"1\"/>\n");
}

// The fill is opaque and SVG paints in document order, so a frame has to be written before the
// squares that lie on it.
inline std::string SvgCellFrame(double x, double y, double Width, double Height) {
  return "<rect x=\"" + Number("%.1f", x) + "\" y=\"" + Number("%.1f", y) + "\" width=\"" + Number("%.1f", Width) +
         "\" height=\"" + Number("%.1f", Height) + "\" fill=\"#f2f2f2\" stroke=\"#bbbbbb\"/>\n";
}

// The Hinton diagram's cell (one weight) and margin, in px.
inline constexpr double HINTONCELL = 16, HINTONMARGIN = 20;

// A layer on the grid its inputs lie on: each unit's incoming weights as
// that grid, the threshold in a cell of its own beside the unit's name.
inline std::string SvgGridLayer(const Network& N, const Layer& L, double Top, double Scale) {
  const double Cell = HINTONCELL, Margin = HINTONMARGIN;
  const int Units = static_cast<int>(L.Weights.size());
  // Units are set out nearly square: 10 units give 4 to a row. SvgNetwork repeats this sum and the
  // map sizes below to reserve the space, so the two must stay equal.
  const int PerRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Units))));
  const double MapW = N.GridColumns * Cell, MapH = N.GridRows * Cell + 34;
  std::string Out;
  for (int u = 0; u < Units; u++) {
    // The 30 px leave room for the layer's heading, which SvgNetwork writes at Top + 16; 24 px
    // separate maps side by side.
    const double x = Margin + (u % PerRow) * (MapW + 24), top = Top + 30 + (u / PerRow) * MapH;
    Out += SvgText(x, top + 12, "unit " + std::to_string(u), "start", 11);
    if (L.HasThresholds) {
      Out += SvgText(x + MapW - Cell - 4, top + 12, "θ", "end", 11);
      Out += SvgCellFrame(x + MapW - Cell, top, Cell, Cell);
      Out += SvgSquare(x + MapW - Cell, top, Cell, L.Thresholds[u], Scale);
    }
    Out += SvgCellFrame(x, top + 18, MapW, N.GridRows * Cell);
    // The weights run along the grid row by row: with 5 columns, row 2 and column 3 is weight 13.
    for (int r = 0; r < N.GridRows; r++)
      for (int c = 0; c < N.GridColumns; c++)
        Out += SvgSquare(x + c * Cell, top + 18 + r * Cell, Cell, L.Weights[u][r * N.GridColumns + c], Scale);
  }
  return Out;
}

// The gap between a layer's inputs and its context units, in px.
inline double ContextGap(const Layer& L) { return L.Context > 0 ? 8 : 0; }

// A layer as a table: one row per unit, one column per input (with context:
// the inputs i0..., then apart from them the context units c0...); the
// threshold set apart.
inline std::string SvgRowLayer(const Layer& L, double Top, double Scale) {
  const double Cell = HINTONCELL, Margin = HINTONMARGIN;
  // L.Inputs counts the context units too, and they come last; Inputs is what remains without
  // them.
  const int Units = static_cast<int>(L.Weights.size()), Inputs = L.Inputs - L.Context;
  const double x0 = Margin + 60, top = Top + 40, Gap = ContextGap(L);
  const double Right = x0 + L.Inputs * Cell + Gap;  // the table's right edge
  // Columns from the first context unit on are shifted by the gap. With 4 inputs and 3 context
  // units, column 4 starts at x0 + 64 + 8, which is also where the context's frame begins.
  auto X = [&](int v) { return x0 + v * Cell + (v >= Inputs ? Gap : 0); };
  std::string Out;
  for (int v = 0; v < L.Inputs; v++) {
    // Past 20 inputs only every fifth column is numbered, as the labels would run into each other;
    // an empty name draws nothing.
    const std::string Name = L.Context > 0                  ? ColumnName(L, v, 20)
                             : L.Inputs <= 20 || v % 5 == 0 ? std::to_string(v)
                                                            : "";
    if (!Name.empty()) Out += SvgText(X(v) + Cell / 2, top - 6, Name, "middle", 9);
  }
  Out += SvgCellFrame(x0, top, Inputs * Cell, Units * Cell);
  if (L.Context > 0) Out += SvgCellFrame(X(Inputs), top, L.Context * Cell, Units * Cell);
  if (L.HasThresholds) {
    Out += SvgText(Right + 24 + Cell / 2, top - 6, "θ", "middle", 11);
    Out += SvgCellFrame(Right + 24, top, Cell, Units * Cell);
  }
  for (int u = 0; u < Units; u++) {
    Out += SvgText(Margin, top + u * Cell + 12, "unit " + std::to_string(u), "start", 11);
    for (int v = 0; v < L.Inputs; v++) Out += SvgSquare(X(v), top + u * Cell, Cell, L.Weights[u][v], Scale);
    if (L.HasThresholds) Out += SvgSquare(Right + 24, top + u * Cell, Cell, L.Thresholds[u], Scale);
  }
  return Out;
}

// The context's states as the run left them: a grey cell a unit, white 0,
// black 1, under their heading.
inline std::string SvgContext(const Network& N, double Top) {
  const double Cell = HINTONCELL, Margin = HINTONMARGIN;
  std::string Out =
      SvgText(Margin, Top + 16, "the context's states as saved (a copy of layer 1's): white 0, black 1", "start", 13);
  for (size_t u = 0; u < N.ContextStates.size(); u++) {
    const double x = Margin + 60 + static_cast<double>(u) * Cell;
    // States outside 0 to 1 are drawn as the nearer end, and one that is not finite as white, like
    // a 0.
    const double v = std::isfinite(N.ContextStates[u]) ? std::clamp<double>(N.ContextStates[u], 0.0, 1.0) : 0.0;
    // A state of 0.25 gives 255 * 0.75 = 191.25, so grey 191.
    const int Grey = static_cast<int>(std::lround(255 * (1 - v)));
    if (N.ContextStates.size() <= 20 || u % 5 == 0)
      Out += SvgText(x + Cell / 2, Top + 34, "c" + std::to_string(u), "middle", 9);
    Out += "<rect x=\"" + Number("%.1f", x) + "\" y=\"" + Number("%.1f", Top + 40) + "\" width=\"" +
           Number("%.1f", Cell) + "\" height=\"" + Number("%.1f", Cell) + "\" fill=\"rgb(" + std::to_string(Grey) +
           "," + std::to_string(Grey) + "," + std::to_string(Grey) + ")\" stroke=\"#999999\" stroke-width=\"0.5\"/>\n";
  }
  return Out;
}

// The key under the layers: what a full, a half and a quarter square
// stand for, filled and hollow.
inline std::string SvgWeightKey(double KeyTop) {
  const double Cell = HINTONCELL, Margin = HINTONMARGIN;
  std::string Out = SvgText(Margin, KeyTop + 12, "Key: area by size against the layer's largest", "start", 11);
  double x = Margin;
  for (double Share : {1.0, 0.5, 0.25, -1.0, -0.5, -0.25}) {
    // Drawn by the same SvgSquare as the weights, with a Scale of 1, so the key cannot drift from
    // the diagram: the 25% square has half the side of the full one.
    Out += SvgCellFrame(x, KeyTop + 20, Cell, Cell) + SvgSquare(x, KeyTop + 20, Cell, Share, 1.0);
    const std::string Label = (Share > 0 ? "+" : "-") + Number("%.0f", 100 * std::fabs(Share)) + "%";
    Out += SvgText(x + Cell + 4, KeyTop + 32, Label, "start", 11);
    x += Cell + 50;
  }
  return Out;
}

// Works in two passes, because SvgStart writes the picture's size before anything else. The first
// gives each layer its top and height and widens the picture as needed; the second draws in those
// places. Any spacing changed in a drawing function must be changed here as well.
inline std::string SvgNetwork(const Network& N) {
  const double Cell = HINTONCELL, Margin = HINTONMARGIN;
  // Lay out every layer first, to know the size of the picture.
  struct Placed {
    // Points into N.Layers, which stays unchanged for the whole call.
    const Layer* L;
    double Top, Height;
  };
  std::vector<Placed> Layout;
  double Width = 2 * Margin, y = 60;
  for (const Layer& L : N.Layers) {
    const int Units = static_cast<int>(L.Weights.size());
    Width = std::max(Width, 2 * Margin + 7.0 * static_cast<double>(LayerHeading(N, L).size()));  // the heading, 13 px
    double Height;
    if (OnGrid(N, L)) {
      const int PerRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Units))));
      // Division rounded up: 10 units at 4 to a row take (10 + 3) / 4 = 3 rows.
      const int Rows = (Units + PerRow - 1) / PerRow;
      const double MapW = N.GridColumns * Cell, MapH = N.GridRows * Cell + 34;
      Width = std::max(Width, 2 * Margin + PerRow * (MapW + 24) - 24);
      Height = Rows * MapH + 30;
    } else {
      Width = std::max(Width, 2 * Margin + 60 + L.Inputs * Cell + ContextGap(L) + (L.HasThresholds ? 24 + Cell : 0));
      // 40 px above the table for the heading and the column labels, 16 below it.
      Height = Units * Cell + 56;
    }
    Layout.push_back({&L, y, Height});
    y += Height + 10;
  }
  // The states are drawn only when there is one for each context unit; otherwise the strip is left
  // out and takes no room.
  const bool Context = N.Context > 0 && static_cast<int>(N.ContextStates.size()) == N.Context;
  const double ContextTop = y;
  if (Context) {
    Width = std::max({Width, 2 * Margin + 60 + N.Context * Cell, 2 * Margin + 7.0 * 70});
    y += 40 + Cell + 10;
  }
  const double KeyTop = y + 4;
  Width = std::max(Width, 2 * Margin + 6 * (Cell + 50));
  std::string Out =
      SvgStart(Width, KeyTop + 2 * Cell + 24, N.Program + ": Hinton diagram of the weights", NetworkTitle(N));
  for (const Placed& P : Layout) {
    // Each layer has its own scale, so squares can be compared within a layer but not between
    // layers.
    const double Scale = LayerScale(*P.L);
    Out += SvgText(Margin, P.Top + 16, LayerHeading(N, *P.L), "start", 13);
    Out += OnGrid(N, *P.L) ? SvgGridLayer(N, *P.L, P.Top, Scale) : SvgRowLayer(*P.L, P.Top, Scale);
  }
  if (Context) Out += SvgContext(N, ContextTop);
  return Out + SvgWeightKey(KeyTop) + SvgEnd();
}

// Needs at least one hidden row, whose length sets the block's width. The output codes are
// optional: with none, Outputs is 0 and the second block, its width and its part of the title all
// drop out.
inline std::string SvgCodes(const Codes& C) {
  const double Cell = 18, Left = 70, Top = 70;
  const size_t Hidden = C.Hidden[0].size(), Outputs = C.Output.empty() ? 0 : C.Output[0].size();
  const double OutLeft = Left + Hidden * Cell + 30;
  const double W = std::max(360.0, (Outputs ? OutLeft + Outputs * Cell : Left + Hidden * Cell) + 30);
  const double H = Top + C.Hidden.size() * Cell + 40;
  std::string Out = SvgStart(
      W, H,
      !C.About.empty() ? C.About + " of each row"
                       : "Hidden code of each row" + std::string(Outputs ? ", and its output code" : ""),
      C.HiddenFile + (Outputs && C.About.empty() ? " and " + C.OutputFile : "") + "; shade by state: white 0, black 1");
  // Draws one block of codes, a line for each row. Both blocks start at the same Top, so row r of
  // the outputs stands level with row r of the hidden units, and one set of row labels at the left
  // serves both. Rows must not be empty, as the heading is centred by its first row.
  auto Block = [&](const std::vector<std::vector<double>>& Rows, double x0, const std::string& Head) {
    std::string B = SvgText(x0 + Rows[0].size() * Cell / 2, Top - 10, Head, "middle", 12);
    for (size_t r = 0; r < Rows.size(); r++)
      for (size_t c = 0; c < Rows[r].size(); c++) {
        const double v = std::isfinite(Rows[r][c]) ? std::clamp(Rows[r][c], 0.0, 1.0) : 0.0;
        const int Grey = static_cast<int>(std::lround(255 * (1 - v)));
        B += "<rect x=\"" + Number("%.1f", x0 + c * Cell) + "\" y=\"" + Number("%.1f", Top + r * Cell) + "\" width=\"" +
             Number("%.1f", Cell) + "\" height=\"" + Number("%.1f", Cell) + "\" fill=\"rgb(" + std::to_string(Grey) +
             "," + std::to_string(Grey) + "," + std::to_string(Grey) +
             ")\" stroke=\"#999999\" stroke-width=\"0.5\"/>\n";
      }
    return B;
  };
  Out += Block(C.Hidden, Left, (C.HiddenAreOutputs ? "outputs (" : "hidden units (") + std::to_string(Hidden) + ")");
  if (Outputs) Out += Block(C.Output, OutLeft, "outputs (" + std::to_string(Outputs) + ")");
  // When there are labels, one is needed for each hidden row.
  for (size_t r = 0; r < C.Hidden.size(); r++)
    Out +=
        SvgText(Left - 8, Top + r * Cell + 13, C.Labels.empty() ? "row " + std::to_string(r) : C.Labels[r], "end", 11);
  return Out + SvgEnd();
}

// A picture of the terminal: Text (its lines, drawn without colour) in a
// monospaced font, a line of the terminal a line of the picture.
inline std::string SvgScreen(const std::string& Text, const Style& S) {
  std::vector<std::string> Lines;
  // A newline at the end adds no empty line: "a\nb\n" gives two lines, while an empty line in the
  // middle is kept and takes its height.
  for (size_t Start = 0, End; Start < Text.size(); Start = End + 1) {
    End = Text.find('\n', Start);
    // Without this, text lacking a final newline would leave End at npos; End + 1 would wrap to 0
    // and the loop would start over without end.
    if (End == std::string::npos) End = Text.size();
    Lines.push_back(Text.substr(Start, End - Start));
  }
  const double Cell = 8.4, Line = 16;
  const double W = S.Width * Cell + 20, H = Lines.size() * Line + 20;
  std::string Out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    Number("%.0f", W) + "\" height=\"" + Number("%.0f", H) + "\" viewBox=\"0 0 " + Number("%.0f", W) +
                    " " + Number("%.0f", H) + "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#1e1e1e\"/>\n";
  // textLength holds each line to 8.4 px a column whatever font the viewer has, so columns stay
  // aligned from line to line. Columns are counted as bytes that do not continue a UTF-8
  // character, so a block glyph of three bytes counts once. xml:space keeps the runs of spaces
  // that the layout rests on.
  for (size_t i = 0; i < Lines.size(); i++)
    Out += "<text x=\"10\" y=\"" + Number("%.1f", 20 + i * Line) +
           "\" xml:space=\"preserve\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"14\" "
           "textLength=\"" +
           Number("%.1f", static_cast<double>(std::count_if(Lines[i].begin(), Lines[i].end(),
                                                            [](unsigned char c) { return (c & 0xC0) != 0x80; })) *
                              Cell) +
           "\" fill=\"#e0e0e0\">" + Escaped(Lines[i]) + "</text>\n";
  return Out + "</svg>\n";
}

}  // namespace nnview
