// What nnsweep makes of each run's files (its --quiet summary and its
// learning curve, read with the curve format's own reader) and the table
// and summary lines it prints of them. Text in, text out: no training code.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nncurvefile.h"

namespace sweep {

// What one run learned, from its files.
struct Outcome {
  long Presentations = -1;  // of a pass: M of the summary's "right N of M"; -1 where it counts
                            // none (clusternet, an experiment of linear outputs)
  std::string Sse, Rmse;    // the last pass's, as the summary has them
  std::string Wins;         // clusternet: the summary's wins of each unit
  std::string Learned;      // the pass of the first curve line where all were right; empty for never
  long Passes = 0;          // the run's passes, from the curve's first line
  std::string Test;         // the test line, without "test: "; empty without one
  std::string Problem;      // why the run's files could not be read
  std::string Said;         // a failed run's last line on standard error: its reason
  bool CountsRight() const { return Presentations >= 0; }
};

// One row of the table: a run's settings, seed and outcome.
struct Row {
  std::vector<std::string> Values;  // one per swept option
  size_t Setting = 0;
  int Seed = 0;
  int Status = 0;  // exit status, or 128 + signal
  Outcome Result;
};

struct Table {
  std::vector<std::string> Options;  // the swept options' names
  std::vector<Row> Rows;             // setting by setting, seed by seed
};

inline bool Failed(const Row& R) { return R.Status != 0 || !R.Result.Problem.empty(); }

// "training: 10000 passes, sse 0.0074, right 4 of 4" (the sse as the curve
// prints it); "training: 1000 passes, sse 0.61, rmse 0.05" of linear
// outputs; "training: 100 passes, wins of each unit 0 1 2 1" (clusternet).
inline void ReadSummary(const std::string& Line, Outcome& Out) {
  const auto After = [&](const char* Label) {  // the text from Label to the next comma
    const size_t At = Line.find(Label);
    if (At == std::string::npos) return std::string();
    const size_t From = At + std::strlen(Label);
    return Line.substr(From, Line.find(',', From) - From);
  };
  long Right = 0, Of = 0;
  if (std::sscanf(After(", right ").c_str(), "%ld of %ld", &Right, &Of) == 2) Out.Presentations = Of;
  Out.Sse = After(", sse ");
  Out.Rmse = After(", rmse ");
  Out.Wins = After(", wins of each unit ");
}

// Reads a learning curve a line at a time up to the first line whose right
// count is every presentation (ReadSummary gives their number first); the
// rest of a long run's curve is not read. Keeps the passes its first line
// names and the pass of that line.
inline bool ReadCurve(const std::string& File, Outcome& Out, std::string& Error) {
  if (!Out.CountsRight() && Out.Sse.empty() && Out.Wins.empty()) {
    Error = "no summary line ('training: ...') on its standard output";
    return false;
  }
  nn::LineReader In(File, nn::CURVELINE, "a learning curve");
  std::string Line;
  if (!In.Open(Error)) return false;
  if (In.Next(Line, Error) && Line.rfind("# ", 0) == 0)
    Out.Passes = nn::CurvePasses(Line.substr(2)), In.Next(Line, Error);
  const std::vector<std::string> Columns = nn::Words(Line, '\t');
  if (Error.empty() && !nn::CurveColumns(Columns)) Error = In.Where() + "no column names: not a learning curve";
  if (!Error.empty()) return false;
  const auto Right = std::find(Columns.begin(), Columns.end(), "right") - Columns.begin();
  const bool Counted = Out.CountsRight() && Right < static_cast<long>(Columns.size());
  const std::string All = std::to_string(Out.Presentations);
  long Lines = 0;
  for (; In.Next(Line, Error); Lines++) {
    if (!Counted) continue;
    const std::vector<std::string> Fields = nn::Words(Line, '\t');
    if (Fields.size() != Columns.size()) {
      Error = In.Where() + "holds " + std::to_string(Fields.size()) + " values, not " + std::to_string(Columns.size());
      return false;
    }
    if (Fields[Right] == All) {
      Out.Learned = Fields[0];
      return true;
    }
  }
  if (Error.empty() && Lines == 0) Error = File + ": no passes in the curve";
  return Error.empty();
}

inline std::string Format(const char* Pattern, double Value) {
  char Text[64];
  std::snprintf(Text, sizeof Text, Pattern, Value);
  return Text;
}

// The middle value (the mean of the middle two of an even count); Values
// must not be empty.
inline double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const size_t n = Values.size();
  return n % 2 == 1 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The columns of text, each as wide as its widest cell, two spaces apart;
// a row with fewer cells ends early.
inline std::string Aligned(const std::vector<std::vector<std::string>>& Cells) {
  std::vector<size_t> Width;
  for (const auto& Line : Cells)
    for (size_t c = 0; c < Line.size(); c++) {
      if (Width.size() <= c) Width.push_back(0);
      Width[c] = std::max(Width[c], Line[c].size());
    }
  std::string Out;
  for (const auto& Line : Cells) {
    std::string Text;
    for (size_t c = 0; c < Line.size(); c++)
      Text += c + 1 < Line.size() ? Line[c] + std::string(Width[c] - Line[c].size() + 2, ' ') : Line[c];
    Out += Text + "\n";
  }
  return Out;
}

// A setting as the summary names it: "momentum 0.9, order random".
inline std::string SettingName(const Table& T, const Row& R) {
  if (T.Options.empty()) return "every run";
  std::string Out;
  for (size_t o = 0; o < T.Options.size(); o++) Out += (o ? ", " : "") + T.Options[o] + " " + R.Values[o];
  return Out;
}

// The columns the runs have: what their summaries tell.
struct RunColumns {
  bool Learned = false, Sse = false, Rmse = false, Wins = false, Test = false;
};
inline RunColumns ColumnsOf(const std::vector<const Row*>& Runs) {
  RunColumns S;
  for (const Row* R : Runs) {
    S.Learned |= R->Result.CountsRight(), S.Sse |= !R->Result.Sse.empty(), S.Rmse |= !R->Result.Rmse.empty();
    S.Wins |= !R->Result.Wins.empty(), S.Test |= !R->Result.Test.empty();
  }
  return S;
}

inline std::vector<std::vector<std::string>> RunCells(const Table& T) {
  std::vector<const Row*> All;
  for (const Row& R : T.Rows) All.push_back(&R);
  const RunColumns S = ColumnsOf(All);
  std::vector<std::string> Head = T.Options;
  Head.push_back("seed");
  const std::pair<bool, const char*> Named[] = {
      {S.Learned, "learned"}, {S.Sse, "sse"}, {S.Rmse, "rmse"}, {S.Wins, "wins"}, {S.Test, "test"}};
  for (const auto& [Has, Name] : Named)
    if (Has) Head.push_back(Name);
  std::vector<std::vector<std::string>> Cells{Head};
  for (const Row& R : T.Rows) {
    std::vector<std::string> Line = R.Values;
    Line.push_back(std::to_string(R.Seed));
    const Outcome& O = R.Result;
    if (R.Status != 0) {
      Line.push_back("failed (exit status " + std::to_string(R.Status) + ")");
    } else if (!O.Problem.empty()) {
      Line.push_back("failed (" + O.Problem + ")");
    } else {
      const std::pair<bool, std::string> Values[] = {{S.Learned, O.Learned.empty() ? "-" : O.Learned},
                                                     {S.Sse, O.Sse},
                                                     {S.Rmse, O.Rmse},
                                                     {S.Wins, O.Wins},
                                                     {S.Test, O.Test}};
      for (const auto& [Has, Value] : Values)
        if (Has) Line.push_back(Value);
    }
    Cells.push_back(Line);
  }
  return Cells;
}

// The test lines' medians: "right N of M, sse X" (with the right rows of
// all the runs), or "rmse R, sse X" of linear outputs.
inline std::string TestSummary(const std::vector<const Row*>& Runs) {
  std::vector<double> Right, Rmse, Sse;
  long Of = 0, RightInAll = 0, OfInAll = 0;
  for (const Row* R : Runs) {
    long n = 0, m = 0;
    double e = 0, x = 0;
    if (Failed(*R)) continue;
    if (std::sscanf(R->Result.Test.c_str(), "right %ld of %ld, sse %lf", &n, &m, &x) == 3)
      Right.push_back(static_cast<double>(n)), Sse.push_back(x), Of = m, RightInAll += n, OfInAll += m;
    else if (std::sscanf(R->Result.Test.c_str(), "rmse %lf, sse %lf", &e, &x) == 2)
      Rmse.push_back(e), Sse.push_back(x);
  }
  if (Sse.empty()) return "";
  std::string Out = "; test: ";
  // The range beside the median, where the runs differ.
  const auto Range = [](const std::vector<double>& v, const char* Form) {
    const auto [Low, High] = std::minmax_element(v.begin(), v.end());
    return *Low == *High ? std::string() : " (" + Format(Form, *Low) + " to " + Format(Form, *High) + ")";
  };
  if (!Right.empty())
    Out += "median right " + Format("%.10g", Median(Right)) + " of " + std::to_string(Of) + Range(Right, "%.10g") +
           ", " + std::to_string(RightInAll) + " of " + std::to_string(OfInAll) + " in all, ";
  if (!Rmse.empty()) Out += "median rmse " + Format("%.4g", Median(Rmse)) + Range(Rmse, "%.4g") + ", ";
  return Out + "median sse " + Format("%.4g", Median(Sse));
}

// A setting's line: how many learned and the median pass they learned in,
// the median sse (and rmse) and test score; clusternet: how many runs had
// every unit win.
inline std::string SettingSummary(const std::vector<const Row*>& Runs) {
  std::vector<const Row*> Done;
  for (const Row* R : Runs)
    if (!Failed(*R)) Done.push_back(R);
  const RunColumns S = ColumnsOf(Done);
  std::vector<double> Passes, Sse, Rmse;
  long EveryUnit = 0;
  for (const Row* R : Done) {
    if (!R->Result.Learned.empty()) Passes.push_back(std::strtod(R->Result.Learned.c_str(), nullptr));
    Sse.push_back(std::strtod(R->Result.Sse.c_str(), nullptr));
    Rmse.push_back(std::strtod(R->Result.Rmse.c_str(), nullptr));
    EveryUnit += (" " + R->Result.Wins + " ").find(" 0 ") == std::string::npos;
  }
  const std::string Count = " of " + std::to_string(Done.size());
  std::string Out;
  if (S.Learned)
    Out = "learned " + std::to_string(Passes.size()) + Count + ", median pass " +
          (Passes.empty() ? "-" : Format("%.10g", Median(Passes))) + "; ";
  if (S.Sse) Out += "median sse " + Format("%.4g", Median(Sse));
  if (S.Rmse) Out += ", median rmse " + Format("%.4g", Median(Rmse));
  if (S.Wins) Out += "every unit won in " + std::to_string(EveryUnit) + Count + " runs";
  Out += TestSummary(Done);
  if (Done.empty()) Out = "no run ended well";
  if (Done.size() < Runs.size()) Out += " (" + std::to_string(Runs.size() - Done.size()) + " failed)";
  return Out;
}

// The table of runs, a blank line, then a line per setting.
inline std::string FormatTable(const Table& T) {
  std::vector<std::vector<std::string>> Lines;
  for (size_t i = 0; i < T.Rows.size();) {
    std::vector<const Row*> Runs;
    const size_t Setting = T.Rows[i].Setting;
    for (; i < T.Rows.size() && T.Rows[i].Setting == Setting; i++) Runs.push_back(&T.Rows[i]);
    Lines.push_back({SettingName(T, *Runs[0]) + ":", SettingSummary(Runs)});
  }
  return Aligned(RunCells(T)) + "\n" + Aligned(Lines);
}

}  // namespace sweep
