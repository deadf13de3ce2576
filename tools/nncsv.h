// The CSV files of ./lab new, ./lab data and ./lab predict: lines of fields
// separated by commas, semicolons, tabs or spaces, one way in a file, a
// field in double quotes holding the separator ("" for one quote). A file
// is read a line at a time (Reader), each line split into its fields and
// nothing more, so a table of any length costs the reader one line; what
// the fields mean is the caller's. A line that cannot be read is one line
// of diagnosis, naming the file and line (thrown as Refused; the tool tells
// it and ends with exit status 2).
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nncsv {

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& Message) { throw Refused(Message); }

// Text without the blanks at its ends.
inline std::string_view Trimmed(std::string_view Text) {
  const size_t First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string_view::npos) return {};
  return Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1);
}

inline std::string Trim(std::string_view Text) { return std::string(Trimmed(Text)); }

// A field as one whole number single precision holds (strtod in the C
// locale reads all of it; a value beyond the float range would become
// infinite in the pattern files). Empty text, nan and inf are no numbers.
// This is the exact reading, the C library's own, for every field.
enum class NumberIs { Good, NotANumber, TooLarge };
inline NumberIs ReadNumberExact(const std::string& Text, double& Value) {
  if (Text.empty()) return NumberIs::NotANumber;
  char* End = nullptr;
  errno = 0;
  Value = std::strtod(Text.c_str(), &End);
  if (End != Text.c_str() + Text.size() || std::isnan(Value)) return NumberIs::NotANumber;
  if (std::isinf(Value) && Text.find_first_of("iI") != std::string::npos) return NumberIs::NotANumber;
  if (std::isinf(Value) || std::fabs(Value) > FLT_MAX) return NumberIs::TooLarge;
  return NumberIs::Good;
}

// The longest field the plain reading takes; a longer one is read exactly.
inline constexpr std::size_t PLAINLONGEST = 64;

// Whether the whole of Text has the plain decimal shape
// -?(D+[.D*]|.D+)([eE][+-]?D+)? and at most PLAINLONGEST bytes: no blank,
// no '+' before the number, no hex, inf or nan.
inline bool IsPlainDecimal(const std::string& Text) {
  if (Text.size() > PLAINLONGEST) return false;
  const auto Digit = [&Text](size_t k) { return k < Text.size() && Text[k] >= '0' && Text[k] <= '9'; };
  size_t k = Text.size() > 0 && Text[0] == '-' ? 1 : 0;
  size_t Digits = 0;
  for (; Digit(k); k++) Digits++;
  if (k < Text.size() && Text[k] == '.')
    for (k++; Digit(k); k++) Digits++;
  if (Digits == 0) return false;
  if (k < Text.size() && (Text[k] == 'e' || Text[k] == 'E')) {
    k++;
    if (k < Text.size() && (Text[k] == '+' || Text[k] == '-')) k++;
    if (!Digit(k)) return false;
    while (Digit(k)) k++;
  }
  return k == Text.size();
}

// ReadNumberExact's answer and value for a field of the plain shape,
// converted by std::from_chars (correctly rounded, as glibc's strtod);
// false, with Value untouched, for any other field and for a plain number
// from_chars calls out of range (beyond double precision, or a nonzero
// number stored as zero), which are left to the exact reading.
inline bool ReadPlainNumber(const std::string& Text, NumberIs& Is, double& Value) {
  if (!IsPlainDecimal(Text)) return false;
  double Plain = 0;
  const char* End = Text.data() + Text.size();
  const std::from_chars_result Read = std::from_chars(Text.data(), End, Plain);
  if (Read.ec != std::errc() || Read.ptr != End) return false;
  Value = Plain;
  Is = std::fabs(Plain) > FLT_MAX ? NumberIs::TooLarge : NumberIs::Good;
  return true;
}

inline NumberIs ReadNumber(const std::string& Text, double& Value) {
  NumberIs Is;
  return ReadPlainNumber(Text, Is, Value) ? Is : ReadNumberExact(Text, Value);
}

