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
std::string EscapedControls(const std::string& Text);

// A file read line by line: each line without its line end (and a carriage
// return before it), at most Limit characters. Kind names the format in
// what is told of a line that cannot be one ("a saved network"); Told is
// the file's name in what is told (File where empty).
class LineReader {
 public:
  LineReader(const std::string& File, std::size_t Limit, const char* Kind, const std::string& Told = "")
      : File(File), Told(Told.empty() ? File : Told), Limit(Limit), Kind(Kind) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() {
    if (In != nullptr) std::fclose(In);
  }

  // Opens the file; false with Error "cannot open FILE: reason".
  bool Open(std::string& Error);

  // The next line into Line, its control characters escaped
  // (EscapedControls). False at the end of the file (Error empty), and
  // where the file cannot be read or the line cannot be text of the
  // format, a NUL byte in it or more than Limit characters (Error set).
  bool Next(std::string& Line, std::string& Error);

  // "FILE:LINE: " of the line last read (at the end of the file, of the
  // line that would come next).
  std::string Where() const;
  long Line() const { return Number; }
  // Whether the line last read ended with a line end (a file's last line
  // may not, where its writer was stopped in the middle of it).
  bool LineEnded() const { return Ended; }
  const std::string& Name() const { return File; }
  // A longer line allowed from here on, where what was read says the file
  // holds one (a saved network of wide layers).
  void AllowLines(std::size_t Most) { Limit = Most; }

 private:
  bool Refuse(std::string& Error, const std::string& What);
  std::string File, Told;
  std::size_t Limit;
  const char* Kind;
  std::FILE* In = nullptr;
  long Number = 0;
  bool Ended = true, AtEnd = false;
};

// The words of a line: separated by Separator, or by spaces and tabs where
// it is ' '. Empty words are left out.
std::vector<std::string> Words(const std::string& Line, char Separator = ' ');

// A number, the whole of Text (nan and inf included, as the lab may write
// them); false for anything else.
bool ParseNumber(const std::string& Text, double& Value);

// The numbers of a line into Values; on failure Bad is the word that is not one.
bool ParseNumbers(const std::vector<std::string>& Text, std::vector<double>& Values, std::string& Bad);

// A float as "%.9g" writes one, the whole of Text: strtof gives back exactly
// the value written. Nan and inf are floats; a number beyond a float's range
// (1e39) is not.
bool ParseFloat(const std::string& Text, float& Value);

// A whole number of decimal digits alone, at most Max.
bool ParseCount(const std::string& Text, unsigned long long Max, unsigned long long& Value);

bool ParseCount(const std::string& Text, int Max, int& Value);

}  // namespace nn
