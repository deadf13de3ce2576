// Exact fast formatting of the transcript and the result files.
//
// The programs print single-precision values with printf's "%6.2f",
// "%4.2f", "%2.2f" and "%4.4f" (the float widened to double, as printf
// receives it). The formatter here gives the same bytes for every one of
// the 2^32 float bit patterns; tools/format_check compares the two over
// all of them. It is exact because a float is M x 2^E with M below 2^24:
// M x 10^P fits in 64 bits, so the value times 10^P is rounded to an integer
// exactly as the C library rounds it (to nearest, ties to even), and an
// integer part of up to 128 bits holds even the largest float. The text is
// built in memory and written with one fwrite, which saves printf's parsing
// of its format and its locking for every value.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "nnprint.h"

namespace nn {

// Text on its way to a stream, in a buffer of its own: written out when it
// fills up and when Flush is called.
struct TextBuffer {
  static constexpr std::size_t CAPACITY = 4096;
  std::FILE* File;
  std::size_t Size = 0;
  char Data[CAPACITY];
  explicit TextBuffer(std::FILE* To) : File(To) {}
};

inline void Flush(TextBuffer& Out) {
  if (Out.Size > 0) std::fwrite(Out.Data, 1, Out.Size, Out.File);
  Out.Size = 0;
}

// Room for Length more characters (at most a number's 60).
inline char* Room(TextBuffer& Out, std::size_t Length) {
  if (Out.Size + Length > TextBuffer::CAPACITY) Flush(Out);
  return Out.Data + Out.Size;
}

inline void Literal(TextBuffer& Out, const char* Text) {
  const std::size_t Length = std::strlen(Text);
  if (Length > TextBuffer::CAPACITY) {
    Flush(Out);
    std::fwrite(Text, 1, Length, Out.File);
    return;
  }
  std::memcpy(Room(Out, Length), Text, Length);
  Out.Size += Length;
}

// The decimal digits of n, written backwards from End; returns the first.
// 64-bit division is far cheaper, so the 128-bit kind is taken only for
// the numbers that need it (floats from about 1.8e19 up).
inline char* DigitsBefore(char* End, std::uint64_t n) {
  do {
    *--End = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return End;
}

inline char* DigitsBefore(char* End, unsigned __int128 n) {
  while (n > UINT64_MAX) {
    *--End = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  }
  return DigitsBefore(End, static_cast<std::uint64_t>(n));
}

// printf("%d") of a whole number.
inline void Whole(TextBuffer& Out, long Value) {
  char Text[24];
  char* End = Text + sizeof Text;
  const bool Negative = Value < 0;
  const unsigned __int128 Size =
      Negative ? -static_cast<unsigned __int128>(Value) : static_cast<unsigned __int128>(Value);
  char* First = DigitsBefore(End, Size);
  if (Negative) *--First = '-';
  const std::size_t Length = static_cast<std::size_t>(End - First);
  std::memcpy(Room(Out, Length), First, Length);
  Out.Size += Length;
}

// printf("%<Width>.<Precision>f", (double)Value) for Precision 2 or 4.
template <int Width, int Precision>
void Fixed(TextBuffer& Out, float Value) {
  static_assert(Precision == 2 || Precision == 4, "the scale 10^Precision times a 24-bit M must fit in 64 bits");
  constexpr std::uint64_t Scale = Precision == 2 ? 100 : 10000;
  std::uint32_t Bits;
  std::memcpy(&Bits, &Value, sizeof Bits);
  const int Exponent = static_cast<int>((Bits >> 23) & 0xFF);
  const std::uint32_t Fraction = Bits & 0x7FFFFF;
  // Every NaN is printed "nan", whatever its sign bit (which of two NaNs a
  // sum keeps, and so that bit, is not defined by the arithmetic).
  const bool Negative = (Bits >> 31) != 0 && !(Exponent == 0xFF && Fraction != 0);

  // The number is built backwards from End. The 16 characters before End
  // and the 16 after it start as spaces: a number of up to 16 characters,
  // padded, is then copied out in one piece of a fixed 16 bytes, which the
  // compiler does in a couple of instructions.
  constexpr int WINDOW = 16;
  static_assert(Width <= WINDOW);
  char Text[64 + WINDOW];
  char* End = Text + 64;
  std::memset(End - WINDOW, ' ', 2 * WINDOW);
  char* First;
  if (Exponent == 0xFF) {  // "inf" signed as the C library signs it, or "nan"
    First = End - 3;
    std::memcpy(First, Fraction != 0 ? "nan" : "inf", 3);
  } else {
    // Value = M x 2^E exactly.
    const std::uint64_t M = Exponent == 0 ? Fraction : (Fraction | 0x800000u);
    const int E = Exponent == 0 ? -149 : Exponent - 150;
    First = End;
    if (E >= 0) {  // a whole number: M x 2^E < 2^128
      for (int d = 0; d < Precision; d++) *--First = '0';
      *--First = '.';
      First = DigitsBefore(First, static_cast<unsigned __int128>(M) << E);
    } else {
      // Value x 10^P = S / 2^k, rounded to the nearest integer, ties to even.
      const std::uint64_t S = M * Scale;
      const int k = -E;
      std::uint64_t Scaled = 0;
      if (k < 64) {
        Scaled = S >> k;
        const std::uint64_t Rest = S & ((std::uint64_t{1} << k) - 1);
        const std::uint64_t Half = std::uint64_t{1} << (k - 1);
        if (Rest > Half || (Rest == Half && (Scaled & 1) != 0)) Scaled++;
      }                                         // else S < 2^38 lies below half of 2^k: the value rounds to 0
      std::uint64_t Decimals = Scaled % Scale;  // the Precision digits after the point
      for (int d = 0; d < Precision; d++, Decimals /= 10) *--First = static_cast<char>('0' + Decimals % 10);
      *--First = '.';
      First = DigitsBefore(First, Scaled / Scale);
    }
  }
  if (Negative) *--First = '-';
  const std::size_t Length = static_cast<std::size_t>(End - First);
  if (Length <= WINDOW) {  // the usual case: padding and number in one copy
    const std::size_t Shown = Length < static_cast<std::size_t>(Width) ? Width : Length;
    std::memcpy(Room(Out, WINDOW), End - Shown, WINDOW);
    Out.Size += Shown;
    return;
  }
  const std::size_t Padding = Length < static_cast<std::size_t>(Width) ? Width - Length : 0;
  char* To = Room(Out, Padding + Length);
  std::memset(To, ' ', Padding);
  std::memcpy(To + Padding, First, Length);
  Out.Size += Padding + Length;
}

// printf("%.9g", Value), every NaN printed "nan": the learning curve's and
// the saved network's numbers, without parsing a format or locking the
// stream for every value. tools/format_check compares it with printf over
// every float and many doubles.
//
// The nine digits are Value x 10^(8-X) rounded to an integer (X the decimal
// exponent), formed in double: its error is below 1e-6 for the values
// between 1e-290 and 1e290, so where the fraction lies farther than 1e-5
// from one half, the rounding is the exact value's. Anywhere else (a near
// tie, an extreme value, inf or nan) std::to_chars in the general format
// with a precision gives it, which is defined as printf's "%.*g" in the C
// locale, exactly.
namespace general {

// Powers()[k + 300] = 10^k, the double nearest, for k in -300..300; made
// the first time a value is formatted, so a run that writes no curve never
// pays for it.
inline const double* Powers() {
  static const struct Table {
    double p[601];
    Table() {
      for (int k = -300; k <= 300; k++) {
        char Text[16];
        std::snprintf(Text, sizeof Text, "1e%d", k);
        p[k + 300] = std::strtod(Text, nullptr);
      }
    }
  } Made;
  return Made.p;
}

}  // namespace general

inline char* General9(char* At, char* End, double Value) {
  Value = Unsigned(Value);
  const double Size = std::fabs(Value);
  if (Size > 1e-290 && Size < 1e290 && End - At >= 32) {
    const double* Pow = general::Powers() + 300;
    std::uint64_t Bits;
    std::memcpy(&Bits, &Size, sizeof Bits);
    // Size in [2^e, 2^(e+1)); X = floor(e log10 2) (exact for |e| < 1650), give or take the one checked below
    const int e = static_cast<int>((Bits >> 52) & 0x7FF) - 1023;
    int X = (e * 78913) >> 18;
    double y = Size * Pow[8 - X];
    if (y >= 1e9) y = Size * Pow[8 - ++X];
    if (y < 1e8) y = Size * Pow[8 - --X];
    std::uint64_t Digits = static_cast<std::uint64_t>(y);
    const double Fraction = y - static_cast<double>(Digits);
    if (std::fabs(Fraction - 0.5) > 1e-5) {
      if (Fraction > 0.5) Digits++;
      if (Digits >= 1000000000) Digits /= 10, X++;
      // The nine digits: the first, then eight at once in one 64-bit word
      // (each 32-bit half four digits, each 16-bit quarter two, each byte
      // one, by multiplications that are exact at these sizes), first digit
      // in the lowest byte. The digits are stored straight into place.
      const std::uint32_t All = static_cast<std::uint32_t>(Digits), Low8 = All % 100000000;
      std::uint64_t W = (Low8 / 10000) | (static_cast<std::uint64_t>(Low8 % 10000) << 32);
      std::uint64_t T = ((W * 10486) >> 20) & 0x0000007F0000007Full;  // / 100, in each half
      W = T | ((W - 100 * T) << 16);
      T = ((W * 103) >> 10) & 0x000F000F000F000Full;          // / 10, in each quarter
      W = T | ((W - 10 * T) << 8);                            // the eight digits' values, a byte each
      const int n = W == 0 ? 1 : 9 - __builtin_clzll(W) / 8;  // trailing zeros go
      W += 0x3030303030303030ull;
      const char First = static_cast<char>('0' + All / 100000000);
      char* Out = At;
      if (Value < 0) *Out++ = '-';
      // The n digits from Out on, a point after the first Point of them
      // (none when Point >= n): all nine stored, then those after the point
      // stored again one place on (at most 8), in stores of fixed length
      // (the caller leaves room for 32 characters).
      auto Put = [&](int Point) {
        Out[0] = First;
        std::memcpy(Out + 1, &W, 8);
        if (Point < n) {
          const std::uint64_t After = W >> (8 * (Point - 1));
          std::memcpy(Out + Point + 1, &After, 8);
          Out[Point] = '.';
          Out += n + 1;
        } else {
          Out += n;
        }
      };
      if (X < -4 || X >= 9) {  // d.ddde+XX
        Put(1);
        *Out++ = 'e';
        *Out++ = X < 0 ? '-' : '+';
        const int e = X < 0 ? -X : X;
        if (e >= 100) *Out++ = static_cast<char>('0' + e / 100);
        *Out++ = static_cast<char>('0' + e / 10 % 10);
        *Out++ = static_cast<char>('0' + e % 10);
      } else if (X >= 0) {  // ddd.ddd, or ddd000
        Put(X + 1);
        for (int k = n; k < X + 1; k++) *Out++ = '0';
      } else {  // 0.000ddd
        *Out++ = '0';
        *Out++ = '.';
        for (int k = -1; k > X; k--) *Out++ = '0';
        Put(n);
      }
      return Out;
    }
  }
  if (Value == 0) {  // "0", or "-0" as printf prints a negative zero
    char* Out = At;
    if (std::signbit(Value)) *Out++ = '-';
    *Out++ = '0';
    return Out;
  }
  return std::to_chars(At, End, Value, std::chars_format::general, 9).ptr;
}

inline void General9(TextBuffer& Out, float Value) {
  char* At = Room(Out, 32);
  Out.Size += static_cast<std::size_t>(General9(At, At + 32, Value) - At);
}

}  // namespace nn
