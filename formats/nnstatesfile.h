// The states file (--states, read by nnview codes): its one writer and its
// one reader. Tab-separated text:
//   # <program> <shape> states
//   pass<TAB>row<TAB>[class<TAB>[classname<TAB>]]<a name per live unit: in<u>, h<L>.<u>, out<u>>
//   one line per presentation: the pass (a number, "test" for the test
//   pass, "tried" for the pass of --passes 0), the row, in an experiment of
//   classes the row's class (its output unit, "-" where the goals are not
//   known) and, where the experiment names its classes, the class's name
//   ("-" where the class is not known; never empty, never a control
//   character), each unit's state
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "nnlines.h"
#include "nnprint.h"

namespace nn {

// 12 layers of 64 units, each state at most 16 characters with its tab.
inline constexpr std::size_t STATESLINE = 16384;

// ---------------------------------------------------------------------------
// Writing.

// The first two lines, of Program with Layers layers of Shape live units,
// its rows of classes or not, the classes named or not.
inline void WriteStatesHead(std::FILE* File, const char* Program, const short* Shape, int Layers, bool Classes,
                            bool Named = false) {
  std::fprintf(File, "# %s ", Program);
  for (int L = 0; L < Layers; L++) std::fprintf(File, L == 0 ? "%d" : "-%d", Shape[L]);
  std::fputs(Classes ? " states\npass\trow\tclass" : " states\npass\trow", File);
  if (Classes && Named) std::fputs("\tclassname", File);
  for (int L = 0; L < Layers; L++)
    for (int u = 0; u < Shape[L]; u++)
      if (L == 0)
        std::fprintf(File, "\tin%d", u);
      else if (L == Layers - 1)
        std::fprintf(File, "\tout%d", u);
      else
        std::fprintf(File, "\th%d.%d", L, u);
  std::fputc('\n', File);
}

// The start of a presentation's line: Pass (a number, or Label where it is
// given) and the row; then, in a file of classes, WriteStatesClass (and
// WriteStatesClassName where the classes are named); then WriteState for
// each unit, then EndStates.
inline void WriteStatesStart(std::FILE* File, long Pass, const char* Label, int Row) {
  if (Label != nullptr)
    std::fprintf(File, "%s\t%d", Label, Row);
  else
    std::fprintf(File, "%ld\t%d", Pass, Row);
}
inline void WriteStatesClass(std::FILE* File, int Class) {
  if (Class >= 0)
    std::fprintf(File, "\t%d", Class);
  else
    std::fputs("\t-", File);
}
inline void WriteStatesClassName(std::FILE* File, const char* Name) {
  std::fputc('\t', File);
  std::fputs(Name != nullptr ? Name : "-", File);
}
inline void WriteState(std::FILE* File, float State) { std::fprintf(File, "\t%.9g", NanSignCleared(State)); }
inline void EndStates(std::FILE* File) { std::fputc('\n', File); }

// ---------------------------------------------------------------------------
// Reading.

// What a states file holds, line by line.
struct StatesFile {
  std::string About;                        // the first line, without "# "
  std::vector<std::string> Columns;         // "pass", "row", then a name per unit
  bool HasClass = false;                    // a "class" column after "row" (not among Columns)
  bool HasClassName = false;                // a "classname" column after "class" (not among Columns)
  std::vector<std::string> Passes;          // of each line: a number, "test" or "tried"
  std::vector<long> Rows;                   // of each line
  std::vector<int> Classes;                 // of each line where HasClass: its class, -1 for "-"
  std::vector<std::string> ClassNames;      // of each line where HasClassName: its class's name, "-"
  std::vector<std::vector<double>> States;  // of each line: a state per unit
};

// Whether Line is the first line of a states file.
inline bool StatesFirstLine(const std::string& Line) {
  return Line.rfind("# ", 0) == 0 && Line.size() > 9 && Line.compare(Line.size() - 7, 7, " states") == 0;
}

namespace statesfile {

// One presentation's line into Out; false with Error (what is wrong).
inline bool ReadLine(const std::string& Line, StatesFile& Out, std::string& Error) {
  std::vector<std::string> w = Words(Line, '\t');
  const std::size_t Wanted = Out.Columns.size() + (Out.HasClass ? 1 : 0) + (Out.HasClassName ? 1 : 0);
  if (w.size() != Wanted) {
    Error = "holds " + std::to_string(w.size()) + " values, not " + std::to_string(Wanted) + " (one per column)";
    return false;
  }
  if (Out.HasClass) {
    unsigned long long Class = 0;
    if (w[2] != "-" && !ParseCount(w[2], 63, Class)) {
      Error = "class '" + w[2] + "' is not a class (an output unit, 0 to 63, or -)";
      return false;
    }
    Out.Classes.push_back(w[2] == "-" ? -1 : static_cast<int>(Class));
    w.erase(w.begin() + 2);
  }
  if (Out.HasClassName) {
    if (w[2].empty() || (Out.Classes.back() < 0) != (w[2] == "-")) {
      Error = "class name '" + w[2] + "' does not fit class " +
              (Out.Classes.back() < 0 ? "-" : std::to_string(Out.Classes.back())) +
              " (a name for a known class, - for one not known)";
      return false;
    }
    Out.ClassNames.push_back(w[2]);
    w.erase(w.begin() + 2);
  }
  unsigned long long Pass = 0, Row = 0;
  if (w[0] != "test" && w[0] != "tried" && !ParseCount(w[0], 1000000000000ULL, Pass)) {
    Error = "'" + w[0] + "' is not a pass (a number, test or tried)";
    return false;
  }
  if (!ParseCount(w[1], 1000000, Row)) {
    Error = "'" + w[1] + "' is not a row";
    return false;
  }
  std::vector<double> States(w.size() - 2);
  for (std::size_t c = 2; c < w.size(); c++)
    if (!ParseNumber(w[c], States[c - 2])) {
      Error = "'" + w[c] + "' is not a number";
      return false;
    }
  Out.Passes.push_back(w[0]);
  Out.Rows.push_back(static_cast<long>(Row));
  Out.States.push_back(std::move(States));
  return true;
}

}  // namespace statesfile

// Reads the states file whose first line In has read (First), each line
// kept. False with Error set to one line at the first line that cannot be
// a states file's.
inline bool ReadStatesAfter(LineReader& In, const std::string& First, StatesFile& Out, std::string& Error) {
  Out = StatesFile{};
  Out.About = First.substr(2);
  std::string Line;
  if (In.Next(Line, Error)) Out.Columns = Words(Line, '\t');
  if (!Error.empty()) return false;
  Out.HasClass = Out.Columns.size() > 2 && Out.Columns[2] == "class";
  if (Out.HasClass) Out.Columns.erase(Out.Columns.begin() + 2);
  Out.HasClassName = Out.HasClass && Out.Columns.size() > 2 && Out.Columns[2] == "classname";
  if (Out.HasClassName) Out.Columns.erase(Out.Columns.begin() + 2);
  if (Out.Columns.size() < 3 || Out.Columns[0] != "pass" || Out.Columns[1] != "row") {
    Error = In.Where() + "the column names must begin with 'pass' and 'row'";
    return false;
  }
  while (In.Next(Line, Error)) {
    if (Line.empty()) continue;
    if (!statesfile::ReadLine(Line, Out, Error)) {
      Error = In.Where() + Error;
      return false;
    }
  }
  return Error.empty();
}

}  // namespace nn
