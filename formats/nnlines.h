// Reading the lab's own text files (saved networks, learning curves, states
// files, hiddenmap's results): a line at a time, never more than a line in
// memory beyond what the reader keeps, and a line longer than its format
// allows refused where it is found, so a file of any size or kind (a device
// that never ends, a binary file) costs a line's worth at most before it is
// told apart. Shared by the programs and nnview: it uses no training code.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace nn {

// The settings of a run as its records write them (the curve's header, a
// saved network): each one's key and its value's text, in order.
using SettingsText = std::vector<std::pair<const char*, std::string>>;

// Text with every control character but the tab (C0, DEL, and C1 as UTF-8
// encodes it) written as \xNN: what a file holds may be printed, in a
// title or a message, and never acts on the terminal.
inline std::string EscapedControls(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    const bool C1 = c == 0xC2 && i + 1 < Text.size() && (static_cast<unsigned char>(Text[i + 1]) & 0xE0) == 0x80;
    if ((c >= 0x20 || c == '\t') && c != 0x7F && !C1) {
      Out += static_cast<char>(c);
      continue;
    }
    for (std::size_t k = i; k <= i + (C1 ? 1 : 0); k++) {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(Text[k])));
      Out += Hex;
    }
    i += C1 ? 1 : 0;
  }
  return Out;
}

// A file read line by line: each line without its line end (and a carriage
// return before it), at most Limit characters. Kind names the format in
// what is told of a line that cannot be one ("a saved network").
class LineReader {
 public:
  LineReader(const std::string& File, std::size_t Limit, const char* Kind) : File(File), Limit(Limit), Kind(Kind) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() {
    if (In != nullptr) std::fclose(In);
  }

  // Opens the file; false with Error "cannot open FILE: reason".
  bool Open(std::string& Error) {
    In = std::fopen(File.c_str(), "rb");
    if (In == nullptr) Error = "cannot open " + File + ": " + std::strerror(errno);
    return In != nullptr;
  }

  // The next line into Line, its control characters escaped
  // (EscapedControls). False at the end of the file (Error empty), and
  // where the file cannot be read or the line cannot be text of the
  // format, a NUL byte in it or more than Limit characters (Error set).
  bool Next(std::string& Line, std::string& Error) {
    Line.clear();
    Error.clear();
    int c;
    errno = 0;
    while ((c = getc_unlocked(In)) != EOF && c != '\n') {
      if (c == '\0') return Refuse(Error, "holds a NUL byte: not " + std::string(Kind));
      if (Line.size() == Limit + 1)  // room for a carriage return before the line end
        return Refuse(Error, "a line longer than " + std::to_string(Limit) + " characters: not " + Kind);
      Line += static_cast<char>(c);
    }
    if (c == EOF && std::ferror(In)) {
      Error = "cannot read " + File + ": " + std::strerror(errno != 0 ? errno : EIO);
      return false;
    }
    if (c == EOF && Line.empty()) {
      if (!AtEnd) Number++;  // where a line would be: what is missing is told there
      AtEnd = true;
      return false;
    }
    Number++;
    Ended = c == '\n';
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.size() > Limit)
      return Refuse(Error, "a line longer than " + std::to_string(Limit) + " characters: not " + Kind);
    Line = EscapedControls(Line);
    return true;
  }

  // "FILE:LINE: " of the line last read (at the end of the file, of the
  // line that would come next).
  std::string Where() const { return File + ":" + std::to_string(Number == 0 ? 1 : Number) + ": "; }
  long Line() const { return Number; }
  // Whether the line last read ended with a line end (a file's last line
  // may not, where its writer was stopped in the middle of it).
  bool LineEnded() const { return Ended; }
  const std::string& Name() const { return File; }

 private:
  bool Refuse(std::string& Error, const std::string& What) {
    Number++;
    Error = Where() + What;
    return false;
  }
  std::string File;
  std::size_t Limit;
  const char* Kind;
  std::FILE* In = nullptr;
  long Number = 0;
  bool Ended = true, AtEnd = false;
};

// The words of a line: separated by Separator, or by spaces and tabs where
// it is ' '. Empty words are left out.
inline std::vector<std::string> Words(const std::string& Line, char Separator = ' ') {
  std::vector<std::string> Out;
  std::string Word;
  for (char c : Line) {
    if (c == Separator || (Separator == ' ' && c == '\t')) {
      if (!Word.empty()) Out.push_back(Word);
      Word.clear();
    } else {
      Word += c;
    }
  }
  if (!Word.empty()) Out.push_back(Word);
  return Out;
}

// A number, the whole of Text (nan and inf included, as the lab may write
// them); false for anything else.
inline bool ParseNumber(const std::string& Text, double& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  errno = 0;
  Value = std::strtod(Text.c_str(), &End);
  return End == Text.c_str() + Text.size();
}

// The numbers of a line into Values; on failure Bad is the word that is not one.
inline bool ParseNumbers(const std::vector<std::string>& Text, std::vector<double>& Values, std::string& Bad) {
  Values.clear();
  for (const std::string& w : Text) {
    double v;
    if (!ParseNumber(w, v)) {
      Bad = w;
      return false;
    }
    Values.push_back(v);
  }
  return true;
}

// A float as "%.9g" writes one, the whole of Text: strtof gives back exactly
// the value written. Nan and inf are floats; a number beyond a float's range
// (1e39) is not.
inline bool ParseFloat(const std::string& Text, float& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  errno = 0;
  Value = std::strtof(Text.c_str(), &End);
  return End == Text.c_str() + Text.size() && !(std::isinf(Value) && errno == ERANGE);
}

// A whole number of decimal digits alone, at most Max.
inline bool ParseCount(const std::string& Text, unsigned long long Max, unsigned long long& Value) {
  if (Text.empty() || Text.size() > 20 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  Value = std::strtoull(Text.c_str(), nullptr, 10);
  return errno == 0 && Value <= Max;
}

inline bool ParseCount(const std::string& Text, int Max, int& Value) {
  unsigned long long v = 0;
  if (!ParseCount(Text, static_cast<unsigned long long>(Max), v)) return false;
  Value = static_cast<int>(v);
  return true;
}

}  // namespace nn
