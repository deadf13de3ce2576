// The functions of nntracefile.h, compiled once into nnformats.
#include "nntracefile.h"

#include <cstring>

#include "nncurvefile.h"
#include "nndescfile.h"
#include "nnprint.h"

namespace nn {

// Writes and reads back the error of each presentation in a run's last training pass and test
// pass. The head is the curve's, whose writer puts "pass" before the columns itself, so the text
// handed to it starts after that word. ReadTrace opens a file and takes its first line, then
// leaves the rest to ReadTraceAfter, which a caller that has already read that line can use
// directly.
void WriteTraceHead(std::FILE* File, const char* Program, const short* Shape, int Layers,
                    const SettingsText& Settings) {
  // The curve's two lines: what run it is, then "pass" and the columns.
  WriteCurveHead(File, Program, Shape, Layers, Settings, TRACECOLUMNS + std::strlen("pass\t"));
}

void WriteTraceLine(std::FILE* File, const char* Pass, long Sequence, long Position, const std::string& Input,
                    const std::string& Goal, bool Onset, double Error) {
  std::fprintf(File, "%s\t%ld\t%ld\t%s\t%s\t%d\t%.9g\n", Pass, Sequence, Position, descfile::Escaped(Input).c_str(),
               descfile::Escaped(Goal).c_str(), Onset ? 1 : 0, NanSignCleared(Error));
}

bool TraceColumns(const std::string& Line) { return Line == TRACECOLUMNS; }

// Sequence numbers and positions are checked for range alone, not for order. On false, Out keeps
// the rows read before the fault.
bool ReadTraceAfter(LineReader& In, const std::string& First, Trace& Out, std::string& Error) {
  Out = Trace{};
  const auto Fault = [&](const std::string& What) {
    Error = In.Where() + What;
    return false;
  };
  if (First.rfind("# ", 0) != 0) return Fault("is not the first line of an error trace ('# NAME SHAPE ...')");
  Out.About = First.substr(2);
  std::string Line;
  // A reader opened for another kind of file may have a lower limit, and a row here can hold two
  // long escaped symbols.
  In.AllowLines(TRACELINE);
  if (!In.Next(Line, Error) || !TraceColumns(Line))
    return Error.empty() ? Fault("the column names must be pass, sequence, position, input, goal, onset and error")
                         : false;
  while (In.Next(Line, Error)) {
    if (Line.empty()) continue;
    const std::vector<std::string> F = descfile::Fields(Line);
    // Comes before any F[...] is read, as the indexes up to 6 rely on it.
    if (F.size() != 7) return Fault("holds " + std::to_string(F.size()) + " fields, not 7");
    TraceLine T;
    unsigned long long Sequence = 0, Position = 0;
    if (F[0] != "last" && F[0] != "test") return Fault("'" + F[0] + "' is not a pass (last or test)");
    T.Test = F[0] == "test";
    if (!ParseCount(F[1], 2147483647ULL, Sequence)) return Fault("'" + F[1] + "' is not a sequence's number");
    if (!ParseCount(F[2], 2147483647ULL, Position)) return Fault("'" + F[2] + "' is not a position");
    if (!descfile::Unescaped(F[3], T.Input) || !descfile::Unescaped(F[4], T.Goal) || T.Input.empty() || T.Goal.empty())
      return Fault("a symbol is not empty and escapes only a tab (\\t), a backslash (\\\\) or a byte (\\xNN)");
    if (F[5] != "0" && F[5] != "1") return Fault("onset '" + F[5] + "' is not 0 or 1");
    if (!ParseNumber(F[6], T.Error)) return Fault("'" + F[6] + "' is not a number");
    // The limit of 2147483647 above lets both casts fit even a 32-bit long.
    T.Sequence = static_cast<long>(Sequence), T.Position = static_cast<long>(Position), T.Onset = F[5] == "1";
    // Added only once every field has passed, so Lines never holds half a row.
    Out.Lines.push_back(std::move(T));
  }
  return Error.empty();
}

bool ReadTrace(const std::string& File, Trace& Out, std::string& Error) {
  LineReader In(File, TRACELINE, "an error trace");
  std::string First;
  if (!In.Open(Error)) return false;
  // A failed read has set Error already and keeps its own reason; only an empty file gets this
  // one.
  if (!In.Next(First, Error)) {
    if (Error.empty()) Error = In.Where() + "empty: not an error trace";
    return false;
  }
  // The same reader goes on, so the faults found there are told at their place in the whole file.
  return ReadTraceAfter(In, First, Out, Error);
}

}  // namespace nn
