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
inline std::string MapRangeFault(double Low, double High) {
  const float L = static_cast<float>(Low), H = static_cast<float>(High);
  if (!std::isfinite(L) || !std::isfinite(H)) return "an end is beyond a float (3.40282347e+38 either way)";
  if (!(L < H)) return "the low is not below the high as floats";
  if (!std::isfinite(static_cast<float>(static_cast<double>(H) - L)))
    return "its width is beyond a float (3.40282347e+38)";
  return "";
}

// Reads --map-range's "XLOW,XHIGH,YLOW,YHIGH": four decimal numbers, each
// input's range as MapRangeFault has it. "" with Range set, or what is
// wrong.
inline std::string ParseMapRange(const char* Text, MapRange& Range) {
  const std::string Form =
      std::string("'") + Text + "' is not XLOW,XHIGH,YLOW,YHIGH, four numbers, each low below its high";
  if (std::strpbrk(Text, "xX") != nullptr) return Form;
  double v[4];
  const char* At = Text;
  for (int k = 0; k < 4; k++) {
    if (*At == '\0' || std::strchr(" \t", *At) != nullptr) return Form;
    char* End = nullptr;
    errno = 0;
    v[k] = std::strtod(At, &End);
    if (End == At || *End != (k < 3 ? ',' : '\0')) return Form;
    if (errno == ERANGE || !std::isfinite(static_cast<float>(v[k]))) {
      static const char* const Names[] = {"XLOW", "XHIGH", "YLOW", "YHIGH"};
      return std::string("'") + Text + "': " + Names[k] + ", " + std::string(At, static_cast<const char*>(End)) +
             ", is not a number a float holds";
    }
    At = End + 1;
  }
  for (int i = 0; i < 2; i++)
    if (const std::string Fault = MapRangeFault(v[2 * i], v[2 * i + 1]); !Fault.empty())
      return std::string("'") + Text + "': " + (i == 0 ? "x" : "y") + "'s range: " + Fault;
  Range = MapRange{{v[0], v[2]}, {v[1], v[3]}, true};
  return "";
}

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
};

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

  bool Takes(Applies For) const {
    return For == Applies::Backprop    ? TakesMomentum
           : For == Applies::FileOrder ? TakesOrder
           : For == Applies::TestPass  ? TakesTestData
           : For == Applies::TestGoals ? TakesTestGoals
           : For == Applies::TwoInputs ? TakesMap
           : For == Applies::Classes   ? TakesConfusion
                                       : true;
  }
};

// The first pass that reports, waits or traces when the last nine of
// Passes do (all of them when there are fewer than nine).
inline long FirstShownPass(long Passes) { return Passes > 9 ? Passes - 9 : 0; }

// Parses a whole number from Min to Max: digits only, no sign, no space.
inline bool ParseWhole(const char* Text, long Min, long Max, long& Value) {
  if (!(*Text >= '0' && *Text <= '9')) return false;
  errno = 0;
  char* End = nullptr;
  const long v = std::strtol(Text, &End, 10);
  if (*End != '\0' || errno == ERANGE || v < Min || v > Max) return false;
  Value = v;
  return true;
}

// Parses a positive decimal number: no hexadecimal, nan or inf, no space,
// nothing after it. Returns false for text that is not one. A value that
// double precision does not hold (it rounds to 0 or to infinity) gives
// Range -1 or +1 and is not stored; one it holds, subnormal included, is.
inline bool ParseRate(const char* Text, double& Value, int& Range) {
  Range = 0;
  if (*Text == '\0' || std::strpbrk(Text, "xXnNiI \t\n") != nullptr) return false;
  if (!((*Text >= '0' && *Text <= '9') || *Text == '.' || *Text == '+')) return false;
  errno = 0;
  char* End = nullptr;
  const double v = std::strtod(Text, &End);
  if (*End != '\0' || End == Text) return false;
  // ERANGE with a result that is neither 0 nor infinite is a subnormal
  // value: held, if with fewer digits.
  if (std::isinf(v)) Range = 1;
  if (v == 0.0 && errno == ERANGE) Range = -1;
  if (Range != 0) return true;
  if (!(v > 0.0)) return false;
  Value = v;
  return true;
}

