// The functions of nncurvefile.h that depend on no network's shape,
// compiled once into nnformats.
#include "nncurvefile.h"

namespace nn {

void WriteCurveHead(std::FILE* Curve, const char* Program, const short* Shape, int Layers, const SettingsText& Settings,
                    const char* Columns) {
  std::fprintf(Curve, "# %s ", Program);
  // The dash comes before every layer but the first, so layers of 8, 3 and 8 units print as
  // "8-3-8".
  for (int L = 0; L < Layers; L++) std::fprintf(Curve, L == 0 ? "%d" : "-%d", Shape[L]);
  // The space before each key matters to the reader: CurvePasses looks for " passes=" with it.
  for (const auto& [Key, Value] : Settings) std::fprintf(Curve, " %s=%s", Key, Value.c_str());
  std::fprintf(Curve, "\npass\t%s\n", Columns);
}

char* CurvePassText(char* At, char* End, long Pass, double SumSquared, double Largest, long Right) {
  // Each step goes on from where the last one ended. No terminating null is written, so the
  // returned pointer is the only mark of the line's end.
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

void WriteWinnersLine(std::FILE* Curve, long Pass, const int* Winners, int Count, int Changed) {
  std::fprintf(Curve, "%ld", Pass);
  for (int P = 0; P < Count; P++) std::fprintf(Curve, "\t%d", Winners[P]);
  std::fprintf(Curve, "\t%d\n", Changed);
}

long CurvePasses(const std::string& About) {
  const std::size_t At = About.find(" passes=");
  // 8 is the length of " passes=", so atol starts at the value and stops at the next space:
  // "rate=0.5 passes=200 seed=1" gives 200.
  return At == std::string::npos ? 0 : std::atol(About.c_str() + At + 8);
}

bool CurveColumns(const std::vector<std::string>& Names) { return Names.size() >= 2 && Names[0] == "pass"; }

bool CurveRow(const std::string& Line, std::size_t Columns, std::vector<double>& Row, std::string& Error) {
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

bool ReadCurve(const std::string& File, Curve& Out, std::string& Error) {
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
  // Next returns false both at the end of the file and on a failure. Error tells them apart, so it
  // is looked at before a missing line is reported.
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
    // This must come before CurveRow: a number cut from 0.0123 to 0.01 still parses, and would
    // pass as a real value.
    if (!In.LineEnded()) {
      Out.Note = In.Where() + "the last line is cut short (no line end): left out";
      break;
    }
    if (!CurveRow(Line, Out.Columns.size(), Row, Error)) {
      // CurveRow knows only the line's text, so the place in the file is added here.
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
