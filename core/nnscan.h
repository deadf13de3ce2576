// Reading a pattern file in one scan: its bytes through a buffer of the
// reader's own, each number taken as fscanf's " %n%f%n" takes it, and the
// offset and line of every byte counted on the way. So nothing is read
// twice (a pipe cannot be), and nothing is read before a number needs it
// (a pipe's writer may not have sent it yet).
//
// A number of the usual shape (-?D+[.D+][eE[+-]D+], at most 64 bytes,
// white space or the end after it) is converted by std::from_chars, which
// rounds correctly as strtof does; any other text, and a number beyond
// single precision or so small that it is stored as zero, is handed to
// fscanf itself over a copy of the bytes it can look at. Either way the
// value, what is taken and errno's ERANGE are fscanf's.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace nn::patterns {

// White space in the C locale, as "%f" and the " " of a format skip it.
inline bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A file open for reading, once, front to back. Bytes[Next, Filled) are
// read and not yet taken; every count is of the bytes taken.
struct Source {
  int Fd = -1;
  int OpenError = 0;     // errno of a failed open
  bool Regular = false;  // a regular file, not a pipe, terminal or folder
  std::vector<char> Bytes = std::vector<char>(size_t{1} << 16);
  size_t Next = 0, Filled = 0;
  long Offset = 0;         // file offset of the next byte
  long Line = 1;           // line of the next byte (1-based)
  long LastTextLine = 0;   // line of the last byte taken that is not white space; 0 before any
  bool AfterSpace = true;  // the byte before the next one is white space, or there is none
  bool Ended = false;      // the end of the file or a read error was met; no more is read
  int ReadError = 0;       // errno of that read error

  explicit Source(const char* FileName) : Fd(open(FileName, O_RDONLY | O_CLOEXEC)) {
    struct stat Info {};
    if (Fd < 0)
      OpenError = errno;
    else
      Regular = fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    if (Fd >= 0) close(Fd);
  }
};

// Reads once more, as much as the buffer holds (a pipe gives what it has);
// false once the end or a read error is met.
inline bool Fill(Source& In) {
  if (In.Ended) return false;
  if (In.Next > 0) {
    std::memmove(In.Bytes.data(), In.Bytes.data() + In.Next, In.Filled - In.Next);
    In.Filled -= In.Next;
    In.Next = 0;
  }
  if (In.Filled == In.Bytes.size()) In.Bytes.resize(2 * In.Bytes.size());  // a token longer than the buffer
  ssize_t Got;
  do Got = read(In.Fd, In.Bytes.data() + In.Filled, In.Bytes.size() - In.Filled);
  while (Got < 0 && errno == EINTR);
  if (Got > 0) {
    In.Filled += static_cast<size_t>(Got);
    return true;
  }
  In.Ended = true;
  if (Got < 0) In.ReadError = errno;
  return false;
}

// The byte Ahead bytes after the next one, read if need be; EOF past the end.
inline int Peek(Source& In, size_t Ahead) {
  while (In.Filled - In.Next <= Ahead)
    if (!Fill(In)) return EOF;
  return static_cast<unsigned char>(In.Bytes[In.Next + Ahead]);
}

// Takes Count bytes that are read.
inline void Take(Source& In, size_t Count) {
  for (size_t i = 0; i < Count; i++) {
    const char c = In.Bytes[In.Next + i];
    if (c == '\n')
      In.Line++;
    else if (!IsSpace(c))
      In.LastTextLine = In.Line;
  }
  if (Count > 0) In.AfterSpace = IsSpace(In.Bytes[In.Next + Count - 1]);
  In.Next += Count;
  In.Offset += static_cast<long>(Count);
}

