// The error trace (--error-trace, read by nnview trace): where a sequence
// experiment's error falls, presentation by presentation. Its one writer
// and its one reader. Tab-separated text:
//   # <experiment> <shape> <settings, as the curve's first line gives them>
//   pass<TAB>sequence<TAB>position<TAB>input<TAB>goal<TAB>onset<TAB>error
//   one line a presentation of the last training pass ("last") and then of
//   the test pass ("test"), in the order presented: the sequence's number
//   and the place within it (both from 0), the input's symbol and the
//   goal's (escaped as the sequence file writes them), 1 where the goal
//   begins a word (else 0), and the sum of squared errors over the outputs
//   ("%.9g")
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "nnlines.h"

namespace nn {

inline constexpr std::size_t TRACELINE = 2 * 4 * 65536 + 128;
inline constexpr const char* TRACECOLUMNS = "pass\tsequence\tposition\tinput\tgoal\tonset\terror";

// The first two lines: what run it is (as the curve's), and the columns.
void WriteTraceHead(std::FILE* File, const char* Program, const short* Shape, int Layers, const SettingsText& Settings);

// A presentation's line; Pass is "last" or "test".
void WriteTraceLine(std::FILE* File, const char* Pass, long Sequence, long Position, const std::string& Input,
                    const std::string& Goal, bool Onset, double Error);

struct TraceLine {
  bool Test = false;  // of the test pass, else of the last training pass
  long Sequence = 0, Position = 0;
  std::string Input, Goal;  // unescaped
  bool Onset = false;
  double Error = 0;
};

struct Trace {
  std::string About;  // the first line, without "# "
  std::vector<TraceLine> Lines;
};

// Whether Line is the column line of a trace (the second).
bool TraceColumns(const std::string& Line);

// Reads the trace whose first line In has read (First). False with Error
// one line, "FILE:LINE: what is wrong", at the first line that cannot be a
// trace's.
bool ReadTraceAfter(LineReader& In, const std::string& First, Trace& Out, std::string& Error);

// The same from the start of File.
bool ReadTrace(const std::string& File, Trace& Out, std::string& Error);

}  // namespace nn
