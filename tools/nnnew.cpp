// nnnew: what ./lab new, ./lab data and ./lab remove do. It turns a CSV
// file into pattern files and, for a new experiment, writes its
// configuration, its short main, its example folder with a README, and its
// line in programs/experiments.txt.
//
//   nnnew new TOP NAME --shape I-H...-O --data FILE.csv [OPTION...]
//   nnnew data TOP FILE.csv --shape I-H...-O [OPTION...] [DIR]
//   nnnew remove TOP NAME
//
// Everything is checked before anything is written: a mistake is one line
// on standard error and exit status 2, with nothing written. Nothing from
// the CSV file or the command line reaches the generated source but the
// checked name and checked numbers; class labels, column names and the file
// name go only into text files (the README, the pattern files' neighbours).
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nnstruct.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "lab: %s\n", Message.c_str());
  std::exit(2);
}

// The seven programs the lab was built with: never replaced or removed.
const std::set<std::string> LABSOWN = {"hiddenmap", "traintest", "gridspot",  "parity2",
                                       "unitfit5",  "unitfit10", "clusternet"};
// Words a name may not be: the lab's commands and the names of its parts.
const std::set<std::string> RESERVED = {"all",      "bench", "build",  "clean", "data",     "fuzz",   "help",
                                        "install",  "new",   "nnview", "nnnew", "pictures", "remove", "run",
                                        "sanitize", "test",  "tests",  "view",  "watch",    "format", "lab"};
// The text every generated configuration carries, by which remove and
// --force know an experiment of one's own.
const char* MARK = "made with ./lab new";

struct Request {
  std::string Command, Top, Name, Csv, Dir;
  std::vector<int> Shape;
  bool Linear = false, Classes = false, Scale = false, Force = false;
  std::vector<std::string> ClassNames;
  long Test = 0, SplitSeed = 1, Passes = 1000;
  double ScaleMax = 1.0;  // --scale maps each input column to 0..ScaleMax
  std::string ScaleMaxText = "1";
  double Rate = 0.25;
  std::string RateText = "0.25";
  bool Random = false;
  int GridRows = 0, GridColumns = 0;
  std::string About;
  std::string Line;  // the command, as the README records it
};

bool Whole(const std::string& Text, long Min, long Max, long& Value) {
  if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  Value = std::strtol(Text.c_str(), nullptr, 10);
  return Value >= Min && Value <= Max;
}

// A field as one whole finite number (strtod in the C locale reads all of it).
bool Number(const std::string& Text, double& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  errno = 0;
  Value = std::strtod(Text.c_str(), &End);
  return *End == '\0' && std::isfinite(Value) && errno != ERANGE;
}

std::string Trim(const std::string& Text) {
  const size_t First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string::npos) return "";
  return Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1);
}

std::vector<int> ParseShape(const std::string& Text) {
  std::vector<int> Sizes;
  std::stringstream In(Text);
  std::string Part;
  while (std::getline(In, Part, '-')) {
    long Size = 0;
    if (!Whole(Part, 1, nn::MAXUNITS, Size))
      Fail("--shape: '" + Text + "' is not I-H...-O with every layer 1 to " + std::to_string(nn::MAXUNITS) + " units");
    Sizes.push_back(static_cast<int>(Size));
  }
  if (Sizes.size() < 2 || Sizes.size() > 12 || Text.back() == '-')
    Fail("--shape: '" + Text + "' needs an input and an output layer and at most ten hidden layers between them");
  return Sizes;
}

