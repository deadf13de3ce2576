// nnrun, behind ./lab run and ./lab watch: the program runs in its run
// folder, and a relative file name among its options is taken from the
// folder the command was typed in.
#include <gtest/gtest.h>

#include <algorithm>

#include "nnrunfiles.h"
#include "programrun.h"

using namespace testutil;

// Each file option's value, as the program's parser finds it (a separate
// word, joined by "=", a name's unambiguous start), taken from the user's
// folder; other values, absolute and empty names, and anything after the
// options' end are left as they are. Watched, nnview's own --transcript
// too, and its --width left alone.
TEST(LabRun, FileNamesAreTakenFromTheFolderTyped) {
  using V = std::vector<std::string>;
  const struct {
    bool watched;
    V words, taken;
  } Cases[] = {
      {false,
       {"--save-net", "x.net", "--curve=c.tsv", "--sta", "s.tsv", "--load=sub/l.net"},
       {"--save-net", "/h/x.net", "--curve=/h/c.tsv", "--sta", "/h/s.tsv", "--load=/h/sub/l.net"}},
      {false,
       {"--map", "m", "--test-data", "d", "--test-goals=g", "--every", "5", "--rate=0.1", "--no-wait"},
       {"--map", "/h/m", "--test-data", "/h/d", "--test-goals=/h/g", "--every", "5", "--rate=0.1", "--no-wait"}},
      {false,
       {"--curve", "/abs/c", "--save-net", "", "--states="},
       {"--curve", "/abs/c", "--save-net", "", "--states="}},
      {false,
       {"--curve", "-", "--save-net", "~/x", "--map", "../m"},
       {"--curve", "/h/-", "--save-net", "/h/~/x", "--map", "/h/../m"}},
      // A value that begins like an option is the option's all the same.
      {false, {"--save-net", "--curve", "c"}, {"--save-net", "/h/--curve", "c"}},
      // "--", or a word that is not an option, ends the options; "--s" is
      // ambiguous, nnview's --transcript unknown to the program.
      {false, {"--passes", "3", "--", "--curve", "c"}, {"--passes", "3", "--", "--curve", "c"}},
      {false, {"extra", "--curve", "c"}, {"extra", "--curve", "c"}},
      {false, {"--s", "x", "--transcript", "t"}, {"--s", "x", "--transcript", "t"}},
      {true,
       {"--transcript", "t.txt", "--width", "60", "--curve", "c", "--transcript=u"},
       {"--transcript", "/h/t.txt", "--width", "60", "--curve", "/h/c", "--transcript=/h/u"}},
      // --width's value is its own, whatever it says.
      {true,
       {"--width", "--transcript", "--ascii", "--save-net", "n"},
       {"--width", "--transcript", "--ascii", "--save-net", "/h/n"}},
      // After a second "--" every word is the program's (which refuses
      // --transcript).
      {true,
       {"--curve", "c", "--", "--save-net", "n", "--transcript", "t"},
       {"--curve", "/h/c", "--", "--save-net", "/h/n", "--transcript", "t"}},
  };
  for (const auto& c : Cases) {
    V Words = c.words;
    EXPECT_TRUE(nnrunfiles::FromHere(Words, c.watched, "/h"));
    EXPECT_EQ(Words, c.taken) << (c.watched ? "watched: " : "") << ::testing::PrintToString(c.words);
  }
  // A name that needs the folder typed in, when it cannot be told, is not
  // taken from anywhere else.
  V Words{"--curve", "c"}, Absolute{"--curve", "/c", "--passes", "2"};
  EXPECT_FALSE(nnrunfiles::FromHere(Words, false, ""));
  EXPECT_TRUE(nnrunfiles::FromHere(Absolute, false, ""));
}

// ./lab run from a folder of one's own: the network saved there, loaded
// from there, its states written there; nothing of them in the run folder.
TEST(LabRun, RecordsLandInTheFolderTyped) {
  TempDir Top, Here;
  fs::create_directories(Top / "build" / "bin");
  fs::create_symlink(BinDir() / "parity2", Top / "build" / "bin" / "parity2");
  fs::create_directories(Top / "examples");
  fs::copy(SourceDir() / "examples" / "parity2", Top / "examples" / "parity2");
  fs::create_directory(Here / "sub");
  const std::string Nnrun = (BinDir() / "nnrun").string(), TopName = Top.path.string();
  const fs::path Runs = Top / "build" / "runs" / "parity2";

  RunResult r = RunProgram(
      Nnrun, Here.path, "/dev/null",
      {"run", TopName, "parity2", "--passes", "10", "--save-net", "x.net", "--curve=sub/c.tsv", "--no-wait"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Here / "x.net") && fs::exists(Here / "sub" / "c.tsv")) << r.err;
  r = RunProgram(Nnrun, Here.path / "sub", "/dev/null",
                 {"run", TopName, "parity2", "--load-net", "../x.net", "--passes", "0", "--states", "s.tsv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(Here / "sub" / "s.tsv")) << r.err;
  std::vector<std::string> InRunFolder;
  for (const auto& e : fs::directory_iterator(Runs)) InRunFolder.push_back(e.path().filename().string());
  std::sort(InRunFolder.begin(), InRunFolder.end());
  EXPECT_EQ(InRunFolder, (std::vector<std::string>{"nninputs.dat", "nnoutput.dat"}));

  // A folder that is not there is the program's fault to tell, as ever,
  // now of the folder typed in.
  r = RunProgram(Nnrun, Here.path, "/dev/null",
                 {"run", TopName, "parity2", "--passes", "10", "--save-net", "no/x.net", "--no-wait"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("parity2: cannot create " + (Here / "no" / "x.net").string() + ": No such file or directory\n"),
            std::string::npos)
      << r.err;
}
