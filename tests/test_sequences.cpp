// nnsequences (./lab sequences): the files of examples/sequences are what
// the generator makes from the tables there, and each stream keeps the
// rule it was made by; a mistake is one line and exit status 2, with
// nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "programrun.h"

using namespace testutil;

namespace {

const fs::path SHIPPED = SourceDir() / "examples" / "sequences";
// The tables are the generator's input; the other shipped files except README.md are its output.
const char* const TABLES[] = {"lexicon.txt", "grammar.txt"};

// A folder holding the shipped tables, for nnsequences to write into.
struct Tables {
  TempDir dir;
  Tables() {
    for (const char* Table : TABLES) fs::copy_file(SHIPPED / Table, dir / Table);
  }
  // A sorted set of names, so two folders compare equal whatever order the directory is listed in.
  std::set<std::string> Files() const {
    std::set<std::string> Out;
    for (const auto& e : fs::directory_iterator(dir.path)) Out.insert(e.path().filename().string());
    return Out;
  }
};

// The program runs in an empty folder of its own, so it finds the tables only through its
// argument.
RunResult Nnsequences(const std::vector<std::string>& Args) {
  TempDir Here;
  return RunProgram("nnsequences", Here.path, "/dev/null", Args);
}

// The characters of a stream written 60 a line, run together again.
std::string Unwrapped(const std::string& Text) {
  std::string Out;
  for (const char c : Text)
    if (c != '\n') Out += c;
  return Out;
}

// A table as the test reads it: each category's words, each kind of sentence.
struct Grammar {
  std::map<std::string, std::set<std::string>> Words;
  std::vector<std::vector<std::string>> Kinds;
};

Grammar ReadGrammar(const fs::path& File) {
  Grammar G;
  for (std::string Line : Lines(ReadFile(File))) {
    // Everything from a # on is dropped; with no # in the line, find gives npos and substr keeps
    // the whole line.
    std::istringstream In(Line.substr(0, Line.find('#')));
    std::vector<std::string> Fields;
    for (std::string Field; In >> Field;) Fields.push_back(Field);
    if (Fields.empty()) continue;
    // Word lines of one category add to the same set. A line that begins with anything else is
    // taken as a kind of sentence, its categories in order.
    if (Fields[0] == "word")
      G.Words[Fields[1]].insert(Fields.begin() + 2, Fields.end());
    else
      G.Kinds.emplace_back(Fields.begin() + 1, Fields.end());
  }
  return G;
}

TEST(Sequences, ShippedFilesAreWhatTheGeneratorMakes) {
  Tables T;
  const RunResult R = Nnsequences({T.dir.path.string()});
  ASSERT_EQ(R.status, 0) << R.err;
  EXPECT_EQ(R.out, "");
  EXPECT_EQ(R.err, "");
  std::set<std::string> Shipped;
  for (const auto& e : fs::directory_iterator(SHIPPED))
    if (e.path().filename() != "README.md") Shipped.insert(e.path().filename().string());
  // Equal sets catch both a shipped file the generator no longer makes and a made file that was
  // never shipped.
  ASSERT_EQ(T.Files(), Shipped);
  const std::string Help = Nnsequences({"--help"}).out;
  for (const std::string& Name : Shipped) {
    if (Name == TABLES[0] || Name == TABLES[1]) continue;
    const std::string Made = ReadFile(T.dir / Name);
    // Comparing inside EXPECT_TRUE makes a failure print the name and not both files in full.
    EXPECT_TRUE(Made == ReadFile(SHIPPED / Name)) << Name << " is not what nnsequences makes (./lab sequences)";
    EXPECT_NE(Help.find(Name), std::string::npos) << "--help does not tell " << Name;
    // Must stop here on an empty file, since back() on an empty string is undefined.
    ASSERT_FALSE(Made.empty()) << Name;
    EXPECT_EQ(Made.back(), '\n') << Name << " does not end with a newline";
    for (const std::string& Line : Lines(Made)) {
      EXPECT_FALSE(Line.empty()) << Name << " holds a blank line";
      EXPECT_LE(Line.size(), 72u) << Name << ": " << Line;
    }
  }
  // Made again, the same bytes.
  const std::string First = ReadFile(T.dir / "sentences.txt");
  // The second run goes into the folder the first one filled, so it also shows that files already
  // there are neither refused nor added to.
  ASSERT_EQ(Nnsequences({T.dir.path.string()}).status, 0);
  EXPECT_EQ(ReadFile(T.dir / "sentences.txt"), First);
}

TEST(Sequences, TemporalXorIsTwoDrawnBitsAndTheirXor) {
  const std::string Text = ReadFile(SHIPPED / "txor.txt");
  for (const std::string& Line : Lines(Text)) EXPECT_EQ(Line.size(), 60u);
  const std::string Bits = Unwrapped(Text);
  // 3000 bits are 1000 whole triples, in 50 lines of 60. The loop below reads t + 1 and t + 2
  // without a check and relies on this length.
  ASSERT_EQ(Bits.size(), 3000u);
  ASSERT_EQ(Bits.find_first_not_of("01"), std::string::npos);
  std::map<std::string, int> Pairs;
  for (size_t t = 0; t < Bits.size(); t += 3) {
    EXPECT_EQ(Bits[t + 2] - '0', (Bits[t] - '0') ^ (Bits[t + 1] - '0')) << "triple " << t / 3;
    Pairs[Bits.substr(t, 2)]++;
  }
  // Each of the four pairs about a quarter of the time: the bits are drawn.
  ASSERT_EQ(Pairs.size(), 4u);
  // 1000 triples over four pairs give about 250 each, so 200 leaves room for chance. The generator
  // makes the same bytes each time, so the counts change only when the shipped file does.
  for (const auto& [Pair, n] : Pairs) EXPECT_GT(n, 200) << Pair;
}

TEST(Sequences, EachConsonantIsFollowedByItsVowels) {
  const std::map<char, std::string> Vowels = {{'b', "a"}, {'d', "ii"}, {'g', "uuu"}};
  const std::string Letters = Unwrapped(ReadFile(SHIPPED / "letters.txt"));
  std::map<char, int> Consonants;
  // Each step takes one consonant and its whole run of vowels, 2 letters for b, 3 for d and 4 for
  // g, so the next letter must be a consonant again. A vowel too many is caught there, as a letter
  // with no entry in Vowels.
  for (size_t at = 0; at < Letters.size();) {
    const auto Found = Vowels.find(Letters[at]);
    ASSERT_NE(Found, Vowels.end()) << "letter " << at << " is '" << Letters[at] << "', not a consonant";
    // At the end of the stream substr gives what is left, so a run cut short compares unequal and
    // is not read past the end. Going on after a mismatch would leave the walk out of step, hence
    // ASSERT.
    ASSERT_EQ(Letters.substr(at + 1, Found->second.size()), Found->second) << "after letter " << at;
    Consonants[Letters[at]]++;
    at += 1 + Found->second.size();
  }
  int All = 0;
  for (const auto& [c, Follow] : Vowels) {
    // A third of 1000 is about 333, so 280 leaves room for chance.
    EXPECT_GT(Consonants[c], 280) << c;  // about a third each
    All += Consonants[c];
  }
  EXPECT_EQ(All, 1000);
}

TEST(Sequences, EverySentenceFitsAKindOfItsTable) {
  const struct {
    const char* stream;
    const char* table;
    size_t lines;
  } Cases[] = {{"words.txt", "lexicon.txt", 250}, {"sentences.txt", "grammar.txt", 2000}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.stream);
    const Grammar G = ReadGrammar(SHIPPED / c.table);
    const std::vector<std::string> Sentences = Lines(ReadFile(SHIPPED / c.stream));
    EXPECT_EQ(Sentences.size(), c.lines);
    std::set<size_t> KindsMet;
    for (const std::string& Sentence : Sentences) {
      std::vector<std::string> Words;
      // Split by hand because >> would hide stray spaces: two in a row, or one at the end, give an
      // empty word here, which fits no category. After the last word space is the sentence's size,
      // so at passes it and the loop ends.
      for (size_t at = 0, space; at <= Sentence.size(); at = space + 1) {
        space = std::min(Sentence.find(' ', at), Sentence.size());
        Words.push_back(Sentence.substr(at, space - at));
      }
      size_t Fits = 0;
      for (size_t k = 0; k < G.Kinds.size(); k++) {
        bool Fit = G.Kinds[k].size() == Words.size();
        // Words are compared place by place only when the lengths agree, and the first that does
        // not belong ends the search. A category without a word line would make at() throw.
        for (size_t w = 0; Fit && w < Words.size(); w++) Fit = G.Words.at(G.Kinds[k][w]).count(Words[w]) > 0;
        if (Fit) {
          // A sentence may fit several kinds, and each of them counts as met, as the text does not
          // tell which one it was drawn from.
          KindsMet.insert(k);
          Fits++;
        }
      }
      EXPECT_GT(Fits, 0u) << "'" << Sentence << "' fits no kind of sentence of " << c.table;
    }
    EXPECT_EQ(KindsMet.size(), G.Kinds.size()) << "a kind of sentence of " << c.table << " is never drawn";
  }
}