// Parses a momentum: a decimal number from 0 to below 1 (0.9, .5, 0), no
// sign but the minus of a zero (-0 is 0), hexadecimal, space or anything
// after it.
inline bool ParseMomentum(const char* Text, double& Value) {
  const bool Minus = *Text == '-';
  Text += Minus;
  if (!((*Text >= '0' && *Text <= '9') || *Text == '.') || std::strpbrk(Text, "xXnNiI \t\n") != nullptr) return false;
  char* End = nullptr;
  const double v = std::strtod(Text, &End);
  if (*End != '\0' || End == Text || !(v >= 0.0 && v < 1.0) || (Minus && v != 0.0)) return false;
  Value = v;
  return true;
}

// -1 when Rate, stored as the nearest float, becomes 0; +1 when it becomes
// infinite; 0 when single precision holds it (subnormal included).
inline int SingleRange(double Rate) {
  const float f = static_cast<float>(Rate);
  return std::isinf(f) ? 1 : f == 0.0f ? -1 : 0;
}

// The shortest "%.*g" text that reads back as Value (single precision when
// Single, else double): 0.25, 0.1, 0.01 rather than 0.100000001.
inline std::string ShortestNumber(double Value, bool Single) {
  char Text[32] = "";
  for (int Digits = 1; Digits <= 17; Digits++) {
    std::snprintf(Text, sizeof Text, "%.*g", Digits, Value);
    const double Back = std::strtod(Text, nullptr);
    if (Single ? static_cast<float>(Back) == static_cast<float>(Value) : Back == Value) break;
  }
  return Text;
}

namespace options {

// The column where an option's help begins.
inline constexpr size_t HELPCOLUMN = 19;

// Text whose later lines are indented to the help's column.
inline std::string Hung(std::string_view Text) {
  std::string Out;
  for (size_t i = 0; i < Text.size(); i++) {
    Out += Text[i];
    if (Text[i] == '\n' && i + 1 < Text.size()) Out.append(HELPCOLUMN, ' ');
  }
  return Out;
}

// Format with Values, as printf makes it.
inline std::string Printed(const char* Format, auto... Values) {
  std::string Text(static_cast<size_t>(std::snprintf(nullptr, 0, Format, Values...)), '\0');
  std::snprintf(Text.data(), Text.size() + 1, Format, Values...);
  return Text;
}

// Checks a --rate value and stores it: in single precision where the
// program holds it so, which must hold it too.
inline bool SetRate(const char* Text, bool Single, double& Rate, std::string& Why) {
  int Range = 0;
  if (!ParseRate(Text, Rate, Range)) {
    Why = Printed("'%s' is not a positive number", Text);
    return false;
  }
  const char* Precision = "double";
  if (Range == 0 && Single) Range = SingleRange(Rate), Precision = "single";
  if (Range != 0)
    Why = Printed("'%s' is too %s for %s precision (it would be %s)", Text, Range < 0 ? "small" : "large", Precision,
                  Range < 0 ? "0" : "infinite");
  return Range == 0;
}

// Checks a whole number from Min to Max (told as from Told) and stores it.
inline bool SetWhole(const char* Text, long Min, long Told, long Max, long& Value, std::string& Why) {
  if (ParseWhole(Text, Min, Max, Value)) return true;
  Why = Printed("'%s' is not a whole number from %ld to %ld", Text, Told, Max);
  return false;
}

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
  // network) tell the settings of the run; nullptr: they do not.
  std::string (*Recorded)(const RunSettings& Settings, bool SingleRate);
};

