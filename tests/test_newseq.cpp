// ./lab new of sequences: a text of symbols (characters, letters, words)
// or a CSV file's runs of rows made into presentations, each a symbol's
// code (or a row) and its goal the next one's; the sequence files, the
// description, whole sequences to the test, and each refusal one line.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "nndescfile.h"
#include "nnseqfile.h"
#include "nnstruct.h"
#include "programrun.h"

using namespace testutil;

namespace {

// A lab's top folder as nnnew sees it (no compiled program, the engine in
// build/bin), holding Files.
struct SeqTop {
  // Declared first in the struct because the constructor body builds the whole tree beneath it;
  // the files the tests name, their run folders and their saved networks live under this folder
  // too.
  TempDir dir;
  explicit SeqTop(const std::map<std::string, std::string>& Files = {}) {
    // The folders come before the files and the link, since the lines below put something into
    // programs and into build/bin. The experiments folder starts empty, which the tests of
    // refusals rely on.
    for (const char* Folder : {"programs", "experiments", "build/bin"}) fs::create_directories(dir / Folder);
    WriteFile(dir / "programs" / "experiments.txt", "# list\n");
    // The keys are paths relative to the top folder, so a command can name such a file by its key
    // alone, as in --sequence t.txt.
    for (const auto& [Name, Text] : Files) WriteFile(dir / Name, Text);
    // A link rather than a copy, so the lab under test finds the engine that was built with these
    // tests.
    fs::create_symlink(BinDir() / "nnengine", dir / "build" / "bin" / "nnengine");
  }
  // The folder of an experiment given by its bare name. It is not created here, so tests can also
  // use it to see that nothing was made.
  fs::path Ex(const std::string& Name) const { return dir / "experiments" / Name; }
};

// Runs nnnew from the top folder and puts that folder's path in as the second argument: {"new",
// "chars", ...} becomes {"new", TOP, "chars", ...}. Args must hold at least the command word,
// because the insertion point is one past the first element. It is taken by value, so a caller's
// list stays as it was.
RunResult Nnnew(const SeqTop& Top, std::vector<std::string> Args) {
  Args.insert(Args.begin() + 1, Top.dir.path.string());
  return RunProgram((BinDir() / "nnnew").string(), Top.dir.path, "/dev/null", Args);
}

// The engine run on experiment Folder in Run (made, with the experiment's
// pattern and sequence files), with Options.
RunResult Engine(const fs::path& Folder, const fs::path& Run, const std::vector<std::string>& Options) {
  // The run folder must exist before the pattern files can be copied into it. The engine then
  // works on these copies in Run, while the experiment's folder reaches it as its first argument,
  // with the options after it.
  fs::create_directories(Run);
  CopyPatternFiles(Folder, Run);
  std::vector<std::string> Args{Folder.string()};
  Args.insert(Args.end(), Options.begin(), Options.end());
  return RunProgram((BinDir() / "nnengine").string(), Run, "/dev/null", Args);
}

// The head of a description ./lab new writes, of a text's symbols or of a
// CSV file's rows.
std::string Head(const std::string& Name, bool OfText) {
  // The two kinds differ in wording and also in where the lines break, so each is spelled out
  // whole. The expected files are compared byte for byte, and a change of one character in the
  // written head shows here.
  return OfText ? "# " + Name +
                      ": the experiment the lab's engine runs (its network, rows and schedule) and the symbols of\n"
                      "# its text with their codes (written by ./lab new; ./lab run and ./lab predict read it). "
                      "Fields\n# are separated by tabs.\n"
                : "# " + Name +
                      ": the experiment the lab's engine runs (its network, rows and schedule) and how a row\n"
                      "# of a CSV file becomes its inputs and goals (written by ./lab new; ./lab run and ./lab "
                      "predict\n# read it). Fields are separated by tabs; a column's number counts from 1.\n";
}

// The schedule's lines of a description as ./lab new writes them by default,
// with the order, the test and the rows (and presentations).
std::string Schedule(const std::string& Order, long Test, long Rows, const std::string& Passes = "1000") {
  // Rows is written twice, as rows and as presentations, because in the cases here the two are
  // equal: Schedule("file", 0, 5) ends in rows 5 and presentations 5. Passes is text so that it
  // lands in the line just as the command line gave it.
  return "passes\t" + Passes + "\nrate\t0.25\norder\t" + Order + "\nmomentum\t0\nseed\t1\ntest\t" +
         std::to_string(Test) + "\nsplit-seed\t1\nrows\t" + std::to_string(Rows) + "\npresentations\t" +
         std::to_string(Rows) + "\n";
}

// A plain pointer, so the expected texts wrap it in std::string before joining it to a literal;
// two character pointers cannot be added.
const char* SEQHEAD = "sequence\tinput\tgoal\tonset\n";

}  // namespace

