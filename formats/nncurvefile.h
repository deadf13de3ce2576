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
void WriteCurveHead(std::FILE* Curve, const char* Program, const short* Shape, int Layers, const SettingsText& Settings,
                    const char* Columns);

// A supervised pass's line into the room from At to End (at least 128
// characters); returns the end of what it wrote.
char* CurvePassText(char* At, char* End, long Pass, double SumSquared, double Largest, long Right);

// A competitive pass's line: the winner of each presentation, then Changed.
void WriteWinnersLine(std::FILE* Curve, long Pass, const int* Winners, int Count, int Changed);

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
long CurvePasses(const std::string& About);

// Whether Names (the words of a line) are a curve's column names: "pass"
// and at least one more.
bool CurveColumns(const std::vector<std::string>& Names);

// A pass's line of a curve with Columns columns into Row; false with Error
// ("'abc' is not a number", "holds 2 values, not 3 ...") when it is not one.
bool CurveRow(const std::string& Line, std::size_t Columns, std::vector<double>& Row, std::string& Error);

// Reads the curve in File. A last line with no line end (its writer was
// stopped in the middle of it) is left out, and Note says so. False with
// Error set to one line at the first line that cannot be a curve's.
bool ReadCurve(const std::string& File, Curve& Out, std::string& Error);

}  // namespace nn