// The options, in the order --help gives them.
inline const Option OPTIONS[] = {
    {"rate", "R", ValueKind::Number, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp& Help, RunSettings& S, std::string& Why) {
       return options::SetRate(Text, Help.SingleRate, S.Rate, Why);
     },
     [](const ProgramHelp& Help, const RunSettings& D) {
       return options::Printed("%s (default %g)\n", Help.RateMeans, D.Rate);
     },
     [](const RunSettings& S, bool SingleRate) { return ShortestNumber(S.Rate, SingleRate); }},
    {"passes", "N", ValueKind::Number, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       return options::SetWhole(Text, 0, 1, MAXPASSES, S.Passes, Why);
     },
     [](const ProgramHelp& Help, const RunSettings& D) {
       return Help.PassesMean() + options::Hung(options::Printed("\nN from 1 to %ld (default %ld); 0 with --load-net\n",
                                                                 MAXPASSES, D.Passes));
     },
     [](const RunSettings& S, bool) { return std::to_string(S.Passes); }},
    {"seed", "S", ValueKind::Number, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       long Seed = 0;
       if (!options::SetWhole(Text, 0, 0, 65535, Seed, Why)) return false;
       S.Seed = static_cast<std::uint16_t>(Seed);
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) -> std::string {
       return "seed of the starting weights, 0 to 65535 (default 1)\n";
     },
     [](const RunSettings& S, bool) { return std::to_string(static_cast<unsigned>(S.Seed)); }},
    {"no-wait", nullptr, ValueKind::None, Applies::Every, nullptr,
     [](const char*, const ProgramHelp&, RunSettings& S, std::string&) {
       S.Wait = false;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) -> std::string {
       return "every key wait passes at once; the transcript is the same\n";
     },
     nullptr},
    {"curve", "FILE", ValueKind::File, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.CurveFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) -> std::string {
       return "write the learning curve, one line per pass, to FILE\n";
     },
     nullptr},
    {"save-net", "FILE", ValueKind::File, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.SaveNetFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "write the trained network to FILE (whole: a reader never\n"
           "sees a part of it); with --every K, also every K passes\n");
     },
     nullptr},
    {"every", "K", ValueKind::Number, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       return options::SetWhole(Text, 1, 1, MAXPASSES, S.Every, Why);
     },
     nullptr, nullptr},
    {"momentum", "M", ValueKind::Number, Applies::Backprop,
     "--momentum is for the programs that learn by backpropagation",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       if (ParseMomentum(Text, S.Momentum)) return true;
       Why = options::Printed("'%s' is not a number from 0 to below 1", Text);
       return false;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "add M (0 <= M < 1) times each weight's and threshold's\n"
           "change of the step before to its change (default 0)\n");
     },
     nullptr},
    {"order", "file|random", ValueKind::Word, Applies::FileOrder,
     "--order: this program draws each row at random already",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       if (std::strcmp(Text, "file") != 0 && std::strcmp(Text, "random") != 0) {
         Why = options::Printed("'%s' is not file or random", Text);
         return false;
       }
       S.OrderAsked = std::strcmp(Text, "random") == 0;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "each pass in file order, or every row once in a fresh\n"
           "random order (from the generator, so --seed sets it)\n");
     },
     nullptr},
    {"test-data", "FILE", ValueKind::File, Applies::TestPass, "--test-data is for the programs with a test pass",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.TestDataFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "test on the rows of FILE, as many as it holds, in place\n"
           "of nnintest.dat; their goals, if any, from --test-goals\n");
     },
     nullptr},
    {"test-goals", "FILE", ValueKind::File, Applies::TestGoals,
     "--test-goals is for the programs whose test pass has goals",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.TestGoalsFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "goals of the test rows; after the test pass one more\n"
           "line: 'test: right N of M, sse X'\n");
     },
     nullptr},
    {"map", "FILE", ValueKind::File, Applies::TwoInputs, "--map is for the programs whose network has two inputs",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.MapFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "write the outputs over a grid of 65 x 65 points of the\n"
           "input plane, and the rows, to FILE (nnview map draws it);\n"
           "after training, and with --every K every K passes\n");
     },
     nullptr},
    {"map-range", "XLOW,XHIGH,YLOW,YHIGH", ValueKind::Number, Applies::TwoInputs,
     "--map-range is for the programs whose network has two inputs",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       Why = ParseMapRange(Text, S.Range);
       return Why.empty();
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "the square of the map (default: the\n"
           "rows' range of each input, widened by a tenth each way)\n");
     },
     nullptr},
    {"confusion", nullptr, ValueKind::None, Applies::Classes,
     "--confusion is for the experiments whose rows are of classes",
     [](const char*, const ProgramHelp&, RunSettings& S, std::string&) {
       S.Confusion = true;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "after the test (or the training) a table of the rows of\n"
           "each class by the class of their highest output\n");
     },
     nullptr},
    {"quiet", nullptr, ValueKind::None, Applies::Every, nullptr,
     [](const char*, const ProgramHelp&, RunSettings& S, std::string&) {
       S.Quiet = true;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "print only a summary at the end ('training: P passes, ...');\n"
           "no key waits; files and records as without it\n");
     },
     nullptr},
    {"load-net", "FILE", ValueKind::File, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.LoadNetFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "start from a network saved with --save-net (of this\n"
           "experiment and shape) and go on from where it ended;\n"
           "with --passes 0, only try it on the rows\n");
     },
     nullptr},
    {"states", "FILE", ValueKind::File, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.StatesFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "write the states of every layer's live units for each\n"
           "presentation of the last pass (and the test) to FILE\n");
     },
     nullptr},
};

