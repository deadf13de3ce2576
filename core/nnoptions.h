// The command line: the settings of one run, parsed with getopt_long from
// one table of options.
//
// A program with no option runs its schedule exactly as built: the defaults
// below are the program's own constants, and the library's operations are
// given them as arguments, so the default arithmetic is the same code path.
//
// Each option is one row of OPTIONS: its name, its value, the programs that
// take it, how its value is checked and stored, its lines of --help and
// whether the run's records tell it. getopt_long's table, --help and the
// records' settings are made from the rows; the rules between options are
// CheckTogether, beside them.
#pragma once

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nnconsole.h"

namespace nn {

inline constexpr int MAPPOINTS = 65;  // across and up

// The input square the map covers; Given when --map-range set it.
struct MapRange {
  double Low[2] = {0, 0}, High[2] = {0, 0};
  bool Given = false;
};

// What is wrong with Low to High as the range of one input of a map, or
// "": its ends and its width (High - Low) finite as floats, the low below
// the high as floats (the grid's points are floats from the one to the
// other).
std::string MapRangeFault(double Low, double High);

// Reads --map-range's "XLOW,XHIGH,YLOW,YHIGH": four decimal numbers, each
// input's range as MapRangeFault has it. "" with Range set, or what is
// wrong.
std::string ParseMapRange(const char* Text, MapRange& Range);

// The settings of one run, filled from the program's defaults and then from
// the command line.
struct RunSettings {
  double Rate;                          // learning rate (supervised: used as the float nearest)
                                        // or Hebbian increment (clusternet: used as is)
  long Passes;                          // training passes, 1..MAXPASSES
  std::uint16_t Seed = 1;               // seed network construction gives the generator
  bool Wait = true;                     // false: every key wait passes at once (--no-wait)
  const char* CurveFile = nullptr;      // --curve FILE: the learning curve
  const char* SaveNetFile = nullptr;    // --save-net FILE: the trained network
  double Momentum = 0.0;                // --momentum M: 0 is the system's step exactly
  int OrderAsked = -1;                  // --order: 0 file, 1 random; -1 the program's own
  bool Quiet = false;                   // --quiet: a summary on standard output, no key waits
  const char* TestGoalsFile = nullptr;  // --test-goals FILE: goals of the test rows
  const char* TestDataFile = nullptr;   // --test-data FILE: the test rows, in place of nnintest.dat's
  const char* LoadNetFile = nullptr;    // --load-net FILE: start from a saved network
  const char* StatesFile = nullptr;     // --states FILE: every layer's states, last pass and test
  long Every = 0;                       // --every K: --save-net also every K passes; 0 at the end only
  const char* MapFile = nullptr;        // --map FILE: the outputs over the input plane
  MapRange Range{};                     // --map-range: the plane's square; else the rows'
  bool Confusion = false;               // --confusion: the table of true and predicted classes
  const char* Shape = nullptr;          // --shape I-H...-O: other hidden layers (the engine's experiments)
  const char* Activation = nullptr;     // --activation, --output, --error, --init: the engine's units, error
  const char* Output = nullptr;         // and start for one run, checked by the engine
  const char* Error = nullptr;
  const char* Init = nullptr;
  bool RateGiven = false;                   // --rate was given (a rule of the engine has its own default)
  int Rule = 0;                             // --rule: an index of RULES (the engine's experiments; 0 the step)
  long Batch = 1;                           // --batch N: presentations an update (0: the whole pass)
  double Decay = 0.0;                       // --decay D: L2 weight decay; 0 is none
  double Tolerance = 0.5;                   // --tolerance T: a row is right within T of its goals (the engine's)
  const char* Until = nullptr;              // --until right|E: training ends at the first pass that meets it
  long Validate = 0;                        // --validate N: training rows held aside and scored every pass
  long ValidateSeed = 1;                    // --validate-seed S: of their draw (a generator of its own)
  long Patience = 0;                        // --patience P: passes without a lower validation error before it ends
  const char* TestSequencesFile = nullptr;  // --test-sequences FILE: the sequence file of --test-data's rows
  const char* ErrorTraceFile = nullptr;     // --error-trace FILE: each presentation's error, last pass and test
};

// The learning rules of the engine (--rule), RULES[0] the system's step.
inline constexpr const char* RULES[] = {"sgd", "rprop", "quickprop", "adam"};
inline constexpr int RULESGD = 0, RULERPROP = 1, RULEQUICKPROP = 2, RULEADAM = 3;

// The index of rule Name in RULES; -1 for none.
int RuleIndex(std::string_view Name);

// Parses a weight decay: a decimal number of 0 or more (0, 1e-4, .5), no
// sign but the minus of a zero, no hexadecimal, nan, inf or space.
bool ParseDecay(const char* Text, double& Value);

inline constexpr long MAXPASSES = 10000000;

// The programs an option is for.
enum class Applies {
  Every,
  Backprop,   // those that learn by backpropagation
  FileOrder,  // those whose passes present every row once, so that an order can be asked
  TestPass,   // those with a test pass
  TestGoals,  // those with a test pass whose rows may have goals
  TwoInputs,  // those whose network has two inputs (a map of the input plane)
  Classes,    // those whose rows are of classes
  Shape,      // the experiments the engine runs, whose networks are built at run time
  Sequences,  // those of the engine whose rows are the presentations of sequences
};

// What a program tells of itself and its options in --help.
struct ProgramHelp {
  std::string (*About)();       // what it does, reads and writes, and its key waits
  const char* RateMeans;        // what --rate sets in this program
  std::string (*PassesMean)();  // what a pass is and what the last ones do
  bool SingleRate;              // the rate is stored in single precision
  bool TakesMomentum;           // backpropagation: --momentum applies
  bool TakesOrder;              // the passes present every row once: --order applies
  bool TakesTestGoals;          // a test pass whose rows may have goals: --test-goals applies
  bool TakesMap = false;        // two inputs: --map and --map-range apply
  bool TakesConfusion = false;  // rows of classes: --confusion applies
  bool TakesTestData = false;   // a test pass: --test-data applies
  bool TakesShape = false;      // built at run time (the engine): --shape applies
  bool TakesSequences = false;  // rows of sequences (the engine): --test-sequences, --error-trace apply

