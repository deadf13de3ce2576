// The functions of nnstatesfile.h that depend on no network's shape,
// compiled once into nnformats.
#include "nnstatesfile.h"

#include <cstdlib>

#include "nndescfile.h"

namespace nn {

// Writes unit states as a table, a row per presentation, and reads such a table back. The head
// fixes which optional columns exist; each row must then be built to match, from WriteStatesStart
// through class, class name and place to one WriteState per unit and EndStates, since no writer
// checks the count. On reading, ReadStatesAfter takes the optional columns out of the column names
// and notes them as flags, and statesfile::ReadLine uses those flags to take the same fields out
// of each row.
void WriteStatesHead(std::FILE* File, const char* Program, const short* Shape, int Layers, bool Classes, bool Named,
                     bool Places, int Context) {
  std::fprintf(File, "# %s ", Program);
  for (int L = 0; L < Layers; L++) std::fprintf(File, L == 0 ? "%d" : "-%d", Shape[L]);
  std::fputs(Classes ? " states\npass\trow\tclass" : " states\npass\trow", File);
  if (Classes && Named) std::fputs("\tclassname", File);
  if (Places) std::fputs("\tsequence\tposition\tsymbol", File);
  // Shape {2, 3, 1} with Context 3 gives in0 in1 c0 c1 c2 h1.0 h1.1 h1.2 out0. The context units
  // count among the columns but not in the shape printed on the first line.
  for (int L = 0; L < Layers; L++)
    for (int u = 0; u < Shape[L] + (L == 0 ? Context : 0); u++)
      if (L == 0)
        std::fprintf(File, u < Shape[0] ? "\tin%d" : "\tc%d", u < Shape[0] ? u : u - Shape[0]);
      else if (L == Layers - 1)
        std::fprintf(File, "\tout%d", u);
      else
        std::fprintf(File, "\th%d.%d", L, u);
  std::fputc('\n', File);
}

void WriteStatesStart(std::FILE* File, long Pass, const char* Label, int Row) {
  if (Label != nullptr)
    std::fprintf(File, "%s\t%d", Label, Row);
  else
    std::fprintf(File, "%ld\t%d", Pass, Row);
}

void WriteStatesClass(std::FILE* File, int Class) {
  if (Class >= 0)
    std::fprintf(File, "\t%d", Class);
  else
    std::fputs("\t-", File);
}

// Name goes out as it is, unlike a symbol, so a tab or line end in it would break the row.
void WriteStatesClassName(std::FILE* File, const char* Name) {
  std::fputc('\t', File);
  std::fputs(Name != nullptr ? Name : "-", File);
}

void WriteStatesPlace(std::FILE* File, long Sequence, long Position, const std::string& Symbol) {
  std::fprintf(File, "\t%ld\t%ld\t%s", Sequence, Position, descfile::Escaped(Symbol).c_str());
}

// Nine significant digits are enough to give back the same float when read.
void WriteState(std::FILE* File, float State) { std::fprintf(File, "\t%.9g", NanSignCleared(State)); }

void EndStates(std::FILE* File) { std::fputc('\n', File); }

// "# " and " states" take 9 characters, so a line needs at least one more between them. The length
// is tested before the subtraction, which would wrap on a shorter line.
bool StatesFirstLine(const std::string& Line) {
  return Line.rfind("# ", 0) == 0 && Line.size() > 9 && Line.compare(Line.size() - 7, 7, " states") == 0;
}

}  // namespace nn