inline constexpr int NUMOPTIONS = static_cast<int>(std::size(OPTIONS));

// The row of the option called Name; NUMOPTIONS for none.
inline int OptionRow(std::string_view Name) {
  for (int k = 0; k < NUMOPTIONS; k++)
    if (Name == OPTIONS[k].Name) return k;
  return NUMOPTIONS;
}

// The settings the run's records tell, in the table's order, each as its
// key and its value's text.
inline std::vector<std::pair<const char*, std::string>> RecordedSettings(const RunSettings& Settings, bool SingleRate) {
  std::vector<std::pair<const char*, std::string>> Told;
  for (const Option& O : OPTIONS)
    if (O.Recorded != nullptr) Told.emplace_back(O.Name, O.Recorded(Settings, SingleRate));
  return Told;
}

// Prints --help: what the program does, its options with their defaults
// for this program, and the exit statuses every program shares.
inline void PrintHelp(const ProgramHelp& Help, const RunSettings& Defaults) {
  std::fputs(Help.About().c_str(), stdout);
  std::string Text = "\nOptions:\n";
  for (const Option& O : OPTIONS) {
    if (O.Help == nullptr || !Help.Takes(O.For)) continue;
    std::string Usage = std::string("  --") + O.Name + (O.Value != nullptr ? std::string(" ") + O.Value : "");
    Usage.append(Usage.size() + 2 <= options::HELPCOLUMN ? options::HELPCOLUMN - Usage.size() : 2, ' ');
    Text += Usage + O.Help(Help, Defaults);
  }
  Text +=
      "  -h, --help       print this text;  --version  print the version\n"
      "Values may follow as '--rate 0.1' or '--rate=0.1'; '--' ends the options.\n\n"
      "Exit status: 0; 1 when a pattern file was missing, unreadable, short or\n"
      "malformed, the network diverged, or a result file could not be written\n"
      "(the run still goes to its end); 2 for a usage error.\n";
  std::fputs(Text.c_str(), stdout);
}

// The rules between options, once all are read: the first one broken, told
// as a line of standard error says it; empty when none is.
inline std::string CheckTogether(const RunSettings& Settings, const bool (&Given)[NUMOPTIONS]) {
  if (Settings.Passes == 0 && Settings.LoadNetFile == nullptr)
    return "--passes 0 trains nothing: it is for trying a network given with --load-net";
  if (Settings.Every != 0 && Settings.SaveNetFile == nullptr && Settings.MapFile == nullptr)
    return "--every saves the network every K passes: name its file with --save-net";
  if (Settings.Range.Given && Settings.MapFile == nullptr)
    return "--map-range sets the square of the map: name its file with --map";
  if (Settings.Confusion && Settings.TestDataFile != nullptr && Settings.TestGoalsFile == nullptr)
    return "--confusion and --test-data: the table needs the test rows' goals; name their file with --test-goals";
  if (Given[OptionRow("seed")] && Settings.LoadNetFile != nullptr)
    return "--seed and --load-net: the network and the generator come from the file";
  return "";
}

