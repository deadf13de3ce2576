// The functions of nnoptions.h that depend on no network's shape,
// compiled once into nncore.
#include "nnoptions.h"

namespace nn {

// The options, in the order --help gives them.
constexpr Option ROWS[] = {
    {"rate", "R", ValueKind::Number, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp& Help, RunSettings& S, std::string& Why) {
       // Noted apart from the value, so that a rate typed on the command line can be told from the
       // default even when the two numbers are equal.
       S.RateGiven = true;
       return options::SetRate(Text, Help.SingleRate, S.Rate, Why);
     },
     [](const ProgramHelp& Help, const RunSettings& D) {
       // D is the copy ParseCommandLine takes before it reads the first option, so '--rate 0.5
       // --help' still shows the default and not 0.5.
       return options::Printed("%s (default %g)\n", Help.RateMeans, D.Rate);
     },
     [](const RunSettings& S, bool SingleRate) { return ShortestNumber(S.Rate, SingleRate); }},
    {"passes", "N", ValueKind::Number, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // 0 is let through here although the message names 1 as the lowest. Whether 0 makes sense
       // depends on --load-net, which may come later on the line, so CheckTogether decides it.
       return options::SetWhole(Text, 0, 1, MAXPASSES, S.Passes, Why);
     },
     [](const ProgramHelp& Help, const RunSettings& D) {
       // The line end at the start of the printed text closes what PassesMean gives, and Hung then
       // indents 'N from' to the help column.
       return Help.PassesMean() + options::Hung(options::Printed("\nN from 1 to %ld (default %ld); 0 with --load-net\n",
                                                                 MAXPASSES, D.Passes));
     },
     [](const RunSettings& S, bool) { return std::to_string(S.Passes); }},
    {"seed", "S", ValueKind::Number, Applies::Every, nullptr,
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // SetWhole writes a long, so the value is read into one and narrowed afterwards. The limit
       // of 65535 is the highest 16-bit value, so the cast loses nothing.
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
       // The pointer is kept and the name is not copied: it points into argv, which lasts as long
       // as the program. nullptr stands for 'not asked for', as CheckTogether tests it.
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
       // 0 is refused because in the settings it means that --every was not given; CheckTogether
       // relies on that. The option has no help text of its own, since --save-net's describes it.
       return options::SetWhole(Text, 1, 1, MAXPASSES, S.Every, Why);
     },
     nullptr, nullptr},
    {"momentum", "M", ValueKind::Number, Applies::Backprop,
     "--momentum is for the programs that learn by backpropagation",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // S.Momentum changes only when the text is accepted: '0.9' is stored, while '1' and '-0.5'
       // leave the setting alone and give the message.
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
    {"rule", "NAME", ValueKind::Word, Applies::Shape,
     "--rule is for the experiments the engine runs (./lab new makes them); this program learns by its own step",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // The index is stored before it is tested, so an unknown name leaves -1 in S.Rule. The
       // false return must end the parse, as ParseCommandLine does, because CheckTogether and the
       // record use S.Rule as an index into RULES.
       if ((S.Rule = RuleIndex(Text)) >= 0) return true;
       Why = options::Printed("'%s' is not sgd, rprop, quickprop or adam", Text);
       return false;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "the learning rule: sgd (the step, with --momentum;\n"
           "the default), rprop, quickprop (from the whole pass) or\n"
           "adam (its rate 0.001 unless --rate gives one)\n");
     },
     [](const RunSettings& S, bool) { return S.Rule == RULESGD ? std::string() : std::string(RULES[S.Rule]); }},
    {"batch", "N", ValueKind::Number, Applies::Shape,
     "--batch is for the experiments the engine runs (./lab new makes them); this program learns by its own step",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // Unlike --passes, 0 is an ordinary choice here (the whole pass), so the lowest value
       // accepted and the lowest value told are the same.
       return options::SetWhole(Text, 0, 0, 2147483647L, S.Batch, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "sgd and adam: one update after every N presentations,\n"
           "from their gradients averaged; 0: the whole pass (default 1)\n");
     },
     [](const RunSettings& S, bool) { return S.Batch == 1 ? std::string() : std::to_string(S.Batch); }},
    {"decay", "D", ValueKind::Number, Applies::Shape,
     "--decay is for the experiments the engine runs (./lab new makes them); this program learns by its own step",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       if (ParseDecay(Text, S.Decay)) return true;
       Why = options::Printed("'%s' is not a number of 0 or more", Text);
       return false;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "weight decay: the error gains D/2 x the sum of the squared\n"
           "weights (not the thresholds); D >= 0 (default 0)\n");
     },
     [](const RunSettings& S, bool) { return S.Decay == 0.0 ? std::string() : ShortestNumber(S.Decay, false); }},
    {"tolerance", "T", ValueKind::Number, Applies::Shape,
     "--tolerance is for the experiments the engine runs (./lab new makes them); this program's rows are right within "
     "0.5",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // ParseDecay accepts 0, which a tolerance may not be, so the number goes to a local first.
       // '0.25' is stored; '0' and '-0' parse, fail the test above 0 and leave S.Tolerance as it
       // was.
       double T = 0;
       if (ParseDecay(Text, T) && T > 0) {
         S.Tolerance = T;
         return true;
       }
       Why = options::Printed("'%s' is not a positive number", Text);
       return false;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "a row not of classes is right when every output lies within\n"
           "T of its goal (default 0.5)\n");
     },
     [](const RunSettings& S, bool) {
       // 0.5 has an exact binary form, so this comparison is exact. '--tolerance 0.5' is recorded
       // like a run without the option, that is, not at all.
       return S.Tolerance == 0.5 ? std::string() : ShortestNumber(S.Tolerance, false);
     }},
    {"until", "right|E", ValueKind::Word, Applies::Shape,
     "--until is for the experiments the engine runs (./lab new makes them); this program trains its passes",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // E serves only to check the text; the setting keeps the word itself, so its reader has to
       // tell 'right' from a number again. 'right' and '0.01' pass, while 'Right' and '-1' are
       // refused.
       double E = 0;
       if (std::strcmp(Text, "right") != 0 && !ParseDecay(Text, E)) {
         Why = options::Printed("'%s' is not right or an error of 0 or more", Text);
         return false;
       }
       S.Until = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "end training at the first pass with every training row right\n"
           "(right), or with its error (the sum of squares, or the\n"
           "cross-entropy) at E or below\n");
     },
     [](const RunSettings& S, bool) { return S.Until != nullptr ? std::string(S.Until) : std::string(); }},
    {"validate", "N", ValueKind::Number, Applies::Shape,
     "--validate is for the experiments the engine runs (./lab new makes them); this program trains on every row",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // The range starts at 1 because 0 in S.Validate means that no rows are held aside; the
       // record leaves it out then.
       return options::SetWhole(Text, 1, 1, 2147483647L, S.Validate, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "hold N training rows aside, scored after every pass; the\n"
           "network kept is that of the lowest validation error\n");
     },
     [](const RunSettings& S, bool) { return S.Validate == 0 ? std::string() : std::to_string(S.Validate); }},
    {"validate-seed", "S", ValueKind::Number, Applies::Shape,
     "--validate-seed is for the experiments the engine runs (./lab new makes them)",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       return options::SetWhole(Text, 0, 0, 65535, S.ValidateSeed, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "the seed of the validation rows' draw, a generator of its own\n"
           "(default 1)\n");
     },
     [](const RunSettings& S, bool) {
       // The seed matters only when rows are drawn for validation, so with S.Validate at 0 it is
       // left out even if it was given.
       return S.Validate == 0 || S.ValidateSeed == 1 ? std::string() : std::to_string(S.ValidateSeed);
     }},
    {"patience", "P", ValueKind::Number, Applies::Shape,
     "--patience is for the experiments the engine runs (./lab new makes them)",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       return options::SetWhole(Text, 1, 1, MAXPASSES, S.Patience, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "with --validate, end training after P passes without a lower\n"
           "validation error\n");
     },
     [](const RunSettings& S, bool) { return S.Patience == 0 ? std::string() : std::to_string(S.Patience); }},
    {"order", "file|random", ValueKind::Word, Applies::FileOrder,
     "--order: this program draws each row at random already",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // Both words are checked first, so that the comparison below can stand for the choice: true
       // means random and false can only mean file.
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
    {"test-sequences", "FILE", ValueKind::File, Applies::Sequences,
     "--test-sequences is for the experiments of sequences (./lab new --sequence makes them)",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.TestSequencesFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "the sequence file of --test-data's rows (as nntestseq.dat is\n"
           "of nnintest.dat's); without it they are one sequence\n");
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
       // ParseMapRange returns the fault as text and an empty text on success, so its result is
       // both the message and the verdict. S.Range is untouched on a fault.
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
       // This setting also changes what CheckTogether allows: it makes --passes 0 acceptable and
       // --seed an error.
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
    {"error-trace", "FILE", ValueKind::File, Applies::Sequences,
     "--error-trace is for the experiments of sequences (./lab new --sequence makes them)",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string&) {
       S.ErrorTraceFile = Text;
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "each presentation's error, place and symbols, of the\n"
           "last pass and the test, to FILE (nnview trace draws it)\n");
     },
     nullptr},
    {"shape", "I-H...-O", ValueKind::Word, Applies::Shape,
     "--shape is for the experiments the engine runs (./lab new makes them); this program's network is built in",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // Tested here rather than through SetWord so that the message can show the form a shape
       // takes.
       if (*Text == '\0') {
         Why = "an empty shape: give I-H...-O, the units of every layer";
         return false;
       }
       S.Shape = Text;  // checked against the experiment's inputs and outputs by the engine
       return true;
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "train a network of other hidden layers for this run (1 to\n"
           "10 hidden layers); its inputs and outputs are the\n"
           "experiment's\n");
     },
     nullptr},
    {"activation", "A[/B...]", ValueKind::Word, Applies::Shape,
     "--activation is for the experiments the engine runs (./lab new makes them); this program's units are built in",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       // SetWord refuses an empty word and nothing else. The names are not compared with the list
       // in the help here, so code that reads S.Activation must be ready for an unknown word.
       return options::SetWord(Text, S.Activation, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "the hidden layers' units for this run: logistic, tanh, relu\n"
           "or linear, one for all, or one a layer joined by '/'\n");
     },
     nullptr},
    {"output", "logistic|linear|tanh|softmax", ValueKind::Word, Applies::Shape,
     "--output is for the experiments the engine runs (./lab new makes them); this program's units are built in",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       return options::SetWord(Text, S.Output, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung("the output units for this run (softmax: with cross-entropy)\n");
     },
     nullptr},
    {"error", "squared|cross-entropy", ValueKind::Word, Applies::Shape,
     "--error is for the experiments the engine runs (./lab new makes them); this program minimises the squared error",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       return options::SetWord(Text, S.Error, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "the error the step minimises: the sum of squares, or the\n"
           "cross-entropy (of logistic or softmax outputs; softmax's\n"
           "default)\n");
     },
     nullptr},
    {"init", "system|fan-in", ValueKind::Word, Applies::Shape,
     "--init is for the experiments the engine runs (./lab new makes them); this program's start is the system's",
     [](const char* Text, const ProgramHelp&, RunSettings& S, std::string& Why) {
       return options::SetWord(Text, S.Init, Why);
     },
     [](const ProgramHelp&, const RunSettings&) {
       return options::Hung(
           "the starting weights: the system's draws (0.00 to 0.99), or\n"
           "fan-in: (2d - 1) / sqrt(n) of a unit of n inputs, d of the\n"
           "system's generator\n");
     },
     nullptr},
};
// (A table of other than NUMOPTIONS rows does not bind.)
const Option (&OPTIONS)[NUMOPTIONS] = ROWS;

