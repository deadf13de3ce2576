// nnview trace: where a sequence experiment's error falls, from its error
// trace (--error-trace, formats/nntracefile.h). One pass of it (the last
// training pass, or the test pass) drawn as the error of each presentation
// along a stretch of them, its goal's symbol under each; or as the mean
// error by goal symbol, by the goal's place in its word, or by the
// presentation's place in its sequence modulo a period. In the terminal or
// as SVG.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "nntracefile.h"
#include "nnviewdraw.h"
#include "nnviewsvg.h"

namespace nnview {

// One pass of a trace: its lines in the order presented.
struct TracePass {
  std::string File, About;
  bool Test = false;
  std::vector<nn::TraceLine> Lines;
};

inline TracePass PassOf(const std::string& File, const nn::Trace& T, bool Test) {
  TracePass P{File, T.About, Test, {}};
  for (const nn::TraceLine& L : T.Lines)
    if (L.Test == Test) P.Lines.push_back(L);
  return P;
}

inline std::string PassCalled(const TracePass& P) { return P.Test ? "the test pass" : "the last training pass"; }

// The experiment a trace is of: the first word of its first line.
inline std::string ExperimentOf(const std::string& About) { return About.substr(0, About.find(' ')); }

// The columns text takes in a terminal (UTF-8: its lead bytes).
inline int Columns(const std::string& Text) {
  int n = 0;
  for (unsigned char c : Text) n += (c & 0xC0) != 0x80;
  return n;
}

// Text cut to at most Width columns, its last column a mark where cut.
inline std::string Cut(const std::string& Text, int Width, const Style& S) {
  if (Columns(Text) <= Width) return Text;
  std::string Out;
  int n = 0;
  for (size_t i = 0; i < Text.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if ((c & 0xC0) != 0x80 && ++n == Width) break;
    Out += Text[i];
  }
  return Out + (S.Ascii ? "~" : "…");
}

// ---------------------------------------------------------------------------
// Means

// The presentations of one kind: how many, and their errors' sum.
struct Group {
  std::string Label;
  long Count = 0;
  double Sum = 0;
  double Mean() const { return Count > 0 ? Sum / static_cast<double>(Count) : 0; }
};

// The mean error of each kind of presentation, the kinds in order.
struct Means {
  std::string Heading;  // the label column's: "goal", "place", "position"
  std::string Of;       // what the kinds are, for the title
  std::string Key;      // a line saying what a label means; may be empty
  std::vector<Group> Groups;
};

// By the goal's symbol, the symbols in byte order.
inline Means BySymbol(const TracePass& P) {
  std::map<std::string, Group> Of;
  for (const nn::TraceLine& L : P.Lines) {
    Group& G = Of[L.Goal];
    G.Label = Shown(L.Goal);
    G.Count++;
    G.Sum += L.Error;
  }
  Means M{"goal", "goal symbol", "", {}};
  for (const auto& [Symbol, G] : Of) M.Groups.push_back(G);
  return M;
}

// The place of each line's goal in its word: 0 where the goal begins a
// word (its onset), else one more than the line before in its sequence; a
// sequence's first line (whose input begins its first word) 1 unless its
// goal begins a word.
inline std::vector<long> PlacesInWord(const TracePass& P) {
  std::vector<long> Place(P.Lines.size());
  for (size_t k = 0; k < P.Lines.size(); k++) {
    const nn::TraceLine& L = P.Lines[k];
    const bool Follows = k > 0 && P.Lines[k - 1].Sequence == L.Sequence && P.Lines[k - 1].Position + 1 == L.Position;
    Place[k] = L.Onset ? 0 : Follows ? Place[k - 1] + 1 : 1;
  }
  return Place;
}

// Groups of the places given, from 0 to the largest.
inline std::vector<Group> ByPlace(const TracePass& P, const std::vector<long>& Place) {
  std::vector<Group> Groups;
  for (size_t k = 0; k < Place.size(); k++) {
    if (Place[k] >= static_cast<long>(Groups.size())) Groups.resize(static_cast<size_t>(Place[k]) + 1);
    Groups[static_cast<size_t>(Place[k])].Count++;
    Groups[static_cast<size_t>(Place[k])].Sum += P.Lines[k].Error;
  }
  for (size_t g = 0; g < Groups.size(); g++) Groups[g].Label = std::to_string(g);
  return Groups;
}

// Whether any goal of the pass begins a word: only then has it places in words.
inline bool HasOnsets(const TracePass& P) {
  return std::any_of(P.Lines.begin(), P.Lines.end(), [](const nn::TraceLine& L) { return L.Onset; });
}

inline Means ByWordPlace(const TracePass& P) {
  return {"place", "the goal's place in its word", "place: the goal's place in its word, 0 where it begins the word",
          ByPlace(P, PlacesInWord(P))};
}

// By the presentation's place in its sequence modulo Period.
inline Means ByPeriod(const TracePass& P, long Period) {
  std::vector<long> Place;
  for (const nn::TraceLine& L : P.Lines) Place.push_back(L.Position % Period);
  Means M{"position", "the position in the sequence modulo " + std::to_string(Period),
          "position: the presentation's place in its sequence (from 0) modulo " + std::to_string(Period),
          ByPlace(P, Place)};
  for (long g = static_cast<long>(M.Groups.size()); g < Period; g++) M.Groups.push_back({std::to_string(g), 0, 0});
  return M;
}

// The largest finite mean of the groups that have presentations; 0 where none.
inline double LargestMean(const Means& M) {
  double Largest = 0;
  for (const Group& G : M.Groups)
    if (G.Count > 0 && std::isfinite(G.Mean())) Largest = std::max(Largest, G.Mean());
  return Largest;
}

// A mean as the tables and bars tell it: four decimals, or four figures
// where it is too large for its column (a network that diverged).
inline std::string MeanText(double Mean) { return Number(std::fabs(Mean) < 1e5 ? "%.4f" : "%.4g", Mean); }

inline std::string MeansTitle(const TracePass& P, const Means& M) {
  return P.File + ": " + P.About + ": the mean error by " + M.Of + ", " + PassCalled(P) + " (" +
         Counted(P.Lines.size(), "presentation") + ")";
}

// A bar of Length columns in eighths: full blocks and a partial one (ASCII:
// a # a column, rounded).
inline std::string Bar(double Length, const Style& S) {
  if (!(Length > 0)) return "";
  if (S.Ascii) return std::string(static_cast<size_t>(std::lround(Length)), '#');
  static const char* const Eighths[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  const long e = std::lround(Length * 8);
  std::string Out;
  for (long k = 0; k < e / 8; k++) Out += "█";
  return Out + Eighths[e % 8];
}

// The means as a table, a line a kind: its label, its presentations, its
// mean error and a bar of it against the largest.
inline std::string DrawMeans(const TracePass& P, const Means& M, const Style& S) {
  std::string Out = Wrapped(MeansTitle(P, M), S.Width);
  if (!M.Key.empty()) Out += Wrapped(M.Key, S.Width);
  int Label = Columns(M.Heading);
  for (const Group& G : M.Groups) Label = std::max(Label, std::min(Columns(G.Label), 24));
  const std::string Head =
      M.Heading + std::string(static_cast<size_t>(Label - Columns(M.Heading)), ' ') + "  presentations  mean error";
  Out += Head + "\n";
  const double Largest = LargestMean(M);
  const int Room = std::max(10, S.Width - Columns(Head) - 1);
  for (const Group& G : M.Groups) {
    const std::string Name = Cut(G.Label, 24, S);
    std::string Line = Name + std::string(static_cast<size_t>(Label - Columns(Name)), ' ') +
                       Number("  %13.0f", static_cast<double>(G.Count));
    if (G.Count == 0) {
      Out += Line + "           -\n";
      continue;
    }
    const std::string Mean = MeanText(G.Mean());
    Line += "  " + std::string(Mean.size() < 10 ? 10 - Mean.size() : 0, ' ') + Mean + " ";
    if (std::isfinite(G.Mean()) && Largest > 0) Line += Painted(S, 4, Bar(G.Mean() / Largest * Room, S));
    Out += Trimmed(Line) + "\n";
  }
  return Out;
}

// The means as SVG: a horizontal bar a kind, its mean at its end.
inline std::string SvgMeans(const TracePass& P, const Means& M) {
  size_t Longest = M.Heading.size();
  for (const Group& G : M.Groups) Longest = std::max(Longest, static_cast<size_t>(std::min(Columns(G.Label), 24)));
  const double Row = 16, Left = 20 + 7 * static_cast<double>(Longest) + 100, BarW = 420, Top = 84;
  const double W = Left + BarW + 80, H = Top + Row * static_cast<double>(M.Groups.size()) + 50;
  std::string Out = SvgStart(W, H, ExperimentOf(P.About) + ": the mean error by " + M.Of,
                             P.About + ", " + PassCalled(P) + ", " + Counted(P.Lines.size(), "presentation"));
  if (!M.Key.empty()) Out += SvgText(20, 60, M.Key, "start", 11);
  Out += SvgText(20, Top - 4, M.Heading, "start", 11);
  Out += SvgText(Left - 8, Top - 4, "presentations", "end", 11);
  const double Largest = LargestMean(M);
  for (size_t g = 0; g < M.Groups.size(); g++) {
    const Group& G = M.Groups[g];
    const double y = Top + Row * static_cast<double>(g);
    Out += SvgText(20, y + 12, Cut(G.Label, 24, Style{true}), "start", 11);
    Out += SvgText(Left - 8, y + 12, std::to_string(G.Count), "end", 11);
    if (G.Count == 0) continue;
    const bool Finite = std::isfinite(G.Mean());
    const double Length = Finite && Largest > 0 ? G.Mean() / Largest * BarW : 0;
    if (Length > 0)
      Out += "<rect x=\"" + Number("%.1f", Left) + "\" y=\"" + Number("%.1f", y + 2) + "\" width=\"" +
             Number("%.1f", Length) + "\" height=\"" + Number("%.1f", Row - 4) + "\" fill=\"" + SvgColour(0) + "\"/>\n";
    Out += SvgText(Left + Length + 6, y + 12, MeanText(G.Mean()), "start", 11);
  }
  const double Axis = Top + Row * static_cast<double>(M.Groups.size()) + 4;
  Out += SvgLine(Left, Top, Left, Axis);
  Out += SvgText(Left + BarW / 2, Axis + 20, "mean error (sum of squared errors over the outputs)", "middle", 11);
  return Out + SvgEnd();
}

// ---------------------------------------------------------------------------
// The error along the presentations

// The layout of a pass, the same whatever stretch of it is drawn: the
// scale's top (the pass's largest finite error), and the columns a
// presentation takes (its goal's symbol, at most 8, and a space between
// where wider than one).
struct TraceLayout {
  double Top = 1;
  int Cell = 1, Step = 1;
  int Margin = 1;  // the scale's labels
  std::vector<double> Tick;
};

inline constexpr int TRACEHEIGHT = 12;  // lines of the plot in the terminal

inline TraceLayout LayoutOf(const TracePass& P) {
  TraceLayout L;
  double Top = 0;
  for (const nn::TraceLine& Line : P.Lines) {
    if (std::isfinite(Line.Error)) Top = std::max(Top, Line.Error);
    L.Cell = std::max(L.Cell, std::min(8, Columns(Shown(Line.Goal))));
  }
  L.Top = Top > 0 && Top <= 1e300 ? Top : 1;
  L.Step = L.Cell + (L.Cell > 1 ? 1 : 0);
  L.Tick = Ticks(0, L.Top, 3);
  for (double t : L.Tick) L.Margin = std::max(L.Margin, static_cast<int>(Number("%.3g", t).size()) + 1);
  return L;
}

// The presentations a line of the terminal holds.
inline int FitsAcross(const TraceLayout& L, const Style& S) { return std::max(1, (S.Width - L.Margin - 1) / L.Step); }

// Which presentations are numbered under the axis: every Every-th, room
// enough between them for their numbers.
inline long NumberedEvery(long Last, double Step) {
  const double Room = static_cast<double>(std::to_string(Last).size()) + 1;
  for (long Every = 1;; Every *= 10)
    for (long m : {1L, 2L, 5L})
      if (static_cast<double>(Every * m) * Step >= Room) return Every * m;
}

inline std::string TraceTitle(const TracePass& P, long From, long Count) {
  return P.File + ": " + P.About + ": the error of each presentation of " + PassCalled(P) + ", " +
         std::to_string(From) + " to " + std::to_string(From + Count - 1) + " of " + std::to_string(P.Lines.size()) +
         ", its goal's symbol under it";
}

// One strip of the plot: presentations From to From + Count - 1 as bars
// from 0 on the pass's scale, their goals' symbols and numbers under the
// axis.
inline std::string TraceStrip(const TracePass& P, const TraceLayout& L, long From, long Count, const Style& S) {
  const int H = TRACEHEIGHT;
  std::vector<std::string> TickAt(H + 1);  // the line of each tick; H: the axis
  for (double t : L.Tick) TickAt[static_cast<size_t>(H - std::lround(t / L.Top * H))] = Number("%.3g", t);
  std::string Out;
  for (int r = 0; r <= H; r++) {
    const std::string& Mark = TickAt[static_cast<size_t>(r)];
    std::string Line = std::string(static_cast<size_t>(L.Margin) - Mark.size(), ' ') + Mark;
    if (r == H) {
      Line += S.Ascii ? "+" : "└";
      for (long k = 0; k < Count * L.Step; k++) Line += S.Ascii ? "-" : "─";
      Out += Line + "\n";
      break;
    }
    Line += Mark.empty() ? (S.Ascii ? "|" : "│") : (S.Ascii ? "+" : "┤");
    std::string Cells;
    for (long k = From; k < From + Count; k++) {
      const double e = P.Lines[static_cast<size_t>(k)].Error;
      std::string Glyph = " ";
      if (!std::isfinite(e)) {
        Glyph = r == H - 1 ? "?" : " ";
      } else {
        // The bar's height in eighths of a line, and what of it lies on line r.
        const long Eighths = std::lround(std::clamp(e / L.Top, 0.0, 1.0) * H * 8);
        const long In = std::clamp(Eighths - 8L * (H - 1 - r), 0L, 8L);
        static const char* const Unicode[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
        Glyph = S.Ascii ? (In >= 4 ? "#" : " ") : Unicode[In];
        if (In > 0 && !S.Ascii) Glyph = Painted(S, 4, Glyph);
      }
      for (int c = 0; c < L.Cell; c++) Cells += Glyph;
      if (L.Step > L.Cell) Cells += ' ';
    }
    Out += Trimmed(Line + Cells) + "\n";
  }
  std::string Labels(static_cast<size_t>(L.Margin) + 1, ' ');
  for (long k = From; k < From + Count; k++) {
    const std::string Symbol = Cut(Shown(P.Lines[static_cast<size_t>(k)].Goal), L.Cell, S);
    Labels += Symbol + std::string(static_cast<size_t>(L.Step - Columns(Symbol)), ' ');
  }
  Out += Trimmed(Labels) + "\n";
  std::string Numbers(static_cast<size_t>(L.Margin + 1 + Count * L.Step) + 24, ' ');
  const long Every = NumberedEvery(From + Count - 1, L.Step);
  size_t Free = 0;  // the first column a number may take
  for (long k = From; k < From + Count; k++) {
    if (k % Every != 0) continue;
    const size_t At = static_cast<size_t>(L.Margin + 1 + (k - From) * L.Step);
    const std::string Text = std::to_string(k);
    if (At < Free) continue;
    Numbers.replace(At, Text.size(), Text);
    Free = At + Text.size() + 1;
  }
  return Out + Trimmed(Numbers) + "\n";
}

// The stretch in the terminal: in strips of what fits across, one under
// another, all on one scale.
inline std::string DrawTrace(const TracePass& P, long From, long Count, const Style& S) {
  const TraceLayout L = LayoutOf(P);
  std::string Out = Wrapped(TraceTitle(P, From, Count), S.Width);
  Out += Wrapped("error: the sum of squared errors over the outputs", S.Width);
  const long Across = FitsAcross(L, S);
  for (long First = From; First < From + Count; First += Across)
    Out += "\n" + TraceStrip(P, L, First, std::min(Across, From + Count - First), S);
  return Out;
}

// The stretch as SVG: the errors as a line of points, each goal's symbol
// under its point (upright where symbols are longer than a character).
inline std::string SvgTrace(const TracePass& P, long From, long Count) {
  const TraceLayout L = LayoutOf(P);
  size_t Longest = 1;
  for (long k = From; k < From + Count; k++)
    Longest =
        std::max(Longest, static_cast<size_t>(std::min(Columns(Shown(P.Lines[static_cast<size_t>(k)].Goal)), 24)));
  const bool Upright = Longest > 1;
  const double Step = Upright ? 14 : 12, Left = 70, Right = 20, Top = 56, PlotH = 240;
  const double PlotW = Step * static_cast<double>(Count);
  const double Under = Upright ? 6.5 * static_cast<double>(Longest) + 12 : 16;
  const double W = Left + PlotW + Right, H = Top + PlotH + Under + 64;
  std::string Out = SvgStart(W, H, ExperimentOf(P.About) + ": the error along the presentations",
                             P.About + ", " + PassCalled(P) + ", " + std::to_string(From) + " to " +
                                 std::to_string(From + Count - 1) + " of " + std::to_string(P.Lines.size()));
  auto X = [&](long k) { return Left + Step * (static_cast<double>(k - From) + 0.5); };
  auto Y = [&](double e) { return Top + (1 - std::clamp(e / L.Top, 0.0, 1.0)) * PlotH; };
  Out += "<rect x=\"" + Number("%.1f", Left) + "\" y=\"" + Number("%.1f", Top) + "\" width=\"" + Number("%.1f", PlotW) +
         "\" height=\"" + Number("%.1f", PlotH) + "\" fill=\"none\" stroke=\"black\"/>\n";
  for (double t : Ticks(0, L.Top, 5)) {
    Out += SvgLine(Left - 5, Y(t), Left, Y(t));
    Out += SvgLine(Left, Y(t), Left + PlotW, Y(t), "#dddddd");
    Out += SvgText(Left - 8, Y(t) + 4, Number("%.3g", t), "end");
  }
  // The points, a line through each run of finite ones; a ? where one is not.
  std::string Points;
  const auto EndLine = [&] {
    if (!Points.empty())
      Out += "<polyline fill=\"none\" stroke=\"" + std::string(SvgColour(0)) + "\" stroke-width=\"1.2\" points=\"" +
             Points + "\"/>\n";
    Points.clear();
  };
  for (long k = From; k < From + Count; k++) {
    const double e = P.Lines[static_cast<size_t>(k)].Error;
    if (!std::isfinite(e)) {
      EndLine();
      Out += SvgText(X(k), Top + PlotH - 4, "?", "middle", 10);
      continue;
    }
    Points += (Points.empty() ? "" : " ") + Number("%.1f", X(k)) + "," + Number("%.1f", Y(e));
  }
  EndLine();
  for (long k = From; k < From + Count; k++) {
    const double e = P.Lines[static_cast<size_t>(k)].Error;
    if (std::isfinite(e))
      Out += "<circle cx=\"" + Number("%.1f", X(k)) + "\" cy=\"" + Number("%.1f", Y(e)) + "\" r=\"2\" fill=\"" +
             SvgColour(0) + "\"/>\n";
    const std::string Symbol = Cut(Shown(P.Lines[static_cast<size_t>(k)].Goal), 24, Style{true});
    const double y = Top + PlotH + 14;
    if (Upright)
      Out += "<text x=\"" + Number("%.1f", X(k) + 4) + "\" y=\"" + Number("%.1f", y - 8) +
             "\" text-anchor=\"end\" font-size=\"11\" transform=\"rotate(-90 " + Number("%.1f", X(k) + 4) + " " +
             Number("%.1f", y - 8) + ")\">" + Escaped(Symbol) + "</text>\n";
    else
      Out += SvgText(X(k), y, Symbol, "middle", 11);
  }
  const double Axis = Top + PlotH + Under;
  const long Every = NumberedEvery(From + Count - 1, Step / 7);
  for (long k = From; k < From + Count; k++)
    if (k % Every == 0) {
      Out += SvgLine(X(k), Top + PlotH, X(k), Top + PlotH + 4);
      Out += SvgText(X(k), Axis + 14, std::to_string(k), "middle", 10);
    }
  Out += SvgText(Left + PlotW / 2, Axis + 34, "presentation, its goal's symbol under it", "middle", 11);
  const std::string Mid = Number("%.1f", Top + PlotH / 2);
  Out += "<text x=\"16\" y=\"" + Mid + "\" text-anchor=\"middle\" font-size=\"11\" transform=\"rotate(-90 16 " + Mid +
         ")\">error (sum of squared errors over the outputs)</text>\n";
  return Out + SvgEnd();
}

}  // namespace nnview
