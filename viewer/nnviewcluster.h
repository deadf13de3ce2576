// nnview cluster: the rows' codes of one layer clustered hierarchically by
// average linkage on Euclidean distance, drawn as a tree (a dendrogram) in
// the terminal or as SVG.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nnviewdraw.h"
#include "nnviewlayer.h"
#include "nnviewsvg.h"

namespace nnview {

// The rows the tree is drawn for at most: its distances take rows^2 / 2
// numbers, and a taller tree cannot be read.
inline constexpr size_t MAXTREEROWS = 4096;

// A tree over n rows: nodes 0 to n-1 are the rows, node n + k the k-th join,
// of nodes Left[k] and Right[k] at distance Height[k]; the last join is the
// top.
struct Tree {
  size_t Rows = 0;
  std::vector<size_t> Left, Right, Size;
  std::vector<double> Height;
};

inline double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double Sum = 0;
  for (size_t i = 0; i < a.size(); i++) Sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(Sum);
}

// Average linkage: the distance between two clusters is the mean of the
// distances between a row of one and a row of the other. The pair joined
// next is the closest, the first (in the order of their first rows) where
// several are equally close; each cluster keeps its nearest, so a join costs
// a scan of the rows only where the nearest was one of the pair.
inline Tree AverageLinkage(const std::vector<std::vector<double>>& Codes) {
  const size_t n = Codes.size();
  Tree T;
  T.Rows = n;
  std::vector<double> D(n * (n - 1) / 2);  // D[i * (i - 1) / 2 + j] for j < i
  auto At = [&](size_t i, size_t j) -> double& { return i > j ? D[i * (i - 1) / 2 + j] : D[j * (j - 1) / 2 + i]; };
  for (size_t i = 1; i < n; i++)
    for (size_t j = 0; j < i; j++) At(i, j) = Distance(Codes[i], Codes[j]);
  std::vector<size_t> Node(n), Members(n, 1), Near(n, n);
  std::vector<double> NearD(n, HUGE_VAL);
  std::vector<bool> Live(n, true);
  for (size_t i = 0; i < n; i++) Node[i] = i;
  auto Rescan = [&](size_t i) {
    Near[i] = n;
    NearD[i] = HUGE_VAL;
    for (size_t j = 0; j < n; j++)
      if (Live[j] && j != i && At(i, j) < NearD[i]) Near[i] = j, NearD[i] = At(i, j);
  };
  for (size_t i = 0; i < n; i++) Rescan(i);
  for (size_t Join = 0; Join + 1 < n; Join++) {
    size_t a = n;
    for (size_t i = 0; i < n; i++)
      if (Live[i] && (a == n || NearD[i] < NearD[a])) a = i;
    const size_t b = Near[a];  // a < b: a tie at a lower b would have been a's nearest
    T.Left.push_back(Node[a]);
    T.Right.push_back(Node[b]);
    T.Height.push_back(NearD[a]);
    T.Size.push_back(Members[a] + Members[b]);
    Live[b] = false;
    for (size_t k = 0; k < n; k++)
      if (Live[k] && k != a)
        At(k, a) = (static_cast<double>(Members[a]) * At(k, a) + static_cast<double>(Members[b]) * At(k, b)) /
                   static_cast<double>(Members[a] + Members[b]);
    Members[a] += Members[b];
    Node[a] = n + Join;
    for (size_t k = 0; k < n; k++) {
      if (!Live[k]) continue;
      if (k == a || Near[k] == a || Near[k] == b)
        Rescan(k);
      else if (At(k, a) < NearD[k] || (At(k, a) == NearD[k] && a < Near[k]))
        Near[k] = a, NearD[k] = At(k, a);
    }
  }
  return T;
}

// The rows in the order the tree lists them: each join's left side first.
inline std::vector<size_t> LeafOrder(const Tree& T) {
  std::vector<size_t> Order, Stack;
  if (T.Rows > 0) Stack.push_back(T.Rows == 1 ? 0 : 2 * T.Rows - 2);
  while (!Stack.empty()) {
    const size_t Node = Stack.back();
    Stack.pop_back();
    if (Node < T.Rows) {
      Order.push_back(Node);
    } else {
      Stack.push_back(T.Right[Node - T.Rows]);
      Stack.push_back(T.Left[Node - T.Rows]);
    }
  }
  return Order;
}