// Gives the reason why Low to High cannot be one side of the map, or an empty text if it can. The
// ends are judged as floats because the network's inputs are floats: 1 and 1.00000001 differ as
// doubles but are both 1 as floats, so that range is refused. RowsRangeFitsOf and ParseMapRange
// share this test, so a range computed from the rows and one typed in obey the same rule.
std::string MapRangeFault(double Low, double High) {
  const float L = static_cast<float>(Low), H = static_cast<float>(High);
  // This comes first so that the comparison and the subtraction below work on finite numbers. A
  // double beyond the float range turns infinite in the cast and is caught here.
  if (!std::isfinite(L) || !std::isfinite(H)) return "an end is beyond a float (3.40282347e+38 either way)";
  if (!(L < H)) return "the low is not below the high as floats";
  // Two ends can each fit a float while their distance does not: -3e38 to 3e38 is 6e38 wide. The
  // subtraction is done in double, where it stays finite, and only its result is tried as a float.
  if (!std::isfinite(static_cast<float>(static_cast<double>(H) - L)))
    return "its width is beyond a float (3.40282347e+38)";
  return "";
}

// Reads four numbers joined by commas and returns an empty text on success, otherwise the message.
// Range is written in one step at the end, after both pairs have passed, so a fault leaves the old
// range in place. '0,1,-2,2' gives lows 0 and -2, highs 1 and 2, and marks the range as given.
std::string ParseMapRange(const char* Text, MapRange& Range) {
  const std::string Form =
      std::string("'") + Text + "' is not XLOW,XHIGH,YLOW,YHIGH, four numbers, each low below its high";
  // strtod would read hexadecimal numbers such as 0x10; an x anywhere in the text refuses them
  // before parsing starts.
  if (std::strpbrk(Text, "xX") != nullptr) return Form;
  double v[4];
  const char* At = Text;
  for (int k = 0; k < 4; k++) {
    // strtod skips leading blanks by itself, so '0, 1,0,1' would pass without this test.
    if (*At == '\0' || std::strchr(" \t", *At) != nullptr) return Form;
    char* End = nullptr;
    errno = 0;
    v[k] = std::strtod(At, &End);
    // A comma must follow the first three numbers and the end of the text the fourth. '1,2,3'
    // fails at k = 2, where the text ends too early, and '1,2,3,4,5' at k = 3, where a comma
    // stands in place of the end.
    if (End == At || *End != (k < 3 ? ',' : '\0')) return Form;
    // The form is right by now, so the message can name the number at fault. 1e39 fits a double
    // but not a float; 'inf' and 'nan', which strtod accepts, are caught by the same test.
    if (errno == ERANGE || !std::isfinite(static_cast<float>(v[k]))) {
      static const char* const Names[] = {"XLOW", "XHIGH", "YLOW", "YHIGH"};
      return std::string("'") + Text + "': " + Names[k] + ", " + std::string(At, static_cast<const char*>(End)) +
             ", is not a number a float holds";
    }
    // Steps over the comma. After the fourth number this points just past the end of the text, but
    // the loop is over and it is not read.
    At = End + 1;
  }
  // The numbers come as low and high of x, then low and high of y, so pair i is v[2i] and v[2i +
  // 1].
  for (int i = 0; i < 2; i++)
    if (const std::string Fault = MapRangeFault(v[2 * i], v[2 * i + 1]); !Fault.empty())
      return std::string("'") + Text + "': " + (i == 0 ? "x" : "y") + "'s range: " + Fault;
  // MapRange holds both lows and then both highs, hence the order 0, 2, 1, 3. The last member is
  // Given, which makes WriteMapOf use this range instead of the rows'.
  Range = MapRange{{v[0], v[2]}, {v[1], v[3]}, true};
  return "";
}

