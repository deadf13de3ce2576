// The functions of nnmapfile.h that depend on no network's shape,
// compiled once into nnformats.
#include "nnmapfile.h"

namespace nn {

// Shape must hold at least one layer, as its last entry sets how many out columns the heading
// names. The reader finds the parts by " map ", " passes=" and " outputs=", and takes the first
// word as the program, so these marks and their spaces must stay.
void WriteMapHead(std::FILE* File, const char* Program, const short* Shape, int Layers, long Trained,
                  const char* Activation, int Across, int Up, const float* Low, const float* High) {
  std::fprintf(File, "# %s ", Program);
  // The first size has no dash before it: 2, 2, 1 gives "2-2-1".
  for (int L = 0; L < Layers; L++) std::fprintf(File, L == 0 ? "%d" : "-%d", Shape[L]);
  std::fprintf(File, " map passes=%ld outputs=%s\ngrid\t%d\t%d", Trained, Activation, Across, Up);
  // The order is low x, high x, low y, high y, as Grid picks them out again.
  for (int i = 0; i < 2; i++) std::fprintf(File, "\t%.9g\t%.9g", NanSignCleared(Low[i]), NanSignCleared(High[i]));
  std::fputs("\nx\ty", File);
  for (int u = 0; u < Shape[Layers - 1]; u++) std::fprintf(File, "\tout%d", u);
  std::fputc('\n', File);
}

// The reader counts lines instead of looking for an end mark, so after WriteMapHead the caller
// must write exactly Across * Up of these, x fastest. Count 0 leaves x and y alone.
void WriteMapLine(std::FILE* File, float x, float y, const float* Values, int Count) {
  std::fprintf(File, "%.9g\t%.9g", NanSignCleared(x), NanSignCleared(y));
  for (int k = 0; k < Count; k++) std::fprintf(File, "\t%.9g", NanSignCleared(Values[k]));
  std::fputc('\n', File);
}

void WriteMapRowsHead(std::FILE* File, int Rows, int Goals) {
  std::fprintf(File, "rows\t%d\nx\ty", Rows);
  for (int u = 0; u < Goals; u++) std::fprintf(File, "\tgoal%d", u);
  std::fputc('\n', File);
}

}  // namespace nn

namespace nn {
namespace mapfile {

// "x" and "y" alone give 0, which is a valid heading of rows without goals, so callers must tell 0
// from -1.
int Heading(const std::string& Line, const std::string& Name) {
  const std::vector<std::string> W = Words(Line, '\t');
  if (W.size() < 2 || W[0] != "x" || W[1] != "y") return -1;
  // Names must run from 0 without a gap: "out0 out2" fails at k = 3, where out1 is due.
  for (std::size_t k = 2; k < W.size(); k++)
    if (W[k] != Name + std::to_string(k - 2)) return -1;
  return static_cast<int>(W.size()) - 2;
}

std::string Grid(const std::string& Line, MapFile& Out) {
  const std::vector<std::string> W = Words(Line, '\t');
  std::vector<double> v;
  std::string Bad;
  // The word count is tested first, so the indices and the four range words after W[2] exist when
  // they are used.
  if (W.size() != 7 || W[0] != "grid" || !ParseCount(W[1], 1000, Out.Across) || !ParseCount(W[2], 1000, Out.Up) ||
      !ParseNumbers(std::vector<std::string>(W.begin() + 3, W.end()), v, Bad))
    return "not 'grid', the points across and up, and the range of x and of y";
  if (Out.Across < 2 || Out.Up < 2) return "the points across and up are each from 2 to 1000";
  for (int i = 0; i < 2; i++) {
    Out.Low[i] = v[2 * i], Out.High[i] = v[2 * i + 1];
    // The negated comparison refuses equal ends too, so no range has zero width.
    if (!std::isfinite(Out.Low[i]) || !std::isfinite(Out.High[i]) || !(Out.Low[i] < Out.High[i]))
      return "a range is not two finite numbers, the low below the high";
    // Two finite ends can still lie too far apart: from -1e308 to 1e308 the width overflows a
    // double to infinity.
    if (!std::isfinite(Out.High[i] - Out.Low[i]))
      return std::string(i == 0 ? "x" : "y") + "'s range is wider than a number holds";
  }
  return "";
}

// Rows are appended to Into, which is not cleared, and those read before a failure stay there.
// Count 0 reads no line and succeeds.
bool Table(LineReader& In, long Count, std::size_t Columns, std::vector<std::vector<double>>& Into,
           std::string& Error) {
  std::string Line, Bad;
  for (long n = 0; n < Count; n++) {
    std::vector<double> Row;
    if (!In.Next(Line, Error)) {
      // Next is false both at the end of the file and on a read error. Only the second sets Error,
      // and that message is kept.
      if (Error.empty()) Error = In.Where() + "the file ends early: a line of numbers is missing";
      return false;
    }
    if (!ParseNumbers(Words(Line, '\t'), Row, Bad)) {
      Error = In.Where() + "'" + Bad.substr(0, 40) + "' is not a number";
      return false;
    }
    if (Row.size() != Columns) {
      Error = In.Where() + std::to_string(Row.size()) + " values, not " + std::to_string(Columns);
      return false;
    }
    Into.push_back(std::move(Row));
  }
  return true;
}

// First must begin with "# ", as ReadMap has checked. From "# parity2 2-2-1 map passes=10000
// outputs=logistic" come Program "parity2", Title "parity2 2-2-1" and Passes "10000".
void About(const std::string& First, MapFile& Out) {
  Out.About = First.substr(2);
  Out.Program = Out.About.substr(0, Out.About.find(' '));
  Out.Logistic = Out.About.find(" outputs=logistic") != std::string::npos;
  Out.Title = Out.About.substr(0, Out.About.find(" map "));
  // The mark " passes=" is 8 characters long. With no space after the number the length becomes
  // huge, and substr stops at the end of the text.
  if (const std::size_t At = Out.About.find(" passes="); At != std::string::npos)
    Out.Passes = Out.About.substr(At + 8, Out.About.find(' ', At + 8) - At - 8);
}

}  // namespace mapfile
}  // namespace nn