  bool Takes(Applies For) const {
    return For == Applies::Backprop    ? TakesMomentum
           : For == Applies::FileOrder ? TakesOrder
           : For == Applies::TestPass  ? TakesTestData
           : For == Applies::TestGoals ? TakesTestGoals
           : For == Applies::TwoInputs ? TakesMap
           : For == Applies::Classes   ? TakesConfusion
           : For == Applies::Shape     ? TakesShape
           : For == Applies::Sequences ? TakesSequences
                                       : true;
  }
};

// The first pass that reports, waits or traces when the last nine of
// Passes do (all of them when there are fewer than nine).
inline long FirstShownPass(long Passes) { return Passes > 9 ? Passes - 9 : 0; }

// Parses a whole number from Min to Max: digits only, no sign, no space.
bool ParseWhole(const char* Text, long Min, long Max, long& Value);

// Parses a positive decimal number: no hexadecimal, nan or inf, no space,
// nothing after it. Returns false for text that is not one. A value that
// double precision does not hold (it rounds to 0 or to infinity) gives
// Range -1 or +1 and is not stored; one it holds, subnormal included, is.
bool ParseRate(const char* Text, double& Value, int& Range);

// Parses a momentum: a decimal number from 0 to below 1 (0.9, .5, 0), no
// sign but the minus of a zero (-0 is 0), hexadecimal, space or anything
// after it.
bool ParseMomentum(const char* Text, double& Value);

// -1 when Rate, stored as the nearest float, becomes 0; +1 when it becomes
// infinite; 0 when single precision holds it (subnormal included).
inline int SingleRange(double Rate) {
  const float f = static_cast<float>(Rate);
  return std::isinf(f) ? 1 : f == 0.0f ? -1 : 0;
}

// The shortest "%.*g" text that reads back as Value (single precision when
// Single, else double): 0.25, 0.1, 0.01 rather than 0.100000001.
std::string ShortestNumber(double Value, bool Single);

namespace options {

// The column where an option's help begins.
inline constexpr size_t HELPCOLUMN = 19;

// Text whose later lines are indented to the help's column.
std::string Hung(std::string_view Text);

// Format with Values, as printf makes it.
inline std::string Printed(const char* Format, auto... Values) {
  std::string Text(static_cast<size_t>(std::snprintf(nullptr, 0, Format, Values...)), '\0');
  std::snprintf(Text.data(), Text.size() + 1, Format, Values...);
  return Text;
}

// Checks a --rate value and stores it: in single precision where the
// program holds it so, which must hold it too.
bool SetRate(const char* Text, bool Single, double& Rate, std::string& Why);

// Stores a word the program checks itself (never empty).
bool SetWord(const char* Text, const char*& Into, std::string& Why);

// Checks a whole number from Min to Max (told as from Told) and stores it.
bool SetWhole(const char* Text, long Min, long Told, long Max, long& Value, std::string& Why);

}  // namespace options

// How an option's value is given.
enum class ValueKind {
  None,    // a flag
  Number,  // a number, checked by the row
  Word,    // one of the words the row names
  File,    // a file name: never empty
};

// One option of the command line.
struct Option {
  const char* Name;   // the long name, without "--"
  const char* Value;  // the value's name in --help ("R", "FILE"); nullptr for a flag
  ValueKind Kind;
  Applies For;          // the programs that take it
  const char* Refused;  // what the others say of it (after "PROGRAM: ")
  // Checks Text (nullptr for a flag) and stores it in Settings; false, with
  // why in Why (said after "--NAME: "), when it is not a value of the option.
  bool (*Set)(const char* Text, const ProgramHelp& Help, RunSettings& Settings, std::string& Why);
  // Its lines of --help after the column of the options (every line ended);
  // empty: it has none of its own.
  std::string (*Help)(const ProgramHelp& Help, const RunSettings& Defaults);
  // Its value where the run's records (the curve's header, the saved
  // network) tell the settings of the run; nullptr: they do not; an empty
  // text: not for this run (a setting recorded only when not its default).
  std::string (*Recorded)(const RunSettings& Settings, bool SingleRate);
};

// The options, in the order --help gives them: their rows are in
// nnoptions.cpp, compiled once, and NUMOPTIONS counts them (a table of
// another length does not compile).
inline constexpr int NUMOPTIONS = 32;
extern const Option (&OPTIONS)[NUMOPTIONS];

// The row of the option called Name; NUMOPTIONS for none.
int OptionRow(std::string_view Name);

// The settings the run's records tell, in the table's order, each as its
// key and its value's text.
std::vector<std::pair<const char*, std::string>> RecordedSettings(const RunSettings& Settings, bool SingleRate);

// Prints --help: what the program does, its options with their defaults
// for this program, and the exit statuses every program shares.
void PrintHelp(const ProgramHelp& Help, const RunSettings& Defaults);

// The rules between options, once all are read: the first one broken, told
// as a line of standard error says it; empty when none is.
std::string CheckTogether(const RunSettings& Settings, const bool (&Given)[NUMOPTIONS]);

namespace options {

// getopt_long's codes: the row's index from FIRST; then --help and --version.
inline constexpr int FIRST = 1000, HELP = FIRST + NUMOPTIONS, VERSION = HELP + 1;

// getopt_long's table, made from the rows.
const option* LongOptions();

// Takes the value Text of option O into Settings; false after telling on
// standard error why it cannot be taken. A file's name is checked before
// the program is asked whether it takes the option.
bool Take(const Option& O, const char* Text, const ProgramHelp& Help, RunSettings& Settings);

// Tells what getopt_long could not take: an option unknown or ambiguous, or
// a value given to a flag.
void TellUnknown(char** argv);

}  // namespace options

// Reads the command line into Settings (which holds the defaults on entry).
// Returns -1 when the program is to run, else the exit status to end with:
// 0 after --help or --version (printed on standard output), 2 after a usage
// error (one line on standard error naming the argument that is wrong).
// Nothing is read or written otherwise.
int ParseCommandLine(int argc, char** argv, const ProgramHelp& Help, RunSettings& Settings);

}  // namespace nn
