// Pattern tables and the reader of input pattern files.
//
// A pattern file is a stream of decimal numbers separated by any white space;
// line breaks carry no meaning. Values fill the table row by row, each one
// scanned as "%f" scans it and stored unchanged, and exactly as many numbers
// as the table needs are read: the rest of the file is never looked at. The
// file is read once, front to back (nnscan.h), so a pipe is read as a file
// is, and its diagnostics name the lines the scan counted on its way.
#pragma once

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nnconsole.h"
#include "nnprint.h"
#include "nnscan.h"
#include "nnstruct.h"

namespace nn {

// A table of pattern rows: p[P][j] is column j of row P. In an input table
// column j is clamped onto input unit j; in a goal table it is the goal of
// output unit j. Every table of the lab's seven programs has NUMPATTERNS
// rows; an experiment of one's own may give its test table another count.
template <class C, int ROWS = C::NUMPATTERNS>
struct PATTERNtype {
  static constexpr int NUMROWS = ROWS;
  float p[ROWS][C::MAXNODES];
};

// Up to Limit characters of text, with anything that is not printable shown
// as \xNN, so a binary file gives a readable line; "..." when cut short.
inline std::string Escaped(const std::string& Text, size_t Limit = 24) {
  std::string Out;
  for (size_t i = 0; i < Text.size() && i < Limit; i++) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (std::isprint(c)) {
      Out += static_cast<char>(c);
    } else {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned>(c));
      Out += Hex;
    }
  }
  if (Text.size() > Limit) Out += "...";
  return Out;
}

// Text shown (as Escaped does) between single quotes.
inline std::string Quote(const std::string& Text) {
  std::string Out(1, '\'');
  Out.append(Escaped(Text)).push_back('\'');
  return Out;
}

// What "%f" makes of a token that is not one whole number, told as the
// reader takes it: the numbers read from it, what a failed scan passed
// over, and where reading stops inside it ("read as 1.0 and .0", "'-'
// passed over"). The token is scanned the way the reader scans the file.
inline std::string WhatBecameOf(const std::string& Token, int* NumbersRead = nullptr) {
  const std::string Quoted = Quote(Token);
  if (Token.find(',') != std::string::npos)
    return Quoted + " holds a comma: separate the numbers by spaces, not commas, and write a decimal point as '.'";
  std::string Text = Token + " ";
  std::FILE* In = fmemopen(Text.data(), Text.size(), "r");
  if (In == nullptr) return Quoted + " is not one number";
  std::string Told, Numbers;
  int Pieces = 0, Read = 0;
  auto EndNumbers = [&] {
    if (Pieces == 0) return;
    if (!Told.empty()) Told += ", then ";
    Told += "read as " + Numbers;
    Numbers.clear();
    Pieces = 0;
  };
  for (;;) {
    const long Before = std::ftell(In);
    float Value;
    const int Scanned = std::fscanf(In, "%f", &Value);
    const long After = std::ftell(In);
    if (Scanned == EOF || Before >= static_cast<long>(Token.size())) break;
    std::string Part = Token.substr(static_cast<size_t>(Before), static_cast<size_t>(After - Before));
    if (Scanned == 1) {
      // The number as strtof reads it ("1" of a "1e" that "%f" takes whole).
      char* NumberEnd = nullptr;
      (void)std::strtof(Part.c_str(), &NumberEnd);
      if (NumberEnd > Part.c_str()) Part.resize(static_cast<size_t>(NumberEnd - Part.c_str()));
      Numbers += (Pieces == 0 ? "" : " and ") + Part;
      Pieces++;
      Read++;
      continue;
    }
    EndNumbers();
    if (!Told.empty()) Told += ", then ";
    if (After > Before) {
      while (!Part.empty() && std::isspace(static_cast<unsigned char>(Part.back()))) Part.pop_back();
      Told += Quote(Part) + " passed over";
    } else {
      Told += "reading stopped at " + Quote(Token.substr(static_cast<size_t>(Before)));
      break;
    }
  }
  EndNumbers();
  std::fclose(In);
  if (NumbersRead != nullptr) *NumbersRead = Read;
  if (Read == 0 && Told == Quoted + " passed over") return Quoted + " is not a number: passed over";
  return Quoted + (Read > 0 ? " is not one number: " : " is not a number: ") + Told;
}

