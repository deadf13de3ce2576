// nnnew: what ./lab new, ./lab data, ./lab remove and ./lab predict do. It
// turns a CSV file into pattern files and, for a new experiment, writes its
// configuration, its short main, its example folder with a README and the
// description of its columns, and its line in programs/experiments.txt;
// predict turns new rows into a test table with that description and runs
// the experiment's program on them.
//
//   nnnew new TOP NAME --shape I-H...-O --data FILE.csv [OPTION...]
//   nnnew build TOP NAME --shape I-H...-O --data FILE.csv [OPTION...]
//   nnnew data TOP FILE.csv --shape I-H...-O [OPTION...] DIR
//   nnnew remove TOP NAME
//   nnnew snapshot TOP NAME
//   nnnew predict TOP NAME --load-net NET --data FILE.csv [--output FILE] [--missing drop]
//
// new writes the files; build (what ./lab new runs) writes them, builds the
// program in TOP/build and makes its snapshot, all or nothing. Everything
// is checked before anything is written: a mistake is one line
// on standard error and exit status 2, with nothing written. Nothing from
// the CSV file or the command line reaches the generated source but the
// checked name and checked numbers; class labels, column names and the file
// name go only into text files (the README, the description).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "nncsv.h"
#include "nndescfile.h"
#include "nnfiles.h"
#include "nnresult.h"
#include "nnrunfolder.h"
#include "nnstreams.h"
#include "nnstruct.h"
#include "nnundo.h"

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

// Names the build tool keeps for its own targets.
const std::set<std::string> BUILDTOOLS = {"all",     "clean",  "help",       "install",       "test",
                                          "package", "depend", "edit_cache", "rebuild_cache", "tests"};
// The text every generated configuration carries, by which remove and
// --force know an experiment of one's own.
const char* MARK = "made with ./lab new";
// The rate an experiment of logistic outputs learns at by default.
const double LOGISTICRATE = 0.25;

struct Request {
  std::string Command, Top, Name, Csv, Dir, LoadNet, Output;
  std::vector<int> Shape;
  bool Linear = false, Classes = false, Scale = false, Force = false, MissingDrop = false;
  bool Build = false;  // nnnew build: the program built and its snapshot made too
  std::vector<std::string> ClassNames, Goal, Ignore;
  long Test = 0, SplitSeed = 1, Passes = 1000;
  double ScaleMax = 1.0;  // --scale maps each input column to 0..ScaleMax
  std::string ScaleMaxText = "1";
  double Rate = LOGISTICRATE;
  std::string RateText;  // empty: the output's default
  bool Random = false;
  int GridRows = 0, GridColumns = 0;
  std::string About;
  std::string Line;  // the command, as the README records it
};

bool ParseWhole(const std::string& Text, long Min, long Max, long& Value) {
  if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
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

std::vector<int> ParseShape(const std::string& Text) {
  std::vector<int> Sizes;
  std::stringstream In(Text);
  std::string Part;
  while (std::getline(In, Part, '-')) {
    long Size = 0;
    if (!ParseWhole(Part, 1, nn::MAXUNITS, Size))
      Fail("--shape: '" + Text + "' is not I-H...-O with every layer 1 to " + std::to_string(nn::MAXUNITS) + " units");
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

void SetGrid(Request& R, const std::string& Value) {
  const size_t x = Value.find('x');
  long Rows = 0, Columns = 0;
  if (x == std::string::npos || !ParseWhole(Value.substr(0, x), 1, 64, Rows) ||
      !ParseWhole(Value.substr(x + 1), 1, 64, Columns))
    Fail("--grid: '" + Value + "' is not RxC (8x8, say)");
  R.GridRows = static_cast<int>(Rows), R.GridColumns = static_cast<int>(Columns);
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
     "I-H1-...-O: the layer sizes, 1 to 64 units each, up to ten hidden layers of logistic units"},
    {"--data", true, [](Request& R, const std::string& V) { R.Csv = V; },
     "FILE.csv: each row holds the inputs and the goals (or, with --classes, a class); fields separated by "
     "commas, semicolons, tabs or spaces, one way in a file; the first lines that cannot be rows are a header"},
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
       if (!ParseWhole(V, 0, nn::MAXROWS, R.Test))
         Fail("--test: '" + V + "' is not a whole number of rows from 0 to 32767");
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
    {"--grid", true, SetGrid, "RxC: how the inputs lie (8x8 for digits), for nnview"},
    {"--output", true,
     [](Request& R, const std::string& V) {
       if (V != "logistic" && V != "linear") Fail("--output: '" + V + "' is not logistic or linear");
       R.Linear = V == "linear";
     },
     "logistic|linear: the output units (default logistic, for goals from 0 to 1)"},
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
       if (V != "file" && V != "random") Fail("--order: '" + V + "' is not file or random");
       R.Random = V == "random";
     },
     "file|random: the order of each pass (default file)"},
    {"--about", true, [](Request& R, const std::string& V) { R.About = V; },
     "TEXT: a paragraph for the README (where the data is from)"},
    {"--force", false, [](Request& R, const std::string&) { R.Force = true; },
     "replace an experiment made with ./lab new before (its run folder is set aside, not deleted)"},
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
      "Usage: ./lab new NAME --shape I-H1[-H2...]-O --data FILE.csv [OPTION...]\n"
      "       ./lab data FILE.csv --shape I-H...-O [OPTION...] DIR\n"
      "       ./lab remove NAME\n"
      "       ./lab predict NAME --load-net NET --data FILE.csv [--output FILE] [--missing drop]\n\n"
      "./lab new makes a working experiment of your own: its configuration and main in\n"
      "programs/, its example folder examples/NAME/ (the pattern files, a README\n"
      "recording this command, and description.txt: how a row of the CSV file becomes\n"
      "the network's inputs and goals), its line in programs/experiments.txt and its\n"
      "snapshot; then ./lab run NAME runs it. ./lab data writes only the pattern files,\n"
      "in DIR. ./lab predict runs a saved network of the experiment on new rows and\n"
      "writes a CSV file: the rows' inputs (by the header's names), the predictions and,\n"
      "where the rows hold their goals, how far off each is.\n\n",
      stdout);
  for (const OptionRow& O : OPTIONS) {
    if (O.Help == nullptr) continue;
    std::string Text = O.Help, Line = std::string("  ") + O.Name;
    const size_t Colon = Text.find(": ");
    if (O.TakesValue && Colon != std::string::npos && Colon < 20) {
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
      "\nThe name: a lower-case word of letters and digits that is not a lab command, a\n"
      "part the build makes, an experiment or a folder of the lab. The lab's own seven\n"
      "are never replaced or removed. A mistake is one line and exit status 2, with\n"
      "nothing written; a warning (inputs that want --scale, say) is one line and the\n"
      "experiment is made all the same.\n",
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
    if (Row->TakesValue && Equals == std::string::npos) {
      if (i + 1 >= Args.size()) Fail(Typed + " needs a value (see ./lab new --help)");
      Value = Args[++i];
    } else if (!Row->TakesValue && Equals != std::string::npos) {
      Fail(Typed + " takes no value (see ./lab new --help)");
    }
    Row->Set(R, Value);
  }
  return Plain;
}