namespace options {

// getopt_long's codes: the row's index from FIRST; then --help and --version.
inline constexpr int FIRST = 1000, HELP = FIRST + NUMOPTIONS, VERSION = HELP + 1;

// getopt_long's table, made from the rows.
inline const option* LongOptions() {
  static const std::vector<option> Table = [] {
    std::vector<option> T;
    for (int k = 0; k < NUMOPTIONS; k++)
      T.push_back(
          {OPTIONS[k].Name, OPTIONS[k].Kind == ValueKind::None ? no_argument : required_argument, nullptr, FIRST + k});
    T.push_back({"help", no_argument, nullptr, HELP});
    T.push_back({"version", no_argument, nullptr, VERSION});
    T.push_back({nullptr, 0, nullptr, 0});
    return T;
  }();
  return Table.data();
}

// Takes the value Text of option O into Settings; false after telling on
// standard error why it cannot be taken. A file's name is checked before
// the program is asked whether it takes the option.
inline bool Take(const Option& O, const char* Text, const ProgramHelp& Help, RunSettings& Settings) {
  const char* Name = ProgramName();
  if (O.Kind == ValueKind::File && *Text == '\0') {
    std::fprintf(stderr, "%s: --%s: the file name is empty\n", Name, O.Name);
    return false;
  }
  if (!Help.Takes(O.For)) {
    std::fprintf(stderr, "%s: %s\n", Name, O.Refused);
    return false;
  }
  std::string Why;
  if (O.Set(Text, Help, Settings, Why)) return true;
  std::fprintf(stderr, "%s: --%s: %s\n", Name, O.Name, Why.c_str());
  return false;
}

// Tells what getopt_long could not take: an option unknown or ambiguous, or
// a value given to a flag.
inline void TellUnknown(char** argv) {
  const char* Name = ProgramName();
  // optopt holds the letter of an unknown short option; for a long option
  // it is 0 or the option's code, and the argument is whole.
  if (optopt > 0 && optopt < 128)
    std::fprintf(stderr, "%s: unknown option '-%c' (see %s --help)\n", Name, optopt, Name);
  else if (optopt != 0)
    std::fprintf(stderr, "%s: option '%s' takes no value (see %s --help)\n", Name, argv[optind - 1], Name);
  else
    std::fprintf(stderr, "%s: unknown option '%s' (see %s --help)\n", Name, argv[optind - 1], Name);
}

}  // namespace options

// Reads the command line into Settings (which holds the defaults on entry).
// Returns -1 when the program is to run, else the exit status to end with:
// 0 after --help or --version (printed on standard output), 2 after a usage
// error (one line on standard error naming the argument that is wrong).
// Nothing is read or written otherwise.
inline int ParseCommandLine(int argc, char** argv, const ProgramHelp& Help, RunSettings& Settings) {
  const RunSettings Defaults = Settings;
  const char* Name = ProgramName();
  bool ShowHelp = false, ShowVersion = false;
  bool Given[NUMOPTIONS] = {};
  opterr = 0;  // every message is our own
  optind = 0;  // a fresh scan (0 also resets GNU getopt's internal state)
  for (int Opt; (Opt = getopt_long(argc, argv, "+:h", options::LongOptions(), nullptr)) != -1;) {
    if (Opt == 'h' || Opt == options::HELP) {
      ShowHelp = true;
    } else if (Opt == options::VERSION) {
      ShowVersion = true;
    } else if (Opt == ':') {  // a value is missing: the option is the last argument
      std::fprintf(stderr, "%s: %s needs a value (see %s --help)\n", Name, argv[optind - 1], Name);
      return 2;
    } else if (Opt >= options::FIRST && Opt < options::HELP) {
      if (!options::Take(OPTIONS[Opt - options::FIRST], optarg, Help, Settings)) return 2;
      Given[Opt - options::FIRST] = true;
    } else {  // '?': unknown, ambiguous, or a value given to a flag
      options::TellUnknown(argv);
      return 2;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "%s: unexpected argument '%s'; the program takes options only (see %s --help)\n", Name,
                 argv[optind], Name);
    return 2;
  }
  if (!ShowHelp && !ShowVersion)
    if (const std::string Broken = CheckTogether(Settings, Given); !Broken.empty()) {
      std::fprintf(stderr, "%s: %s\n", Name, Broken.c_str());
      return 2;
    }
  if (ShowHelp) {
    PrintHelp(Help, Defaults);
    return 0;
  }
  if (ShowVersion) {
    std::printf("%s (neural-network lab) %s\n", Name, NN_VERSION);
    return 0;
  }
  return -1;
}

}  // namespace nn