// The pattern files of the run that were faulty, told again in short after
// the run, when the transcript has pushed their lines out of sight.
inline std::string FaultyData;

inline void TellFaultyData() {
  if (!FaultyData.empty())
    std::fprintf(stderr, "%s: the run used faulty data from %s\n", ProgramName(), FaultyData.c_str());
}

// Records that the run goes on with faulty data from FileName (Where: the
// line or the cause, as told above).
inline void NoteFaultyData(const char* FileName, const std::string& Where) {
  static bool Registered = false;
  if (!Registered) std::atexit(TellFaultyData), Registered = true;
  if (FaultyData.find(std::string(FileName) + " (") != std::string::npos) return;  // read again: told once
  if (!FaultyData.empty()) FaultyData += " and ";
  FaultyData += std::string(FileName) + " (" + Where + ", above)";
}

namespace patterns {

// A place in the file: its byte offset and line (-1 and 0 for none), and
// for a token's place the text a diagnostic shows of it.
struct Spot {
  long At = -1;
  long Line = 0;
  std::string Text;  // up to 65 bytes from At to white space
};

// What the scan of a pattern file finds, for its diagnosis.
struct Scan {
  long Needed = 0;           // numbers the table needs
  long Read = 0;             // scans that stored a number
  long Position = 0;         // bytes consumed so far; -1 once the end was met
  long PositionLine = 1;     // the line at Position
  bool Failed = false;       // a scan has failed and taken nothing: reading stopped
  Spot FailedAt;             // the text it met
  bool FailedAtEnd = false;  // it met the end of the file (or a read error)
  long EndLine = 0;          // then the line of the file's last byte that is not white space (0 for none)
  int ReadError = 0;         // errno of that read error
  long NonFinite = -1;       // 1-based index of the first value that is not finite
  Spot NonFiniteAt;          // where it starts
  float NonFiniteValue = 0.0f;
  bool OutOfRange = false;  // that value was a number beyond single precision
  bool MidToken = false;    // the last scan ended inside a token
  Spot TokenStart;          // the token being read
  bool BadToken = false;    // a token so far is not one whole number
  Spot BadTokenAt;          // the first such token
  Spot NotWhole;            // the first token the scan started at that strtof does not read whole
  float Last = 0.0f;        // the last number read, which a failed scan leaves in its cell
};

// Records what a scan of " %n%f%n" took for a cell.
inline void Record(Source& In, Scan& S, const Taken& T) {
  const auto Here = [&T] { return Spot{T.Start, T.StartLine, T.Text}; };
  if (T.Scanned != EOF && !S.MidToken) S.TokenStart = Here();
  if (T.NotWhole && S.NotWhole.At < 0) S.NotWhole = Here();
  if (T.Scanned == 1) {
    S.Last = T.Value;
    S.Read++;
    if (!std::isfinite(S.Last) && S.NonFinite < 0) {
      S.NonFinite = S.Read;
      S.NonFiniteAt = Spot{T.Start, T.StartLine, ""};
      S.NonFiniteValue = S.Last;
      S.OutOfRange = T.OutOfRange;
    }
    S.Position = In.Offset;
    S.PositionLine = In.Line;
    S.MidToken = !TokenEnds(In);
    if (S.MidToken && !S.BadToken) S.BadToken = true, S.BadTokenAt = S.TokenStart;
  } else if (T.Scanned == 0) {
    // A failed scan may have taken part of the text.
    S.Position = In.Offset;
    S.PositionLine = In.Line;
    const bool Ends = TokenEnds(In);
    // It took something when it stands before white space now, or when
    // it moved.
    const bool Took = Ends || S.Position > T.Start;
    if ((Took || S.MidToken) && !S.BadToken) S.BadToken = true, S.BadTokenAt = S.TokenStart;
    if (!Took && !S.Failed) {
      S.Failed = true;
      S.FailedAt = Here();
    }
    S.MidToken = (Took || S.MidToken) && !Ends;
  } else {
    if (!S.Failed) {
      S.Failed = true;
      S.FailedAtEnd = true;
      S.EndLine = In.LastTextLine;  // every byte is taken now
      S.ReadError = In.ReadError;
    }
    S.Position = -1;
  }
}

// Scans the next cell's number as " %n%f%n" does; the value the cell receives.
inline float ScanCell(Source& In, Scan& S) {
  // Once reading has stopped, every scan would stop there again: at the
  // end of the file (the end is sticky on a stream), or at text it takes
  // nothing of. The cells left take the last number at once.
  if (S.Failed) return S.Last;
  SkipSpace(In);
  const long Start = In.Offset, StartLine = In.Line;
  // The usual case, a plain number that is a token of its own, in short.
  if (!S.MidToken && TakePlain(In, S.Last)) {
    S.Read++;
    S.TokenStart.At = Start;
    S.TokenStart.Line = StartLine;
    S.TokenStart.Text.clear();  // (a plain number is never a bad token)
    S.Position = In.Offset;
    S.PositionLine = In.Line;
    return S.Last;
  }
  Record(In, S, TakeNumber(In));
  return S.Last;
}

// After the cells: whether more numbers follow what was needed, and the
// first token up to where reading ended that is not one whole number.
inline bool FinishScan(Source& In, Scan& S) {
  // Where reading ended: the text it stopped at, or the end of the last
  // number; every token that starts before it must be one whole number.
  const long ReadTo = S.Failed && !S.FailedAtEnd ? S.FailedAt.At : S.Position >= 0 ? S.Position : In.Offset;
  const bool Surplus = S.Read == S.Needed && !S.BadToken && MoreNumbersFollow(In);
  if (S.NotWhole.At >= 0 && S.NotWhole.At < ReadTo && (!S.BadToken || S.NotWhole.At < S.BadTokenAt.At))
    S.BadToken = true, S.BadTokenAt = S.NotWhole;
  return Surplus;
}

// What became of the first token that is not one whole number, and whether
// reading stopped inside it. One that gave no number where reading stopped
// is told as the text reading stopped at ("not", "abc"): then it is no bad
// token, and reading failed at it.
inline std::string TellBadToken(Scan& S, bool& StoppedInToken) {
  StoppedInToken = false;
  if (!S.BadToken) return "";
  const std::string Token = S.BadTokenAt.Text;
  const long BadTokenEnd = S.BadTokenAt.At + static_cast<long>(Token.size());
  StoppedInToken = S.Failed && !S.FailedAtEnd && S.FailedAt.At >= S.BadTokenAt.At && S.FailedAt.At < BadTokenEnd;
  int FromIt = 0;
  const std::string Said = WhatBecameOf(Token, &FromIt);
  if (StoppedInToken && FromIt == 0 && Token.find(',') == std::string::npos) {
    S.BadToken = false;
    S.FailedAt = S.BadTokenAt;
    return "";
  }
  return Said;
}

// What the text reading stopped at is, and a hint for the usual mistakes.
inline std::string TellStoppedAt(const Scan& S) {
  const std::string& Text = S.FailedAt.Text;
  const long FailedLine = S.FailedAt.Line;
  std::string At = Escaped(Text);
  At.insert(At.begin(), '"');
  At.push_back('"');
  const char* Is = "which is not a number";
  std::string Hint;
  if (Text.rfind("\xEF\xBB\xBF", 0) == 0 && S.FailedAt.At == 0)
    Is = "a UTF-8 byte-order mark", Hint = ": save the file as plain text without it";
  else if (Text[0] == ',' || Text[0] == ';')
    Is = Text[0] == ',' ? "a comma" : "a semicolon",
    Hint = ": numbers in a pattern file are separated by white space only";
  else if (S.Read == 0 && FailedLine == 1 && std::isalpha(static_cast<unsigned char>(Text[0])))
    Hint = ": a first line of column names? A pattern file holds numbers only";
  return At + ", " + Is + Hint;
}

// How many numbers a short file gave of those needed and what came instead;
// empty when it is not short.
inline std::string TellShort(const Scan& S, bool StoppedInToken) {
  char Short[240] = "";
  if (S.BadToken && S.Read < S.Needed && StoppedInToken)
    std::snprintf(Short, sizeof Short, "read %ld of %ld numbers needed, and every later value repeats the last", S.Read,
                  S.Needed);
  else if (S.Read < S.Needed && S.ReadError != 0)
    std::snprintf(Short, sizeof Short, "read %ld of %ld numbers needed, then a read error: %s", S.Read, S.Needed,
                  std::strerror(S.ReadError));
  else if (S.Read < S.Needed && S.FailedAtEnd)
    std::snprintf(Short, sizeof Short, "read %ld of %ld numbers needed, then end of file", S.Read, S.Needed);
  else if (S.Read < S.Needed && S.Failed)
    std::snprintf(Short, sizeof Short, "read %ld of %ld numbers needed, then %s", S.Read, S.Needed,
                  TellStoppedAt(S).c_str());
  return Short;
}

// The first value that is not finite; said after a short file's account,
// it names its own line when that is another than the message's.
inline std::string TellNonFinite(const Scan& S, long Line, long NonFiniteLine) {
  char Which[64], Value[160];
  if (S.Read < S.Needed && NonFiniteLine > 0 && NonFiniteLine != Line)
    std::snprintf(Which, sizeof Which, "number %ld, on line %ld,", S.NonFinite, NonFiniteLine);
  else
    std::snprintf(Which, sizeof Which, "number %ld", S.NonFinite);
  std::snprintf(Value, sizeof Value,
                S.OutOfRange ? "%s%s is beyond single precision, stored as %g" : "%s%s is not finite (%g)",
                S.Read < S.Needed ? "; " : "", Which, NanSignCleared(S.NonFiniteValue));
  return Value;
}

// Tells the first fault the scan found in FileName, on one line of standard
// error ("FILE:LINE: ..."), and notes that the run goes on with faulty data.
inline void TellFault(const char* FileName, Scan S) {
  bool StoppedInToken = false;
  std::string Said = TellBadToken(S, StoppedInToken);
  const bool TextFailure = S.Read < S.Needed && S.ReadError == 0 && !S.FailedAtEnd && S.Failed;
  const bool EndFailure = S.Read < S.Needed && S.FailedAtEnd && S.ReadError == 0;
  const long FailedLine = TextFailure ? S.FailedAt.Line : 0;
  const long NonFiniteLine = S.NonFiniteAt.Line;
  const long BadTokenLine = S.BadToken ? S.BadTokenAt.Line : 0;
  const long EndLine = EndFailure ? S.EndLine : 0;
  // The line of the message: where the first fault stands.
  const long Line = S.BadToken          ? BadTokenLine
                    : TextFailure       ? FailedLine
                    : EndFailure        ? EndLine
                    : S.Read < S.Needed ? 0
                                        : NonFiniteLine;
  char Where[32] = "";
  if (Line > 0) std::snprintf(Where, sizeof Where, ":%ld", Line);
  const std::string Short = TellShort(S, StoppedInToken);
  if (!Said.empty() && !Short.empty()) Said += "; ";
  // A bad token is the first fault; a short file's account follows it.
  Said += Short;
  if (S.NonFinite > 0 && !S.BadToken) Said += TellNonFinite(S, Line, NonFiniteLine);
  ReportFault("%s%s: %s", FileName, Where, Said.c_str());
  NoteFaultyData(FileName, Line > 0            ? "line " + std::to_string(Line)
                           : S.ReadError != 0  ? "unreadable"
                           : S.Read < S.Needed ? "short"
                                               : "not finite");
}

}  // namespace patterns