Request Parse(int argc, char** argv) {
  Request R;
  if (argc < 3) Fail("usage: nnnew new|data|remove TOP ...");
  R.Command = argv[1];
  R.Top = argv[2];
  std::vector<std::string> Args(argv + 3, argv + argc);
  // The command as the README records it: --about's paragraph stands there
  // on its own.
  R.Line = "lab " + R.Command;
  for (size_t i = 0; i < Args.size(); i++) {
    if (Args[i].rfind("--about", 0) == 0) {
      i += Args[i] == "--about";
      continue;
    }
    if (Args[i] == "--force") continue;
    R.Line += " " + (Args[i].find(' ') != std::string::npos ? "'" + Args[i] + "'" : Args[i]);
  }
  std::vector<std::string> Plain;
  for (size_t i = 0; i < Args.size(); i++) {
    std::string Option = Args[i], Value;
    const bool Flag = Option == "--classes" || Option == "--scale" || Option == "--force";
    if (Option.rfind("--", 0) != 0) {
      Plain.push_back(Option);
      continue;
    }
    if (const size_t Equals = Option.find('='); Equals != std::string::npos) {
      Value = Option.substr(Equals + 1);
      Option = Option.substr(0, Equals);
    }
    static const std::set<std::string> Known = {"--shape", "--data",       "--output", "--classes",   "--class-names",
                                                "--test",  "--split-seed", "--scale",  "--scale-max", "--passes",
                                                "--rate",  "--order",      "--grid",   "--about",     "--force"};
    if (!Known.count(Option)) Fail("unknown option '" + Option + "' (see ./lab new --help)");
    if (Args[i].find('=') != std::string::npos) {
    } else if (!Flag) {
      if (i + 1 >= Args.size()) Fail(Option + " needs a value (see ./lab new --help)");
      Value = Args[++i];
    }
    long Whole_ = 0;
    if (Option == "--shape") {
      R.Shape = ParseShape(Value);
    } else if (Option == "--data") {
      R.Csv = Value;
    } else if (Option == "--output") {
      if (Value != "logistic" && Value != "linear") Fail("--output: '" + Value + "' is not logistic or linear");
      R.Linear = Value == "linear";
    } else if (Option == "--classes") {
      R.Classes = true;
    } else if (Option == "--class-names") {
      std::stringstream In(Value);
      std::string Name;
      while (std::getline(In, Name, ',')) R.ClassNames.push_back(Trim(Name));
      R.Classes = true;
    } else if (Option == "--test") {
      if (!Whole(Value, 0, nn::MAXROWS, R.Test))
        Fail("--test: '" + Value + "' is not a whole number of rows from 0 to 32767");
    } else if (Option == "--split-seed") {
      if (!Whole(Value, 0, 65535, R.SplitSeed))
        Fail("--split-seed: '" + Value + "' is not a whole number from 0 to 65535");
    } else if (Option == "--scale") {
      R.Scale = true;
    } else if (Option == "--scale-max") {
      if (!Number(Value, R.ScaleMax) || !(R.ScaleMax > 0) || R.ScaleMax > 1e6)
        Fail("--scale-max: '" + Value + "' is not a positive number up to 1000000");
      R.ScaleMaxText = Value;
      R.Scale = true;
    } else if (Option == "--passes") {
      if (!Whole(Value, 1, 10000000, R.Passes))
        Fail("--passes: '" + Value + "' is not a whole number from 1 to 10000000");
    } else if (Option == "--rate") {
      double v = 0;
      if (!Number(Value, v) || !(v > 0) || Value.find_first_of("xXnNiI") != std::string::npos ||
          !(static_cast<float>(v) > 0.0f) || std::isinf(static_cast<float>(v)))
        Fail("--rate: '" + Value + "' is not a positive number single precision holds");
      R.Rate = v;
      R.RateText = Value;
    } else if (Option == "--order") {
      if (Value != "file" && Value != "random") Fail("--order: '" + Value + "' is not file or random");
      R.Random = Value == "random";
    } else if (Option == "--grid") {
      const size_t x = Value.find('x');
      long Rows = 0, Columns = 0;
      if (x == std::string::npos || !Whole(Value.substr(0, x), 1, 64, Rows) ||
          !Whole(Value.substr(x + 1), 1, 64, Columns))
        Fail("--grid: '" + Value + "' is not RxC (8x8, say)");
      R.GridRows = static_cast<int>(Rows), R.GridColumns = static_cast<int>(Columns);
    } else if (Option == "--about") {
      R.About = Value;
    } else if (Option == "--force") {
      R.Force = true;
    } else {
      Fail("unknown option '" + Option + "' (see ./lab new --help)");
    }
    (void)Whole_;
  }
  if (R.Command == "new" || R.Command == "remove") {
    if (Plain.empty()) Fail("name the experiment (see ./lab new --help)");
    R.Name = Plain[0];
    if (Plain.size() > 1) Fail("unexpected argument '" + Plain[1] + "'");
  } else if (R.Command == "data") {
    if (Plain.empty()) Fail("name the CSV file (see ./lab new --help)");
    R.Csv = Plain[0];
    R.Dir = Plain.size() > 1 ? Plain[1] : ".";
    if (Plain.size() > 2) Fail("unexpected argument '" + Plain[2] + "'");
  } else {
    Fail("unknown command '" + R.Command + "'");
  }
  return R;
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
  if (RESERVED.count(n)) Fail("'" + n + "' is a command or a part of the lab: choose another name");
  if (LABSOWN.count(n)) Fail("'" + n + "' is one of the lab's own experiments, which cannot be replaced or removed");
  const std::vector<std::string> Listed = ListedExperiments(R.Top);
  const bool Exists = std::find(Listed.begin(), Listed.end(), n) != Listed.end();
  if (R.Command == "remove") {
    if (!Exists) Fail("there is no experiment '" + n + "'");
    if (!MadeWithLabNew(R.Top, n)) Fail("'" + n + "' was not made with ./lab new: it is not removed");
    return;
  }
  if (Exists && !R.Force) Fail("an experiment '" + n + "' exists (./lab new " + n + " --force replaces it)");
  if (Exists && !MadeWithLabNew(R.Top, n)) Fail("'" + n + "' was not made with ./lab new: it is not replaced");
  if (!Exists && fs::exists(fs::path(R.Top) / n)) Fail("'" + n + "' is a folder of the lab: choose another name");
  if (!Exists &&
      (fs::exists(fs::path(R.Top) / "programs" / (n + ".cpp")) || fs::exists(fs::path(R.Top) / "examples" / n)))
    Fail("'" + n + "' has files in programs/ or examples/ already: choose another name");
}

