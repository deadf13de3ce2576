// The command line of every program: help, version, the options of a run,
// and every kind of argument that is wrong.
#include <gtest/gtest.h>

#include "experiments.h"
#include "nnoptions.h"
#include "programrun.h"

using namespace testutil;

namespace {

enum class Answer {
  Help,     // the help text on standard output, exit 0
  Version,  // the version line on standard output, exit 0
  Runs,     // the run starts (on the fixture's bad file: exit 1, told on stderr)
  Usage,    // one line on standard error, exactly `error` after "PROGRAM: ", exit 2
};

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  Answer answer;
  std::string error;  // for Usage; "%" stands for the program's name
};

const CliCase Cases[] = {
    {"Help", {"--help"}, Answer::Help, ""},
    {"ShortHelp", {"-h"}, Answer::Help, ""},
    {"HelpAfterGoodOptions", {"--rate", "0.1", "--seed=3", "--help"}, Answer::Help, ""},
    {"Version", {"--version"}, Answer::Version, ""},
    {"VersionWithNoWait", {"--no-wait", "--version"}, Answer::Version, ""},
    {"EveryOptionBothWays", {"--rate=0.5", "--passes", "2", "--seed", "65535", "--no-wait", "--"}, Answer::Runs, ""},
    {"AbbreviatedOption", {"--pass=1", "--no-w"}, Answer::Runs, ""},
    {"RateNotANumber", {"--rate", "abc"}, Answer::Usage, "--rate: 'abc' is not a positive number"},
    {"RateZero", {"--rate=0"}, Answer::Usage, "--rate: '0' is not a positive number"},
    {"RateNegative", {"--rate", "-0.5"}, Answer::Usage, "--rate: '-0.5' is not a positive number"},
    {"RateNan", {"--rate", "nan"}, Answer::Usage, "--rate: 'nan' is not a positive number"},
    {"RateInf", {"--rate", "inf"}, Answer::Usage, "--rate: 'inf' is not a positive number"},
    {"RateOverflows",
     {"--rate", "1e400"},
     Answer::Usage,
     "--rate: '1e400' is too large for double precision (it would be infinite)"},
    {"RateUnderflows",
     {"--rate", "1e-400"},
     Answer::Usage,
     "--rate: '1e-400' is too small for double precision (it would be 0)"},
    {"RateTrailingText", {"--rate", "0.1x"}, Answer::Usage, "--rate: '0.1x' is not a positive number"},
    {"RateHexadecimal", {"--rate", "0x1p-2"}, Answer::Usage, "--rate: '0x1p-2' is not a positive number"},
    {"RateEmpty", {"--rate="}, Answer::Usage, "--rate: '' is not a positive number"},
    {"PassesZero",
     {"--passes", "0"},
     Answer::Usage,
     "--passes 0 trains nothing: it is for trying a network given with --load-net"},
    {"PassesTooMany",
     {"--passes=10000001"},
     Answer::Usage,
     "--passes: '10000001' is not a whole number from 1 to 10000000"},
    {"PassesOverflow",
     {"--passes", "99999999999999999999"},
     Answer::Usage,
     "--passes: '99999999999999999999' is not a whole number from 1 to 10000000"},
    {"PassesFraction", {"--passes", "1.5"}, Answer::Usage, "--passes: '1.5' is not a whole number from 1 to 10000000"},
    {"PassesSigned", {"--passes", "+5"}, Answer::Usage, "--passes: '+5' is not a whole number from 1 to 10000000"},
    {"SeedTooLarge", {"--seed", "65536"}, Answer::Usage, "--seed: '65536' is not a whole number from 0 to 65535"},
    {"SeedNegative", {"--seed=-1"}, Answer::Usage, "--seed: '-1' is not a whole number from 0 to 65535"},
    {"MissingValue", {"--no-wait", "--rate"}, Answer::Usage, "--rate needs a value (see % --help)"},
    {"UnknownOption", {"--verbose"}, Answer::Usage, "unknown option '--verbose' (see % --help)"},
    {"UnknownShortOption", {"-x"}, Answer::Usage, "unknown option '-x' (see % --help)"},
    {"ValueForAFlag", {"--no-wait=yes"}, Answer::Usage, "option '--no-wait=yes' takes no value (see % --help)"},
    {"ValueForHelp", {"--help=1"}, Answer::Usage, "option '--help=1' takes no value (see % --help)"},
    {"StrayArgument",
     {"nninputs.dat"},
     Answer::Usage,
     "unexpected argument 'nninputs.dat'; the program takes options only (see % --help)"},
    {"StrayAfterHelp",
     {"--help", "extra"},
     Answer::Usage,
     "unexpected argument 'extra'; the program takes options only (see % --help)"},
    {"OptionAfterDoubleDash",
     {"--", "--help"},
     Answer::Usage,
     "unexpected argument '--help'; the program takes options only (see % --help)"},
    {"EmptyCurveName", {"--curve="}, Answer::Usage, "--curve: the file name is empty"},
    {"EmptyStatesName", {"--states", ""}, Answer::Usage, "--states: the file name is empty"},
    {"EmptyTestGoalsName", {"--test-goals="}, Answer::Usage, "--test-goals: the file name is empty"},
    {"StatesOverTheInputs",
     {"--states", "./nninputs.dat"},
     Answer::Usage,
     "--states ./nninputs.dat is the pattern file nninputs.dat, which the run reads; name another file"},
    {"CurveOverTheLoadedNet",
     {"--load-net", "nninputs.dat", "--curve", "nninputs.dat"},
     Answer::Usage,
     "--curve nninputs.dat is the pattern file nninputs.dat, which the run reads; name another file"},
    {"LoadNetMissing",
     {"--load-net", "no.net"},
     Answer::Usage,
     "--load-net: cannot open no.net: No such file or directory"},
    {"LoadNetNotANetwork",
     {"--load-net", "nninputs.dat"},
     Answer::Usage,
     "--load-net: nninputs.dat:1: not a network saved with --save-net (it begins 'nnlab-network' and its "
     "version, 1 to 5)"},
    {"LoadNetWithSeed",
     {"--seed", "2", "--load-net", "no.net"},
     Answer::Usage,
     "--seed and --load-net: the network and the generator come from the file"},
    {"QuietRuns", {"--quiet", "--passes", "1"}, Answer::Runs, ""},
    {"EveryWithoutSaveNet",
     {"--every", "5"},
     Answer::Usage,
     "--every saves the network every K passes: name its file with --save-net"},
    {"EveryZero",
     {"--every=0", "--save-net", "n"},
     Answer::Usage,
     "--every: '0' is not a whole number from 1 to 10000000"},
    {"OrderUnknown", {"--order", "sideways"}, Answer::Usage, "@--order: 'sideways' is not file or random"},
    {"MomentumOne", {"--momentum", "1"}, Answer::Usage, "#--momentum: '1' is not a number from 0 to below 1"},
    {"MomentumNegative", {"--momentum=-0.5"}, Answer::Usage, "#--momentum: '-0.5' is not a number from 0 to below 1"},
    {"MomentumText", {"--momentum", "lots"}, Answer::Usage, "#--momentum: 'lots' is not a number from 0 to below 1"},
};

