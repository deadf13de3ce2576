// The learning curve (--curve, read by nnview curve, screen and watch): its
// one writer and its one reader. Tab-separated text:
//   # <program> <shape> rate=<r> passes=<n> seed=<s>
//   pass<TAB><column names, tab-separated>
//   one line per training pass: the pass, then a value per column
// A supervised experiment's columns are sse, max_error and right (as
// "%ld\t%.9g\t%.9g\t%ld" prints them), a competitive one's its winners and
// how many changed.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "nnformat.h"
#include "nnlines.h"

namespace nn {

inline constexpr std::size_t CURVELINE = 4096;
inline constexpr const char* CURVECOLUMNS = "sse\tmax_error\tright";
inline constexpr const char* WINNERCOLUMNS = "win0\twin1\twin2\twin3\tchanged";

// ---------------------------------------------------------------------------
// Writing.

// The first two lines: what run it is (Shape: live units of each of Layers
// layers; its settings as " key=value") and the column names.
inline void WriteCurveHead(std::FILE* Curve, const char* Program, const short* Shape, int Layers,
                           const SettingsText& Settings, const char* Columns) {
  std::fprintf(Curve, "# %s ", Program);
  for (int L = 0; L < Layers; L++) std::fprintf(Curve, L == 0 ? "%d" : "-%d", Shape[L]);
  for (const auto& [Key, Value] : Settings) std::fprintf(Curve, " %s=%s", Key, Value.c_str());
  std::fprintf(Curve, "\npass\t%s\n", Columns);
}

// A supervised pass's line into the room from At to End (at least 128
// characters); returns the end of what it wrote.
inline char* CurvePassText(char* At, char* End, long Pass, double SumSquared, double Largest, long Right) {
  At = std::to_chars(At, End, Pass).ptr;
  *At++ = '\t';
  At = General9(At, End, SumSquared);
  *At++ = '\t';
  At = General9(At, End, Largest);
  *At++ = '\t';
  At = std::to_chars(At, End, Right).ptr;
  *At++ = '\n';
  return At;
}

// A competitive pass's line: the winner of each presentation, then Changed.
inline void WriteWinnersLine(std::FILE* Curve, long Pass, const int* Winners, int Count, int Changed) {
  std::fprintf(Curve, "%ld", Pass);
  for (int P = 0; P < Count; P++) std::fprintf(Curve, "\t%d", Winners[P]);
  std::fprintf(Curve, "\t%d\n", Changed);
}

// ---------------------------------------------------------------------------
// Reading.

// A learning curve: its first comment (what run made it), its column names
// and one row of numbers per pass.
struct Curve {
  std::string File;
  std::string About;                      // the "# ..." line, without "# "
  std::vector<std::string> Columns;       // "pass" first
  std::vector<std::vector<double>> Rows;  // Rows[pass][column]
  std::string Note;                       // what was left out, if anything (a last line cut short)
};

// The passes of the run a curve's first comment names; 0 where it names none.
inline long CurvePasses(const std::string& About) {
  const std::size_t At = About.find(" passes=");
  return At == std::string::npos ? 0 : std::atol(About.c_str() + At + 8);
}

// Whether Names (the words of a line) are a curve's column names: "pass"
// and at least one more.
inline bool CurveColumns(const std::vector<std::string>& Names) { return Names.size() >= 2 && Names[0] == "pass"; }

// A pass's line of a curve with Columns columns into Row; false with Error
// ("'abc' is not a number", "holds 2 values, not 3 ...") when it is not one.
inline bool CurveRow(const std::string& Line, std::size_t Columns, std::vector<double>& Row, std::string& Error) {
  std::string Bad;
  if (!ParseNumbers(Words(Line, '\t'), Row, Bad)) {
    Error = "'" + Bad + "' is not a number";
    return false;
  }
  if (Row.size() != Columns) {
    Error = "holds " + std::to_string(Row.size()) + " values, not " + std::to_string(Columns) + " (one per column)";
    return false;
  }
  return true;
}

// Reads the curve in File. A last line with no line end (its writer was
// stopped in the middle of it) is left out, and Note says so. False with
// Error set to one line at the first line that cannot be a curve's.
inline bool ReadCurve(const std::string& File, Curve& Out, std::string& Error) {
  Out = Curve{};
  Out.File = File;
  LineReader In(File, CURVELINE, "a learning curve");
  std::string Line;
  if (!In.Open(Error)) return false;
  bool More = In.Next(Line, Error);
  if (More && Line.rfind("# ", 0) == 0) {
    Out.About = Line.substr(2);
    More = In.Next(Line, Error);
  }
  if (!Error.empty()) return false;
  if (!More) {
    Error = File + ": no column names: not a learning curve";
    return false;
  }
  Out.Columns = Words(Line, '\t');
  if (!CurveColumns(Out.Columns)) {
    Error = In.Where() + "the column names must begin with 'pass' and name at least one more";
    return false;
  }
  std::vector<double> Row;
  while (In.Next(Line, Error)) {
    if (Line.empty()) continue;
    if (!In.LineEnded()) {
      Out.Note = In.Where() + "the last line is cut short (no line end): left out";
      break;
    }
    if (!CurveRow(Line, Out.Columns.size(), Row, Error)) {
      Error = In.Where() + Error;
      return false;
    }
    Out.Rows.push_back(Row);
  }
  if (!Error.empty()) return false;
  if (Out.Rows.empty()) {
    Error = File + ": no passes: the curve is empty";
    return false;
  }
  return true;
}

}  // namespace nn
