// Pattern tables and the reader of input pattern files.
//
// A pattern file is a stream of decimal numbers separated by any white space;
// line breaks carry no meaning. Values fill the table row by row, each one
// scanned with "%f" and stored unchanged, and exactly as many numbers as the
// table needs are read: the rest of the file is never looked at.
#pragma once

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

// Reads NUMPATTERNS rows of Columns values from FileName into columns
// 0..Columns-1 of a table of zeros, the shared body of both readers.
//
// On standard output only what the system prints: MissingMessage when the
// file cannot be opened. A scan that fails stores nothing new, so the cell
// receives the last number read again (zero before the first). Our own
// diagnostics go to standard error: the operating system's reason when the
// file cannot be opened, how many numbers were read out of how many needed
// and what came instead when the file falls short, and the first value that
// is not finite ("nan", "inf", or a number beyond single precision).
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
  bool Failed = false;       // a scan has failed; what follows is of the first
  long FailedAt = -1;        // file position before it (-1 if not seekable)
  bool FailedAtEnd = false;  // it met the end of the file (or a read error)
  int ReadError = 0;         // errno of that read error
  long NonFinite = -1;    // 1-based index of the first value that is not finite
  float NonFiniteValue = 0.0f;
  bool OutOfRange = false;  // that value was a number beyond single precision
  float val = 0.0f;
  for (int P = 0; P < C::NUMPATTERNS; P++) {
    for (int U = 0; U < Columns; U++) {
      const long Where = Failed ? -1 : std::ftell(InFile);
      errno = 0;
      const int Scanned = std::fscanf(InFile, "%f", &val);
      if (Scanned == 1) {
        Read++;
        if (!std::isfinite(val) && NonFinite < 0) {
          NonFinite = Read;
          NonFiniteValue = val;
          OutOfRange = (errno == ERANGE);
        }
      } else if (!Failed) {
        Failed = true;
        FailedAt = Where;
        FailedAtEnd = (Scanned == EOF);
        if (Scanned == EOF && std::ferror(InFile)) ReadError = errno;
      }
      patns.p[P][U] = val;
    }
  }

  if (Read < Needed) {
    if (ReadError != 0) {
      ReportFault("%s: read %ld of %ld numbers needed, then a read error: %s", FileName, Read,
                  Needed, std::strerror(ReadError));
    } else if (FailedAtEnd) {
      ReportFault("%s: read %ld of %ld numbers needed, then end of file", FileName, Read, Needed);
    } else {
      std::clearerr(InFile);
      ReportFault("%s: read %ld of %ld numbers needed, then \"%s\", which is not a number", FileName,
                  Read, Needed, TextAt(InFile, FailedAt).c_str());
    }
  }
  if (NonFinite > 0 && OutOfRange)
    ReportFault("%s: number %ld is beyond single precision, stored as %g", FileName, NonFinite,
                static_cast<double>(NonFiniteValue));
  else if (NonFinite > 0)
    ReportFault("%s: number %ld is not finite (%g)", FileName, NonFinite, static_cast<double>(NonFiniteValue));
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