std::string Named(std::string Text, const std::string& Program) {
  for (auto at = Text.find('%'); at != std::string::npos; at = Text.find('%', at + Program.size()))
    Text.replace(at, 1, Program);
  return Text;
}

// The folder of a run that is refused: its pattern file alone and untouched.
void ExpectUntouched(const Fixture& F) {
  int Entries = 0;
  for (const auto& Entry : fs::directory_iterator(F.dir.path))
    Entries += Entry.path().filename() != "nnseq.dat";  // (an experiment of sequences is given its own)
  EXPECT_EQ(Entries, 1) << "a file was written";
  EXPECT_EQ(ReadFile(F.dir / "nninputs.dat"), "not even numbers");
}

// Whether experiment E takes the options of a row, from its configuration.
bool Takes(const ExperimentInfo& E, nn::Applies For) {
  switch (For) {
    case nn::Applies::Backprop:
      return E.supervised;
    case nn::Applies::FileOrder:
      return !E.drawn;
    case nn::Applies::TestPass:
      return E.testPass || E.engine;  // the engine tests any experiment on --test-data's rows
    case nn::Applies::TestGoals:
      return E.supervised && (E.testPass || E.engine);
    case nn::Applies::TwoInputs:
      return E.inputs == 2;
    case nn::Applies::Classes:
      return E.classes;
    case nn::Applies::Shape:
      return E.engine;  // the compiled programs' networks are built in
    case nn::Applies::Sequences:
      return E.sequences;
    default:
      return true;
  }
}

