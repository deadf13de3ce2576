// Checks the lab's fast formatting against snprintf for single-precision
// values: every one of the 2^32 bit patterns (the default), or an evenly
// spread sample of N of them (format_check N), for every format the
// programs print numbers with. Exits 1 and shows the first differences if
// any format ever differs.
#include <atomic>
#include <cinttypes>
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
    {"%6.2f", nn::Fixed<6, 2>},
    {"%4.2f", nn::Fixed<4, 2>},
    {"%2.2f", nn::Fixed<2, 2>},
    {"%4.4f", nn::Fixed<4, 4>},
};

std::atomic<std::uint64_t> Mismatches{0};
std::mutex Shown;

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
      const int n = std::snprintf(Slow, sizeof Slow, F.printf, nn::Unsigned(v));
      if (static_cast<size_t>(n) != Fast.Size || std::memcmp(Slow, Fast.Data, Fast.Size) != 0) {
        if (Mismatches++ < 20) {
          std::lock_guard<std::mutex> Lock(Shown);
          std::fprintf(stderr, "bits 0x%08" PRIx32 " %s: printf \"%s\", fast \"%.*s\"\n", b, F.printf, Slow,
                       static_cast<int>(Fast.Size), Fast.Data);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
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
              sizeof Formats / sizeof Formats[0], "%6.2f %4.2f %2.2f %4.4f", Mismatches.load());
  return Mismatches == 0 ? 0 : 1;
}