// Takes plain decimal digits and nothing else, and writes Value only on success. The first
// character must be a digit because strtol would also accept blanks and a sign: ' 5', '+5' and
// '-5' are refused. '010' is ten, as the base is fixed, and '0x10' fails because reading stops at
// the x.
bool ParseWhole(const char* Text, long Min, long Max, long& Value) {
  if (!(*Text >= '0' && *Text <= '9')) return false;
  errno = 0;
  char* End = nullptr;
  const long v = std::strtol(Text, &End, 10);
  // strtol returns the limit of a long when the number is too large. Where that limit equals Max,
  // the range test would let it pass, so errno is needed as well; it has to be cleared before the
  // call because strtol does not reset it.
  if (*End != '\0' || errno == ERANGE || v < Min || v > Max) return false;
  Value = v;
  return true;
}

// Separates text that is not a positive number from a number that a double cannot hold. False
// means the former. True with Range 0 means Value is set; true with Range 1 or -1 means too large
// or too small, and Value is left alone. So '1e999' gives 1, '1e-999' gives -1, and '0' and '-1'
// give false.
bool ParseRate(const char* Text, double& Value, int& Range) {
  Range = 0;
  // The letters n and i rule out 'nan' and 'inf', and x rules out hexadecimal. The e of an
  // exponent stays allowed, as in '1e-3'.
  if (*Text == '\0' || std::strpbrk(Text, "xXnNiI \t\n") != nullptr) return false;
  if (!((*Text >= '0' && *Text <= '9') || *Text == '.' || *Text == '+')) return false;
  errno = 0;
  char* End = nullptr;
  const double v = std::strtod(Text, &End);
  if (*End != '\0' || End == Text) return false;
  // ERANGE with a result that is neither 0 nor infinite is a subnormal
  // value: held, if with fewer digits.
  if (std::isinf(v)) Range = 1;
  // Both '0' and '1e-999' come back as 0.0; only errno tells them apart. The first goes on to fail
  // the test above 0, the second is reported as too small.
  if (v == 0.0 && errno == ERANGE) Range = -1;
  if (Range != 0) return true;
  if (!(v > 0.0)) return false;
  Value = v;
  return true;
}