// Reads Rows rows of Columns values from FileName into columns
// 0..Columns-1 of patns (a table of zeros, of ROWS rows), the shared body
// of every reader of a table of known rows: the scan, then the diagnosis of
// what it found.
//
// On standard output only what the system prints: MissingMessage when the
// file cannot be opened. A scan that fails stores nothing new, so the cell
// receives the last number read again (zero before the first). Our own
// diagnostics go to standard error, one line for the file, GNU style
// ("FILE:LINE: ...", the line where the text in question starts), telling
// its first fault: the operating system's reason when the file cannot be
// opened; a token that is not one whole number (every white-space
// separated token up to where reading stops must be one, as strtof reads
// it); how many numbers were read out of how many needed and what came
// instead when the file falls short; the first value that is not finite
// ("nan", "inf", or a number beyond single precision). A byte-order mark,
// commas and a first line of column names are named as such. A file
// holding more numbers than needed gets a note, which is not a fault.
inline void ReadPatternCells(const char* FileName, const char* MissingMessage, int Columns, long Rows, float* First,
                             long Stride) {
  patterns::Source In(FileName);
  if (In.Fd < 0) {
    const int Reason = In.OpenError;
    std::fputs(MissingMessage, stdout);
    ReportFault("cannot open %s: %s", FileName, std::strerror(Reason));
    NoteFaultyData(FileName, Reason == ENOENT ? "missing" : "unreadable");
    return;
  }
  patterns::Scan S;
  S.Needed = Rows * Columns;
  for (long P = 0; P < Rows; P++)
    for (int U = 0; U < Columns; U++) First[P * Stride + U] = patterns::ScanCell(In, S);
  const bool Surplus = patterns::FinishScan(In, S);
  if (S.Read < S.Needed || S.NonFinite > 0 || S.BadToken)
    patterns::TellFault(FileName, S);
  else if (Surplus)
    ReportNote("%s holds more than the %ld numbers needed (%ld rows of %d); the rest is ignored", FileName, S.Needed,
               Rows, Columns);
}