// Where each node lies: its place down the list (a row's; a join's midway
// between its sides', in half steps) and its distance.
struct TreePlaces {
  std::vector<size_t> Order;
  std::vector<double> Y, Height;
};

inline TreePlaces PlaceTree(const Tree& T) {
  TreePlaces P;
  P.Order = LeafOrder(T);
  P.Y.assign(T.Rows == 0 ? 0 : 2 * T.Rows - 1, 0.0);
  P.Height.assign(P.Y.size(), 0.0);
  for (size_t k = 0; k < P.Order.size(); k++) P.Y[P.Order[k]] = static_cast<double>(k);
  for (size_t j = 0; j + 1 < T.Rows; j++) {
    P.Y[T.Rows + j] = (P.Y[T.Left[j]] + P.Y[T.Right[j]]) / 2;
    P.Height[T.Rows + j] = T.Height[j];
  }
  return P;
}

inline std::string TreeTitle(const LayerCodes& K) {
  return K.File + ": " + K.About + ", " + K.LayerName + " (" + Counted(K.Codes[0].size(), "unit") + "): the " + K.Kind +
         "s clustered by average linkage on Euclidean distance";
}

inline std::string TopJoin(const Tree& T, const std::string& Kind) {
  if (T.Rows < 2) return "one " + Kind + ": nothing to join";
  const size_t L = T.Left.back(), R = T.Right.back();
  auto Size = [&](size_t Node) { return Node < T.Rows ? size_t{1} : T.Size[Node - T.Rows]; };
  return "the top join, at distance " + Number("%.4g", T.Height.back()) + ", joins " + Counted(Size(L), Kind) +
         " with " + Counted(Size(R), Kind);
}

// The tree in text: a line per row, its label, then the branches rightward
// to the distance of each join, a scale of distance under them.
inline std::string DrawTree(const LayerCodes& K, const Tree& T, const std::vector<std::string>& Given, const Style& S) {
  std::string Out = Wrapped(TreeTitle(K), S.Width);
  for (const std::string& g : Given) Out += Wrapped(g, S.Width);
  const TreePlaces P = PlaceTree(T);
  size_t Margin = 1;
  for (const std::string& l : K.Labels) Margin = std::max(Margin, l.size() + 1);
  const int Columns = std::max(10, S.Width - static_cast<int>(Margin) - 1);
  const double Top = T.Rows > 1 ? T.Height.back() : 0;
  // (Clamped: a join's distance may lie a rounding above the top's.)
  auto Column = [&](double h) {
    return Top > 0 ? std::clamp(static_cast<int>(std::lround(h / Top * (Columns - 1))), 0, Columns - 1) : 0;
  };
  // Each cell's joints (1 up, 2 down, 4 left, 8 right), two lines a row so a
  // join midway between rows lies on a line of its own.
  const size_t Lines = T.Rows == 0 ? 0 : 2 * T.Rows - 1;
  std::vector<std::vector<int>> Cell(Lines, std::vector<int>(static_cast<size_t>(Columns), 0));
  for (size_t j = 0; j + 1 < T.Rows; j++) {
    const int x = Column(T.Height[j]);
    const size_t y = static_cast<size_t>(2 * P.Y[T.Rows + j]);
    for (size_t Side : {T.Left[j], T.Right[j]}) {
      const size_t ys = static_cast<size_t>(2 * P.Y[Side]);
      const int xs = Column(P.Height[Side]);
      for (int c = xs; c < x; c++) Cell[ys][static_cast<size_t>(c)] |= c == xs ? 8 : 12;
      Cell[ys][static_cast<size_t>(x)] |= (xs < x ? 4 : 0) | (ys < y ? 2 : 1);
      for (size_t r = std::min(ys, y) + 1; r < std::max(ys, y); r++) Cell[r][static_cast<size_t>(x)] |= 3;
      Cell[y][static_cast<size_t>(x)] |= ys < y ? 1 : 2;
    }
  }
  static const char* const Box[16] = {" ", "│", "│", "│", "─", "┘", "┐", "┤", "─", "└", "┌", "├", "─", "┴", "┬", "┼"};
  static const char* const Plain[16] = {" ", "|", "|", "|", "-", "+", "+", "+", "-", "+", "+", "+", "-", "+", "+", "+"};
  for (size_t y = 0; y < Lines; y++) {
    std::string Line = y % 2 == 0 ? K.Labels[P.Order[y / 2]] : "";
    Line += std::string(Margin - Line.size(), ' ');
    for (int Joints : Cell[y]) Line += (S.Ascii ? Plain : Box)[Joints];
    Out += Trimmed(Line) + "\n";
  }
  // The scale: a tick at round distances, each labelled where it fits.
  std::string Rule(static_cast<size_t>(Columns), '-'), Marks(static_cast<size_t>(Columns) + 12, ' ');
  for (double t : Ticks(0, Top > 0 ? Top : 1, 5)) {
    if (t > Top + 1e-12) continue;
    const size_t x = static_cast<size_t>(Column(t));
    Rule[x] = '+';
    const std::string Text = Number("%g", t);
    const size_t From = x >= Text.size() / 2 ? x - Text.size() / 2 : 0;
    if (Marks.find_first_not_of(' ', From > 0 ? From - 1 : 0) >= From + Text.size() + 1)
      Marks.replace(From, Text.size(), Text);
  }
  Out += std::string(Margin, ' ') + Rule + "\n" + Trimmed(std::string(Margin, ' ') + Marks) + "\n";
  Out += Wrapped(std::string(Margin, ' ') + "distance (average linkage, Euclidean)", S.Width);
  return Out + Wrapped(TopJoin(T, K.Kind), S.Width);
}