// Finds a rule by its exact name, case included, or gives -1. The result is compared with RULESGD,
// RULERPROP and RULEQUICKPROP elsewhere, so the order of RULES has to agree with those constants.
int RuleIndex(std::string_view Name) {
  for (int k = 0; k < static_cast<int>(std::size(RULES)); k++)
    if (Name == RULES[k]) return k;
  return -1;
}

// Reads a finite number of 0 or more; --decay, --tolerance and --until use it. It is stricter than
// ParseRate about range: whatever strtod reports as out of range is refused, with no word on which
// side. '0', '.5' and '1e-4' pass, '+1', '-1' and 'inf' do not.
bool ParseDecay(const char* Text, double& Value) {
  const bool Minus = *Text == '-';
  // Adding the bool moves past the minus sign if there is one, so that the digit test looks at the
  // first character of the number. The sign is remembered because only a zero may carry it: '-0'
  // is accepted and stored as plain 0.
  Text += Minus;
  if (!((*Text >= '0' && *Text <= '9') || *Text == '.') || std::strpbrk(Text, "xXnNiI \t\n") != nullptr) return false;
  char* End = nullptr;
  errno = 0;
  const double v = std::strtod(Text, &End);
  if (*End != '\0' || End == Text || errno == ERANGE || !(v >= 0.0 && std::isfinite(v)) || (Minus && v != 0.0))
    return false;
  Value = v;
  return true;
}

