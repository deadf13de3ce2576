// The sequence file of an experiment of sequences (nnseq.dat beside the
// training rows, nntestseq.dat beside the test rows; written by ./lab new,
// read by the engine): where each presentation stands in its sequence.
// Its one writer and its one reader. Tab-separated text:
//   # <experiment> sequences
//   sequence<TAB>input<TAB>goal<TAB>onset
//   one line a presentation, in the order of the pattern files' rows: the
//   sequence's number (from 0, its place among the sequences of the text
//   or table it was made from), the input's symbol and the goal's, and 1
//   where the goal begins a word (else 0)
// A symbol is written escaped as the description's names are (a tab \t, a
// backslash \\, another control character \xNN), "-" where the rows are a
// table's and have none. The presentations of a sequence stand together,
// in order, and the sequences in the order of their numbers.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "nnlines.h"

namespace nn {

// A symbol is at most a CSV line's worth, escaped (four characters a byte).
inline constexpr std::size_t SEQFILELINE = 2 * 4 * 65536 + 64;

// The first two lines, of Experiment.
void WriteSeqHead(std::FILE* File, const char* Experiment);

// A presentation's line.
void WriteSeqLine(std::FILE* File, long Sequence, const std::string& Input, const std::string& Goal, bool Onset);

// What a sequence file holds, a presentation an entry.
struct SeqFile {
  std::string About;                     // the first line, without "# "
  std::vector<long> Sequence, Position;  // Position: the place within its sequence, from 0
  std::vector<std::string> Input, Goal;  // as the text holds them (unescaped)
  std::vector<char> Onset;
  long Count() const { return static_cast<long>(Sequence.size()); }
  // Whether presentation k begins its sequence (the context starts afresh).
  bool Begins(long k) const { return Position[k] == 0; }
};

// Reads the sequence file File (told as Told). False with Error one line,
// "TOLD:LINE: what is wrong", at the first line that cannot be one.
bool ReadSeqFile(const std::string& File, const std::string& Told, SeqFile& Out, std::string& Error);

}  // namespace nn