inline bool Number(const std::string& Text, double& Value) { return ReadNumber(Text, Value) == NumberIs::Good; }

// One line of the file: its number and its fields, trimmed.
struct Line {
  long Number;
  std::vector<std::string> Fields;
};

// The line with its quoted fields blanked out: separators are looked for
// outside them (a quote opens a field only at the field's start).
inline std::string Unquoted(const std::string& Text) {
  std::string Bare = Text;
  for (size_t k = 0; k < Bare.size(); k++) {
    if (Bare[k] != '"' || (k > 0 && std::strchr(",;\t", Bare[k - 1]) == nullptr)) continue;
    size_t End = k + 1;
    while (End < Bare.size() && !(Bare[End] == '"' && (End + 1 == Bare.size() || Bare[End + 1] != '"')))
      End += Bare[End] == '"' ? 2 : 1;
    for (size_t q = k; q < End && q < Bare.size(); q++) Bare[q] = 'q';
    k = End;
  }
  return Bare;
}

// Fails on a line whose semicolons separate numbers with decimal commas.
inline void RefuseDecimalCommas(const std::string& Text, const std::string& Where) {
  size_t Start = 0;
  for (int Field = 1;; Field++) {
    const size_t End = Text.find(';', Start);
    const std::string Part = Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    const size_t Comma = Part.find(',');
    if (Comma != std::string::npos && Comma > 0 && std::isdigit(static_cast<unsigned char>(Part[Comma - 1])) &&
        Comma + 1 < Part.size() && std::isdigit(static_cast<unsigned char>(Part[Comma + 1])))
      Fail(Where + "field " + std::to_string(Field) + " '" + Trim(Part) +
           "' has a decimal comma: write a decimal point ('0.5')");
    if (End == std::string::npos) return;
    Start = End + 1;
  }
}

// The separator of one line: ',', ';' or '\t', or ' ' where it holds none.
inline char SeparatorOf(const std::string& Text, const std::string& Where) {
  std::string Blanked;  // the copy with quoted fields blanked, made only where a quote is
  const std::string& Bare = Text.find('"') == std::string::npos ? Text : (Blanked = Unquoted(Text));
  std::string Kinds;
  for (char c : {',', ';', '\t'})
    if (Bare.find(c) != std::string::npos) Kinds += c;
  if (Kinds == ",;") RefuseDecimalCommas(Text, Where);
  if (Kinds.size() > 1) {
    std::vector<std::string> Names;
    for (char c : Kinds) Names.push_back(c == ',' ? "commas" : c == ';' ? "semicolons" : "tabs");
    std::string List = Names[0];
    for (size_t k = 1; k < Names.size(); k++) List += (k + 1 == Names.size() ? " and " : ", ") + Names[k];
    Fail(Where + "mixes separators (" + List + "): a file separates its fields one way");
  }
  return Kinds.empty() ? ' ' : Kinds[0];
}

// The fields of a line separated by Separator (spaces: runs of blanks), into
// Fields, whose strings are used again: a table's lines cost no allocation
// once the first has been split.
inline void SplitInto(const std::string& Text, char Separator, const std::string& Where,
                      std::vector<std::string>& Fields) {
  size_t n = 0;
  const auto Put = [&Fields, &n](std::string_view Field) {
    if (n < Fields.size())
      Fields[n].assign(Field);
    else
      Fields.emplace_back(Field);
    n++;
  };
  if (Separator == ' ') {
    size_t k = 0;
    while ((k = Text.find_first_not_of(" \t", k)) != std::string::npos) {
      const size_t End = Text.find_first_of(" \t", k);
      Put(std::string_view(Text).substr(k, End - k));
      k = End;
    }
  } else if (Text.find('"') == std::string::npos) {  // no field is quoted: the text between separators, trimmed
    for (size_t Start = 0;;) {
      const size_t End = Text.find(Separator, Start);
      Put(Trimmed(std::string_view(Text).substr(Start, End == std::string::npos ? End : End - Start)));
      if (End == std::string::npos) break;
      Start = End + 1;
    }
  } else {
    std::string Field;
    bool Quoted = false, Started = false;
    for (size_t k = 0; k < Text.size(); k++) {
      const char c = Text[k];
      if (Quoted && c == '"' && k + 1 < Text.size() && Text[k + 1] == '"')
        Field += '"', k++;
      else if (Quoted && c == '"')
        Quoted = false;
      else if (!Started && c == '"')
        Quoted = Started = true;
      else if (!Quoted && c == Separator)
        Put(Trimmed(Field)), Field.clear(), Started = false;
      else
        Field += c, Started = Started || c != ' ';
    }
    if (Quoted) Fail(Where + "field " + std::to_string(n + 1) + " opens a quote that is not closed on its line");
    Put(Trimmed(Field));
  }
  Fields.resize(n);
}