// The rows of the CSV file: inputs and goals, the header's names and the
// class names in their order.
struct Data {
  std::vector<std::vector<double>> Inputs, Goals;
  std::vector<std::string> Header, ClassNames;
};

Data ReadCsv(const Request& R) {
  const int I = R.Shape.front(), O = R.Shape.back();
  std::ifstream In(R.Csv, std::ios::binary);
  if (!In) Fail("cannot open " + R.Csv + ": " + std::strerror(errno));
  Data D;
  D.ClassNames = R.ClassNames;
  std::map<std::string, int> ClassOf;
  for (size_t k = 0; k < D.ClassNames.size(); k++) ClassOf[D.ClassNames[k]] = static_cast<int>(k);
  const bool Named = !D.ClassNames.empty();
  char Separator = 0;  // decided by the first line that holds one
  long LineNumber = 0;
  const int Fields = I + (R.Classes ? 1 : O);
  for (std::string Line; std::getline(In, Line);) {
    LineNumber++;
    if (LineNumber == 1 && Line.rfind("\xEF\xBB\xBF", 0) == 0) Line = Line.substr(3);  // a byte-order mark
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Trim(Line).empty()) continue;
    const std::string Where = R.Csv + ":" + std::to_string(LineNumber) + ": ";
    // Separators are looked for outside quoted fields ("a;b" is one field;
    // a quote opens a field only at its start).
    std::string Bare = Line;
    for (size_t k = 0; k < Bare.size(); k++) {
      if (Bare[k] != '"' || (k > 0 && std::strchr(",;\t", Bare[k - 1]) == nullptr)) continue;
      size_t End = k + 1;
      while (End < Bare.size() && !(Bare[End] == '"' && (End + 1 == Bare.size() || Bare[End + 1] != '"')))
        End += Bare[End] == '"' ? 2 : 1;
      for (size_t q = k; q < End && q < Bare.size(); q++) Bare[q] = 'q';
      k = End;
    }
    std::string Kinds;
    for (char c : {',', ';', '\t'})
      if (Bare.find(c) != std::string::npos) Kinds += c;
    // Semicolons with commas between digits: decimal commas.
    if (Kinds == ",;") {
      std::stringstream Parts(Line);
      int Field = 0;
      for (std::string Part; std::getline(Parts, Part, ';');) {
        Field++;
        const size_t Comma = Part.find(',');
        if (Comma != std::string::npos && Comma > 0 && std::isdigit(static_cast<unsigned char>(Part[Comma - 1])) &&
            Comma + 1 < Part.size() && std::isdigit(static_cast<unsigned char>(Part[Comma + 1])))
          Fail(Where + "field " + std::to_string(Field) + " '" + Trim(Part) +
               "' has a decimal comma: write a decimal point ('0.5')");
      }
    }
    if (Kinds.size() > 1) {
      std::vector<std::string> Names;
      for (char c : Kinds) Names.push_back(c == ',' ? "commas" : c == ';' ? "semicolons" : "tabs");
      std::string List = Names[0];
      for (size_t k = 1; k < Names.size(); k++) List += (k + 1 == Names.size() ? " and " : ", ") + Names[k];
      Fail(Where + "mixes separators (" + List + "): a file separates its fields one way");
    }
    const char Here = Kinds.empty() ? ' ' : Kinds[0];
    if (Separator == 0) Separator = Here;
    if (Here != Separator && !(Here == ' ' && Separator != ' '))
      Fail(Where + "is separated otherwise than the lines before it: a file separates its fields one way");
    std::vector<std::string> Cells;
    if (Separator == ' ') {
      std::stringstream Words(Line);
      for (std::string w; Words >> w;) Cells.push_back(w);
    } else {
      // Fields between separators; a field in double quotes may hold the
      // separator, and "" stands for one quote.
      std::string Cell;
      bool Quoted = false, Started = false;
      for (size_t k = 0; k < Line.size(); k++) {
        const char c = Line[k];
        if (Quoted && c == '"' && k + 1 < Line.size() && Line[k + 1] == '"')
          Cell += '"', k++;
        else if (Quoted && c == '"')
          Quoted = false;
        else if (!Started && c == '"')
          Quoted = Started = true;
        else if (!Quoted && c == Separator)
          Cells.push_back(Trim(Cell)), Cell.clear(), Started = false;
        else
          Cell += c, Started = Started || c != ' ';
      }
      Cells.push_back(Trim(Cell));
    }
    // A first line whose input fields are not all numbers is a header.
    bool InputsAreNumbers = static_cast<int>(Cells.size()) >= I;
    for (int k = 0; k < I && InputsAreNumbers; k++) {
      double v;
      InputsAreNumbers = Number(Cells[k], v);
    }
    if (D.Inputs.empty() && D.Header.empty() && !InputsAreNumbers) {
      D.Header = Cells;
      continue;
    }
    if (static_cast<int>(Cells.size()) != Fields)
      Fail(Where + "holds " + std::to_string(Cells.size()) + " fields, not " + std::to_string(Fields) + " (" +
           std::to_string(I) + " inputs and " + (R.Classes ? std::string("a class") : std::to_string(O) + " goals") +
           ")");
    std::vector<double> Row(I), Goal(O, 0.0);
    for (int k = 0; k < Fields; k++) {
      if (R.Classes && k == I) break;
      double v = 0;
      if (!Number(Cells[k], v)) {
        if (Separator == ';' && Cells[k].find(',') != std::string::npos)
          Fail(Where + "field " + std::to_string(k + 1) + " '" + Cells[k] +
               "' has a decimal comma: write a decimal point ('0.5')");
        Fail(Where + "field " + std::to_string(k + 1) + " '" + Cells[k] + "' is not a number");
      }
      (k < I ? Row[k] : Goal[k - I]) = v;
    }
    if (R.Classes) {
      const std::string Label = Cells[I];
      auto Found = ClassOf.find(Label);
      if (Found == ClassOf.end()) {
        if (Named) Fail(Where + "class '" + Label + "' is not one of --class-names");
        ClassOf[Label] = static_cast<int>(D.ClassNames.size());
        D.ClassNames.push_back(Label);
        Found = ClassOf.find(Label);
      }
      if (Found->second >= O)
        Fail(Where + "class '" + Label + "' is the " + std::to_string(Found->second + 1) +
             "th class, more classes than the " + std::to_string(O) + " outputs");
      Goal[Found->second] = 1.0;
    }
    D.Inputs.push_back(Row);
    D.Goals.push_back(Goal);
  }
  if (D.Inputs.empty()) Fail(R.Csv + ": holds no rows of data");
  if (Named && static_cast<int>(D.ClassNames.size()) > O)
    Fail("--class-names names " + std::to_string(D.ClassNames.size()) + " classes, more than the " + std::to_string(O) +
         " outputs");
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