// (The same into a table of C, from its first row.)
template <class C, int ROWS>
void ReadPatternRows(const char* FileName, const char* MissingMessage, int Columns, int Rows,
                     PATTERNtype<C, ROWS>& patns) {
  ReadPatternCells(FileName, MissingMessage, Columns, Rows, &patns.p[0][0], C::MAXNODES);
}

// The same reader over a table of ROWS rows, all of them read.
template <class C, int ROWS = C::NUMPATTERNS>
PATTERNtype<C, ROWS> ReadPatternFile(const char* FileName, const char* MissingMessage, int Columns) {
  PATTERNtype<C, ROWS> patns{};
  ReadPatternRows(FileName, MissingMessage, Columns, ROWS, patns);
  return patns;
}

// The rows a table of --test-data holds: as many as any table of the lab
// (MAXCELLS numbers, rows times the widest layer), at most MAXROWS.
template <class C>
inline constexpr int TESTDATAROWS = static_cast<int>(MAXCELLS / C::MAXNODES < MAXROWS ? MAXCELLS / C::MAXNODES
                                                                                      : MAXROWS);

namespace patterns {

// The first fault of a file of test rows of any length, with the line it
// stands on (0 for none); empty when it has none. Columns numbers make a
// row; Full: the table is full, and more follow.
inline std::string TestDataFault(Scan& S, int Columns, long Rows, long Limit, bool Full, long& Line) {
  Line = 0;
  bool StoppedInToken = false;
  std::string Said = TellBadToken(S, StoppedInToken);
  if (!Said.empty()) {
    Line = S.BadTokenAt.Line;
    return Said;
  }
  if (S.Failed && S.ReadError != 0) return std::string("a read error: ") + std::strerror(S.ReadError);
  if (S.Failed && !S.FailedAtEnd) {
    Line = S.FailedAt.Line;
    return "the numbers stop at " + TellStoppedAt(S);
  }
  char Text[160];
  if (S.Read % Columns != 0) {
    Line = S.TokenStart.Line;  // the last number's
    std::snprintf(Text, sizeof Text, "%ld numbers are not whole rows of %d: the last %ld are left out", S.Read, Columns,
                  S.Read % Columns);
    return Text;
  }
  if (Full) {
    Line = S.Position >= 0 ? S.PositionLine : 0;
    std::snprintf(Text, sizeof Text, "more than the %ld rows of %d a test table holds: the rest is left out", Limit,
                  Columns);
    return Text;
  }
  if (S.NonFinite > 0) {
    Line = S.NonFiniteAt.Line;
    std::snprintf(
        Text, sizeof Text,
        S.OutOfRange ? "number %ld is beyond single precision, stored as %g" : "number %ld is not finite (%g)",
        S.NonFinite, NanSignCleared(S.NonFiniteValue));
    return Text;
  }
  if (Rows == 0) return "no numbers: there are no test rows";
  return "";
}

}  // namespace patterns