// The files written for a small text of each kind and for a CSV file's
// runs, byte for byte: blank lines end sequences, a sequence of one
// symbol (or, of --next, one row) is left out with a note, the symbols'
// codes are one-hot in byte order or those of --codes, letters know where
// each word begins. Each description and sequence file reads back.
TEST(LabNewSequences, WritesThePresentationsOfEachKind) {
  // The three lines that follow the schedule when no option changes them. The words case spells
  // its own, since its softmax output goes with the cross-entropy error.
  const std::string Units = "activation\tlogistic\nerror\tsquared\ninit\tsystem\n";
  const struct {
    std::string Name;
    std::map<std::string, std::string> Given;  // the files the command reads
    // What follows "new" and the experiment's name, which the loop below puts in front.
    std::vector<std::string> Args;
    std::map<std::string, std::string> Files;  // the files written, but the README
    // Both are compared whole. Err holds just the notes about sequences left out, because the
    // closing hint to run the experiment is added in the comparison.
    std::string Out, Err;
    std::string Readme;  // what the README says of them
  } Cases[] = {
      {"chars",
       {{"t.txt", "ab\nc\n\n\nz\n\nbca b\n"}},
       {"--shape", "3-2-3", "--sequence", "t.txt"},
       {{"nninputs.dat", "1 0 0\n0 1 0\n0 1 0\n0 0 1\n1 0 0\n"},
        {"nnoutput.dat", "0 1 0\n0 0 1\n0 0 1\n1 0 0\n0 1 0\n"},
        {"nnseq.dat",
         "# chars sequences\n" + std::string(SEQHEAD) + "0\ta\tb\t0\n0\tb\tc\t0\n1\tb\tc\t0\n1\tc\ta\t0\n1\ta\tb\t0\n"},
        {"description.txt", Head("chars", true) + "version\t6\nshape\t3-2-3\noutput\tlogistic\n" +
                                Schedule("file", 0, 5) + Units +
                                "sequences\tcharacters\nsymbol\ta\t1\t0\t0\nsymbol\tb\t0\t1\t0\nsymbol\tc\t0\t0\t1\n"}},
       "lab: made chars, a 3-2-3 network: 5 training and 0 test presentations of 2 sequences\n",
       "lab: t.txt:5: a sequence of one symbol ('z'), left out: nothing follows it to predict\n",
       "2 sequences: 2 train (5 presentations, each one's place in `nnseq.dat`). The network has no context units"},
      {"lets",
       {{"l.txt", "ba d\xc3\xa9\n\ngu\n"},
        {"codes.txt", "# two features\nb 1 0\nd\t1 0.5\ng 1 1\na 0 0\n\xc3\xa9 0 0.5\nu 0 1\n\no 0.25 0.25\n"}},
       {"--shape", "2-3-2", "--sequence", "l.txt", "--letters", "--codes", "codes.txt", "--context", "--passes", "50"},
       {{"nninputs.dat", "1 0\n0 0\n1 0.5\n1 1\n"},
        {"nnoutput.dat", "0 0\n1 0.5\n0 0.5\n0 1\n"},
        {"nnseq.dat",
         "# lets sequences\n" + std::string(SEQHEAD) + "0\tb\ta\t0\n0\ta\td\t1\n0\td\t\xc3\xa9\t0\n1\tg\tu\t0\n"},
        {"description.txt", Head("lets", true) + "version\t6\nshape\t2-3-2\noutput\tlogistic\n" +
                                Schedule("file", 0, 4, "50") + Units +
                                "context\t3\nsequences\tletters\nsymbol\tb\t1\t0\nsymbol\td\t1\t0.5\nsymbol\tg\t1\t1\n"
                                "symbol\ta\t0\t0\nsymbol\t\xc3\xa9\t0\t0.5\nsymbol\tu\t0\t1\nsymbol\to\t0.25\t0.25\n"}},
       "lab: made lets, a 2-3-2 network: 4 training and 0 test presentations of 2 sequences\n",
       "",
       "The network has 3 context units"},
      {"words",
       {{"w.txt", "the dog runs\nthe cat\n\na cat  runs\n"}},
       {"--shape", "5-4-5", "--sequence", "w.txt", "--words", "--order", "random", "--output", "softmax"},
       {{"nninputs.dat", "0 0 0 0 1\n0 0 1 0 0\n0 0 0 1 0\n0 0 0 0 1\n1 0 0 0 0\n0 1 0 0 0\n"},
        {"nnoutput.dat", "0 0 1 0 0\n0 0 0 1 0\n0 0 0 0 1\n0 1 0 0 0\n0 1 0 0 0\n0 0 0 1 0\n"},
        {"nnseq.dat", "# words sequences\n" + std::string(SEQHEAD) +
                          "0\tthe\tdog\t0\n0\tdog\truns\t0\n0\truns\tthe\t0\n0\tthe\tcat\t0\n1\ta\tcat\t0\n"
                          "1\tcat\truns\t0\n"},
        {"description.txt", Head("words", true) + "version\t6\nshape\t5-4-5\noutput\tsoftmax\n" +
                                Schedule("random", 0, 6) +
                                "activation\tlogistic\nerror\tcross-entropy\ninit\tsystem\nsequences\twords\n"
                                "symbol\ta\t1\t0\t0\t0\t0\nsymbol\tcat\t0\t1\t0\t0\t0\nsymbol\tdog\t0\t0\t1\t0\t0\n"
                                "symbol\truns\t0\t0\t0\t1\t0\nsymbol\tthe\t0\t0\t0\t0\t1\n"}},
       "lab: made words, a 5-4-5 network: 6 training and 0 test presentations of 2 sequences\n",
       "",
       "The 5 symbols: `a` `cat` `dog` `runs` `the`"},
      {"rows",
       {{"r.csv", "id,x,y,g\nA,0,0.5,1\nA,1,0.25,0\nB,0.5,0.5,1\nA,1,1,0\n"}},
       {"--shape", "2-3-1", "--data", "r.csv", "--sequence-column", "id", "--context"},
       {{"nninputs.dat", "0 0.5\n1 0.25\n0.5 0.5\n1 1\n"},
        {"nnoutput.dat", "1\n0\n1\n0\n"},
        {"nnseq.dat", "# rows sequences\n" + std::string(SEQHEAD) + "0\t-\t-\t0\n0\t-\t-\t0\n1\t-\t-\t0\n2\t-\t-\t0\n"},
        {"description.txt", Head("rows", false) +
                                "version\t6\nshape\t2-3-1\nfields\t4\ninput\t2\tx\tas-is\ninput\t3\ty\tas-"
                                "is\ngoal\t4\tg\noutput\tlogistic\n" +
                                Schedule("file", 0, 4) + Units +
                                "context\t3\nsequences\trows\nsequence-column\t1\tid\n"}},
       "lab: made rows, a 2-3-1 network: 4 training and 0 test presentations of 3 sequences\n",
       "",
       "each run of rows of one value in column `id` a sequence"},
      {"next",
       {{"n.csv", "id,x\n1,0\n1,1\n2,0.5\n3,1\n3,0\n"}},
       {"--shape", "1-2-1", "--data", "n.csv", "--sequence-column", "1", "--next"},
       {{"nninputs.dat", "0\n1\n"},
        {"nnoutput.dat", "1\n0\n"},
        {"nnseq.dat", "# next sequences\n" + std::string(SEQHEAD) + "0\t-\t-\t0\n1\t-\t-\t0\n"},
        {"description.txt", Head("next", false) +
                                "version\t6\nshape\t1-2-1\nfields\t2\ninput\t2\tx\tas-is\noutput\tlogistic\n" +
                                Schedule("file", 0, 2) + Units + "sequences\tnext\nsequence-column\t1\tid\n"}},
       "lab: made next, a 1-2-1 network: 2 training and 0 test presentations of 2 sequences\n",
       "lab: n.csv:4: a sequence of one row, left out: no next row follows it to predict\n",
       "its goals the next row's inputs"},
      {"whole",
       {{"s.csv", "a,b\n0,10\n2,20\n4,40\n"}},
       {"--shape", "2-2-2", "--data", "s.csv", "--next", "--scale"},
       {{"nninputs.dat", "0 0\n0.5 0.333333343\n"},
        {"nnoutput.dat", "0.5 0.333333343\n1 1\n"},
        {"nnseq.dat", "# whole sequences\n" + std::string(SEQHEAD) + "0\t-\t-\t0\n0\t-\t-\t0\n"},
        {"description.txt", Head("whole", false) +
                                "version\t6\nshape\t2-2-2\nfields\t2\ninput\t1\ta\tscale\t0\t4\t1\n"
                                "input\t2\tb\tscale\t10\t40\t1\noutput\tlogistic\n" +
                                Schedule("file", 0, 2) + Units + "sequences\tnext\n"}},
       "lab: made whole, a 2-2-2 network: 2 training and 0 test presentations of 1 sequence\n",
       "",
       "The rows are one sequence"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // A new top for each case, so that no file of an earlier case can be found by a later one.
    SeqTop Top(c.Given);
    std::vector<std::string> Args = {"new", c.Name};
    Args.insert(Args.end(), c.Args.begin(), c.Args.end());
    const RunResult r = Nnnew(Top, Args);
    // Fatal, as the checks below read files that exist only after a success. It ends the whole
    // test, so the cases after a failed one are not run.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.Out);
    EXPECT_EQ(r.err, c.Err + "lab: run it with ./lab run " + c.Name + "\n");
    // The names found are compared as a set with those expected, which catches an extra file as
    // well as a lacking one; with no --test, for example, test files would be extra.
    std::set<std::string> Made;
    for (const auto& e : fs::directory_iterator(Top.Ex(c.Name))) Made.insert(e.path().filename().string());
    // The README is expected by name but is not in Files, because it is searched for one passage
    // instead of being compared whole.
    std::set<std::string> Expected = {"README.md"};
    for (const auto& [Name, Text] : c.Files) {
      Expected.insert(Name);
      EXPECT_EQ(ReadFile(Top.Ex(c.Name) / Name), Text) << Name;
    }
    EXPECT_EQ(Made, Expected);
    EXPECT_NE(ReadFile(Top.Ex(c.Name) / "README.md").find(c.Readme), std::string::npos);
    // What the engine reads of them: the description, and a place for
    // every presentation.
    nn::DescFile D;
    nn::SeqFile S;
    std::string Error;
    EXPECT_TRUE(nn::ReadDescFile((Top.Ex(c.Name) / "description.txt").string(), "d", D, Error)) << Error;
    EXPECT_TRUE(nn::ReadSeqFile((Top.Ex(c.Name) / "nnseq.dat").string(), "s", S, Error)) << Error;
    // Rows and places must pair up one to one: line k of the pattern files is presentation k of
    // the sequence file. The description's own count has to agree as well.
    EXPECT_EQ(S.Count(), static_cast<long>(Lines(ReadFile(Top.Ex(c.Name) / "nninputs.dat")).size()));
    EXPECT_EQ(S.Count(), D.Rows);
    // Reading the files back is not enough to show that they fit together, so the engine trains on
    // them too. Two passes keep this short, in place of the 1000 or 50 the description asks for.
    const RunResult Ran = Engine(Top.Ex(c.Name), Top.dir / "run", {"--quiet", "--no-wait", "--passes", "2"});
    EXPECT_EQ(Ran.status, 0) << Ran.err;
    // A search backwards from position 0 can match only at the very start, so this checks how the
    // output begins.
    EXPECT_EQ(Ran.out.rfind("training: 2 passes, sse ", 0), 0u) << Ran.out;
  }
}

// --test N takes N whole sequences, chosen as rows are (the split seed's
// shuffle of their numbers, the first N): each sequence's presentations
// all train or all test, their numbers together count the text's
// sequences, and the description's test counts the test presentations.
TEST(LabNewSequences, TheTestTakesWholeSequences) {
  // Each sequence's first word names it; the lengths differ.
  const std::vector<std::vector<std::string>> Text = {{"s0", "a", "b"},           {"s1", "a"}, {"s2", "a", "b", "c"},
                                                      {"s3", "a", "b", "c", "d"}, {"s4", "x"}, {"s5", "y", "z"}};
  // The words of a sequence go on one line, each followed by a space, and three line ends then
  // leave two blank lines. Several blank lines in a row must still count as one break, or the
  // sequence numbers below would not match the places in Text.
  std::string Written;
  for (const auto& Words : Text) {
    for (const std::string& Word : Words) Written += Word + " ";
    Written += "\n\n\n";
  }
  SeqTop Top({{"t.txt", Written}});
  // The text has 13 different words: s0 to s5, then a b c d, then x y z. Hence 13 inputs and 13
  // outputs with one-hot codes. The lengths 3 2 4 5 2 3 also give 2+1+3+4+1+2 = 13 presentations;
  // that the two numbers are equal is a coincidence to watch when changing Text.
  const RunResult r = Nnnew(Top, {"new", "split", "--shape", "13-4-13", "--sequence", "t.txt", "--words", "--test", "2",
                                  "--split-seed", "7"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The sequence numbers in text order, which the shuffle below permutes. It must list as many as
  // Text has entries.
  std::vector<long> Order = {0, 1, 2, 3, 4, 5};
  // The seed must be that of --split-seed above, since the expected choice is worked out here with
  // the same generator.
  nn::srand(7);
  // Shuffles from the last place down, swapping place i with one of 0 to i. Place 0 needs no swap,
  // so there are five steps for six sequences.
  for (long i = 5; i > 0; i--)
    std::swap(Order[i], Order[(static_cast<long>(nn::rand()) * 32768 + nn::rand()) % (i + 1)]);
  // The shuffled order holds no number twice, so these are two different sequences. A set makes
  // the membership test in the loop below simple.
  const std::set<long> Chosen = {Order[0], Order[1]};
  nn::SeqFile Train, Test;
  nn::DescFile D;
  std::string Error;
  ASSERT_TRUE(nn::ReadSeqFile((Top.Ex("split") / "nnseq.dat").string(), "s", Train, Error)) << Error;
  ASSERT_TRUE(nn::ReadSeqFile((Top.Ex("split") / "nntestseq.dat").string(), "s", Test, Error)) << Error;
  ASSERT_TRUE(nn::ReadDescFile((Top.Ex("split") / "description.txt").string(), "d", D, Error)) << Error;
  // A sequence of n words makes n - 1 presentations, as its last word has nothing after it. Were
  // s2 and s4 chosen, that would be 3 + 1 = 4, not the 2 given to --test.
  long Tested = 0;
  for (const long s : Chosen) Tested += static_cast<long>(Text[s].size()) - 1;
  EXPECT_EQ(Test.Count(), Tested);
  EXPECT_EQ(Train.Count() + Test.Count(), 13);
  // The command line counts sequences, while the description counts presentations, so this is
  // Tested and not 2. The rows, in turn, count the training presentations alone.
  EXPECT_EQ(D.Schedule->Test, Tested);
  EXPECT_EQ(D.Rows, 13 - Tested);
  const RunResult Ran = Engine(Top.Ex("split"), Top.dir / "run", {"--quiet", "--no-wait", "--passes", "2"});
  EXPECT_EQ(Ran.status, 0) << Ran.err;
  // The leading line end requires the test's result to begin a line of its own, after the
  // training's.
  EXPECT_NE(Ran.out.find("\ntest: right "), std::string::npos) << Ran.out;
  EXPECT_NE(Ran.out.find(" of " + std::to_string(Tested) + ", sse "), std::string::npos) << Ran.out;
  EXPECT_EQ(r.out, "lab: made split, a 13-4-13 network: " + std::to_string(13 - Tested) + " training and " +
                       std::to_string(Tested) + " test presentations of 6 sequences\n");
  // Each presentation in its place: the sequence's number its place in the
  // text, its symbols the text's, in the file of its sequence; the
  // pattern rows are the symbols' codes.
  const std::vector<std::string> TestIn = Lines(ReadFile(Top.Ex("split") / "nnintest.dat")),
                                 TrainOut = Lines(ReadFile(Top.Ex("split") / "nnoutput.dat"));
  // Fatal because the loop indexes these lines by the presentation's number.
  ASSERT_EQ(static_cast<long>(TestIn.size()), Test.Count());
  ASSERT_EQ(static_cast<long>(TrainOut.size()), Train.Count());
  // Writes a symbol's code as its pattern row would be: with two symbols, the second is "0 1".
  // Going through int turns 1.0 into "1" where a double would print its decimals, which holds here
  // because one-hot codes are whole numbers. An unknown symbol gives "none", which equals no row,
  // so the comparison fails with a readable message.
  const auto Code = [&](const std::string& Symbol) {
    for (const nn::DescSymbol& S : D.Symbols)
      if (S.Name == Symbol) {
        std::string Line;
        for (const double v : S.Code) Line += (Line.empty() ? "" : " ") + std::to_string(static_cast<int>(v));
        return Line;
      }
    return std::string("none");
  };
  // One loop serves both files; comparing F with &Test then tells which expectations apply.
  for (const nn::SeqFile* F : {&Train, &Test})
    for (long k = 0; k < F->Count(); k++) {
      // The numbers are places in the whole text, not counted afresh in each file, so they can
      // index Text directly whichever file they come from.
      const long s = F->Sequence[k], p = F->Position[k];
      SCOPED_TRACE("sequence " + std::to_string(s) + " position " + std::to_string(p));
      // Checks both directions at once: a chosen sequence found in the training file fails, and so
      // does an unchosen one found in the test file.
      EXPECT_EQ(Chosen.count(s) == 1, F == &Test);
      // Fatal, since the goal below is read from place p + 1. In s1, which has two words, only
      // position 0 is allowed.
      ASSERT_LT(p + 1, static_cast<long>(Text[s].size()));
      EXPECT_EQ(F->Input[k], Text[s][p]);
      EXPECT_EQ(F->Goal[k], Text[s][p + 1]);
      EXPECT_EQ((F == &Test ? TestIn : TrainOut)[k], Code(F == &Test ? F->Input[k] : F->Goal[k]));
    }
}

// Each mistake in a text, a codes file or the options of sequences is one
// line and exit status 2, with nothing written.
TEST(LabNewSequences, EachMistakeIsOneLineAndNothingIsWritten) {
  // Every case gets all of these files, so a refusal comes from its options and not from a lacking
  // file, except where the name is meant to be missing. The NUL text needs its length of 7 spelled
  // out, because a string made from the bare literal would stop at the zero byte. The codes of
  // neg.codes are distinct, of one length and cover a to d, so only their range or the shape can
  // be refused.
  const std::map<std::string, std::string> Given = {
      {"abcd.txt", "ab\ncd\n"},
      {"empty.txt", ""},
      {"blank.txt", "  \n\n \t\n"},
      {"one.txt", "\na\n"},
      {"ones.txt", "a\n\nb\n\n"},
      {"same.txt", "a a\naa\n"},
      {"nul.txt", std::string("ab\nc\0d\n", 7)},
      {"ab.codes", "a 0 1\nb 1 0\n"},
      {"bad.codes", "a 0 1\nb 1 x\n"},
      {"nocode.codes", "a 0 1\nb\n"},
      {"len.codes", "a 0 1\n# b\nb 1 0 1\n"},
      {"dup.codes", "a 0 1\nb 1 0\na 1 1\n"},
      {"twin.codes", "a 0 1\nb 1 0\n\nc 0 1\n"},
      {"wide.codes", "ab 0 1\n"},
      {"neg.codes", "a -1 1\nb 1 0\nc 0 0\nd 1 1\n"},
      {"empty.codes", "# nothing\n\n"},
      {"s.csv", "id,x,y,g\n1,0,0.5,1\n1,1,2.5,0\n2,0.5,0.5,1\n"},
  };
  const struct {
    std::vector<std::string> args;
    std::string said;  // after "lab: "
  } Cases[] = {
      {{"--shape", "2-2-2", "--sequence", "missing.txt"}, "cannot open missing.txt: No such file or directory"},
      {{"--shape", "2-2-2", "--sequence", "experiments"}, "experiments is a folder, not a text"},
      {{"--shape", "2-2-2", "--sequence", "empty.txt"}, "empty.txt: holds no symbol: nothing to predict"},
      {{"--shape", "2-2-2", "--sequence", "blank.txt"}, "blank.txt: holds no symbol: nothing to predict"},
      {{"--shape", "2-2-2", "--sequence", "one.txt"}, "one.txt: holds a single symbol ('a'): nothing to predict"},
      {{"--shape", "2-2-2", "--sequence", "ones.txt"},
       "ones.txt: no sequence of it holds two symbols or more (a blank line ends a sequence): nothing to predict"},
      {{"--shape", "2-2-2", "--sequence", "same.txt"},
       "same.txt: its sequences hold one symbol only ('a'): nothing to predict"},
      {{"--shape", "2-2-2", "--sequence", "nul.txt"}, "nul.txt:2: holds a NUL byte: a text of symbols is text"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "ab.codes"},
       "abcd.txt:2: symbol 'c' is not in ab.codes"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "bad.codes"},
       "bad.codes:2: 'x' is not a number: a line is a symbol, then its code's numbers"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "nocode.codes"},
       "nocode.codes:2: symbol 'b' has no code: a line is a symbol, then its code's numbers"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "len.codes"},
       "len.codes:3: the code of 'b' has 3 numbers, and those before it 2: every code is of one length"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "dup.codes"},
       "dup.codes:3: a second code of 'a' (the first is on line 1)"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "twin.codes"},
       "twin.codes:4: the code of 'c' is that of 'a' (line 1): the network cannot tell them apart"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "wide.codes"},
       "wide.codes:1: 'ab' is not one character, and the text is read a character at a time (--words reads a word a "
       "symbol)"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "empty.codes"},
       "empty.codes: holds no code: a line is a symbol, then its code's numbers"},
      {{"--shape", "2-2-2", "--sequence", "abcd.txt", "--codes", "neg.codes"},
       "neg.codes: the code of 'a' holds -1, outside 0..1, where logistic outputs cannot reach (the goals are the "
       "next symbols' codes): --output tanh for codes of -1..1, linear for any"},
      {{"--shape", "3-2-4", "--sequence", "abcd.txt"},
       "--shape 3-2-4: the one-hot codes of the symbols of abcd.txt are 4 numbers, so the network has 4 inputs and 4 "
       "outputs (--shape 4-2-4)"},
      {{"--shape", "4-2-4", "--sequence", "abcd.txt", "--codes", "neg.codes", "--output", "tanh"},
       "--shape 4-2-4: the codes of neg.codes are 2 numbers, so the network has 2 inputs and 2 outputs (--shape "
       "2-2-2)"},
      {{"--shape", "4-2-4", "--sequence", "abcd.txt", "--letters", "--words"},
       "--letters and --words are two ways to read a text: give one"},
      {{"--shape", "4-2-4", "--sequence", "abcd.txt", "--data", "s.csv"},
       "--sequence reads a text of symbols, --data a CSV file: give one"},
      {{"--shape", "4-2-4", "--sequence", "abcd.txt", "--scale"},
       "--scale is an option of a CSV file's rows (--data), not of a text's sequences (--sequence)"},
      {{"--shape", "4-2-4", "--sequence", "abcd.txt", "--next"},
       "--next is an option of a CSV file's rows (--data), not of a text's sequences (--sequence)"},
      {{"--shape", "2-3-1", "--data", "s.csv", "--codes", "ab.codes"},
       "--codes reads the text of --sequence TEXT, and there is none"},
      {{"--shape", "4-2-4", "--sequence", "abcd.txt", "--order", "drawn"},
       "--order drawn presents rows drawn one at a time, which breaks the sequences: --order file, or random (whole "
       "sequences shuffled)"},
      {{"--shape", "4-2-4", "--sequence", "abcd.txt", "--test", "1"}, "--test 1 leaves no training sequence of the 1"},
      {{"--shape", "2-3-1", "--data", "s.csv", "--sequence-column", "id", "--test", "2"},
       "--test 2 leaves no training sequence of the 2"},
      {{"--shape", "4-4", "--sequence", "abcd.txt", "--context"},
       "--context: the shape 4-4 has no hidden layer for context units to copy"},
      {{"--shape", "3-2-1", "--data", "s.csv", "--context"},
       "--context: context units carry a sequence along, and there is none: give --sequence TEXT, or --data with "
       "--sequence-column or --next"},
      {{"--shape", "2-3-1", "--data", "s.csv", "--sequence-column", "id", "--next"},
       "--next: the goals are the next row's inputs, so 2-3-1 wants as many outputs as inputs (--shape 2-3-2)"},
      {{"--shape", "2-3-2", "--data", "s.csv", "--sequence-column", "id", "--next", "--classes"},
       "--next: the goals are the next row's inputs, not a class: leave out --classes"},
      {{"--shape", "2-3-2", "--data", "s.csv", "--sequence-column", "id", "--next", "--goal", "g"},
       "--next: the goals are the next row's inputs, and no column is a goal: leave out --goal"},
      {{"--shape", "2-3-1", "--data", "s.csv", "--sequence-column", "kind"},
       "--sequence-column: 'kind' is no column of s.csv's header"},
      {{"--shape", "2-3-1", "--data", "s.csv", "--sequence-column", "5"},
       "--sequence-column: column 5 is beyond the 4 fields of a row of s.csv"},
      {{"--shape", "3-3-1", "--data", "s.csv", "--sequence-column", "id"},
       "s.csv:2: rows of 4 fields, and 3-3-1 wants 5 (3 inputs, 1 goals and a sequence column)"},
      {{"--shape", "3-3-3", "--data", "s.csv", "--sequence-column", "id", "--next"},
       "--next: the goals are the next row's inputs, and y is 2.5 as the network takes it, outside 0..1, where "
       "logistic "
       "outputs cannot reach: --scale maps the inputs to 0..1, or --output linear learns goals of any size"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.said);
    // A new top for each case keeps the emptiness check at the end of the loop about this command
    // alone.
    SeqTop Top(Given);
    std::vector<std::string> Args = {"new", "x"};
    Args.insert(Args.end(), c.args.begin(), c.args.end());
    const RunResult r = Nnnew(Top, Args);
    EXPECT_EQ(r.status, 2);
    // Equality with the whole error text is what holds the refusal to one line: a second message
    // or a usage text would fail it.
    EXPECT_EQ(r.err, "lab: " + c.said + "\n");
    EXPECT_EQ(r.out, "");
    // Looks at the parent folder rather than at x, so a leftover under any other name is noticed
    // as well.
    EXPECT_TRUE(fs::is_empty(Top.dir / "experiments")) << "something was written";
  }
  // ./lab data makes no sequences.
  SeqTop Top(Given);
  // Here the output folder is the last argument, "out", and it would be made under the top, not
  // under experiments; that is why the check below looks there.
  const RunResult r = Nnnew(Top, {"data", "s.csv", "--shape", "2-3-2", "--next", "out"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "lab: --next is an option of ./lab new, not of ./lab data\n");
  EXPECT_FALSE(fs::exists(Top.dir / "out"));
}