// Takes the white space before the next byte that is not. (The counts are
// kept in locals and stored once: stored byte by byte, they cost more than
// the scan.)
inline void SkipSpace(Source& In) {
  for (;;) {
    const char* Bytes = In.Bytes.data();
    size_t i = In.Next;
    long Lines = 0;
    while (i < In.Filled && IsSpace(Bytes[i])) Lines += Bytes[i++] == '\n';
    if (i > In.Next) In.AfterSpace = true;
    In.Offset += static_cast<long>(i - In.Next);
    In.Line += Lines;
    In.Next = i;
    if (i < In.Filled || !Fill(In)) return;
  }
}

// True when the next byte ends a token: white space or the end.
inline bool TokenEnds(Source& In) {
  const int c = Peek(In, 0);
  return c == EOF || IsSpace(c);
}

// What one scan of " %n%f%n" gives.
struct Taken {
  int Scanned = EOF;        // 1: a number, Value; 0: none (what was taken is passed over); EOF: the end came first
  long Start = 0;           // offset where the number's text starts, past white space
  long StartLine = 0;       // its line
  bool TokenStarts = true;  // a white-space separated token starts there
  float Value = 0.0f;
  bool OutOfRange = false;  // strtof's ERANGE: beyond single precision, or below it
  bool Plain = false;       // taken by the plain path
  std::string Text;         // not plain: up to 65 bytes from Start to white space, as a diagnostic shows them
  bool NotWhole = false;    // not plain: a token of at most 64 bytes starts there that strtof does not read whole
};

inline constexpr long PLAINMOST = 64;  // the longest number taken by the plain path

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the plain number the text [First, Last) starts with:
// -?D+[.D+][eE[+-]D+], at most PLAINMOST bytes, followed by white space
// or, when AtEnd, by the end. 0 when the text does not start so; -1 when
// more bytes are needed to tell. Integer: it is -?D+ alone.
inline long PlainLength(const char* First, const char* Last, bool AtEnd, bool& Integer) {
  const char* p = First;
  const auto Digits = [&] {
    const char* From = p;
    while (p < Last && IsDigit(*p)) p++;
    return p > From;
  };
  if (p < Last && *p == '-') p++;
  bool Shaped = Digits();
  Integer = Shaped;
  if (Shaped && p < Last && *p == '.') p++, Shaped = Digits(), Integer = false;
  if (Shaped && p < Last && (*p == 'e' || *p == 'E')) {
    p++;
    if (p < Last && (*p == '+' || *p == '-')) p++;
    Shaped = Digits(), Integer = false;
  }
  if (p - First > PLAINMOST) return 0;
  if (p == Last && !AtEnd) return -1;
  return Shaped && (p == Last || IsSpace(*p)) ? p - First : 0;
}

// The plain path: the number at the next byte, taken, when it is plain and
// std::from_chars gives its value (not beyond single precision, not a
// nonzero number rounded to zero); false, with nothing taken, otherwise.
// An integer of up to 7 digits (below 2^24, so a float holds it exactly,
// as strtof gives it) is added up digit by digit instead.
inline bool TakePlain(Source& In, float& Value) {
  long n;
  bool Integer;
  while ((n = PlainLength(In.Bytes.data() + In.Next, In.Bytes.data() + In.Filled, In.Ended, Integer)) < 0) Fill(In);
  if (n == 0) return false;
  const char* First = In.Bytes.data() + In.Next;
  const bool Minus = *First == '-';
  if (Integer && n - Minus <= 7) {
    long Sum = 0;
    for (const char* d = First + Minus; d < First + n; d++) Sum = 10 * Sum + (*d - '0');
    Value = Minus ? -static_cast<float>(Sum) : static_cast<float>(Sum);  // ("-0" is -0.0f)
  } else {
    float Got = 0.0f;
    const std::from_chars_result Read = std::from_chars(First, First + n, Got);
    if (Read.ec != std::errc{} || Read.ptr != First + n) return false;
    Value = Got;
  }
  In.Next += static_cast<size_t>(n);
  In.Offset += n;
  In.LastTextLine = In.Line;
  In.AfterSpace = false;
  return true;
}

