// What the READMEs quote of a run is what the programs print and write now:
// the example READMEs' transcript excerpts, and the main README's samples
// of the file formats.
#include <gtest/gtest.h>

#include "programrun.h"

using namespace testutil;

namespace {

// The fenced blocks of a Markdown text, without their fences: those of
// output (a plain fence), not those of commands ("```sh").
std::vector<std::string> Blocks(const std::string& Text) {
  std::vector<std::string> Out;
  bool Inside = false, Output = false;
  std::string Block;
  for (const std::string& Line : Lines(Text)) {
    if (Line.rfind("```", 0) == 0) {
      if (Inside && Output) Out.push_back(Block);
      if (!Inside) Output = Line == "```";
      Inside = !Inside;
      Block.clear();
    } else if (Inside) {
      Block += Line + "\n";
    }
  }
  return Out;
}

// Whether Actual is what the Sample shows: line for line, where a line
// "..." stands for any number of lines and a line ending in " ..." for any
// line that begins with what comes before it.
bool Shows(const std::vector<std::string>& Sample, size_t s, const std::vector<std::string>& Actual, size_t a) {
  if (s == Sample.size()) return a == Actual.size();
  if (Sample[s] == "...") {
    for (size_t Skip = a; Skip <= Actual.size(); Skip++)
      if (Shows(Sample, s + 1, Actual, Skip)) return true;
    return false;
  }
  if (a == Actual.size()) return false;
  const std::string& Line = Sample[s];
  const bool Cut = Line.size() > 4 && Line.compare(Line.size() - 4, 4, " ...") == 0;
  const bool Same = Cut ? Actual[a].rfind(Line.substr(0, Line.size() - 3), 0) == 0 : Actual[a] == Line;
  return Same && Shows(Sample, s + 1, Actual, a + 1);
}

// The README's `./lab sweep` commands (a line of a "```sh" block), each
// with the output block that follows it.
std::vector<std::pair<std::string, std::string>> SweepExamples(const std::string& Text) {
  std::vector<std::pair<std::string, std::string>> Out;
  std::string Command, Block;
  bool Inside = false, Output = false;
  for (const std::string& Line : Lines(Text)) {
    if (Line.rfind("```", 0) == 0) {
      if (Inside && Output && !Command.empty()) Out.push_back({Command, Block}), Command.clear();
      if (!Inside) Output = Line == "```";
      Inside = !Inside;
      Block.clear();
    } else if (Inside && !Output && Line.rfind("./lab sweep ", 0) == 0) {
      Command = Line;
    } else if (Inside) {
      Block += Line + "\n";
    }
  }
  return Out;
}

// The README's block that begins with First.
std::string ReadmeBlock(const std::string& First) {
  for (const std::string& Block : Blocks(ReadFile(SourceDir() / "README.md")))
    if (Block.rfind(First, 0) == 0) return Block;
  return "";
}

}  // namespace

// Every block an example's README quotes stands in its transcript (the
// stored one, which the snapshot tests hold to what the program prints).
TEST(ExampleReadmes, QuoteTheirTranscripts) {
  for (const std::string& Program : Experiments()) {
    SCOPED_TRACE(Program);
    const std::string Transcript = ReadFile(SourceDir() / "tests" / "snapshots" / Program / "stdout");
    ASSERT_FALSE(Transcript.empty());
    const std::vector<std::string> Quoted = Blocks(ReadFile(SourceDir() / "examples" / Program / "README.md"));
    EXPECT_FALSE(Quoted.empty()) << "the README quotes nothing of the run";
    for (const std::string& Block : Quoted) EXPECT_NE(Transcript.find(Block), std::string::npos) << Block;
  }
}

// The samples of a learning curve and a saved network are those of the
// runs the README names.
TEST(Readme, FileFormatSamplesComeFromRealRuns) {
  const struct {
    const char* program;
    const char* option;
    const char* first;  // the sample's first line
  } Cases[] = {{"parity2", "--curve", "# parity2 "}, {"gridspot", "--save-net", "nnlab-network "}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.program);
    TempDir Dir;
    CopyExample(c.program, Dir.path);
    ASSERT_EQ(RunProgram(c.program, Dir.path, "/dev/null", {c.option, "record", "--no-wait"}).status, 0);
    const std::string Sample = ReadmeBlock(c.first);
    ASSERT_FALSE(Sample.empty()) << "no sample in the README";
    EXPECT_TRUE(Shows(Lines(Sample), 0, Lines(ReadFile(Dir / "record")), 0)) << Sample;
  }
}

// Each sweep the README shows prints what the README says it does (the
// sweep run directly, over the example's files, its picture kept aside).
TEST(Readme, SweepsPrintWhatItShows) {
  const auto Examples = SweepExamples(ReadFile(SourceDir() / "README.md"));
  EXPECT_EQ(Examples.size(), 3u);
  for (const auto& [Command, Sample] : Examples) {
    SCOPED_TRACE(Command);
    std::vector<std::string> Words;
    std::istringstream In(Command.substr(std::string("./lab sweep ").size()));
    for (std::string w; In >> w;) Words.push_back(w);
    TempDir Runs;
    std::vector<std::string> Args{(BinDir() / Words[0]).string(), (SourceDir() / "examples" / Words[0]).string(),
                                  "--runs", Runs.path.string()};
    for (size_t i = 1; i < Words.size(); i++)
      Args.push_back(i > 1 && Words[i - 1] == "--svg" ? (Runs / "picture.svg").string() : Words[i]);
    const RunResult R = RunProgram("nnsweep", Runs.path, "/dev/null", Args);
    ASSERT_EQ(R.status, 0) << R.err;
    EXPECT_TRUE(Shows(Lines(Sample), 0, Lines(R.out), 0)) << R.out;
  }
}