// The tree as SVG: rows down the left, distance rightward.
inline std::string SvgTree(const LayerCodes& K, const Tree& T, const std::vector<std::string>& Given) {
  const TreePlaces P = PlaceTree(T);
  size_t Longest = 4;
  for (const std::string& l : K.Labels) Longest = std::max(Longest, l.size());
  const double Step = 14, Left = 16 + 6.5 * static_cast<double>(Longest), PlotW = 520, Right = 30;
  const double Top = 56 + 14 * static_cast<double>(Given.size()) + 10;
  const double PlotH = Step * static_cast<double>(T.Rows > 0 ? T.Rows - 1 : 0);
  const double W = Left + PlotW + Right, H = Top + PlotH + 70;
  std::string Out =
      SvgStart(W, H, K.LayerName + " of " + K.About.substr(0, K.About.find(' ')) + ": the " + K.Kind + "s clustered",
               "average linkage on Euclidean distance, " + K.File);
  for (size_t g = 0; g < Given.size(); g++)
    Out += SvgText(Left, 56 + 14 * static_cast<double>(g), Given[g], "start", 11);
  const double High = T.Rows > 1 ? T.Height.back() : 0;
  auto X = [&](double h) { return Left + (High > 0 ? h / High : 0) * PlotW; };
  auto Y = [&](double y) { return Top + y * Step; };
  // The labels in their class's colour, where the file has classes.
  for (size_t k = 0; k < P.Order.size(); k++) {
    const size_t r = P.Order[k];
    std::string Label = SvgText(Left - 6, Y(static_cast<double>(k)) + 4, K.Labels[r], "end", 11);
    if (!K.Classes.empty())
      Label.insert(6, std::string("fill=\"") + ClassColour(K.Classes[r] == "-" ? -1 : std::stoi(K.Classes[r])) + "\" ");
    Out += Label;
  }
  for (size_t j = 0; j + 1 < T.Rows; j++) {
    const double x = X(T.Height[j]);
    const size_t L = T.Left[j], R = T.Right[j];
    Out += SvgLine(X(P.Height[L]), Y(P.Y[L]), x, Y(P.Y[L]));
    Out += SvgLine(X(P.Height[R]), Y(P.Y[R]), x, Y(P.Y[R]));
    Out += SvgLine(x, Y(P.Y[L]), x, Y(P.Y[R]));
  }
  const double Axis = Top + PlotH + 14;
  Out += SvgLine(Left, Axis, Left + PlotW, Axis);
  for (double t : Ticks(0, High > 0 ? High : 1, 6)) {
    if (t > High + 1e-12 && High > 0) continue;
    Out += SvgLine(X(t), Axis, X(t), Axis + 5);
    Out += SvgText(X(t), Axis + 18, Number("%g", t), "middle", 11);
  }
  Out += SvgText(Left + PlotW / 2, Axis + 34, "distance at which the " + K.Kind + "s join", "middle", 11);
  Out += SvgText(Left + PlotW / 2, Axis + 50, TopJoin(T, K.Kind), "middle", 11);
  return Out + SvgEnd();
}

}  // namespace nnview