// A byte that "%f" may take as part of a number: digits, hexadecimal
// digits and x, p, signs, the point, and the letters of inf, infinity, nan.
inline bool MayBeInNumber(int c) {
  return IsDigit(static_cast<char>(c)) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
         (c != '\0' && std::strchr("xXpP+-.iInNtTyY", c) != nullptr);
}

// The exact path: fscanf's "%f" over a copy of the bytes from the next one
// up to and including the first that no number holds (which "%f" reads
// and puts back, or fails on), the end of what it can look at. The copy is
// cut at a window that doubles while "%f" reads to the window's end, so a
// long run of number bytes that each scan takes a little of ("-1-1-1...",
// "1.1.1...") is looked at as far as each number goes, not to its end at
// every scan. (fscanf puts back at most one byte: having taken Used bytes
// of a cut copy, it read at most Used + 1 of them.) Also keeps the text a
// diagnostic shows, and whether a token that starts there is one whole
// number as strtof reads it.
inline void TakeExact(Source& In, Taken& T) {
  size_t Length = 0;
  for (int c; Length <= static_cast<size_t>(PLAINMOST) && (c = Peek(In, Length)) != EOF && !IsSpace(c);) Length++;
  T.Text.assign(In.Bytes.data() + In.Next, Length);
  if (T.TokenStarts && Length <= static_cast<size_t>(PLAINMOST)) {
    char* End = nullptr;
    (void)std::strtof(T.Text.c_str(), &End);
    T.NotWhole = End != T.Text.c_str() + Length;
  }
  for (size_t Window = 2 * static_cast<size_t>(PLAINMOST);; Window *= 2) {
    size_t Reach = 0;
    while (Reach < Window && Peek(In, Reach) != EOF && MayBeInNumber(Peek(In, Reach))) Reach++;
    const bool Cut = Reach == Window;  // the number's bytes may go on past the copy
    if (!Cut && Peek(In, Reach) != EOF) Reach++;
    std::FILE* Copy = fmemopen(In.Bytes.data() + In.Next, Reach, "r");
    if (Copy == nullptr) {  // no memory for the stream: told as a read error
      In.ReadError = errno;
      In.Ended = true;
      T.Scanned = EOF;
      return;
    }
    float Value = 0.0f;
    errno = 0;
    const int Scanned = std::fscanf(Copy, "%f", &Value);
    const bool OutOfRange = errno == ERANGE;
    const long Used = std::ftell(Copy);
    std::fclose(Copy);
    if (Cut && static_cast<size_t>(Used) + 1 >= Reach) continue;  // it may have read to the copy's end
    T.Scanned = Scanned;
    T.OutOfRange = OutOfRange;
    if (Scanned == 1) T.Value = Value;
    Take(In, static_cast<size_t>(Used));
    return;
  }
}

// One scan of " %n%f%n": the white space, then the number, by the plain
// path where Plain allows and the text is plain, else by the exact path.
inline Taken TakeNumber(Source& In, bool Plain = true) {
  Taken T;
  SkipSpace(In);
  T.Start = In.Offset;
  T.StartLine = In.Line;
  T.TokenStarts = In.AfterSpace;
  if (In.Next == In.Filled) return T;  // the end (or a read error) before any text
  if (Plain && TakePlain(In, T.Value))
    T.Scanned = 1, T.Plain = true;
  else
    TakeExact(In, T);
  return T;
}

// True when "%f" would read one more number from what follows. Decided from
// at most 64 bytes, so a surplus of any size costs nothing: a number that
// starts later than that is not seen. Only a regular file is looked at (a
// pipe may have no end yet).
inline bool MoreNumbersFollow(Source& In) {
  if (!In.Regular) return false;
  char Ahead[65];
  size_t Got = 0;
  for (int c; Got < sizeof Ahead - 1 && (c = Peek(In, Got)) != EOF;) Ahead[Got++] = static_cast<char>(c);
  Ahead[Got] = '\0';  // a NUL byte in the file ends the look there too, as it stops "%f"
  float Value;
  return std::sscanf(Ahead, "%f", &Value) == 1;
}

}  // namespace nn::patterns