class CommandLine : public ::testing::TestWithParam<std::tuple<std::string, CliCase>> {};

}  // namespace

// Unless the run starts, nothing is read or written: the program runs in a
// folder holding a pattern file that must stay alone and untouched.
TEST_P(CommandLine, AnswersAsTheArgumentsSay) {
  const std::string Program = std::get<0>(GetParam());
  const CliCase& c = std::get<1>(GetParam());
  Fixture F{{"nninputs.dat", "not even numbers"}};
  // (an experiment of sequences runs only with its sequence file)
  const fs::path Sequences = SourceDir() / "examples" / Program / "nnseq.dat";
  if (RunByEngine(Program) && fs::exists(Sequences)) WriteFile(F.dir / "nnseq.dat", ReadFile(Sequences));
  const RunResult r = RunProgram(Program, F.dir.path, "/dev/null", c.args);
  switch (c.answer) {
    case Answer::Help:
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.rfind(Program + ": ", 0), 0u) << r.out;
      EXPECT_NE(r.out.find("Usage: " + Program + " [OPTION]...\n"), std::string::npos) << r.out;
      for (const char* Item : {"nninputs.dat", "Key waits:", "--rate R", "--passes N", "--seed S", "--no-wait",
                               "--curve FILE", "--save-net FILE", "Exit status:"})
        EXPECT_NE(r.out.find(Item), std::string::npos) << Item;
      EXPECT_EQ(r.err, "");
      break;
    case Answer::Version:
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, Program + " (neural-network lab) " + NN_VERSION + "\n");
      EXPECT_EQ(r.err, "");
      break;
    case Answer::Runs:
      EXPECT_EQ(r.status, 1);  // the training file is not numbers
      EXPECT_NE(r.out, "");
      EXPECT_NE(r.err.find("nninputs.dat:1: read 0 of"), std::string::npos) << r.err;
      return;  // the run writes what it writes
    case Answer::Usage:
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      // "#": a message of the programs that take --momentum (clusternet
      // refuses the option itself); "@": of those that take --order
      // (hiddenmap draws its rows at random and refuses it).
      if (c.error[0] == '#' && Program == "clusternet")
        EXPECT_EQ(r.err, Program + ": --momentum is for the programs that learn by backpropagation\n");
      else if (c.error[0] == '@' && Program == "hiddenmap")
        EXPECT_EQ(r.err, Program + ": --order: this program draws each row at random already\n");
      else
        EXPECT_EQ(r.err, Program + ": " +
                             Named(c.error[0] == '#' || c.error[0] == '@' ? c.error.substr(1) : c.error, Program) +
                             "\n");
      break;
  }
  ExpectUntouched(F);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLine,
                         ::testing::Combine(::testing::ValuesIn(Experiments()), ::testing::ValuesIn(Cases)),
                         [](const auto& info) { return std::get<0>(info.param) + "_" + std::get<1>(info.param).name; });

