// Pattern tables and the reader of input pattern files.
//
// A pattern file is a stream of decimal numbers separated by any white space;
// line breaks carry no meaning. Values fill the table row by row, each one
// scanned with "%f" and stored unchanged, and exactly as many numbers as the
// table needs are read: the rest of the file is never looked at.
#pragma once

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "nnconsole.h"
#include "nnstruct.h"

namespace nn {

// A table of pattern rows: p[P][j] is column j of row P. In an input table
// column j is clamped onto input unit j; in a goal table it is the goal of
// output unit j.
template <class C>
struct PATTERNtype {
  float p[C::NUMPATTERNS][C::MAXNODES];
};

// Up to 24 characters of the text at which a scan failed, with anything that
// is not printable shown as \xNN, so a binary file gives a readable line.
inline std::string TextAt(std::FILE* InFile, long Where) {
  std::string Shown;
  if (Where < 0 || std::fseek(InFile, Where, SEEK_SET) != 0) return Shown;
  int c;
  while ((c = std::getc(InFile)) != EOF && std::isspace(c)) {
  }
  for (int n = 0; c != EOF && !std::isspace(c) && n < 24; n++, c = std::getc(InFile)) {
    if (std::isprint(c)) {
      Shown += static_cast<char>(c);
    } else {
      char Hex[12];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned>(c));
      Shown += Hex;
    }
  }
  if (c != EOF && !std::isspace(c)) Shown += "...";
  return Shown;
}

// The line (1-based) of each of two byte offsets of a file, counted from
// its start; 0 for an offset that is negative or cannot be reached.
inline void LinesAt(std::FILE* InFile, long First, long Second, long& FirstLine, long& SecondLine) {
  FirstLine = SecondLine = 0;
  if (std::fseek(InFile, 0, SEEK_SET) != 0) return;
  const long Last = First > Second ? First : Second;
  long Line = 1;
  for (long At = 0; At <= Last; At++) {
    if (At == First) FirstLine = Line;
    if (At == Second) SecondLine = Line;
    const int c = std::getc(InFile);
    if (c == EOF) return;
    if (c == '\n') Line++;
  }
}

// True when the next text after the numbers read, past white space, begins
// a number: the file holds more than the table needs. Only a regular file
// is looked at (a pipe may have no end yet), and only up to that character.
inline bool MoreNumbersFollow(std::FILE* InFile) {
  struct stat Info {};
  if (fstat(fileno(InFile), &Info) != 0 || !S_ISREG(Info.st_mode)) return false;
  int c;
  while ((c = std::getc(InFile)) != EOF && std::isspace(c)) {
  }
  return c != EOF && (std::isdigit(c) || std::strchr("+-.iInN", c) != nullptr);
}