// Reads a table of test rows of any length (--test-data): every number
// FileName holds, C::NUMINPUTS to a row, up to ROWS rows; the whole rows
// read. A fault is told as a pattern file's is, on one line of standard
// error ("FILE:LINE: ...", exit status 1), and the run goes on with the
// whole rows before it: a token that is not one number, text where the
// numbers stop, a last row cut short, more rows than the table holds, a
// value that is not finite, a file with no numbers.
// (ScanTestRows: the same reader, handing each number on as Put(row,
// column, value), up to Most rows of Columns.)
template <class F>
long ScanTestRows(const char* FileName, int Columns, long Most, F&& Put) {
  patterns::Source In(FileName);
  if (In.Fd < 0) {
    const int Reason = In.OpenError;
    ReportFault("cannot open %s: %s", FileName, std::strerror(Reason));
    NoteFaultyData(FileName, Reason == ENOENT ? "missing" : "unreadable");
    return 0;
  }
  patterns::Scan S;
  S.Needed = Most * Columns;
  long Rows = 0;
  for (int U = 0; Rows < Most;) {
    const long Before = S.Read;
    const float Value = patterns::ScanCell(In, S);
    if (S.Failed) break;
    if (S.Read == Before) continue;  // text passed over, which is told below
    Put(Rows, U, Value);
    if (++U == Columns) U = 0, Rows++;
  }
  const bool Full = patterns::FinishScan(In, S);
  long Line = 0;
  if (const std::string Said = patterns::TestDataFault(S, Columns, Rows, Most, Full, Line); !Said.empty()) {
    char Where[32] = "";
    if (Line > 0) std::snprintf(Where, sizeof Where, ":%ld", Line);
    ReportFault("%s%s: %s", FileName, Where, Said.c_str());
    NoteFaultyData(FileName, Line > 0 ? "line " + std::to_string(Line) : "no rows");
  }
  return Rows;
}