TEST(Sequences, EverySymbolHasADistinctCode) {
  const struct {
    const char* stream;
    const char* codes;
    size_t bits;
    // With one bit, two symbols can only be told apart by using 0 as a code, so txor must allow
    // it.
    bool zero;  // whether a code may be all 0
  } Cases[] = {{"txor.txt", "txor-codes.txt", 1, true},
               {"letters.txt", "letters-codes.txt", 6, false},
               {"words.txt", "words-codes.txt", 5, false}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.codes);
    std::set<char> Symbols;
    // Newlines and spaces only lay the stream out. A symbol is one character, so words.txt is
    // coded letter by letter and not word by word.
    for (const char s : ReadFile(SHIPPED / c.stream))
      if (s != '\n' && s != ' ') Symbols.insert(s);
    std::set<char> Coded;
    std::set<std::string> Codes;
    for (const std::string& Line : Lines(ReadFile(SHIPPED / c.codes))) {
      ASSERT_GE(Line.size(), 2u);
      ASSERT_EQ(Line[1], '\t') << Line;
      EXPECT_TRUE(Coded.insert(Line[0]).second) << "a second code for " << Line[0];
      // The tab before the first bit is kept, so each bit is a tab and a digit: 6 bits make 12
      // characters.
      const std::string Code = Line.substr(1);
      EXPECT_EQ(Code.size(), 2 * c.bits) << Line;
      // On an odd length the last b + 1 is the string's size, where a const string gives a null
      // character, so the check fails without reading outside.
      for (size_t b = 0; b < Code.size(); b += 2)
        EXPECT_TRUE(Code[b] == '\t' && (Code[b + 1] == '0' || Code[b + 1] == '1')) << Line;
      EXPECT_TRUE(c.zero || Code.find('1') != std::string::npos) << Line << " is all 0";
      EXPECT_TRUE(Codes.insert(Code).second) << Line << ": another symbol has that code";
    }
    // Equal sets mean that no symbol of the stream lacks a code and no code is given to a symbol
    // the stream never uses.
    EXPECT_EQ(Coded, Symbols) << "the symbols coded are not those of " << c.stream;
  }
}