// Like ParseDecay, but with 1 as an excluded upper bound. errno is not consulted: a number too
// large comes back infinite and fails the test below 1, and one too small is taken as the value
// strtod gives for it.
bool ParseMomentum(const char* Text, double& Value) {
  const bool Minus = *Text == '-';
  Text += Minus;
  if (!((*Text >= '0' && *Text <= '9') || *Text == '.') || std::strpbrk(Text, "xXnNiI \t\n") != nullptr) return false;
  char* End = nullptr;
  const double v = std::strtod(Text, &End);
  if (*End != '\0' || End == Text || !(v >= 0.0 && v < 1.0) || (Minus && v != 0.0)) return false;
  Value = v;
  return true;
}

// Tries one more digit at a time until the text reads back as the same number. For 0.25 one digit
// gives '0.2', which differs, and two give '0.25'. Seventeen digits are enough to bring back a
// finite double, so the loop needs no other fallback.
std::string ShortestNumber(double Value, bool Single) {
  // The longest text has a sign, 17 digits, a point and an exponent such as e-308, 24 characters
  // in all, so 32 leave room for the terminator.
  char Text[32] = "";
  for (int Digits = 1; Digits <= 17; Digits++) {
    std::snprintf(Text, sizeof Text, "%.*g", Digits, Value);
    const double Back = std::strtod(Text, nullptr);
    // With Single the two are compared after rounding to float, so a rate held as the float
    // nearest to 0.1 is written '0.1' and not with the digits that float has as a double.
    if (Single ? static_cast<float>(Back) == static_cast<float>(Value) : Back == Value) break;
  }
  return Text;
}

}  // namespace nn