Request Parse(int argc, char** argv) {
  Request R;
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintHelp();
    std::exit(nn::StandardOutputChecked(0, "lab"));
  }
  if (argc < 3) Fail("usage: nnnew new|build|data|remove|predict|snapshot TOP ... (see ./lab new --help)");
  R.Command = argv[1];
  if (R.Command == "build") {
    R.Command = "new";
    R.Build = true;
  }
  R.Top = argv[2];
  const std::vector<std::string> Args(argv + 3, argv + argc);
  R.Line = CommandLine(R.Command, Args);
  const std::vector<std::string> Plain = ParseOptions(R, Args);
  const std::string What = R.Command == "data" ? "the CSV file" : "the experiment";
  if (R.Command != "new" && R.Command != "remove" && R.Command != "data" && R.Command != "predict" &&
      R.Command != "snapshot")
    Fail("unknown command '" + R.Command + "'");
  if (Plain.empty()) Fail("name " + What + " (see ./lab new --help)");
  (R.Command == "data" ? R.Csv : R.Name) = Plain[0];
  const size_t Most = R.Command == "data" ? 2 : 1;
  if (Plain.size() > Most) Fail("unexpected argument '" + Plain[Most] + "'");
  if (R.Command == "data") {
    if (Plain.size() < 2) Fail("name the folder for the pattern files: ./lab data FILE.csv --shape ... DIR");
    R.Dir = Plain[1];
  }
  return R;
}

// The lab's commands, read from the dispatch of its front door (the case
// labels of the `lab` script), so that a new command is reserved at once.
std::set<std::string> LabCommands(const std::string& Top) {
  std::ifstream In(fs::path(Top) / "lab");
  std::set<std::string> Names;
  const std::regex Label("^  ([a-z-]+( \\| [a-z-]+)*)\\)$");
  std::smatch Match;
  for (std::string Line; std::getline(In, Line);) {
    if (!std::regex_match(Line, Match, Label)) continue;
    std::stringstream Words(Match[1].str());
    for (std::string Word; Words >> Word;)
      if (Word != "|") Names.insert(Word);
  }
  return Names;
}

// The targets the build makes besides the experiments (nncore, nnview,
// programs, ...): an experiment of that name would be a second target.
std::set<std::string> BuildTargets(const std::string& Top) {
  std::set<std::string> Names;
  const std::regex Target("add_(executable|library|custom_target)\\(\\s*([A-Za-z0-9_]+)");
  // The build folders at the top (build/, build-sanitize/, ...) hold
  // copies, not the lab's own lists: they are not searched.
  for (auto Entry = fs::recursive_directory_iterator(Top, fs::directory_options::skip_permission_denied);
       Entry != fs::recursive_directory_iterator(); ++Entry) {
    if (Entry.depth() == 0 && Entry->is_directory() && Entry->path().filename().string().rfind("build", 0) == 0) {
      Entry.disable_recursion_pending();
      continue;
    }
    if (Entry->path().filename() != "CMakeLists.txt") continue;
    std::ifstream In(Entry->path());
    const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator m(Text.begin(), Text.end(), Target), End; m != End; ++m) Names.insert((*m)[2].str());
  }
  return Names;
}

// The experiments of the list, and whether NAME is one made with ./lab new.
std::vector<std::string> ListedExperiments(const std::string& Top) {
  std::ifstream In(Top + "/programs/experiments.txt");
  std::vector<std::string> Names;
  for (std::string Line; std::getline(In, Line);)
    if (!Line.empty() && Line[0] >= 'a' && Line[0] <= 'z') Names.push_back(Line.substr(0, Line.find_first_of(" \t")));
  return Names;
}

bool MadeWithLabNew(const std::string& Top, const std::string& Name) {
  std::ifstream In(Top + "/programs/" + Name + ".h");
  std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  return Text.find(MARK) != std::string::npos;
}

