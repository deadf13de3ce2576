// nnview on the files of sequence experiments: an error trace drawn along
// its presentations and as means (worked out here from the fixtures'
// own texts), a states file with places and context units, averaged by
// input symbol, and a network with context units; and what nnview says of
// bad traces and options.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "nnviewcluster.h"
#include "nnviewdraw.h"
#include "nnviewwatch.h"
#include "programrun.h"

using namespace testutil;

namespace {

fs::path Fixtures() { return SourceDir() / "tests" / "fixtures" / "nnview"; }

RunResult View(const std::vector<std::string>& Args,
               const fs::path& Dir = SourceDir() / "tests" / "fixtures" / "nnview") {
  return RunProgram((BinDir() / "nnview").string(), Dir, "/dev/null", Args);
}

std::vector<std::string> Split(const std::string& Line, char By) {
  std::vector<std::string> Out(1);
  for (char c : Line)
    if (c == By)
      Out.emplace_back();
    else
      Out.back() += c;
  return Out;
}

// A trace's lines as the test reads them: pass, sequence, position, goal, error.
struct Presented {
  std::string Pass;
  long Sequence, Position;
  std::string Goal;
  double Error;
};

std::vector<Presented> TraceLines(const fs::path& File, const std::string& Pass) {
  std::vector<Presented> Out;
  const std::vector<std::string> L = Lines(ReadFile(File));
  for (size_t k = 2; k < L.size(); k++) {
    const std::vector<std::string> f = Split(L[k], '\t');
    if (f[0] == Pass) Out.push_back({f[0], std::stol(f[1]), std::stol(f[2]), f[4], std::stod(f[6])});
  }
  return Out;
}

// The table of means nnview prints: each line's label, count and mean.
std::map<std::string, std::pair<long, double>> MeansTable(const std::string& Out) {
  std::map<std::string, std::pair<long, double>> Table;
  bool In = false;
  for (const std::string& Line : Lines(Out)) {
    if (Line.find("presentations  mean error") != std::string::npos) {
      In = true;
      continue;
    }
    if (!In) continue;
    std::istringstream Words(Line);
    std::string Label;
    long Count = 0;
    double Mean = 0;
    Words >> Label >> Count >> Mean;
    Table[Label] = {Count, Mean};
  }
  return Table;
}

// The height of each column of a trace's plot, in eighths of a line, read
// back from its block characters (the columns after the scale's margin).
std::vector<long> Heights(const std::vector<std::string>& Plot, size_t Margin, size_t Columns) {
  static const std::vector<std::string> Blocks = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
  std::vector<long> Height(Columns, 0);
  for (const std::string& Line : Plot) {
    std::vector<std::string> Glyphs;  // the line's characters, UTF-8
    for (size_t i = 0; i < Line.size(); i++) {
      if ((static_cast<unsigned char>(Line[i]) & 0xC0) != 0x80) Glyphs.emplace_back();
      Glyphs.back() += Line[i];
    }
    for (size_t c = 0; c < Columns && Margin + 1 + c < Glyphs.size(); c++) {
      const auto At = std::find(Blocks.begin(), Blocks.end(), Glyphs[Margin + 1 + c]);
      EXPECT_NE(At, Blocks.end()) << Line;
      Height[c] += At - Blocks.begin();
    }
  }
  return Height;
}

}  // namespace