TEST(Sequences, AMistakeIsOneLineAndWritesNothing) {
  const struct {
    std::vector<std::string> args;  // "DIR" stands for the folder of the tables
    const char* table;              // a table replaced by text, or taken away (text null)
    const char* text;
    const char* told;
  } Cases[] = {
      {{}, nullptr, nullptr, "usage: nnsequences DIR"},
      {{"DIR", "DIR"}, nullptr, nullptr, "usage: nnsequences DIR"},
      {{"--seed"}, nullptr, nullptr, "no option '--seed'"},
      {{"DIR/lexicon.txt"}, nullptr, nullptr, "lexicon.txt' is not a folder"},
      {{"DIR/none"}, nullptr, nullptr, "none' is not a folder"},
      {{"DIR"}, "lexicon.txt", nullptr, "lexicon.txt: cannot be read"},
      {{"DIR"}, "grammar.txt", "# none\n\n", "grammar.txt: no sentence line"},
      {{"DIR"}, "grammar.txt", "words HUMAN man\n", "grammar.txt:1: 'words' begins no line of the table"},
      {{"DIR"}, "grammar.txt", "word HUMAN\n", "grammar.txt:1: a word line names a category"},
      {{"DIR"}, "grammar.txt", "sentence\n", "grammar.txt:1: a sentence line names at least one category"},
      {{"DIR"}, "lexicon.txt", "word NOUN boy\nword NOUN Girl\n", "lexicon.txt:2: field 3, 'Girl', is no word"},
      {{"DIR"}, "lexicon.txt", "word NOUN b\x01y\n", "lexicon.txt:1: field 3, 'b?y', is no word"},
      {{"DIR"}, "grammar.txt", "word human man\n", "grammar.txt:1: field 2, 'human', is no category"},
      {{"DIR"}, "grammar.txt", "word X a\nsentence X a\n", "grammar.txt:2: field 3, 'a', is no category"},
      {{"DIR"}, "grammar.txt", "word HUMAN man\nword HUMAN boy man\n", "grammar.txt:2: 'man' is a word of HUMAN"},
      {{"DIR"}, "grammar.txt", "word HUMAN a # b\n\nsentence HUMAN X\n", "grammar.txt:3: category X has no word line"},
  };
  // Line numbers in the errors count blank lines and comments too: in the last case the sentence
  // line is the third. An unprintable byte is told as '?', which keeps the error to one plain
  // line.
  for (const auto& c : Cases) {
    Tables T;
    std::vector<std::string> Args;
    // Only the leading DIR is replaced, so "DIR/none" becomes the folder's path followed by
    // "/none".
    for (std::string a : c.args) Args.push_back(a.rfind("DIR", 0) == 0 ? T.dir.path.string() + a.substr(3) : a);
    if (c.table != nullptr && c.text != nullptr) WriteFile(T.dir / c.table, c.text);
    if (c.table != nullptr && c.text == nullptr) fs::remove(T.dir / c.table);
    // Taken after the table is changed or removed, so that the test's own change is not mistaken
    // for the program's.
    const std::set<std::string> Before = T.Files();
    const RunResult R = Nnsequences(Args);
    SCOPED_TRACE(c.told);
    EXPECT_EQ(R.status, 2);
    EXPECT_EQ(R.out, "");
    EXPECT_EQ(R.err.rfind("nnsequences: ", 0), 0u) << R.err;
    // Only a part is looked for, since some errors also hold the path of the temporary folder,
    // which the case cannot know.
    EXPECT_NE(R.err.find(c.told), std::string::npos) << R.err;
    EXPECT_EQ(Count(R.err, "\n"), 1) << R.err;
    // Names alone are compared, which is enough here: the folder starts with only the tables, so
    // any output would add a name.
    EXPECT_EQ(T.Files(), Before) << "a file was written";
  }
}

}  // namespace