inline std::vector<std::string> Split(const std::string& Text, char Separator, const std::string& Where) {
  std::vector<std::string> Fields;
  SplitInto(Text, Separator, Where, Fields);
  return Fields;
}

// The longest line a CSV file may hold: room for a row of 32,768 fields
// of a digit each, or fewer and longer ones (so a CSV file's rows hold
// fewer inputs than the widest layer a network may have).
inline constexpr std::size_t CSVLINE = 65536;

// A file read a block at a time: the bytes not yet taken are
// Bytes[At, Filled); Error, the reason a read failed (0: none).
struct Blocks {
  std::FILE* In;
  std::vector<char> Bytes = std::vector<char>(CSVLINE);
  size_t At = 0, Filled = 0;
  int Error = 0;
};

// The next line of the file into Text, without its line end; false at the
// end of the file. Number is the line's, for the diagnosis. A NUL byte or a
// line longer than CSVLINE (and a carriage return) is refused where it is
// found, so a device that never ends or a binary file costs a line at most.
inline bool NextLine(Blocks& From, std::string& Text, const std::string& File, long Number) {
  Text.clear();
  for (;;) {
    if (From.At == From.Filled) {
      From.At = 0;
      errno = 0;
      From.Filled = std::fread(From.Bytes.data(), 1, From.Bytes.size(), From.In);
      if (From.Filled < From.Bytes.size() && std::ferror(From.In) && From.Error == 0)
        From.Error = errno != 0 ? errno : EIO;
      if (From.Filled == 0) return !Text.empty();
    }
    // Of the line, its first CSVLINE + 1 characters are taken and the one
    // after them looked at: a line end there, or a fault.
    const char* Begin = From.Bytes.data() + From.At;
    const size_t Look = std::min(From.Filled - From.At, CSVLINE + 2 - Text.size());
    const char* End = static_cast<const char*>(std::memchr(Begin, '\n', Look));
    const size_t Span = End != nullptr ? static_cast<size_t>(End - Begin) : Look;
    const auto Where = [&File, Number] { return File + ":" + std::to_string(Number) + ": "; };
    if (std::memchr(Begin, '\0', Span) != nullptr) Fail(Where() + "holds a NUL byte: a CSV file is text");
    if (Text.size() + Span == CSVLINE + 2)
      Fail(Where() + "is longer than " + std::to_string(CSVLINE) + " characters: a CSV file's lines are shorter");
    Text.append(Begin, Span);
    From.At += Span;
    if (End != nullptr) {
      From.At++;
      return true;
    }
  }
}

// A CSV file read a line at a time: each line that holds something, split
// into its fields. The separator is decided by the first such line; a line
// that cannot be read is refused when it is reached, and a read that fails
// at the end.
class Reader {
 public:
  explicit Reader(const std::string& Name) : File(Name), In(nullptr, std::fclose) {
    if (std::filesystem::is_directory(File)) Fail(File + " is a folder, not a CSV file");
    In.reset(std::fopen(File.c_str(), "rb"));
    if (In == nullptr) Fail("cannot open " + File + ": " + std::strerror(errno));
    From.In = In.get();
  }