// Each input column mapped to 0..1 by its least and largest value over the
// training rows; the test rows with the same numbers; a constant column 0.
void ScaleInputs(Data& Train, Data& Test, double Max) {
  const size_t I = Train.Inputs[0].size();
  for (size_t c = 0; c < I; c++) {
    double Low = Train.Inputs[0][c], High = Low;
    for (const auto& Row : Train.Inputs) Low = std::min(Low, Row[c]), High = std::max(High, Row[c]);
    for (Data* D : {&Train, &Test})
      for (auto& Row : D->Inputs) Row[c] = High > Low ? (Row[c] - Low) / (High - Low) * Max : 0.0;
  }
}

void CheckLimits(const Request& R, const Data& Train, const Data& Test) {
  const int Widest = *std::max_element(R.Shape.begin(), R.Shape.end());
  for (const auto& [What, Rows] : {std::pair{"training", Train.Inputs.size()}, std::pair{"test", Test.Inputs.size()}}) {
    if (Rows > static_cast<size_t>(nn::MAXROWS)) Fail(std::string("the ") + What + " table has more than 32,767 rows");
    if (static_cast<long>(Rows) * Widest > nn::MAXCELLS)
      Fail(std::string("the ") + What + " table of " + std::to_string(Rows) + " rows by the widest layer's " +
           std::to_string(Widest) + " is more than 131,072 numbers; use fewer rows or narrower layers");
  }
  if (R.GridRows * R.GridColumns != 0 && R.GridRows * R.GridColumns != R.Shape.front())
    Fail("--grid " + std::to_string(R.GridRows) + "x" + std::to_string(R.GridColumns) + " is not " +
         std::to_string(R.Shape.front()) + " inputs");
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

std::string ShapeText(const std::vector<int>& Shape) {
  std::string Text;
  for (size_t k = 0; k < Shape.size(); k++) Text += (k ? "-" : "") + std::to_string(Shape[k]);
  return Text;
}

std::string Config(const Request& R, const Data& Train, const Data& Test) {
  const int Widest = *std::max_element(R.Shape.begin(), R.Shape.end());
  std::string Hidden = "{0";
  for (size_t k = 1; k + 1 < R.Shape.size(); k++) Hidden += ", " + std::to_string(R.Shape[k]);
  Hidden += "}";
  const bool Tested = !Test.Inputs.empty();
  char Rate[40];
  std::snprintf(Rate, sizeof Rate, "%.9g", static_cast<double>(static_cast<float>(R.Rate)));
  std::string Text = "// " + R.Name + ": a " + ShapeText(R.Shape) + " network, " + MARK +
                     " (the command is in examples/" + R.Name +
                     "/README.md).\n#pragma once\n\n#include <array>\n\n"
                     "#include \"nnfiles.h\"\n#include \"nnschedule.h\"\n\nstruct Config_" +
                     R.Name + " {\n";
  auto Line = [&](const std::string& Type, const std::string& Name, const std::string& Value) {
    Text += "  static constexpr " + Type + " " + Name + " = " + Value + ";\n";
  };
  Line("const char*", "NAME", "\"" + R.Name + "\"");
  Line("short", "NUMLAYERS", std::to_string(R.Shape.size()));
  Line("short", "MAXNODES", std::to_string(Widest));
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
         "\nint main(int argc, char** argv) {\n  using C = Config_" +
         R.Name + ";\n  return nn::RunExperiment<C, nn::OwnExperiment<C>>(argc, argv);\n}\n";
}

std::string Readme(const Request& R, const Data& D, const Data& Train, const Data& Test) {
  std::string Text =
      "# " + R.Name + ": a " + ShapeText(R.Shape) + " network on " + fs::path(R.Csv).filename().string() + "\n\n";
  if (!R.About.empty()) Text += R.About + "\n\n";
  Text += "Made in the lab's source tree with\n\n```sh\n" + R.Line + "\n```\n\n";
  Text += "from " + std::to_string(D.Inputs.size()) + " rows of `" + fs::path(R.Csv).filename().string() +
          "`: " + std::to_string(Train.Inputs.size()) + " train (`nninputs.dat`, goals in `nnoutput.dat`)";
  if (!Test.Inputs.empty())
    Text += ", " + std::to_string(Test.Inputs.size()) +
            " test (`nnintest.dat`, goals in `nntestout.dat`), chosen with split seed " + std::to_string(R.SplitSeed);
  Text += ". ";
  if (R.Scale)
    Text += "Each input column is scaled to 0.." + R.ScaleMaxText +
            " by its least and largest value over the training rows. ";
  Text += "The network has logistic hidden units and " + std::string(R.Linear ? "linear" : "logistic") +
          " outputs, and trains for " + std::to_string(R.Passes) + " passes at rate " + R.RateText +
          (R.Random ? ", in a fresh random order each pass" : ", in file order") + ".\n\n";
  if (!D.Header.empty()) {
    Text += "Columns of the data:";
    for (const std::string& Name : D.Header) Text += " `" + Name + "`";
    Text += "\n\n";
  }
  if (R.Classes) {
    Text += "Classes, by output unit (a row is right when its highest output is its class's):\n\n";
    for (size_t k = 0; k < D.ClassNames.size(); k++) Text += "- " + std::to_string(k) + ": `" + D.ClassNames[k] + "`\n";
    Text += "\n";
  }
  Text += "Run it in a folder holding these pattern files: `" + R.Name + "` (in the lab's source tree, `lab run " +
          R.Name + "`).\n";
  return Text;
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
}

}  // namespace