namespace nn {
namespace options {

// Indents the continuation lines of a help text to the column where its first line starts;
// PrintHelp has already placed that first line.
std::string Hung(std::string_view Text) {
  std::string Out;
  for (size_t i = 0; i < Text.size(); i++) {
    Out += Text[i];
    // The line end that closes the text gets no indent, because the next option's line begins
    // after it at the left margin.
    if (Text[i] == '\n' && i + 1 < Text.size()) Out.append(HELPCOLUMN, ' ');
  }
  return Out;
}

// Parses a rate and then checks that it survives in the precision the program uses. The order
// matters: Rate may already hold the new number when the single-precision check refuses it, so a
// caller must not go on with the settings after false.
bool SetRate(const char* Text, bool Single, double& Rate, std::string& Why) {
  int Range = 0;
  if (!ParseRate(Text, Rate, Range)) {
    Why = Printed("'%s' is not a positive number", Text);
    return false;
  }
  const char* Precision = "double";
  // Asked only when ParseRate has set Rate, which it does not do for a number beyond a double.
  // '1e-50' is an ordinary double but vanishes as a float, so with Single it is the single
  // precision that the message names.
  if (Range == 0 && Single) Range = SingleRange(Rate), Precision = "single";
  if (Range != 0)
    Why = Printed("'%s' is too %s for %s precision (it would be %s)", Text, Range < 0 ? "small" : "large", Precision,
                  Range < 0 ? "0" : "infinite");
  return Range == 0;
}

// Keeps the pointer and not a copy, so Text must outlive the settings; the words come from argv,
// which does.
bool SetWord(const char* Text, const char*& Into, std::string& Why) {
  if (*Text == '\0') {
    Why = "an empty word";
    return false;
  }
  Into = Text;
  return true;
}

// Min is the lowest value accepted and Told the lowest one named in the message. They differ for
// --passes, which accepts 0 but tells a user who typed '-3' that the range starts at 1. Value is
// unchanged on failure.
bool SetWhole(const char* Text, long Min, long Told, long Max, long& Value, std::string& Why) {
  if (ParseWhole(Text, Min, Max, Value)) return true;
  Why = Printed("'%s' is not a whole number from %ld to %ld", Text, Told, Max);
  return false;
}

}  // namespace options
}  // namespace nn

