// The functions of nnlines.h that depend on no network's shape,
// compiled once into nnformats.
#include "nnlines.h"

namespace nn {

bool LineReader::Open(std::string& Error) {
  In = std::fopen(File.c_str(), "rb");
  if (In == nullptr) Error = "cannot open " + Told + ": " + std::strerror(errno);
  return In != nullptr;
}

bool LineReader::Next(std::string& Line, std::string& Error) {
  Line.clear();
  Error.clear();
  int c;
  // Cleared so that an old error is not reported as the reason of a failed read.
  errno = 0;
  while ((c = getc_unlocked(In)) != EOF && c != '\n') {
    if (c == '\0') return Refuse(Error, "holds a NUL byte: not " + std::string(Kind));
    // With a Limit of 80, 81 characters are kept and the 82nd is refused; the check after the loop
    // then accepts 81 only if the last was a carriage return.
    if (Line.size() == Limit + 1)  // room for a carriage return before the line end
      return Refuse(Error, "a line longer than " + std::to_string(Limit) + " characters: not " + Kind);
    Line += static_cast<char>(c);
  }
  if (c == EOF && std::ferror(In)) {
    Error = "cannot read " + Told + ": " + std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  if (c == EOF && Line.empty()) {
    // Counted once only, so calling again at the end leaves Where on the same line.
    if (!AtEnd) Number++;  // where a line would be: what is missing is told there
    AtEnd = true;
    return false;
  }
  Number++;
  Ended = c == '\n';
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  if (Line.size() > Limit)
    return Refuse(Error, "a line longer than " + std::to_string(Limit) + " characters: not " + Kind);
  // Escaping comes after the length check, so the Line handed back can be longer than Limit: an
  // escaped byte takes four characters.
  Line = EscapedControls(Line);
  return true;
}

std::string LineReader::Where() const { return Told + ":" + std::to_string(Number == 0 ? 1 : Number) + ": "; }

bool LineReader::Refuse(std::string& Error, const std::string& What) {
  Number++;
  Error = Where() + What;
  return false;
}

std::string EscapedControls(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    // UTF-8 writes C1 as C2 followed by 80 to 9F, which the mask picks out: C2 85 becomes
    // \xC2\x85, while C2 A9 passes unchanged.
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

std::vector<std::string> Words(const std::string& Line, char Separator) {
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

// strtod must stop at the very end of Text, so "1.5x" fails, though Value is overwritten by then.
// A number too large, such as 1e999, is accepted as infinity, with errno left at ERANGE.
bool ParseNumber(const std::string& Text, double& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  errno = 0;
  Value = std::strtod(Text.c_str(), &End);
  return End == Text.c_str() + Text.size();
}

// On failure Values keeps the numbers that came before Bad.
bool ParseNumbers(const std::vector<std::string>& Text, std::vector<double>& Values, std::string& Bad) {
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

bool ParseFloat(const std::string& Text, float& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  errno = 0;
  Value = std::strtof(Text.c_str(), &End);
  // Both "inf" and 1e39 give infinity, but only the overflow sets ERANGE. A tiny value may set it
  // too and is still accepted, not being infinite.
  return End == Text.c_str() + Text.size() && !(std::isinf(Value) && errno == ERANGE);
}

bool ParseCount(const std::string& Text, unsigned long long Max, unsigned long long& Value) {
  // strtoull would take spaces and a sign, so anything but digits is refused first. The largest
  // 64-bit number has 20 digits; a larger one of 20 digits is caught by errno.
  if (Text.empty() || Text.size() > 20 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  Value = std::strtoull(Text.c_str(), nullptr, 10);
  return errno == 0 && Value <= Max;
}

// Value is left as it was unless the count is accepted.
bool ParseCount(const std::string& Text, int Max, int& Value) {
  unsigned long long v = 0;
  if (!ParseCount(Text, static_cast<unsigned long long>(Max), v)) return false;
  Value = static_cast<int>(v);
  return true;
}

}  // namespace nn