int main(int argc, char** argv) {
  const Request R = Parse(argc, argv);
  if (R.Command != "data") CheckName(R);
  if (R.Command == "remove") {
    Remove(R);
    std::printf("lab: removed %s\n", R.Name.c_str());
    return 0;
  }
  if (R.Shape.empty()) Fail("--shape I-H...-O is needed (see ./lab new --help)");
  if (R.Csv.empty()) Fail("--data FILE.csv is needed (see ./lab new --help)");
  const Data D = ReadCsv(R);
  Data Train, Test;
  Split(R, D, Train, Test);
  if (R.Scale) ScaleInputs(Train, Test, R.ScaleMax);
  CheckLimits(R, Train, Test);
  if (R.Command == "data") {
    WritePatterns(R.Dir, Train, Test);
    std::printf("lab: %zu training and %zu test rows written in %s\n", Train.Inputs.size(), Test.Inputs.size(),
                R.Dir.c_str());
    return 0;
  }
  const fs::path Top = R.Top, Example = Top / "examples" / R.Name;
  if (R.Force) fs::remove_all(Example);
  WritePatterns(Example, Train, Test);
  Write(Example / "README.md", Readme(R, D, Train, Test));
  Write(Top / "programs" / (R.Name + ".h"), Config(R, Train, Test));
  Write(Top / "programs" / (R.Name + ".cpp"), Main(R));
  const std::vector<std::string> Listed = ListedExperiments(R.Top);
  if (std::find(Listed.begin(), Listed.end(), R.Name) == Listed.end()) {
    std::ofstream List(Top / "programs" / "experiments.txt", std::ios::app);
    List << R.Name << std::string(R.Name.size() < 12 ? 12 - R.Name.size() : 1, ' ') << R.Name
         << ".cpp  nnbackprop  Config_" << R.Name << "\n";
  }
  std::printf("lab: made %s, a %s network: %zu training and %zu test rows\n", R.Name.c_str(),
              ShapeText(R.Shape).c_str(), Train.Inputs.size(), Test.Inputs.size());
  return 0;
}
