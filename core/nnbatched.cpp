// The functions of nnbatched.h that depend on no network's shape,
// compiled once into nncore.
#include "nnbatched.h"

namespace nn {

// Assigning a fresh FollowedFile sets Next to 0 and Left to 1, so the first FollowedFlush for this
// file reads the clock and flushes at once.
void Follow(std::FILE* File) {
  Followed = FollowedFile{File};
  BeforeWait = FlushFollowed;
}

void WriteBlock() {
  if (CurveBlock.Used != 0 &&
      fwrite_unlocked(CurveBlock.Text, 1, CurveBlock.Used, CurveBlock.File) != CurveBlock.Used &&
      CurveBlock.Failed == 0)  // (only the run writes the block)
    CurveBlock.Failed = errno != 0 ? errno : EIO;
  // Emptied even after a failed write, so the same text is not handed over twice and LineRoom has
  // space again.
  CurveBlock.Used = 0;
}

void PushLines() {
  if (CurveBlock.Make != nullptr) CurveBlock.Make();
  WriteBlock();
}

void KeepLinesOf(std::FILE* File, void (*Make)()) {
  if (CurveBlock.File == File) return;
  static const bool PushedAtExit = std::atexit(PushLines) == 0;
  (void)PushedAtExit;
  // Must come before File and Make change, since WriteBlock writes to whatever CurveBlock.File
  // holds at that moment.
  PushLines();
  CurveBlock.File = File;
  CurveBlock.Make = Make;
}

int EndLines(std::FILE* File) {
  int Failed = 0;
  if (CurveBlock.File == File) {
    PushLines();
    // Read after PushLines, whose last write may set it, and before the reset clears it.
    Failed = CurveBlock.Failed;
    CurveBlock = LineBlock{};
  }
  if (File == Followed.File) {
    if (Failed == 0) Failed = Followed.Failed;
    Followed = FollowedFile{};
  }
  return Failed;
}

void FlushFollowed() {
  if (Followed.File == nullptr) return;
  if (CurveBlock.File == Followed.File) PushLines();
  if (std::fflush(Followed.File) != 0 && Followed.Failed == 0) Followed.Failed = errno != 0 ? errno : EIO;
}

void FollowedFlush(std::FILE* File) {
  if (File != Followed.File || --Followed.Left > 0) return;
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
  const long long At = Now.tv_sec * 1000000000LL + Now.tv_nsec;
  // Checks under 1 ms apart double the stride (1, 2, 4, up to 64); one longer gap brings it back
  // to 1.
  Followed.Stride = At - Followed.Checked < 1000000LL ? (Followed.Stride < 64 ? 2 * Followed.Stride : 64) : 1;
  Followed.Left = Followed.Stride;
  Followed.Checked = At;
  if (At < Followed.Next) return;
  FlushFollowed();
  Followed.Next = At + 50000000LL;  // within 100 ms, whatever the coarse clock's step
}

}  // namespace nn
