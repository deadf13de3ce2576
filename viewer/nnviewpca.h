// nnview pca: the rows' codes of one layer projected on their first two
// principal components, drawn as labelled points in the terminal or as SVG.
//
// The eigenproblem is the covariance of at most 64 units, solved here by
// cyclic Jacobi rotations: a few dozen lines with no library, the same
// operations in the same order on every build, so the same file gives the
// same picture everywhere.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "nnviewdraw.h"
#include "nnviewlayer.h"
#include "nnviewsvg.h"

namespace nnview {

using Matrix = std::vector<std::vector<double>>;

// The eigenvalues of the symmetric matrix A and its eigenvectors, as the
// columns of V: rotations in the plane of each pair (p, q) in turn, each
// making A[p][q] zero, sweep after sweep until what lies off the diagonal is
// nothing beside what lies on it.
inline void JacobiEigen(Matrix A, std::vector<double>& Values, Matrix& V) {
  const size_t n = A.size();
  V.assign(n, std::vector<double>(n, 0.0));
  for (size_t i = 0; i < n; i++) V[i][i] = 1;
  for (int Sweep = 0; Sweep < 100; Sweep++) {
    double Off = 0, All = 0;
    for (size_t p = 0; p < n; p++)
      for (size_t q = 0; q < n; q++) (p == q ? All : Off) += A[p][q] * A[p][q];
    if (Off <= 1e-30 * (All + Off)) break;
    for (size_t p = 0; p + 1 < n; p++)
      for (size_t q = p + 1; q < n; q++) {
        if (A[p][q] == 0) continue;
        // t = tan of the angle: the smaller root of t^2 + 2 Theta t - 1 = 0.
        const double Theta = (A[q][q] - A[p][p]) / (2 * A[p][q]);
        const double t = std::fabs(Theta) > 1e150
                             ? 1 / (2 * Theta)
                             : (Theta < 0 ? -1.0 : 1.0) / (std::fabs(Theta) + std::sqrt(Theta * Theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (size_t k = 0; k < n; k++) {  // A = A J, then J^T A; V = V J
          const double kp = A[k][p], kq = A[k][q];
          A[k][p] = c * kp - s * kq;
          A[k][q] = s * kp + c * kq;
        }
        for (size_t k = 0; k < n; k++) {
          const double pk = A[p][k], qk = A[q][k];
          A[p][k] = c * pk - s * qk;
          A[q][k] = s * pk + c * qk;
        }
        for (size_t k = 0; k < n; k++) {
          const double kp = V[k][p], kq = V[k][q];
          V[k][p] = c * kp - s * kq;
          V[k][q] = s * kp + c * kq;
        }
      }
  }
  Values.resize(n);
  for (size_t i = 0; i < n; i++) Values[i] = A[i][i];
}

// The first two components of the codes: each's share of the variance, its
// direction (its largest coordinate positive, the first of equal size), and
// every row's coordinates on it. A layer of one unit has a second component
// of nothing.
struct Projection {
  double Share[2] = {0, 0};
  std::vector<double> Axis[2];
  std::vector<double> X, Y;  // of each row
  double Variance = 0;       // the total, over every unit
};

// false where the codes do not vary at all: they have no components.
// The widest layer whose components are found: the covariance of n units
// takes n^2 numbers and its eigenvectors some n^3 steps (256 units: well
// under a second; the engine's layers may hold thousands).
inline constexpr size_t MAXPCAUNITS = 256;

inline bool PrincipalComponents(const Matrix& Codes, Projection& P) {
  const size_t Rows = Codes.size(), n = Codes[0].size();
  std::vector<double> Mean(n, 0.0);
  for (const std::vector<double>& r : Codes)
    for (size_t i = 0; i < n; i++) Mean[i] += r[i];
  for (double& m : Mean) m /= static_cast<double>(Rows);
  Matrix Cov(n, std::vector<double>(n, 0.0));
  for (const std::vector<double>& r : Codes)
    for (size_t i = 0; i < n; i++)
      for (size_t j = 0; j < n; j++) Cov[i][j] += (r[i] - Mean[i]) * (r[j] - Mean[j]);
  for (std::vector<double>& Line : Cov)
    for (double& v : Line) v /= static_cast<double>(Rows);
  std::vector<double> Values;
  Matrix V;
  JacobiEigen(Cov, Values, V);
  std::vector<size_t> Order(n);
  std::iota(Order.begin(), Order.end(), size_t{0});
  std::stable_sort(Order.begin(), Order.end(), [&](size_t a, size_t b) { return Values[a] > Values[b]; });
  P = Projection{};
  for (size_t i = 0; i < n; i++) P.Variance += std::max(0.0, Values[i]);
  if (!(P.Variance > 0)) return false;
  for (int k = 0; k < 2; k++) {
    std::vector<double>& Axis = P.Axis[k];
    Axis.assign(n, 0.0);
    if (static_cast<size_t>(k) >= n) continue;
    size_t Largest = 0;
    for (size_t i = 0; i < n; i++) {
      Axis[i] = V[i][Order[static_cast<size_t>(k)]];
      if (std::fabs(Axis[i]) > std::fabs(Axis[Largest])) Largest = i;
    }
    if (Axis[Largest] < 0)
      for (double& a : Axis) a = -a;
    P.Share[k] = std::max(0.0, Values[Order[static_cast<size_t>(k)]]) / P.Variance;
  }
  for (const std::vector<double>& r : Codes) {
    double x = 0, y = 0;
    for (size_t i = 0; i < n; i++) {
      x += (r[i] - Mean[i]) * P.Axis[0][i];
      y += (r[i] - Mean[i]) * P.Axis[1][i];
    }
    P.X.push_back(x);
    P.Y.push_back(y);
  }
  return true;
}

inline std::string Percent(double Share) { return Number("%.1f%%", 100 * Share); }

inline std::string ComponentName(const Projection& P, int k) {
  return "component " + std::to_string(k + 1) + " (" + Percent(P.Share[k]) + " of the variance)";
}

// The range of the values with a margin; a range of one value widened.
inline void Span(const std::vector<double>& v, double& Low, double& High) {
  Low = *std::min_element(v.begin(), v.end());
  High = *std::max_element(v.begin(), v.end());
  const double Pad = High > Low ? (High - Low) * 0.05 : std::max(1e-3, std::fabs(High) * 0.1);
  Low -= Pad;
  High += Pad;
}

// The mark a row is drawn with: its class where the file has classes (one
// character of it), else its label.
inline constexpr char CLASSMARKS[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@#";

// A symbol (of the codes averaged by symbol) is drawn as its first 8
// characters, each beyond ASCII as ? (so that the plot's columns are its
// bytes).
inline std::string Mark(const LayerCodes& K, size_t r) {
  if (K.Kind == "symbol") {
    std::string m;
    for (size_t i = 0; i < K.Rows[r].size() && m.size() < 8; i++) {
      const unsigned char c = static_cast<unsigned char>(K.Rows[r][i]);
      if (c < 0x80 || (c & 0xC0) != 0x80) m += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return m;
  }
  if (K.Classes.empty()) return K.Rows[r];
  return K.Classes[r] == "-" ? "?" : std::string(1, CLASSMARKS[std::stoi(K.Classes[r])]);
}

// The points in text: a plot of component 1 rightward and 2 upward, each
// row at its place (a later row over an earlier one), then every row's
// coordinates.
inline std::string DrawProjection(const LayerCodes& K, const Projection& P, const std::vector<std::string>& Given,
                                  const Style& S) {
  std::string Out = Wrapped(K.File + ": " + K.About + ", " + K.LayerName + " (" + Counted(K.Codes[0].size(), "unit") +
                                "): the " + K.Kind + "s on their first two principal components",
                            S.Width);
  for (const std::string& g : Given) Out += Wrapped(g, S.Width);
  Out += Wrapped("across: " + ComponentName(P, 0) + "; up: " + ComponentName(P, 1) +
                     (K.Kind != "row"     ? "; each " + K.Kind + " drawn as itself"
                      : K.Classes.empty() ? "; each row drawn as its number"
                                          : "; each row drawn as its class"),
                 S.Width);
  double x0, x1, y0, y1;
  Span(P.X, x0, x1);
  Span(P.Y, y0, y1);
  const std::string High = Number("%.3g", y1), Low = Number("%.3g", y0);
  const size_t Margin = std::max(High.size(), Low.size()) + 1;
  const int Columns = std::max(20, S.Width - static_cast<int>(Margin) - 1);
  const int Lines = std::clamp(Columns / 3, 8, 24);
  std::vector<std::string> Grid(static_cast<size_t>(Lines), std::string(static_cast<size_t>(Columns), ' '));
  auto Col = [&](double x) { return static_cast<int>(std::lround((x - x0) / (x1 - x0) * (Columns - 1))); };
  auto Row = [&](double y) { return static_cast<int>(std::lround((y1 - y) / (y1 - y0) * (Lines - 1))); };
  if (x0 < 0 && x1 > 0)
    for (std::string& Line : Grid) Line[static_cast<size_t>(Col(0))] = ':';
  if (y0 < 0 && y1 > 0)
    for (char& c : Grid[static_cast<size_t>(Row(0))]) c = c == ':' ? '+' : '.';
  for (size_t r = 0; r < P.X.size(); r++) {
    const std::string m = Mark(K, r);
    const size_t c = static_cast<size_t>(std::min(Col(P.X[r]), Columns - static_cast<int>(m.size())));
    Grid[static_cast<size_t>(Row(P.Y[r]))].replace(c, m.size(), m);
  }
  const std::string Bar = S.Ascii ? "|" : "│";
  for (int l = 0; l < Lines; l++) {
    const std::string Tick = l == 0 ? High : l == Lines - 1 ? Low : "";
    Out += Trimmed(std::string(Margin - Tick.size() - 1, ' ') + Tick + " " + Bar + Grid[static_cast<size_t>(l)]) + "\n";
  }
  const std::string Left = Number("%.3g", x0), Right = Number("%.3g", x1);
  Out += std::string(Margin + 1, ' ') + std::string(static_cast<size_t>(Columns), '-') + "\n";
  Out += std::string(Margin + 1, ' ') + Left +
         std::string(static_cast<size_t>(std::max(1, Columns - static_cast<int>(Left.size() + Right.size()))), ' ') +
         Right + "\n";
  if (!K.Names.empty()) {
    std::vector<int> Classes;
    for (const std::string& c : K.Classes)
      if (c != "-") Classes.push_back(std::stoi(c));
    std::sort(Classes.begin(), Classes.end());
    Classes.erase(std::unique(Classes.begin(), Classes.end()), Classes.end());
    std::string Key = "classes:";
    for (int c : Classes)
      Key += std::string(c == Classes.front() ? " " : ", ") + CLASSMARKS[c] + " " + ClassCalled(K, c);
    Out += Wrapped(Key, S.Width);
  }
  size_t Width = K.Kind.size();
  for (const std::string& l : K.Labels) Width = std::max(Width, l.size());
  Out += "\n" + K.Kind + std::string(Width - K.Kind.size(), ' ') + "  component 1  component 2\n";
  for (size_t r = 0; r < P.X.size(); r++)
    Out += K.Labels[r] + std::string(Width - K.Labels[r].size(), ' ') + Number("  %11.4f", P.X[r]) +
           Number("  %11.4f", P.Y[r]) + "\n";
  return Out;
}

// The rows the SVG labels at most: more are dots too close to read.
inline constexpr size_t MAXLABELLED = 64;

// The points as SVG: a square plot, a dot per row in its class's colour,
// labelled by its row where there are few enough to read; a key of classes.
inline std::string SvgProjection(const LayerCodes& K, const Projection& P, const std::vector<std::string>& Given) {
  const double Left = 70, Side = 480, Right = 30;
  const double Top = 56 + 14 * static_cast<double>(Given.size()) + 10;
  const double W = Left + Side + Right, H = Top + Side + 60;
  std::string Out =
      SvgStart(W, H, K.LayerName + " of " + K.About.substr(0, K.About.find(' ')) + ": principal components",
               K.File + ", " + Counted(P.X.size(), K.Kind));
  for (size_t g = 0; g < Given.size(); g++)
    Out += SvgText(Left, 56 + 14 * static_cast<double>(g), Given[g], "start", 11);
  double x0, x1, y0, y1;
  Span(P.X, x0, x1);
  Span(P.Y, y0, y1);
  auto X = [&](double x) { return Left + (x - x0) / (x1 - x0) * Side; };
  auto Y = [&](double y) { return Top + (y1 - y) / (y1 - y0) * Side; };
  Out += "<rect x=\"" + Number("%.1f", Left) + "\" y=\"" + Number("%.1f", Top) + "\" width=\"" + Number("%.1f", Side) +
         "\" height=\"" + Number("%.1f", Side) + "\" fill=\"none\" stroke=\"black\"/>\n";
  if (x0 < 0 && x1 > 0) Out += SvgLine(X(0), Top, X(0), Top + Side, "#bbbbbb");
  if (y0 < 0 && y1 > 0) Out += SvgLine(Left, Y(0), Left + Side, Y(0), "#bbbbbb");
  for (double t : Ticks(x0, x1, 6)) {
    Out += SvgLine(X(t), Top + Side, X(t), Top + Side + 5);
    Out += SvgText(X(t), Top + Side + 18, Number("%g", t), "middle", 11);
  }
  for (double t : Ticks(y0, y1, 6)) {
    Out += SvgLine(Left - 5, Y(t), Left, Y(t));
    Out += SvgText(Left - 8, Y(t) + 4, Number("%g", t), "end", 11);
  }
  Out += SvgText(Left + Side / 2, Top + Side + 36, ComponentName(P, 0), "middle");
  const std::string Mid = Number("%.1f", Top + Side / 2);
  Out += "<text x=\"16\" y=\"" + Mid + "\" text-anchor=\"middle\" transform=\"rotate(-90 16 " + Mid + ")\">" +
         Escaped(ComponentName(P, 1)) + "</text>\n";
  // A dot per row, hollow for a test row; then a key of the classes, in
  // their order (-1: a row whose class is not known).
  auto Dot = [](double x, double y, int Class, bool Hollow) {
    const std::string Colour = ClassColour(Class);
    return "<circle cx=\"" + Number("%.1f", x) + "\" cy=\"" + Number("%.1f", y) + "\" r=\"3\" fill=\"" +
           (Hollow ? std::string("white") : Colour) + "\" stroke=\"" + Colour + "\"/>\n";
  };
  std::vector<int> Classes;
  bool AnyTest = false;
  for (size_t r = 0; r < P.X.size(); r++) {
    const int Class = K.Classes.empty() ? 0 : K.Classes[r] == "-" ? -1 : std::stoi(K.Classes[r]);
    const bool Test = K.Tested[r];
    Out += Dot(X(P.X[r]), Y(P.Y[r]), Class, Test);
    if (P.X.size() <= MAXLABELLED) Out += SvgText(X(P.X[r]) + 5, Y(P.Y[r]) - 4, K.Rows[r], "start", 10);
    if (!K.Classes.empty() && std::find(Classes.begin(), Classes.end(), Class) == Classes.end())
      Classes.push_back(Class);
    AnyTest = AnyTest || Test;
  }
  std::sort(Classes.begin(), Classes.end());
  double y = Top + 12;
  for (int Class : Classes) {
    Out += Dot(Left + Side - 70, y - 4, Class, false);
    Out += SvgText(Left + Side - 62, y, ClassCalled(K, Class), "start", 11);
    y += 14;
  }
  if (AnyTest) {
    Out += Dot(Left + Side - 70, y - 4, Classes.empty() ? 0 : -1, true);
    Out += SvgText(Left + Side - 62, y, "a test row", "start", 11);
  }
  return Out + SvgEnd();
}

}  // namespace nnview