// The error along the presentations: the stretch asked for, in strips of
// what fits the width, each bar as high as its error against the pass's
// largest (in eighths of the plot's 12 lines), its goal's symbol under it
// and every fifth presentation numbered.
TEST(ViewerTrace, TheStretchAlongThePresentations) {
  const struct {
    std::vector<std::string> Args;
    std::string Pass;
    long From, Count;
    int Strips;
  } Cases[] = {
      {{"trace", "words.trace", "--width", "80"}, "last", 0, 60, 1},
      {{"trace", "words.trace", "--from", "10", "--count", "45", "--width", "40"}, "last", 10, 45, 2},
      {{"trace", "words.trace", "--from", "50", "--count", "100", "--width", "40"}, "last", 50, 10, 1},
      {{"trace", "words.trace", "--test"}, "test", 0, 11, 1},
  };
  for (const auto& c : Cases) {
    const RunResult r = View(c.Args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Presented> P = TraceLines(Fixtures() / "words.trace", c.Pass);
    double Top = 0;
    for (const Presented& p : P) Top = std::max(Top, p.Error);
    const std::string Range =
        std::to_string(c.From) + " to " + std::to_string(c.From + c.Count - 1) + " of " + std::to_string(P.size());
    EXPECT_NE(r.out.find(Range), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.Pass == "test" ? "of the test pass" : "of the last training pass"), std::string::npos);
    // Each strip: a blank line, 12 lines of plot, the axis, the symbols, the numbers.
    const std::vector<std::string> L = Lines(r.out);
    std::vector<size_t> Axes;
    for (size_t i = 0; i < L.size(); i++)
      if (L[i].find("0└") != std::string::npos) Axes.push_back(i);
    ASSERT_EQ(Axes.size(), static_cast<size_t>(c.Strips)) << r.out;
    std::string Symbols, Wanted;
    long First = c.From;
    for (size_t Axis : Axes) {
      const std::string Under = L[Axis + 1].substr(5);
      const std::vector<long> H = Heights(
          std::vector<std::string>(L.begin() + static_cast<long>(Axis) - 12, L.begin() + static_cast<long>(Axis)), 4,
          Under.size());
      for (size_t k = 0; k < Under.size(); k++)
        EXPECT_EQ(H[k], std::lround(P[First + k].Error / Top * 96)) << "presentation " << First + k;
      EXPECT_EQ(L[Axis + 2].substr(5, std::to_string(First).size()), std::to_string(First));
      Symbols += Under;
      First += static_cast<long>(Under.size());
    }
    for (long k = c.From; k < c.From + c.Count; k++) Wanted += P[k].Goal;
    EXPECT_EQ(Symbols, Wanted);
  }
}

