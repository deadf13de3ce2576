// nnsequences: the lab's streams of symbols for networks that learn
// sequences (a network whose context units hold its hidden layer's last
// state), and the codes of their symbols, as text files.
//
//   nnsequences DIR
//
// reads the tables DIR/lexicon.txt and DIR/grammar.txt and writes into DIR
// (./lab sequences: examples/sequences):
//   txor.txt, txor-codes.txt            temporal XOR
//   letters.txt, letters-codes.txt      consonants and their vowels
//   words.txt, words-codes.txt          sentences of the lexicon, letter by letter
//   sentences.txt                       sentences of the grammar, word by word
// Every draw is the system's own generator's (nn::srand, nn::rand), each
// stream from a fixed seed of its own, so every build on every machine
// writes the same bytes, and a change to one stream leaves the others'
// alone. Both tables are read and every stream made before any file is
// written: a mistake is one line on standard error and exit status 2, with
// nothing written; a file that cannot be written, status 1.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nnstreams.h"
#include "nnstruct.h"

namespace fs = std::filesystem;

namespace {

// Each stream's seed.
constexpr std::uint16_t TXORSEED = 1;
constexpr std::uint16_t LETTERSSEED = 2;
constexpr std::uint16_t WORDSSEED = 3;
constexpr std::uint16_t WORDCODESSEED = 4;
constexpr std::uint16_t SENTENCESSEED = 5;

constexpr int TRIPLES = 1000;     // txor.txt: triples of bits
constexpr int CONSONANTS = 1000;  // letters.txt
constexpr int WORDLINES = 250;    // words.txt: sentences
constexpr int SENTENCES = 2000;   // sentences.txt
constexpr size_t WIDTH = 60;      // characters a line of txor.txt and letters.txt
constexpr int CODEBITS = 5;       // bits of a letter's code in words-codes.txt

const char* HELP =
    "Usage: nnsequences DIR\n"
    "       ./lab sequences   (in the lab's source tree: DIR is examples/sequences)\n"
    "\n"
    "Writes streams of symbols for networks that learn sequences, and the codes\n"
    "of their symbols, into the folder DIR, which holds the tables lexicon.txt\n"
    "and grammar.txt:\n"
    "\n"
    "  txor.txt           temporal XOR: 1,000 triples, two bits drawn (the high\n"
    "                     bit of a draw, rand() / 16384) and their XOR; 3,000\n"
    "                     characters 0 and 1, 60 a line (seed 1)\n"
    "  txor-codes.txt     the code of each bit: 0 is 0, 1 is 1\n"
    "  letters.txt        1,000 consonants, each b, d or g alike likely, each\n"
    "                     followed by its vowels: ba, dii, guuu; 60 characters\n"
    "                     a line (seed 2)\n"
    "  letters-codes.txt  six features of each letter: consonant, vowel,\n"
    "                     interrupted, high, back, voiced\n"
    "  words.txt          250 sentences of the words of lexicon.txt, a line\n"
    "                     each, the words separated by one space (seed 3)\n"
    "  words-codes.txt    a code of five bits for each letter words.txt holds,\n"
    "                     in alphabetical order: a number 1 to 31 drawn, again\n"
    "                     while an earlier letter has it, its bits written\n"
    "                     highest first (seed 4)\n"
    "  sentences.txt      2,000 sentences of grammar.txt, a line each, the\n"
    "                     words separated by one space (seed 5)\n"
    "\n"
    "A codes file has a line a symbol: the symbol, a tab, then its numbers\n"
    "separated by tabs. The streams hold no blank line and no punctuation.\n"
    "\n"
    "lexicon.txt and grammar.txt are tables of lines, their fields separated\n"
    "by spaces or tabs, from # to the line's end a comment:\n"
    "  word CATEGORY WORD...   words of a category: lower-case letters a to z;\n"
    "                          a category's lines add up, a word may stand in\n"
    "                          several categories\n"
    "  sentence CATEGORY...    a kind of sentence: a word of each category in\n"
    "                          turn (a name of capitals, digits and -)\n"
    "Each sentence is a kind drawn, then a word of each of its categories,\n"
    "every one alike likely.\n"
    "\n"
    "Every draw is the lab's own generator's, from each stream's fixed seed:\n"
    "the files are the same bytes on every machine.\n";

[[noreturn]] void Refuse(const std::string& Message) {
  std::fprintf(stderr, "nnsequences: %s\n", Message.c_str());
  std::exit(2);
}

// A number 0 to N-1, each alike likely: a draw below the largest multiple
// of N in 0..32767 (drawn again until it is), modulo N.
int Below(int N) {
  const int Limit = 32768 - 32768 % N;
  for (;;) {
    const int r = nn::rand();
    if (r < Limit) return r % N;
  }
}

// Symbols run together, Width characters a line, a newline at the end.
std::string Wrapped(const std::string& Symbols) {
  std::string Out;
  for (size_t at = 0; at < Symbols.size(); at += WIDTH) Out += Symbols.substr(at, WIDTH) + "\n";
  return Out;
}

// A codes file: a line a symbol, the symbol and its numbers, tab-separated.
std::string CodesText(const std::vector<std::pair<std::string, std::vector<int>>>& Codes) {
  std::string Out;
  for (const auto& [Symbol, Numbers] : Codes) {
    Out += Symbol;
    for (const int n : Numbers) Out += "\t" + std::to_string(n);
    Out += "\n";
  }
  return Out;
}

std::string TemporalXor() {
  nn::srand(TXORSEED);
  std::string Bits;
  for (int t = 0; t < TRIPLES; t++) {
    const int a = nn::rand() / 16384;
    const int b = nn::rand() / 16384;
    Bits += static_cast<char>('0' + a);
    Bits += static_cast<char>('0' + b);
    Bits += static_cast<char>('0' + (a ^ b));
  }
  return Wrapped(Bits);
}

std::string Letters() {
  static const char* const SYLLABLES[] = {"ba", "dii", "guuu"};
  nn::srand(LETTERSSEED);
  std::string Symbols;
  for (int c = 0; c < CONSONANTS; c++) Symbols += SYLLABLES[Below(3)];
  return Wrapped(Symbols);
}

// consonant, vowel, interrupted, high, back, voiced
const std::vector<std::pair<std::string, std::vector<int>>> LETTERCODES = {
    {"b", {1, 0, 1, 0, 0, 1}}, {"d", {1, 0, 1, 1, 0, 1}}, {"g", {1, 0, 1, 0, 1, 1}},
    {"a", {0, 1, 0, 0, 1, 1}}, {"i", {0, 1, 0, 1, 0, 1}}, {"u", {0, 1, 0, 1, 1, 1}}};

// ---------------------------------------------------------------------------
// A table of words and kinds of sentence (lexicon.txt, grammar.txt).

struct Table {
  std::map<std::string, std::vector<std::string>> Words;  // a category's words, in the table's order
  std::vector<std::vector<std::string>> Kinds;            // each kind of sentence: its categories
};

// A field as a message shows it: a byte that is not printable as '?'.
std::string Shown(const std::string& Field) {
  std::string Out = Field.substr(0, 40);
  for (char& c : Out)
    if (c < 0x20 || c > 0x7e) c = '?';
  return "'" + Out + (Field.size() > 40 ? "...'" : "'");
}

bool IsWord(const std::string& Field) {
  for (const char c : Field)
    if (c < 'a' || c > 'z') return false;
  return true;
}

bool IsCategory(const std::string& Field) {
  if (Field[0] < 'A' || Field[0] > 'Z') return false;
  for (const char c : Field)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

Table ReadTable(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  if (!In) Refuse(File.string() + ": cannot be read: " + std::strerror(errno));
  Table T;
  std::vector<long> KindLines;  // where each kind of sentence was given
  long Number = 0;
  for (std::string Line; std::getline(In, Line);) {
    Number++;
    const std::string Where = File.string() + ":" + std::to_string(Number) + ": ";
    Line = Line.substr(0, Line.find('#'));
    std::vector<std::string> Fields;
    std::istringstream Split(Line);
    for (std::string Field; Split >> Field;) Fields.push_back(Field);
    if (Fields.empty()) continue;
    const std::string& Key = Fields[0];
    if (Key != "word" && Key != "sentence")
      Refuse(Where + Shown(Key) + " begins no line of the table: a line is 'word CATEGORY WORD...' or " +
             "'sentence CATEGORY...'");
    if (Fields.size() < (Key == "word" ? 3u : 2u))
      Refuse(Where + (Key == "word" ? "a word line names a category and at least one word"
                                    : "a sentence line names at least one category"));
    for (size_t f = 1; f < Fields.size(); f++) {
      if ((Key == "sentence" || f == 1) && !IsCategory(Fields[f]))
        Refuse(Where + "field " + std::to_string(f + 1) + ", " + Shown(Fields[f]) +
               ", is no category: a category's name is capitals, digits and -, a capital first");
      if (Key == "word" && f > 1 && !IsWord(Fields[f]))
        Refuse(Where + "field " + std::to_string(f + 1) + ", " + Shown(Fields[f]) +
               ", is no word: a word is lower-case letters a to z");
    }
    if (Key == "sentence") {
      T.Kinds.emplace_back(Fields.begin() + 1, Fields.end());
      KindLines.push_back(Number);
      continue;
    }
    std::vector<std::string>& Words = T.Words[Fields[1]];
    for (size_t f = 2; f < Fields.size(); f++) {
      for (const std::string& w : Words)
        if (w == Fields[f]) Refuse(Where + "'" + w + "' is a word of " + Fields[1] + " already");
      Words.push_back(Fields[f]);
    }
  }
  if (In.bad()) Refuse(File.string() + ": cannot be read: " + std::strerror(errno));
  if (T.Kinds.empty()) Refuse(File.string() + ": no sentence line: the table gives no kind of sentence");
  for (size_t k = 0; k < T.Kinds.size(); k++)
    for (const std::string& Category : T.Kinds[k])
      if (T.Words.count(Category) == 0)
        Refuse(File.string() + ":" + std::to_string(KindLines[k]) + ": category " + Category +
               " has no word line in the table");
  return T;
}

// Lines sentences of the table, a line each: a kind drawn, then a word of
// each of its categories.
std::string Sentences(const Table& T, int Lines, std::uint16_t Seed) {
  nn::srand(Seed);
  std::string Out;
  for (int s = 0; s < Lines; s++) {
    const std::vector<std::string>& Kind = T.Kinds[Below(static_cast<int>(T.Kinds.size()))];
    for (size_t c = 0; c < Kind.size(); c++) {
      const std::vector<std::string>& Words = T.Words.at(Kind[c]);
      Out += (c > 0 ? " " : "") + Words[Below(static_cast<int>(Words.size()))];
    }
    Out += "\n";
  }
  return Out;
}

// A code of CODEBITS bits for each letter of Text, in alphabetical order:
// a number 1 to 2^CODEBITS - 1 drawn, again while an earlier letter has it
// (so the codes are distinct and none all 0), its bits highest first.
std::string LetterCodes(const std::string& Text) {
  std::set<char> Letters;
  for (const char c : Text)
    if (c >= 'a' && c <= 'z') Letters.insert(c);
  nn::srand(WORDCODESSEED);
  std::set<int> Taken;
  std::vector<std::pair<std::string, std::vector<int>>> Codes;
  for (const char Letter : Letters) {
    int Code = 0;
    do Code = 1 + Below((1 << CODEBITS) - 1);
    while (!Taken.insert(Code).second);
    std::vector<int> Bits;
    for (int b = CODEBITS - 1; b >= 0; b--) Bits.push_back((Code >> b) & 1);
    Codes.push_back({std::string(1, Letter), Bits});
  }
  return CodesText(Codes);
}

void Write(const fs::path& File, const std::string& Text) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  if (Out) Out << Text;
  if (Out) Out.close();
  if (!Out) {
    std::fprintf(stderr, "nnsequences: %s: cannot be written: %s\n", File.c_str(), std::strerror(errno));
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  nn::HoldClosedStreams();
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(HELP, stdout);
    return nn::StandardOutputChecked(0);
  }
  if (argc != 2) Refuse("usage: nnsequences DIR (nnsequences --help tells what it writes)");
  const std::string Arg = argv[1];
  if (Arg.size() > 1 && Arg[0] == '-') Refuse("no option " + Shown(Arg) + ": usage: nnsequences DIR");
  std::error_code Error;
  if (!fs::is_directory(Arg, Error)) Refuse(Shown(Arg) + " is not a folder: name the folder of the tables");
  const fs::path Dir(Arg);

  const Table Lexicon = ReadTable(Dir / "lexicon.txt");
  const Table Grammar = ReadTable(Dir / "grammar.txt");
  const std::string Words = Sentences(Lexicon, WORDLINES, WORDSSEED);
  const std::vector<std::pair<std::string, std::string>> Files = {
      {"txor.txt", TemporalXor()},
      {"txor-codes.txt", CodesText({{"0", {0}}, {"1", {1}}})},
      {"letters.txt", Letters()},
      {"letters-codes.txt", CodesText(LETTERCODES)},
      {"words.txt", Words},
      {"words-codes.txt", LetterCodes(Words)},
      {"sentences.txt", Sentences(Grammar, SENTENCES, SENTENCESSEED)},
  };
  for (const auto& [Name, Text] : Files) Write(Dir / Name, Text);
  return 0;
}
