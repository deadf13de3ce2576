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

}  // namespace nn
