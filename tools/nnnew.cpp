// nnnew: what ./lab new, ./lab data, ./lab remove, ./lab list and ./lab
// predict do. It turns a CSV file into pattern files and, for a new
// experiment, writes its folder: the pattern files, a README recording the
// command, and its description (how a row of the CSV file becomes the
// network's inputs and goals, the network's shape, its rows and its
// schedule), which the lab's engine runs; or it makes one like one of the
// lab's programs or another experiment. predict turns new rows into a test
// table with that description and runs the engine on them.
//
//   nnnew new TOP NAME|PATH --shape I-H...-O --data FILE.csv [OPTION...]
//   nnnew new TOP NAME|PATH --like PROGRAM|NAME|PATH [OPTION...]
//   nnnew data TOP FILE.csv --shape I-H...-O [OPTION...] DIR
//   nnnew remove TOP NAME|PATH
//   nnnew list TOP
//   nnnew predict TOP NAME|PATH --load-net NET --data FILE.csv [--output FILE] [--missing drop]
//   nnnew convert TOP NAME
//   nnnew snapshot TOP NAME
//
// A NAME is the experiment TOP/experiments/NAME; a PATH (an argument with a
// slash) is that folder, named by its last part. Everything is checked
// before anything is written: a mistake is one line on standard error and
// exit status 2, with nothing written. An experiment is written in a folder
// of its own beside its place and renamed into place whole, so that a stop
// or a second ./lab new at the same time leaves nothing half made. convert
// turns an experiment the earlier ./lab new made (a configuration and a
// main in programs/, an example folder) into one of experiments/; snapshot
// stores the transcript and files of one of the lab's compiled programs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "clusternet.h"
#include "gridspot.h"
#include "hiddenmap.h"
#include "nnbkprop.h"
#include "nncsv.h"
#include "nndescfile.h"
#include "nnfiles.h"
#include "nnformat.h"
#include "nnresult.h"
#include "nnrunfolder.h"
#include "nnsequence.h"
#include "nnstreams.h"
#include "nnstruct.h"
#include "nnundo.h"
#include "nnunits.h"
#include "parity2.h"
#include "traintest.h"
#include "unitfit.h"

extern char** environ;

namespace fs = std::filesystem;
using nncsv::Fail;
using nncsv::Trim;

namespace {

// A fault that is not the user's wording of the command (a write that
// failed, the program failing): one line and exit status 1, where Fail's
// usage errors exit with 2.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Broke(const std::string& Message) { throw Broken(Message); }

// The text every configuration the earlier ./lab new generated carries, by
// which convert knows one.
const char* MARK = "made with ./lab new";
// The rate an experiment of logistic outputs learns at by default.
const double LOGISTICRATE = 0.25;
// The options a copy (--like) takes: what it may change of the copied.
const std::set<std::string> LIKEOPTIONS = {"--like",     "--shape",      "--passes", "--rate",   "--order",
                                           "--momentum", "--seed",       "--force",  "--about",  "--output",
                                           "--error",    "--activation", "--init",   "--context"};
// The options of an experiment of sequences.
const std::set<std::string> SEQUENCEOPTIONS = {"--sequence",        "--letters", "--words",  "--codes",
                                               "--sequence-column", "--next",    "--context"};
// The options of a CSV file's rows, which a text's sequences do not take.
const std::vector<std::string> ROWOPTIONS = {
    "--goal",  "--ignore",    "--classes",     "--class-names",     "--missing",
    "--scale", "--scale-max", "--standardize", "--sequence-column", "--next"};

struct Request {
  std::string Command, Top, Arg, Name, Csv, Dir, LoadNet, Output, Like;
  std::vector<int> Shape;
  bool Linear = false, Classes = false, Scale = false, Force = false, MissingDrop = false;
  bool Standardize = false;  // each input column to mean 0 and spread 1
  // The units, error and start: the hidden layers' (empty: logistic), the
  // outputs' (logistic, linear, tanh or softmax), the error (empty: the
  // output's default) and fan-in starting weights.
  std::vector<std::string> Activations;
  std::string OutputUnits = "logistic", Error;
  bool FanIn = false;
  std::vector<std::string> ClassNames, Goal, Ignore;
  long Test = 0, SplitSeed = 1, Passes = 1000, Seed = 1;
  double ScaleMax = 1.0;  // --scale maps each input column to 0..ScaleMax
  std::string ScaleMaxText = "1";
  double Rate = LOGISTICRATE;
  std::string RateText;  // empty: the output's default
  double Momentum = 0;
  std::string Order = "file";  // file, random or drawn
  std::string About;
  std::string Line;             // the command, as the README records it
  std::set<std::string> Given;  // the options given, by name
  // Sequences: a text's (its file, its codes file, read by letters or
  // words), or a CSV file's runs of one value in a column, each row's goal
  // its own or the next row's inputs; and context units.
  std::string Text, CodesFile, SequenceColumn;
  bool Letters = false, Words = false, Next = false, Context = false;
};

bool ParseWhole(const std::string& Text, long Min, long Max, long& Value) {
  if (Text.empty() || Text.size() > 10 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  Value = std::strtol(Text.c_str(), nullptr, 10);
  return Value >= Min && Value <= Max;
}

std::vector<std::string> CommaList(const std::string& Text) {
  std::vector<std::string> Items;
  std::stringstream In(Text);
  for (std::string Item; std::getline(In, Item, ',');) Items.push_back(Trim(Item));
  if (!Text.empty() && Text.back() == ',') Items.push_back("");
  return Items;
}

// A layer of an experiment holds 1 to 65,536 units (the engine builds its
// network at run time, and says so where the machine lacks the memory).
std::vector<int> ParseShape(const std::string& Text) {
  std::vector<int> Sizes;
  std::stringstream In(Text);
  std::string Part;
  while (std::getline(In, Part, '-')) {
    long Size = 0;
    if (!ParseWhole(Part, 1, nn::DESCUNITS4, Size))
      Fail("--shape: '" + Text + "' is not I-H...-O with every layer 1 to " + std::to_string(nn::DESCUNITS4) +
           " units");
    Sizes.push_back(static_cast<int>(Size));
  }
  if (Sizes.size() < 2 || Sizes.size() > 12 || Text.back() == '-')
    Fail("--shape: '" + Text + "' needs an input and an output layer and at most ten hidden layers between them");
  return Sizes;
}

std::string ShapeText(const std::vector<int>& Shape) {
  std::string Text;
  for (size_t k = 0; k < Shape.size(); k++) Text += (k ? "-" : "") + std::to_string(Shape[k]);
  return Text;
}

void SetClassNames(Request& R, const std::string& Value) {
  R.ClassNames = CommaList(Value);
  std::set<std::string> Seen;
  for (const std::string& Name : R.ClassNames) {
    if (Name.empty()) Fail("--class-names: '" + Value + "' holds an empty name");
    if (!Seen.insert(Name).second) Fail("--class-names names '" + Name + "' twice");
  }
  R.Classes = true;
}

void SetRate(Request& R, const std::string& Value) {
  double v = 0;
  if (!nncsv::Number(Value, v) || !(v > 0) || Value.find_first_of("xXnNiI") != std::string::npos ||
      !(static_cast<float>(v) > 0.0f))
    Fail("--rate: '" + Value + "' is not a positive number single precision holds");
  R.Rate = v;
  R.RateText = Value;
}

void SetMomentum(Request& R, const std::string& Value) {
  double v = 0;
  if (!nncsv::Number(Value, v) || !(v >= 0.0 && v < 1.0) || Value.find_first_of("xXnNiI") != std::string::npos)
    Fail("--momentum: '" + Value + "' is not a number from 0 to below 1");
  R.Momentum = v;
}

// Whether the error is the cross-entropy: as --error says, else of
// softmax outputs only.
bool CrossEntropyOf(const Request& R) {
  return R.Error.empty() ? R.OutputUnits == "softmax" : R.Error == "cross-entropy";
}

// The options: name, whether a value follows, what it sets, and its help.
struct OptionRow {
  const char* Name;
  bool TakesValue;
  void (*Set)(Request&, const std::string&);
  const char* Help;
};

const OptionRow OPTIONS[] = {
    {"--shape", true, [](Request& R, const std::string& V) { R.Shape = ParseShape(V); },
     "I-H1-...-O: the layer sizes, 1 to 65536 units each, up to ten hidden layers (of logistic units unless "
     "--activation)"},
    {"--data", true, [](Request& R, const std::string& V) { R.Csv = V; },
     "FILE.csv: each row holds the inputs and the goals (or, with --classes, a class); fields separated by "
     "commas, semicolons, tabs or spaces, one way in a file; the first lines that cannot be rows are a header"},
    {"--sequence", true, [](Request& R, const std::string& V) { R.Text = V; },
     "TEXT: in place of --data, sequences of symbols from a text, a blank line ending a sequence: each "
     "presentation a symbol's code, its goal the next symbol's (each character but whitespace a symbol)"},
    {"--letters", false, [](Request& R, const std::string&) { R.Letters = true; },
     "with --sequence, each character a symbol, and each presentation knowing whether its goal begins a word"},
    {"--words", false, [](Request& R, const std::string&) { R.Words = true; },
     "with --sequence, each word (separated by whitespace) a symbol"},
    {"--codes", true, [](Request& R, const std::string& V) { R.CodesFile = V; },
     "FILE: with --sequence, the symbols' codes, a line a symbol and its numbers (default one-hot: a unit a "
     "symbol, the symbols in byte order)"},
    {"--sequence-column", true, [](Request& R, const std::string& V) { R.SequenceColumn = V; },
     "COLUMN: with --data, each run of rows of one value in this column (name or number) is a sequence"},
    {"--next", false, [](Request& R, const std::string&) { R.Next = true; },
     "with --data, each row's goals are the next row's inputs, a sequence's last row not presented (without "
     "--sequence-column the table is one sequence)"},
    {"--context", false, [](Request& R, const std::string&) { R.Context = true; },
     "of sequences, context units: the first hidden layer's states of the presentation before, as inputs"},
    {"--like", true, [](Request& R, const std::string& V) { R.Like = V; },
     "PROGRAM|NAME|PATH: in place of --data, a copy of hiddenmap, traintest, gridspot, parity2, unitfit5 or "
     "unitfit10, or of an experiment: its shape, units, pattern files and schedule; --shape (other hidden layers), "
     "--activation, --output, --error, --init, --passes, --rate, --order, --momentum, --seed and (of sequences) "
     "--context change them"},
    {"--goal", true, [](Request& R, const std::string& V) { R.Goal = CommaList(V); },
     "COLUMN[,...]: the goal columns, by header name or number from 1 (default the last O, or the last one with "
     "--classes); the other columns are the inputs, in their order"},
    {"--ignore", true, [](Request& R, const std::string& V) { R.Ignore = CommaList(V); },
     "COLUMN[,...]: columns that are neither inputs nor goals (an identifier, say)"},
    {"--classes", false, [](Request& R, const std::string&) { R.Classes = true; },
     "the goal column holds a class label (any text): the goals are its one-hot code, one output a class, in "
     "order of first appearance"},
    {"--class-names", true, SetClassNames,
     "a,b,c: the classes, in this order; or, where the labels found are others, the names of the labels found "
     "in their sorted order (0,1,2 named setosa,versicolor,virginica)"},
    {"--missing", true,
     [](Request& R, const std::string& V) {
       if (V != "drop" && V != "refuse") Fail("--missing: '" + V + "' is not drop or refuse");
       R.MissingDrop = V == "drop";
     },
     "drop|refuse: a row with an empty, NA or ? field is left out (and counted), or refused (the default)"},
    {"--test", true,
     [](Request& R, const std::string& V) {
       if (!ParseWhole(V, 0, nn::DESCROWS4, R.Test))
         Fail("--test: '" + V + "' is not a whole number of rows from 0 to " + std::to_string(nn::DESCROWS4));
     },
     "N: N rows, chosen with the system's generator from --split-seed S (default 1), test; the rest train"},
    {"--split-seed", true,
     [](Request& R, const std::string& V) {
       if (!ParseWhole(V, 0, 65535, R.SplitSeed))
         Fail("--split-seed: '" + V + "' is not a whole number from 0 to 65535");
     },
     "S: the seed of the split"},
    {"--scale", false, [](Request& R, const std::string&) { R.Scale = true; },
     "map each input column to 0..1 by its least and largest value over the training rows"},
    {"--scale-max", true,
     [](Request& R, const std::string& V) {
       if (!nncsv::Number(V, R.ScaleMax) || !(R.ScaleMax > 0) || R.ScaleMax > 1e6)
         Fail("--scale-max: '" + V + "' is not a positive number up to 1000000");
       R.ScaleMaxText = V;
       R.Scale = true;
     },
     "M: with --scale, to 0..M instead: many inputs into few units want small ones, since every starting weight "
     "is positive (digits: 64 inputs, 0..0.1)"},
    {"--standardize", false, [](Request& R, const std::string&) { R.Standardize = true; },
     "in place of --scale, map each input column to mean 0 and spread 1 (the population standard deviation) "
     "over the training rows; a column of one value to 0"},
    {"--activation", true,
     [](Request& R, const std::string& V) {
       R.Activations.assign(1, "");
       for (const char c : V)
         if (c == '/')
           R.Activations.emplace_back();
         else
           R.Activations.back() += c;
       for (const std::string& Name : R.Activations) {
         const nn::UnitType* T = nn::UnitTypeOf(nn::UnitCodeNamed(Name));
         if (T == nullptr || !T->Hidden)
           Fail("--activation: '" + V +
                "' is not logistic, tanh, relu or linear (one for all hidden layers, or one a layer joined by '/')");
       }
     },
     "A[/B...]: the hidden layers' units, logistic (the default), tanh, relu or linear: one for all, or one a "
     "layer"},
    {"--output", true,
     [](Request& R, const std::string& V) {
       if (V != "logistic" && V != "linear" && V != "tanh" && V != "softmax")
         Fail("--output: '" + V + "' is not logistic, linear, tanh or softmax");
       R.Linear = V == "linear";
       R.OutputUnits = V;
     },
     "logistic|linear|tanh|softmax: the output units (default logistic, for goals from 0 to 1; tanh for goals "
     "from -1 to 1; softmax, of two or more outputs, for classes)"},
    {"--error", true,
     [](Request& R, const std::string& V) {
       if (V != "squared" && V != "cross-entropy") Fail("--error: '" + V + "' is not squared or cross-entropy");
       R.Error = V;
     },
     "squared|cross-entropy: the error minimised (default cross-entropy with softmax outputs, squared otherwise; "
     "cross-entropy is of logistic or softmax outputs)"},
    {"--init", true,
     [](Request& R, const std::string& V) {
       if (V != "system" && V != "fan-in") Fail("--init: '" + V + "' is not system or fan-in");
       R.FanIn = V == "fan-in";
     },
     "system|fan-in: the starting weights, the system's draws (the default) or scaled by each unit's inputs"},
    {"--passes", true,
     [](Request& R, const std::string& V) {
       if (!ParseWhole(V, 1, 10000000, R.Passes))
         Fail("--passes: '" + V + "' is not a whole number from 1 to 10000000");
     },
     "P: the experiment's passes by default (1000)"},
    {"--rate", true, SetRate,
     "R: the experiment's rate by default (logistic outputs 0.25; linear outputs a rate from the goals' spread)"},
    {"--order", true,
     [](Request& R, const std::string& V) {
       if (V != "file" && V != "random" && V != "drawn") Fail("--order: '" + V + "' is not file, random or drawn");
       R.Order = V;
     },
     "file|random|drawn: each pass every row in file order (the default), every row once in a fresh order, or each "
     "presentation a row drawn at random"},
    {"--momentum", true, SetMomentum, "M: the experiment's momentum by default, below 1 (0, the system's step)"},
    {"--seed", true,
     [](Request& R, const std::string& V) {
       if (!ParseWhole(V, 0, 65535, R.Seed)) Fail("--seed: '" + V + "' is not a whole number from 0 to 65535");
     },
     "S: the experiment's seed of its starting weights by default (1)"},
    {"--about", true, [](Request& R, const std::string& V) { R.About = V; },
     "TEXT: a paragraph for the README (where the data is from)"},
    {"--force", false, [](Request& R, const std::string&) { R.Force = true; },
     "replace an experiment made before (its run folder is set aside, not deleted)"},
    {"--load-net", true, [](Request& R, const std::string& V) { R.LoadNet = V; },
     "NET: (predict) the network saved with --save-net to run on the rows"},
    {"--output-file", true,
     [](Request& R, const std::string& V) {
       if (V.empty()) Fail("--output: an empty file name: name the file to write, or leave --output out");
       R.Output = V;
     },
     nullptr},
};

void PrintHelp() {
  std::fputs(
      "Usage: ./lab new NAME|PATH --shape I-H1[-H2...]-O --data FILE.csv [OPTION...]\n"
      "       ./lab new NAME|PATH --shape I-H1[-H2...]-O --sequence TEXT [OPTION...]\n"
      "       ./lab new NAME|PATH --like PROGRAM|NAME|PATH [OPTION...]\n"
      "       ./lab data FILE.csv --shape I-H...-O [OPTION...] DIR\n"
      "       ./lab list\n"
      "       ./lab remove NAME|PATH\n"
      "       ./lab predict NAME|PATH --load-net NET --data FILE.csv|TEXT [--output FILE] [--missing drop]\n\n"
      "./lab new makes an experiment of your own in experiments/NAME/ (a PATH, a name\n"
      "with a slash: that folder): the pattern files, a README recording this command\n"
      "and description.txt (the network, its rows and schedule, and how a row of the\n"
      "CSV file becomes its inputs and goals). Nothing is compiled: ./lab run NAME runs\n"
      "it with the lab's engine. ./lab data writes only the pattern files, in DIR;\n"
      "./lab list tells every experiment; ./lab predict runs a saved network on new\n"
      "rows and writes a CSV file of their inputs, the predictions and, where the rows\n"
      "hold their goals, how far off each is (of a text's sequences: each symbol's\n"
      "predicted next symbol, and the true one).\n\n",
      stdout);
  for (const OptionRow& O : OPTIONS) {
    if (O.Help == nullptr) continue;
    std::string Text = O.Help, Line = std::string("  ") + O.Name;
    const size_t Colon = Text.find(": ");
    if (O.TakesValue && Colon != std::string::npos && Colon < 32) {
      Line += " " + Text.substr(0, Colon);
      Text = Text.substr(Colon + 2);
    }
    // The help's words wrapped at 79 columns, indented under the option.
    std::printf("%s\n", Line.c_str());
    std::string Out = "     ";
    std::stringstream Words(Text);
    for (std::string Word; Words >> Word;) {
      if (Out.size() + Word.size() + 1 > 79) std::printf("%s\n", Out.c_str()), Out = "     ";
      Out += " " + Word;
    }
    std::printf("%s\n", Out.c_str());
  }
  std::fputs(
      "\nThe name (of a PATH, its last part): a lower-case word of letters and digits\n"
      "that is not one of the lab's own experiments, which are never replaced or\n"
      "removed. A mistake is one line and exit status 2, with nothing written; a\n"
      "warning (inputs that want --scale, say) is one line and the experiment is made\n"
      "all the same.\n",
      stdout);
}

// The command as the README records it: --about's paragraph stands there
// on its own, and --force says nothing of the experiment.
std::string CommandLine(const std::string& Command, const std::vector<std::string>& Args) {
  std::string Line = "./lab " + Command;
  for (size_t i = 0; i < Args.size(); i++) {
    if (Args[i].rfind("--about", 0) == 0) {
      i += Args[i] == "--about";
      continue;
    }
    if (Args[i] == "--force") continue;
    Line += " " + (Args[i].find(' ') != std::string::npos ? "'" + Args[i] + "'" : Args[i]);
  }
  return Line;
}

// The arguments that are not options, in their order.
std::vector<std::string> ParseOptions(Request& R, const std::vector<std::string>& Args) {
  std::vector<std::string> Plain;
  for (size_t i = 0; i < Args.size(); i++) {
    std::string Option = Args[i], Value;
    if (Option.rfind("--", 0) != 0) {
      Plain.push_back(Option);
      continue;
    }
    const size_t Equals = Option.find('=');
    if (Equals != std::string::npos) Value = Option.substr(Equals + 1), Option = Option.substr(0, Equals);
    const std::string Typed = Option;  // as the user wrote it, for what is told
    // predict's --output names the file written, not the output units.
    if (R.Command == "predict" && Option == "--output") Option = "--output-file";
    if (Option == "--grid")
      Fail("--grid is taken no more: an experiment's description records no grid of its inputs; leave it out");
    const OptionRow* Row = nullptr;
    for (const OptionRow& O : OPTIONS)
      if (Option == O.Name && (O.Help != nullptr || R.Command == "predict")) Row = &O;
    if (Row == nullptr) Fail("unknown option '" + Args[i].substr(0, Equals) + "' (see ./lab new --help)");
    const std::set<std::string> Predicts = {"--load-net", "--data", "--output-file", "--missing"};
    if (R.Command == "predict" && !Predicts.count(Row->Name))
      Fail(Option +
           " is an option of ./lab new, not of ./lab predict (which takes --load-net, --data, --output and "
           "--missing)");
    if (R.Command != "predict" && Option == "--load-net")
      Fail("--load-net is an option of ./lab predict, not of ./lab " + R.Command);
    if (R.Command != "new" && Option == "--like") Fail("--like is an option of ./lab new, not of ./lab " + R.Command);
    if (R.Command == "data" && SEQUENCEOPTIONS.count(Row->Name))
      Fail(Option + " is an option of ./lab new, not of ./lab data");
    if (Row->TakesValue && Equals == std::string::npos) {
      if (i + 1 >= Args.size()) Fail(Typed + " needs a value (see ./lab new --help)");
      Value = Args[++i];
    } else if (!Row->TakesValue && Equals != std::string::npos) {
      Fail(Typed + " takes no value (see ./lab new --help)");
    }
    Row->Set(R, Value);
    R.Given.insert(Row->Name);
  }
  return Plain;
}

// A folder as given, without a trailing slash or "." parts.
fs::path Normal(const std::string& Arg) {
  fs::path Path = fs::path(Arg).lexically_normal();
  if (Path.filename().empty() && Path.has_parent_path() && Path != Path.root_path()) Path = Path.parent_path();
  return Path;
}

// NAME as given, or of a PATH its last part.
std::string NameOf(const std::string& Arg) { return Normal(Arg).filename().string(); }

Request Parse(int argc, char** argv) {
  Request R;
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintHelp();
    std::exit(nn::StandardOutputChecked(0, "lab"));
  }
  if (argc < 3) Fail("usage: nnnew new|data|list|remove|predict|convert|snapshot TOP ... (see ./lab new --help)");
  R.Command = argv[1];
  R.Top = argv[2];
  const std::vector<std::string> Args(argv + 3, argv + argc);
  R.Line = CommandLine(R.Command, Args);
  const std::vector<std::string> Plain = ParseOptions(R, Args);
  const std::string What = R.Command == "data" ? "the CSV file" : "the experiment";
  const std::set<std::string> Commands = {"new", "data", "list", "remove", "predict", "convert", "snapshot"};
  if (!Commands.count(R.Command)) Fail("unknown command '" + R.Command + "'");
  if (R.Command == "list") {
    if (!Plain.empty()) Fail("unexpected argument '" + Plain[0] + "' (./lab list takes none)");
    return R;
  }
  if (Plain.empty()) Fail("name " + What + " (see ./lab new --help)");
  (R.Command == "data" ? R.Csv : R.Arg) = Plain[0];
  R.Name = NameOf(R.Arg);
  const size_t Most = R.Command == "data" ? 2 : 1;
  if (Plain.size() > Most) Fail("unexpected argument '" + Plain[Most] + "'");
  if (R.Command == "data") {
    if (Plain.size() < 2) Fail("name the folder for the pattern files: ./lab data FILE.csv --shape ... DIR");
    R.Dir = Plain[1];
  }
  return R;
}

// The lab's compiled programs, as their configurations (programs/NAME.h)
// give them: the shape, the rows, the schedule and, for a copy, whether
// they learn by backpropagation.
struct Program {
  std::string Name;
  std::vector<int> Shape;
  bool Backprop = true, Linear = false;
  long Rows = 0, Passes = 0, Presentations = 0, Test = 0;
  double Rate = 0;
  nn::Order Order = nn::Order::File;
};

template <class C>
Program ProgramOf(bool Backprop) {
  Program P{.Name = C::NAME,
            .Shape = {C::NUMINPUTS},
            .Backprop = Backprop,
            .Linear = C::OUTPUTACTFN == 0,
            .Rows = C::NUMPATTERNS,
            .Passes = C::NUMPASSES,
            .Presentations = C::PRESENTATIONS,
            .Test = C::TESTPASS ? C::NUMTESTPATTERNS : 0,
            .Rate = nn::LEARNRATE,
            .Order = C::ORDER};
  for (int L = 1; L + 1 < C::NUMLAYERS; L++) P.Shape.push_back(C::HIDDENNODES[L]);
  P.Shape.push_back(C::NUMOUTPUTS);
  if constexpr (requires { C::RATE; }) P.Rate = C::RATE;
  return P;
}

const std::vector<Program>& Programs() {
  static const std::vector<Program> All = {
      ProgramOf<HiddenMap>(true), ProgramOf<TrainTest>(true), ProgramOf<GridSpot>(true),   ProgramOf<Parity2>(true),
      ProgramOf<UnitFit5>(true),  ProgramOf<UnitFit10>(true), ProgramOf<ClusterNet>(false)};
  return All;
}

const Program* ProgramNamed(const std::string& Name) {
  for (const Program& P : Programs())
    if (P.Name == Name) return &P;
  return nullptr;
}

// The experiments of the list of compiled programs (programs/experiments.txt),
// each with its main source.
std::vector<std::pair<std::string, std::string>> ListedPrograms(const std::string& Top) {
  std::ifstream In(Top + "/programs/experiments.txt");
  std::vector<std::pair<std::string, std::string>> Listed;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.empty() || Line[0] < 'a' || Line[0] > 'z') continue;
    std::stringstream Words(Line);
    std::string Name, Source;
    Words >> Name >> Source;
    Listed.emplace_back(Name, Source);
  }
  return Listed;
}