  // The next line that holds something into Out (its strings used again);
  // false at the end of the file.
  bool Next(Line& Out) {
    while (NextLine(From, Text, File, Number + 1)) {
      Number++;
      if (Number == 1 && Text.rfind("\xEF\xBB\xBF", 0) == 0) Text.erase(0, 3);  // a byte-order mark
      if (!Text.empty() && Text.back() == '\r') Text.pop_back();
      const std::string Where = File + ":" + std::to_string(Number) + ": ";
      if (Text.size() > CSVLINE)
        Fail(Where + "is longer than " + std::to_string(CSVLINE) + " characters: a CSV file's lines are shorter");
      if (Text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
      const char Here = SeparatorOf(Text, Where);
      if (Separator == 0) Separator = Here;
      if (Here != Separator && !(Here == ' ' && Separator != ' '))
        Fail(Where + "is separated otherwise than the lines before it: a file separates its fields one way");
      Out.Number = Number;
      SplitInto(Text, Separator, Where, Out.Fields);
      return true;
    }
    if (std::ferror(In.get())) Fail("cannot read " + File + ": " + std::strerror(From.Error != 0 ? From.Error : EIO));
    return false;
  }

  // Whether the file is a regular one: its lines can be counted before
  // they are read, and read again.
  bool Regular() const {
    struct stat Status {};
    return fstat(fileno(In.get()), &Status) == 0 && S_ISREG(Status.st_mode);
  }

 private:
  std::string File;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> In;
  Blocks From{nullptr};
  char Separator = 0;  // decided by the first line that holds something
  long Number = 0;
  std::string Text;
};

// Every line of the file that holds something, split into fields.
inline std::vector<Line> ReadLines(const std::string& File) {
  Reader In(File);
  std::vector<Line> Lines;
  for (Line Next; In.Next(Next);) Lines.push_back(Next);
  return Lines;
}

// How many lines of a regular file hold something (a byte other than a
// blank or a carriage return), counted without reading them as lines: a
// bound on its rows before they are read. -1 where it cannot be read.
inline long LinesHolding(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  if (!In) return -1;
  std::vector<char> Bytes(1 << 20);
  long Count = 0;
  bool Holding = false;  // the line reached holds something
  while (In) {
    In.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    const char *At = Bytes.data(), *End = At + In.gcount();
    while (At < End) {
      if (!Holding) {
        while (At < End && (*At == ' ' || *At == '\t' || *At == '\r')) At++;
        if (At == End) break;
        if (*At == '\n') {
          At++;
          continue;
        }
        Holding = true;
        Count++;
      }
      const char* LineEnd = static_cast<const char*>(std::memchr(At, '\n', static_cast<size_t>(End - At)));
      if (LineEnd == nullptr) break;
      Holding = false;
      At = LineEnd + 1;
    }
  }
  return In.bad() ? -1 : Count;
}

// The refusal of a table of Rows rows of Columns numbers of single
// precision (4 bytes each) read from File, where it would take more than
// the Free bytes the machine has; empty where it fits, or Free is not
// known (0).
inline std::string TableTooLarge(const std::string& File, long Rows, long Columns, double Free) {
  const double Bytes = 4.0 * static_cast<double>(Rows) * static_cast<double>(Columns);
  if (Free <= 0 || Bytes <= Free) return "";
  char Sizes[64];
  std::snprintf(Sizes, sizeof Sizes, "%.0f MB, and this machine has %.0f MB free", Bytes / 1e6, Free / 1e6);
  return File + ": up to " + std::to_string(Rows) + " rows of " + std::to_string(Columns) +
         " numbers of single precision take " + Sizes + ": take fewer rows";
}

// A field as a CSV file writes it: quoted where it holds a separator the
// reader knows (a comma, a semicolon, a tab), a quote or blanks at its ends.
inline std::string Quoted(const std::string& Field) {
  if (Field.find_first_of(",;\t\"") == std::string::npos && Trim(Field) == Field) return Field;
  std::string Text = "\"";
  for (char c : Field) Text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return Text + "\"";
}

}  // namespace nncsv