// Symbols wider than a column: a cell as wide as the widest (at most 8, a
// longer one cut), a space between; a control character escaped.
TEST(ViewerTrace, WideSymbolsTakeACellEach) {
  TempDir Dir;
  WriteFile(Dir / "w.trace",
            "# sentences 31-20-31 rate=0.1\npass\tsequence\tposition\tinput\tgoal\tonset\terror\n"
            "last\t0\t0\tthe\tdog\t1\t0.5\nlast\t0\t1\tdog\tchases\t1\t1\nlast\t0\t2\tchases\thippopotamus\t1\t0.25\n"
            "last\t1\t0\ta\tb\\x01\t1\t0.75\n");
  const RunResult r = View({"trace", "w.trace"}, Dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n     dog      chases   hippopo… b\\x01\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n     0        1        2        3\n"), std::string::npos) << r.out;
  const RunResult Ascii = View({"trace", "w.trace", "--ascii"}, Dir.path);
  EXPECT_NE(Ascii.out.find(" hippopo~ "), std::string::npos) << Ascii.out;
}

// The means, each against the same means worked out here from what the
// fixtures were made of: by goal symbol; by the goal's place in its word,
// from the words of examples/sequences/words.txt the trace's sentences are
// (sequence s: line s); by position modulo 3 in txor's trace.
TEST(ViewerTrace, MeansBySymbolByPlaceInTheWordAndByPeriod) {
  const std::vector<Presented> P = TraceLines(Fixtures() / "words.trace", "last");
  const std::vector<std::string> Text = Lines(ReadFile(SourceDir() / "examples" / "sequences" / "words.txt"));
  std::map<std::string, std::pair<long, double>> Symbol, Place, Period;
  for (const Presented& p : P) {
    Symbol[p.Goal].first++, Symbol[p.Goal].second += p.Error;
    // The goal is letter Position + 1 of its sentence: its place in its word.
    long Letter = p.Position + 1, InWord = 0;
    for (const std::string& Word : Split(Text[static_cast<size_t>(p.Sequence)], ' ')) {
      if (Letter < static_cast<long>(Word.size())) {
        InWord = Letter;
        break;
      }
      Letter -= static_cast<long>(Word.size());
    }
    Place[std::to_string(InWord)].first++, Place[std::to_string(InWord)].second += p.Error;
  }
  for (const Presented& p : TraceLines(Fixtures() / "txor.trace", "last")) {
    const std::string k = std::to_string(p.Position % 3);
    Period[k].first++, Period[k].second += p.Error;
  }
  const struct {
    std::vector<std::string> Args;
    const std::map<std::string, std::pair<long, double>>& Wanted;
  } Cases[] = {
      {{"trace", "words.trace", "--by", "symbol"}, Symbol},
      {{"trace", "words.trace", "--by", "position"}, Place},
      {{"trace", "txor.trace", "--by", "position", "--period", "3"}, Period},
      {{"trace", "txor.trace", "--period", "3", "--ascii"}, Period},
  };
  for (const auto& c : Cases) {
    const RunResult r = View(c.Args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto Table = MeansTable(r.out);
    ASSERT_EQ(Table.size(), c.Wanted.size()) << r.out;
    for (const auto& [Label, Sums] : c.Wanted) {
      ASSERT_EQ(Table.count(Label), 1u) << Label << "\n" << r.out;
      EXPECT_EQ(Table.at(Label).first, Sums.first) << Label;
      EXPECT_NEAR(Table.at(Label).second, Sums.second / static_cast<double>(Sums.first), 5e-5) << Label;
    }
  }
  // The place in the word shows where the error falls: highest where a word begins.
  const auto Table = MeansTable(View({"trace", "words.trace", "--by", "position"}).out);
  for (const auto& [Label, Mean] : Table) EXPECT_LE(Mean.second, Table.at("0").second) << Label;
}

// A network that diverged leaves errors of fifty digits and more: each mean
// keeps to its column, in four figures, and the table to the width.
TEST(ViewerTrace, TheMeansOfADivergedNetworkKeepToTheirColumn) {
  TempDir Dir;
  WriteFile(Dir / "huge.trace",
            "# x 2-3-2 rate=4\npass\tsequence\tposition\tinput\tgoal\tonset\terror\n"
            "last\t0\t0\t-\t-\t0\t2.5e52\nlast\t0\t1\t-\t-\t0\t1.70837637e+53\n"
            "last\t1\t0\t-\t-\t0\t0.5\n");
  const RunResult r = View({"trace", "huge.trace", "--period", "2", "--width", "80"}, Dir.path);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& Line : Lines(r.out)) {
    size_t Columns = 0;
    for (unsigned char c : Line) Columns += (c & 0xC0) != 0x80;
    EXPECT_LE(Columns, 80u) << Line;
  }
  const auto Table = MeansTable(r.out);
  ASSERT_EQ(Table.size(), 2u) << r.out;
  EXPECT_NEAR(Table.at("0").second / 1.25e52, 1, 1e-3) << r.out;
  EXPECT_NEAR(Table.at("1").second / 1.70837637e+53, 1, 1e-3) << r.out;
  EXPECT_NE(r.out.find("   1.708e+53 "), std::string::npos) << r.out;
}

// A states file of sequences: its context units (c<u>) are no layer's, its
// lines labelled by their input symbol; averaged by symbol, each symbol's
// code is the mean of its lines' codes, and the tree's top join parts the
// nouns from the verbs.
TEST(ViewerStates, ContextColumnsAndTheCodesBySymbol) {
  nnview::StateTable T;
  std::string Error;
  ASSERT_TRUE(nnview::ReadStateTable((Fixtures() / "sentences-states.tsv").string(), T, Error)) << Error;
  EXPECT_EQ(T.Layers, 3);
  nnview::LayerCodes Inputs, Hidden;
  ASSERT_TRUE(nnview::PickLayer(T, 0, Inputs, Error));
  ASSERT_TRUE(nnview::PickLayer(T, 1, Hidden, Error));
  EXPECT_EQ(Inputs.Codes[0].size(), 6u);
  EXPECT_EQ(Hidden.Codes[0].size(), 4u);
  EXPECT_EQ(Hidden.Labels[1], "1 'eats'");

  // The means worked out from the file's own lines: h1.* by the symbol column.
  const std::vector<std::string> L = Lines(ReadFile(Fixtures() / "sentences-states.tsv"));
  const std::vector<std::string> Head = Split(L[1], '\t');
  std::map<std::string, std::vector<double>> Sum;
  std::map<std::string, int> Count;
  for (size_t k = 2; k < L.size(); k++) {
    const std::vector<std::string> f = Split(L[k], '\t');
    std::vector<double>& s = Sum[f[4]];
    s.resize(4, 0.0);
    for (size_t c = 0; c < Head.size(); c++)
      if (Head[c].rfind("h1.", 0) == 0) s[std::stoul(Head[c].substr(3))] += std::stod(f[c]);
    Count[f[4]]++;
  }
  std::vector<std::string> Given;
  const nnview::LayerCodes K = nnview::AveragedBySymbol(T, Hidden, Given);
  ASSERT_EQ(K.Labels, (std::vector<std::string>{"cat", "dog", "eats", "man", "sees", "woman"}));
  for (size_t r = 0; r < K.Labels.size(); r++)
    for (size_t u = 0; u < 4; u++)
      EXPECT_NEAR(K.Codes[r][u], Sum[K.Labels[r]][u] / Count[K.Labels[r]], 1e-12) << K.Labels[r] << " " << u;
  EXPECT_EQ(Given[0].find("6 symbols from 10 lines (pass 199)") != std::string::npos, true) << Given[0];

  const RunResult Tree = View({"cluster", "sentences-states.tsv", "--by", "symbol"});
  ASSERT_EQ(Tree.status, 0) << Tree.err;
  std::vector<std::string> Leaves;
  for (const std::string& Line : Lines(Tree.out))
    if (Line.find("───") != std::string::npos && Line[0] != ' ') Leaves.push_back(Line.substr(0, Line.find(' ')));
  ASSERT_EQ(Leaves.size(), 6u) << Tree.out;
  EXPECT_EQ(std::set<std::string>(Leaves.begin(), Leaves.begin() + 4),
            (std::set<std::string>{"cat", "dog", "man", "woman"}));
  EXPECT_EQ(std::set<std::string>(Leaves.begin() + 4, Leaves.end()), (std::set<std::string>{"eats", "sees"}));
  EXPECT_NE(Tree.out.find("joins 4 symbols with 2 symbols"), std::string::npos) << Tree.out;
  const RunResult Pca = View({"pca", "sentences-states.tsv", "--by", "symbol"});
  ASSERT_EQ(Pca.status, 0) << Pca.err;
  for (const std::string& s : K.Labels) EXPECT_NE(Pca.out.find("\n" + s + " "), std::string::npos) << s;
  // The codes of each line, labelled by symbol; the context is not drawn as hidden.
  const RunResult Codes = View({"codes", "sentences-states.tsv"});
  EXPECT_NE(Codes.out.find("│hidden (4)│output (6)"), std::string::npos) << Codes.out;
  EXPECT_NE(Codes.out.find("\nrow 0 'man' "), std::string::npos) << Codes.out;
}

// A network with context units (version 5): layer 1 from the inputs, then
// the context, each column named so (the names wrapping with the weights
// under them), and the context's states, in nnview net and in the watch.
TEST(ViewerNet, ContextUnitsNamedAndTheirStates) {
  nnview::Network N;
  std::string Error;
  ASSERT_TRUE(nnview::ReadNetwork((Fixtures() / "sentences.net").string(), N, Error)) << Error;
  EXPECT_EQ(N.Context, 4);
  EXPECT_EQ(N.Layers[0].Inputs, 10);
  EXPECT_EQ(N.Layers[0].Context, 4);
  EXPECT_EQ(N.Layers[0].Weights[0].size(), 10u);
  EXPECT_EQ(N.ContextStates, (std::vector<float>{0.125f, 0.5f, 0.875f, 1.0f}));
  for (int Width : {80, 40}) {
    nnview::Style S;
    S.Ascii = true;
    S.Width = Width;
    const std::string Drawn = nnview::DrawNetwork(N, S);
    std::string Flat = Drawn;
    std::replace(Flat.begin(), Flat.end(), '\n', ' ');
    EXPECT_NE(Flat.find("from 6 inputs and 4 context units (c0 to c3)"), std::string::npos) << Drawn;
    EXPECT_NE(Drawn.find("\nc0       |..--####|\n"), std::string::npos) << Drawn;
    // The names' lines, and under them unit 0's: as many weights on each line.
    const std::vector<std::string> L = Lines(Drawn);
    size_t k = 0;
    while (k < L.size() && L[k].find("i0 i1") == std::string::npos) k++;
    std::vector<std::string> Names;
    for (; k < L.size() && L[k].rfind("unit 0", 0) != 0; k++) Names.push_back(L[k].substr(9));
    ASSERT_EQ(Names.size(), Width == 80 ? 1u : 2u) << Drawn;
    std::string All;
    for (size_t j = 0; j < Names.size(); j++) {
      All += Names[j] + " ";
      const std::string Weights = L[k + j].substr(9, L[k + j].find("  t ") - 9);
      EXPECT_EQ((Weights.size() + 2) / 3, Split(Names[j], ' ').size()) << L[k + j] << "\n" << Names[j];
    }
    EXPECT_EQ(All, "i0 i1 i2 i3 i4 i5 c0 c1 c2 c3 ");
  }
  nnview::WatchState W;
  W.Net = N;
  W.HaveNet = true;
  W.Program = "sentences";
  const std::string Screen = nnview::DrawScreen(W, nnview::Style{}, 0);
  EXPECT_NE(Screen.find("c0 c1 c2 c3"), std::string::npos) << Screen;
  EXPECT_NE(Screen.find("the context's states as saved"), std::string::npos) << Screen;
}

// Bad traces and options: one line naming the file (and line) and exit 1;
// an option that does not fit the picture or the file, exit 2. Nothing
// reaches standard output.
TEST(ViewerTrace, BadTracesAndOptionsAreOneLine) {
  TempDir Dir;
  const std::string Head = "# x 2-2-2 rate=0.1\npass\tsequence\tposition\tinput\tgoal\tonset\terror\n";
  WriteFile(Dir / "good.trace", Head + "last\t0\t0\ta\tb\t0\t0.5\nlast\t0\t1\tb\ta\t0\t0.25\n");
  WriteFile(Dir / "header.trace", Head);
  WriteFile(Dir / "tested.trace", Head + "test\t0\t0\ta\tb\t0\t0.5\n");
  WriteFile(Dir / "pass.trace", Head + "last\t0\t0\ta\tb\t0\t0.5\nfirst\t0\t1\tb\ta\t0\t0.25\n");
  WriteFile(Dir / "short.trace", Head + "last\t0\t0\ta\tb\t0\n");
  WriteFile(Dir / "onset.trace", Head + "last\t0\t0\ta\tb\t2\t0.5\n");
  WriteFile(Dir / "rows.trace", Head + "last\t0\t0\t-\t-\t0\t0.5\n");
  WriteFile(Dir / "curve.tsv", "# parity2 2-2-1 rate=0.25\npass\tsse\n0\t1.5\n");
  WriteFile(Dir / "states.tsv", "# x 2-1-1 states\npass\trow\tin0\tin1\th1.0\tout0\n0\t0\t0\t1\t0.5\t0.5\n");
  WriteFile(Dir / "rows.tsv",
            "# x 2-1-1 states\npass\trow\tsequence\tposition\tsymbol\tin0\tin1\tc0\th1.0\tout0\n"
            "0\t0\t0\t0\t-\t0\t1\t0.5\t0.5\t0.5\n");
  WriteFile(Dir / "two.net",
            "nnlab-network 5\nprogram x\nsizes 2 1 1\nactivations none logistic logistic\ncontext 1\ngrid 0 0\n"
            "rate 0.1\npasses 1\nseed 1\ntrained 1\ngenerator 1\nupdates 1\nlayer 1 units 1 inputs 3\n0 1 2 3\n"
            "layer 2 units 1 inputs 1\n0 1\ncontext-states 0.5\nend\n");
  const std::string Columns = "the column names must be pass, sequence, position, input, goal, onset and error";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } Cases[] = {
      {{"trace", "missing.trace"}, 1, "nnview: cannot open missing.trace: No such file or directory\n"},
      {{"trace", "curve.tsv"}, 1, "nnview: curve.tsv:2: " + Columns + "\n"},
      {{"trace", "pass.trace"}, 1, "nnview: pass.trace:4: 'first' is not a pass (last or test)\n"},
      {{"trace", "short.trace"}, 1, "nnview: short.trace:3: holds 6 fields, not 7\n"},
      {{"trace", "onset.trace"}, 1, "nnview: onset.trace:3: onset '2' is not 0 or 1\n"},
      {{"trace", "header.trace"}, 1, "nnview: header.trace: no line of the last training pass\n"},
      {{"trace", "tested.trace"},
       1,
       "nnview: tested.trace: no line of the last training pass (the test pass's only: name --test)\n"},
      {{"trace", "good.trace", "--test"},
       2,
       "nnview: --test: good.trace holds no line of a test pass (see nnview --help)\n"},
      {{"trace", "good.trace", "--from", "2"},
       2,
       "nnview: --from 2: the last training pass of good.trace holds 2 presentations, from 0 (see nnview --help)\n"},
      {{"trace", "good.trace", "--from", "-1"},
       2,
       "nnview: --from: '-1' is not a presentation's number (0 or more) (see nnview --help)\n"},
      {{"trace", "good.trace", "--count", "0"},
       2,
       "nnview: --count: '0' is not a whole number from 1 to 1000000 (see nnview --help)\n"},
      {{"trace", "good.trace", "--period", "0"},
       2,
       "nnview: --period: '0' is not a whole number from 1 to 1000 (see nnview --help)\n"},
      {{"trace", "good.trace", "--by", "letter"},
       2,
       "nnview: --by: 'letter' is not symbol or position (see nnview --help)\n"},
      {{"trace", "good.trace", "--by", "symbol", "--count", "5"},
       2,
       "nnview: --from and --count are for the error along the presentations, not for --by symbol (see nnview "
       "--help)\n"},
      {{"trace", "good.trace", "--by", "symbol", "--period", "3"},
       2,
       "nnview: --period is for --by position, not for --by symbol (see nnview --help)\n"},
      {{"trace", "good.trace", "--by", "position"},
       2,
       "nnview: --by position: no goal of the last training pass in good.trace begins a word (it has no onsets): "
       "name --period N for the position modulo N (see nnview --help)\n"},
      {{"trace", "rows.trace", "--by", "symbol"},
       2,
       "nnview: --by symbol: rows.trace has no symbols: its sequences are a table's rows (every goal '-') (see "
       "nnview --help)\n"},
      {{"trace", "good.trace", "good.trace"}, 2, "nnview: trace: name one --error-trace file (see nnview --help)\n"},
      {{"net", "two.net", "--from", "3"},
       2,
       "nnview: --from, --count, --period and --test are for trace (see nnview --help)\n"},
      {{"net", "two.net", "--by", "symbol"}, 2, "nnview: --by is for trace, cluster and pca (see nnview --help)\n"},
      {{"pca", "states.tsv", "--by", "position"},
       2,
       "nnview: --by position is for trace; cluster and pca take --by symbol (see nnview --help)\n"},
      {{"cluster", "states.tsv", "--by", "symbol"},
       2,
       "nnview: --by symbol: states.tsv has no symbols: a states file of sequences has sequence, position and "
       "symbol columns (see nnview --help)\n"},
      {{"cluster", "rows.tsv", "--by", "symbol"},
       2,
       "nnview: --by symbol: rows.tsv has no symbols: its sequences are a table's rows (every symbol '-') (see "
       "nnview --help)\n"},
      {{"map", "two.net"},
       1,
       "nnview: map: two.net: a network with context units has no map: its outputs depend on the presentations "
       "before\n"},
  };
  for (const auto& c : Cases) {
    const RunResult r = View(c.args, Dir.path);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}
