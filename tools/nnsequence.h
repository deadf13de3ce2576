// Experiments of sequences for ./lab new and ./lab predict: a text of
// symbols read as sequences (a blank line ends one), the symbols' codes
// (a codes file, or one-hot), and the presentations made of them: each
// presentation one symbol's code, its goal the next symbol's, a
// sequence's last symbol not presented. The same presentations of a CSV
// file's rows in runs. What is wrong with a text or a codes file is one
// line naming the file and line (thrown as nncsv::Refused, exit status 2).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "nndescfile.h"

namespace nnsequence {

// How a text becomes symbols: each character but whitespace (a UTF-8
// character's bytes together), the same knowing where each word begins
// (letters), or each whitespace-separated word.
enum class Kind { Characters, Letters, Words };

// The description's name of the kind ("characters", "letters", "words"),
// and the kind of a name (false: not a text's).
const char* KindName(Kind K);
bool KindNamed(const std::string& Name, Kind& K);

// A symbol is at most this many bytes (a word, or a codes file's first field).
inline constexpr std::size_t LONGESTSYMBOL = 65536;

// The symbols and their codes, each of one length, in order; Find is a
// symbol's place (-1: none).
struct Codes {
  std::vector<std::string> Names;
  std::vector<std::vector<double>> Numbers;
  std::unordered_map<std::string, int> At;
  int Width() const { return Numbers.empty() ? 0 : static_cast<int>(Numbers[0].size()); }
  int Find(const std::string& Name) const {
    const auto Found = At.find(Name);
    return Found == At.end() ? -1 : Found->second;
  }
  void Add(const std::string& Name, std::vector<double> Code);
};

// The codes of a codes file: a line a symbol, the symbol and then its
// numbers, separated by blanks; blank lines, and lines beginning with '#'
// that are not a symbol and numbers, say nothing. Every code is one
// length; a symbol stands once, and is one character where the kind reads
// the text a character at a time.
Codes ReadCodes(const std::string& File, Kind K);

// One-hot codes of Names, in byte order: symbol k has 1 at unit k.
Codes OneHot(std::vector<std::string> Names);

// The codes a description records.
Codes CodesOf(const std::vector<nn::DescSymbol>& Symbols);
std::vector<nn::DescSymbol> SymbolsOf(const Codes& C);

// A text's sequences: every symbol by its place in the codes, one sequence
// after another (sequence s is Symbols[Starts[s]] to before
// Symbols[Starts[s + 1]]); of each symbol whether it begins a word
// (letters). A sequence of one symbol is left out, with a note.
struct Text {
  std::vector<int> Symbols;
  std::vector<char> Onsets;
  std::vector<long> Starts{0};
  std::vector<std::string> Notes;  // told once all is read
  long Sequences() const { return static_cast<long>(Starts.size()) - 1; }
};

// The text of File as K reads it. With Known, each symbol is looked up in
// it (one it lacks refused, "FILE:LINE: symbol 'x' is not in KNOWNTOLD");
// without, Table becomes the one-hot codes of the symbols the text's
// sequences hold, at most OneHotMost of them. Refused: a text with no
// symbol, or of a single one, or no sequence of two symbols or more
// (nothing to predict).
Text ReadText(const std::string& File, Kind K, const Codes* Known, const std::string& KnownTold, Codes& Table,
              long OneHotMost = 0);

// The presentations of sequences: of each its sequence's number (from 0,
// the sequences numbered in order), its input's item and its goal's (a
// text's symbols; a table's rows), and whether its goal begins a word.
struct Presentations {
  std::vector<long> Sequence, In, Goal;
  std::vector<char> Onset;
  long Sequences = 0;
  long Count() const { return static_cast<long>(Sequence.size()); }
};

// Of a text: each symbol but a sequence's last, its goal the next symbol.
Presentations OfText(const Text& T, Kind K);

// Of a table's rows, RowSequence giving each row's run (non-decreasing):
// Next, each row but a run's last, its goal the next row (a run of one row
// left out, with a note naming its line, of RunLines); else every row, its
// goal its own.
Presentations OfRows(const std::vector<long>& RowSequence, const std::vector<long>& RunLines, bool Next,
                     const std::string& File, std::vector<std::string>& Notes);

// What fills a file that is written.
using Writer = std::function<void(std::FILE*)>;

// A pattern file of the presentations Keep picks: a line each, the code of
// its input's symbol (or, Goals, its goal's), each number as "%.9g" prints
// its single-precision value.
Writer CodeRows(const Presentations& P, const Codes& C, bool Goals, std::function<bool(long)> Keep);

// The sequence file of the presentations Keep picks, of Experiment: each
// one's sequence, symbols (Names: "-" where empty) and onset.
Writer SequenceFile(const Presentations& P, const std::string& Experiment, const std::vector<std::string>* Names,
                    std::function<bool(long)> Keep);

// The predictions of the presentations P into File, a CSV line each after
// a line of names: the sequence, the place in it, the input's symbol, the
// predicted next symbol (nn::NearestSymbol of the presentation's outputs,
// a code's width of them a presentation in Outputs), the true one, and
// whether they are one (1 or 0); into Score the line telling how many are.
// Symbols are the description's, in the order of P's indices. A line that
// cannot be written ends the writing.
void WritePredictions(std::FILE* File, const Presentations& P, const std::vector<nn::DescSymbol>& Symbols,
                      const std::vector<float>& Outputs, std::string& Score);

// A README's sentences on the sequences: how many train and how many test
// (chosen with SplitSeed; -1: not told), their presentations and their
// sequence files, and what the Context units (0: none) hold.
std::string ReadmeText(const Presentations& P, const std::vector<bool>& TestedSequence, long SplitSeed, int Context);

}  // namespace nnsequence
