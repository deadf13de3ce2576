// A record another program reads as it is written (the learning curve):
// its lines kept back and made into text in batches, and the file flushed
// for its reader at least every 100 ms and before a key wait.
#pragma once

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "nnconsole.h"

namespace nn {

// A record another program may follow as it is written (nnview watch, a
// pipe or FIFO), whose reader would otherwise see nothing until a buffer of
// it filled up: flushed at least every 100 ms. The coarse clock is read
// every Stride lines: at every line while lines come more than a
// millisecond apart, and, while they come faster, at every 2nd, 4th, ...,
// 64th line, a couple of milliseconds' worth (a pass takes about as long
// as the one before). Before a key wait the record is flushed too.
struct FollowedFile {
  std::FILE* File = nullptr;
  long long Next = 0;     // when to flush next, in ns of the monotonic clock
  long long Checked = 0;  // when the clock was last read
  int Stride = 1, Left = 1;
  int Failed = 0;  // the reason the first flush that failed did, if one did
};
inline FollowedFile Followed;

void FlushFollowed();
void Follow(std::FILE* File);

// The lines of one record (the learning curve) kept back and written out
// in batches: its writer keeps the values of each line as they come, and
// its Make turns those kept into text together, into a block of the
// program's own (LineRoom, LineWritten), which is handed to the stream in
// one piece. Formatting many lines in one go, and calling the stream once
// for many, costs a long curve much less than both at every line.
// Everything kept is written out when the writer's batch is full, when the
// record is flushed for its reader, before a key wait, before the file is
// closed, and at exit.
struct LineBlock {
  std::FILE* File = nullptr;
  void (*Make)() = nullptr;  // turns the lines kept into text
  int Failed = 0;            // the reason the first write that failed did, if one did
  std::size_t Used = 0;
  char Text[1 << 16];
};
inline LineBlock CurveBlock;

// Hands the block's text to the stream.
void WriteBlock();

// Writes out everything kept.
void PushLines();

// The lines kept from now on are File's, made into text by Make; what was
// kept for another file is written out first.
void KeepLinesOf(std::FILE* File, void (*Make)());

// Where Make puts the next line: room for LINEROOM characters, to be ended
// by LineWritten(its end).
inline constexpr std::size_t LINEROOM = 128;
inline char* LineRoom() {
  if (sizeof CurveBlock.Text - CurveBlock.Used < LINEROOM) WriteBlock();
  return CurveBlock.Text + CurveBlock.Used;
}
inline void LineWritten(const char* End) { CurveBlock.Used = static_cast<std::size_t>(End - CurveBlock.Text); }

// Before File is closed: what was kept of it written out, and no more kept
// or followed. Returns the reason the first write or flush of it on the way
// failed, if one did (it might leave nothing to fail at the close), else 0.
int EndLines(std::FILE* File);

void FlushFollowed();

void FollowedFlush(std::FILE* File);

}  // namespace nn
