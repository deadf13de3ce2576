// Checks the lab's fast formatting against snprintf for single-precision
// values: every one of the 2^32 bit patterns (the default), or an evenly
// spread sample of N of them (format_check N), for every format the
// programs print numbers with; and "%.9g" of doubles (format_check doubles
// [N]: N random bit patterns, 100 million by default, and chosen hard
// cases). Exits 1 and shows the first differences if any format ever
// differs.
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "nnformat.h"

namespace {

struct Format {
  const char* printf;
  void (*fast)(nn::TextBuffer&, float);
};

const Format Formats[] = {
    {"%6.2f", nn::Fixed<6, 2>}, {"%4.2f", nn::Fixed<4, 2>}, {"%2.2f", nn::Fixed<2, 2>},
    {"%4.4f", nn::Fixed<4, 4>}, {"%.9g", nn::General9},
};

std::atomic<std::uint64_t> Mismatches{0};
std::mutex PrintLock;

// Checks bit patterns First, First + Step, ... below End.
void Check(std::uint64_t First, std::uint64_t End, std::uint64_t Step) {
  nn::TextBuffer Fast(nullptr);  // emptied before it could ever fill
  char Slow[64];
  for (std::uint64_t Bits = First; Bits < End; Bits += Step) {
    const std::uint32_t b = static_cast<std::uint32_t>(Bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    const double v = f;
    for (const Format& F : Formats) {
      Fast.Size = 0;
      F.fast(Fast, f);
      // The lab prints every NaN as printf prints the NaN with its sign
      // bit cleared.
      const int n = std::snprintf(Slow, sizeof Slow, F.printf, nn::NanSignCleared(v));
      if (static_cast<size_t>(n) != Fast.Size || std::memcmp(Slow, Fast.Data, Fast.Size) != 0) {
        if (Mismatches++ < 20) {
          std::lock_guard<std::mutex> Lock(PrintLock);
          std::fprintf(stderr, "bits 0x%08" PRIx32 " %s: printf \"%s\", fast \"%.*s\"\n", b, F.printf, Slow,
                       static_cast<int>(Fast.Size), Fast.Data);
        }
      }
    }
  }
}

// Checks "%.9g" of doubles: Count bit patterns drawn at random (a 64-bit
// generator of its own, seeded with Seed), as many values of the sizes
// sums take, and values chosen where rounding
// to nine digits is hardest: around every power of ten, and halfway
// between neighbouring nine-digit decimals, at every decimal exponent.
void CheckDoubles(std::uint64_t Count, std::uint64_t Seed, unsigned Threads) {
  char Fast[64], Slow[64];
  auto One = [&](double v) {
    const char* End = nn::General9(Fast, Fast + sizeof Fast, v);
    const int n = std::snprintf(Slow, sizeof Slow, "%.9g", nn::NanSignCleared(v));
    if (static_cast<long>(n) != End - Fast || std::memcmp(Slow, Fast, static_cast<size_t>(n)) != 0)
      if (Mismatches++ < 20) {
        std::lock_guard<std::mutex> Lock(PrintLock);
        std::fprintf(stderr, "double %a %%.9g: printf \"%s\", fast \"%.*s\"\n", v, Slow, static_cast<int>(End - Fast),
                     Fast);
      }
  };
  std::uint64_t x = Seed * 0x9E3779B97F4A7C15ull + 1;
  for (std::uint64_t i = 0; i < Count; i++) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;  // xorshift64
    double v;
    std::memcpy(&v, &x, sizeof v);
    One(v);
    // and values of the sizes the lab's sums take: uniform in [0, 64), and
    // spread evenly over the decimal exponents from -12 to 12
    const double Unit = static_cast<double>(x >> 11) * 0x1p-53;
    One(Unit * 64);
    One(std::pow(10.0, Unit * 24 - 12));
  }
  // The chosen values, the exponents shared among the threads (printf takes
  // long over the extreme ones).
  for (int e = -320 + static_cast<int>(Seed); e <= 308; e += static_cast<int>(Threads)) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "1e%d", e);
    const double p = std::strtod(Text, nullptr);
    double Below = p;  // the power and the 64 doubles below it
    for (int k = 0; k <= 64; k++, Below = std::nextafter(Below, 0.0)) One(Below);
    for (double v : {std::nextafter(p, HUGE_VAL), p * 9.99999999, p * 9.999999995, p * 1.000000005}) One(v), One(-v);
    for (int k = 0; k < 40; k++) {  // ties of the ninth digit: d.dddddddd5 x 10^e
      std::snprintf(Text, sizeof Text, "%d.%08d5e%d", 1 + k % 9, (k * 12345679) % 100000000, e);
      const double t = std::strtod(Text, nullptr);
      One(t), One(std::nextafter(t, 0.0)), One(std::nextafter(t, HUGE_VAL));
    }
  }
  if (Seed != 0) return;
  for (double v : {0.0, -0.0, HUGE_VAL, -HUGE_VAL, double{NAN}, -double{NAN}, 4.9e-324, 1.7976931348623157e308}) One(v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "doubles") == 0) {
    const std::uint64_t Count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000000;
    const unsigned Threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> Workers;
    for (unsigned t = 0; t < Threads; t++) Workers.emplace_back(CheckDoubles, Count / Threads, t, Threads);
    for (std::thread& w : Workers) w.join();
    std::printf("format_check: %" PRIu64 " random doubles and the chosen ones (%%.9g): %" PRIu64 " differences\n",
                Count / Threads * Threads, Mismatches.load());
    return Mismatches == 0 ? 0 : 1;
  }
  const std::uint64_t All = std::uint64_t{1} << 32;
  const std::uint64_t Sample = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : All;
  if (Sample == 0 || Sample > All) {
    std::fprintf(stderr, "format_check: the sample must be 1 to 2^32 patterns\n");
    return 2;
  }
  const std::uint64_t Stride = All / Sample;  // 1 for every pattern
  const unsigned Threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> Workers;
  // Thread t checks patterns t * Stride, (t + Threads) * Stride, ...
  for (unsigned t = 0; t < Threads; t++) Workers.emplace_back(Check, t * Stride, All, Stride * Threads);
  for (std::thread& w : Workers) w.join();
  const std::uint64_t Checked = (All + Stride - 1) / Stride;
  std::printf("format_check: %" PRIu64 " bit patterns x %zu formats (%s): %" PRIu64 " differences\n", Checked,
              sizeof Formats / sizeof Formats[0], "%6.2f %4.2f %2.2f %4.4f %.9g", Mismatches.load());
  return Mismatches == 0 ? 0 : 1;
}