namespace nn {
namespace statesfile {

// Each optional block is erased from w once read, so the next one starts at index 2 again and the
// states end up there too. Values are appended as they pass: after a false return the lists of Out
// may differ in length, and Out should not be used.
bool ReadLine(const std::string& Line, StatesFile& Out, std::string& Error) {
  std::vector<std::string> w = Words(Line, '\t');
  const std::size_t Wanted =
      Out.Columns.size() + (Out.HasClass ? 1 : 0) + (Out.HasClassName ? 1 : 0) + (Out.HasPlace ? 3 : 0);
  // With at least three Columns, this count makes every fixed index below valid. Five columns with
  // a class and a place want 5 + 1 + 3 = 9 values.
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
    // Classes.back() is this row's own class, added just above; "-" must stand in both fields or
    // in neither.
    if (w[2].empty() || (Out.Classes.back() < 0) != (w[2] == "-")) {
      Error = "class name '" + w[2] + "' does not fit class " +
              (Out.Classes.back() < 0 ? "-" : std::to_string(Out.Classes.back())) +
              " (a name for a known class, - for one not known)";
      return false;
    }
    Out.ClassNames.push_back(w[2]);
    w.erase(w.begin() + 2);
  }
  if (Out.HasPlace) {
    unsigned long long Sequence = 0, Position = 0;
    std::string Symbol;
    if (!ParseCount(w[2], 2147483647ULL, Sequence) || !ParseCount(w[3], 2147483647ULL, Position)) {
      Error = "'" + w[2] + "' and '" + w[3] + "' are not a sequence's number and a place in it";
      return false;
    }
    if (!descfile::Unescaped(w[4], Symbol) || Symbol.empty()) {
      Error = "symbol '" + w[4] + "' is not one as a sequence file writes it";
      return false;
    }
    Out.Sequences.push_back(static_cast<long>(Sequence));
    Out.Positions.push_back(static_cast<long>(Position));
    Out.Symbols.push_back(std::move(Symbol));
    w.erase(w.begin() + 2, w.begin() + 5);
  }
  unsigned long long Pass = 0, Row = 0;
  // The number is parsed only to check it; Passes keeps the text, so "test" and "tried" fit beside
  // numbers.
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
}  // namespace nn

namespace nn {

bool ReadStatesAfter(LineReader& In, const std::string& First, StatesFile& Out, std::string& Error) {
  Out = StatesFile{};
  Out.About = First.substr(2);
  // The lines of a network wider than 12 layers of 64 units are as long as
  // its shape (in the first line) makes them: a state and its tab at most 16
  // characters, beside the pass, the row and the class's name.
  const std::vector<std::string> About = Words(Out.About);
  long Units = 0;
  // The shape is the word before "states", so "784-100-10" adds up to 894 units.
  if (About.size() >= 3)
    for (const std::string& Part : Words(About[About.size() - 2], '-')) {
      unsigned long long Layer = 0;  // (a part that is not a layer's size makes no line longer)
      if (ParseCount(Part, 65536ULL, Layer)) Units += static_cast<long>(Layer);
    }
  // Must come before the column names are read, as that line grows with the units too. 894 units
  // allow 16 x 898 + 65600 = 79968 characters.
  if (Units > 12 * 64 && Units <= 12L * 65536) In.AllowLines(16 * static_cast<std::size_t>(Units + 4) + 65600);
  std::string Line;
  // A file that ends here without an error leaves Columns empty and is refused by the check of the
  // column names.
  if (In.Next(Line, Error)) Out.Columns = Words(Line, '\t');
  if (!Error.empty()) return false;
  // The optional names are looked for in the order written, each erased before the next test, so
  // that index 2 is where the following one would stand.
  Out.HasClass = Out.Columns.size() > 2 && Out.Columns[2] == "class";
  if (Out.HasClass) Out.Columns.erase(Out.Columns.begin() + 2);
  Out.HasClassName = Out.HasClass && Out.Columns.size() > 2 && Out.Columns[2] == "classname";
  if (Out.HasClassName) Out.Columns.erase(Out.Columns.begin() + 2);
  // More than 5 means pass, row, the three place columns and at least one unit.
  Out.HasPlace = Out.Columns.size() > 5 && Out.Columns[2] == "sequence" && Out.Columns[3] == "position" &&
                 Out.Columns[4] == "symbol";
  if (Out.HasPlace) Out.Columns.erase(Out.Columns.begin() + 2, Out.Columns.begin() + 5);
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