template <class C, int ROWS>
int ReadTestData(const char* FileName, PATTERNtype<C, ROWS>& Table) {
  return static_cast<int>(
      ScanTestRows(FileName, C::NUMINPUTS, ROWS, [&](long Row, int U, float Value) { Table.p[Row][U] = Value; }));
}

// Loads an input table: t = 0 selects the training file "nninputs.dat",
// t = 1 the test file "nnintest.dat". A missing file is named in the message.
// Each row holds NUMINPUTS values.
template <class C>
PATTERNtype<C> InitInPatterns(int t) {
  if (t == 0) return ReadPatternFile<C>("nninputs.dat", "File nninputs.dat does not exist!\n", C::NUMINPUTS);
  if (t == 1) return ReadPatternFile<C>("nnintest.dat", "File nnintest.dat does not exist!\n", C::NUMINPUTS);
  std::fputs("File nninputs.dat does not exist!\n", stdout);
  ReportFault("no pattern file has selector %d", t);
  return PATTERNtype<C>{};
}

// The test table of a configuration with a test pass: NUMTESTPATTERNS rows
// from "nnintest.dat" (in the lab's seven programs as many as the training
// table, and read as InitInPatterns(1) reads it).
template <class C>
PATTERNtype<C, C::NUMTESTPATTERNS> InitTestPatterns() {
  return ReadPatternFile<C, C::NUMTESTPATTERNS>("nnintest.dat", "File nnintest.dat does not exist!\n", C::NUMINPUTS);
}

}  // namespace nn