// A copy of an experiment of sequences takes its sequence files with its
// pattern files; its context units follow the first hidden layer of
// --shape, and --context gives a copy them. No copy of sequences draws
// its rows, and none of rows takes context units.
TEST(LabNewSequences, ACopyKeepsItsSequences) {
  // The letters are a b d g i u, hence 6 inputs and 6 outputs. Both sequences have five letters, b
  // a d i i and g u u b a, so the split is 4 training and 4 test presentations whichever of them
  // is chosen for the test.
  SeqTop Top({{"l.txt", "ba dii\n\nguu ba\n"}, {"xor.csv", "a,b,y\n0,0,0\n0,1,1\n1,0,1\n1,1,0\n"}});
  // The xor experiment has no sequences and serves only the refusal of --context further down. The
  // first list names its type because the loop takes the element type from it; the bare braces
  // after it could not supply one.
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"new", "lets", "--shape", "6-2-6", "--sequence", "l.txt", "--letters", "--test", "1"},
        {"new", "xor", "--shape", "2-2-1", "--data", "xor.csv"}}) {
    const RunResult r = Nnnew(Top, Args);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Context is the count expected in the copy. For 6-4-3-6 it is 4, the first hidden layer, and
  // not the 3 of the second. The other copy gives neither --shape nor --context, so it keeps 6-2-6
  // and the source's lack of context units.
  const struct {
    std::vector<std::string> Options;
    std::string Shape;
    int Context;
  } Copies[] = {{{"--context", "--shape", "6-4-3-6"}, "6-4-3-6", 4}, {{"--passes", "7"}, "6-2-6", 0}};
  const std::string Source = ReadFile(Top.Ex("lets") / "description.txt");
  for (const auto& c : Copies) {
    SCOPED_TRACE(c.Shape);
    // The copy goes into a folder of its own, named by a path instead of a bare name, and a new
    // one for each case leaves the name "copy" free again. The message must still call it by the
    // last part of the path.
    TempDir Own;
    const fs::path Copy = Own / "copy";
    std::vector<std::string> Args = {"new", Copy.string(), "--like", "lets"};
    Args.insert(Args.end(), c.Options.begin(), c.Options.end());
    const RunResult r = Nnnew(Top, Args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "lab: made copy, a " + c.Shape + " network like lets: 4 training and 4 test presentations\n");
    // The files are compared with the source's own, both training and test, so the split has to be
    // carried over as it is. The new shape may change the hidden layers freely, since the rows
    // depend on the 6 inputs and 6 outputs alone.
    for (const char* File :
         {"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat", "nnseq.dat", "nntestseq.dat"})
      EXPECT_EQ(ReadFile(Copy / File), ReadFile(Top.Ex("lets") / File)) << File;
    nn::DescFile D;
    std::string Error;
    ASSERT_TRUE(nn::ReadDescFile((Copy / "description.txt").string(), "d", D, Error)) << Error;
    EXPECT_EQ(D.Context, c.Context);
    EXPECT_EQ(D.Sequences, "letters");
    // Six symbols, as many as the source's text has; the copy has no text to find them in and must
    // take them from the description.
    EXPECT_EQ(D.Symbols.size(), 6u);
    // The rest as the copied: its symbol lines among them.
    const std::string Copied = ReadFile(Copy / "description.txt");
    // Compared from the sequences line to the end. The context line is written before that one, so
    // the copy that gains context units still matches here.
    EXPECT_EQ(Copied.substr(Copied.find("\nsequences\t")), Source.substr(Source.find("\nsequences\t")));
  }
  // These commands share the top made above, which works because a refused command leaves no x
  // behind to get in the way of the next.
  const struct {
    std::vector<std::string> Args;
    std::string Said;
  } Refused[] = {
      {{"new", "x", "--like", "lets", "--order", "drawn"},
       "--order drawn presents rows drawn one at a time, which breaks the sequences: --order file, or random (whole "
       "sequences shuffled)"},
      {{"new", "x", "--like", "lets", "--context", "--shape", "6-6"},
       "--context: the shape 6-6 has no hidden layer for context units to copy"},
      {{"new", "x", "--like", "xor", "--context"},
       "--context: context units carry a sequence along, and xor has no sequences"},
      {{"new", "x", "--like", "lets", "--words"},
       "--words is an option of an experiment made from a text or a CSV file, not of --like (which takes --shape, "
       "--activation, --output, --error, --init, --passes, --rate, --order, --momentum, --seed, --context, --force "
       "and --about)"},
  };
  for (const auto& c : Refused) {
    SCOPED_TRACE(c.Said);
    const RunResult r = Nnnew(Top, c.Args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lab: " + c.Said + "\n");
    EXPECT_FALSE(fs::exists(Top.Ex("x")));
  }
}

namespace {

// The fields of a CSV line without quotes.
std::vector<std::string> Fields(const std::string& Line) {
  // Empty fields between commas are kept, but one after a final comma is not: "a,,b" gives three
  // fields and "a," gives one. An empty line gives none. The callers therefore check the number of
  // fields before they index them.
  std::vector<std::string> Out;
  std::stringstream Parts(Line);
  for (std::string Part; std::getline(Parts, Part, ',');) Out.push_back(Part);
  return Out;
}

}  // namespace

// ./lab predict on a text experiment: a new text read as the experiment's
// text is, each presentation's predicted next symbol the one the engine
// names for it when the same presentations are its test rows (the pattern
// and sequence files ./lab new makes of that text), and the score its test
// pass's. A symbol the experiment does not know is refused in one line.
TEST(LabPredictSequences, TellsEachSymbolsPredictedNextOne) {
  // All six letters of l.txt also occur in new.txt, so both experiments give the letters the same
  // one-hot codes, and a network trained on one can read the patterns of the other. Change one
  // text and the other may need the same letters added or removed.
  SeqTop Top({{"l.txt", "ba dii guuu\n\ndii ba guuu ba\n\nguuu dii ba\n"},
              {"new.txt", "guuu ba\n\nb\n\ndii dii ba gu\n"},
              {"odd.txt", "ba\nbo\n"}});
  // The lets experiment is the one trained; seen is made only for its pattern and sequence files,
  // which the engine gets as test data. The name is compared as a std::string because two
  // character pointers would compare addresses.
  for (const char* Name : {"lets", "seen"}) {
    const RunResult r =
        Nnnew(Top, {"new", Name, "--shape", "6-8-6", "--sequence", Name == std::string("lets") ? "l.txt" : "new.txt",
                    "--letters", "--context", "--passes", "300", "--rate", "0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Given by its path under the top because the engine and nnnew run in different folders, and
  // both must find the same network.
  const fs::path Net = Top.dir / "lets.net";
  // No --passes here, so the description's 300 passes apply.
  const RunResult Trained =
      Engine(Top.Ex("lets"), Top.dir / "run", {"--quiet", "--no-wait", "--save-net", Net.string()});
  ASSERT_EQ(Trained.status, 0) << Trained.err;
  // The engine's own test pass of the new text's presentations.
  const fs::path Seen = Top.Ex("seen");
  // With 0 passes the loaded weights are not trained further, so the engine and ./lab predict
  // judge the same network. The presentations come from seen, while the network's description is
  // still that of lets.
  const RunResult Tested =
      Engine(Top.Ex("lets"), Top.dir / "test",
             {"--no-wait", "--load-net", Net.string(), "--passes", "0", "--test-data", (Seen / "nninputs.dat").string(),
              "--test-goals", (Seen / "nnoutput.dat").string(), "--test-sequences", (Seen / "nnseq.dat").string()});
  ASSERT_EQ(Tested.status, 0) << Tested.err;
  std::vector<std::string> Told;  // "sequence,position,input,predicted,next" of each test line
  // Picks out the lines of nine words that start with "seq" and have "predicted" as the eighth;
  // shorter or other lines are skipped. The goal comes before the prediction in the engine's line
  // but after it in the CSV, so the two change places: goal u and prediction b at position 1 of
  // sequence 0, with input u, give "0,1,u,b,u".
  for (const std::string& Line : Lines(Tested.out)) {
    std::stringstream Words(Line);
    std::string Seq, Sequence, Pos, Position, Input, Arrow, Goal, Predicted, Symbol;
    if (!(Words >> Seq >> Sequence >> Pos >> Position >> Input >> Arrow >> Goal >> Predicted >> Symbol) ||
        Seq != "seq" || Predicted != "predicted")
      continue;
    Told.push_back(Sequence + "," + Position + "," + Input + "," + Symbol + "," + Goal);
  }
  // The engine's lines of the test pass follow those of the last training pass.
  ASSERT_GE(Told.size(), 14u);
  Told.erase(Told.begin(), Told.end() - 14);
  // No --letters is given: how to read the text, and the symbols' codes, must come from the
  // experiment.
  const RunResult Predicted = Nnnew(Top, {"predict", "lets", "--load-net", Net.string(), "--data", "new.txt"});
  ASSERT_EQ(Predicted.status, 0) << Predicted.err;
  const std::vector<std::string> Out = Lines(Predicted.out);
  // A head line and the 14 presentations.
  ASSERT_EQ(Out.size(), 15u) << Predicted.out;
  EXPECT_EQ(Out[0], "sequence,position,input,predicted,next,right");
  long Right = 0;
  // Out has the head line first, so presentation k is on line k + 1.
  for (size_t k = 0; k < Told.size(); k++) {
    const std::vector<std::string> F = Fields(Out[k + 1]);
    ASSERT_EQ(F.size(), 6u) << Out[k + 1];
    EXPECT_EQ(F[0] + "," + F[1] + "," + F[2] + "," + F[3] + "," + F[4], Told[k]);
    // The last column has to follow from the two before it in the same row, and the count kept
    // below is checked against the engine's own score.
    EXPECT_EQ(F[5], F[3] == F[4] ? "1" : "0");
    Right += F[5] == "1";
  }
  // Takes the last such line, skipping its 12 characters of label. With "9 of 14, sse ..." left
  // over, the part before the comma is the score that predict must print, and the part before the
  // space is the number right.
  const std::string Score = Tested.out.substr(Tested.out.rfind("test: right ") + 12);
  EXPECT_EQ(Predicted.err,
            "lab: new.txt:3: a sequence of one symbol ('b'), left out: nothing follows it to predict\n"
            "lab: right " +
                Score.substr(0, Score.find(',')) + "\n");
  EXPECT_EQ(Score.substr(0, Score.find(' ')), std::to_string(Right));
  // The first line of odd.txt could be read, yet the output must be empty: the whole text is
  // checked before anything is printed, even the head line.
  const RunResult Odd = Nnnew(Top, {"predict", "lets", "--load-net", Net.string(), "--data", "odd.txt"});
  EXPECT_EQ(Odd.status, 2);
  EXPECT_EQ(Odd.err, "lab: odd.txt:2: symbol 'o' is not in lets's symbols (experiments/lets/description.txt)\n");
  EXPECT_EQ(Odd.out, "");
}

// ./lab predict on a CSV file's sequences: the rows run through the runs
// of their sequence column (a row that starts a run starts its context
// afresh, so the same rows in other runs predict otherwise after the
// first); of --next, each row but a run's last predicts the next row, in
// the file's units (the scaling undone), beside it and the error.
TEST(LabPredictSequences, RowsRunThroughTheirSequences) {
  // The new files have their columns in another order than the training files, so they come out
  // right only if columns are found by name. one.csv and two.csv hold the same numbers and differ
  // in the ids: A A A is one run, while A B B starts a second run at the second row.
  SeqTop Top({{"r.csv", "id,x,y,g\nA,0,0.5,1\nA,1,0.25,0\nB,0.5,0.5,1\nB,1,1,0\n"},
              {"one.csv", "y,x,id,g\n0.5,0,A,1\n0.25,1,A,0\n0.5,0.5,A,1\n"},
              {"two.csv", "y,x,id,g\n0.5,0,A,1\n0.25,1,B,0\n0.5,0.5,B,1\n"},
              {"s.csv", "k,a,b\n1,0,10\n1,2,20\n1,4,40\n2,1,15\n2,3,30\n"},
              {"snew.csv", "k,b,a\n7,10,0\n7,20,2\n8,30,3\n9,40,4\n9,10,1\n"},
              {"noid.csv", "x,y,g\n0,0.5,1\n"}});
  // The second experiment scales a from 0..4 and b from 10..40 to 0..1, so its predictions must be
  // scaled back before they are shown.
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"new", "rows", "--shape", "2-3-1", "--data", "r.csv", "--sequence-column", "id",
                                 "--context"},
        {"new", "next", "--shape", "2-3-2", "--data", "s.csv", "--sequence-column", "k", "--next", "--scale",
         "--context", "--output", "linear"}}) {
    const RunResult r = Nnnew(Top, Args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Args[1] is the experiment's name, so each gets its own run folder and network: runrows with
    // rows.net, runnext with next.net.
    const RunResult Trained =
        Engine(Top.Ex(Args[1]), Top.dir / ("run" + Args[1]),
               {"--quiet", "--no-wait", "--passes", "100", "--save-net", (Top.dir / (Args[1] + ".net")).string()});
    ASSERT_EQ(Trained.status, 0) << Trained.err;
  }
  std::vector<std::vector<std::string>> Rows;  // of one.csv, then of two.csv
  for (const char* Csv : {"one.csv", "two.csv"}) {
    const RunResult r = Nnnew(Top, {"predict", "rows", "--load-net", (Top.dir / "rows.net").string(), "--data", Csv});
    ASSERT_EQ(r.status, 0) << r.err;
    Rows.push_back(Lines(r.out));
    ASSERT_EQ(Rows.back().size(), 4u) << r.out;
    // Inputs are shown in the experiment's order, x then y, although the new files have y first.
    // This is also why whole lines of the two outputs can be compared below.
    EXPECT_EQ(Rows.back()[0], "x,y,predicted g,g,error g");
  }
  EXPECT_EQ(Rows[0][1], Rows[1][1]);  // the first row, at the start of its sequence in both
  // Both rows have the same inputs and goal, so any difference lies in the context: in one.csv it
  // carries over from the first row, in two.csv it starts afresh.
  EXPECT_NE(Rows[0][2], Rows[1][2]);  // the second: after the first, or at its own start
  const RunResult Next =
      Nnnew(Top, {"predict", "next", "--load-net", (Top.dir / "next.net").string(), "--data", "snew.csv"});
  ASSERT_EQ(Next.status, 0) << Next.err;
  const std::vector<std::string> Out = Lines(Next.out);
  // A head line and two presentations: one from the run of 7, one from the run of 9, and none from
  // 8, which has a single row.
  ASSERT_EQ(Out.size(), 3u) << Next.out;
  EXPECT_EQ(Out[0], "a,b,predicted a,predicted b,next a,next b,error a,error b");
  // Written in the order a, b, though snew.csv has b first. The line "7,10,0" is thus a 0, b 10,
  // and its next row a 2, b 20.
  const std::vector<std::vector<double>> Given = {{0, 10, 2, 20}, {4, 40, 1, 10}};  // each row, and the next
  double Squares = 0;
  for (size_t k = 0; k < Given.size(); k++) {
    const std::vector<std::string> F = Fields(Out[k + 1]);
    ASSERT_EQ(F.size(), 8u) << Out[k + 1];
    // Columns 2 and 3 are predictions with no fixed value, so they are stepped over: c of 0 and 1
    // read fields 0 and 1, c of 2 and 3 read fields 4 and 5.
    for (size_t c = 0; c < 4; c++) EXPECT_EQ(std::stod(F[c < 2 ? c : c + 2]), Given[k][c]) << Out[k + 1];
    // In the file's units: b, of 10 to 40, is 0 to 1 to the network.
    EXPECT_GT(std::stod(F[3]), 5.0) << Out[k + 1];
    for (size_t u = 0; u < 2; u++) {
      // Fixes the sign as well: the error is the prediction minus the actual next value, so a
      // prediction too high is positive. The tolerance allows for the rounding of the printed
      // numbers.
      EXPECT_NEAR(std::stod(F[6 + u]), std::stod(F[2 + u]) - Given[k][2 + u], 1e-6) << Out[k + 1];
      // Summed from the errors as printed, in the file's units, since the score to compare with is
      // in those units too.
      Squares += std::pow(std::stod(F[6 + u]), 2);
    }
  }
  char Rmse[80];
  // The mean is over 4 numbers, two presentations of two outputs, while the message counts the 2
  // presentations. Six significant digits must match those that predict prints, because the
  // comparison is of text.
  std::snprintf(Rmse, sizeof Rmse, "%.6g", std::sqrt(Squares / 4));
  EXPECT_EQ(Next.err,
            "lab: snew.csv:4: a sequence of one row, left out: no next row follows it to predict\n"
            "lab: root-mean-square error " +
                std::string(Rmse) + " over 2 presentations\n");
  const RunResult Missing =
      Nnnew(Top, {"predict", "rows", "--load-net", (Top.dir / "rows.net").string(), "--data", "noid.csv"});
  EXPECT_EQ(Missing.status, 2);
  EXPECT_EQ(Missing.err, "lab: noid.csv:1: no column 'id', the sequence column of rows\n");
}
