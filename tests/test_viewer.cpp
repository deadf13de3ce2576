// nnview: its readers against the files the programs write, its pictures
// against stored copies (the same file gives the same bytes), and what it
// says of bad input.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gridspot.h"
#include "nnbkprop.h"
#include "nnloadin.h"
#include "nnviewio.h"
#include "nnviewwatch.h"
#include "parity2.h"
#include "programrun.h"

using namespace testutil;

namespace {

fs::path HiddenMapFiles() { return SourceDir() / "tests" / "snapshots" / "hiddenmap"; }

// Trains C as its program does for Passes passes over In and Goal: the
// network the saved file must hold.
template <class C>
nn::NNETtype<C> Trained(const nn::PATTERNtype<C>& In, const nn::PATTERNtype<C>& Goal, int Passes, std::uint16_t Seed) {
  nn::NNETtype<C> Net = nn::InitNet<C>(nn::NUMNODES<C>, Seed);
  for (int Pass = 0; Pass < Passes; Pass++)
    for (short P = 0; P < C::NUMPATTERNS; P++) {
      Net = nn::UpDateInputAct(In, P, Net);
      for (short L = 1; L < C::NUMLAYERS; L++) Net = nn::UpDateLayerAct(Net, L);
      Net = nn::UpDateWeightandThresh(Net, Goal, P);
    }
  return Net;
}

// Every threshold and weight read back by the viewer equals, as a float,
// the one of the network the library trained.
template <class C>
void ExpectSame(const nnview::Network& Read, const nn::NNETtype<C>& Net) {
  ASSERT_EQ(Read.Layers.size(), static_cast<size_t>(C::NUMLAYERS - 1));
  for (int L = 1; L < C::NUMLAYERS; L++) {
    const nnview::Layer& Lay = Read.Layers[L - 1];
    ASSERT_EQ(Lay.Weights.size(), static_cast<size_t>(nn::NUMNODES<C>[L]));
    for (int u = 0; u < nn::NUMNODES<C>[L]; u++) {
      EXPECT_EQ(Lay.Thresholds[u], Net.unit[L][u].thresh) << L << " " << u;
      ASSERT_EQ(Lay.Weights[u].size(), static_cast<size_t>(nn::NUMNODES<C>[L - 1]));
      for (int v = 0; v < nn::NUMNODES<C>[L - 1]; v++)
        EXPECT_EQ(Lay.Weights[u][v], Net.unit[L][u].weights[v]) << L << " " << u << " " << v;
    }
  }
}

}  // namespace

