// The functions of nnsequence.h.
#include "nnsequence.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "nncsv.h"
#include "nnformat.h"
#include "nnlines.h"
#include "nnseqfile.h"

namespace nnsequence {

using nncsv::Fail;

namespace {

// A symbol as a message shows it, quoted (a control character as \xNN).
std::string Shown(const std::string& Symbol) { return "'" + nn::EscapedControls(Symbol) + "'"; }

// Spelled out rather than left to isspace, so the answer does not change with the locale. It takes
// an int because ReadText passes it what getc_unlocked returned.
bool Blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Whether Text is one character: a byte and the UTF-8 continuation bytes after it.
bool OneCharacter(const std::string& Text) {
  // The scan starts at the second byte, and the first is not examined. The bytes C3 A9 pass, since
  // A9 & C0 is 80; "ab" fails, since 62 & C0 is 40.
  for (std::size_t k = 1; k < Text.size(); k++)
    if ((static_cast<unsigned char>(Text[k]) & 0xC0) != 0x80) return false;
  return !Text.empty();
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens Name for reading, closed again when the returned File goes out of scope. Kind is only the
// wording of the message for a folder.
File Opened(const std::string& Name, const char* Kind) {
  // Tested before fopen, which on Linux opens a folder for reading without complaint and lets only
  // the reads fail.
  if (std::filesystem::is_directory(Name)) Fail(Name + " is a folder, not " + Kind);
  File In(std::fopen(Name.c_str(), "rb"), std::fclose);
  if (In == nullptr) Fail("cannot open " + Name + ": " + std::strerror(errno));
  return In;
}

// The longest line of a codes file: a symbol and a code as wide as a layer.
constexpr std::size_t CODESLINE = LONGESTSYMBOL + 64 * 65536;

// The next line of In into Line (without its line end); false at the end.
// A NUL byte or a line longer than CODESLINE is refused.
bool NextLine(std::FILE* In, const std::string& Name, long Number, std::string& Line) {
  Line.clear();
  int c = 0;
  while ((c = std::getc(In)) != EOF && c != '\n') {
    if (c == 0) Fail(Name + ":" + std::to_string(Number) + ": holds a NUL byte: a codes file is text");
    // Tested before the character is added, so a line of exactly CODESLINE characters is still
    // taken, and a file with no line ends cannot fill the memory.
    if (Line.size() == CODESLINE)
      Fail(Name + ":" + std::to_string(Number) + ": is longer than " + std::to_string(CODESLINE) + " characters");
    Line += static_cast<char>(c);
  }
  // getc gives EOF for a failed read as well as for the end of the file; without this test a read
  // error would pass for a shorter file.
  if (std::ferror(In)) Fail("cannot read " + Name + ": " + std::strerror(errno));
  // A last line with no line end still counts. An empty line inside the file gives true with Line
  // empty, and only an empty rest of the file gives false.
  return c == '\n' || !Line.empty();
}

}  // namespace

const char* KindName(Kind K) { return K == Kind::Characters ? "characters" : K == Kind::Letters ? "letters" : "words"; }

// Goes through KindName, so the words accepted are exactly the ones told. K is left as it was when
// Name is none of them.
bool KindNamed(const std::string& Name, Kind& K) {
  for (const Kind Each : {Kind::Characters, Kind::Letters, Kind::Words})
    if (Name == KindName(Each)) {
      K = Each;
      return true;
    }
  return false;
}

// Names, Numbers and At are kept in step here: a symbol's number is its place in both lists. The
// number is taken before Names grows, so the first symbol is 0. A name added twice would keep its
// first number in At, so callers see to it that names differ.
void Codes::Add(const std::string& Name, std::vector<double> Code) {
  At.emplace(Name, static_cast<int>(Names.size()));
  Names.push_back(Name);
  Numbers.push_back(std::move(Code));
}

// Each line is split and its fields sorted into numbers and faults, then checked, and only then
// added, so a symbol's number is its place among the accepted lines. Number counts blank and
// comment lines too, so that messages name the file's own lines.
Codes ReadCodes(const std::string& Name, Kind K) {
  const File In = Opened(Name, "a codes file");
  Codes C;
  std::unordered_map<std::string, long> LineOf;      // each symbol's line
  std::map<std::vector<double>, std::size_t> Coded;  // each code's symbol
  std::string Line;
  for (long Number = 1; NextLine(In.get(), Name, Number, Line); Number++) {
    const std::string Where = Name + ":" + std::to_string(Number) + ": ";
    // For files with CR LF line ends: NextLine takes off only the LF, and the CR would otherwise
    // stay on the last number.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::vector<std::string> Fields;
    nncsv::SplitInto(Line, ' ', Where, Fields);
    if (Fields.empty()) continue;
    std::vector<double> Code;
    // Faults are held back rather than told at once, since whether the line is a comment is known
    // only after all its fields are read. "# a note" has a field that is no number and is skipped;
    // "# 0 1" gives the symbol '#' the code 0 1.
    std::string Bad, Large;  // the first field that is no number, and the first beyond single precision
    for (std::size_t k = 1; k < Fields.size(); k++) {
      double v = 0;
      const nncsv::NumberIs Is = nncsv::ReadNumber(Fields[k], v);
      if (Is == nncsv::NumberIs::Good) Code.push_back(v);
      if (Is == nncsv::NumberIs::TooLarge && Large.empty()) Large = Fields[k];
      if (Is == nncsv::NumberIs::NotANumber && Bad.empty()) Bad = Fields[k];
    }
    // A line beginning with '#' is a comment, unless it is a symbol and numbers.
    if (Fields[0][0] == '#' && (!Bad.empty() || !Large.empty() || Code.empty())) continue;
    if (!Bad.empty())
      Fail(Where + "'" + nn::EscapedControls(Bad) + "' is not a number: a line is a symbol, then its code's numbers");
    if (!Large.empty()) Fail(Where + "'" + Large + "' is beyond single precision (at most 3.4e38 either way)");
    const std::string& Symbol = Fields[0];
    if (Code.empty())
      Fail(Where + "symbol " + Shown(Symbol) + " has no code: a line is a symbol, then its code's numbers");
    if (Symbol.size() > LONGESTSYMBOL)
      Fail(Where + "a symbol of more than " + std::to_string(LONGESTSYMBOL) + " bytes");
    if (Code.size() > static_cast<std::size_t>(nn::DESCUNITS4))
      Fail(Where + "a code of more than " + std::to_string(nn::DESCUNITS4) +
           " numbers: a layer has at most that many units");
    if (K != Kind::Words && !OneCharacter(Symbol))
      Fail(Where + Shown(Symbol) +
           " is not one character, and the text is read a character at a time (--words "
           "reads a word a symbol)");
    const auto [First, New] = LineOf.emplace(Symbol, Number);
    if (!New)
      Fail(Where + "a second code of " + Shown(Symbol) + " (the first is on line " + std::to_string(First->second) +
           ")");
    // The first code accepted sets the width for the rest. C.Width() is asked only once there is
    // one.
    if (!C.Names.empty() && static_cast<int>(Code.size()) != C.Width())
      Fail(Where + "the code of " + Shown(Symbol) + " has " + std::to_string(Code.size()) +
           " numbers, and those before it " + std::to_string(C.Width()) + ": every code is of one length");
    // The place noted is the one C.Add will give this symbol below, so a later line with the same
    // code finds the name through C.Names. The map keeps its own copy of Code, which is moved away
    // afterwards.
    const auto [Same, Unseen] = Coded.emplace(Code, C.Names.size());
    if (!Unseen) {
      const std::string& Other = C.Names[Same->second];
      Fail(Where + "the code of " + Shown(Symbol) + " is that of " + Shown(Other) + " (line " +
           std::to_string(LineOf.at(Other)) + "): the network cannot tell them apart");
    }
    C.Add(Symbol, std::move(Code));
  }
  if (C.Names.empty()) Fail(Name + ": holds no code: a line is a symbol, then its code's numbers");
  return C;
}

// Names is taken by value because it is sorted here. Symbol k of the sorted list gets a code with
// 1 at place k: for b, a, c the codes are a = 1 0 0, b = 0 1 0, c = 0 0 1. The order met in the
// text therefore has no effect on the codes.
Codes OneHot(std::vector<std::string> Names) {
  std::sort(Names.begin(), Names.end());
  Codes C;
  for (std::size_t k = 0; k < Names.size(); k++) {
    std::vector<double> Code(Names.size(), 0.0);
    Code[k] = 1.0;
    C.Add(Names[k], std::move(Code));
  }
  return C;
}

// Keeps the order, so a symbol has the same number in the Codes as in Symbols; SymbolsOf is the
// way back and keeps it too.
Codes CodesOf(const std::vector<nn::DescSymbol>& Symbols) {
  Codes C;
  for (const nn::DescSymbol& S : Symbols) C.Add(S.Name, S.Code);
  return C;
}

std::vector<nn::DescSymbol> SymbolsOf(const Codes& C) {
  std::vector<nn::DescSymbol> Out;
  for (std::size_t k = 0; k < C.Names.size(); k++) Out.push_back({C.Names[k], C.Numbers[k]});
  return Out;
}

// Bytes gather in Pending, Emit turns Pending into a symbol, and EndSequence closes a sequence at
// a blank line or the end of the file. With Known, symbols are numbered by that table and Table is
// not touched; without it, they are numbered as met, then renumbered by the one-hot Table made at
// the end.
Text ReadText(const std::string& Name, Kind K, const Codes* Known, const std::string& KnownTold, Codes& Table,
              long OneHotMost) {
  const File In = Opened(Name, "a text");
  Text T;
  // Without Known, each symbol by its place among those met so far.
  std::unordered_map<std::string, int> Met;
  std::vector<std::string> MetNames;
  const auto NameOf = [&](int Id) { return Known != nullptr ? Known->Names[Id] : MetNames[Id]; };
  long Line = 1, Read = 0;
  std::string First;          // the first symbol read
  std::string Pending;        // the symbol being read
  bool PendingOnset = false;  // whether it begins a word
  bool WordStart = true;      // whether the next symbol begins a word
  bool Holds = false;         // whether the line holds a symbol
  long PendingLine = 0, SequenceLine = 0;
  // The number of symbols in the sequence being read: the last entry of Starts is where it begins.
  const auto Open = [&] { return static_cast<long>(T.Symbols.size()) - T.Starts.back(); };
  // Does nothing when the open sequence is empty, so several blank lines in a row, or blank lines
  // at the end, make no empty sequences. A lone symbol is taken back out, and the next sequence
  // then begins at the same place.
  const auto EndSequence = [&] {
    if (Open() == 1) {
      T.Notes.push_back(Name + ":" + std::to_string(SequenceLine) + ": a sequence of one symbol (" +
                        Shown(NameOf(T.Symbols.back())) + "), left out: nothing follows it to predict");
      T.Symbols.pop_back(), T.Onsets.pop_back();
    } else if (Open() > 1) {
      T.Starts.push_back(static_cast<long>(T.Symbols.size()));
    }
  };
  // Safe to call with nothing pending, as happens at each of several blanks in a row. It uses the
  // onset and line noted when Pending began, not those of the byte now being read.
  const auto Emit = [&] {
    if (Pending.empty()) return;
    int Id = 0;
    if (Known != nullptr) {
      Id = Known->Find(Pending);
      if (Id < 0)
        Fail(Name + ":" + std::to_string(PendingLine) + ": symbol " + Shown(Pending) + " is not in " + KnownTold);
    } else {
      const auto [At, New] = Met.try_emplace(Pending, static_cast<int>(MetNames.size()));
      if (New) MetNames.push_back(Pending);
      Id = At->second;
    }
    // Read counts symbols later left out as well, which lets the messages at the end tell an empty
    // file from one whose sequences are all too short.
    if (Read++ == 0) First = Pending;
    if (Open() == 0) SequenceLine = PendingLine;
    T.Symbols.push_back(Id);
    T.Onsets.push_back(PendingOnset);
    Pending.clear();
  };
  for (int c = 0; (c = getc_unlocked(In.get())) != EOF;) {
    if (c == 0) Fail(Name + ":" + std::to_string(Line) + ": holds a NUL byte: a text of symbols is text");
    if (Blank(c)) {
      // Must come before the line end is dealt with, so that the last symbol of a line is in its
      // sequence before that sequence can be closed.
      Emit();
      WordStart = true;
      if (c == '\n') {
        // Holds is false for a line of spaces and tabs too, so that also ends a sequence. A single
        // line end does not: it only parts words, and the sequence runs on over the lines.
        if (!Holds) EndSequence();  // a blank line
        Line++;
        Holds = false;
      }
      continue;
    }
    Holds = true;
    // A continuation byte joins the character before it; one with nothing pending begins a symbol
    // of its own.
    const bool Continues = (c & 0xC0) == 0x80 && !Pending.empty();
    if (K != Kind::Words && !Continues) Emit();  // a new character
    // Comes after Emit, which still needs the old onset and line. WordStart is cleared with the
    // first byte, so read as letters "to be" has onsets 1 0 1 0.
    if (Pending.empty()) PendingOnset = WordStart, PendingLine = Line, WordStart = false;
    if (Pending.size() == LONGESTSYMBOL)
      Fail(Name + ":" + std::to_string(Line) + ": a word of more than " + std::to_string(LONGESTSYMBOL) + " bytes");
    Pending += static_cast<char>(c);
  }
  if (std::ferror(In.get())) Fail("cannot read " + Name + ": " + std::strerror(errno));
  // The file may end without a blank or a line end, so the last symbol and the last sequence are
  // closed here, in that order.
  Emit();
  EndSequence();
  if (Read == 0) Fail(Name + ": holds no symbol: nothing to predict");
  if (Read == 1) Fail(Name + ": holds a single symbol (" + Shown(First) + "): nothing to predict");
  if (T.Sequences() == 0)
    Fail(Name + ": no sequence of it holds two symbols or more (a blank line ends a sequence): nothing to predict");
  if (Known != nullptr) return T;
  // The one-hot codes of the symbols the sequences hold, in byte order.
  std::vector<char> Used(MetNames.size(), 0);
  // Met also holds symbols found only in sequences of one symbol, which were left out; these get
  // no unit.
  for (const int Id : T.Symbols) Used[Id] = 1;
  std::vector<std::string> Names;
  for (std::size_t k = 0; k < MetNames.size(); k++)
    if (Used[k]) Names.push_back(MetNames[k]);
  if (static_cast<long>(Names.size()) > OneHotMost)
    Fail(Name + ": " + std::to_string(Names.size()) + " symbols, and one-hot codes take a unit a symbol: at most " +
         std::to_string(OneHotMost) + " (--codes gives codes of your own)");
  Table = OneHot(Names);
  // From the order met to the table's order: for "b a", b was 0 and a was 1, and the symbols 0 1
  // become 1 0.
  for (int& Id : T.Symbols) Id = Table.Find(MetNames[Id]);
  return T;
}

// A sequence of n symbols gives n - 1 presentations, each symbol with the next as its goal, and no
// pair reaches across two sequences. Onset tells whether the goal, not the input, begins a word,
// and is set for letters only: "to be" gives t-o 0, o-b 1, b-e 0.
Presentations OfText(const Text& T, Kind K) {
  Presentations P;
  P.Sequences = T.Sequences();
  for (long s = 0; s < T.Sequences(); s++)
    for (long k = T.Starts[s]; k + 1 < T.Starts[s + 1]; k++) {
      P.Sequence.push_back(s);
      P.In.push_back(T.Symbols[k]);
      P.Goal.push_back(T.Symbols[k + 1]);
      P.Onset.push_back(K == Kind::Letters && T.Onsets[k + 1]);
    }
  return P;
}

// Rows with the same number in RowSequence, one after another, make a sequence; In and Goal are
// row numbers. With Next and the rows 0 0 0 1 2 2, the pairs are 0-1, 1-2 and 4-5, and row 3 is
// left out with a note. Without Next each row is its own goal.
Presentations OfRows(const std::vector<long>& RowSequence, const std::vector<long>& RunLines, bool Next,
                     const std::string& File, std::vector<std::string>& Notes) {
  Presentations P;
  const long Rows = static_cast<long>(RowSequence.size());
  for (long r = 0, End = 0; r < Rows; r = End) {
    for (End = r; End < Rows && RowSequence[End] == RowSequence[r];) End++;
    if (Next && End - r == 1) {
      Notes.push_back(File + ":" + std::to_string(RunLines[RowSequence[r]]) +
                      ": a sequence of one row, left out: no next row follows it to predict");
      continue;
    }
    for (long k = r; k < End - (Next ? 1 : 0); k++) {
      P.Sequence.push_back(P.Sequences);
      P.In.push_back(k);
      P.Goal.push_back(Next ? k + 1 : k);
      P.Onset.push_back(0);
    }
    // Counted only for runs that are kept, so the sequence numbers have no gaps where a run was
    // left out.
    P.Sequences++;
  }
  if (P.Sequences == 0) Fail(File + ": no sequence of it holds two rows or more: nothing to predict of the next row");
  return P;
}

// Each symbol's line is made once, in single precision, and the writer only looks it up for each
// presentation. The writer refers to P rather than copying it, so P must outlive it; the lines are
// its own.
Writer CodeRows(const Presentations& P, const Codes& C, bool Goals, std::function<bool(long)> Keep) {
  std::vector<std::string> Lines;  // each symbol's code as a line of the pattern file
  for (const std::vector<double>& Code : C.Numbers) {
    std::string Line;
    char Number[40];
    for (std::size_t k = 0; k < Code.size(); k++) {
      char* End = nn::General9(Number, Number + sizeof Number, static_cast<float>(Code[k]));
      Line += (k ? " " : "") + std::string(Number, End);
    }
    Lines.push_back(Line + "\n");
  }
  return [&P, Goals, Keep, Lines = std::move(Lines)](std::FILE* File) {
    const std::vector<long>& Items = Goals ? P.Goal : P.In;
    for (long k = 0; k < P.Count(); k++)
      if (Keep(k)) std::fputs(Lines[Items[k]].c_str(), File);
  };
}

// The writer keeps a reference to P and the pointer Names, so both must still be there when it is
// called. With Names null, the input and the goal are both written as "-".
Writer SequenceFile(const Presentations& P, const std::string& Experiment, const std::vector<std::string>* Names,
                    std::function<bool(long)> Keep) {
  return [&P, Experiment, Names, Keep](std::FILE* File) {
    nn::WriteSeqHead(File, Experiment.c_str());
    const std::string None = "-";
    for (long k = 0; k < P.Count(); k++)
      if (Keep(k))
        nn::WriteSeqLine(File, P.Sequence[k], Names ? (*Names)[P.In[k]] : None, Names ? (*Names)[P.Goal[k]] : None,
                         P.Onset[k]);
  };
}

// Outputs holds one row of Width numbers for each presentation, in P's order, and Symbols must not
// be empty, as its first code gives Width. Score is set only once every row is written, so after a
// failed write it is as the caller left it.
void WritePredictions(std::FILE* File, const Presentations& P, const std::vector<nn::DescSymbol>& Symbols,
                      const std::vector<float>& Outputs, std::string& Score) {
  const std::size_t Width = Symbols.front().Code.size();
  long Right = 0;
  std::string Text = "sequence,position,input,predicted,next,right\n";
  for (long k = 0, Position = 0; k < P.Count(); k++) {
    // The place within the sequence, from 0, starting again wherever the sequence number changes.
    Position = k > 0 && P.Sequence[k] == P.Sequence[k - 1] ? Position + 1 : 0;
    const int Predicted = nn::NearestSymbol(Symbols, Outputs.data() + static_cast<std::size_t>(k) * Width);
    const bool IsRight = Predicted == P.Goal[k];
    Right += IsRight;
    Text += std::to_string(P.Sequence[k]) + "," + std::to_string(Position) + "," +
            nncsv::Quoted(Symbols[P.In[k]].Name) + "," + nncsv::Quoted(Symbols[Predicted].Name) + "," +
            nncsv::Quoted(Symbols[P.Goal[k]].Name) + (IsRight ? ",1\n" : ",0\n");
    // The heading is still in Text at the first row and goes out with it; afterwards Text holds
    // one row at a time.
    if (std::fwrite(Text.data(), 1, Text.size(), File) != Text.size() || std::ferror(File)) return;
    Text.clear();
  }
  Score = "lab: right " + std::to_string(Right) + " of " + std::to_string(P.Count()) + "\n";
}

// TestedSequence has a flag for each sequence, looked up by sequence number, so a sequence's
// presentations are all counted as test or all as train. A negative SplitSeed means there is no
// seed to tell.
std::string ReadmeText(const Presentations& P, const std::vector<bool>& TestedSequence, long SplitSeed, int Context) {
  long Tests = 0, Tested = 0;
  for (const bool t : TestedSequence) Tests += t;
  for (long k = 0; k < P.Count(); k++) Tested += TestedSequence[P.Sequence[k]];
  const auto Count = [](long n, const char* What) { return std::to_string(n) + " " + What + (n == 1 ? "" : "s"); };
  std::string Text = Count(P.Sequences, "sequence") + ": " + std::to_string(P.Sequences - Tests) + " train (" +
                     Count(P.Count() - Tested, "presentation") + ", each one's place in `nnseq.dat`)";
  if (Tests > 0)
    Text += ", " + std::to_string(Tests) + " test (" + Count(Tested, "presentation") + ", `nntestseq.dat`)" +
            (SplitSeed >= 0 ? ", chosen with split seed " + std::to_string(SplitSeed) : "");
  Text += ". ";
  if (Context == 0)
    return Text + "The network has no context units, so each output is of the presentation it sees alone. ";
  return Text + "The network has " + std::to_string(Context) +
         " context units: at each presentation they hold the first hidden layer's states of the presentation "
         "before (0.5 at a sequence's start), and that layer takes them as inputs after the others. ";
}

}  // namespace nnsequence