namespace nn {

bool ReadMap(const std::string& File, MapFile& Out, std::string& Error) {
  LineReader In(File, MAPLINE, "a map");
  if (!In.Open(Error)) return false;
  // Points and Rows are appended to below, so an Out used before must be emptied first.
  Out = MapFile{};
  Out.File = File;
  std::string Line;
  // An error the reader has already set wins over What, so one call serves a failed read and a
  // wrong line alike.
  auto Fail = [&](const std::string& What) {
    if (Error.empty()) Error = In.Where() + What;
    return false;
  };
  if (!In.Next(Line, Error) || Line.rfind("# ", 0) != 0 || Line.find(" map ") == std::string::npos)
    return Fail("not a map: its first line is not '# PROGRAM SHAPE map ...'");
  mapfile::About(Line, Out);
  if (!In.Next(Line, Error)) return Fail("the file ends early: no grid");
  if (const std::string Wrong = mapfile::Grid(Line, Out); !Wrong.empty()) return Fail(Wrong);
  // A failed read becomes -1 and is refused by the range test below, which also refuses a heading
  // with no outputs.
  Out.Outputs = In.Next(Line, Error) ? mapfile::Heading(Line, "out") : -1;
  if (Out.Outputs < 1 || Out.Outputs > 64) return Fail("not the grid's heading: x, y and out0 ... (1 to 64 outputs)");
  std::vector<std::vector<double>> Points;
  if (!mapfile::Table(In, static_cast<long>(Out.Across) * Out.Up, 2 + Out.Outputs, Points, Error)) return false;
  // The x and y of each point are dropped, as its place in the list gives them: with 65 across, i
  // = 3 and j = 2 is point 133.
  for (std::vector<double>& p : Points) Out.Points.emplace_back(p.begin() + 2, p.end());
  int Count = -1;
  const bool HasRows = In.Next(Line, Error);
  const std::vector<std::string> W = Words(Line, '\t');
  if (!HasRows || W.size() != 2 || W[0] != "rows" || !ParseCount(W[1], 32767, Count))
    return Fail("not 'rows' and the rows' count (0 to 32767)");
  const int Goals = In.Next(Line, Error) ? mapfile::Heading(Line, "goal") : -1;
  // This must come before the cast below, where -1 would wrap and ask for 1 column.
  if (Goals != 0 && Goals != Out.Outputs)
    return Fail("not the rows' heading: x, y and a goal for each output, or none");
  if (!mapfile::Table(In, Count, 2 + static_cast<std::size_t>(Goals), Out.Rows, Error)) return false;
  // Empty lines after the rows are let through. The loop ends at the end of the file or on a read
  // error, and Error tells which.
  while (In.Next(Line, Error))
    if (!Line.empty()) return Fail("more lines than the rows");
  return Error.empty();
}

}  // namespace nn