TEST(ViewerReader, SavedNetworkReadsBackExactly) {
  {
    using C = Parity2;
    Fixture F{{"nninputs.dat", "0 0\n0 1\n1 0\n1 1\n"}, {"nnoutput.dat", "0\n1\n1\n0\n"}};
    ASSERT_EQ(
        RunProgram("parity2", F.dir.path, "/dev/null", {"--passes", "700", "--seed", "4", "--save-net", "n"}).status,
        0);
    nnview::Network Read;
    std::string Error;
    ASSERT_TRUE(nnview::ReadNetwork((F.dir / "n").string(), Read, Error)) << Error;
    EXPECT_EQ(Read.Sizes, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(Read.Seed, "4");
    nn::PATTERNtype<C> In{}, Goal{};
    const float Xor[4][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (int P = 0; P < 4; P++) In.p[P][0] = Xor[P][0], In.p[P][1] = Xor[P][1], Goal.p[P][0] = Xor[P][2];
    ExpectSame(Read, Trained<C>(In, Goal, 700, 4));
  }
  {
    using C = GridSpot;  // weights of every size, and the grid
    TempDir Dir;
    for (const char* f : {"nninputs.dat", "nnoutput.dat"})
      fs::copy_file(SourceDir() / "examples" / "gridspot" / f, Dir / f);
    ASSERT_EQ(RunProgram("gridspot", Dir.path, "/dev/null", {"--passes", "20", "--save-net", "n"}).status, 0);
    nnview::Network Read;
    std::string Error;
    ASSERT_TRUE(nnview::ReadNetwork((Dir / "n").string(), Read, Error)) << Error;
    EXPECT_EQ(Read.GridRows, 5);
    EXPECT_EQ(Read.GridColumns, 5);
    nn::ExitCode = 0;
    InDir Here(Dir.path);
    ExpectSame(Read, Trained<C>(nn::InitInPatterns<C>(0), nn::InitOutPatterns<C>(), 20, 1));
  }
}

// hiddenmap's weights.out: two blocks, no thresholds.
TEST(ViewerReader, WeightsOutIsALayerPerBlock) {
  nnview::Network Read;
  std::string Error;
  ASSERT_TRUE(nnview::ReadNetwork((HiddenMapFiles() / "weights.out").string(), Read, Error)) << Error;
  EXPECT_EQ(Read.Sizes, (std::vector<int>{16, 10, 4}));
  EXPECT_FALSE(Read.Layers[0].HasThresholds);
  EXPECT_EQ(Read.Layers[1].Weights[3].size(), 10u);
}

struct PictureCase {
  const char* name;  // the stored copy: tests/snapshots/nnview/NAME
  std::vector<std::string> args;
};

class Picture : public ::testing::TestWithParam<PictureCase> {};

// Each picture in each rendering against its stored copy; every SVG also
// renders to PNG with rsvg-convert. Refresh the copies after a deliberate
// change with NN_UPDATE_SNAPSHOTS=1.
TEST_P(Picture, IsItsStoredCopy) {
  const PictureCase& c = GetParam();
  TempDir Dir;
  const bool Svg = std::string(c.name).ends_with(".svg");
  std::vector<std::string> Args = c.args;
  if (Svg) Args.insert(Args.end(), {"--svg", (Dir / "out.svg").string()});
  // The files are named relative to where they lie, as a user names them.
  const RunResult r = RunProgram((BinDir() / "nnview").string(), SourceDir() / "tests", "/dev/null", Args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string Picture = Svg ? ReadFile(Dir / "out.svg") : r.out;
  if (Svg) {
    EXPECT_EQ(r.out, "");
  }
  const fs::path Stored = SourceDir() / "tests" / "snapshots" / "nnview" / c.name;
  if (std::getenv("NN_UPDATE_SNAPSHOTS") != nullptr) {
    fs::create_directories(Stored.parent_path());
    WriteFile(Stored, Picture);
  }
  EXPECT_TRUE(Picture == ReadFile(Stored)) << "differs from " << Stored;
  EXPECT_EQ(Picture.find('\033'), std::string::npos) << "colour on a file";
  if (Svg) {
    const std::string Command =
        "rsvg-convert '" + (Dir / "out.svg").string() + "' -o '" + (Dir / "out.png").string() + "'";
    EXPECT_EQ(std::system(Command.c_str()), 0) << Command;
    EXPECT_GT(fs::file_size(Dir / "out.png"), 1000u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, Picture,
    ::testing::Values(
        PictureCase{"curve.txt", {"curve", "fixtures/nnview/seed1.tsv", "fixtures/nnview/seed6.tsv"}},
        PictureCase{
            "curve-log-ascii.txt",
            {"curve", "--log", "--ascii", "--width=60", "fixtures/nnview/seed1.tsv", "fixtures/nnview/seed6.tsv"}},
        PictureCase{"curve.svg", {"curve", "fixtures/nnview/seed1.tsv", "fixtures/nnview/seed6.tsv"}},
        PictureCase{"net.txt", {"net", "fixtures/nnview/gridspot.net"}},
        PictureCase{"net-ascii.txt", {"net", "--ascii", "fixtures/nnview/gridspot.net"}},
        PictureCase{"net.svg", {"net", "fixtures/nnview/gridspot.net"}},
        PictureCase{"weights-ascii.txt", {"net", "--ascii", "snapshots/hiddenmap/weights.out"}},
        PictureCase{"codes.txt", {"codes", "snapshots/hiddenmap/hidacts.out", "snapshots/hiddenmap/outnodes.out"}},
        PictureCase{"codes-ascii.txt",
                    {"codes", "--ascii", "snapshots/hiddenmap/hidacts.out", "snapshots/hiddenmap/outnodes.out"}},
        PictureCase{"codes.svg", {"codes", "snapshots/hiddenmap/hidacts.out", "snapshots/hiddenmap/outnodes.out"}},
        PictureCase{"cluster.txt", {"cluster", "fixtures/nnview/hiddenmap-states.tsv"}},
        PictureCase{"cluster-ascii.txt", {"cluster", "--ascii", "--width=50", "fixtures/nnview/hiddenmap-states.tsv"}},
        PictureCase{"cluster.svg", {"cluster", "fixtures/nnview/hiddenmap-states.tsv"}},
        PictureCase{"pca.txt", {"pca", "fixtures/nnview/hiddenmap-states.tsv"}},
        PictureCase{"pca-layer2-ascii.txt", {"pca", "--ascii", "--layer", "2", "fixtures/nnview/hiddenmap-states.tsv"}},
        PictureCase{"pca.svg", {"pca", "fixtures/nnview/hiddenmap-states.tsv"}},
        PictureCase{"cluster-classes.svg", {"cluster", "fixtures/nnview/iris-states.tsv"}},
        PictureCase{"pca-classes.txt", {"pca", "fixtures/nnview/iris-states.tsv"}},
        PictureCase{"pca-classes.svg", {"pca", "fixtures/nnview/iris-states.tsv"}},
        PictureCase{"cluster-names.txt", {"cluster", "--ascii", "fixtures/nnview/iris-named-states.tsv"}},
        PictureCase{"pca-names.txt", {"pca", "fixtures/nnview/iris-named-states.tsv"}},
        PictureCase{"pca-names.svg", {"pca", "fixtures/nnview/iris-named-states.tsv"}},
        PictureCase{"map.txt", {"map", "fixtures/nnview/seed1.map"}},
        PictureCase{"map-ascii.txt", {"map", "--ascii", "--width", "60", "fixtures/nnview/seed6.map"}},
        PictureCase{"map.svg", {"map", "fixtures/nnview/seed6.map"}},
        PictureCase{"map-classes.txt", {"map", "fixtures/nnview/three.map"}},
        PictureCase{"map-output.txt", {"map", "--ascii", "--output", "1", "fixtures/nnview/three.map"}},
        PictureCase{"map-classes.svg", {"map", "fixtures/nnview/three.map"}},
        PictureCase{"trace.txt", {"trace", "fixtures/nnview/words.trace"}},
        PictureCase{
            "trace-ascii.txt",
            {"trace", "--ascii", "--width", "50", "--from", "20", "--count", "60", "fixtures/nnview/words.trace"}},
        PictureCase{"trace.svg", {"trace", "fixtures/nnview/words.trace"}},
        PictureCase{"trace-symbol.svg", {"trace", "--by", "symbol", "fixtures/nnview/words.trace"}},
        PictureCase{"trace-position.txt", {"trace", "--by", "position", "fixtures/nnview/words.trace"}},
        PictureCase{"trace-period.svg", {"trace", "--period", "3", "fixtures/nnview/txor.trace"}},
        PictureCase{"cluster-symbol.svg", {"cluster", "--by", "symbol", "fixtures/nnview/sentences-states.tsv"}},
        PictureCase{"pca-symbol.txt", {"pca", "--by", "symbol", "fixtures/nnview/sentences-states.tsv"}},
        PictureCase{"net-context.txt", {"net", "fixtures/nnview/sentences.net"}},
        PictureCase{"net-context.svg", {"net", "fixtures/nnview/sentences.net"}}),

    [](const auto& info) {
      std::string Name = info.param.name;
      for (char& ch : Name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return Name;
    });

// Bad input: one line naming the file and, where it applies, the line, and
// exit 1; a usage error exits 2. Nothing reaches standard output.
TEST(ViewerErrors, OneLineAndTheExitStatus) {
  TempDir Dir;
  WriteFile(Dir / "bad.tsv", "# parity2\npass\tsse\n0\t1.5\n1\tabc\n");
  WriteFile(Dir / "short.tsv", "pass\tsse\tright\n0\t1.5\n");
  WriteFile(Dir / "cut.net",
            "nnlab-network 1\nprogram parity2\nsizes 2 2 1\nactivations none logistic logistic\n"
            "grid 0 0\nrate 0.25\npasses 5\nseed 1\nlayer 1 units 2 inputs 2\n0.5 0.25\n");
  WriteFile(Dir / "codes.out", "0.1 0.2\n0.3\n");
  WriteFile(Dir / "empty", "");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } Cases[] = {
      {{"curve", "missing.tsv"}, 1, "nnview: cannot open missing.tsv: No such file or directory\n"},
      {{"curve", "bad.tsv"}, 1, "nnview: bad.tsv:4: 'abc' is not a number\n"},
      {{"curve", "short.tsv"}, 1, "nnview: short.tsv:2: holds 2 values, not 3 (one per column)\n"},
      {{"curve", "bad.tsv", "--column", "nope"}, 1, "nnview: bad.tsv:4: 'abc' is not a number\n"},
      {{"net", "cut.net"},
       1,
       "nnview: cut.net:10: unit 0 of layer 1 needs 3 numbers (threshold and weights), found 2\n"},
      {{"net", "empty"}, 1, "nnview: empty: the file is empty: not a network\n"},
      {{"codes", "codes.out"}, 1, "nnview: codes.out:2: holds 1 states, the first line 2\n"},
      {{"net", "cut.net", "--svg", "no/such/dir/x.svg"},
       1,
       "nnview: cut.net:10: unit 0 of layer 1 needs 3 numbers (threshold and weights), found 2\n"},
      {{},
       2,
       "nnview: say what to draw: curve, net, codes, cluster, pca, map, trace, watch or screen (see nnview --help)\n"},
      {{"draw"},
       2,
       "nnview: unknown picture 'draw': curve, net, codes, cluster, pca, map, trace, watch or screen (see nnview "
       "--help)\n"},
      {{"net", "a", "b"}, 2, "nnview: net: name one network file (see nnview --help)\n"},
      {{"curve", "--width", "5", "x"},
       2,
       "nnview: --width: '5' is not a whole number from 20 to 1000 (see nnview --help)\n"},
      {{"codes", "--log", "x"}, 2, "nnview: --log and --column are for curves (see nnview --help)\n"},
      {{"curve", "--colour"}, 2, "nnview: unknown option '--colour' (see nnview --help)\n"},
      {{"watch"}, 2, "nnview: watch: name the program to run, after -- (see nnview --help)\n"},
      {{"watch", "--svg", "x.svg", "--", "parity2"},
       2,
       "nnview: watch draws in the terminal: --svg is for the other pictures (see nnview --help)\n"},
      {{"net", "--transcript", "t", "cut.net"}, 2, "nnview: --transcript is for watch (see nnview --help)\n"},
      // watch's own options among the program's are nnview's, checked as
      // nnview's; after a second -- they are the program's.
      {{"watch", "--", "parity2", "--passes", "2", "--width", "5"},
       2,
       "nnview: --width: '5' is not a whole number from 20 to 1000 (see nnview --help)\n"},
      {{"watch", "--", "parity2", "--transcript"}, 2, "nnview: --transcript needs a value (see nnview --help)\n"},
      {{"watch", "--", "parity2", "--", "--width", "5"},
       2,
       "nnview: watch: standard output is not a terminal: watching draws in one (run the program itself to record "
       "it) (see nnview --help)\n"},
      {{"screen"}, 2, "nnview: screen: name a curve file and, if you like, a network file (see nnview --help)\n"},
      {{"screen", "empty"}, 1, "nnview: empty: no column names: not a learning curve\n"},
  };
  for (const auto& c : Cases) {
    const RunResult r = RunProgram((BinDir() / "nnview").string(), Dir.path, "/dev/null", c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // An SVG that cannot be written is told, with the reason.
  const RunResult r = RunProgram((BinDir() / "nnview").string(), SourceDir() / "tests", "/dev/null",
                                 {"codes", "snapshots/hiddenmap/hidacts.out", "--svg", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "nnview: cannot write /dev/full: No space left on device\n");
}

// Pictures that hold up in the terminal: lines within the width asked for
// (but for a file name, which is never broken), weights.out drawn as the
// 4x4 maps hiddenmap's transcript shows, a legend naming every glyph drawn,
// codes whose blocks are as wide as their cells, round values on a curve's
// axis, curves of zeros drawn (and on a log scale said to be drawn
// linearly), and a curve that lies under another said to.
TEST(ViewerTerminal, PicturesHoldUpInTheTerminal) {
  TempDir Dir;
  WriteFile(Dir / "zeros.tsv",
            "# clusternet 16-4 rate=0.01 passes=3 seed=1\npass\twin0\tchanged\n0\t1\t0\n1\t1\t0\n2\t1\t0\n");
  WriteFile(Dir / "other.tsv", "pass\tsse\n0\t0.5\n1\t0.4\n2\t0.3\n");
  WriteFile(Dir / "xor.tsv", "# parity2 2-2-1 rate=0.25 passes=3 seed=1\npass\tsse\n0\t1.37\n1\t0.9\n2\t0.12\n");
  fs::copy_file(HiddenMapFiles() / "weights.out", Dir / "weights.out");
  fs::copy_file(HiddenMapFiles() / "hidacts.out", Dir / "hidacts.out");
  fs::copy_file(HiddenMapFiles() / "outnodes.out", Dir / "outnodes.out");
  auto Draw = [&](const std::vector<std::string>& Args) {
    const RunResult r = RunProgram((BinDir() / "nnview").string(), Dir.path, "/dev/null", Args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  auto Columns = [](const std::string& Line) {
    size_t n = 0;
    for (unsigned char c : Line) n += (c & 0xC0) != 0x80;
    return n;
  };

  for (const char* Width : {"30", "44"}) {
    for (const std::string& Line : Lines(Draw({"net", "weights.out", "--width", Width}))) {
      if (Line.find(' ') != std::string::npos) {
        EXPECT_LE(Columns(Line), std::stoul(Width)) << Line;
      }
    }
    // The codes' blocks are as wide as their cells; the text around them wraps.
    for (const std::string& Line : Lines(Draw({"codes", "hidacts.out", "outnodes.out", "--width", Width}))) {
      if (Line.find("│") == std::string::npos) {
        EXPECT_LE(Columns(Line), std::stoul(Width)) << Line;
      }
    }
  }
  const std::string Maps = Draw({"net", "weights.out", "--width", "120"});
  EXPECT_NE(Maps.find("unit 0"), std::string::npos);
  // Layer 1's ten maps four to a line (three lines of names), layer 2 a line per unit.
  EXPECT_EQ(Count(Maps, "\nunit "), 3 + 4) << Maps;
  EXPECT_NE(Maps.find(" ·  ■  □  ▪ □□ ■■  □"), std::string::npos) << "layer 2, unit 0\n" << Maps;
  const std::string Legend = Lines(Maps)[1];
  for (const char* Glyph : {"■■ ", "■ ", "▪ ", "□□ ", "□ ", "▫ ", "· "})
    EXPECT_NE(Legend.find(Glyph), std::string::npos) << Glyph;

  // The output block: 4 cells (8 columns) under a heading no wider.
  const std::vector<std::string> Codes = Lines(Draw({"codes", "hidacts.out", "outnodes.out", "--width", "120"}));
  const std::string Head = Codes[2], Row0 = Codes[3];
  EXPECT_EQ(Columns(Head), Columns(Row0)) << Head << "\n" << Row0;
  EXPECT_EQ(Head.substr(Head.rfind("│", Head.size() - 4) + 3), "out (4) │");

  // Round values on the axis; a curve of zeros from 0 up, not below.
  const std::string Xor = Draw({"curve", "xor.tsv", "--width", "60"});
  for (const char* Tick : {"   1┤", " 0.5┤"}) EXPECT_NE(Xor.find(Tick), std::string::npos) << Xor;
  EXPECT_EQ(Xor.find("1.37┤"), std::string::npos) << Xor;
  const std::string Zeros = Draw({"curve", "zeros.tsv", "--width", "60"});
  EXPECT_NE(Zeros.find("   0┤█"), std::string::npos) << Zeros;
  EXPECT_EQ(Zeros.find("-0."), std::string::npos) << Zeros;
  const std::string LogZeros = Draw({"curve", "zeros.tsv", "--log", "--width", "60"});
  EXPECT_NE(LogZeros.find("(no value above 0 for a log scale: drawn on a linear scale)"), std::string::npos)
      << LogZeros;
  EXPECT_NE(LogZeros.find("   0┤█"), std::string::npos) << LogZeros;

  // Values far from 0 that differ by less than their precision: the axis
  // still has its ticks, and drawing ends.
  WriteFile(Dir / "flat.tsv", "pass\tsse\n0\t7105843297385866\n1\t7105843297385867\n");
  EXPECT_NE(Draw({"curve", "flat.tsv", "--width", "60"}).find("7.11e+15┤"), std::string::npos);
  Draw({"curve", "flat.tsv", "--svg", "flat.svg"});
  EXPECT_TRUE(fs::exists(Dir / "flat.svg"));

  // The same curve twice: the first lies under the second.
  const std::string Twice = Draw({"curve", "xor.tsv", "xor.tsv", "--width", "120"});
  EXPECT_NE(Twice.find("(xor.tsv: parity2 2-2-1 rate=0.25 passes=3 seed=1 lies under the curves drawn after it)"),
            std::string::npos)
      << Twice;
  EXPECT_EQ(Draw({"curve", "xor.tsv", "other.tsv"}).find("lies under"), std::string::npos);
}

// A damaged curve's winner beyond any unit names none: the wins counted
// are those of the units there are (a winner of 3e8 once asked for a
// count of 300 million units); a pass beyond any run's is told as read.
TEST(ViewerWatch, DamagedCurveMeasuresAreToldSafely) {
  nnview::WatchState W;
  W.Series.Columns = {"pass", "win0", "win1", "win2", "changed"};
  W.Latest = {4, 1, 3e8, -2, 0};
  EXPECT_EQ(nnview::MeasuresLine(W), "pass 5, wins per unit 0 1, changed 0");
  // A pass no long holds is told as read (its conversion was undefined).
  W.Latest[0] = 3.66667e61;
  EXPECT_EQ(nnview::MeasuresLine(W).substr(0, 20), "pass 3.66667e+61, wi");
}

// nnview watch's own options among the program's: nnview takes them, the
// program gets the rest, and every word after a second --.
TEST(ViewerWatch, OwnOptionsAmongTheProgramsAreTakenOut) {
  using V = std::vector<std::string>;
  const struct {
    V words, own, theirs;
  } Cases[] = {
      {{"--passes", "2", "--transcript", "t.txt", "--ascii"}, {"--transcript", "t.txt", "--ascii"}, {"--passes", "2"}},
      {{"--width=60", "--curve", "c.tsv", "--transcript=t"}, {"--width=60", "--transcript=t"}, {"--curve", "c.tsv"}},
      {{"--passes", "2", "--", "--width", "5", "--"}, {}, {"--passes", "2", "--width", "5", "--"}},
      {{"--rate", "0.5", "--width"}, {"--width"}, {"--rate", "0.5"}},
  };
  for (const auto& c : Cases) {
    const nnview::watch::WatchWords W = nnview::watch::SplitWatchWords(c.words);
    EXPECT_EQ(W.Own, c.own);
    EXPECT_EQ(W.Theirs, c.theirs);
  }
}

// nnview watch follows the records the user names, given "--name FILE" or
// "--name=FILE", each its own (and makes none of its own in their place).
TEST(ViewerWatch, TheUsersRecordsEachTheirOwn) {
  const std::vector<std::vector<std::string>> Given = {
      {"--map=m.tsv", "--curve=c.tsv", "--save-net=n.net"},
      {"--map", "m.tsv", "--curve", "c.tsv", "--save-net", "n.net"},
      {"--save-net=n.net", "--curve", "c.tsv", "--map=m.tsv"},
  };
  for (const std::vector<std::string>& Options : Given) {
    nnview::watch::Records R;
    ASSERT_TRUE(R.Make(Options));
    EXPECT_EQ(R.MapFile(true), "m.tsv") << Options[0];
    EXPECT_EQ(R.CurveFile, "c.tsv") << Options[0];
    EXPECT_EQ(R.NetFile(), "n.net") << Options[0];
    const std::vector<std::string> Args = nnview::watch::ProgramArgs(R, Options, nnview::WatchState{});
    for (const std::string& Own : {R.OwnMap, R.OwnCurve, R.OwnNet})
      EXPECT_EQ(std::count(Args.begin(), Args.end(), Own), 0) << Own;
    R.Remove();
  }
}
