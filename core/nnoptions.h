// The command line: the settings of one run, parsed with getopt_long.
//
// A program with no option runs its schedule exactly as built: the defaults
// below are the program's own constants, and the library's operations are
// given them as arguments, so the default arithmetic is the same code path.
#pragma once

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nnconsole.h"

namespace nn {

inline constexpr int MAPPOINTS = 65;  // across and up

// The input square the map covers; Given when --map-range set it.
struct MapRange {
  double Low[2] = {0, 0}, High[2] = {0, 0};
  bool Given = false;
};

// Reads --map-range's "XLOW,XHIGH,YLOW,YHIGH": four finite decimal numbers,
// each low below its high as floats. False for anything else.
inline bool ParseMapRange(const char* Text, MapRange& Range) {
  if (std::strpbrk(Text, "xX") != nullptr) return false;
  double v[4];
  const char* At = Text;
  for (int k = 0; k < 4; k++) {
    if (*At == '\0' || std::strchr(" \t", *At) != nullptr) return false;
    char* End = nullptr;
    errno = 0;
    v[k] = std::strtod(At, &End);
    if (End == At || errno == ERANGE || !std::isfinite(v[k]) || !std::isfinite(static_cast<float>(v[k]))) return false;
    if (*End != (k < 3 ? ',' : '\0')) return false;
    At = End + 1;
  }
  const auto Below = [](double Low, double High) { return static_cast<float>(Low) < static_cast<float>(High); };
  if (!Below(v[0], v[1]) || !Below(v[2], v[3])) return false;
  Range = MapRange{{v[0], v[2]}, {v[1], v[3]}, true};
  return true;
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
  const char* LoadNetFile = nullptr;    // --load-net FILE: start from a saved network
  const char* StatesFile = nullptr;     // --states FILE: every layer's states, last pass and test
  long Every = 0;                       // --every K: --save-net also every K passes; 0 at the end only
  const char* MapFile = nullptr;        // --map FILE: the outputs over the input plane
  MapRange Range{};                     // --map-range: the plane's square; else the rows'
  bool Confusion = false;               // --confusion: the table of true and predicted classes
};

inline constexpr long MAXPASSES = 10000000;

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
// sign, hexadecimal, space or anything after it.
inline bool ParseMomentum(const char* Text, double& Value) {
  if (!((*Text >= '0' && *Text <= '9') || *Text == '.') || std::strpbrk(Text, "xXnNiI \t\n") != nullptr) return false;
  char* End = nullptr;
  const double v = std::strtod(Text, &End);
  if (*End != '\0' || End == Text || !(v >= 0.0 && v < 1.0)) return false;
  Value = v;
  return true;
}

// -1 when Rate, stored as the nearest float, becomes 0; +1 when it becomes
// infinite; 0 when single precision holds it (subnormal included).
inline int SingleRange(double Rate) {
  const float f = static_cast<float>(Rate);
  return std::isinf(f) ? 1 : f == 0.0f ? -1 : 0;
}

// Prints --help: what the program does, its options with their defaults
// for this program, and the exit statuses every program shares.
inline void PrintHelp(const ProgramHelp& Help, const RunSettings& Defaults) {
  std::fputs(Help.About().c_str(), stdout);
  std::printf(
      "\nOptions:\n"
      "  --rate R         %s (default %g)\n"
      "  --passes N       %s\n"
      "                   N from 1 to %ld (default %ld); 0 with --load-net\n"
      "  --seed S         seed of the starting weights, 0 to 65535 (default 1)\n"
      "  --no-wait        every key wait passes at once; the transcript is the same\n"
      "  --curve FILE     write the learning curve, one line per pass, to FILE\n"
      "  --save-net FILE  write the trained network to FILE (whole: a reader never\n"
      "                   sees a part of it); with --every K, also every K passes\n",
      Help.RateMeans, Defaults.Rate, Help.PassesMean().c_str(), MAXPASSES, Defaults.Passes);
  if (Help.TakesMomentum)
    std::fputs(
        "  --momentum M     add M (0 <= M < 1) times each weight's and threshold's\n"
        "                   change of the step before to its change (default 0)\n",
        stdout);
  if (Help.TakesOrder)
    std::fputs(
        "  --order file|random  each pass in file order, or every row once in a fresh\n"
        "                   random order (from the generator, so --seed sets it)\n",
        stdout);
  if (Help.TakesTestGoals)
    std::fputs(
        "  --test-goals FILE  goals of the test rows; after the test pass one more\n"
        "                   line: 'test: right N of M, sse X'\n",
        stdout);
  if (Help.TakesMap)
    std::fputs(
        "  --map FILE       write the outputs over a grid of 65 x 65 points of the\n"
        "                   input plane, and the rows, to FILE (nnview map draws it);\n"
        "                   after training, and with --every K every K passes\n"
        "  --map-range XLOW,XHIGH,YLOW,YHIGH  the square of the map (default: the\n"
        "                   rows' range of each input, widened by a tenth each way)\n",
        stdout);
  if (Help.TakesConfusion)
    std::fputs(
        "  --confusion      after the test (or the training) a table of the rows of\n"
        "                   each class by the class of their highest output\n",
        stdout);
  std::fputs(
      "  --quiet          print only a summary at the end ('training: P passes, ...');\n"
      "                   no key waits; files and records as without it\n"
      "  --load-net FILE  start from a network saved with --save-net (of this\n"
      "                   experiment and shape) and go on from where it ended;\n"
      "                   with --passes 0, only try it on the rows\n"
      "  --states FILE    write the states of every layer's live units for each\n"
      "                   presentation of the last pass (and the test) to FILE\n",
      stdout);
  std::fputs(
      "  -h, --help       print this text;  --version  print the version\n"
      "Values may follow as '--rate 0.1' or '--rate=0.1'; '--' ends the options.\n\n",
      stdout);
  std::fputs(
      "Exit status: 0; 1 when a pattern file was missing, unreadable, short or\n"
      "malformed, the network diverged, or a result file could not be written\n"
      "(the run still goes to its end); 2 for a usage error.\n",
      stdout);
}

// Reads the command line into Settings (which holds the defaults on entry).
// Returns -1 when the program is to run, else the exit status to end with:
// 0 after --help or --version (printed on standard output), 2 after a usage
// error (one line on standard error naming the argument that is wrong).
// Nothing is read or written otherwise.
inline int ParseCommandLine(int argc, char** argv, const ProgramHelp& Help, RunSettings& Settings) {
  enum {
    RATE = 1000,
    PASSES,
    SEED,
    NOWAIT,
    CURVE,
    SAVENET,
    HELP,
    VERSION,
    MOMENTUM,
    ORDER,
    QUIET,
    TESTGOALS,
    LOADNET,
    STATES,
    EVERY,
    MAP,
    MAPRANGE,
    CONFUSION
  };
  static const option Options[] = {{"rate", required_argument, nullptr, RATE},
                                   {"passes", required_argument, nullptr, PASSES},
                                   {"seed", required_argument, nullptr, SEED},
                                   {"no-wait", no_argument, nullptr, NOWAIT},
                                   {"momentum", required_argument, nullptr, MOMENTUM},
                                   {"order", required_argument, nullptr, ORDER},
                                   {"curve", required_argument, nullptr, CURVE},
                                   {"save-net", required_argument, nullptr, SAVENET},
                                   {"quiet", no_argument, nullptr, QUIET},
                                   {"test-goals", required_argument, nullptr, TESTGOALS},
                                   {"load-net", required_argument, nullptr, LOADNET},
                                   {"states", required_argument, nullptr, STATES},
                                   {"every", required_argument, nullptr, EVERY},
                                   {"map", required_argument, nullptr, MAP},
                                   {"map-range", required_argument, nullptr, MAPRANGE},
                                   {"confusion", no_argument, nullptr, CONFUSION},
                                   {"help", no_argument, nullptr, HELP},
                                   {"version", no_argument, nullptr, VERSION},
                                   {nullptr, 0, nullptr, 0}};
  const RunSettings Defaults = Settings;
  const char* Name = ProgramName();
  bool ShowHelp = false, ShowVersion = false, SeedGiven = false;
  opterr = 0;  // every message is our own
  optind = 0;  // a fresh scan (0 also resets GNU getopt's internal state)
  for (int Opt; (Opt = getopt_long(argc, argv, "+:h", Options, nullptr)) != -1;) {
    long Whole = 0;
    switch (Opt) {
      case RATE: {
        int Range = 0;
        if (!ParseRate(optarg, Settings.Rate, Range)) {
          std::fprintf(stderr, "%s: --rate: '%s' is not a positive number\n", Name, optarg);
          return 2;
        }
        const char* Precision = "double";
        if (Range == 0 && Help.SingleRate) Range = SingleRange(Settings.Rate), Precision = "single";
        if (Range != 0) {
          std::fprintf(stderr, "%s: --rate: '%s' is too %s for %s precision (it would be %s)\n", Name, optarg,
                       Range < 0 ? "small" : "large", Precision, Range < 0 ? "0" : "infinite");
          return 2;
        }
        break;
      }
      case PASSES:
        if (!ParseWhole(optarg, 0, MAXPASSES, Whole)) {
          std::fprintf(stderr, "%s: --passes: '%s' is not a whole number from 1 to %ld\n", Name, optarg, MAXPASSES);
          return 2;
        }
        Settings.Passes = Whole;
        break;
      case SEED:
        if (!ParseWhole(optarg, 0, 65535, Whole)) {
          std::fprintf(stderr, "%s: --seed: '%s' is not a whole number from 0 to 65535\n", Name, optarg);
          return 2;
        }
        Settings.Seed = static_cast<std::uint16_t>(Whole);
        SeedGiven = true;
        break;
      case CURVE:
      case SAVENET:
      case TESTGOALS:
      case LOADNET:
      case STATES:
      case MAP: {
        if (Opt == MAP && !Help.TakesMap) {
          std::fprintf(stderr, "%s: --map is for the programs whose network has two inputs\n", Name);
          return 2;
        }
        const struct {
          int Code;
          const char* Option;
          const char** File;
        } Files[] = {{CURVE, "--curve", &Settings.CurveFile},
                     {SAVENET, "--save-net", &Settings.SaveNetFile},
                     {TESTGOALS, "--test-goals", &Settings.TestGoalsFile},
                     {LOADNET, "--load-net", &Settings.LoadNetFile},
                     {STATES, "--states", &Settings.StatesFile},
                     {MAP, "--map", &Settings.MapFile}};
        for (const auto& F : Files) {
          if (F.Code != Opt) continue;
          if (*optarg == '\0') {
            std::fprintf(stderr, "%s: %s: the file name is empty\n", Name, F.Option);
            return 2;
          }
          if (Opt == TESTGOALS && !Help.TakesTestGoals) {
            std::fprintf(stderr, "%s: --test-goals is for the programs whose test pass has goals\n", Name);
            return 2;
          }
          *F.File = optarg;
        }
        break;
      }
      case QUIET:
        Settings.Quiet = true;
        break;
      case MAPRANGE:
        if (!Help.TakesMap) {
          std::fprintf(stderr, "%s: --map-range is for the programs whose network has two inputs\n", Name);
          return 2;
        }
        if (!ParseMapRange(optarg, Settings.Range)) {
          std::fprintf(stderr,
                       "%s: --map-range: '%s' is not XLOW,XHIGH,YLOW,YHIGH, four numbers, each low below its high\n",
                       Name, optarg);
          return 2;
        }
        break;
      case CONFUSION:
        if (!Help.TakesConfusion) {
          std::fprintf(stderr, "%s: --confusion is for the experiments whose rows are of classes\n", Name);
          return 2;
        }
        Settings.Confusion = true;
        break;
      case EVERY:
        if (!ParseWhole(optarg, 1, MAXPASSES, Whole)) {
          std::fprintf(stderr, "%s: --every: '%s' is not a whole number from 1 to %ld\n", Name, optarg, MAXPASSES);
          return 2;
        }
        Settings.Every = Whole;
        break;
      case MOMENTUM: {
        if (!Help.TakesMomentum) {
          std::fprintf(stderr, "%s: --momentum is for the programs that learn by backpropagation\n", Name);
          return 2;
        }
        if (!ParseMomentum(optarg, Settings.Momentum)) {
          std::fprintf(stderr, "%s: --momentum: '%s' is not a number from 0 to below 1\n", Name, optarg);
          return 2;
        }
        break;
      }
      case ORDER:
        if (!Help.TakesOrder) {
          std::fprintf(stderr, "%s: --order: this program draws each row at random already\n", Name);
          return 2;
        }
        if (std::strcmp(optarg, "file") != 0 && std::strcmp(optarg, "random") != 0) {
          std::fprintf(stderr, "%s: --order: '%s' is not file or random\n", Name, optarg);
          return 2;
        }
        Settings.OrderAsked = std::strcmp(optarg, "random") == 0;
        break;
      case NOWAIT:
        Settings.Wait = false;
        break;
      case 'h':
      case HELP:
        ShowHelp = true;
        break;
      case VERSION:
        ShowVersion = true;
        break;
      case ':':  // a value is missing: the option is the last argument
        std::fprintf(stderr, "%s: %s needs a value (see %s --help)\n", Name, argv[optind - 1], Name);
        return 2;
      default:  // '?': unknown, ambiguous, or a value given to --no-wait or --help
        // optopt holds the letter of an unknown short option; for a long
        // option it is 0 or the option's code, and the argument is whole.
        if (optopt > 0 && optopt < 128)
          std::fprintf(stderr, "%s: unknown option '-%c' (see %s --help)\n", Name, optopt, Name);
        else if (optopt != 0)
          std::fprintf(stderr, "%s: option '%s' takes no value (see %s --help)\n", Name, argv[optind - 1], Name);
        else
          std::fprintf(stderr, "%s: unknown option '%s' (see %s --help)\n", Name, argv[optind - 1], Name);
        return 2;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "%s: unexpected argument '%s'; the program takes options only (see %s --help)\n", Name,
                 argv[optind], Name);
    return 2;
  }
  if (!ShowHelp && !ShowVersion) {
    if (Settings.Passes == 0 && Settings.LoadNetFile == nullptr) {
      std::fprintf(stderr, "%s: --passes 0 trains nothing: it is for trying a network given with --load-net\n", Name);
      return 2;
    }
    if (Settings.Every != 0 && Settings.SaveNetFile == nullptr && Settings.MapFile == nullptr) {
      std::fprintf(stderr, "%s: --every saves the network every K passes: name its file with --save-net\n", Name);
      return 2;
    }
    if (Settings.Range.Given && Settings.MapFile == nullptr) {
      std::fprintf(stderr, "%s: --map-range sets the square of the map: name its file with --map\n", Name);
      return 2;
    }
    if (SeedGiven && Settings.LoadNetFile != nullptr) {
      std::fprintf(stderr, "%s: --seed and --load-net: the network and the generator come from the file\n", Name);
      return 2;
    }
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