// Every row of the option table, on every program: --help lists it where
// the program takes it, a value it needs and does not get (or gets and
// does not take) is told, a file's name may not be empty, and a program
// that does not take it says so, before anything is read or written.
TEST(CommandLineTable, EveryRowAsEachProgramTakesIt) {
  for (const ExperimentInfo& E : AllExperiments()) {
    Fixture F{{"nninputs.dat", "not even numbers"}};
    const std::string Help = RunProgram(E.name, F.dir.path, "/dev/null", {"--help"}).out;
    for (const nn::Option& O : nn::OPTIONS) {
      const std::string Option = std::string("--") + O.Name;
      SCOPED_TRACE(E.name + " " + Option);
      EXPECT_EQ(Help.find("\n  " + Option + (O.Value != nullptr ? " " : "  ")) != std::string::npos,
                O.Help != nullptr && Takes(E, O.For));
      std::vector<std::pair<std::vector<std::string>, std::string>> Refused;
      if (O.Kind == nn::ValueKind::None)
        Refused.push_back({{Option + "=1"}, "option '" + Option + "=1' takes no value (see " + E.name + " --help)"});
      else
        Refused.push_back({{"--no-wait", Option}, Option + " needs a value (see " + E.name + " --help)"});
      if (O.Kind == nn::ValueKind::File) Refused.push_back({{Option + "="}, Option + ": the file name is empty"});
      if (!Takes(E, O.For)) Refused.push_back({{Option, "x"}, O.Refused});
      for (const auto& [Args, Said] : Refused) {
        const RunResult r = RunProgram(E.name, F.dir.path, "/dev/null", Args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, E.name + ": " + Said + "\n");
      }
    }
    ExpectUntouched(F);
  }
}

// The help tells each program's own defaults and sizes, as it is built.
TEST(CommandLineHelp, GivesEachProgramsDefaultsAndSizes) {
  for (const ExperimentInfo& E : AllExperiments()) {
    SCOPED_TRACE(E.name);
    TempDir Dir;
    const RunResult r = RunProgram(E.name, Dir.path, "/dev/null", {"--help"});
    EXPECT_NE(r.out.find("(default " + std::to_string(E.passes) + ")"), std::string::npos);
    EXPECT_NE(r.out.find(std::string("(default ") + E.rate + ")"), std::string::npos);
    const std::string Inputs = E.inputs == 1 ? std::to_string(E.rows) + " input values"
                                             : std::to_string(E.rows) + (E.testPass ? " training" : "") + " rows of " +
                                                   std::to_string(E.inputs) + " input values";
    EXPECT_NE(r.out.find("  nninputs.dat   " + Inputs + "\n"), std::string::npos) << r.out;
    for (const std::string& File : E.reads) EXPECT_NE(r.out.find("  " + File + " "), std::string::npos) << File;
    for (const std::string& File : E.writes) EXPECT_NE(r.out.find("  " + File + " "), std::string::npos) << File;
  }
}

// A rate too small or too large for single precision is refused by the
// supervised programs, which store it so, and told as such; a rate the
// program's precision holds, subnormal included, is taken. clusternet
// holds it in double.
TEST(CommandLineRate, RefusedOnlyWhereThePrecisionDoesNotHoldIt) {
  Fixture F{{"nninputs.dat", "not even numbers"}};
  const struct {
    const char* program;
    const char* rate;
    const char* said;  // nullptr: the rate is taken and the program runs
  } Cases[] = {
      {"parity2", "1e-50", "too small for single precision (it would be 0)"},
      {"parity2", "1e39", "too large for single precision (it would be infinite)"},
      {"parity2", "1e-40", nullptr},  // a subnormal float
      {"clusternet", "1e-50", nullptr},
      {"clusternet", "1e-308", nullptr},  // a subnormal double
      {"clusternet", "1e39", nullptr},
      {"clusternet", "1e-330", "too small for double precision (it would be 0)"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(c.program) + " --rate " + c.rate);
    const RunResult r = RunProgram(c.program, F.dir.path, "/dev/null", {"--rate", c.rate, "--passes", "1"});
    if (c.said != nullptr) {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, std::string(c.program) + ": --rate: '" + c.rate + "' is " + c.said + "\n");
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_EQ(r.status, 1);  // runs (on the bad file)
      EXPECT_NE(r.out, "");
    }
  }
}

TEST(CommandLineHelp, HiddenMapNamesItsResultFiles) {
  TempDir Dir;
  const RunResult r = RunProgram("hiddenmap", Dir.path, "/dev/null", {"--help"});
  for (const char* File : {"hidacts.out", "outnodes.out", "weights.out", "nnoutput.dat"})
    EXPECT_NE(r.out.find(File), std::string::npos) << File;
  EXPECT_TRUE(fs::is_empty(Dir.path));
}