bool Listed(const std::string& Top, const std::string& Name) {
  for (const auto& [Listed, Source] : ListedPrograms(Top))
    if (Listed == Name) return true;
  return false;
}

// Whether programs/NAME.h is a configuration the earlier ./lab new
// generated: its first line "// NAME: a SHAPE network, made with ./lab new
// (...)".
bool MadeWithLabNew(const std::string& Top, const std::string& Name) {
  std::ifstream In(Top + "/programs/" + Name + ".h");
  std::string First;
  std::getline(In, First);
  return First.rfind("// " + Name + ": a ", 0) == 0 && First.find(MARK) != std::string::npos;
}

// The lab's own experiments: its compiled programs and its shipped
// examples; never replaced or removed.
bool IsOwn(const std::string& Top, const std::string& Name) {
  return Listed(Top, Name) || fs::is_directory(fs::path(Top) / "examples" / Name);
}

void CheckWord(const std::string& Name, const std::string& Arg) {
  const std::string& n = Name;
  if (n.empty() || n.size() > 32 || !(n[0] >= 'a' && n[0] <= 'z') ||
      n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
    Fail((Arg != Name ? "'" + Arg + "': its last part " : std::string()) + "'" + n +
         "' is not a name for an experiment: a lower-case word of letters and digits, starting with a letter, up to "
         "32");
}

// Where an experiment lives: its folder, its name and the folder as it is
// told (experiments/NAME, or the PATH as given).
struct Place {
  fs::path Folder;
  std::string Name, Told;
  bool IsPath = false;
};

bool IsPath(const std::string& Arg) { return Arg.find('/') != std::string::npos; }

Place PlaceOf(const std::string& Top, const std::string& Arg) {
  if (!IsPath(Arg)) return {fs::path(Top) / "experiments" / Arg, Arg, "experiments/" + Arg, false};
  return {Normal(Arg), NameOf(Arg), Arg, true};
}

bool Described(const fs::path& Folder) { return fs::is_regular_file(Folder / "description.txt"); }

// An experiment with a description, by name (experiments/NAME, then the
// shipped examples/NAME) or by path; none where there is no such folder.
std::optional<Place> FindExperiment(const std::string& Top, const std::string& Arg) {
  if (IsPath(Arg)) {
    if (!Described(Arg)) Fail(Arg + " holds no description.txt: it is no experiment");
    return PlaceOf(Top, Arg);
  }
  const Place Own = PlaceOf(Top, Arg);
  if (Described(Own.Folder)) return Own;
  const fs::path Shipped = fs::path(Top) / "examples" / Arg;
  if (Described(Shipped)) return Place{Shipped, Arg, "examples/" + Arg, false};
  return std::nullopt;
}

// Whether Folder lies in the checkout's examples/ (the lab's own).
bool InExamples(const std::string& Top, const fs::path& Folder) {
  std::error_code Error;
  const fs::path Examples = fs::weakly_canonical(fs::path(Top) / "examples", Error);
  const fs::path Parent = fs::weakly_canonical(fs::absolute(Folder).parent_path(), Error);
  return !Error && Parent == Examples;
}

std::string ReadText(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// Where the fields of a row go: the columns (from 0) of the inputs and of
// the goals (one with classes), out of Fields, and the column whose runs
// of one value are the sequences (-1: none); the rest are ignored.
struct Layout {
  int Fields = 0;
  std::vector<int> Inputs, Goals;
  int Sequence = -1;
};

// Parts of a sentence joined: "a", "a and b", "a, b and c".
std::string Joined(const std::vector<std::string>& Parts) {
  std::string Text;
  for (size_t k = 0; k < Parts.size(); k++) Text += (k == 0 ? "" : k + 1 == Parts.size() ? " and " : ", ") + Parts[k];
  return Text;
}

// A column named by number (from 1, up to the Fields of the file's rows)
// or by a name of the header Names; Unnamed says why there are no names.
int ColumnOf(const std::string& Ref, int Fields, const std::vector<std::string>& Names, const std::string& Option,
             const std::string& Csv, const std::string& Unnamed) {
  long Number = 0;
  if (ParseWhole(Ref, 1, 1000000, Number)) {
    if (Number > Fields)
      Fail(Option + ": column " + Ref + " is beyond the " + std::to_string(Fields) + " fields of a row of " + Csv);
    return static_cast<int>(Number - 1);
  }
  const auto Found = std::find(Names.begin(), Names.end(), Ref);
  if (Found == Names.end())
    Fail(Option + ": '" + Ref + "' is no column of " + Csv + (Names.empty() ? Unnamed : "'s header"));
  return static_cast<int>(Found - Names.begin());
}

bool AllNumbers(const std::vector<std::string>& Refs) {
  for (const std::string& Ref : Refs)
    if (Ref.empty() || Ref.find_first_not_of("0123456789") != std::string::npos) return false;
  return true;
}

bool IsMissing(const std::string& Field) {
  return Field.size() <= 2 && (Field.empty() || Field == "NA" || Field == "?");
}

// Whether every field of a line is a number, or (where Missing allows) missing.
bool AllNumbersOrMissing(const nncsv::Line& Line, bool Missing = true) {
  double v;
  return std::all_of(Line.Fields.begin(), Line.Fields.end(), [&](const std::string& Field) {
    return nncsv::Number(Field, v) || (Missing && IsMissing(Field));
  });
}

// A line of counts, as the first of a two-line header begins (506,13,,,):
// whole numbers and empty fields only.
bool IsCounts(const nncsv::Line& Line) {
  return std::all_of(Line.Fields.begin(), Line.Fields.end(), [](const std::string& Field) {
    return Field.find_first_not_of("0123456789") == std::string::npos;
  });
}

// A line of names, as the second line of a two-line header is: no field a
// number or missing.
bool IsNames(const nncsv::Line& Line) {
  double v;
  return std::none_of(Line.Fields.begin(), Line.Fields.end(),
                      [&](const std::string& Field) { return IsMissing(Field) || nncsv::Number(Field, v); });
}

// How many lines the header is likely to be, before the columns are known:
// a line of counts and a line of names; a first line holding a field that is
// no number; or none. The rows' field count is told from the line after it.
size_t LikelyHeader(const std::vector<nncsv::Line>& Lines) {
  if (Lines.size() > 2 && IsCounts(Lines[0]) && IsNames(Lines[1])) return 2;
  return Lines.size() > 1 && !AllNumbersOrMissing(Lines[0]) ? 1 : 0;
}

// The rows' field count and its line: that of the line after the likely
// header, where the line after that agrees (else Fields, the shape's: the
// row that differs is told where it stands).
std::pair<int, long> RowFields(const std::vector<nncsv::Line>& Lines, int Fields) {
  const size_t First = LikelyHeader(Lines);
  if (First >= Lines.size()) return {Fields, 0};
  const size_t Count = Lines[First].Fields.size();
  if (First + 1 < Lines.size() && Lines[First + 1].Fields.size() != Count) return {Fields, Lines[First].Number};
  return {static_cast<int>(Count), Lines[First].Number};
}

// The layout the options give: Fields is the inputs, the goals and the
// ignored columns, and must be the rows' count; a name is looked up in the
// first of the file's first two lines with that many fields that holds it.
Layout MakeLayout(const Request& R, const std::vector<nncsv::Line>& Lines) {
  const int I = R.Shape.front(), G = R.Next ? 0 : R.Classes ? 1 : R.Shape.back();
  const std::vector<std::string> Sequence =
      R.SequenceColumn.empty() ? std::vector<std::string>{} : std::vector<std::string>{R.SequenceColumn};
  Layout L;
  L.Fields = I + G + static_cast<int>(R.Ignore.size() + Sequence.size());
  const auto [Fields, FirstRow] = RowFields(Lines, L.Fields);
  std::vector<std::string> Names;
  if (!AllNumbers(R.Goal) || !AllNumbers(R.Ignore) || !AllNumbers(Sequence))
    for (size_t k = 0; k < 2 && k < Lines.size() && Names.empty(); k++)
      if (static_cast<int>(Lines[k].Fields.size()) == Fields) {
        Names = Lines[k].Fields;
        for (const auto* Refs : {&R.Goal, &R.Ignore, &Sequence})
          for (const std::string& Ref : *Refs)
            if (!AllNumbers({Ref}) && std::find(Names.begin(), Names.end(), Ref) == Names.end()) Names.clear();
      }
  const size_t Header = LikelyHeader(Lines);
  if (Names.empty() && Header > 0 && static_cast<int>(Lines[Header - 1].Fields.size()) == Fields)
    Names = Lines[Header - 1].Fields;  // for the message of a name it lacks
  const std::string Unnamed = Header == 0 ? " (its first line is no header)"
                                          : " (its header has " + std::to_string(Lines[Header - 1].Fields.size()) +
                                                " names for rows of " + std::to_string(Fields) + " fields)";
  // Each reference checked against the file's rows before the shape is.
  for (const auto& [Option, Refs] :
       {std::pair{"--ignore", &R.Ignore}, std::pair{"--goal", &R.Goal}, std::pair{"--sequence-column", &Sequence}})
    for (const std::string& Ref : *Refs) ColumnOf(Ref, Fields, Names, Option, R.Csv, Unnamed);
  if (Fields != L.Fields) {
    std::vector<std::string> Parts = {std::to_string(I) + " inputs"};
    if (G > 0) Parts.push_back(R.Classes ? "a class" : std::to_string(G) + " goals");
    if (!R.Ignore.empty()) Parts.push_back(std::to_string(R.Ignore.size()) + " ignored");
    if (!Sequence.empty()) Parts.push_back("a sequence column");
    Fail(R.Csv + ":" + std::to_string(FirstRow) + ": rows of " + std::to_string(Fields) + " fields, and " +
         ShapeText(R.Shape) + " wants " + std::to_string(L.Fields) +
         (R.Classes || !R.Ignore.empty() || !Sequence.empty() || R.Next ? " (" + Joined(Parts) + ")" : ""));
  }
  std::vector<bool> Taken(L.Fields, false);
  auto Take = [&](const std::string& Ref, const std::string& Option) {
    const int Column = ColumnOf(Ref, L.Fields, Names, Option, R.Csv, Unnamed);
    if (Taken[Column]) Fail(Option + ": column " + std::to_string(Column + 1) + " is named twice");
    Taken[Column] = true;
    return Column;
  };
  for (const std::string& Ref : R.Ignore) Take(Ref, "--ignore");
  if (!Sequence.empty()) L.Sequence = Take(Sequence[0], "--sequence-column");
  if (!R.Goal.empty() && static_cast<int>(R.Goal.size()) != G)
    Fail("--goal names " + std::to_string(R.Goal.size()) + " columns for " +
         (R.Classes ? std::string("the class") : "the " + std::to_string(G) + " outputs"));
  for (const std::string& Ref : R.Goal) L.Goals.push_back(Take(Ref, "--goal"));
  for (int c = L.Fields - 1; c >= 0 && static_cast<int>(L.Goals.size()) < G; c--)
    if (!Taken[c]) L.Goals.insert(L.Goals.begin(), c), Taken[c] = true;
  for (int c = 0; c < L.Fields; c++)
    if (!Taken[c]) L.Inputs.push_back(c);
  return L;
}

// The rows of a CSV file as numbers of single precision: each row's inputs
// in one table (Rows x Width), its goals in another (Rows x GoalWidth), or
// with classes its class; the header's names, and what the reader noted.
// Nothing of a row's text is kept: what is checked once every row is read
// is gathered as the rows go by (each class's label once, with the line of
// its first row; each input column's largest size; the first goal logistic
// outputs cannot reach).
struct Data {
  long Rows = 0;
  int Width = 0, GoalWidth = 0;                  // the inputs of a row, and its goals (none by class)
  std::vector<float> Inputs, Goals;              // each row's, one row after another
  bool ByClass = false;                          // the goals are each row's class
  std::vector<int> Classes;                      // each row's class: the label's place in Found, then its output
  bool InputsExact = true, GoalsExact = true;    // whether single precision holds each input (goal) as read
  std::vector<std::string> Names, ClassNames;    // the columns' names; the classes, by output
  std::vector<std::string> ClassLabels;          // the label of each output's class in the file
  std::vector<std::string> Found;                // the labels of the rows, in order of first appearance
  std::vector<long> FoundLine;                   // the line of each one's first row
  std::unordered_map<std::string, int> FoundAt;  // each label's place in Found
  std::vector<double> Largest;                   // each input column's largest size, over every row
  std::string GoalFault;                         // the refusal of the first goal outside 0..1, if any
  // Of sequences: each row's run (of one value in the sequence column, or
  // the whole table), the line of each run's first row, the value of the
  // run read, and whether a row left out (--missing drop) has ended it.
  std::vector<long> RowSequence, RunLines;
  std::string RunValue;
  bool RunEnded = true;
  std::vector<std::string> Notes;  // told on standard error once all is read
  bool HasGoals = true;            // (predict) the rows hold the goal columns
  Layout Used;                     // (predict) where the fields of a row went
  std::string ClassFault;          // (predict) the refusal of the first class the experiment lacks
  // (predict) each row's fields as the predictions give them, a line each:
  // its inputs, quoted and joined, then (goals of no class) each goal as given.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> Given{nullptr, std::fclose};
};

// Whether a line can be a row of the layout: its field count, and its
// input fields numbers (or, where Missing allows, missing).
bool CanBeRow(const nncsv::Line& Line, const Layout& L, bool Missing = true) {
  if (static_cast<int>(Line.Fields.size()) != L.Fields) return false;
  double v;
  for (int c : L.Inputs)
    if (!nncsv::Number(Line.Fields[c], v) && !(Missing && IsMissing(Line.Fields[c]))) return false;
  return true;
}

// How many of the first lines are a header: a line of counts and a line of
// names (as scikit-learn's files begin); else the first line where it cannot
// be a row and holds a field that is no number (a line of numbers alone is a
// row, refused where its count is not the rows'). Any later line is a row, or
// refused as one.
size_t HeaderLines(const std::vector<nncsv::Line>& Lines, const Layout& L) {
  if (Lines.size() < 2) return 0;
  if (Lines.size() > 2 && IsCounts(Lines[0]) && IsNames(Lines[1]) && !CanBeRow(Lines[1], L)) return 2;
  return CanBeRow(Lines[0], L) || AllNumbersOrMissing(Lines[0]) ? 0 : 1;
}

// The header's lines, told where they are not plainly one; the last of them
// with a row's field count names the columns.
size_t ReadHeader(const std::string& Csv, const std::vector<nncsv::Line>& Lines, const Layout& L, Data& D) {
  const size_t Count = HeaderLines(Lines, L);
  for (size_t k = 0; k < Count; k++) {
    const nncsv::Line& Line = Lines[k];
    const std::string Where = Csv + ":" + std::to_string(Line.Number) + ": ";
    if (Count == 1 && static_cast<int>(Line.Fields.size()) + 1 == L.Fields)
      D.Notes.push_back(Where + "a header of " + std::to_string(Line.Fields.size()) + " names for rows of " +
                        std::to_string(L.Fields) + " fields: one name short, so its names are not used");
    else if (static_cast<int>(Line.Fields.size()) != L.Fields)
      D.Notes.push_back(Where + std::to_string(Line.Fields.size()) + " fields where the rows have " +
                        std::to_string(L.Fields) + ": taken as a header");
    else
      D.Names = Line.Fields;
    if (k == 1 && static_cast<int>(Line.Fields.size()) == L.Fields)
      D.Notes.push_back(Where + "taken as a header too (its fields name the columns)");
  }
  return Count;
}

double FieldNumber(const std::string& Field, int Column, const std::string& Where) {
  double v = 0;
  switch (nncsv::ReadNumber(Field, v)) {
    case nncsv::NumberIs::Good:
      return v;
    case nncsv::NumberIs::TooLarge:
      Fail(Where + "field " + std::to_string(Column + 1) + " '" + Field +
           "' is beyond single precision (at most 3.4e38 either way)");
    case nncsv::NumberIs::NotANumber:
      break;
  }
  Fail(Where + "field " + std::to_string(Column + 1) + " '" + Field + "' is not a number");
}

// A row's numbers as the file gives them, in double: its inputs and
// (without classes) its goals, in the layout's order.
struct Numbers {
  std::vector<double> In, Goal;
};

// The numbers of Line under the layout into Row, or false where --missing
// drop leaves it out. A line that cannot be a row is refused: its field
// count, a missing field, a field that is no number.
bool ReadRow(const Request& R, const nncsv::Line& Line, const Layout& L, bool Classes, Numbers& Row) {
  const std::string Where = R.Csv + ":" + std::to_string(Line.Number) + ": ";
  const int I = static_cast<int>(L.Inputs.size()), G = static_cast<int>(L.Goals.size());
  if (static_cast<int>(Line.Fields.size()) != L.Fields) {
    const int Sequence = L.Sequence >= 0 ? 1 : 0, Ignored = L.Fields - I - G - Sequence;
    std::vector<std::string> Parts = {std::to_string(I) + " inputs"};
    if (Classes || G > 0) Parts.push_back(Classes ? "a class" : std::to_string(G) + " goals");
    if (Ignored) Parts.push_back(std::to_string(Ignored) + " ignored");
    if (Sequence) Parts.push_back("a sequence column");
    Fail(Where + "holds " + std::to_string(Line.Fields.size()) + " fields, not " + std::to_string(L.Fields) + " (" +
         Joined(Parts) + ")");
  }
  for (const std::vector<int>* Columns : {&L.Inputs, &L.Goals})
    for (int c : *Columns)
      if (IsMissing(Line.Fields[c])) {
        if (R.MissingDrop) return false;
        Fail(Where + "field " + std::to_string(c + 1) + " is missing ('" + Line.Fields[c] +
             "'): --missing drop leaves out the rows with a missing value");
      }
  Row.In.resize(L.Inputs.size());
  for (size_t k = 0; k < L.Inputs.size(); k++) Row.In[k] = FieldNumber(Line.Fields[L.Inputs[k]], L.Inputs[k], Where);
  Row.Goal.clear();
  if (!Classes)
    for (int c : L.Goals) Row.Goal.push_back(FieldNumber(Line.Fields[c], c, Where));
  return true;
}

// The first refusal of what the lines of a file hold, told once every line
// has been read (Tell): a line the reader refuses is told wherever it lies,
// before anything the lines before it hold, as when the whole file was read
// before any line was looked at.
struct Deferred {
  std::optional<nncsv::Refused> First;
  template <class F>
  void Try(F&& Do) {
    if (First) return;
    try {
      Do();
    } catch (const nncsv::Refused& Refusal) {
      First = Refusal;
    }
  }
  void Tell() const {
    if (First) throw *First;
  }
};

// Each row of the file after its header, to Add (false where it leaves the
// row out): the lines First from Header on, then the lines In goes on to.
// Once Fault holds a refusal no row is taken, but every line is still read.
// The rows left out.
template <class F>
long EachRow(nncsv::Reader& In, const std::vector<nncsv::Line>& First, size_t Header, Deferred& Fault, F&& Add) {
  long Dropped = 0;
  Numbers Row;
  nncsv::Line Line;
  for (size_t k = Header;; k++) {
    const nncsv::Line* Next = k < First.size() ? &First[k] : In.Next(Line) ? &Line : nullptr;
    if (Next == nullptr) return Dropped;
    Fault.Try([&] { Dropped += !Add(*Next, Row); });
  }
}

// Room for the rows of a regular file, as many as its lines that hold
// something after the Header lines, each of Inputs numbers and Goals goals
// (or a class): refused at once, before any row is read, where the table
// would take more memory than the machine has free. A pipe's rows are not
// known before they come.
void Hold(const std::string& Csv, const nncsv::Reader& In, size_t Header, Data& D) {
  if (!In.Regular()) return;
  const long Rows = std::max(0L, nncsv::LinesHolding(Csv) - static_cast<long>(Header));
  const long Goals = D.ByClass ? 1 : D.GoalWidth;
  const std::string Refusal = nncsv::TableTooLarge(Csv, Rows, D.Width + Goals, nn::MemoryAvailable());
  if (!Refusal.empty()) Fail(Refusal);
  D.Inputs.reserve(static_cast<size_t>(Rows) * D.Width);
  D.Goals.reserve(static_cast<size_t>(Rows) * D.GoalWidth);
  if (D.ByClass) D.Classes.reserve(static_cast<size_t>(Rows));
}

// The place of a row's class label among those found so far, told the
// first time with its line.
int ClassOf(Data& D, const std::string& Label, long Line) {
  const auto [At, New] = D.FoundAt.try_emplace(Label, static_cast<int>(D.Found.size()));
  if (New) D.Found.push_back(Label), D.FoundLine.push_back(Line);
  return At->second;
}

// The run of the row of Line into D: a new one where its value in the
// sequence column is another than the row's before (or a row left out
// came between them); with no sequence column, the whole table's.
void TrackRun(const nncsv::Line& Line, const Layout& L, Data& D) {
  const std::string& Value = L.Sequence >= 0 ? Line.Fields[L.Sequence] : "";
  if (D.RunEnded || Value != D.RunValue) D.RunLines.push_back(Line.Number), D.RunValue = Value;
  D.RunEnded = false;
  D.RowSequence.push_back(static_cast<long>(D.RunLines.size()) - 1);
}

// One row into D, or false where --missing drop leaves it out; of logistic
// outputs the first goal outside 0..1 is kept for Guide to tell.
bool AddRow(const Request& R, const nncsv::Line& Line, const Layout& L, Data& D, Numbers& Row) {
  if (!ReadRow(R, Line, L, R.Classes, Row)) return !(D.RunEnded = true);
  if (L.Sequence >= 0 || R.Next) TrackRun(Line, L, D);
  for (size_t k = 0; k < Row.In.size(); k++) {
    const float Kept = static_cast<float>(Row.In[k]);
    D.Inputs.push_back(Kept);
    D.InputsExact = D.InputsExact && static_cast<double>(Kept) == Row.In[k];
    D.Largest[k] = std::max(D.Largest[k], std::fabs(Row.In[k]));
  }
  if (R.Classes) D.Classes.push_back(ClassOf(D, Line.Fields[L.Goals[0]], Line.Number));
  for (size_t g = 0; g < Row.Goal.size(); g++) {
    const double Goal = Row.Goal[g];
    const float Kept = static_cast<float>(Goal);
    D.Goals.push_back(Kept);
    D.GoalsExact = D.GoalsExact && static_cast<double>(Kept) == Goal;
    const bool Tanh = R.OutputUnits == "tanh";
    if (!R.Linear && D.GoalFault.empty() && !(Goal >= (Tanh ? -1.0 : 0.0) && Goal <= 1.0))
      D.GoalFault = R.Csv + ":" + std::to_string(Line.Number) + ": goal " + Line.Fields[L.Goals[g]] + " (field " +
                    std::to_string(L.Goals[g] + 1) + ") lies outside " + (Tanh ? "-1..1" : "0..1") + ", where " +
                    R.OutputUnits + " outputs cannot reach: --output linear learns goals of any size";
  }
  D.Rows++;
  return true;
}

// The first lines of the file that hold something, which tell its layout
// and header.
std::vector<nncsv::Line> FirstLines(nncsv::Reader& In) {
  std::vector<nncsv::Line> First;
  for (nncsv::Line Line; First.size() < 4 && In.Next(Line);) First.push_back(Line);
  return First;
}

// What is told once every row is read: the rows left out, or none read.
void Ended(const std::string& Csv, long Dropped, Data& D) {
  if (Dropped > 0)
    D.Notes.push_back(Csv + ": " + std::to_string(Dropped) + " row" + (Dropped == 1 ? "" : "s") +
                      " with a missing value (empty, NA or ?) left out");
  if (D.Rows == 0) Fail(Csv + ": holds no rows of data");
}

// Orders labels as numbers where they all are, else as text.
std::vector<std::string> Sorted(std::vector<std::string> Labels) {
  double a, b;
  const bool Numbers =
      std::all_of(Labels.begin(), Labels.end(), [&](const std::string& s) { return nncsv::Number(s, a); });
  std::sort(Labels.begin(), Labels.end(), [&](const std::string& x, const std::string& y) {
    return Numbers ? (nncsv::Number(x, a), nncsv::Number(y, b), a < b) : x < y;
  });
  return Labels;
}

// The classes by output, and each row's class: the labels in order of
// first appearance, or of --class-names; or, where the labels found are not
// the names, the names given to the labels found in sorted order.
void NameClasses(const Request& R, Data& D) {
  const std::vector<std::string>& Found = D.Found;
  std::vector<std::string> Order = Found;  // the label of each output
  D.ClassNames = Found;
  if (!R.ClassNames.empty()) {
    // The first row of a label no name names has the first such label found.
    const auto Unnamed = std::find_if(Found.begin(), Found.end(), [&](const std::string& Label) {
      return std::find(R.ClassNames.begin(), R.ClassNames.end(), Label) == R.ClassNames.end();
    });
    D.ClassNames = R.ClassNames;
    if (Unnamed == Found.end()) {
      Order = R.ClassNames;
    } else if (Found.size() == R.ClassNames.size()) {
      Order = Sorted(Found);
      std::string Told = "--class-names name the classes of " + R.Csv + ":";
      for (size_t k = 0; k < Order.size(); k++) Told += (k ? ", " : " ") + Order[k] + " " + R.ClassNames[k];
      D.Notes.push_back(Told);
    } else {
      const long Line = D.FoundLine[Unnamed - Found.begin()];
      Fail(R.Csv + ":" + std::to_string(Line) + ": class '" + *Unnamed + "' is not one of --class-names (" +
           std::to_string(R.ClassNames.size()) + " names; the file holds " + std::to_string(Found.size()) +
           " classes)");
    }
  }
  const int O = R.Shape.back();
  if (static_cast<int>(D.ClassNames.size()) != O) {
    std::vector<int> Fits = R.Shape;
    Fits.back() = static_cast<int>(D.ClassNames.size());
    std::string Shape;
    for (size_t k = 0; k < Fits.size(); k++) Shape += (k ? "-" : "") + std::to_string(Fits[k]);
    Fail("--shape has " + std::to_string(O) + " outputs for the " + std::to_string(D.ClassNames.size()) +
         " classes of " + R.Csv + ": one output a class (--shape " + Shape + ")");
  }
  D.ClassLabels = Order;
  std::vector<int> Output(Found.size());  // the output of each label found
  for (size_t k = 0; k < Found.size(); k++)
    Output[k] = static_cast<int>(std::find(Order.begin(), Order.end(), Found[k]) - Order.begin());
  for (int& Class : D.Classes) Class = Output[Class];
}

// Text with each C0 control character a space: the description is
// tab-separated.
std::string Spaced(std::string Text) {
  for (char& ch : Text)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  return Text;
}

// A class's name with every control character a space (C0, DEL, and C1 as
// UTF-8 encodes it): it stands in the states file's lines and the
// transcript's confusion table, where a label in the data only matches.
std::string ShownName(std::string Name) {
  for (size_t i = 0; i < Name.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    if (c == 0xC2 && i + 1 < Name.size() && (static_cast<unsigned char>(Name[i + 1]) & 0xE0) == 0x80)
      Name.replace(i, 2, " ");
    else if (c < 32 || c == 127)
      Name[i] = ' ';
  }
  return Name;
}

// The name of column c: the header's, or "column N".
std::string RawColumnName(const Data& D, int c) {
  return c < static_cast<int>(D.Names.size()) && !D.Names[c].empty() ? D.Names[c] : "column " + std::to_string(c + 1);
}
std::string ColumnName(const Data& D, int c) { return Spaced(RawColumnName(D, c)); }

// Warnings (the experiment is still made) and refusals where the data make
// a poor result likely.
void Guide(const Request& R, const Layout& L, Data& D) {
  if (!D.GoalFault.empty()) Fail(D.GoalFault);
  if (R.Scale || R.Standardize) return;
  int Outside = 0, Widest = -1;
  double Largest = 0;
  for (size_t k = 0; k < L.Inputs.size(); k++) {
    const double Most = D.Largest[k];
    if (Most > 1.0) Outside++;
    if (Most > 1.0 && Most > Largest) Largest = Most, Widest = static_cast<int>(k);
  }
  if (Outside == 0) return;
  char Size[32];
  std::snprintf(Size, sizeof Size, "%.6g", Largest);
  D.Notes.push_back("warning: " + std::to_string(Outside) + " of the " + std::to_string(L.Inputs.size()) +
                    " input columns of " + R.Csv + " hold values outside -1..1 (" + ColumnName(D, L.Inputs[Widest]) +
                    " up to " + Size +
                    "); such inputs drive the logistic units to 0 or 1, where they learn little: --scale maps each "
                    "input column to 0..1");
}

// The rows of R.Csv under the options, checked, each refusal the first the
// file gives (Deferred); the layout and the header's lines as found, and
// whether the file is a regular one.
Data ReadCsv(const Request& R, Layout& L, size_t& Header, bool& Regular) {
  nncsv::Reader In(R.Csv);
  const std::vector<nncsv::Line> First = FirstLines(In);
  Data D;
  Deferred Fault;
  Fault.Try([&] {
    L = MakeLayout(R, First);
    Header = ReadHeader(R.Csv, First, L, D);
  });
  D.Width = static_cast<int>(L.Inputs.size());
  D.ByClass = R.Classes;
  D.GoalWidth = R.Classes ? 0 : static_cast<int>(L.Goals.size());
  D.Largest.assign(L.Inputs.size(), 0.0);
  if (!Fault.First) Hold(R.Csv, In, Header, D);
  const long Dropped = EachRow(In, First, Header, Fault,
                               [&](const nncsv::Line& Line, Numbers& Row) { return AddRow(R, Line, L, D, Row); });
  Fault.Tell();
  Ended(R.Csv, Dropped, D);
  if (R.Classes) NameClasses(R, D);
  Regular = In.Regular();
  return D;
}

// The split: R.Test rows, chosen with the system's generator seeded with
// the split seed (a Fisher-Yates shuffle of the row numbers, the first Test
// of them), go to the test table in file order; the rest train. Whether
// each row of N tests (What: "row", or "sequence" where whole sequences
// are split so).
std::vector<bool> Split(const Request& R, long N, const std::string& What = "row") {
  if (R.Test >= N)
    Fail("--test " + std::to_string(R.Test) + " leaves no training " + What + " of the " + std::to_string(N));
  std::vector<long> Order(N);
  for (long k = 0; k < N; k++) Order[k] = k;
  nn::srand(static_cast<std::uint16_t>(R.SplitSeed));
  for (long i = N - 1; i > 0; i--) {
    // Two draws make a number up to 2^30, for tables beyond 32,768 rows.
    const long j = (static_cast<long>(nn::rand()) * 32768 + nn::rand()) % (i + 1);
    std::swap(Order[i], Order[j]);
  }
  std::vector<bool> Tested(N, false);
  for (long k = 0; k < R.Test; k++) Tested[Order[k]] = true;
  return Tested;
}

// How each input column is scaled: (x - Low) / (High - Low) * Max, a
// constant column to 0, where On; (x - Mean) / Spread, a constant column
// to 0, where Standard; else not at all. Of Standard, the mean and the
// spread (the population standard deviation) are taken in one pass
// (Welford's), Spread holding the sum of squared deviations until Done.
struct Scaling {
  bool On = false;
  std::vector<double> Low, High;
  double Max = 1.0;
  bool Standard = false;
  std::vector<double> Mean, Spread;
  long Count = 0;
  void Add(const std::vector<double>& In) {
    if (Mean.empty()) Mean.assign(In.size(), 0.0), Spread.assign(In.size(), 0.0);
    Count++;
    for (size_t c = 0; c < In.size(); c++) {
      const double Off = In[c] - Mean[c];
      Mean[c] += Off / static_cast<double>(Count);
      Spread[c] += Off * (In[c] - Mean[c]);
    }
  }
  void Done() {
    for (double& s : Spread) s = std::sqrt(std::max(0.0, s) / static_cast<double>(Count));
  }
};

double Scaled(const Scaling& S, size_t c, double x) {
  if (S.Standard) return S.Spread[c] > 0 ? (x - S.Mean[c]) / S.Spread[c] : 0.0;
  if (!S.On) return x;
  return S.High[c] > S.Low[c] ? (x - S.Low[c]) / (S.High[c] - S.Low[c]) * S.Max : 0.0;
}

// Each row's numbers exact, as the file gives them, to Each(r, Row): from
// the tables where single precision holds each of them (FromFile false),
// else read from the file again, each row checked against the tables.
template <class F>
void ExactRows(const Request& R, const Layout& L, size_t Header, const Data& D, bool FromFile, F&& Each) {
  Numbers Row;
  const size_t W = static_cast<size_t>(D.Width), G = static_cast<size_t>(D.GoalWidth);
  if (!FromFile) {
    for (long r = 0; r < D.Rows; r++) {
      const size_t At = static_cast<size_t>(r);
      Row.In.assign(D.Inputs.begin() + At * W, D.Inputs.begin() + (At + 1) * W);
      Row.Goal.assign(D.Goals.begin() + At * G, D.Goals.begin() + (At + 1) * G);
      Each(r, Row);
    }
    return;
  }
  nncsv::Reader In(R.Csv);
  const auto Changed = [&] { Broke(R.Csv + " changed while it was read: nothing was written"); };
  long r = 0;
  nncsv::Line Line;
  for (size_t k = 0; In.Next(Line); k++) {
    if (k < Header || !ReadRow(R, Line, L, R.Classes, Row)) continue;
    const size_t At = static_cast<size_t>(r);
    if (r == D.Rows) Changed();
    for (size_t c = 0; c < W; c++)
      if (static_cast<float>(Row.In[c]) != D.Inputs[At * W + c]) Changed();
    for (size_t g = 0; g < G; g++)
      if (static_cast<float>(Row.Goal[g]) != D.Goals[At * G + g]) Changed();
    Each(r++, Row);
  }
  if (r != D.Rows) Changed();
}

// The rows of a table: as many as a description holds (the engine reads
// them at run time, and says so where the machine lacks the memory).
void CheckRows(const std::string& What, size_t Rows) {
  if (Rows > static_cast<size_t>(nn::DESCROWS4))
    Fail("the " + What + " has more than " + std::to_string(nn::DESCROWS4) + " rows");
}

// What fills a file that is written.
using Writer = std::function<void(std::FILE*)>;

Writer TextOf(std::string Text) {
  return [Text = std::move(Text)](std::FILE* Out) { std::fwrite(Text.data(), 1, Text.size(), Out); };
}

void Put(nn::TextBuffer& Out, char c) {
  *nn::Room(Out, 1) = c;
  Out.Size++;
}

// The inputs of the rows Keep picks as a pattern file: a line a row, each
// number as "%.9g" prints its single-precision value (nn::General9, the
// same text).
Writer InputsOf(const Data& D, std::function<bool(long)> Keep) {
  return [&D, Keep](std::FILE* File) {
    nn::TextBuffer Out(File);
    for (long r = 0; r < D.Rows; r++) {
      if (!Keep(r)) continue;
      const float* Row = D.Inputs.data() + static_cast<size_t>(r) * D.Width;
      for (int k = 0; k < D.Width; k++) {
        if (k > 0) Put(Out, ' ');
        nn::General9(Out, Row[k]);
      }
      Put(Out, '\n');
    }
    nn::Flush(Out);
  };
}

// Their goals, Outputs a row: the goal table's, each class's one-hot code,
// or (new rows without their goals) zeros.
Writer GoalsOf(const Data& D, int Outputs, std::function<bool(long)> Keep) {
  return [&D, Outputs, Keep](std::FILE* File) {
    std::vector<std::string> Codes;  // of each class, or the zeros
    for (int c = 0; c < (D.ByClass ? Outputs : 1); c++) {
      std::string Code;
      for (int u = 0; u < Outputs; u++) Code += std::string(u ? " " : "") + (D.ByClass && u == c ? "1" : "0");
      Codes.push_back(Code + "\n");
    }
    nn::TextBuffer Out(File);
    for (long r = 0; r < D.Rows; r++) {
      if (!Keep(r)) continue;
      if (D.GoalWidth == 0) {
        nn::Literal(Out, Codes[D.ByClass ? D.Classes[r] : 0].c_str());
        continue;
      }
      const float* Goal = D.Goals.data() + static_cast<size_t>(r) * D.GoalWidth;
      for (int g = 0; g < D.GoalWidth; g++) {
        if (g > 0) Put(Out, ' ');
        nn::General9(Out, Goal[g]);
      }
      Put(Out, '\n');
    }
    nn::Flush(Out);
  };
}

void Write(const fs::path& File, const Writer& Fill) {
  std::FILE* Out = std::fopen(File.c_str(), "wb");
  if (Out == nullptr) Broke("cannot write " + File.string() + ": " + std::strerror(errno));
  Fill(Out);
  const bool Written = std::fflush(Out) == 0 && !std::ferror(Out);
  const int Reason = errno;
  if (std::fclose(Out) != 0 || !Written) Broke("cannot write " + File.string() + ": " + std::strerror(Reason));
}

const char* PATTERNFILES[] = {"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"};
// The sequence files of the training and the test rows, beside them.
const char* SEQUENCEFILES[] = {"nnseq.dat", "nntestseq.dat"};

// Fails where a pattern file to be written in Dir is the CSV file itself.
void RefuseOverwriting(const fs::path& Dir, const std::string& Csv) {
  std::error_code Error;
  for (const char* Name : PATTERNFILES)
    if (fs::equivalent(Dir / Name, Csv, Error))
      Fail("writing " + (Dir / Name).string() + " would replace the CSV file " + Csv +
           " itself: name another folder for the pattern files");
}

// The pattern files of the split data, each a file name and what fills it:
// the training rows' inputs and goals, and where there are test rows,
// theirs.
std::vector<std::pair<std::string, Writer>> Patterns(const Data& D, int Outputs, const std::vector<bool>& Tested,
                                                     long Tests) {
  const auto Train = [&Tested](long r) { return !Tested[r]; };
  const auto Test = [&Tested](long r) { return static_cast<bool>(Tested[r]); };
  std::vector<std::pair<std::string, Writer>> Files = {{"nninputs.dat", InputsOf(D, Train)},
                                                       {"nnoutput.dat", GoalsOf(D, Outputs, Train)}};
  if (Tests > 0)
    Files.insert(Files.end(), {{"nnintest.dat", InputsOf(D, Test)}, {"nntestout.dat", GoalsOf(D, Outputs, Test)}});
  return Files;
}

// An experiment's description, as ./lab predict reads it.
struct Description {
  nn::DescFile File;
  std::vector<int> Shape;
  Layout L;
  std::vector<std::string> InputNames, GoalNames, ClassLabels, ClassNames;
  bool Linear = false;
  std::string Told;  // the file, as it is told
};

// The description at Path, File as it is told.
Description ReadDescription(const fs::path& Path, const std::string& File) {
  if (!fs::exists(Path)) Fail(File + " does not exist: predict needs the description ./lab new writes");
  Description E;
  E.Told = File;
  std::string Error;
  if (!nn::ReadDescFile(Path.string(), File, E.File, Error)) Fail(Error);
  E.Shape = E.File.Shape, E.L.Fields = E.File.Fields, E.Linear = E.File.Linear;
  for (const nn::DescInput& I : E.File.Inputs) E.L.Inputs.push_back(I.Column), E.InputNames.push_back(I.Name);
  for (const nn::DescGoal& G : E.File.Goals) E.L.Goals.push_back(G.Column), E.GoalNames.push_back(G.Name);
  for (const nn::DescClass& C : E.File.Classes) E.ClassLabels.push_back(C.Label), E.ClassNames.push_back(C.Name);
  E.L.Sequence = E.File.SequenceColumn.Column;
  return E;
}

// The layout of new rows without the goal columns: the inputs' columns
// shifted left past them.
Layout WithoutGoals(const Layout& L) {
  Layout Out;
  Out.Fields = L.Fields - static_cast<int>(L.Goals.size());
  const auto Shifted = [&](int c) {
    return c - static_cast<int>(std::count_if(L.Goals.begin(), L.Goals.end(), [&](int g) { return g < c; }));
  };
  for (int c : L.Inputs) Out.Inputs.push_back(Shifted(c));
  if (L.Sequence >= 0) Out.Sequence = Shifted(L.Sequence);
  return Out;
}

// The columns of new rows by the header's names: each input's, and the
// goals' where the header holds them all; the columns the description does
// not know are left out with a note naming them. False where no name of the
// header (the first line, or the second after a line of counts) is an input.
bool ByName(const Request& R, const Description& E, const std::vector<nncsv::Line>& Lines, Layout& L, size_t& Header,
            Data& D) {
  for (size_t k = 0; k < 2 && k < Lines.size(); k++) {
    if (k == 1 && !IsCounts(Lines[0])) break;
    const std::vector<std::string>& Names = Lines[k].Fields;
    const auto Column = [&](const std::string& Name) {
      const auto Found = std::find(Names.begin(), Names.end(), Name);
      if (Found != Names.end() && std::find(Found + 1, Names.end(), Name) != Names.end())
        Fail(R.Csv + ":" + std::to_string(Lines[k].Number) + ": two columns are named '" + Name + "'");
      return Found == Names.end() ? -1 : static_cast<int>(Found - Names.begin());
    };
    if (std::none_of(E.InputNames.begin(), E.InputNames.end(), [&](const std::string& n) { return Column(n) >= 0; }))
      continue;
    const std::string Where = R.Csv + ":" + std::to_string(Lines[k].Number) + ": ";
    L = Layout{static_cast<int>(Names.size()), {}, {}};
    for (const std::string& Name : E.InputNames) {
      if (Column(Name) < 0) Fail(Where + "no column '" + Name + "', an input of " + R.Name);
      L.Inputs.push_back(Column(Name));
    }
    for (const std::string& Name : E.GoalNames)
      if (Column(Name) >= 0) L.Goals.push_back(Column(Name));
    if (L.Goals.size() != E.GoalNames.size()) L.Goals.clear();  // the goals are there all or not at all
    const nn::DescGoal& Sequence = E.File.SequenceColumn;
    if (Sequence.Column >= 0 && Column(Sequence.Name) < 0)
      Fail(Where + "no column '" + Sequence.Name + "', the sequence column of " + R.Name);
    if (Sequence.Column >= 0) L.Sequence = Column(Sequence.Name);
    std::string Unknown;
    for (int c = 0; c < L.Fields; c++)
      if (std::count(L.Inputs.begin(), L.Inputs.end(), c) + std::count(L.Goals.begin(), L.Goals.end(), c) == 0 &&
          c != L.Sequence)
        Unknown +=
            (Unknown.empty() ? "'" : ", '") + (Names[c].empty() ? "column " + std::to_string(c + 1) : Names[c]) + "'";
    if (!Unknown.empty())
      D.Notes.push_back(Where + "left out, as " + R.Name + "'s description knows no such column: " + Unknown);
    Header = k + 1;
    return true;
  }
  return false;
}

// The columns of new rows by position, as the description numbers them: the
// rows hold its fields, or its fields but the goals; a note says so.
Layout ByPosition(const Request& R, const Description& E, const std::vector<nncsv::Line>& Lines, size_t& Header,
                  Data& D) {
  for (const Layout& L : {E.L, WithoutGoals(E.L)}) {
    Header = HeaderLines(Lines, L);
    if (Header >= Lines.size() || static_cast<int>(Lines[Header].Fields.size()) != L.Fields) continue;
    D.Notes.push_back(
        R.Csv +
        (Header == 0 ? ": no header"
                     : ":" + std::to_string(Lines[0].Number) + ": no name of its header is an input of " + R.Name) +
        ": its columns are taken by position, as " + E.Told + " numbers them");
    return L;
  }
  Header = std::min(LikelyHeader(Lines), Lines.size() - 1);
  const nncsv::Line& First = Lines[Header];
  Fail(R.Csv + ":" + std::to_string(First.Number) + ": rows of " + std::to_string(First.Fields.size()) +
       " fields, where " + R.Name + "'s have " + std::to_string(E.L.Fields) + " (" +
       std::to_string(WithoutGoals(E.L).Fields) + " without the goals), and no name of a header is one of its inputs");
}

// One new row into D, its inputs scaled as the training rows were, or
// false where --missing drop leaves it out; its fields as the predictions
// give them into D.Given. The first class the experiment lacks is kept, to
// be told once every row is read.
bool AddNewRow(const Request& R, const Description& E, const nncsv::Line& Line, const Layout& L, Data& D,
               Numbers& Row) {
  if (!ReadRow(R, Line, L, D.ByClass, Row)) return !(D.RunEnded = true);
  if (!E.File.Sequences.empty()) TrackRun(Line, L, D);
  for (size_t c = 0; c < Row.In.size(); c++)
    D.Inputs.push_back(static_cast<float>(nn::DescScaled(E.File.Inputs[c], Row.In[c])));
  for (double Goal : Row.Goal) D.Goals.push_back(static_cast<float>(Goal));
  if (D.ByClass) {
    // A class as the training file gave it (its label) or by its name.
    const std::string& Label = Line.Fields[L.Goals[0]];
    auto Found = std::find(E.ClassLabels.begin(), E.ClassLabels.end(), Label) - E.ClassLabels.begin();
    if (Found == static_cast<long>(E.ClassLabels.size()))
      Found = std::find(E.ClassNames.begin(), E.ClassNames.end(), Label) - E.ClassNames.begin();
    if (Found == static_cast<long>(E.ClassNames.size()) && D.ClassFault.empty())
      D.ClassFault =
          R.Csv + ":" + std::to_string(Line.Number) + ": class '" + Label + "' is not one of " + R.Name + "'s classes";
    D.Classes.push_back(Found < static_cast<long>(E.ClassNames.size()) ? static_cast<int>(Found) : 0);
  }
  std::string Given;
  for (size_t k = 0; k < L.Inputs.size(); k++) Given += (k ? "," : "") + nncsv::Quoted(Line.Fields[L.Inputs[k]]);
  Given += "\n";
  if (D.GoalWidth > 0)
    for (int c : L.Goals) Given += Line.Fields[c] + "\n";
  std::fwrite(Given.data(), 1, Given.size(), D.Given.get());
  D.Rows++;
  return true;
}

// The new rows of R.Csv under the experiment's description, scaled as its
// training rows were; with their goals where they hold the goal columns.
Data ReadNewRows(const Request& R, const Description& E) {
  nncsv::Reader In(R.Csv);
  const std::vector<nncsv::Line> First = FirstLines(In);
  if (First.empty()) Fail(R.Csv + ": holds no rows of data");
  Data D;
  Layout L;
  size_t Header = 0;
  Deferred Fault;
  Fault.Try([&] {
    if (!ByName(R, E, First, L, Header, D)) L = ByPosition(R, E, First, Header, D);
  });
  const bool Classes = !E.ClassNames.empty();
  D.HasGoals = !L.Goals.empty();
  D.Used = L;
  D.Width = static_cast<int>(L.Inputs.size());
  D.ByClass = Classes && D.HasGoals;
  D.GoalWidth = Classes || !D.HasGoals ? 0 : static_cast<int>(L.Goals.size());
  if (!Fault.First) {
    Hold(R.Csv, In, Header, D);
    D.Given.reset(std::tmpfile());
    if (D.Given == nullptr) Broke(std::string("cannot make a temporary file: ") + std::strerror(errno));
  }
  const long Dropped = EachRow(In, First, Header, Fault,
                               [&](const nncsv::Line& Line, Numbers& Row) { return AddNewRow(R, E, Line, L, D, Row); });
  Fault.Tell();
  Ended(R.Csv, Dropped, D);
  if (!D.ClassFault.empty()) Fail(D.ClassFault);
  CheckRows("table of " + R.Csv, static_cast<size_t>(D.Rows));
  if (std::fflush(D.Given.get()) != 0 || std::ferror(D.Given.get()))
    Broke(std::string("cannot write a temporary file: ") + std::strerror(errno));
  std::rewind(D.Given.get());
  return D;
}

// Where a child's standard error goes: to nnnew's, or to Streams/stderr.
enum class Errors { Shown, Apart };

// Runs Program (a path, or a name found on PATH) with Args in Dir, its
// standard input /dev/null and its standard output into Streams/stdout,
// its standard error as E says; its exit status (128 + the signal that
// ended it).
int RunIn(const fs::path& Dir, const std::string& Program, const std::vector<std::string>& Args,
          const fs::path& Streams, Errors E = Errors::Shown) {
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addchdir_np(&Actions, Dir.c_str());
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, (Streams / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (E == Errors::Apart)
    posix_spawn_file_actions_addopen(&Actions, 2, (Streams / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
  for (const std::string& Arg : Args) Argv.push_back(const_cast<char*>(Arg.c_str()));
  Argv.push_back(nullptr);
  posix_spawnattr_t Attributes;
  nnundo::Attributes(Attributes);
  pid_t Child = 0;
  const int Error = posix_spawnp(&Child, Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  posix_spawnattr_destroy(&Attributes);
  if (Error != 0) Fail("cannot run " + Program + ": " + std::strerror(Error));
  return nnundo::Wait(Child);
}

// The output states of each test row, from the --states file: O a row,
// one row after another.
std::vector<float> TestOutputs(const fs::path& File, int O) {
  std::ifstream In(File);
  std::vector<float> Rows;
  std::vector<float> Values;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.rfind("test\t", 0) != 0) continue;
    Values.clear();
    std::stringstream Parts(Line);
    for (std::string Part; std::getline(Parts, Part, '\t');) Values.push_back(std::strtof(Part.c_str(), nullptr));
    Rows.insert(Rows.end(), Values.end() - O, Values.end());
  }
  return Rows;
}

int Highest(const float* Values, int Count) {
  int Best = 0;
  for (int u = 1; u < Count; u++)
    if (Values[u] > Values[Best]) Best = u;
  return Best;
}

// The line of D.Given next, without its line end.
std::string GivenLine(const Data& D) {
  char* Text = nullptr;
  size_t Room = 0;
  const ssize_t Length = getline(&Text, &Room, D.Given.get());
  std::string Line = Length > 0 ? std::string(Text, static_cast<size_t>(Length - (Text[Length - 1] == '\n'))) : "";
  std::free(Text);
  return Line;
}

// The CSV file ./lab predict writes, into File a row at a time: the inputs
// as given; of a class experiment the class and the outputs (one a class),
// and where the rows hold their class, the goal's class and whether it is
// right (1 or 0); else "predicted NAME" of each output, and where the rows
// hold their goals, each goal as given and "error NAME", the prediction
// less the goal. In Score, the line telling the score where the rows hold
// their goals. A row that cannot be written ends the writing.
void WritePredicted(std::FILE* File, const Description& E, const Data& D, const std::vector<float>& Outputs,
                    std::string& Score) {
  const bool Classes = !E.ClassNames.empty();
  const int O = E.Shape.back();
  std::vector<std::string> Head = E.InputNames;
  if (Classes) {
    Head.push_back("class");
    Head.insert(Head.end(), E.ClassNames.begin(), E.ClassNames.end());
    if (D.HasGoals) Head.push_back("goal"), Head.push_back("right");
  } else {
    for (const std::string& Name : E.GoalNames) Head.push_back("predicted " + Name);
    if (D.HasGoals) Head.insert(Head.end(), E.GoalNames.begin(), E.GoalNames.end());
    for (const std::string& Name : E.GoalNames)
      if (D.HasGoals) Head.push_back("error " + Name);
  }
  std::string Text;
  for (size_t k = 0; k < Head.size(); k++) Text += (k ? "," : "") + nncsv::Quoted(Head[k]);
  Text += "\n";
  long Right = 0;
  double Squares = 0;
  char Value[40];
  std::vector<float> Goal(static_cast<size_t>(O));
  std::vector<std::string> Goals(static_cast<size_t>(D.GoalWidth));  // (goals of no class) as given
  for (long Row = 0; Row < D.Rows; Row++) {
    Text += GivenLine(D);
    for (std::string& Given : Goals) Given = GivenLine(D);
    const float* Out = Outputs.data() + static_cast<size_t>(Row) * O;  // the row's outputs
    std::fill(Goal.begin(), Goal.end(), 0.0f);
    if (D.ByClass) Goal[static_cast<size_t>(D.Classes[Row])] = 1.0f;
    for (int g = 0; g < D.GoalWidth; g++)
      Goal[static_cast<size_t>(g)] = D.Goals[static_cast<size_t>(Row) * D.GoalWidth + g];
    if (Classes) Text += "," + nncsv::Quoted(E.ClassNames[Highest(Out, O)]);
    bool Within = true;
    for (int u = 0; u < O; u++) {
      std::snprintf(Value, sizeof Value, ",%.9g", static_cast<double>(Out[u]));
      Text += Value;
      const double d = static_cast<double>(Goal[u]) - static_cast<double>(Out[u]);
      Squares += d * d;
      Within = Within && std::fabs(d) < 0.5;
    }
    const bool IsRight = Classes ? Highest(Out, O) == Highest(Goal.data(), O) : Within;
    if (Classes && D.HasGoals)
      Text += "," + nncsv::Quoted(E.ClassNames[Highest(Goal.data(), O)]) + (IsRight ? ",1" : ",0");
    if (!Classes && D.HasGoals) {
      for (const std::string& Given : Goals) Text += "," + nncsv::Quoted(Given);
      for (int u = 0; u < O; u++) {
        double Given = 0;
        nncsv::ReadNumber(Goals[u], Given);  // as the row was read: a number
        std::snprintf(Value, sizeof Value, ",%.9g", static_cast<double>(Out[u]) - Given);
        Text += Value;
      }
    }
    Text += "\n";
    Right += IsRight;
    if (std::fwrite(Text.data(), 1, Text.size(), File) != Text.size() || std::ferror(File)) return;
    Text.clear();
  }
  char Line[120] = "";
  if (D.HasGoals && E.Linear)
    std::snprintf(Line, sizeof Line, "lab: root-mean-square error %.6g over %ld rows\n",
                  std::sqrt(Squares / static_cast<double>(D.Rows * O)), D.Rows);
  else if (D.HasGoals)
    std::snprintf(Line, sizeof Line, "lab: right %ld of %ld\n", Right, D.Rows);
  Score = Line;
}
fs::path Scratch;  // the folder of a program's run for predict or a snapshot, taken away at the end
void TakeScratchAway() {
  std::error_code Error;
  if (!Scratch.empty()) fs::remove_all(Scratch, Error);
  Scratch.clear();
}

// A folder of its own in /tmp for the program's run: Scratch/run, with
// Scratch/ holding its standard output and error beside it.
fs::path MakeScratch(const char* Kind) {
  std::string Template = std::string("/tmp/nn") + Kind + ".XXXXXX";
  if (mkdtemp(Template.data()) == nullptr) Fail(std::string("cannot make a folder in /tmp: ") + std::strerror(errno));
  Scratch = Template;
  std::atexit(TakeScratchAway);
  fs::create_directory(Scratch / "run");
  return Scratch / "run";
}

// The pattern file File in the scratch folder Run: a symbolic link to it by
// its absolute path, so that a large table is not copied for a run, and
// /tmp may lie on another file system (which a hard link cannot cross).
// The run writes no pattern file (its records have names of their own, and
// a program refuses a record that is a file it reads), and TakeScratchAway
// removes the link, never the file it names.
void LinkInto(const fs::path& Run, const fs::path& File) {
  fs::create_symlink(fs::absolute(File), Run / File.filename());
}

// The end of a run a stop interrupted (nnundo::Stop): the scratch folder
// taken away, then nnnew ends by that signal, so that a shell's loop over
// it stops too (SIGQUIT by its exit status alone, which leaves no core file
// in the lab's folders).
[[noreturn]] void EndByStop() {
  std::fflush(stdout);
  TakeScratchAway();
  const int Signal = nnundo::Stop;
  if (Signal != SIGQUIT) {
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
  }
  std::_Exit(128 + Signal);
}

void EndIfStopped() {
  if (nnundo::Stop != 0) EndByStop();
}

// Fails where predict's --output names a file the run reads, as a record
// of the programs may not: the network, the CSV file, the description, the
// experiment's pattern files or the engine.
void RefuseOutputRead(const Request& R, const fs::path& Folder, const std::string& Told, const fs::path& Program) {
  if (R.Output.empty()) return;
  std::vector<std::pair<std::string, std::string>> Read = {{R.LoadNet, "the file --load-net reads"},
                                                           {R.Csv, "the file --data reads"}};
  for (const std::string Name : {"description.txt", "nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat",
                                 "nnseq.dat", "nntestseq.dat"})
    Read.push_back({(Folder / Name).string(), Told + "/" + Name + ", which predict reads"});
  Read.push_back({Program.string(), "the program predict runs"});
  for (const auto& [File, What] : Read)
    if (nn::SameFile(R.Output.c_str(), File.c_str()))
      Fail("--output " + R.Output + " is " + What + "; name another file");
}

// The predictions, as Fill writes them, into R.Output whole (.NAME.partial
// beside it, renamed over it once written: a full disk or a stop leaves the
// file before), or onto standard output.
void WritePredictions(const Request& R, const Writer& Fill) {
  if (R.Output.empty()) {
    Fill(stdout);
    const bool Written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int Reason = errno;
    EndIfStopped();  // a reader gone (SIGPIPE) ends nnnew as it would have
    if (!Written) Broke(std::string("cannot write standard output: ") + std::strerror(Reason));
    return;
  }
  const int Reason = nn::WrittenWhole(nn::WrittenThrough(R.Output.c_str()), Fill);
  EndIfStopped();
  if (Reason != 0) Broke("cannot write " + R.Output + ": " + std::strerror(Reason));
}

// The head of every description ./lab new writes (of a text's sequences,
// OfText: its symbols and their codes in place of a CSV file's rows).
std::string DescriptionHead(const std::string& Name, bool OfText = false) {
  if (OfText)
    return "# " + Name +
           ": the experiment the lab's engine runs (its network, rows and schedule) and the symbols of\n"
           "# its text with their codes (written by ./lab new; ./lab run and ./lab predict read it). Fields\n"
           "# are separated by tabs.\n";
  return "# " + Name +
         ": the experiment the lab's engine runs (its network, rows and schedule) and how a row\n"
         "# of a CSV file becomes its inputs and goals (written by ./lab new; ./lab run and ./lab predict\n"
         "# read it). Fields are separated by tabs; a column's number counts from 1.\n";
}

// The order of a pass as --order names it, into the schedule.
void SetOrder(nn::DescSchedule& S, const std::string& Order) {
  S.Random = Order == "random";
  S.Drawn = Order == "drawn";
}

// The units, error and start into a description: the hidden layers' types
// (none named: logistic), the outputs (tanh and softmax by name), the
// error and the starting weights.
void SetUnits(nn::DescFile& F, const std::vector<std::string>& Activations, const std::string& Output,
              bool CrossEntropy, bool FanIn) {
  F.Activations = Activations;
  F.Linear = Output == "linear";
  F.Output = Output == "tanh" || Output == "softmax" ? Output : "";
  F.CrossEntropy = CrossEntropy, F.FanIn = FanIn;
}

// The sentence of a README that tells the network and its schedule.
std::string TrainsText(const nn::DescFile& F) {
  const nn::DescSchedule& S = *F.Schedule;
  char Rate[40];
  std::snprintf(Rate, sizeof Rate, "%.3g", S.Rate);
  std::string Hidden;
  for (const std::string& Name : F.Activations) Hidden += (Hidden.empty() ? "" : "/") + Name;
  std::string Text = std::string("The network has ") +
                     (F.Shape.size() > 2 ? (Hidden.empty() ? "logistic" : Hidden) + " hidden units and "
                                         : std::string("no hidden layer and ")) +
                     (!F.Output.empty() ? F.Output
                      : F.Linear        ? "linear"
                                        : "logistic") +
                     " outputs" + (F.CrossEntropy ? " (the cross-entropy error)" : "") +
                     (F.FanIn ? ", starts from fan-in weights" : "") + ", and trains for " + std::to_string(S.Passes) +
                     " passes at rate " + Rate;
  Text += S.Drawn    ? ", each pass " + std::to_string(F.Presentations) + " presentations of rows drawn at random"
          : S.Random ? (F.Sequences.empty() ? ", in a fresh random order each pass"
                                            : ", the sequences in a fresh random order each pass")
                     : ", in file order";
  if (S.Momentum > 0) {
    std::snprintf(Rate, sizeof Rate, "%g", S.Momentum);
    Text += std::string(", with momentum ") + Rate;
  }
  if (S.Seed != 1) Text += ", from seed " + std::to_string(S.Seed);
  return Text + ".";
}

// The README's end: what the description is, and how the lab runs it.
std::string RunsText(const Request& R) {
  return "`description.txt` says the network, its rows and its schedule, and how a row of a CSV file becomes the "
         "network's inputs and goals: the lab's engine runs it (in the lab's source tree, `./lab run " +
         R.Arg + "`), and its `predict` command uses it on new rows (`./lab predict " + R.Arg +
         " --load-net NET --data new.csv`).\n";
}

std::string Readme(const Request& R, const nn::DescFile& F, const Data& D, long Trains, long Tests,
                   const std::string& Sequences) {
  const std::string File = fs::path(R.Csv).filename().string();
  std::string Text = "# " + R.Name + ": a " + ShapeText(R.Shape) + " network on " + File + "\n\n";
  if (!R.About.empty()) Text += R.About + "\n\n";
  Text += "Made in the lab's source tree with\n\n```sh\n" + R.Line + "\n```\n\n";
  Text += "from " + std::to_string(D.Rows) + " rows of `" + File + "`: " + std::to_string(Trains) +
          " train (`nninputs.dat`, goals in `nnoutput.dat`)";
  if (Tests > 0)
    Text += ", " + std::to_string(Tests) + " test (`nnintest.dat`, goals in `nntestout.dat`), chosen with split seed " +
            std::to_string(R.SplitSeed);
  Text += ". ";
  if (R.Scale)
    Text += "Each input column is scaled to 0.." + R.ScaleMaxText +
            " by its least and largest value over the training rows. ";
  if (R.Standardize)
    Text +=
        "Each input column is standardized to mean 0 and spread 1 over the training rows (a column of one "
        "value to 0). ";
  Text += Sequences + TrainsText(F) + "\n\n";
  if (!D.Names.empty()) {
    Text += "Columns of the data:";
    for (const std::string& Name : D.Names) Text += " `" + Name + "`";
    Text += "\n\n";
  }
  if (R.Classes) {
    Text += "Classes, by output unit (a row is right when its highest output is its class's):\n\n";
    for (size_t k = 0; k < D.ClassNames.size(); k++) Text += "- " + std::to_string(k) + ": `" + D.ClassNames[k] + "`\n";
    Text += "\n";
  }
  return Text + RunsText(R);
}

// The schedule the options give into a description, with its Rows.
void SetSchedule(nn::DescFile& F, const Request& R, long Rows) {
  nn::DescSchedule& Schedule = F.Schedule.emplace();
  Schedule.Passes = R.Passes, Schedule.Rate = R.Rate, Schedule.Momentum = R.Momentum;
  Schedule.Seed = static_cast<int>(R.Seed);
  SetOrder(Schedule, R.Order);
  Schedule.Test = R.Test, Schedule.SplitSeed = static_cast<int>(R.SplitSeed);
  F.Rows = F.Presentations = Rows;
}

// The description: the network, its rows and its schedule, and how a row
// of the CSV file becomes the network's inputs and goals (the fields of a
// row, each input's column, name and scaling, the goal columns, the classes
// by output as the label in the file and the name, the output units), with
// the test rows as they were chosen.
nn::DescFile DescriptionOf(const Request& R, const Layout& L, const Data& D, const Scaling& S, long Rows) {
  nn::DescFile F;
  F.Shape = R.Shape, F.Fields = L.Fields, F.Linear = R.Linear;
  for (size_t k = 0; k < L.Inputs.size(); k++)
    F.Inputs.push_back({L.Inputs[k], RawColumnName(D, L.Inputs[k]), S.On, S.On ? S.Low[k] : 0.0, S.On ? S.High[k] : 0.0,
                        S.Max, S.Standard, S.Standard ? S.Mean[k] : 0.0, S.Standard ? S.Spread[k] : 0.0});
  SetUnits(F, R.Activations, R.OutputUnits, CrossEntropyOf(R), R.FanIn);
  for (int c : L.Goals) F.Goals.push_back({c, RawColumnName(D, c)});
  for (size_t k = 0; k < D.ClassNames.size(); k++)
    F.Classes.push_back({k < D.ClassLabels.size() ? D.ClassLabels[k] : D.ClassNames[k], ShownName(D.ClassNames[k])});
  SetSchedule(F, R, Rows);
  return F;
}

// Whether Name is a run folder of an experiment made in a PATH: run (the
// default folder ./lab run gives it), or one set aside, run.before-N.
bool IsRunFolder(const std::string& Name) {
  const std::string Aside = "run.before-";
  return Name == "run" || (Name.size() > Aside.size() && Name.rfind(Aside, 0) == 0 &&
                           Name.find_first_not_of("0123456789", Aside.size()) == std::string::npos);
}

// What stands where an experiment is to be made: nothing, an experiment
// (a folder with its description), a folder free for one (empty, or
// holding only the run folders of one removed), another folder, or a file
// (or a link).
enum class Standing { Absent, Experiment, Free, Other, File };

Standing StandingOf(const fs::path& Folder) {
  const fs::file_status Status = fs::symlink_status(Folder);
  if (!fs::exists(Status)) return Standing::Absent;
  if (!fs::is_directory(Status)) return Standing::File;
  if (Described(Folder)) return Standing::Experiment;
  for (const auto& Entry : fs::directory_iterator(Folder))
    if (!IsRunFolder(Entry.path().filename().string())) return Standing::Other;
  return Standing::Free;
}

// Fails where an experiment may not be made at P over what stands there.
void CheckTarget(const Request& R, const Place& P, Standing S) {
  if (S == Standing::Experiment && !R.Force)
    Fail(P.IsPath ? "an experiment exists in " + P.Told + " (./lab new " + P.Told + " --force replaces it)"
                  : "an experiment '" + P.Name + "' exists (./lab new " + P.Name + " --force replaces it)");
  if (S == Standing::Other)
    Fail(P.Told + " exists and is not an experiment (it holds no description.txt): name another folder");
  if (S == Standing::File) Fail(P.Told + " exists and is not a folder: name another for the experiment");
}

fs::path ParentOf(const fs::path& Folder) { return Folder.has_parent_path() ? Folder.parent_path() : "."; }

// A new folder beside Folder, hidden: .NAME.WHAT-XXXXXX.
fs::path FolderBeside(const fs::path& Folder, const char* What) {
  std::string Template = (ParentOf(Folder) / ("." + Folder.filename().string() + "." + What + "-XXXXXX")).string();
  if (mkdtemp(Template.data()) == nullptr)
    Broke("cannot make a folder in " + ParentOf(Folder).string() + ": " + std::strerror(errno));
  return Template;
}

// A folder taken away, with all it holds, unless it is given up (Dir
// cleared): an experiment written but not put in its place, or one put
// aside to be taken away.
struct Scrap {
  fs::path Dir;
  explicit Scrap(fs::path Folder) : Dir(std::move(Folder)) {}
  Scrap(const Scrap&) = delete;
  Scrap& operator=(const Scrap&) = delete;
  ~Scrap() { Away(); }
  void Away() {
    std::error_code Error;
    if (!Dir.empty()) fs::remove_all(Dir, Error);
    Dir.clear();
  }
};

// The lock of a folder of experiments (flock on the folder itself), held
// while an experiment is put in its place there or taken away: two ./lab
// new or remove at the same time take their turns, and the second sees
// what the first did. The system lets it go when nnnew ends, however it
// ends, and it leaves no file.
class Locked {
 public:
  explicit Locked(const fs::path& Dir) : Fd(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (Fd < 0) Broke("cannot open " + Dir.string() + ": " + std::strerror(errno));
    while (flock(Fd, LOCK_EX) != 0)
      if (errno != EINTR || nnundo::Stop != 0) break;
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ~Locked() { close(Fd); }

 private:
  int Fd;
};

// The run folder of a PATH experiment, Folder/run, moved to run.before-N
// (the first N free) if it exists, and told.
void SetRunAside(const Place& P) {
  if (!fs::exists(fs::symlink_status(P.Folder / "run"))) return;
  int n = 1;
  while (fs::exists(fs::symlink_status(P.Folder / ("run.before-" + std::to_string(n))))) n++;
  const std::string Aside = "run.before-" + std::to_string(n);
  fs::rename(P.Folder / "run", P.Folder / Aside);
  std::fprintf(stderr, "lab: moved the old run folder %s/run aside to %s/%s\n", P.Told.c_str(), P.Told.c_str(),
               Aside.c_str());
}

// The files of an experiment to be made: each file's name and its text, or
// the file it copies.
struct Contents {
  std::vector<std::pair<std::string, Writer>> Texts;
  std::vector<std::pair<std::string, fs::path>> Copies;
};

// The end of a change a stop interrupted: nothing of it left, told, then
// nnnew ends by the signal (EndByStop).
[[noreturn]] void Stopped(const std::string& Name, Scrap& Made) {
  Made.Away();
  std::fprintf(stderr, "lab: stopped: nothing of %s was made or changed\n", Name.c_str());
  EndByStop();
}

// The experiment's files written into a new folder beside P, which is then
// renamed into its place, under the lock of the folder it lies in; what
// stood there (an experiment --force replaces, or a folder free for one)
// is taken away, but for the run folders of a PATH, which are carried
// over, the last one set aside. FreshRun: a NAME's run folder
// build/runs/NAME is set aside too, so that the next run starts from the
// new pattern files. A stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT) before the
// rename leaves nothing; one after it waits for the end.
void Put(const Request& R, const Place& P, const Contents& C, bool FreshRun) {
  const fs::path Parent = ParentOf(P.Folder);
  if (!P.IsPath) fs::create_directories(Parent);
  nnundo::CatchStops();
  Scrap Made{FolderBeside(P.Folder, "new")};
  for (const auto& [Name, Fill] : C.Texts) {
    Write(Made.Dir / Name, Fill);
    if (nnundo::Stop != 0) Stopped(P.Name, Made);
  }
  for (const auto& [Name, From] : C.Copies) {
    fs::copy_file(From, Made.Dir / Name);
    if (nnundo::Stop != 0) Stopped(P.Name, Made);
  }
  const Locked Lock(Parent);
  if (nnundo::Stop != 0) Stopped(P.Name, Made);
  const Standing Before = StandingOf(P.Folder);
  CheckTarget(R, P, Before);  // made meanwhile by another ./lab new
  Scrap Old{Before == Standing::Absent ? fs::path() : FolderBeside(P.Folder, "old")};
  if (!Old.Dir.empty()) fs::rename(P.Folder, Old.Dir);
  try {
    fs::rename(Made.Dir, P.Folder);
  } catch (...) {
    if (!Old.Dir.empty()) fs::rename(Old.Dir, P.Folder), Old.Dir.clear();
    throw;
  }
  Made.Dir.clear();
  if (!Old.Dir.empty())
    for (const auto& Entry : fs::directory_iterator(Old.Dir))
      if (IsRunFolder(Entry.path().filename().string())) fs::rename(Entry.path(), P.Folder / Entry.path().filename());
  if (P.IsPath) SetRunAside(P);
  if (!P.IsPath && FreshRun) nnrunfolder::SetAside(R.Top, P.Name);
}

// Fails where ./lab new may not make P: a name that is no word or is one
// of the lab's own, a PATH among the shipped examples or in no folder, or
// what stands there.
void CheckNew(const Request& R, const Place& P) {
  CheckWord(P.Name, R.Arg);
  if (IsOwn(R.Top, P.Name))
    Fail(P.IsPath ? "'" + R.Arg + "': '" + P.Name +
                        "' is the name of one of the lab's own experiments: name the folder otherwise"
                  : "'" + P.Name + "' is one of the lab's own experiments, which cannot be replaced or removed");
  if (P.IsPath && InExamples(R.Top, P.Folder))
    Fail(P.Told + " lies in the lab's examples/, which holds the lab's own experiments: make it elsewhere");
  if (P.IsPath && !fs::is_directory(ParentOf(P.Folder)))
    Fail(P.Told + ": there is no folder " + ParentOf(P.Folder).string() + " to make it in");
  CheckTarget(R, P, StandingOf(P.Folder));
}

// Why the units and the error do not fit together and the shape (as the
// engine and the description's reader refuse them), or "": as many hidden
// units' types as hidden layers, or one; softmax of two or more outputs,
// with the cross-entropy; the cross-entropy of logistic or softmax outputs.
std::string UnitsRefusal(const std::vector<int>& Shape, const std::vector<std::string>& Activations,
                         const std::string& Output, bool CrossEntropy) {
  const size_t Hidden = Shape.size() - 2;
  if (!Activations.empty() && Hidden == 0)
    return "--activation: the shape " + ShapeText(Shape) + " has no hidden layer to take it";
  if (Activations.size() > 1 && Activations.size() != Hidden)
    return "--activation names " + std::to_string(Activations.size()) + " unit types for the " +
           std::to_string(Hidden) + " hidden layers of " + ShapeText(Shape) + ": name one for all, or one a layer";
  if (Output == "softmax" && Shape.back() < 2)
    return "--output softmax is of two or more outputs, and " + ShapeText(Shape) + " has one";
  if (Output == "softmax" && !CrossEntropy)
    return "--output softmax takes the cross-entropy error, not --error squared";
  if (CrossEntropy && Output != "logistic" && Output != "softmax")
    return "--error cross-entropy is of logistic or softmax outputs, not --output " + Output;
  return "";
}

// The sequence files of the presentations P into C: nnseq.dat of the
// training ones, and nntestseq.dat of the test ones where there are;
// their symbols Symbols (none: a table's rows).
void AddSequenceFiles(Contents& C, const std::string& Name, const nnsequence::Presentations& P,
                      const std::vector<bool>& TestedSequence, long Tests, const std::vector<std::string>* Symbols) {
  const auto Train = [&P, &TestedSequence](long k) { return !TestedSequence[P.Sequence[k]]; };
  const auto Test = [&P, &TestedSequence](long k) { return static_cast<bool>(TestedSequence[P.Sequence[k]]); };
  C.Texts.push_back({"nnseq.dat", nnsequence::SequenceFile(P, Name, Symbols, Train)});
  if (Tests > 0) C.Texts.push_back({"nntestseq.dat", nnsequence::SequenceFile(P, Name, Symbols, Test)});
}

// "N sequences", "1 sequence".
std::string SequencesText(long N) { return std::to_string(N) + (N == 1 ? " sequence" : " sequences"); }

// Fails where the options of sequences do not fit together or the shape:
// a text or a CSV file; letters or words, and a codes file, of a text; a
// CSV file's options not of a text; context units of sequences, copying a
// hidden layer; no order that draws rows one at a time; the next row's
// inputs as goals of no goal column or class, as many as the inputs.
void RefuseSequenceOptions(const Request& R) {
  const bool OfText = !R.Text.empty();
  const bool Sequences = OfText || !R.SequenceColumn.empty() || R.Next;
  if (OfText && !R.Csv.empty()) Fail("--sequence reads a text of symbols, --data a CSV file: give one");
  if (R.Letters && R.Words) Fail("--letters and --words are two ways to read a text: give one");
  for (const char* Option : {"--letters", "--words", "--codes"})
    if (!OfText && R.Given.count(Option))
      Fail(std::string(Option) + " reads the text of --sequence TEXT, and there is none");
  for (const std::string& Option : ROWOPTIONS)
    if (OfText && R.Given.count(Option))
      Fail(Option + " is an option of a CSV file's rows (--data), not of a text's sequences (--sequence)");
  if (R.Context && !Sequences)
    Fail(
        "--context: context units carry a sequence along, and there is none: give --sequence TEXT, or --data with "
        "--sequence-column or --next");
  if (R.Context && R.Shape.size() < 3)
    Fail("--context: the shape " + ShapeText(R.Shape) + " has no hidden layer for context units to copy");
  if (Sequences && R.Order == "drawn")
    Fail(
        "--order drawn presents rows drawn one at a time, which breaks the sequences: --order file, or random "
        "(whole sequences shuffled)");
  const std::string Next = "--next: the goals are the next row's inputs";
  if (R.Next && R.Classes)
    Fail(Next + ", not a class: leave out " + (R.Given.count("--classes") ? "--classes" : "--class-names"));
  if (R.Next && !R.Goal.empty()) Fail(Next + ", and no column is a goal: leave out --goal");
  if (R.Next && R.Shape.front() != R.Shape.back()) {
    std::vector<int> Fits = R.Shape;
    Fits.back() = Fits.front();
    Fail(Next + ", so " + ShapeText(R.Shape) + " wants as many outputs as inputs (--shape " + ShapeText(Fits) + ")");
  }
}

// The presentations of a CSV file's sequences, chosen for the test by
// whole sequences; Tested, of each row, whether it tests (a row of no
// presentation, of a run of one row with --next, neither tests nor
// trains: it is Tested, so that it takes no part in the scaling); and
// the test presentations.
long SequencedRows(const Request& R, Data& D, nnsequence::Presentations& P, std::vector<bool>& TestedSequence,
                   std::vector<bool>& Tested) {
  P = nnsequence::OfRows(D.RowSequence, D.RunLines, R.Next, R.Csv, D.Notes);
  TestedSequence = Split(R, P.Sequences, "sequence");
  Tested.assign(static_cast<size_t>(D.Rows), true);
  long Tests = 0;
  for (long k = 0; k < P.Count(); k++) {
    const bool Tests1 = TestedSequence[P.Sequence[k]];
    Tested[P.In[k]] = Tested[P.Goal[k]] = Tests1;
    Tests += Tests1;
  }
  return Tests;
}

// The table of --next's presentations: each one's inputs those of its row
// (scaled), its goals those of the next; Tested, of each presentation.
// Refused where logistic or tanh outputs cannot reach a goal.
Data NextRows(const Request& R, const Layout& L, const Data& D, const nnsequence::Presentations& P,
              const std::vector<bool>& TestedSequence, std::vector<bool>& Tested) {
  Data N;
  N.Rows = P.Count(), N.Width = N.GoalWidth = D.Width;
  const size_t W = static_cast<size_t>(D.Width);
  N.Inputs.reserve(static_cast<size_t>(N.Rows) * W), N.Goals.reserve(static_cast<size_t>(N.Rows) * W);
  const bool Tanh = R.OutputUnits == "tanh";
  for (long k = 0; k < P.Count(); k++) {
    const float* In = D.Inputs.data() + static_cast<size_t>(P.In[k]) * W;
    const float* Goal = D.Inputs.data() + static_cast<size_t>(P.Goal[k]) * W;
    N.Inputs.insert(N.Inputs.end(), In, In + W);
    N.Goals.insert(N.Goals.end(), Goal, Goal + W);
    Tested.push_back(TestedSequence[P.Sequence[k]]);
    for (size_t c = 0; c < W && !R.Linear; c++)
      if (!(Goal[c] >= (Tanh ? -1.0f : 0.0f) && Goal[c] <= 1.0f)) {
        char Value[40];
        std::snprintf(Value, sizeof Value, "%.9g", static_cast<double>(Goal[c]));
        Fail("--next: the goals are the next row's inputs, and " + ColumnName(D, L.Inputs[c]) + " is " + Value +
             " as the network takes it, outside " + (Tanh ? "-1..1" : "0..1") + ", where " + R.OutputUnits +
             " outputs cannot reach: --scale maps the inputs to 0..1, or --output linear learns goals of any size");
      }
  }
  return N;
}

// ./lab new and ./lab data from a CSV file: the pattern files (data: in
// R.Dir), and for new the experiment's folder; the line that tells what
// was made, for the caller to print.
std::string MakeExperiment(Request R, const Place& P) {
  if (R.Shape.empty()) Fail("--shape I-H...-O is needed (see ./lab new --help)");
  if (R.Csv.empty()) Fail("--data FILE.csv is needed (see ./lab new --help)");
  RefuseSequenceOptions(R);
  if (R.Scale && R.Standardize)
    Fail(std::string(R.Given.count("--scale") ? "--scale" : "--scale-max") +
         " and --standardize are two ways to map the inputs: give one");
  if (const std::string Why = UnitsRefusal(R.Shape, R.Activations, R.OutputUnits, CrossEntropyOf(R)); !Why.empty())
    Fail(Why);
  Layout L;
  size_t Header = 0;
  bool Regular = false;
  Data D = ReadCsv(R, L, Header, Regular);
  Guide(R, L, D);
  // Of sequences, the test takes whole ones, and the rows counted are
  // the presentations.
  const bool Sequences = !R.SequenceColumn.empty() || R.Next;
  nnsequence::Presentations Presented;
  std::vector<bool> Tested, TestedSequence;
  long Tests = R.Test;
  if (Sequences)
    Tests = SequencedRows(R, D, Presented, TestedSequence, Tested);
  else
    Tested = Split(R, D.Rows);
  const long Trains = (Sequences ? Presented.Count() : D.Rows) - Tests;
  // The scaling and a linear output's rate come from the numbers as the
  // file gives them, over the training rows; where single precision does
  // not hold each of those numbers, the file is read again for them.
  const bool Rated = R.Linear && R.RateText.empty();
  const bool Mapped = R.Scale || R.Standardize;
  const bool FromFile = (Mapped && !D.InputsExact) || (Rated && !D.GoalsExact);
  const std::string Mapping = R.Scale ? "--scale" : "--standardize";
  if (FromFile && !Regular)
    Fail(R.Csv + " is no regular file, and " + (Mapped ? Mapping : "the default rate of --output linear") +
         " reads its rows twice (single precision does not hold each of its numbers): save it to a file first" +
         (Mapped ? "" : ", or give --rate"));
  Scaling S;
  S.On = R.Scale, S.Max = R.ScaleMax, S.Standard = R.Standardize;
  double Most = 1.0;  // the goals' largest size over the training rows, for a linear output's rate
  if (Mapped || Rated)
    ExactRows(R, L, Header, D, FromFile, [&](long r, const Numbers& Row) {
      if (Tested[r]) return;
      if (S.On && S.Low.empty()) S.Low = S.High = Row.In;
      for (size_t c = 0; S.On && c < Row.In.size(); c++)
        S.Low[c] = std::min(S.Low[c], Row.In[c]), S.High[c] = std::max(S.High[c], Row.In[c]);
      if (S.Standard) S.Add(Row.In);
      for (double g : Row.Goal) Most = std::max(Most, std::fabs(g));
    });
  if (S.Standard) S.Done();
  if (Mapped)
    ExactRows(R, L, Header, D, FromFile, [&](long r, const Numbers& Row) {
      float* Cells = D.Inputs.data() + static_cast<size_t>(r) * D.Width;
      for (size_t c = 0; c < Row.In.size(); c++) Cells[c] = static_cast<float>(Scaled(S, c, Row.In[c]));
    });
  CheckRows("training table", static_cast<size_t>(Trains));
  // Of --next, the presentations' table, whose goals are inputs.
  std::vector<bool> TestedNext;
  const Data Next = R.Next ? NextRows(R, L, D, Presented, TestedSequence, TestedNext) : Data{};
  for (long k = 0; R.Next && k < Next.Rows; k++)
    for (int c = 0; !TestedNext[k] && c < Next.GoalWidth; c++)
      Most = std::max(Most, std::fabs(static_cast<double>(Next.Goals[static_cast<size_t>(k * Next.GoalWidth + c)])));
  // A linear output's rate: the logistic rate over the square of the goals'
  // largest size, since a linear output's errors, and with them every step
  // back through the network, grow with the goals.
  if (R.RateText.empty()) R.Rate = R.Linear ? LOGISTICRATE / (Most * Most) : LOGISTICRATE;
  for (const std::string& Note : D.Notes) std::fprintf(stderr, "lab: %s\n", Note.c_str());
  const std::string Rows = std::to_string(Trains) + " training and " + std::to_string(Tests) +
                           (Sequences ? " test presentations of " + SequencesText(Presented.Sequences) : " test rows");
  const int Outputs = R.Shape.back();
  if (R.Command == "data") {
    if (fs::exists(R.Dir) && !fs::is_directory(R.Dir))
      Fail(R.Dir + " is a file, not a folder: name a folder for the pattern files");
    RefuseOverwriting(R.Dir, R.Csv);
    fs::create_directories(R.Dir);
    for (const auto& [Name, Fill] : Patterns(D, Outputs, Tested, Tests)) Write(fs::path(R.Dir) / Name, Fill);
    return "lab: " + Rows + " written in " + R.Dir + "\n";
  }
  nn::DescFile F = DescriptionOf(R, L, D, S, Trains);
  Contents C;
  C.Texts = R.Next ? Patterns(Next, Outputs, TestedNext, Tests) : Patterns(D, Outputs, Tested, Tests);
  std::string OfSequences;  // the README's sentences on them
  if (Sequences) {
    F.Sequences = R.Next ? "next" : "rows";
    if (L.Sequence >= 0) F.SequenceColumn = {L.Sequence, RawColumnName(D, L.Sequence)};
    F.Context = R.Context ? R.Shape[1] : 0;
    F.Schedule->Test = Tests;
    AddSequenceFiles(C, R.Name, Presented, TestedSequence, Tests, nullptr);
    OfSequences = (L.Sequence >= 0 ? "The rows are in sequences, each run of rows of one value in column `" +
                                         ColumnName(D, L.Sequence) + "` a sequence"
                                   : std::string("The rows are one sequence")) +
                  (R.Next ? ", each presentation a row and its goals the next row's inputs (a sequence's last row "
                            "is not presented): "
                          : ", each presentation a row and its goals its own: ") +
                  nnsequence::ReadmeText(Presented, TestedSequence, -1, F.Context);
  }
  C.Texts.insert(C.Texts.end(), {{"README.md", TextOf(Readme(R, F, D, Trains, Tests, OfSequences))},
                                 {"description.txt", TextOf(DescriptionHead(R.Name) + nn::DescFileText(F))}});
  Put(R, P, C, true);
  return "lab: made " + R.Name + ", a " + ShapeText(R.Shape) + " network: " + Rows + "\n";
}

// A number as "%.9g" writes it.
std::string ShortText(double v) {
  char Text[40];
  std::snprintf(Text, sizeof Text, "%.9g", v);
  return Text;
}

// The most symbols one-hot codes are made for: a unit each, and a line of
// the description each, as long as the symbols are many.
const long ONEHOTMOST = 2000;

// The README of an experiment of a text's sequences.
std::string TextReadme(const Request& R, const nn::DescFile& F, nnsequence::Kind K, const nnsequence::Codes& Table,
                       const nnsequence::Presentations& P, const std::vector<bool>& TestedSequence) {
  const std::string File = fs::path(R.Text).filename().string();
  std::string Text = "# " + R.Name + ": a " + ShapeText(R.Shape) + " network on the sequences of " + File + "\n\n";
  if (!R.About.empty()) Text += R.About + "\n\n";
  Text += "Made in the lab's source tree with\n\n```sh\n" + R.Line + "\n```\n\nfrom the text `" + File +
          "`, its sequences parted by blank lines, a symbol ";
  Text += K == nnsequence::Kind::Words ? "each word (separated by whitespace)"
          : K == nnsequence::Kind::Letters
              ? "each letter (each character but whitespace), the spaces and line ends between words telling where "
                "a word begins (a presentation's onset, in the sequence files, is 1 where its goal begins a word)"
              : "each character but whitespace";
  Text +=
      ": each presentation's inputs are a symbol's code and its goals the next symbol's (`nninputs.dat`, goals in "
      "`nnoutput.dat`), a sequence's last symbol not presented. " +
      nnsequence::ReadmeText(P, TestedSequence, R.SplitSeed, F.Context);
  Text += R.CodesFile.empty()
              ? "The symbols' codes are one-hot, a unit a symbol, the symbols in byte order"
              : "The symbols' codes are those of `" + fs::path(R.CodesFile).filename().string() + "`, " +
                    std::to_string(Table.Width()) + (Table.Width() == 1 ? " number" : " numbers") + " each";
  Text += " (`description.txt` records them, a `symbol` line each). " + TrainsText(F) + "\n\n";
  // The symbols, the first hundred of them where there are more.
  const size_t Listed = std::min<size_t>(Table.Names.size(), 100);
  Text += "The " + std::to_string(Table.Names.size()) + " symbols:";
  for (size_t k = 0; k < Listed; k++) Text += " `" + Spaced(Table.Names[k]) + "`";
  if (Listed < Table.Names.size()) Text += " and " + std::to_string(Table.Names.size() - Listed) + " more";
  return Text +
         "\n\n`description.txt` says the network, its rows and its schedule, and the symbols with their codes: the "
         "lab's engine runs it (in the lab's source tree, `./lab run " +
         R.Arg + "`), and its `predict` command runs a saved network on a new text, read as this one is (`./lab " +
         "predict " + R.Arg + " --load-net NET --data new.txt`), telling each symbol's predicted next symbol.\n";
}

// ./lab new from a text of symbols (--sequence): the presentations of its
// sequences, a symbol's code and the next one's, whole sequences chosen
// for the test; the experiment's folder, and the line that tells what was
// made.
std::string MakeTextExperiment(Request R, const Place& P) {
  if (R.Shape.empty()) Fail("--shape I-H...-O is needed (see ./lab new --help)");
  RefuseSequenceOptions(R);
  if (const std::string Why = UnitsRefusal(R.Shape, R.Activations, R.OutputUnits, CrossEntropyOf(R)); !Why.empty())
    Fail(Why);
  using nnsequence::Kind;
  const Kind K = R.Words ? Kind::Words : R.Letters ? Kind::Letters : Kind::Characters;
  nnsequence::Codes Table;
  std::optional<nnsequence::Codes> Given;
  if (!R.CodesFile.empty()) Given = nnsequence::ReadCodes(R.CodesFile, K);
  const nnsequence::Text T = nnsequence::ReadText(R.Text, K, Given ? &*Given : nullptr, R.CodesFile, Table, ONEHOTMOST);
  if (Given) Table = std::move(*Given);
  // The symbols the sequences hold: two or more, each code within the
  // outputs' reach (the goals are codes).
  std::vector<char> Held(Table.Names.size(), 0);
  for (const int Symbol : T.Symbols) Held[static_cast<size_t>(Symbol)] = 1;
  if (std::count(Held.begin(), Held.end(), 1) < 2)
    Fail(R.Text + ": its sequences hold one symbol only ('" + nn::EscapedControls(Table.Names[T.Symbols[0]]) +
         "'): nothing to predict");
  const int Width = Table.Width();
  if (R.Shape.front() != Width || R.Shape.back() != Width) {
    std::vector<int> Fits = R.Shape;
    Fits.front() = Fits.back() = Width;
    Fail("--shape " + ShapeText(R.Shape) + ": the " +
         (Given ? "codes of " + R.CodesFile : "one-hot codes of the symbols of " + R.Text) + " are " +
         std::to_string(Width) + " numbers, so the network has " + std::to_string(Width) + " inputs and " +
         std::to_string(Width) + " outputs (--shape " + ShapeText(Fits) + ")");
  }
  const bool Tanh = R.OutputUnits == "tanh";
  double Most = 1.0;  // the codes' largest size, for a linear output's rate
  for (size_t Symbol = 0; Symbol < Held.size(); Symbol++)
    for (const double v : Table.Numbers[Symbol]) {
      if (!Held[Symbol]) continue;
      Most = std::max(Most, std::fabs(v));
      if (!R.Linear && !(v >= (Tanh ? -1.0 : 0.0) && v <= 1.0))
        Fail(R.CodesFile + ": the code of '" + nn::EscapedControls(Table.Names[Symbol]) + "' holds " + ShortText(v) +
             ", outside " + (Tanh ? "-1..1" : "0..1") + ", where " + R.OutputUnits +
             " outputs cannot reach (the goals are the next symbols' codes): --output " +
             (Tanh ? "linear" : "tanh for codes of -1..1, linear for any"));
    }
  const nnsequence::Presentations Presented = nnsequence::OfText(T, K);
  const std::vector<bool> TestedSequence = Split(R, Presented.Sequences, "sequence");
  long Tests = 0;
  for (long k = 0; k < Presented.Count(); k++) Tests += TestedSequence[Presented.Sequence[k]];
  const long Trains = Presented.Count() - Tests;
  CheckRows("training table", static_cast<size_t>(Trains));
  if (R.RateText.empty()) R.Rate = R.Linear ? LOGISTICRATE / (Most * Most) : LOGISTICRATE;
  nn::DescFile F;
  F.Shape = R.Shape;
  SetUnits(F, R.Activations, R.OutputUnits, CrossEntropyOf(R), R.FanIn);
  SetSchedule(F, R, Trains);
  F.Schedule->Test = Tests;
  F.Context = R.Context ? R.Shape[1] : 0;
  F.Sequences = nnsequence::KindName(K);
  F.Symbols = nnsequence::SymbolsOf(Table);
  for (const std::string& Note : T.Notes) std::fprintf(stderr, "lab: %s\n", Note.c_str());
  const auto Train = [&](long k) { return !TestedSequence[Presented.Sequence[k]]; };
  const auto Test = [&](long k) { return static_cast<bool>(TestedSequence[Presented.Sequence[k]]); };
  Contents C;
  C.Texts = {{"nninputs.dat", nnsequence::CodeRows(Presented, Table, false, Train)},
             {"nnoutput.dat", nnsequence::CodeRows(Presented, Table, true, Train)}};
  if (Tests > 0)
    C.Texts.insert(C.Texts.end(), {{"nnintest.dat", nnsequence::CodeRows(Presented, Table, false, Test)},
                                   {"nntestout.dat", nnsequence::CodeRows(Presented, Table, true, Test)}});
  AddSequenceFiles(C, R.Name, Presented, TestedSequence, Tests, &Table.Names);
  C.Texts.insert(C.Texts.end(), {{"README.md", TextOf(TextReadme(R, F, K, Table, Presented, TestedSequence))},
                                 {"description.txt", TextOf(DescriptionHead(R.Name, true) + nn::DescFileText(F))}});
  Put(R, P, C, true);
  return "lab: made " + R.Name + ", a " + ShapeText(R.Shape) + " network: " + std::to_string(Trains) +
         " training and " + std::to_string(Tests) + " test presentations of " + SequencesText(Presented.Sequences) +
         "\n";
}

// The description of a copy of a compiled program: its shape and schedule,
// its inputs x1..xI and goals y1..yO taken as they are, a row of the CSV
// file of predict being the I inputs and the O goals.
nn::DescFile DescriptionOfProgram(const Program& P) {
  nn::DescFile F;
  const int I = P.Shape.front(), O = P.Shape.back();
  F.Shape = P.Shape, F.Fields = I + O, F.Linear = P.Linear;
  for (int k = 0; k < I; k++) F.Inputs.push_back({k, "x" + std::to_string(k + 1)});
  for (int k = 0; k < O; k++) F.Goals.push_back({I + k, "y" + std::to_string(k + 1)});
  nn::DescSchedule& S = F.Schedule.emplace();
  S.Passes = P.Passes, S.Rate = P.Rate, S.Test = P.Test;
  S.Random = P.Order == nn::Order::Random, S.Drawn = P.Order == nn::Order::Drawn;
  F.Rows = P.Rows, F.Presentations = P.Presentations;
  return F;
}

// ./lab new --like: a copy of a compiled program that learns by
// backpropagation (its configuration's shape and schedule, its example's
// pattern files) or of another experiment (its description and pattern
// files), with the options given in place of what they name.
std::string MakeLike(const Request& R, const Place& P) {
  for (const std::string& Option : R.Given)
    if (!LIKEOPTIONS.count(Option))
      Fail(Option + " is an option of an experiment made from " +
           (SEQUENCEOPTIONS.count(Option) ? "a text or a CSV file" : "a CSV file") +
           ", not of --like (which takes --shape, --activation, "
           "--output, --error, --init, --passes, --rate, --order, --momentum, --seed, --context, --force and --about)");
  nn::DescFile F;
  fs::path From;   // the folder of the pattern files copied
  std::string Of;  // the same, as it is told
  const Program* Compiled = ProgramNamed(R.Like);
  if (Compiled != nullptr) {
    if (!Compiled->Backprop)
      Fail("--like " + R.Like + ": " + R.Like +
           " learns by competition (a Hebbian rule), not by backpropagation: a copy is made of hiddenmap, traintest, "
           "gridspot, parity2, unitfit5 or unitfit10");
    F = DescriptionOfProgram(*Compiled);
    From = fs::path(R.Top) / "examples" / R.Like, Of = "examples/" + R.Like;
  } else {
    const std::optional<Place> Found = FindExperiment(R.Top, R.Like);
    if (!Found) Fail("--like " + R.Like + ": there is no such program or experiment (./lab list tells them)");
    const std::string Told = Found->Told + "/description.txt";
    std::string Error;
    if (!nn::ReadDescFile((Found->Folder / "description.txt").string(), Told, F, Error)) Fail(Error);
    if (F.Version < 4)
      Fail("--like " + R.Like + ": " + Told + " is of version " + std::to_string(F.Version) +
           ", which records no rows; a copy is made of an experiment of version 4");
    From = Found->Folder, Of = Found->Told;
  }
  if (R.Given.count("--shape")) {
    if (R.Shape.front() != F.Shape.front() || R.Shape.back() != F.Shape.back())
      Fail("--shape " + ShapeText(R.Shape) + ": a copy of " + R.Like + " keeps its " + std::to_string(F.Shape.front()) +
           " inputs and " + std::to_string(F.Shape.back()) + " outputs (its shape is " + ShapeText(F.Shape) +
           "); only the hidden layers change");
    F.Shape = R.Shape;
  }
  // Context units copy the first hidden layer, whatever its units.
  if (R.Given.count("--context") && F.Sequences.empty())
    Fail("--context: context units carry a sequence along, and " + R.Like + " has no sequences");
  if (R.Given.count("--context") || F.Context > 0) {
    if (F.Shape.size() < 3)
      Fail("--context: the shape " + ShapeText(F.Shape) + " has no hidden layer for context units to copy");
    F.Context = F.Shape[1];
  }
  // The copied's units, error and start, but for those given: other
  // outputs take their own error by default (softmax's cross-entropy, the
  // copied's where they are logistic, else the squared).
  const std::string Copied = !F.Output.empty() ? F.Output : F.Linear ? "linear" : "logistic";
  const std::string Output = R.Given.count("--output") ? R.OutputUnits : Copied;
  bool CrossEntropy = F.CrossEntropy;
  if (R.Given.count("--output")) CrossEntropy = Output == "softmax" || (F.CrossEntropy && Output == "logistic");
  if (R.Given.count("--error")) CrossEntropy = R.Error == "cross-entropy";
  const std::vector<std::string> Activations = R.Given.count("--activation") ? R.Activations : F.Activations;
  if (!R.Given.count("--activation") && Activations.size() > 1 && Activations.size() + 2 != F.Shape.size())
    Fail("--shape " + ShapeText(F.Shape) + ": " + R.Like + "'s hidden units are one type a layer of its " +
         std::to_string(Activations.size()) + ": give --activation too");
  if (const std::string Why = UnitsRefusal(F.Shape, Activations, Output, CrossEntropy); !Why.empty()) Fail(Why);
  SetUnits(F, Activations, Output, CrossEntropy, R.Given.count("--init") ? R.FanIn : F.FanIn);
  nn::DescSchedule& S = *F.Schedule;
  const bool WasDrawn = S.Drawn;
  if (R.Given.count("--passes")) S.Passes = R.Passes;
  if (R.Given.count("--rate")) S.Rate = R.Rate;
  if (R.Given.count("--order")) SetOrder(S, R.Order);
  if (R.Given.count("--momentum")) S.Momentum = R.Momentum;
  if (R.Given.count("--seed")) S.Seed = static_cast<int>(R.Seed);
  if (S.Drawn && !F.Sequences.empty())
    Fail(
        "--order drawn presents rows drawn one at a time, which breaks the sequences: --order file, or random "
        "(whole sequences shuffled)");
  if (!(S.Drawn && WasDrawn)) F.Presentations = F.Rows;  // a pass of any other order presents every row once
  Contents C;
  std::vector<std::string> Files = {"nninputs.dat", "nnoutput.dat"};
  if (S.Test > 0) Files.insert(Files.end(), {"nnintest.dat", "nntestout.dat"});
  if (!F.Sequences.empty()) Files.push_back("nnseq.dat");
  if (!F.Sequences.empty() && S.Test > 0) Files.push_back("nntestseq.dat");
  for (const std::string& Name : Files) {
    if (!fs::is_regular_file(From / Name))
      Broke("--like " + R.Like + ": " + Of + "/" + Name + " is missing, which a copy of it takes");
    C.Copies.push_back({Name, From / Name});
  }
  const std::string Test =
      S.Test > 0 ? ", " + std::to_string(S.Test) + " test (`nnintest.dat`, goals in `nntestout.dat`)" : "";
  std::string Text = "# " + R.Name + ": a " + ShapeText(F.Shape) + " network like " + R.Like + "\n\n";
  if (!R.About.empty()) Text += R.About + "\n\n";
  Text += "Made in the lab's source tree with\n\n```sh\n" + R.Line + "\n```\n\nfrom the pattern files of `" + Of +
          "`: " + std::to_string(F.Rows) + " train (`nninputs.dat`, goals in `nnoutput.dat`)" + Test + ". " +
          (F.Sequences.empty()
               ? std::string()
               : std::string("They are presentations of sequences (") + F.Sequences + ", their places in `nnseq.dat`" +
                     (S.Test > 0 ? " and `nntestseq.dat`" : "") +
                     (F.Context > 0 ? "), with " + std::to_string(F.Context) + " context units. " : "). ")) +
          TrainsText(F) + "\n\n";
  if (Compiled != nullptr)
    Text +=
        "Its inputs are named x1, x2, ... and its goals y1, y2, ...: a CSV file of new rows for `predict` holds "
        "them in that order, or names them in its header.\n\n";
  C.Texts = {{"README.md", TextOf(Text + RunsText(R))},
             {"description.txt", TextOf(DescriptionHead(R.Name) + nn::DescFileText(F))}};
  Put(R, P, C, true);
  return "lab: made " + R.Name + ", a " + ShapeText(F.Shape) + " network like " + R.Like + ": " +
         std::to_string(F.Rows) + " training and " + std::to_string(S.Test) +
         (F.Sequences.empty() ? " test rows\n" : " test presentations\n");
}

// ./lab new: the experiment made, told on standard output, and how to run
// it on standard error.
void New(const Request& R) {
  const Place P = PlaceOf(R.Top, R.Arg);
  CheckNew(R, P);
  const std::string Made = !R.Like.empty()   ? MakeLike(R, P)
                           : !R.Text.empty() ? MakeTextExperiment(R, P)
                                             : MakeExperiment(R, P);
  std::fputs(Made.c_str(), stdout);
  std::fprintf(stderr, "lab: run it with ./lab run %s\n", R.Arg.c_str());
}

// ./lab remove: an experiment's folder taken away, its run folder set
// aside (a NAME's build/runs/NAME; a PATH's run folders stay in PATH, the
// last one set aside, and PATH with them).
void Remove(const Request& R) {
  const Place P = PlaceOf(R.Top, R.Arg);
  CheckWord(P.Name, R.Arg);
  if ((!P.IsPath && IsOwn(R.Top, P.Name)) || (P.IsPath && InExamples(R.Top, P.Folder)))
    Fail("'" + R.Arg + "' is one of the lab's own experiments, which cannot be replaced or removed");
  const auto Refuse = [&] {
    Fail(P.IsPath ? P.Told + " holds no description.txt: it is no experiment"
                  : "there is no experiment '" + P.Name + "'");
  };
  if (StandingOf(P.Folder) != Standing::Experiment) Refuse();
  nnundo::CatchStops();  // a stop waits for the end: the removal is short
  const Locked Lock(ParentOf(P.Folder));
  if (StandingOf(P.Folder) != Standing::Experiment) Refuse();  // removed meanwhile
  if (P.IsPath) {
    for (const auto& Entry : fs::directory_iterator(P.Folder))
      if (!IsRunFolder(Entry.path().filename().string())) fs::remove_all(Entry.path());
    SetRunAside(P);
    if (fs::is_empty(P.Folder)) fs::remove(P.Folder);
  } else {
    const Scrap Gone{FolderBeside(P.Folder, "gone")};
    fs::rename(P.Folder, Gone.Dir);
    nnrunfolder::SetAside(R.Top, P.Name);
  }
  std::printf("lab: removed %s\n", R.Arg.c_str());
}

// The constants of a configuration the earlier ./lab new generated: each
// "static constexpr TYPE NAME = VALUE;", and HIDDENNODES's entries.
std::map<std::string, std::string> Constants(const std::string& Text) {
  std::map<std::string, std::string> Out;
  const std::regex Line("static constexpr [^=;{]* ([A-Z]+) = ([^;]*);"), Hidden("HIDDENNODES\\{([^}]*)\\}");
  for (std::sregex_iterator m(Text.begin(), Text.end(), Line), End; m != End; ++m) Out[(*m)[1]] = (*m)[2];
  std::smatch Found;
  if (std::regex_search(Text, Found, Hidden)) Out["HIDDENNODES"] = Found[1];
  return Out;
}

// NAME's line taken out of the list of compiled programs, which is
// written whole.
void Unlist(const fs::path& Top, const std::string& Name) {
  const fs::path List = Top / "programs" / "experiments.txt";
  std::ifstream In(List);
  std::string Kept;
  for (std::string Line; std::getline(In, Line);)
    if (Line.substr(0, Line.find_first_of(" \t")) != Name) Kept += Line + "\n";
  In.close();
  const int Reason =
      nn::WrittenWhole(List.string(), [&](std::FILE* File) { std::fwrite(Kept.data(), 1, Kept.size(), File); });
  if (Reason != 0) Broke("cannot write " + List.string() + ": " + std::strerror(Reason));
}

// nnnew convert: an experiment the earlier ./lab new made (its generated
// configuration programs/NAME.h and main, its example folder, its line in
// programs/experiments.txt and its snapshot) made an experiment of
// experiments/NAME: its description of version 4 (the columns of the old
// description, or x1.. and y1.. where it had none; the shape, rows, test
// rows and schedule of the configuration), its pattern files and README.
// Then the old files are taken away, the list's line first, so that the
// build never meets a line without its source; its run folder stays.
void Convert(const Request& R) {
  const std::string& n = R.Name;
  if (IsPath(R.Arg)) Fail("convert takes the name of an experiment the earlier ./lab new made, not a path");
  CheckWord(n, n);
  const fs::path Top = R.Top, Header = Top / "programs" / (n + ".h"), Example = Top / "examples" / n;
  const std::string Told = "programs/" + n + ".h";
  if (!MadeWithLabNew(R.Top, n)) Fail(Told + " is no configuration the earlier ./lab new made: nothing to convert");
  const Place P = PlaceOf(R.Top, n);
  if (StandingOf(P.Folder) != Standing::Absent)
    Broke(P.Told + " exists, so " + n + ", made by the earlier ./lab new, is not converted: move " + P.Told +
          " aside and use " + n + " again");
  const std::map<std::string, std::string> K = Constants(ReadText(Header));
  const auto Whole = [&](const std::string& Key) {
    long Value = 0;
    const auto At = K.find(Key);
    if (At == K.end() || !ParseWhole(At->second, 0, nn::DESCROWS4, Value))
      Broke(Told + ": no " + Key + " of a configuration, so " + n + " is not converted");
    return Value;
  };
  std::vector<int> Shape{static_cast<int>(Whole("NUMINPUTS"))};
  const std::vector<std::string> Hidden = CommaList(K.count("HIDDENNODES") ? K.at("HIDDENNODES") : "");
  for (long k = 1; k + 1 < Whole("NUMLAYERS"); k++) {
    long Units = 0;
    if (k >= static_cast<long>(Hidden.size()) || !ParseWhole(Hidden[k], 1, nn::DESCUNITS4, Units))
      Broke(Told + ": no HIDDENNODES of a configuration, so " + n + " is not converted");
    Shape.push_back(static_cast<int>(Units));
  }
  Shape.push_back(static_cast<int>(Whole("NUMOUTPUTS")));
  nn::DescFile F;
  const std::string Described = "examples/" + n + "/description.txt";
  if (fs::exists(Example / "description.txt")) {
    std::string Error;
    if (!nn::ReadDescFile((Example / "description.txt").string(), Described, F, Error)) Broke(Error);
    if (F.Shape != Shape)
      Broke(Described + ": shape " + ShapeText(F.Shape) + ", where " + Told + " has " + ShapeText(Shape) + ", so " + n +
            " is not converted");
  } else {
    Program Plain;
    Plain.Shape = Shape;
    F = DescriptionOfProgram(Plain);
  }
  const std::optional<nn::DescSchedule> Old = F.Schedule;
  nn::DescSchedule& S = F.Schedule.emplace();
  S.Passes = Whole("NUMPASSES");
  S.Rate = K.count("RATE") ? std::strtod(K.at("RATE").c_str(), nullptr) : LOGISTICRATE;
  S.Random = K.count("ORDER") && K.at("ORDER").find("Random") != std::string::npos;
  S.Test = K.count("TESTPASS") && K.at("TESTPASS") == "true" ? Whole("NUMTESTPATTERNS") : 0;
  if (Old) {
    S.Momentum = Old->Momentum, S.Seed = Old->Seed, S.SplitSeed = Old->SplitSeed;
  } else {  // the README of an experiment made before the description told its split seed
    std::smatch Found;
    const std::string Text = ReadText(Example / "README.md");
    if (std::regex_search(Text, Found, std::regex("chosen with split seed ([0-9]+)")))
      S.SplitSeed = std::atoi(Found[1].str().c_str());
  }
  F.Shape = Shape;
  F.Linear = K.count("OUTPUTACTFN") && K.at("OUTPUTACTFN") == "0";
  F.Rows = F.Presentations = Whole("NUMPATTERNS");
  Contents C;
  C.Texts = {{"description.txt", TextOf(DescriptionHead(n) + nn::DescFileText(F))}};
  if (fs::is_directory(Example))
    for (const auto& Entry : fs::directory_iterator(Example))
      if (Entry.is_regular_file() && Entry.path().filename() != "description.txt")
        C.Copies.push_back({Entry.path().filename().string(), Entry.path()});
  Put(R, P, C, false);
  Unlist(Top, n);
  for (const fs::path& File : {Top / "programs" / (n + ".cpp"), Header, Top / "build" / "bin" / n}) fs::remove(File);
  for (const fs::path& Folder : {Top / "tests" / "snapshots" / n, Example}) fs::remove_all(Folder);
  const bool Runs = fs::exists(Top / "build" / "runs" / n);
  std::fprintf(stderr,
               "lab: converted %s, made by the earlier ./lab new, to experiments/%s, which the engine runs (its "
               "files in programs/ and examples/ taken away%s)\n",
               n.c_str(), n.c_str(), Runs ? (", its run folder build/runs/" + n + " kept").c_str() : "");
}

// ./lab list: a line for each experiment, its name, shape, where it lives
// and its kind: the compiled programs of the list, then the shipped
// examples with a description and the experiments of experiments/, which
// the engine runs.
void List(const Request& R) {
  struct Entry {
    std::string Name, Shape, Where, Kind;
  };
  const fs::path Top = R.Top;
  const auto ShapeIn = [](const fs::path& Folder) {
    nn::DescFile F;
    std::string Error;
    const std::string File = (Folder / "description.txt").string();
    return nn::ReadDescFile(File, File, F, Error) ? ShapeText(F.Shape) : std::string("?");
  };
  std::vector<Entry> All;
  std::set<std::string> Seen;
  for (const auto& [Name, Source] : ListedPrograms(R.Top)) {
    const Program* P = ProgramNamed(Name);
    All.push_back({Name, P ? ShapeText(P->Shape) : ShapeIn(Top / "examples" / Name), "programs/" + Source, "program"});
    Seen.insert(Name);
  }
  for (const std::string Dir : {"examples", "experiments"}) {
    std::vector<std::string> Names;
    if (fs::is_directory(Top / Dir))
      for (const auto& Found : fs::directory_iterator(Top / Dir)) {
        const std::string Name = Found.path().filename().string();
        if (Name[0] != '.' && Found.is_directory() && Described(Found.path()) && !Seen.count(Name))
          Names.push_back(Name);
      }
    std::sort(Names.begin(), Names.end());
    for (const std::string& Name : Names) All.push_back({Name, ShapeIn(Top / Dir / Name), Dir + "/" + Name, "engine"});
  }
  size_t Wide[3] = {0, 0, 0};
  for (const Entry& E : All)
    Wide[0] = std::max(Wide[0], E.Name.size()), Wide[1] = std::max(Wide[1], E.Shape.size()),
    Wide[2] = std::max(Wide[2], E.Where.size());
  for (const Entry& E : All)
    std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(Wide[0]), E.Name.c_str(), static_cast<int>(Wide[1]),
                E.Shape.c_str(), static_cast<int>(Wide[2]), E.Where.c_str(), E.Kind.c_str());
}

// The engine run with the saved network of R on Count rows of the
// experiment in Folder, as its test rows: Rows (the inputs), Goals and,
// of sequences, Places (their sequence file) written in a folder of its
// own beside links to the experiment's pattern files. Each row's O
// outputs, one row after another (What: the rows, as they are told).
std::vector<float> EngineOutputs(const Request& R, const fs::path& Folder, const fs::path& Engine, const Writer& Rows,
                                 const Writer& Goals, const Writer* Places, int O, long Count,
                                 const std::string& What) {
  // From here a stop takes the scratch folder away before nnnew ends.
  nnundo::CatchStops({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE});
  const fs::path Run = MakeScratch("predict");
  for (const char* Name : PATTERNFILES)
    if (fs::exists(Folder / Name)) LinkInto(Run, Folder / Name);
  for (const char* Name : SEQUENCEFILES)
    if (fs::exists(Folder / Name)) LinkInto(Run, Folder / Name);
  Write(Run / "rows.dat", Rows);
  Write(Run / "goals.dat", Goals);
  std::vector<std::string> Args = {fs::absolute(Folder).string(),
                                   "--load-net",
                                   fs::absolute(R.LoadNet).string(),
                                   "--passes",
                                   "0",
                                   "--test-data",
                                   "rows.dat",
                                   "--test-goals",
                                   "goals.dat"};
  if (Places != nullptr) {
    Write(Run / "places.dat", *Places);
    Args.insert(Args.end(), {"--test-sequences", "places.dat"});
  }
  Args.insert(Args.end(), {"--quiet", "--states", "states.tsv"});
  const int Status = RunIn(Run, Engine.string(), Args, Scratch);
  EndIfStopped();
  if (Status != 0)
    Broke(R.Name + " stopped with exit status " + std::to_string(Status) + " (above): nothing predicted");
  std::vector<float> Outputs = TestOutputs(Run / "states.tsv", O);
  TakeScratchAway();
  const size_t Tried = Outputs.size() / static_cast<size_t>(O);
  if (Tried != static_cast<size_t>(Count))
    Broke(R.Name + " tried " + std::to_string(Tried) + " of the " + std::to_string(Count) + " " + What);
  return Outputs;
}

// ./lab predict of a text's sequences: the text of --data read as the
// experiment's, each symbol one it knows; its presentations run through
// the engine with their sequence file; each one's predicted next symbol
// (the one whose code is nearest the outputs) beside the true one.
void PredictText(const Request& R, const Place& Found, const Description& E, const fs::path& Engine) {
  if (R.Given.count("--missing"))
    Fail("--missing is of a CSV file's rows, and " + R.Name + " is of a text's sequences");
  nnsequence::Kind K = nnsequence::Kind::Characters;
  nnsequence::KindNamed(E.File.Sequences, K);
  const nnsequence::Codes Known = nnsequence::CodesOf(E.File.Symbols);
  nnsequence::Codes Unused;
  const nnsequence::Text T = nnsequence::ReadText(R.Csv, K, &Known, R.Name + "'s symbols (" + E.Told + ")", Unused);
  if (!fs::exists(Engine)) Fail(Engine.string() + " is not built (./lab predict builds it)");
  for (const std::string& Note : T.Notes) std::fprintf(stderr, "lab: %s\n", Note.c_str());
  const nnsequence::Presentations P = nnsequence::OfText(T, K);
  const auto Every = [](long) { return true; };
  const Writer Places = nnsequence::SequenceFile(P, R.Name, &Known.Names, Every);
  const std::vector<float> Outputs =
      EngineOutputs(R, Found.Folder, Engine, nnsequence::CodeRows(P, Known, false, Every),
                    nnsequence::CodeRows(P, Known, true, Every), &Places, Known.Width(), P.Count(), "presentations");
  std::string Score;
  WritePredictions(R, [&](std::FILE* File) { nnsequence::WritePredictions(File, P, E.File.Symbols, Outputs, Score); });
  std::fputs(Score.c_str(), stderr);
}

// The inputs of the rows Which of D, one after another, as a pattern file.
Writer RowsOf(const Data& D, const std::vector<long>& Which) {
  return [&D, &Which](std::FILE* File) {
    nn::TextBuffer Out(File);
    for (const long r : Which) {
      const float* Row = D.Inputs.data() + static_cast<size_t>(r) * D.Width;
      for (int k = 0; k < D.Width; k++) {
        if (k > 0) Put(Out, ' ');
        nn::General9(Out, Row[k]);
      }
      Put(Out, '\n');
    }
    nn::Flush(Out);
  };
}

// An input's value in the CSV file from v in the network: DescScaled undone.
double Unscaled(const nn::DescInput& In, double v) {
  if (In.Standard) return In.Spread > 0 ? v * In.Spread + In.Mean : In.Mean;
  if (!In.Scaled) return v;
  return In.Largest > In.Least ? v / In.Top * (In.Largest - In.Least) + In.Least : In.Least;
}

// The predictions of --next's presentations into File, a row each: its
// inputs as given, "predicted NAME" of each input (the outputs in the CSV
// file's units), "next NAME" (the next row's inputs, as given) and "error
// NAME", the prediction less the next row's. In Score: the
// root-mean-square error of a linear output, else the presentations right
// (every output within 0.5 of its goal, as the engine counts them).
void WriteNextPredicted(std::FILE* File, const Description& E, const Data& D, const nnsequence::Presentations& P,
                        const std::vector<float>& Outputs, std::string& Score) {
  const int W = D.Width;
  std::vector<std::string> Head = E.InputNames;
  for (const char* Kind : {"predicted ", "next ", "error "})
    for (const std::string& Name : E.InputNames) Head.push_back(Kind + Name);
  std::string Text;
  for (size_t k = 0; k < Head.size(); k++) Text += (k ? "," : "") + nncsv::Quoted(Head[k]);
  Text += "\n";
  long Right = 0, k = 0;
  double Squares = 0;
  std::string Before;  // the row before, as given
  for (long r = 0; r < D.Rows; r++) {
    const std::string Given = GivenLine(D);
    if (k < P.Count() && P.Goal[k] == r) {
      const float* Out = Outputs.data() + static_cast<size_t>(k) * W;
      const float* Goal = D.Inputs.data() + static_cast<size_t>(r) * W;
      const std::vector<std::string> Next = nncsv::Split(Given, ',', "");
      std::string Predicted, Errors;
      bool Within = true;
      for (int u = 0; u < W; u++) {
        const double Value = Unscaled(E.File.Inputs[u], Out[u]);
        double Was = 0;
        nncsv::ReadNumber(Next[u], Was);  // as the row was read: a number
        Predicted += "," + ShortText(Value);
        Errors += "," + ShortText(Value - Was);
        Squares += (Value - Was) * (Value - Was);
        Within = Within && std::fabs(static_cast<double>(Goal[u]) - static_cast<double>(Out[u])) < 0.5;
      }
      Text += Before + Predicted + "," + Given + Errors + "\n";
      Right += Within;
      k++;
      if (std::fwrite(Text.data(), 1, Text.size(), File) != Text.size() || std::ferror(File)) return;
      Text.clear();
    }
    Before = Given;
  }
  char Line[120];
  if (E.Linear)
    std::snprintf(Line, sizeof Line, "lab: root-mean-square error %.6g over %ld presentations\n",
                  std::sqrt(Squares / static_cast<double>(P.Count() * W)), P.Count());
  else
    std::snprintf(Line, sizeof Line, "lab: right %ld of %ld\n", Right, P.Count());
  Score = Line;
}

// ./lab predict of an experiment of --next: each row of the new rows but
// a run's last presented, its goal the next row's inputs; the predictions
// of each presentation's next row.
void PredictNext(const Request& R, const fs::path& Folder, const Description& E, const Data& D,
                 const fs::path& Engine) {
  std::vector<std::string> Notes;
  const nnsequence::Presentations P = nnsequence::OfRows(D.RowSequence, D.RunLines, true, R.Csv, Notes);
  for (const std::string& Note : Notes) std::fprintf(stderr, "lab: %s\n", Note.c_str());
  const auto Every = [](long) { return true; };
  const Writer Places = nnsequence::SequenceFile(P, R.Name, nullptr, Every);
  const std::vector<float> Outputs = EngineOutputs(R, Folder, Engine, RowsOf(D, P.In), RowsOf(D, P.Goal), &Places,
                                                   D.Width, P.Count(), "presentations");
  std::string Score;
  WritePredictions(R, [&](std::FILE* File) { WriteNextPredicted(File, E, D, P, Outputs, Score); });
  std::fputs(Score.c_str(), stderr);
}

// ./lab predict: the engine on new rows, with a saved network of the
// experiment, as the experiment's test rows (any experiment of the engine
// takes --test-data, with a test pass of its own or without).
void Predict(const Request& R) {
  if (R.LoadNet.empty()) Fail("--load-net NET is needed: the network, saved with --save-net, to run on the rows");
  if (R.Csv.empty()) Fail("--data FILE.csv is needed: the rows to run the network on");
  if (!IsPath(R.Arg)) CheckWord(R.Name, R.Arg);
  const std::optional<Place> Found = FindExperiment(R.Top, R.Arg);
  if (!Found && Listed(R.Top, R.Arg)) {
    const Program* Compiled = ProgramNamed(R.Arg);
    Fail(R.Arg + " is a compiled program, with no description for predict to read" +
         (Compiled != nullptr && Compiled->Backprop ? ": ./lab new NAME --like " + R.Arg + " makes an experiment of it"
                                                    : std::string()));
  }
  if (!Found) Fail("there is no experiment '" + R.Name + "'");
  const fs::path Folder = Found->Folder, Engine = fs::path(R.Top) / "build" / "bin" / "nnengine";
  const Description E = ReadDescription(Folder / "description.txt", Found->Told + "/description.txt");
  RefuseOutputRead(R, Folder, Found->Told, Engine);
  if (E.File.OfText()) return PredictText(R, *Found, E, Engine);
  const Data D = ReadNewRows(R, E);
  if (!fs::exists(Engine)) Fail(Engine.string() + " is not built (./lab predict builds it)");
  for (const std::string& Note : D.Notes) std::fprintf(stderr, "lab: %s\n", Note.c_str());
  if (E.File.Sequences == "next") return PredictNext(R, Folder, E, D, Engine);
  const auto Every = [](long) { return true; };
  // Of sequences of rows, each row a presentation in its run's sequence.
  std::vector<std::string> Unused;
  const nnsequence::Presentations P = E.File.Sequences.empty()
                                          ? nnsequence::Presentations{}
                                          : nnsequence::OfRows(D.RowSequence, D.RunLines, false, R.Csv, Unused);
  const Writer Places = nnsequence::SequenceFile(P, R.Name, nullptr, Every);
  const auto Outputs = EngineOutputs(R, Folder, Engine, InputsOf(D, Every), GoalsOf(D, E.Shape.back(), Every),
                                     E.File.Sequences.empty() ? nullptr : &Places, E.Shape.back(), D.Rows, "rows");
  std::string Score;
  // The predictions are written before the score is told, so a write that
  // fails is the one line the user sees.
  WritePredictions(R, [&](std::FILE* File) { WritePredicted(File, E, D, Outputs, Score); });
  std::fputs(Score.c_str(), stderr);
}

// nnnew snapshot (the snapshot tests' refresh): the compiled program (or,
// for a shipped example with a description, the engine), built beside
// nnnew, run on its example's pattern files as ./lab run first runs it,
// with no option and no key pressed; its transcript and every file it wrote
// become tests/snapshots/NAME/. An experiment the earlier ./lab
// new made also gets the end of its transcript in its README, once.

// Bin: where the program is (beside nnnew, in the build being tested).
void Snapshot(const Request& R, const fs::path& Bin) {
  const fs::path Top(R.Top), Example = Top / "examples" / R.Name, Stored = Top / "tests" / "snapshots" / R.Name;
  // A shipped example with a description is run by the engine.
  const bool Engine = !Listed(R.Top, R.Name);
  const fs::path Program = Bin / (Engine ? "nnengine" : R.Name);
  if (!fs::exists(Program)) Broke(Program.string() + " is not built");
  const fs::path Run = MakeScratch("snapshot");
  std::set<fs::path> Given;
  for (const auto& Entry : fs::directory_iterator(Example))
    if (Entry.path().extension() == ".dat") LinkInto(Run, Entry.path()), Given.insert(Entry.path().filename());
  // Every shipped example runs cleanly (exit status 0); a run that fails or
  // is killed would store a broken transcript, which the snapshot test
  // then holds as right.
  const int Status =
      RunIn(Run, Program.string(),
            Engine ? std::vector<std::string>{fs::absolute(Example).string()} : std::vector<std::string>{}, Scratch,
            Errors::Apart);
  const std::string Errors = ReadText(Scratch / "stderr");
  if (Status != 0) {
    std::fputs(Errors.c_str(), stderr);
    Broke(R.Name + " stopped with exit status " + std::to_string(Status) + (Errors.empty() ? "" : " (above)") +
          ": its snapshot is not made, the one stored is kept");
  }
  if (!Errors.empty())
    std::fprintf(stderr, "%slab: %s ran with the messages above; its snapshot is made all the same\n", Errors.c_str(),
                 R.Name.c_str());
  fs::remove_all(Stored);
  fs::create_directories(Stored);
  fs::copy_file(Scratch / "stdout", Stored / "stdout");
  for (const auto& Entry : fs::directory_iterator(Run))
    if (!Given.count(Entry.path().filename())) fs::copy_file(Entry.path(), Stored / Entry.path().filename());
  const std::string Told = ReadText(Example / "README.md"), Quote = "The end of its transcript (`";
  if (!MadeWithLabNew(R.Top, R.Name) || Told.find(Quote) != std::string::npos) return;
  std::vector<std::string> Lines;
  std::istringstream Out(ReadText(Stored / "stdout"));
  for (std::string Line; std::getline(Out, Line);) Lines.push_back(Line);
  std::string Text = Told + "\n" + Quote + R.Name + " </dev/null | tail -4`):\n\n```\n";
  for (size_t k = Lines.size() > 4 ? Lines.size() - 4 : 0; k < Lines.size(); k++) Text += Lines[k] + "\n";
  Write(Example / "README.md", TextOf(Text + "```\n"));
}

int Run(int argc, char** argv) {
  const Request R = Parse(argc, argv);
  if (R.Command == "list") {
    List(R);
  } else if (R.Command == "remove") {
    Remove(R);
  } else if (R.Command == "predict") {
    Predict(R);
  } else if (R.Command == "convert") {
    Convert(R);
  } else if (R.Command == "snapshot") {
    CheckWord(R.Name, R.Arg);
    if (IsPath(R.Arg) || (!Listed(R.Top, R.Name) && !Described(fs::path(R.Top) / "examples" / R.Name)))
      Fail("there is no experiment '" + R.Arg + "'");
    Snapshot(R, fs::read_symlink("/proc/self/exe").parent_path());
  } else if (R.Command == "data") {
    std::fputs(MakeExperiment(R, Place{}).c_str(), stdout);
  } else {
    New(R);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  nn::HoldClosedStreams();
  try {
    return nn::StandardOutputChecked(Run(argc, argv), "lab");
  } catch (const nncsv::Refused& Mistake) {
    std::fprintf(stderr, "lab: %s\n", Mistake.what());
    return 2;
  } catch (const Broken& Fault) {
    std::fprintf(stderr, "lab: %s\n", Fault.what());
    return 1;
  } catch (const fs::filesystem_error& Error) {  // a file or folder the system would not make, copy or read
    std::fprintf(stderr, "lab: %s\n", Error.what());
    return 1;
  } catch (const std::bad_alloc&) {  // a table from a pipe, whose rows are not counted before they come
    std::fputs("lab: this machine lacks the memory for the table: take fewer rows\n", stderr);
    return 1;
  }
}
