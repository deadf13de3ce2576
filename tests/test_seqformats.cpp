// The files of sequence experiments: the sequence file, the error trace, a
// states file's places and a saved network's context, each written and
// read back, and a bad line of each refused at its line.
#include <gtest/gtest.h>

#include "nnnetfile.h"
#include "nnseqfile.h"
#include "nnstatesfile.h"
#include "nntracefile.h"
#include "testutil.h"

namespace {

using namespace testutil;

// What Write writes into a file of Dir.
// Error without Dir's part of its file's name.
std::string Told(const std::string& Error, const TempDir& Dir) {
  // Joining an empty name ends the path with a separator, so an error in s.states under the folder
  // comes out as "s.states:..." with no slash before it. An error that does not begin with the
  // folder is returned whole.
  const std::string Prefix = (Dir / "").string();
  return Error.rfind(Prefix, 0) == 0 ? Error.substr(Prefix.size()) : Error;
}

template <class F>
fs::path Written(const TempDir& Dir, const char* Name, F&& Write) {
  const fs::path File = Dir / Name;
  std::FILE* Out = std::fopen(File.c_str(), "w");
  Write(Out);
  // Closing flushes the stream, so a caller that reads the returned path finds the bytes Write
  // buffered.
  std::fclose(Out);
  return File;
}

TEST(SeqFormats, ASequenceFileReadsBackWithEachPlace) {
  TempDir Dir;
  const fs::path File = Written(Dir, "nnseq.dat", [](std::FILE* F) {
    nn::WriteSeqHead(F, "letters");
    nn::WriteSeqLine(F, 0, "b", "a", false);
    nn::WriteSeqLine(F, 0, "a", "d", true);
    nn::WriteSeqLine(F, 2, "d", "i\tj\\", false);  // (a sequence's number, not its place among these)
  });
  // The raw text is checked before the reader sees it, so a writer and a reader that shared one
  // mistake would still fail. The goal's tab comes out as the two characters \t and its backslash
  // doubled.
  EXPECT_EQ(ReadFile(File),
            "# letters sequences\nsequence\tinput\tgoal\tonset\n0\tb\ta\t0\n0\ta\td\t1\n2\td\ti\\tj\\\\\t0\n");
  nn::SeqFile S;
  std::string Error;
  ASSERT_TRUE(nn::ReadSeqFile(File.string(), "nnseq.dat", S, Error)) << Error;
  EXPECT_EQ(S.Sequence, (std::vector<long>{0, 0, 2}));
  // The file has no position column: the reader counts lines within a sequence and starts again at
  // 0 when the number changes, so sequences 0, 0, 2 give 0, 1, 0.
  EXPECT_EQ(S.Position, (std::vector<long>{0, 1, 0}));
  EXPECT_EQ(S.Goal[2], "i\tj\\");
  EXPECT_EQ(S.Onset, (std::vector<char>{0, 1, 0}));
  EXPECT_TRUE(S.Begins(2));

  const std::string Head = "# x sequences\nsequence\tinput\tgoal\tonset\n";
  const struct {
    std::string Text, Told;
  } Bad[] = {
      {"", "s.dat:1: empty: not a sequence file"},
      {"# x states\n", "s.dat:1: is not the first line of a sequence file ('# NAME sequences')"},
      {"# x sequences\nsequence\tinput\n", "s.dat:2: the column names must be sequence, input, goal and onset"},
      {Head + "0\ta\tb\n", "s.dat:3: holds 3 fields, not 4"},
      {Head + "-1\ta\tb\t0\n", "s.dat:3: '-1' is not a sequence's number"},
      {Head + "1\ta\tb\t0\n0\tb\ta\t0\n",
       "s.dat:4: sequence 0 after sequence 1: the sequences stand in the order of "
       "their numbers"},
      {Head + "0\t\tb\t0\n",
       "s.dat:3: a symbol is not empty and escapes only a tab (\\t), a backslash (\\\\) or a byte (\\xNN)"},
      {Head + "0\ta\tb\t2\n", "s.dat:3: onset '2' is not 0 or 1"},
  };
  // S and Error are reused from case to case, and Error is compared whole, so each refusal must
  // replace the text of the one before. The reader is given the short name apart from the path and
  // puts that in its errors.
  for (const auto& c : Bad) {
    WriteFile(Dir / "s.dat", c.Text);
    EXPECT_FALSE(nn::ReadSeqFile((Dir / "s.dat").string(), "s.dat", S, Error));
    EXPECT_EQ(Error, c.Told);
  }
}

TEST(SeqFormats, ATraceReadsBack) {
  TempDir Dir;
  const short Shape[] = {1, 2, 1};
  const fs::path File = Written(Dir, "t.trace", [&](std::FILE* F) {
    nn::WriteTraceHead(F, "txor", Shape, 3, {{"rate", "0.5"}, {"passes", "600"}});
    nn::WriteTraceLine(F, "last", 0, 0, "0", "1", false, 0.25);
    // A third has no finite decimal: the writer gives it nine significant digits, so what is read
    // back is 0.333333333 and not 1.0 / 3.
    nn::WriteTraceLine(F, "test", 3, 7, "1", "0", true, 1.0 / 3);
  });
  EXPECT_EQ(ReadFile(File),
            "# txor 1-2-1 rate=0.5 passes=600\npass\tsequence\tposition\tinput\tgoal\tonset\terror\n"
            "last\t0\t0\t0\t1\t0\t0.25\ntest\t3\t7\t1\t0\t1\t0.333333333\n");
  nn::Trace T;
  std::string Error;
  ASSERT_TRUE(nn::ReadTrace(File.string(), T, Error)) << Error;
  // About is the first line without its leading "# ", the settings kept as one string.
  EXPECT_EQ(T.About, "txor 1-2-1 rate=0.5 passes=600");
  ASSERT_EQ(T.Lines.size(), 2u);
  EXPECT_TRUE(T.Lines[1].Test);
  EXPECT_EQ(T.Lines[1].Sequence, 3);
  EXPECT_EQ(T.Lines[1].Position, 7);
  EXPECT_TRUE(T.Lines[1].Onset);
  // Exact equality holds because the literal is the very decimal in the file; 1.0 / 3 here would
  // fail.
  EXPECT_EQ(T.Lines[1].Error, 0.333333333);

  const std::string Head = "# x 1-2-1\npass\tsequence\tposition\tinput\tgoal\tonset\terror\n";
  const struct {
    std::string Text, Told;
  } Bad[] = {
      {"", "t:1: empty: not an error trace"},
      {"pass\n", "t:1: is not the first line of an error trace ('# NAME SHAPE ...')"},
      {"# x\npass\tsse\n", "t:2: the column names must be pass, sequence, position, input, goal, onset and error"},
      {Head + "first\t0\t0\ta\tb\t0\t1\n", "t:3: 'first' is not a pass (last or test)"},
      {Head + "last\t0\t0\ta\tb\t0\n", "t:3: holds 6 fields, not 7"},
      {Head + "last\t0\tx\ta\tb\t0\t1\n", "t:3: 'x' is not a position"},
      {Head + "last\t0\t0\ta\tb\t0\tlow\n", "t:3: 'low' is not a number"},
  };
  for (const auto& c : Bad) {
    WriteFile(Dir / "t", c.Text);
    // This reader takes only the path and names it in its errors, so the folder is cut off before
    // comparing.
    EXPECT_FALSE(nn::ReadTrace((Dir / "t").string(), T, Error));
    EXPECT_EQ(Told(Error, Dir), c.Told);
  }
}

// A states file of sequences names its context units and gives each line's
// place; without them it is as it was.
TEST(SeqFormats, StatesOfSequencesGivePlacesAndContext) {
  TempDir Dir;
  const short Shape[] = {1, 2, 1};
  const fs::path File = Written(Dir, "s.states", [&](std::FILE* F) {
    nn::WriteStatesHead(F, "txor", Shape, 3, false, false, true, 2);
    nn::WriteStatesStart(F, 5, nullptr, 3);
    nn::WriteStatesPlace(F, 0, 3, "1");
    // One value for each unit in column order: one input, two context units, two hidden units, one
    // output. The values are exact in binary, so they print in a few digits.
    for (const float s : {1.0f, 0.5f, 0.25f, 0.75f, 0.125f, 0.5f}) nn::WriteState(F, s);
    nn::EndStates(F);
  });
  EXPECT_EQ(ReadFile(File),
            "# txor 1-2-1 states\npass\trow\tsequence\tposition\tsymbol\tin0\tc0\tc1\th1.0\th1.1\tout0\n"
            "5\t3\t0\t3\t1\t1\t0.5\t0.25\t0.75\t0.125\t0.5\n");
  nn::LineReader In(File.string(), nn::STATESLINE, "states");
  std::string First, Error;
  // The first line is taken off the reader here and handed on below, since ReadStatesAfter carries
  // on from a reader already past it. Next runs only if Open succeeded.
  ASSERT_TRUE(In.Open(Error) && In.Next(First, Error));
  nn::StatesFile S;
  ASSERT_TRUE(nn::ReadStatesAfter(In, First, S, Error)) << Error;
  EXPECT_TRUE(S.HasPlace);
  // Sequence, position and symbol are left out of Columns and kept in lists of their own; pass and
  // row stay in, so the eight names cover six states.
  EXPECT_EQ(S.Columns, (std::vector<std::string>{"pass", "row", "in0", "c0", "c1", "h1.0", "h1.1", "out0"}));
  EXPECT_EQ(S.Positions, (std::vector<long>{3}));
  EXPECT_EQ(S.Symbols, (std::vector<std::string>{"1"}));
  EXPECT_EQ(S.States[0].size(), 6u);
}

// A network of context units is version 5: layer 1's rows take the inputs
// and then the context, and the context's states come before the end.
TEST(SeqFormats, ASavedNetworkHoldsItsContext) {
  TempDir Dir;
  const int Sizes[] = {1, 2, 1};
  const char* const Acts[] = {"none", "logistic", "logistic"};
  const fs::path File = Written(Dir, "n.net", [&](std::FILE* F) {
    nn::NetFileHead Head{"txor", 3, Sizes, Acts, 0, 0, {{"rate", "0.5"}, {"passes", "2"}, {"seed", "1"}}, 2, 99};
    // It must equal the units of layer 1, here 2: the first case of Bad below changes it to 1 and
    // is refused.
    Head.Context = 2;
    nn::WriteNetHead(F, Head);
    const float Row[] = {0.5f, -0.25f, 1.5f};
    // Three inputs to each unit of layer 1: the network's one input and the two context units.
    // Layer 2 takes only layer 1's two units, so its row uses the first two numbers of Row.
    nn::WriteNetBlock(F, "layer", 1, 2, 3);
    nn::WriteNetUnit(F, 0.1f, Row, 3);
    nn::WriteNetUnit(F, 0.2f, Row, 3);
    nn::WriteNetBlock(F, "layer", 2, 1, 2);
    nn::WriteNetUnit(F, 0.3f, Row, 2);
    const float Context[] = {0.5f, 0.75f};
    nn::WriteNetContext(F, Context, 2);
    nn::WriteNetEnd(F);
  });
  const std::string Text = ReadFile(File);
  EXPECT_EQ(Text.substr(0, Text.find("grid")),
            "nnlab-network 5\nprogram txor\nsizes 1 2 1\nactivations none logistic "
            "logistic\ncontext 2\n");
  nn::NetFile Net;
  std::string Error;
  ASSERT_TRUE(nn::ReadNetFile(
      File.string(), Net, Error, [](const nn::NetFile&, std::string&) { return true; }, true))
      << Error;
  EXPECT_EQ(Net.Context, 2);
  // Layers[0] is layer 1, as the input layer has no rows. A unit's threshold stands first, then
  // its weights: 0.2, then the input's 0.5, then -0.25 and 1.5 from the context.
  EXPECT_EQ(Net.Layers[0][1], (std::vector<float>{0.2f, 0.5f, -0.25f, 1.5f}));
  EXPECT_EQ(Net.ContextStates, (std::vector<float>{0.5f, 0.75f}));

  const struct {
    std::string From, To, Told;
  } Bad[] = {
      {"context 2", "context 1", "n.net:5: 'context 1' is not the units of layer 1 of a network of 3 or more layers"},
      {"context-states 0.5 0.75", "context-states 0.5", "n.net:18: expected 'context-states' and the 2 context units'"},
      {"context-states 0.5 0.75\n", "", "n.net:18: expected 'context-states' and the 2 context units'"},
  };
  for (const auto& c : Bad) {
    std::string Changed = Text;
    // Each case changes a fresh copy of the good text, at the first match only. "context 2" finds
    // the line of the head, because the states' line has a hyphen after "context". A From that is
    // not in the text would make replace throw.
    Changed.replace(Changed.find(c.From), c.From.size(), c.To);
    WriteFile(Dir / "n.net", Changed);
    EXPECT_FALSE(nn::ReadNetFile((Dir / "n.net").string(), Net, Error,
                                 [](const nn::NetFile&, std::string&) { return true; }, true));
    EXPECT_EQ(Told(Error, Dir), c.Told);
  }
}

}  // namespace
