// The states file (--states, read by nnview codes): its one writer and its
// one reader. Tab-separated text:
//   # <program> <shape> states
//   pass<TAB>row<TAB>[class<TAB>[classname<TAB>]][sequence<TAB>position<TAB>symbol<TAB>]
//       <a name per live unit: in<u>, c<u> (a context unit), h<L>.<u>, out<u>>
//   one line per presentation: the pass (a number, "test" for the test
//   pass, "tried" for the pass of --passes 0), the row, in an experiment of
//   classes the row's class (its output unit, "-" where the goals are not
//   known) and, where the experiment names its classes, the class's name
//   ("-" where the class is not known; never empty, never a control
//   character), in an experiment of sequences the row's sequence, its place
//   in it (both from 0) and its input's symbol (escaped as the sequence
//   file writes it), each unit's state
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
// An experiment of sequences gives Places, and Context context units after
// its inputs.
void WriteStatesHead(std::FILE* File, const char* Program, const short* Shape, int Layers, bool Classes,
                     bool Named = false, bool Places = false, int Context = 0);

// The start of a presentation's line: Pass (a number, or Label where it is
// given) and the row; then, in a file of classes, WriteStatesClass (and
// WriteStatesClassName where the classes are named); then WriteState for
// each unit, then EndStates.
void WriteStatesStart(std::FILE* File, long Pass, const char* Label, int Row);
void WriteStatesClass(std::FILE* File, int Class);
void WriteStatesClassName(std::FILE* File, const char* Name);
void WriteStatesPlace(std::FILE* File, long Sequence, long Position, const std::string& Symbol);
void WriteState(std::FILE* File, float State);
void EndStates(std::FILE* File);

// ---------------------------------------------------------------------------
// Reading.

// What a states file holds, line by line.
struct StatesFile {
  std::string About;                    // the first line, without "# "
  std::vector<std::string> Columns;     // "pass", "row", then a name per unit
  bool HasClass = false;                // a "class" column after "row" (not among Columns)
  bool HasClassName = false;            // a "classname" column after "class" (not among Columns)
  std::vector<std::string> Passes;      // of each line: a number, "test" or "tried"
  std::vector<long> Rows;               // of each line
  std::vector<int> Classes;             // of each line where HasClass: its class, -1 for "-"
  std::vector<std::string> ClassNames;  // of each line where HasClassName: its class's name, "-"
  bool HasPlace = false;                // sequence, position and symbol columns after the class's (not among Columns)
  std::vector<long> Sequences, Positions;   // of each line where HasPlace
  std::vector<std::string> Symbols;         // of each line where HasPlace: its input's symbol, unescaped
  std::vector<std::vector<double>> States;  // of each line: a state per unit
};

// Whether Line is the first line of a states file.
bool StatesFirstLine(const std::string& Line);

namespace statesfile {

// One presentation's line into Out; false with Error (what is wrong).
bool ReadLine(const std::string& Line, StatesFile& Out, std::string& Error);

}  // namespace statesfile

// Reads the states file whose first line In has read (First), each line
// kept. False with Error set to one line at the first line that cannot be
// a states file's.
bool ReadStatesAfter(LineReader& In, const std::string& First, StatesFile& Out, std::string& Error);

}  // namespace nn