// Reads NUMPATTERNS rows of Columns values from FileName into columns
// 0..Columns-1 of a table of zeros, the shared body of both readers.
//
// On standard output only what the system prints: MissingMessage when the
// file cannot be opened. A scan that fails stores nothing new, so the cell
// receives the last number read again (zero before the first). Our own
// diagnostics go to standard error, one line for the file, GNU style
// ("FILE:LINE: ...", the line where the text in question starts): the
// operating system's reason when the file cannot be opened; how many numbers
// were read out of how many needed and what came instead when the file falls
// short; and the first value that is not finite ("nan", "inf", or a number
// beyond single precision). A file holding more numbers than needed gets a
// note, which is not a fault.
template <class C>
PATTERNtype<C> ReadPatternFile(const char* FileName, const char* MissingMessage, int Columns) {
  PATTERNtype<C> patns{};
  std::FILE* InFile = std::fopen(FileName, "rt");
  if (InFile == nullptr) {
    const int Reason = errno;
    std::fputs(MissingMessage, stdout);
    ReportFault("cannot open %s: %s", FileName, std::strerror(Reason));
    return patns;
  }

  const long Needed = static_cast<long>(C::NUMPATTERNS) * Columns;
  long Read = 0;             // scans that stored a number
  long Position = 0;         // bytes consumed so far; -1 once unknown
  bool Failed = false;       // a scan has failed; what follows is of the first
  long FailedAt = -1;        // byte offset of the text it met (-1 if unknown)
  bool FailedAtEnd = false;  // it met the end of the file (or a read error)
  int ReadError = 0;         // errno of that read error
  long NonFinite = -1;       // 1-based index of the first value that is not finite
  long NonFiniteAt = -1;     // its byte offset (-1 if unknown)
  float NonFiniteValue = 0.0f;
  bool OutOfRange = false;  // that value was a number beyond single precision
  float val = 0.0f;
  for (int P = 0; P < C::NUMPATTERNS; P++) {
    for (int U = 0; U < Columns; U++) {
      // Start: where the text of the number begins, past white space; End:
      // where it ends. Both count from this scan's start.
      int Start = -1, End = -1;
      errno = 0;
      const int Scanned = std::fscanf(InFile, " %n%f%n", &Start, &val, &End);
      if (Scanned == 1) {
        Read++;
        if (!std::isfinite(val) && NonFinite < 0) {
          NonFinite = Read;
          NonFiniteAt = Position < 0 ? -1 : Position + Start;
          NonFiniteValue = val;
          OutOfRange = (errno == ERANGE);
        }
        if (Position >= 0) Position += End;
      } else {
        if (!Failed) {
          Failed = true;
          FailedAt = (Position < 0 || Start < 0) ? -1 : Position + Start;
          FailedAtEnd = (Scanned == EOF);
          if (Scanned == EOF && std::ferror(InFile)) ReadError = errno;
        }
        // A failed scan may have taken part of the text: the position is
        // known again only from the file itself.
        Position = Scanned == EOF ? -1 : std::ftell(InFile);
      }
      patns.p[P][U] = val;
    }
  }
  const bool Surplus = Read == Needed && MoreNumbersFollow(InFile);

  if (Read < Needed || NonFinite > 0) {
    std::clearerr(InFile);
    const bool TextFailure = Read < Needed && ReadError == 0 && !FailedAtEnd;
    long FailedLine = 0, NonFiniteLine = 0;
    LinesAt(InFile, TextFailure ? FailedAt : -1, NonFiniteAt, FailedLine, NonFiniteLine);
    // The line of the message: where the scan failed, or else where the
    // value that is not finite stands.
    const long Line = TextFailure ? FailedLine : (Read < Needed ? 0 : NonFiniteLine);
    char Where[32] = "";
    if (Line > 0) std::snprintf(Where, sizeof Where, ":%ld", Line);
    char Short[200] = "";
    if (Read < Needed && ReadError != 0)
      std::snprintf(Short, sizeof Short, "read %ld of %ld numbers needed, then a read error: %s", Read, Needed,
                    std::strerror(ReadError));
    else if (Read < Needed && FailedAtEnd)
      std::snprintf(Short, sizeof Short, "read %ld of %ld numbers needed, then end of file", Read, Needed);
    else if (Read < Needed)
      std::snprintf(Short, sizeof Short, "read %ld of %ld numbers needed, then \"%s\", which is not a number", Read,
                    Needed, TextAt(InFile, FailedAt).c_str());
    char Value[160] = "";
    if (NonFinite > 0) {
      // Said after a short file's account, the value names its own line
      // when that is another.
      char Which[64];
      if (Read < Needed && NonFiniteLine > 0 && NonFiniteLine != Line)
        std::snprintf(Which, sizeof Which, "number %ld, on line %ld,", NonFinite, NonFiniteLine);
      else
        std::snprintf(Which, sizeof Which, "number %ld", NonFinite);
      std::snprintf(Value, sizeof Value, OutOfRange ? "%s%s is beyond single precision, stored as %g" : "%s%s is not finite (%g)",
                    Read < Needed ? "; " : "", Which, static_cast<double>(NonFiniteValue));
    }
    ReportFault("%s%s: %s%s", FileName, Where, Short, Value);
  } else if (Surplus) {
    ReportNote("%s holds more than the %ld numbers needed (%d rows of %d); the rest is ignored", FileName, Needed,
               static_cast<int>(C::NUMPATTERNS), Columns);
  }
  std::fclose(InFile);
  return patns;
}

// Loads an input table: t = 0 selects the training file "nninputs.dat",
// t = 1 the test file "nnintest.dat". A missing file is named in the message.
template <class C>
PATTERNtype<C> InitInPatterns(int t) {
  if (t == 0) return ReadPatternFile<C>("nninputs.dat", "File nninputs.dat does not exist!\n", C::MAXNODES);
  if (t == 1) return ReadPatternFile<C>("nnintest.dat", "File nnintest.dat does not exist!\n", C::MAXNODES);
  std::fputs("File nninputs.dat does not exist!\n", stdout);
  ReportFault("no pattern file has selector %d", t);
  return PATTERNtype<C>{};
}

}  // namespace nn
