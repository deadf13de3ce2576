// nnsweep --svg: the passes until every row was right, a column per
// setting: a dot per run that got there, a bar at their median, and the
// runs that never did as rings in a band of their own above the plot.
// Written with fixed formats: the same sweep gives the same bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "nnsweepresult.h"

namespace sweep {

inline std::string Escaped(const std::string& Text) {
  std::string Out;
  for (char c : Text) {
    if (c == '&')
      Out += "&amp;";
    else if (c == '<')
      Out += "&lt;";
    else if (c == '>')
      Out += "&gt;";
    else if (c == '"')
      Out += "&quot;";
    else
      Out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return Out;
}

inline std::string N(double Value) { return Format("%.1f", Value); }

inline std::string Text(double x, double y, const std::string& What, const char* Anchor = "middle", int Size = 12) {
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) + "\" text-anchor=\"" + Anchor + "\" font-size=\"" +
         std::to_string(Size) + "\">" + Escaped(What) + "</text>\n";
}

inline std::string Line(double x1, double y1, double x2, double y2, const char* Colour = "black", double Width = 1) {
  return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) + "\" stroke=\"" +
         Colour + "\" stroke-width=\"" + Format("%g", Width) + "\"/>\n";
}

inline std::string Dot(double x, double y, bool Filled) {
  return "<circle cx=\"" + N(x) + "\" cy=\"" + N(y) + "\" r=\"3.5\"" +
         (Filled ? " fill=\"#1f5fbf\" fill-opacity=\"0.6\"/>\n"
                 : " fill=\"none\" stroke=\"#c0392b\" stroke-width=\"1.5\"/>\n");
}

// A step between ticks of 1, 2 or 5 times a power of ten, giving about
// five ticks up to Top.
inline double TickStep(double Top) {
  const double Rough = Top / 5, Power = std::pow(10.0, std::floor(std::log10(Rough)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * Power >= Rough) return m * Power;
  return 10 * Power;
}

// The dots of n runs side by side around x, at most 8 apart, within 70.
inline double Spread(size_t i, size_t n) {
  if (n < 2) return 0;
  const double Step = std::min(8.0, 70.0 / static_cast<double>(n - 1));
  return (static_cast<double>(i) - static_cast<double>(n - 1) / 2) * Step;
}

// The axis, its ticks from 0 to Top passes, and the band for never.
inline std::string Axes(double Left, double Right, double PlotTop, double PlotBottom, double Top) {
  const auto Y = [&](double Pass) { return PlotBottom - (PlotBottom - PlotTop) * Pass / Top; };
  std::string Out = "<rect x=\"" + N(Left) + "\" y=\"" + N(PlotTop - 40) + "\" width=\"" + N(Right - Left) +
                    "\" height=\"28\" fill=\"#f2f2f2\" stroke=\"#bbbbbb\"/>\n";
  Out += Text(Left - 8, PlotTop - 22, "never", "end", 11);
  Out += Line(Left, PlotTop, Left, PlotBottom) + Line(Left, PlotBottom, Right, PlotBottom);
  const double Step = TickStep(Top);
  for (double Pass = 0; Pass <= Top * (1 + 1e-9); Pass += Step) {
    Out += Line(Left - 4, Y(Pass), Left, Y(Pass));
    Out += Text(Left - 7, Y(Pass) + 4, Format("%.10g", Pass), "end", 11);
  }
  Out += "<text transform=\"translate(16 " + N((PlotTop + PlotBottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" font-size=\"12\">pass where every row was first right</text>\n";
  return Out;
}

// One setting's column centred on x: dots, rings, the median's bar and
// the labels under it.
inline std::string Column(const Table& T, const std::vector<const Row*>& Runs, double x, double PlotTop,
                          double PlotBottom, double Top) {
  const auto Y = [&](double Pass) { return PlotBottom - (PlotBottom - PlotTop) * Pass / Top; };
  std::vector<double> Learned;
  size_t Never = 0, Fails = 0;
  for (const Row* R : Runs) {
    if (Failed(*R))
      Fails++;
    else if (R->Result.Learned.empty())
      Never++;
    else
      Learned.push_back(std::strtod(R->Result.Learned.c_str(), nullptr));
  }
  std::string Out;
  for (size_t i = 0; i < Learned.size(); i++) Out += Dot(x + Spread(i, Learned.size()), Y(Learned[i]), true);
  for (size_t i = 0; i < Never; i++) Out += Dot(x + Spread(i, Never), PlotTop - 26, false);
  std::string Under = std::to_string(Learned.size()) + " of " + std::to_string(Learned.size() + Never) + " learned";
  if (Fails > 0) Under += ", " + std::to_string(Fails) + " failed";
  Out += Text(x, PlotBottom + 18, SettingName(T, *Runs[0]));
  Out += Text(x, PlotBottom + 33, Under, "middle", 11);
  if (!Learned.empty()) {
    const double M = Median(Learned);
    Out += Line(x - 40, Y(M), x + 40, Y(M), "black", 2.5);
    Out += Text(x, PlotBottom + 47, "median " + Format("%.10g", M), "middle", 11);
  }
  return Out;
}

// The whole picture; Seeds names the seeds in the subtitle.
inline std::string Picture(const Table& T, const std::string& Program, const std::string& Seeds) {
  std::vector<std::vector<const Row*>> Settings;
  double Top = 1;
  for (const Row& R : T.Rows) {
    if (Settings.empty() || Settings.back()[0]->Setting != R.Setting) Settings.emplace_back();
    Settings.back().push_back(&R);
    Top = std::max(Top, static_cast<double>(R.Result.Passes));
  }
  const double Left = 80, ColumnWidth = 170, PlotTop = 110, PlotBottom = 390;
  const double Right = Left + ColumnWidth * static_cast<double>(Settings.size());
  const std::string Title = Program + ": the pass where every row was first right";
  const std::string Subtitle =
      "seeds " + Seeds + "; a dot per run, a bar at the median; rings: never in " + Format("%.10g", Top) + " passes";
  const double Width = std::max({Right + 30, 9.0 * static_cast<double>(Title.size()) + 40,
                                 6.0 * static_cast<double>(Subtitle.size()) + 40}),
               Height = PlotBottom + 62;
  std::string Out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    N(Width) + "\" height=\"" + N(Height) + "\" viewBox=\"0 0 " + N(Width) + " " + N(Height) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n<title>" + Escaped(Title) +
                    "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  Out += "<text x=\"" + N(Width / 2) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" +
         Escaped(Title) + "</text>\n";
  Out += Text(Width / 2, 40, Subtitle, "middle", 11);
  Out += "<g transform=\"translate(" + N((Width - Right - 30) / 2) + " 0)\">\n";  // the plot centred
  Out += Axes(Left, Right, PlotTop, PlotBottom, Top);
  for (size_t s = 0; s < Settings.size(); s++)
    Out += Column(T, Settings[s], Left + ColumnWidth * (static_cast<double>(s) + 0.5), PlotTop, PlotBottom, Top);
  return Out + "</g>\n</svg>\n";
}

}  // namespace sweep