void CheckName(const Request& R) {
  const std::string& n = R.Name;
  if (n.empty() || n.size() > 32 || !(n[0] >= 'a' && n[0] <= 'z') ||
      n.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
    Fail(
        "'" + n +
        "' is not a name for an experiment: a lower-case word of letters and digits, starting with a letter, up to 32");
  const std::vector<std::string> Listed = ListedExperiments(R.Top);
  const bool Exists = std::find(Listed.begin(), Listed.end(), n) != Listed.end();
  if (R.Command == "predict" || R.Command == "snapshot") {
    // (or a shipped example the engine runs, from its description)
    if (!Exists && !fs::exists(fs::path(R.Top) / "examples" / n / "description.txt"))
      Fail("there is no experiment '" + n + "'");
    return;
  }
  // The experiments of the list not made with ./lab new are the lab's own:
  // never replaced or removed.
  if (Exists && !MadeWithLabNew(R.Top, n))
    Fail("'" + n + "' is one of the lab's own experiments, which cannot be replaced or removed");
  if (LabCommands(R.Top).count(n) || BUILDTOOLS.count(n) || n == "lab")
    Fail("'" + n + "' is a command or a part of the lab: choose another name");
  if (!Exists && BuildTargets(R.Top).count(n))
    Fail("'" + n + "' is the name of a part the build makes: choose another name");
  if (R.Command == "remove") {
    if (!Exists) Fail("there is no experiment '" + n + "'");
    return;
  }
  if (Exists && !R.Force) Fail("an experiment '" + n + "' exists (./lab new " + n + " --force replaces it)");
  if (!Exists && fs::exists(fs::path(R.Top) / n)) Fail("'" + n + "' is a folder of the lab: choose another name");
  if (!Exists &&
      (fs::exists(fs::path(R.Top) / "programs" / (n + ".cpp")) || fs::exists(fs::path(R.Top) / "examples" / n)))
    Fail("'" + n + "' has files in programs/ or examples/ already: choose another name");
}

// Where the fields of a row go: the columns (from 0) of the inputs and of
// the goals (one with classes), out of Fields; the rest are ignored.
struct Layout {
  int Fields = 0;
  std::vector<int> Inputs, Goals;
};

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

bool IsMissing(const std::string& Field) { return Field.empty() || Field == "NA" || Field == "?"; }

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
  const int I = R.Shape.front(), G = R.Classes ? 1 : R.Shape.back();
  Layout L;
  L.Fields = I + G + static_cast<int>(R.Ignore.size());
  const auto [Fields, FirstRow] = RowFields(Lines, L.Fields);
  std::vector<std::string> Names;
  if (!AllNumbers(R.Goal) || !AllNumbers(R.Ignore))
    for (size_t k = 0; k < 2 && k < Lines.size() && Names.empty(); k++)
      if (static_cast<int>(Lines[k].Fields.size()) == Fields) {
        Names = Lines[k].Fields;
        for (const auto* Refs : {&R.Goal, &R.Ignore})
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
  for (const auto& [Option, Refs] : {std::pair{"--ignore", &R.Ignore}, std::pair{"--goal", &R.Goal}})
    for (const std::string& Ref : *Refs) ColumnOf(Ref, Fields, Names, Option, R.Csv, Unnamed);
  if (Fields != L.Fields) {
    const std::string Goals = R.Classes ? "a class" : std::to_string(G) + " goals";
    Fail(R.Csv + ":" + std::to_string(FirstRow) + ": rows of " + std::to_string(Fields) + " fields, and " +
         ShapeText(R.Shape) + " wants " + std::to_string(L.Fields) +
         (R.Classes || !R.Ignore.empty()
              ? " (" + std::to_string(I) + " inputs" + (R.Ignore.empty() ? " and " : ", ") + Goals +
                    (R.Ignore.empty() ? "" : " and " + std::to_string(R.Ignore.size()) + " ignored") + ")"
              : ""));
  }
  std::vector<bool> Taken(L.Fields, false);
  auto Take = [&](const std::string& Ref, const std::string& Option) {
    const int Column = ColumnOf(Ref, L.Fields, Names, Option, R.Csv, Unnamed);
    if (Taken[Column]) Fail(Option + ": column " + std::to_string(Column + 1) + " is named twice");
    Taken[Column] = true;
    return Column;
  };
  for (const std::string& Ref : R.Ignore) Take(Ref, "--ignore");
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

// The rows of a CSV file: raw inputs, goals (or labels), the header's names
// and what the reader noted.
struct Data {
  std::vector<std::vector<double>> Inputs, Goals;
  std::vector<std::string> Labels;               // with classes: each row's label
  std::vector<std::vector<std::string>> Fields;  // each row's fields as given
  std::vector<long> LineOf;                      // each row's line in the file
  std::vector<std::string> Names, ClassNames;    // the columns' names; the classes, by output
  std::vector<std::string> ClassLabels;          // the label of each output's class in the file
  std::vector<std::string> Notes;                // told on standard error once all is read
  bool HasGoals = true;                          // (predict) the rows hold the goal columns
  Layout Used;                                   // (predict) where the fields of a row went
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

// One row into D, or false where --missing drop leaves it out.
bool AddRow(const Request& R, const nncsv::Line& Line, const Layout& L, bool Classes, Data& D) {
  const std::string Where = R.Csv + ":" + std::to_string(Line.Number) + ": ";
  const int I = static_cast<int>(L.Inputs.size()), G = static_cast<int>(L.Goals.size());
  if (static_cast<int>(Line.Fields.size()) != L.Fields) {
    const int Ignored = L.Fields - I - G;
    const std::string Goals = Classes ? "a class" : G > 0 ? std::to_string(G) + " goals" : "";
    Fail(Where + "holds " + std::to_string(Line.Fields.size()) + " fields, not " + std::to_string(L.Fields) + " (" +
         std::to_string(I) + " inputs" + (Goals.empty() ? "" : (Ignored ? ", " : " and ") + Goals) +
         (Ignored ? " and " + std::to_string(Ignored) + " ignored" : "") + ")");
  }
  std::vector<int> Used = L.Inputs;
  Used.insert(Used.end(), L.Goals.begin(), L.Goals.end());
  for (int c : Used)
    if (IsMissing(Line.Fields[c])) {
      if (R.MissingDrop) return false;
      Fail(Where + "field " + std::to_string(c + 1) + " is missing ('" + Line.Fields[c] +
           "'): --missing drop leaves out the rows with a missing value");
    }
  std::vector<double> Row;
  for (int c : L.Inputs) Row.push_back(FieldNumber(Line.Fields[c], c, Where));
  std::vector<double> Goal;
  if (Classes)
    D.Labels.push_back(Line.Fields[L.Goals[0]]);
  else
    for (int c : L.Goals) Goal.push_back(FieldNumber(Line.Fields[c], c, Where));
  D.Inputs.push_back(Row);
  D.Goals.push_back(Goal);
  D.Fields.push_back(Line.Fields);
  D.LineOf.push_back(Line.Number);
  return true;
}

// The rows of the file under the layout, after its header.
void ReadRows(const Request& R, const std::vector<nncsv::Line>& Lines, size_t From, const Layout& L, bool Classes,
              Data& D) {
  long Dropped = 0;
  for (size_t k = From; k < Lines.size(); k++) Dropped += !AddRow(R, Lines[k], L, Classes, D);
  if (Dropped > 0)
    D.Notes.push_back(R.Csv + ": " + std::to_string(Dropped) + " row" + (Dropped == 1 ? "" : "s") +
                      " with a missing value (empty, NA or ?) left out");
  if (D.Inputs.empty()) Fail(R.Csv + ": holds no rows of data");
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

// The classes by output, and each row's one-hot goals: the labels in order
// of first appearance, or of --class-names; or, where the labels found are
// not the names, the names given to the labels found in sorted order.
void NameClasses(const Request& R, Data& D) {
  std::vector<std::string> Found;
  for (const std::string& Label : D.Labels)
    if (std::find(Found.begin(), Found.end(), Label) == Found.end()) Found.push_back(Label);
  std::vector<std::string> Order = Found;  // the label of each output
  D.ClassNames = Found;
  if (!R.ClassNames.empty()) {
    const auto Unnamed = std::find_if(D.Labels.begin(), D.Labels.end(), [&](const std::string& Label) {
      return std::find(R.ClassNames.begin(), R.ClassNames.end(), Label) == R.ClassNames.end();
    });
    D.ClassNames = R.ClassNames;
    if (Unnamed == D.Labels.end()) {
      Order = R.ClassNames;
    } else if (Found.size() == R.ClassNames.size()) {
      Order = Sorted(Found);
      std::string Told = "--class-names name the classes of " + R.Csv + ":";
      for (size_t k = 0; k < Order.size(); k++) Told += (k ? ", " : " ") + Order[k] + " " + R.ClassNames[k];
      D.Notes.push_back(Told);
    } else {
      const long Line = D.LineOf[Unnamed - D.Labels.begin()];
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
  for (size_t Row = 0; Row < D.Goals.size(); Row++) {
    D.Goals[Row].assign(O, 0.0);
    D.Goals[Row][std::find(Order.begin(), Order.end(), D.Labels[Row]) - Order.begin()] = 1.0;
  }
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

// Text as a C++ string literal: quotes and backslashes escaped, every byte
// beyond ASCII in octal (three digits, so the next character never joins it).
std::string Literal(const std::string& Text) {
  std::string Out = "\"";
  for (const char ch : Text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      Out += '\\';
      Out += ch;
    } else if (c < 32 || c >= 127) {
      char Octal[8];
      std::snprintf(Octal, sizeof Octal, "\\%03o", static_cast<unsigned>(c));
      Out += Octal;
    } else {
      Out += ch;
    }
  }
  return Out + "\"";
}

// Warnings (the experiment is still made) and refusals where the data make
// a poor result likely.
void Guide(const Request& R, const Layout& L, Data& D) {
  if (!R.Linear && !R.Classes)
    for (size_t Row = 0; Row < D.Goals.size(); Row++)
      for (size_t g = 0; g < D.Goals[Row].size(); g++)
        if (!(D.Goals[Row][g] >= 0.0 && D.Goals[Row][g] <= 1.0))
          Fail(R.Csv + ":" + std::to_string(D.LineOf[Row]) + ": goal " + D.Fields[Row][L.Goals[g]] + " (field " +
               std::to_string(L.Goals[g] + 1) +
               ") lies outside 0..1, where logistic outputs cannot reach: --output linear learns goals of any size");
  if (R.Scale) return;
  int Outside = 0, Widest = -1;
  double Largest = 0;
  for (size_t k = 0; k < L.Inputs.size(); k++) {
    double Most = 0;
    for (const auto& Row : D.Inputs) Most = std::max(Most, std::fabs(Row[k]));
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

// The rows of R.Csv under the options, checked; the notes told.
Data ReadCsv(const Request& R, Layout& L) {
  const std::vector<nncsv::Line> Lines = nncsv::ReadLines(R.Csv);
  L = MakeLayout(R, Lines);
  Data D;
  const size_t Header = ReadHeader(R.Csv, Lines, L, D);
  ReadRows(R, Lines, Header, L, R.Classes, D);
  if (R.Classes) NameClasses(R, D);
  return D;
}

// The split: R.Test rows, chosen with the system's generator seeded with
// the split seed (a Fisher-Yates shuffle of the row numbers, the first Test
// of them), go to the test table in file order; the rest train.
void Split(const Request& R, const Data& D, Data& Train, Data& Test) {
  const long N = static_cast<long>(D.Inputs.size());
  if (R.Test >= N) Fail("--test " + std::to_string(R.Test) + " leaves no training row of the " + std::to_string(N));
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
  for (long k = 0; k < N; k++) {
    Data& To = Tested[k] ? Test : Train;
    To.Inputs.push_back(D.Inputs[k]);
    To.Goals.push_back(D.Goals[k]);
  }
}

// How each input column is scaled: (x - Low) / (High - Low) * Max, a
// constant column to 0; none where On is false.
struct Scaling {
  bool On = false;
  std::vector<double> Low, High;
  double Max = 1.0;
};

double Scaled(const Scaling& S, size_t c, double x) {
  if (!S.On) return x;
  return S.High[c] > S.Low[c] ? (x - S.Low[c]) / (S.High[c] - S.Low[c]) * S.Max : 0.0;
}

// Each input column's least and largest value over the training rows.
Scaling ScalingOf(const Request& R, const Data& Train) {
  Scaling S{R.Scale, {}, {}, R.ScaleMax};
  if (!S.On) return S;
  for (size_t c = 0; c < Train.Inputs[0].size(); c++) {
    double Low = Train.Inputs[0][c], High = Low;
    for (const auto& Row : Train.Inputs) Low = std::min(Low, Row[c]), High = std::max(High, Row[c]);
    S.Low.push_back(Low), S.High.push_back(High);
  }
  return S;
}

void Scale(const Scaling& S, Data& D) {
  for (auto& Row : D.Inputs)
    for (size_t c = 0; c < Row.size(); c++) Row[c] = Scaled(S, c, Row[c]);
}

int Widest(const std::vector<int>& Shape) { return *std::max_element(Shape.begin(), Shape.end()); }

void CheckRows(const std::string& What, size_t Rows, int Wide) {
  if (Rows > static_cast<size_t>(nn::MAXROWS)) Fail("the " + What + " has more than 32,767 rows");
  if (static_cast<long>(Rows) * Wide > nn::MAXCELLS)
    Fail("the " + What + " of " + std::to_string(Rows) + " rows by the widest layer's " + std::to_string(Wide) +
         " is more than 131,072 numbers; use fewer rows or narrower layers");
}

void CheckLimits(const Request& R, const Data& Train, const Data& Test) {
  CheckRows("training table", Train.Inputs.size(), Widest(R.Shape));
  CheckRows("test table", Test.Inputs.size(), Widest(R.Shape));
  if (R.GridRows * R.GridColumns != 0 && R.GridRows * R.GridColumns != R.Shape.front())
    Fail("--grid " + std::to_string(R.GridRows) + "x" + std::to_string(R.GridColumns) + " is not " +
         std::to_string(R.Shape.front()) + " inputs");
}

// The rate a linear output learns at by default: the logistic rate over
// the square of the goals' largest size, since a linear output's errors,
// and with them every step back through the network, grow with the goals.
double LinearRate(const Data& Train) {
  double Most = 1.0;
  for (const auto& Goal : Train.Goals)
    for (double g : Goal) Most = std::max(Most, std::fabs(g));
  return LOGISTICRATE / (Most * Most);
}

std::string Table(const std::vector<std::vector<double>>& Rows) {
  std::string Text;
  char Cell[40];
  for (const auto& Row : Rows) {
    for (size_t k = 0; k < Row.size(); k++) {
      std::snprintf(Cell, sizeof Cell, "%s%.9g", k ? " " : "", static_cast<double>(static_cast<float>(Row[k])));
      Text += Cell;
    }
    Text += "\n";
  }
  return Text;
}

void Write(const fs::path& File, const std::string& Text) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  Out << Text;
  if (!Out.flush()) Fail("cannot write " + File.string() + ": " + std::strerror(errno));
}

const char* PATTERNFILES[] = {"nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"};

// Fails where a pattern file to be written in Dir is the CSV file itself.
void RefuseOverwriting(const fs::path& Dir, const std::string& Csv) {
  std::error_code Error;
  for (const char* Name : PATTERNFILES)
    if (fs::equivalent(Dir / Name, Csv, Error))
      Fail("writing " + (Dir / Name).string() + " would replace the CSV file " + Csv +
           " itself: name another folder for the pattern files");
}

// The pattern files of the split data in Dir.
void WritePatterns(const fs::path& Dir, const Data& Train, const Data& Test) {
  fs::create_directories(Dir);
  Write(Dir / "nninputs.dat", Table(Train.Inputs));
  Write(Dir / "nnoutput.dat", Table(Train.Goals));
  if (!Test.Inputs.empty()) {
    Write(Dir / "nnintest.dat", Table(Test.Inputs));
    Write(Dir / "nntestout.dat", Table(Test.Goals));
  }
}

// The configuration's type: the name as a capitalised word, as the lab's
// own are spelled (Parity2, ClusterNet).
std::string ConfigType(const std::string& Name) { return static_cast<char>(Name[0] - 'a' + 'A') + Name.substr(1); }

std::string Config(const Request& R, const Data& D, const Data& Train, const Data& Test) {
  std::string Hidden = "{0";
  for (size_t k = 1; k + 1 < R.Shape.size(); k++) Hidden += ", " + std::to_string(R.Shape[k]);
  Hidden += "}";
  const bool Tested = !Test.Inputs.empty();
  char Rate[40];
  std::snprintf(Rate, sizeof Rate, "%.9g", static_cast<double>(static_cast<float>(R.Rate)));
  std::string Text = "// " + R.Name + ": a " + ShapeText(R.Shape) + " network, " + MARK +
                     " (the command is in examples/" + R.Name +
                     "/README.md).\n#pragma once\n\n#include <array>\n\n"
                     "#include \"nnfiles.h\"\n#include \"nnschedule.h\"\n\nstruct " +
                     ConfigType(R.Name) + " {\n";
  auto Line = [&](const std::string& Type, const std::string& Name, const std::string& Value) {
    Text += "  static constexpr " + Type + " " + Name + " = " + Value + ";\n";
  };
  Line("const char*", "NAME", "\"" + R.Name + "\"");
  Line("short", "NUMLAYERS", std::to_string(R.Shape.size()));
  Line("short", "MAXNODES", std::to_string(Widest(R.Shape)));
  Line("short", "NUMPATTERNS", std::to_string(Train.Inputs.size()));
  Line("short", "NUMINPUTS", std::to_string(R.Shape.front()));
  Text += "  static constexpr std::array<short, 11> HIDDENNODES" + Hidden + ";  // entry k: hidden layer k\n";
  Line("short", "NUMOUTPUTS", std::to_string(R.Shape.back()));
  Line("short", "OUTPUTACTFN", R.Linear ? "0" : "1");
  Line("double", "RATE", Rate);
  Line("long", "NUMPASSES", std::to_string(R.Passes));
  Line("nn::Order", "ORDER", R.Random ? "nn::Order::Random" : "nn::Order::File");
  Line("short", "PRESENTATIONS", "NUMPATTERNS");
  Line("bool", "EVERYPASSSHOWN", "false");
  Line("nn::WaitsAt", "WAITS", "nn::WaitsAt::EachShownPass");
  Line("bool", "TESTPASS", Tested ? "true" : "false");
  Line("short", "NUMTESTPATTERNS", Tested ? std::to_string(Test.Inputs.size()) : "NUMPATTERNS");
  Line("bool", "CLASSES", R.Classes ? "true" : "false");
  if (R.Classes) {
    std::string Names;
    for (const std::string& Name : D.ClassNames) Names += (Names.empty() ? "" : ", ") + Literal(ShownName(Name));
    Text += "  static constexpr std::array<const char*, " + std::to_string(D.ClassNames.size()) + "> CLASSNAMES{" +
            Names + "};  // by output unit\n";
  }
  Text += "  static constexpr short GRIDROWS = " + std::to_string(R.GridRows) +
          ", GRIDCOLUMNS = " + std::to_string(R.GridColumns) + ";  // how the inputs lie\n";
  Text += std::string("  static constexpr nn::FileList FILESREAD{\"nninputs.dat\", \"nnoutput.dat\"") +
          (Tested ? ", \"nnintest.dat\", \"nntestout.dat\"" : "") + "};\n";
  Text += "  static constexpr nn::FileList FILESWRITTEN{};\n};\n";
  return Text;
}

std::string Main(const Request& R) {
  // Laid out as .clang-format lays it out: the configuration's header first.
  return "// " + R.Name + ": an experiment " + MARK +
         "; its transcript is the one every such\n"
         "// experiment shares (ownexperiment.h).\n#include \"" +
         R.Name +
         ".h\"\n\n#include \"ownexperiment.h\"\n"
         "\nint main(int argc, char** argv) {\n  using C = " +
         ConfigType(R.Name) + ";\n  return nn::RunExperiment<C, nn::OwnExperiment<C>>(argc, argv);\n}\n";
}

std::string Readme(const Request& R, const Data& D, const Data& Train, const Data& Test) {
  const std::string File = fs::path(R.Csv).filename().string();
  std::string Text = "# " + R.Name + ": a " + ShapeText(R.Shape) + " network on " + File + "\n\n";
  if (!R.About.empty()) Text += R.About + "\n\n";
  Text += "Made in the lab's source tree with\n\n```sh\n" + R.Line + "\n```\n\n";
  Text += "from " + std::to_string(D.Inputs.size()) + " rows of `" + File +
          "`: " + std::to_string(Train.Inputs.size()) + " train (`nninputs.dat`, goals in `nnoutput.dat`)";
  if (!Test.Inputs.empty())
    Text += ", " + std::to_string(Test.Inputs.size()) +
            " test (`nnintest.dat`, goals in `nntestout.dat`), chosen with split seed " + std::to_string(R.SplitSeed);
  Text += ". ";
  if (R.Scale)
    Text += "Each input column is scaled to 0.." + R.ScaleMaxText +
            " by its least and largest value over the training rows. ";
  char Rate[40];
  std::snprintf(Rate, sizeof Rate, "%.3g", R.Rate);
  Text += "The network has logistic hidden units and " + std::string(R.Linear ? "linear" : "logistic") +
          " outputs, and trains for " + std::to_string(R.Passes) + " passes at rate " + Rate +
          (R.Random ? ", in a fresh random order each pass" : ", in file order") + ".\n\n";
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
  Text +=
      "`description.txt` says how a row of the CSV file becomes the network's inputs and goals; the lab's "
      "`predict` command uses it on new rows (in the lab's source tree, `./lab predict " +
      R.Name + " --load-net NET --data new.csv`).\n\n";
  Text += "Run it in a folder holding these pattern files: `" + R.Name + "` (in the lab's source tree, `./lab run " +
          R.Name + "`).\n";
  return Text;
}

// The description: how a row of the CSV file becomes the network's inputs
// and goals (the shape, the fields of a row, each input's column, name and
// scaling, the goal columns, the classes by output as the label in the file
// and the name, the output units), and the schedule the configuration
// compiles, with the test rows as they were chosen.
std::string DescriptionText(const Request& R, const Layout& L, const Data& D, const Scaling& S) {
  nn::DescFile F;
  F.Shape = R.Shape, F.Fields = L.Fields, F.Linear = R.Linear;
  for (size_t k = 0; k < L.Inputs.size(); k++)
    F.Inputs.push_back(
        {L.Inputs[k], RawColumnName(D, L.Inputs[k]), S.On, S.On ? S.Low[k] : 0.0, S.On ? S.High[k] : 0.0, S.Max});
  for (int c : L.Goals) F.Goals.push_back({c, RawColumnName(D, c)});
  for (size_t k = 0; k < D.ClassNames.size(); k++)
    F.Classes.push_back({k < D.ClassLabels.size() ? D.ClassLabels[k] : D.ClassNames[k], ShownName(D.ClassNames[k])});
  nn::DescSchedule& Schedule = F.Schedule.emplace();
  Schedule.Passes = R.Passes, Schedule.Rate = R.Rate, Schedule.Random = R.Random;
  Schedule.Test = R.Test, Schedule.SplitSeed = static_cast<int>(R.SplitSeed);
  return "# " + R.Name +
         ": how a row of a CSV file becomes the network's inputs and goals (written by ./lab new;\n"
         "# ./lab predict reads it). Fields are separated by tabs; a column's number counts from 1.\n" +
         nn::DescFileText(F);
}

void Remove(const Request& R) {
  const fs::path Top = R.Top;
  for (const fs::path& p : {Top / "programs" / (R.Name + ".h"), Top / "programs" / (R.Name + ".cpp")}) fs::remove(p);
  for (const fs::path& p : {Top / "examples" / R.Name, Top / "tests" / "snapshots" / R.Name}) fs::remove_all(p);
  std::ifstream In(Top / "programs" / "experiments.txt");
  std::string Kept;
  for (std::string Line; std::getline(In, Line);)
    if (Line.substr(0, Line.find_first_of(" \t")) != R.Name) Kept += Line + "\n";
  In.close();
  Write(Top / "programs" / "experiments.txt", Kept);
  fs::remove(Top / "build" / "bin" / R.Name);
  nnrunfolder::SetAside(Top, R.Name);
}

// ./lab new: the experiment's files, after every check (BeforeWriting, if
// given, is called once they are all made and nothing is yet written); the
// line that tells what was made, for the caller to print.
std::string MakeExperiment(Request R, const std::function<void()>& BeforeWriting = nullptr) {
  if (R.Shape.empty()) Fail("--shape I-H...-O is needed (see ./lab new --help)");
  if (R.Csv.empty()) Fail("--data FILE.csv is needed (see ./lab new --help)");
  Layout L;
  Data D = ReadCsv(R, L);
  Guide(R, L, D);
  Data Train, Test;
  Split(R, D, Train, Test);
  const Scaling S = ScalingOf(R, Train);
  Scale(S, Train), Scale(S, Test);
  CheckLimits(R, Train, Test);
  if (R.RateText.empty()) R.Rate = R.Linear ? LinearRate(Train) : LOGISTICRATE;
  for (const std::string& Note : D.Notes) std::fprintf(stderr, "lab: %s\n", Note.c_str());
  if (R.Command == "data") {
    if (fs::exists(R.Dir) && !fs::is_directory(R.Dir))
      Fail(R.Dir + " is a file, not a folder: name a folder for the pattern files");
    RefuseOverwriting(R.Dir, R.Csv);
    WritePatterns(R.Dir, Train, Test);
    return "lab: " + std::to_string(Train.Inputs.size()) + " training and " + std::to_string(Test.Inputs.size()) +
           " test rows written in " + R.Dir + "\n";
  }
  const fs::path Top = R.Top, Example = Top / "examples" / R.Name;
  if (BeforeWriting) BeforeWriting();
  if (R.Force) fs::remove_all(Example);
  WritePatterns(Example, Train, Test);
  Write(Example / "README.md", Readme(R, D, Train, Test));
  Write(Example / "description.txt", DescriptionText(R, L, D, S));
  Write(Top / "programs" / (R.Name + ".h"), Config(R, D, Train, Test));
  Write(Top / "programs" / (R.Name + ".cpp"), Main(R));
  const std::vector<std::string> Listed = ListedExperiments(R.Top);
  if (std::find(Listed.begin(), Listed.end(), R.Name) == Listed.end()) {
    std::ofstream List(Top / "programs" / "experiments.txt", std::ios::app);
    List << R.Name << std::string(R.Name.size() < 12 ? 12 - R.Name.size() : 1, ' ') << R.Name << ".cpp  nnbackprop  "
         << ConfigType(R.Name) << "\n";
  }
  return "lab: made " + R.Name + ", a " + ShapeText(R.Shape) + " network: " + std::to_string(Train.Inputs.size()) +
         " training and " + std::to_string(Test.Inputs.size()) + " test rows\n";
}

// An experiment's description, as ./lab predict reads it.
struct Description {
  nn::DescFile File;
  std::vector<int> Shape;
  Layout L;
  std::vector<std::string> InputNames, GoalNames, ClassLabels, ClassNames;
  bool Linear = false;
};

// The description at Path, File as it is told.
Description ReadDescription(const fs::path& Path, const std::string& File) {
  if (!fs::exists(Path)) Fail(File + " does not exist: predict needs the description ./lab new writes");
  Description E;
  std::string Error;
  if (!nn::ReadDescFile(Path.string(), File, E.File, Error)) Fail(Error);
  E.Shape = E.File.Shape, E.L.Fields = E.File.Fields, E.Linear = E.File.Linear;
  for (const nn::DescInput& I : E.File.Inputs) E.L.Inputs.push_back(I.Column), E.InputNames.push_back(I.Name);
  for (const nn::DescGoal& G : E.File.Goals) E.L.Goals.push_back(G.Column), E.GoalNames.push_back(G.Name);
  for (const nn::DescClass& C : E.File.Classes) E.ClassLabels.push_back(C.Label), E.ClassNames.push_back(C.Name);
  return E;
}

// The layout of new rows without the goal columns: the inputs' columns
// shifted left past them.
Layout WithoutGoals(const Layout& L) {
  Layout Out;
  Out.Fields = L.Fields - static_cast<int>(L.Goals.size());
  for (int c : L.Inputs)
    Out.Inputs.push_back(c -
                         static_cast<int>(std::count_if(L.Goals.begin(), L.Goals.end(), [&](int g) { return g < c; })));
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
    std::string Unknown;
    for (int c = 0; c < L.Fields; c++)
      if (std::count(L.Inputs.begin(), L.Inputs.end(), c) + std::count(L.Goals.begin(), L.Goals.end(), c) == 0)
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
  const std::string Described = "examples/" + R.Name + "/description.txt";
  for (const Layout& L : {E.L, WithoutGoals(E.L)}) {
    Header = HeaderLines(Lines, L);
    if (Header >= Lines.size() || static_cast<int>(Lines[Header].Fields.size()) != L.Fields) continue;
    D.Notes.push_back(
        R.Csv +
        (Header == 0 ? ": no header"
                     : ":" + std::to_string(Lines[0].Number) + ": no name of its header is an input of " + R.Name) +
        ": its columns are taken by position, as " + Described + " numbers them");
    return L;
  }
  Header = std::min(LikelyHeader(Lines), Lines.size() - 1);
  const nncsv::Line& First = Lines[Header];
  Fail(R.Csv + ":" + std::to_string(First.Number) + ": rows of " + std::to_string(First.Fields.size()) +
       " fields, where " + R.Name + "'s have " + std::to_string(E.L.Fields) + " (" +
       std::to_string(WithoutGoals(E.L).Fields) + " without the goals), and no name of a header is one of its inputs");
}

// The new rows of R.Csv under the experiment's description, scaled as its
// training rows were; with their goals where they hold the goal columns.
Data ReadNewRows(const Request& R, const Description& E) {
  const std::vector<nncsv::Line> Lines = nncsv::ReadLines(R.Csv);
  if (Lines.empty()) Fail(R.Csv + ": holds no rows of data");
  Data D;
  Layout L;
  size_t Header = 0;
  if (!ByName(R, E, Lines, L, Header, D)) L = ByPosition(R, E, Lines, Header, D);
  D.HasGoals = !L.Goals.empty();
  D.Used = L;
  const bool Classes = !E.ClassNames.empty();
  ReadRows(R, Lines, Header, L, Classes && D.HasGoals, D);
  for (size_t Row = 0; Row < D.Inputs.size(); Row++) {
    for (size_t c = 0; c < D.Inputs[Row].size(); c++)
      D.Inputs[Row][c] = nn::DescScaled(E.File.Inputs[c], D.Inputs[Row][c]);
    if (!Classes || !D.HasGoals) continue;
    // A class as the training file gave it (its label) or by its name.
    auto Found = std::find(E.ClassLabels.begin(), E.ClassLabels.end(), D.Labels[Row]) - E.ClassLabels.begin();
    if (Found == static_cast<long>(E.ClassLabels.size()))
      Found = std::find(E.ClassNames.begin(), E.ClassNames.end(), D.Labels[Row]) - E.ClassNames.begin();
    if (Found == static_cast<long>(E.ClassNames.size()))
      Fail(R.Csv + ":" + std::to_string(D.LineOf[Row]) + ": class '" + D.Labels[Row] + "' is not one of " + R.Name +
           "'s classes");
    D.Goals[Row].assign(E.Shape.back(), 0.0);
    D.Goals[Row][Found] = 1.0;
  }
  if (!D.HasGoals)
    for (auto& Goal : D.Goals) Goal.assign(E.Shape.back(), 0.0);
  CheckRows("table of " + R.Csv, D.Inputs.size(), Widest(E.Shape));
  return D;
}

// Where a child's standard error goes: to nnnew's, to Streams/stderr, or
// with its standard output to Streams/stdout.
enum class Errors { Shown, Apart, WithOutput };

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
  if (E == Errors::WithOutput) posix_spawn_file_actions_adddup2(&Actions, 1, 2);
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

// The output states of each test row, from the --states file.
std::vector<std::vector<float>> TestOutputs(const fs::path& File, int O) {
  std::ifstream In(File);
  std::vector<std::vector<float>> Rows;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.rfind("test\t", 0) != 0) continue;
    std::vector<float> Values;
    std::stringstream Parts(Line);
    for (std::string Part; std::getline(Parts, Part, '\t');) Values.push_back(std::strtof(Part.c_str(), nullptr));
    Rows.emplace_back(Values.end() - O, Values.end());
  }
  return Rows;
}

int Highest(const std::vector<float>& Values) {
  int Best = 0;
  for (int u = 1; u < static_cast<int>(Values.size()); u++)
    if (Values[u] > Values[Best]) Best = u;
  return Best;
}

// The CSV file ./lab predict writes: the inputs as given; of a class
// experiment the class and the outputs (one a class), and where the rows
// hold their class, the goal's class and whether it is right (1 or 0); else
// "predicted NAME" of each output, and where the rows hold their goals,
// each goal as given and "error NAME", the prediction less the goal. In
// Score, the line telling the score where the rows hold their goals.
std::string PredictedCsv(const Description& E, const Data& D, const std::vector<std::vector<float>>& Outputs,
                         std::string& Score) {
  const bool Classes = !E.ClassNames.empty();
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
  for (size_t Row = 0; Row < Outputs.size(); Row++) {
    const std::vector<std::string>& Fields = D.Fields[Row];
    for (size_t k = 0; k < D.Used.Inputs.size(); k++) Text += (k ? "," : "") + nncsv::Quoted(Fields[D.Used.Inputs[k]]);
    const std::vector<float>& Out = Outputs[Row];
    const std::vector<float> Goal(D.Goals[Row].begin(), D.Goals[Row].end());
    if (Classes) Text += "," + nncsv::Quoted(E.ClassNames[Highest(Out)]);
    bool Within = true;
    for (size_t u = 0; u < Out.size(); u++) {
      std::snprintf(Value, sizeof Value, ",%.9g", static_cast<double>(Out[u]));
      Text += Value;
      const double d = static_cast<double>(Goal[u]) - static_cast<double>(Out[u]);
      Squares += d * d;
      Within = Within && std::fabs(d) < 0.5;
    }
    const bool IsRight = Classes ? Highest(Out) == Highest(Goal) : Within;
    if (Classes && D.HasGoals) Text += "," + nncsv::Quoted(E.ClassNames[Highest(Goal)]) + (IsRight ? ",1" : ",0");
    if (!Classes && D.HasGoals) {
      for (int c : D.Used.Goals) Text += "," + nncsv::Quoted(Fields[c]);
      for (size_t u = 0; u < Out.size(); u++) {
        std::snprintf(Value, sizeof Value, ",%.9g", static_cast<double>(Out[u]) - D.Goals[Row][u]);
        Text += Value;
      }
    }
    Text += "\n";
    Right += IsRight;
  }
  char Line[120] = "";
  if (D.HasGoals && E.Linear)
    std::snprintf(Line, sizeof Line, "lab: root-mean-square error %.6g over %zu rows\n",
                  std::sqrt(Squares / static_cast<double>(Outputs.size() * E.Shape.back())), Outputs.size());
  else if (D.HasGoals)
    std::snprintf(Line, sizeof Line, "lab: right %ld of %zu\n", Right, Outputs.size());
  Score = Line;
  return Text;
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
// example's pattern files or the program.
void RefuseOutputRead(const Request& R, const fs::path& Example, const fs::path& Program) {
  if (R.Output.empty()) return;
  std::vector<std::pair<std::string, std::string>> Read = {{R.LoadNet, "the file --load-net reads"},
                                                           {R.Csv, "the file --data reads"}};
  for (const std::string Name : {"description.txt", "nninputs.dat", "nnoutput.dat", "nnintest.dat", "nntestout.dat"})
    Read.push_back({(Example / Name).string(), "examples/" + R.Name + "/" + Name + ", which predict reads"});
  Read.push_back({Program.string(), "the program predict runs"});
  for (const auto& [File, What] : Read)
    if (nn::SameFile(R.Output.c_str(), File.c_str()))
      Fail("--output " + R.Output + " is " + What + "; name another file");
}

// The predictions into R.Output whole (.NAME.partial beside it, renamed
// over it once written: a full disk or a stop leaves the file before), or
// onto standard output.
void WritePredictions(const Request& R, const std::string& Text) {
  if (R.Output.empty()) {
    const bool Written = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size() && std::fflush(stdout) == 0;
    EndIfStopped();  // a reader gone (SIGPIPE) ends nnnew as it would have
    if (!Written) Broke(std::string("cannot write standard output: ") + std::strerror(errno));
    return;
  }
  const int Reason = nn::WrittenWhole(nn::WrittenThrough(R.Output.c_str()),
                                      [&](std::FILE* File) { std::fwrite(Text.data(), 1, Text.size(), File); });
  EndIfStopped();
  if (Reason != 0) Broke("cannot write " + R.Output + ": " + std::strerror(Reason));
}

// ./lab predict: the experiment's program on new rows, with a saved network.
void Predict(const Request& R) {
  if (R.LoadNet.empty()) Fail("--load-net NET is needed: the network, saved with --save-net, to run on the rows");
  if (R.Csv.empty()) Fail("--data FILE.csv is needed: the rows to run the network on");
  const fs::path Example = fs::path(R.Top) / "examples" / R.Name;
  const Description E = ReadDescription(Example / "description.txt", "examples/" + R.Name + "/description.txt");
  // An experiment of version 4 is run by the engine, which tests any
  // experiment on the rows it is given; an earlier one by its program.
  const bool ByEngine = E.File.Version >= 4;
  const fs::path Program = fs::path(R.Top) / "build" / "bin" / (ByEngine ? "nnengine" : R.Name);
  RefuseOutputRead(R, Example, Program);
  const Data D = ReadNewRows(R, E);
  if (!fs::exists(Program)) Fail(Program.string() + " is not built (./lab predict builds it)");
  // The rows are run as the program's test pass, which an experiment made
  // without --test does not have.
  if (!ByEngine && !fs::exists(Example / "nnintest.dat"))
    Fail(R.Name +
         " was made without a test pass, which predict runs the rows through: make it again with --test N "
         "(./lab new " +
         R.Name + " --force ... --test N)");
  for (const std::string& Note : D.Notes) std::fprintf(stderr, "lab: %s\n", Note.c_str());
  // From here a stop takes the scratch folder away before nnnew ends.
  nnundo::CatchStops({SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE});
  const fs::path Run = MakeScratch("predict");
  for (const char* Name : PATTERNFILES)
    if (fs::exists(Example / Name)) LinkInto(Run, Example / Name);
  Write(Run / "rows.dat", Table(D.Inputs));
  Write(Run / "goals.dat", Table(D.Goals));
  std::vector<std::string> Args{"--load-net",   fs::absolute(R.LoadNet).string(),
                                "--passes",     "0",
                                "--test-data",  "rows.dat",
                                "--test-goals", "goals.dat",
                                "--quiet",      "--states",
                                "states.tsv"};
  if (ByEngine) Args.insert(Args.begin(), Example.string());
  const int Status = RunIn(Run, Program.string(), Args, Scratch);
  EndIfStopped();
  if (Status != 0)
    Broke(R.Name + " stopped with exit status " + std::to_string(Status) + " (above): nothing predicted");
  const auto Outputs = TestOutputs(Run / "states.tsv", E.Shape.back());
  TakeScratchAway();
  if (Outputs.size() != D.Inputs.size())
    Broke(R.Name + " tried " + std::to_string(Outputs.size()) + " of the " + std::to_string(D.Inputs.size()) + " rows");
  std::string Score;
  // The predictions are written before the score is told, so a write that
  // fails is the one line the user sees.
  WritePredictions(R, PredictedCsv(E, D, Outputs, Score));
  std::fputs(Score.c_str(), stderr);
}

// The command, done; its exit status.
// ./lab snapshot (and ./lab new, and the snapshot tests' refresh): the
// experiment's program, built beside nnnew, run on its example's pattern
// files as ./lab run first runs it, with no option and no key pressed; its
// transcript and every file it wrote become tests/snapshots/NAME/. An
// experiment made with ./lab new also gets the end of its transcript in its
// README, once.
std::string ReadText(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// Bin: where the program is (nnnew snapshot: beside nnnew, in the build
// being tested; ./lab new: TOP/build/bin, where it was built); Kept: what a
// run that fails leaves, as it is told.
void Snapshot(const Request& R, const fs::path& Bin,
              const std::string& Kept = "its snapshot is not made, the one stored is kept") {
  const fs::path Top(R.Top), Example = Top / "examples" / R.Name, Stored = Top / "tests" / "snapshots" / R.Name;
  const fs::path Program = Bin / R.Name;
  if (!fs::exists(Program)) Broke(Program.string() + " is not built");
  const fs::path Run = MakeScratch("snapshot");
  std::set<fs::path> Given;
  for (const auto& Entry : fs::directory_iterator(Example))
    if (Entry.path().extension() == ".dat") LinkInto(Run, Entry.path()), Given.insert(Entry.path().filename());
  // Every shipped example runs cleanly (exit status 0); a run that fails or
  // is killed would store a broken transcript, which the snapshot test
  // then holds as right.
  const int Status = RunIn(Run, Program.string(), {}, Scratch, Errors::Apart);
  const std::string Errors = ReadText(Scratch / "stderr");
  if (Status != 0) {
    std::fputs(Errors.c_str(), stderr);
    Broke(R.Name + " stopped with exit status " + std::to_string(Status) + (Errors.empty() ? "" : " (above)") +
          (Kept.empty() ? "" : ": " + Kept));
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
  Write(Example / "README.md", Text + "```\n");
}

// The experiment's program built in TOP/build (the build configured
// before, as ./lab configures it), with the build's output shown only when
// it fails or warns.
void BuildProgram(const Request& R) {
  std::string Log = "/tmp/nnnew-build.XXXXXX";
  if (mkdtemp(Log.data()) == nullptr) Broke(std::string("cannot make a folder in /tmp: ") + std::strerror(errno));
  std::error_code Ignored;
  int Status = 0;
  try {
    Status = RunIn(R.Top, "cmake", {"--build", (fs::path(R.Top) / "build").string(), "--target", R.Name}, Log,
                   Errors::WithOutput);
  } catch (...) {
    fs::remove_all(Log, Ignored);
    throw;
  }
  const std::string Said = ReadText(fs::path(Log) / "stdout");
  fs::remove_all(Log, Ignored);
  std::string Lower = Said;
  for (char& c : Lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (nnundo::Stop != 0) return;  // the build's own words of the interrupt are noise
  if (Status != 0 || Lower.find("warning") != std::string::npos) std::fputs(Said.c_str(), stderr);
  if (Status != 0) Broke(R.Name + " did not build (above)");
}

// The end of a change the signal Stop stopped, after every file is put
// back: told, then nnnew ends by that signal (EndByStop).
[[noreturn]] void Stopped(const std::string& Name) {
  std::fprintf(stderr, "lab: stopped: nothing of %s was made or changed\n", Name.c_str());
  EndByStop();
}

// ./lab new: the experiment's files written, its program built and its
// snapshot made; or, when any of it fails or is interrupted once a file is
// written, every file as it was before (for --force, the experiment it
// replaced). Its old run folder is then set aside, so that the next run has
// the new data. A mistake found before anything is written is told as
// nnnew new tells it.
void MakeAndBuild(const Request& R) {
  nnundo::CatchStops();
  std::optional<nnundo::Saved> Before;
  const fs::path Program = fs::path(R.Top) / "build" / "bin" / R.Name;
  const bool Built = fs::exists(Program);  // a program built before, which the build replaces
  // Every file put back, then the end; Why: what went wrong, as it is told.
  const auto Undo = [&](const std::string& Why) {
    try {
      if (Before) Before->Restore();
      if (!Built) fs::remove(Program);  // built from files no longer there
    } catch (const std::exception& Error) {
      Broke(Why + "; and " + Error.what());
    }
    if (nnundo::Stop != 0) Stopped(R.Name);
    Broke(Why + ": nothing of " + R.Name + " was made or changed");
  };
  std::string Made;
  try {
    Made = MakeExperiment(R, [&] {
      Before.emplace(
          R.Top, std::vector<fs::path>{"programs/" + R.Name + ".h", "programs/" + R.Name + ".cpp", "examples/" + R.Name,
                                       "tests/snapshots/" + R.Name, "programs/experiments.txt"});
    });
    if (nnundo::Stop == 0) BuildProgram(R);
    if (nnundo::Stop == 0) Snapshot(R, fs::path(R.Top) / "build" / "bin", "");
  } catch (const std::exception& Fault) {
    if (!Before && nnundo::Stop == 0) throw;  // a mistake found before anything was written
    Undo(Fault.what());
  }
  if (nnundo::Stop != 0) Undo("stopped");
  if (Before) Before->Drop();
  std::fputs(Made.c_str(), stdout);
  nnrunfolder::SetAside(R.Top, R.Name);
  std::fprintf(stderr, "lab: built %s and made its snapshot; run it with ./lab run %s\n", R.Name.c_str(),
               R.Name.c_str());
}

int Run(int argc, char** argv) {
  const Request R = Parse(argc, argv);
  if (R.Command != "data") CheckName(R);
  if (R.Command == "remove") {
    Remove(R);
    std::printf("lab: removed %s\n", R.Name.c_str());
  } else if (R.Command == "predict") {
    Predict(R);
  } else if (R.Command == "snapshot") {
    Snapshot(R, fs::read_symlink("/proc/self/exe").parent_path());
  } else if (R.Build) {
    MakeAndBuild(R);
  } else {
    std::fputs(MakeExperiment(R).c_str(), stdout);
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
  }
}
