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
  bool Supervised = false;  // the curve counts right presentations (clusternet's does not)
  long Presentations = -1;  // of a pass: M of the summary's "right N of M"
  std::string Wins;         // clusternet: the summary's wins of each unit
  std::string Learned;      // the pass of the first curve line where all were right; empty for never
  std::string Sse;          // the last pass's sse, as the curve has it
  long Passes = 0;          // the run's passes, from the curve's first line
  std::string Test;         // the test line, without "test: "; empty without one
  std::string Problem;      // why the curve could not be read
  std::string Said;         // a failed run's first line on standard error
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
// prints it) or, for clusternet, "training: 100 passes, wins of each unit
// 0 1 2 1".
inline void ReadSummary(const std::string& Line, Outcome& Out) {
  long Right = 0, Of = 0;
  const size_t At = Line.rfind(", right ");
  if (At != std::string::npos && std::sscanf(Line.c_str() + At, ", right %ld of %ld", &Right, &Of) == 2)
    Out.Presentations = Of;
  if (const size_t Sse = Line.find(", sse "); Sse != std::string::npos && At != std::string::npos && Sse < At)
    Out.Sse = Line.substr(Sse + 6, At - Sse - 6);
  const char* Wins = "wins of each unit ";
  if (const size_t W = Line.find(Wins); W != std::string::npos) Out.Wins = Line.substr(W + std::strlen(Wins));
}

// Reads a learning curve a line at a time up to the first line whose right
// count is every presentation (ReadSummary gives their number first); the
// rest of a long run's curve is not read. Keeps the passes its first line
// names and the pass of that line.
inline bool ReadCurve(const std::string& File, Outcome& Out, std::string& Error) {
  nn::LineReader In(File, nn::CURVELINE, "a learning curve");
  std::string Line;
  if (!In.Open(Error)) return false;
  if (In.Next(Line, Error) && Line.rfind("# ", 0) == 0)
    Out.Passes = nn::CurvePasses(Line.substr(2)), In.Next(Line, Error);
  const std::vector<std::string> Columns = nn::Words(Line, '\t');
  if (Error.empty() && !nn::CurveColumns(Columns)) Error = In.Where() + "no column names: not a learning curve";
  if (!Error.empty()) return false;
  const auto Right = std::find(Columns.begin(), Columns.end(), "right") - Columns.begin();
  Out.Supervised = Right < static_cast<long>(Columns.size());
  if (Out.Supervised && (Out.Presentations < 0 || Out.Sse.empty())) {
    Error = File + ": the run printed no summary line ('training: ...') to go with its curve";
    return false;
  }
  const std::string All = std::to_string(Out.Presentations);
  long Lines = 0;
  for (; In.Next(Line, Error); Lines++) {
    if (!Out.Supervised) continue;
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

inline std::string Format(const char* Spec, double Value) {
  char Text[64];
  std::snprintf(Text, sizeof Text, Spec, Value);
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

inline std::vector<std::vector<std::string>> RunCells(const Table& T) {
  bool Supervised = false, Tested = false;
  for (const Row& R : T.Rows) Supervised |= R.Result.Supervised, Tested |= !R.Result.Test.empty();
  std::vector<std::string> Head = T.Options;
  Head.push_back("seed");
  if (Supervised) Head.insert(Head.end(), {"learned", "sse"});
  if (!Supervised) Head.push_back("wins");
  if (Tested) Head.push_back("test");
  std::vector<std::vector<std::string>> Cells{Head};
  for (const Row& R : T.Rows) {
    std::vector<std::string> Line = R.Values;
    Line.push_back(std::to_string(R.Seed));
    if (R.Status != 0) {
      Line.push_back("failed (exit status " + std::to_string(R.Status) + ")");
    } else if (!R.Result.Problem.empty()) {
      Line.push_back("failed (" + R.Result.Problem + ")");
    } else if (Supervised) {
      Line.insert(Line.end(), {R.Result.Learned.empty() ? "-" : R.Result.Learned, R.Result.Sse});
      if (Tested) Line.push_back(R.Result.Test);
    } else {
      Line.push_back(R.Result.Wins);
    }
    Cells.push_back(Line);
  }
  return Cells;
}

// A setting's line: how many learned and the median pass they learned in,
// the median sse, and the median test score (and the sum of the right test
// rows) where there is a test line; clusternet: how many runs had every
// unit win.
inline std::string SettingSummary(const std::vector<const Row*>& Runs) {
  std::vector<double> Passes, Sse, TestRight, TestSse;
  long Done = 0, EveryUnit = 0, TestOf = 0, RightInAll = 0, OfInAll = 0;
  bool Supervised = false;
  for (const Row* R : Runs) {
    if (Failed(*R)) continue;
    Done++;
    Supervised |= R->Result.Supervised;
    if (!R->Result.Learned.empty()) Passes.push_back(std::strtod(R->Result.Learned.c_str(), nullptr));
    Sse.push_back(std::strtod(R->Result.Sse.c_str(), nullptr));
    long Right = 0, Of = 0;
    double S = 0;
    if (std::sscanf(R->Result.Test.c_str(), "right %ld of %ld, sse %lf", &Right, &Of, &S) == 3) {
      TestRight.push_back(static_cast<double>(Right)), TestSse.push_back(S);
      TestOf = Of, RightInAll += Right, OfInAll += Of;
    }
    EveryUnit += !R->Result.Wins.empty() && (" " + R->Result.Wins + " ").find(" 0 ") == std::string::npos;
  }
  const long Fails = static_cast<long>(Runs.size()) - Done;
  std::string Out;
  if (Supervised) {
    Out = "learned " + std::to_string(Passes.size()) + " of " + std::to_string(Done) + ", median pass " +
          (Passes.empty() ? "-" : Format("%.10g", Median(Passes))) + "; median sse " + Format("%.4g", Median(Sse));
    if (!TestRight.empty())
      Out += "; test: median right " + Format("%.10g", Median(TestRight)) + " of " + std::to_string(TestOf) + ", " +
             std::to_string(RightInAll) + " of " + std::to_string(OfInAll) + " in all, median sse " +
             Format("%.4g", Median(TestSse));
  } else if (Done > 0) {
    Out = "every unit won in " + std::to_string(EveryUnit) + " of " + std::to_string(Done) + " runs";
  } else {
    Out = "no run ended well";
  }
  if (Fails > 0) Out += " (" + std::to_string(Fails) + " failed)";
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