namespace nn {

// Gives the option's place in the table, which is also its place in the Given array. An unknown
// name gives NUMOPTIONS, one past the end, so a caller that indexes with the result must ask for a
// name the table has.
int OptionRow(std::string_view Name) {
  for (int k = 0; k < NUMOPTIONS; k++)
    if (Name == OPTIONS[k].Name) return k;
  return NUMOPTIONS;
}

// Collects the settings worth recording, in table order. An option is left out in two ways: it has
// no Recorded function, or that function returns an empty text because the value is the default or
// has no effect. Rate, passes and seed are told even at their defaults. The names point into the
// table, so they stay valid after the call.
std::vector<std::pair<const char*, std::string>> RecordedSettings(const RunSettings& Settings, bool SingleRate) {
  std::vector<std::pair<const char*, std::string>> Told;
  for (const Option& O : OPTIONS)
    if (O.Recorded != nullptr)
      if (std::string Value = O.Recorded(Settings, SingleRate); !Value.empty()) Told.emplace_back(O.Name, Value);
  return Told;
}

// Prints the help for one program: rows that do not apply to it are left out, and so is a row
// without help text. Defaults must be the settings from before parsing, since the texts quote
// them.
void PrintHelp(const ProgramHelp& Help, const RunSettings& Defaults) {
  std::fputs(Help.About().c_str(), stdout);
  std::string Text = "\nOptions:\n";
  for (const Option& O : OPTIONS) {
    if (O.Help == nullptr || !Help.Takes(O.For)) continue;
    std::string Usage = std::string("  --") + O.Name + (O.Value != nullptr ? std::string(" ") + O.Value : "");
    // Pads the usage to the help column, or adds two blanks if it is too long to leave that gap. '
    // --seed S' has 10 characters and gets HELPCOLUMN - 10 blanks. The size is compared first
    // because the subtraction is unsigned and would wrap for a longer usage.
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

// Checks the rules that involve more than one option, and returns the first one broken or an empty
// text. It has to run after the whole line is read, so that the order of the options makes no
// difference. Given is needed where the mere presence of an option counts: '--seed 1' equals the
// default but still clashes with --load-net.
std::string CheckTogether(const RunSettings& Settings, const bool (&Given)[NUMOPTIONS]) {
  if (Settings.Passes == 0 && Settings.LoadNetFile == nullptr)
    return "--passes 0 trains nothing: it is for trying a network given with --load-net";
  // A map file is enough for --every as well, since the map is also written every K passes.
  if (Settings.Every != 0 && Settings.SaveNetFile == nullptr && Settings.MapFile == nullptr)
    return "--every saves the network every K passes: name its file with --save-net";
  if (Settings.Range.Given && Settings.MapFile == nullptr)
    return "--map-range sets the square of the map: name its file with --map";
  if (Settings.Confusion && Settings.TestDataFile != nullptr && Settings.TestGoalsFile == nullptr)
    return "--confusion and --test-data: the table needs the test rows' goals; name their file with --test-goals";
  if (Given[OptionRow("seed")] && Settings.LoadNetFile != nullptr)
    return "--seed and --load-net: the network and the generator come from the file";
  // S.Rule must be a valid index here; a name RuleIndex did not find has ended the parse before.
  // The copy into a string lets the messages below be joined with +.
  const std::string Rule = RULES[Settings.Rule];
  if (Given[OptionRow("rate")] && Settings.Rule == RULERPROP)
    return "--rate and --rule rprop: rprop takes no rate (its steps start at 0.1 and adapt)";
  if (Given[OptionRow("batch")] && (Settings.Rule == RULERPROP || Settings.Rule == RULEQUICKPROP))
    return "--batch and --rule " + Rule + ": " + Rule + " learns from the whole pass; --batch is for sgd and adam";
  // Presence decides, not the value, so '--momentum 0 --rule adam' is refused too.
  if (Given[OptionRow("momentum")] && Settings.Rule != RULESGD)
    return "--momentum and --rule " + Rule + ": momentum is sgd's";
  return "";
}

}  // namespace nn

namespace nn {
namespace options {

// Builds getopt_long's table from OPTIONS on the first call and keeps it, so the pointer stays
// valid for later calls. Row k gets the code FIRST + k, which ParseCommandLine turns back into a
// row by subtraction. The codes of the rows must therefore stay below HELP, or an option would be
// taken for --help.
const option* LongOptions() {
  static const std::vector<option> Table = [] {
    std::vector<option> T;
    for (int k = 0; k < NUMOPTIONS; k++)
      T.push_back(
          {OPTIONS[k].Name, OPTIONS[k].Kind == ValueKind::None ? no_argument : required_argument, nullptr, FIRST + k});
    T.push_back({"help", no_argument, nullptr, HELP});
    T.push_back({"version", no_argument, nullptr, VERSION});
    // getopt_long finds the end of the table by this row of zeros.
    T.push_back({nullptr, 0, nullptr, 0});
    return T;
  }();
  return Table.data();
}

// Applies one option to the settings, or prints one line saying why not and returns false.
// Applicability is checked before the value, so an option meant for other programs is refused as
// such even if its value is bad too, and changes nothing.
bool Take(const Option& O, const char* Text, const ProgramHelp& Help, RunSettings& Settings) {
  const char* Name = ProgramName();
  // The kind is tested before Text is read: an option without a value arrives with a null Text.
  // The setters of such options ignore it.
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

// Works from getopt's own variables optopt and optind, so it must be called right after
// getopt_long has returned '?', before another call changes them.
void TellUnknown(char** argv) {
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
}  // namespace nn

namespace nn {

// Reads the command line into Settings, which comes in holding the program's defaults. The result
// is -1 when the run should go on, otherwise the exit status: 0 after help or version, 2 after a
// usage error. With 2, the options before the bad one have already been stored, so Settings is not
// to be used.
int ParseCommandLine(int argc, char** argv, const ProgramHelp& Help, RunSettings& Settings) {
  // Copied before the first option is stored, since Settings itself is changed as the line is read
  // and PrintHelp must show the defaults.
  const RunSettings Defaults = Settings;
  const char* Name = ProgramName();
  bool ShowHelp = false, ShowVersion = false;
  bool Given[NUMOPTIONS] = {};
  opterr = 0;  // every message is our own
  optind = 0;  // a fresh scan (0 also resets GNU getopt's internal state)
  // The leading + stops the scan at the first word that is not an option, instead of moving such
  // words to the end. The colon makes a missing value come back as ':' and not as '?', so it can
  // have its own message.
  for (int Opt; (Opt = getopt_long(argc, argv, "+:h", options::LongOptions(), nullptr)) != -1;) {
    if (Opt == 'h' || Opt == options::HELP) {
      // Remembered and not acted on yet, so a bad option later on the line still ends with status
      // 2.
      ShowHelp = true;
    } else if (Opt == options::VERSION) {
      ShowVersion = true;
    } else if (Opt == ':') {  // a value is missing: the option is the last argument
      std::fprintf(stderr, "%s: %s needs a value (see %s --help)\n", Name, argv[optind - 1], Name);
      return 2;
    } else if (Opt >= options::FIRST && Opt < options::HELP) {
      // The code minus FIRST is the row in OPTIONS. An option given twice is simply stored twice,
      // so the last value stands: '--seed 3 --seed 5' leaves 5.
      if (!options::Take(OPTIONS[Opt - options::FIRST], optarg, Help, Settings)) return 2;
      Given[Opt - options::FIRST] = true;
    } else {  // '?': unknown, ambiguous, or a value given to a flag
      options::TellUnknown(argv);
      return 2;
    }
  }
  // Whatever the scan stopped at is left over, including words after '--'. The programs take no
  // such arguments, so a forgotten '--' before an option name is reported here.
  if (optind < argc) {
    std::fprintf(stderr, "%s: unexpected argument '%s'; the program takes options only (see %s --help)\n", Name,
                 argv[optind], Name);
    return 2;
  }
  // Skipped when help or version is asked for, so that '--passes 0 --help' prints the help and not
  // a complaint about --load-net.
  if (!ShowHelp && !ShowVersion)
    if (const std::string Broken = CheckTogether(Settings, Given); !Broken.empty()) {
      std::fprintf(stderr, "%s: %s\n", Name, Broken.c_str());
      return 2;
    }
  // Help comes before version, so a line with both prints the help alone.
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
