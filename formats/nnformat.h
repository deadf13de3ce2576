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
inline void Decimal(TextBuffer& Out, long Value) {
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
    const std::size_t Printed = Length < static_cast<std::size_t>(Width) ? Width : Length;
    std::memcpy(Room(Out, WINDOW), End - Printed, WINDOW);
    Out.Size += Printed;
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

// Powers[k + 300] = 10^k for k in -300..300: decimal literals, which the
// compiler rounds to the double nearest, so the table costs a run nothing.
#define NN_POW_NEG(d) 1e-##d
#define NN_POW_POS(d) 1e##d
#define NN_POW_TENS(P, h, t) \
  P(h##t##0), P(h##t##1), P(h##t##2), P(h##t##3), P(h##t##4), P(h##t##5), P(h##t##6), P(h##t##7), P(h##t##8), P(h##t##9)
#define NN_POW_HUNDREDS(P, h)                                                                                   \
  NN_POW_TENS(P, h, 0), NN_POW_TENS(P, h, 1), NN_POW_TENS(P, h, 2), NN_POW_TENS(P, h, 3), NN_POW_TENS(P, h, 4), \
      NN_POW_TENS(P, h, 5), NN_POW_TENS(P, h, 6), NN_POW_TENS(P, h, 7), NN_POW_TENS(P, h, 8), NN_POW_TENS(P, h, 9)
#define NN_POW_ALL(P) NN_POW_HUNDREDS(P, 0), NN_POW_HUNDREDS(P, 1), NN_POW_HUNDREDS(P, 2), P(300)
inline constexpr double Negative[301] = {NN_POW_ALL(NN_POW_NEG)};  // Negative[d] = 10^-d
inline constexpr double Positive[301] = {NN_POW_ALL(NN_POW_POS)};  // Positive[d] = 10^d
#undef NN_POW_ALL
#undef NN_POW_HUNDREDS
#undef NN_POW_TENS
#undef NN_POW_POS
#undef NN_POW_NEG
inline constexpr struct Table {
  double p[601];
  constexpr Table() : p{} {
    for (int k = -300; k <= 300; k++) p[k + 300] = k < 0 ? Negative[-k] : Positive[k];
  }
} Powers;

// By the biased exponent b of a double in [2^(b-1023), 2^(b-1022)): X =
// floor((b - 1023) log10 2), its decimal exponent give or take one (exact
// for |b - 1023| < 1650), and 10^(8-X), which scales it to nine digits.
inline constexpr struct ByExponent {
  double Scale[2048];
  short X[2048];
  constexpr ByExponent() : Scale{}, X{} {
    for (int b = 0; b < 2048; b++) {
      X[b] = static_cast<short>(((b - 1023) * 78913) >> 18);
      const int k = 8 - X[b];
      Scale[b] = k >= -300 && k <= 300 ? Powers.p[k + 300] : 0.0;
    }
  }
} Exponents;

}  // namespace general

inline char* General9(char* At, char* End, double Value) {
  Value = NanSignCleared(Value);
  const double Size = std::fabs(Value);
  if (Size > 1e-290 && Size < 1e290 && End - At >= 32) {
    const double* Pow = general::Powers.p + 300;
    std::uint64_t Bits;
    std::memcpy(&Bits, &Size, sizeof Bits);
    // X, give or take the one checked below
    const int b = static_cast<int>(Bits >> 52);  // (Size is positive)
    int X = general::Exponents.X[b];
    double y = Size * general::Exponents.Scale[b];
    if (y >= 1e9) y = Size * Pow[8 - ++X];
    if (y < 1e8) y = Size * Pow[8 - --X];
    // Rounded as y + 1/2 cut to an integer (the addition's error, below
    // 1e-7, leaves the margin), where that sum's fraction, the distance of
    // y's from one half, is not below 1e-5.
    const double Half = y + 0.5;
    std::uint64_t Digits = static_cast<std::uint64_t>(Half);
    const double Fraction = Half - static_cast<double>(Digits);
    if (Fraction > 1e-5 && Fraction < 1 - 1e-5) {
      if (Digits >= 1000000000) Digits /= 10, X++;
      // The nine digits by multiplications alone: Digits x 2^57 / 10^8
      // (rounded up, which is exact enough below 10^9) holds the first digit
      // above its 57 low bits, those bits times 100 the next two, and so on
      // (checked for every nine-digit number). The eight after the first go
      // into one 64-bit word, the first of them in its lowest byte.
      static constexpr char Pairs[201] =
          "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
          "8081828384858687888990919293949596979899";
      constexpr std::uint64_t Low57 = (std::uint64_t{1} << 57) - 1;
      std::uint64_t Scaled = Digits * 1441151881u;
      const char First = static_cast<char>('0' + (Scaled >> 57));
      auto Next = [&] {
        Scaled = (Scaled & Low57) * 100;
        std::uint16_t Pair;
        std::memcpy(&Pair, Pairs + 2 * (Scaled >> 57), 2);
        return static_cast<std::uint64_t>(Pair);
      };
      std::uint64_t W = Next();
      W |= Next() << 16;
      W |= Next() << 32;
      W |= Next() << 48;
      const std::uint64_t Values = W - 0x3030303030303030ull;
      const int n = Values == 0 ? 1 : 9 - __builtin_clzll(Values) / 8;  // trailing zeros go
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
