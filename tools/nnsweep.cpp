// nnsweep: what ./lab sweep does. It runs one experiment for every
// combination of the values given to its options and of the seeds, several
// runs at a time, each in a folder of its own holding links to the pattern
// files, and prints what each run learned and a line per setting.
//
//   nnsweep PROGRAM DIR --runs FOLDER [--seeds A-B] [--OPTION v1,v2,...]...
//           [--jobs N] [--svg FILE] [--keep]
//
// The runs' folders are made in a folder of the sweep's own, FOLDER/sweep.*
// (so that two sweeps in one FOLDER never meet), which the sweep takes away
// at its end, interrupted or not, unless --keep or a run writes a record
// the user names.
//
// Every value is checked before any run, by the program's own parser (the
// program given its options and --version, which touches no file). A
// mistake is one line on standard error and exit status 2. Standard output
// holds the table and the summary only; the progress line goes to the
// terminal.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "nnstreams.h"
#include "nnsweepsvg.h"
#include "nnundo.h"

namespace fs = std::filesystem;

namespace {

const char* HELP =
    "Usage: ./lab sweep NAME [DIR] [--seeds A-B] [--OPTION v1,v2,...]... [--jobs N] [--svg FILE] [--keep]\n"
    "       nnsweep PROGRAM [DIR] --runs FOLDER [--example DIR] [--engine EXPDIR] [the same options]\n"
    "\n"
    "Runs experiment NAME once for every combination of the values listed for\n"
    "its options and of the seeds, each run with --quiet --no-wait --curve in a\n"
    "folder of its own, holding links to the pattern files of DIR (when no DIR\n"
    "is named, of the folder --example names: ./lab gives the example's). An\n"
    "experiment the engine runs is PROGRAM nnengine with --engine its folder.\n"
    "The\n"
    "runs' folders are in a new folder of this sweep's own, FOLDER/sweep.XXXXXX\n"
    "(./lab: build/sweeps/NAME/sweep.XXXXXX), taken away when the sweep ends,\n"
    "however it ends, unless --keep is given or a run writes a file named by\n"
    "--save-net, --states or --map: then it is kept, and the sweep says where.\n"
    "Where DIR holds nntestout.dat and the experiment's test pass takes goals,\n"
    "every run gets --test-goals nntestout.dat, unless --test-data or\n"
    "--test-goals is given. Then it prints a table, a row per run: the\n"
    "settings, the seed, the pass (from 0) of the first curve line where every\n"
    "presentation of the pass was right ('-' for never), the last pass's sse,\n"
    "and the test line where there is one (clusternet: the wins of each unit\n"
    "instead; an experiment of linear outputs: no count of right rows, its\n"
    "rmse besides). Then a line per setting: how many runs learned, the median\n"
    "pass of those that did, the median sse and test score.\n"
    "\n"
    "  --seeds LIST     the seeds, as A-B or a list such as 1,4,7-9 (0 to 65535;\n"
    "                   default 1-10)\n"
    "  --OPTION LIST    any option of the experiment that takes a value, with\n"
    "                   the values to try, separated by commas:\n"
    "                   --momentum 0,0.9  --order file,random  --rate 0.1,0.25\n"
    "  --jobs N         N runs at a time (default: every core, here %ld)\n"
    "  --svg FILE       draw the passes until every row was right, per setting,\n"
    "                   as an SVG picture: a dot per run, the median a bar, the\n"
    "                   runs that never got there apart above the plot; never\n"
    "                   a file the runs read\n"
    "  --keep           keep the runs' folders (their curves, standard output\n"
    "                   and error)\n"
    "  -h, --help       print this text\n"
    "\n"
    "The sweep gives every run --seed, --curve, --quiet and --no-wait itself.\n"
    "A file --save-net, --states or --map names is a plain file name: each run\n"
    "writes its own in its folder. A run that fails is shown as failed with its\n"
    "exit status, and its reason (the last line it wrote on standard error) is\n"
    "told; the sweep goes on. A sweep makes at most 100,000 runs. Ctrl-C ends\n"
    "every run the sweep started.\n"
    "\n"
    "Exit status: 0; 1 when a run failed or the picture could not be written;\n"
    "2 for a usage error (nothing is run).\n";

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "nnsweep: %s\n", Message.c_str());
  std::exit(2);
}

// One option swept over its values, in the order given.
struct Swept {
  std::string Name;  // without the dashes
  std::vector<std::string> Values;
};

struct Sweep {
  std::string Program, Dir, Runs, Svg;
  std::string Example;          // --example: the folder when no DIR is named
  std::string Engine;           // --engine: the experiment's folder, which PROGRAM (nnengine) is given first
  std::vector<fs::path> Files;  // the pattern files of Dir, linked into every run's folder
  std::vector<int> Seeds;
  std::vector<Swept> Options;
  long Jobs = 0;
  bool TestGoals = false;  // every run gets --test-goals nntestout.dat
  bool Keep = false;       // --keep: the runs' folders stay
};

// The command line of a run of S: the program (and, for the engine, the
// experiment's folder), then More.
std::vector<std::string> Command(const Sweep& S, std::vector<std::string> More) {
  std::vector<std::string> Args{S.Program};
  if (!S.Engine.empty()) Args.push_back(S.Engine);
  Args.insert(Args.end(), More.begin(), More.end());
  return Args;
}

// The name the sweep tells: the experiment's.
std::string NameOf(const Sweep& S) { return fs::path(S.Engine.empty() ? S.Program : S.Engine).filename().string(); }

// The options that name a record a run writes beside its curve: a sweep
// that gives one keeps its runs' folders, where the records are.
bool IsRecord(const std::string& Option) { return Option == "save-net" || Option == "states" || Option == "map"; }

// The most runs one sweep makes: every run is a folder of links and a
// process, and its plan a few hundred bytes.
constexpr long double MAXRUNS = 100'000;

// Every core this process may run on.
long Cores() {
  cpu_set_t Set;
  if (sched_getaffinity(0, sizeof Set, &Set) == 0) return CPU_COUNT(&Set);
  return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

bool ParseWhole(const std::string& Text, long Min, long Max, long& Value) {
  if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  Value = std::strtol(Text.c_str(), nullptr, 10);
  return Value >= Min && Value <= Max;
}

// The items of a comma-separated list; none may be empty or repeated.
std::vector<std::string> Items(const std::string& Option, const std::string& Text) {
  std::vector<std::string> Out;
  std::set<std::string> Listed;
  size_t Start = 0;
  for (;;) {
    const size_t Comma = Text.find(',', Start);
    const std::string Item = Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
    if (Item.empty()) Fail("--" + Option + ": '" + Text + "' has an empty value (values are separated by commas)");
    if (!Listed.insert(Item).second) Fail("--" + Option + ": '" + Item + "' is listed twice in '" + Text + "'");
    Out.push_back(Item);
    if (Comma == std::string::npos) return Out;
    Start = Comma + 1;
  }
}

// "1-10", "3" or "1,4,7-9": seeds from 0 to 65535, each once.
std::vector<int> ParseSeeds(const std::string& Text) {
  std::vector<int> Seeds;
  std::set<long> Listed;
  const std::string Allowed = "a seed from 0 to 65535 or a range A-B of them";
  for (const std::string& Item : Items("seeds", Text)) {
    const size_t Dash = Item.find('-');
    long First = 0, Last = 0;
    if (!ParseWhole(Item.substr(0, Dash), 0, 65535, First) ||
        !ParseWhole(Dash == std::string::npos ? Item : Item.substr(Dash + 1), 0, 65535, Last))
      Fail("--seeds: '" + Item + "' is not " + Allowed);
    if (Last < First) Fail("--seeds: '" + Item + "' ends before it begins");
    for (long s = First; s <= Last; s++) {
      if (!Listed.insert(s).second) Fail("--seeds: seed " + std::to_string(s) + " is listed twice in '" + Text + "'");
      Seeds.push_back(static_cast<int>(s));
    }
  }
  return Seeds;
}

// Options the sweep gives every run itself, or that make no sense in one.
const char* Refused(const std::string& Name) {
  if (Name == "seed") return "the sweep gives each run its seed: list them with --seeds";
  if (Name == "curve" || Name == "quiet" || Name == "no-wait")
    return "the sweep gives every run --curve, --quiet and --no-wait itself";
  if (Name == "load-net") return "every run starts from the network its seed builds";
  if (Name == "version") return "not an option of a run";
  return nullptr;
}

Sweep ParseArgs(int argc, char** argv) {
  Sweep S;
  S.Jobs = Cores();
  std::vector<std::string> Plain;
  bool SeedsGiven = false;
  for (int i = 1; i < argc; i++) {
    std::string Arg = argv[i], Value;
    if (Arg == "-h" || Arg == "--help") {
      std::printf(HELP, Cores());
      std::exit(nn::StandardOutputChecked(0));
    }
    if (Arg.rfind("--", 0) != 0 || Arg == "--") {
      Plain.push_back(Arg);
      continue;
    }
    std::string Name = Arg.substr(2);
    const size_t Equals = Name.find('=');
    if (Equals != std::string::npos) Value = Name.substr(Equals + 1), Name = Name.substr(0, Equals);
    if (const char* Why = Refused(Name)) Fail("--" + Name + ": " + Why);
    if (Name == "keep") {
      if (Equals != std::string::npos) Fail("--keep takes no value");
      S.Keep = true;
      continue;
    }
    if (Equals == std::string::npos) {
      if (i + 1 >= argc) Fail("--" + Name + " needs a value (see nnsweep --help)");
      Value = argv[++i];
    }
    if (Name == "runs") {
      S.Runs = Value;
    } else if (Name == "example") {
      S.Example = Value;
    } else if (Name == "engine") {
      if (Value.empty()) Fail("--engine: the folder's name is empty");
      S.Engine = fs::absolute(Value).lexically_normal().string();
    } else if (Name == "svg") {
      if (Value.empty()) Fail("--svg: the file name is empty");
      S.Svg = Value;
    } else if (Name == "jobs") {
      if (!ParseWhole(Value, 1, 4096, S.Jobs)) Fail("--jobs: '" + Value + "' is not a whole number from 1 to 4096");
    } else if (Name == "seeds") {
      S.Seeds = ParseSeeds(Value);
      SeedsGiven = true;
    } else {
      if (Name.empty()) Fail("'" + Arg + "' names no option");
      for (const Swept& O : S.Options)
        if (O.Name == Name) Fail("--" + Name + " is given twice: list all its values once, separated by commas");
      S.Options.push_back({Name, Items(Name, Value)});
    }
  }
  if (Plain.size() == 1 && !S.Example.empty()) Plain.push_back(S.Example);
  if (Plain.size() != 2 || S.Runs.empty())
    Fail(
        "usage: nnsweep PROGRAM [DIR] --runs FOLDER [--example DIR] [--engine EXPDIR] [OPTION...] (see nnsweep "
        "--help)");
  if (Plain[1].empty()) Fail("the folder of pattern files is named by an empty word");
  // Each run starts in its own folder: the program is found from anywhere.
  S.Program = fs::absolute(Plain[0]).lexically_normal().string();
  S.Dir = Plain[1];
  if (!SeedsGiven) S.Seeds = ParseSeeds("1-10");
  return S;
}

// 1234567 as "1,234,567".
std::string Grouped(long double n) {
  char Digits[64];
  std::snprintf(Digits, sizeof Digits, "%.0Lf", n);
  std::string Out = Digits;
  for (size_t At = Out.size(); At > 3; At -= 3) Out.insert(At - 3, ",");
  return Out;
}

// The runs the values and seeds make, counted before any is planned: a
// product of the values' counts can be far beyond what memory holds.
void CheckPlanSize(const Sweep& S) {
  long double Runs = static_cast<long double>(S.Seeds.size());
  for (const Swept& O : S.Options) Runs *= static_cast<long double>(O.Values.size());
  if (Runs > MAXRUNS)
    Fail("the values and seeds listed make " + Grouped(Runs) + " runs; a sweep makes at most " + Grouped(MAXRUNS));
}

// The pattern files of a folder: its regular files named *.dat.
std::vector<fs::path> PatternFiles(const std::string& Dir) {
  std::error_code Error;
  if (!fs::is_directory(Dir, Error)) Fail(Dir + " is not a folder");
  std::vector<fs::path> Files;
  for (const fs::directory_entry& E : fs::directory_iterator(Dir, Error))
    if (E.is_regular_file(Error) && E.path().extension() == ".dat") Files.push_back(E.path());
  if (Error) Fail("cannot read the folder " + Dir + ": " + Error.message());
  if (Files.empty()) Fail(Dir + " holds no pattern files (*.dat)");
  std::sort(Files.begin(), Files.end());
  return Files;
}

std::vector<char*> Argv(const std::vector<std::string>& Args) {
  std::vector<char*> Out;
  for (const std::string& a : Args) Out.push_back(const_cast<char*>(a.c_str()));
  Out.push_back(nullptr);
  return Out;
}

// Runs Args[0] with Args to its end, its output discarded; returns its exit
// status (-1 when it could not run or was ended by a signal) and the first
// line it wrote on standard error.
int Check(const std::vector<std::string>& Args, std::string& Said) {
  int Pipe[2];
  if (pipe(Pipe) != 0) Fail(std::string("cannot make a pipe: ") + std::strerror(errno));
  std::vector<char*> Av = Argv(Args);
  const pid_t Pid = fork();
  if (Pid == 0) {
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Null, 1);
    dup2(Pipe[1], 2);
    close(Pipe[0]);
    execv(Av[0], Av.data());
    _exit(127);
  }
  close(Pipe[1]);
  Said.clear();
  char Buffer[4096];
  for (ssize_t n; (n = read(Pipe[0], Buffer, sizeof Buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    Said.append(Buffer, static_cast<size_t>(n));
  }
  close(Pipe[0]);
  int Status = 0;
  while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  Said = Said.substr(0, Said.find('\n'));
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// A record is written by every run in its own folder, beside the files the
// sweep keeps of it: a name with a folder in it would have every run write
// the one file, or none. A record is written through a link, so one named
// as a pattern file would be written into the user's file (the program
// refuses the files it reads, not the others of DIR).
void CheckRecordNames(const Sweep& S) {
  for (const Swept& O : S.Options)
    for (const std::string& Value : O.Values) {
      if (!IsRecord(O.Name)) continue;
      if (Value.find('/') != std::string::npos)
        Fail("--" + O.Name + ": '" + Value + "': each run writes its own file in its own folder, " +
             "so give a file name without a folder");
      if (Value == "stdout" || Value == "stderr" || Value == "curve.tsv")
        Fail("--" + O.Name + ": '" + Value + "' is a file the sweep keeps of every run: name another");
      for (const fs::path& F : S.Files)
        if (Value == F.filename())
          Fail("--" + O.Name + ": '" + Value + "' is a pattern file of " + S.Dir +
               ", linked into every run's folder: name another");
    }
}

// The picture, before any run: a file that can be written, and none the
// runs read (the pattern files, the program, a file a value names, read
// where the runs read it: in their folder, whose pattern files are DIR's).
void CheckPicture(const Sweep& S) {
  std::error_code Error;
  if (fs::is_directory(S.Svg, Error)) Fail("--svg: " + S.Svg + " is a folder");
  const bool Exists = fs::exists(S.Svg, Error);
  if (access(Exists ? S.Svg.c_str() : fs::absolute(S.Svg).parent_path().c_str(), W_OK) != 0)
    Fail("--svg: cannot write " + S.Svg + ": " + std::strerror(errno));
  std::vector<fs::path> Read = S.Files;
  Read.push_back(S.Program);
  for (const Swept& O : S.Options)
    for (const std::string& Value : O.Values) Read.push_back(fs::path(S.Dir) / Value);  // an absolute Value is itself
  if (S.TestGoals) Read.push_back(fs::path(S.Dir) / "nntestout.dat");
  for (const fs::path& F : Read)
    if (Exists && fs::equivalent(S.Svg, F, Error))
      Fail("--svg: " + S.Svg + " is a file the runs read: name another picture file");
  // The experiments that learn by backpropagation are those whose curve
  // counts the right rows the picture draws.
  std::string Said;
  if (Check(Command(S, {"--momentum", "0", "--version"}), Said) != 0)
    Fail("--svg: " + NameOf(S) + " learns without goals: its curve counts no right rows to draw");
}

// Each value, and the test goals, as the program's own parser takes them.
// The few checks it makes of options together, which --version skips, are
// made here.
void CheckValues(Sweep& S) {
  if (access(S.Program.c_str(), X_OK) != 0) Fail("cannot run " + S.Program + ": " + std::strerror(errno));
  std::string Said;
  if (Check(Command(S, {"--version"}), Said) != 0)
    Fail(S.Program + (S.Engine.empty() ? "" : " " + S.Engine) + " does not run as an experiment of the lab");
  // A user who names the test rows or their goals chooses them: the default
  // goals would score other rows against the wrong ones.
  const bool Named = std::any_of(S.Options.begin(), S.Options.end(),
                                 [](const Swept& O) { return O.Name == "test-data" || O.Name == "test-goals"; });
  std::error_code Error;
  if (!Named && fs::is_regular_file(fs::path(S.Dir) / "nntestout.dat", Error))
    S.TestGoals = Check(Command(S, {"--test-goals", "nntestout.dat", "--version"}), Said) == 0;
  bool SavesNet = false, Every = false;
  for (const Swept& O : S.Options) {
    SavesNet |= O.Name == "save-net";
    Every |= O.Name == "every";
    for (const std::string& Value : O.Values) {
      if (Check(Command(S, {"--" + O.Name, Value, "--version"}), Said) != 0)
        Fail(Said.empty() ? "--" + O.Name + " " + Value + ": refused by " + S.Program : Said);
      long Passes = 0;
      if (O.Name == "passes" && ParseWhole(Value, 0, 0, Passes))
        Fail("--passes: 0 trains nothing, and a sweep's runs start from their seed's network");
    }
  }
  if (Every && !SavesNet) Fail("--every saves the network every K passes: give --save-net a file name too");
  CheckRecordNames(S);
  if (!S.Svg.empty()) CheckPicture(S);
}

// The seeds as the picture names them: "1-20", "1, 4, 7-9".
std::string SeedsText(const std::vector<int>& Seeds) {
  std::string Out;
  for (size_t i = 0; i < Seeds.size();) {
    size_t j = i;
    while (j + 1 < Seeds.size() && Seeds[j + 1] == Seeds[j] + 1) j++;
    Out += (i ? ", " : "") + std::to_string(Seeds[i]) + (j > i ? "-" + std::to_string(Seeds[j]) : "");
    i = j + 1;
  }
  return Out;
}

}  // namespace

// ---------------------------------------------------------------------------
// The runs.

namespace {

struct Run {
  std::vector<std::string> Values;  // one per swept option
  size_t Setting = 0;               // index of the combination of values
  int Seed = 0;
  fs::path Folder;
  pid_t Pid = 0;
  int Status = -1;  // exit status, or 128 + signal
  bool Done = false;
  sweep::Outcome Result;
};

// A folder name: the settings and the seed, with anything but letters,
// digits and . _ - + = , made '_'.
std::string FolderName(const Sweep& S, const Run& R) {
  std::string Name;
  for (size_t o = 0; o < S.Options.size(); o++) Name += S.Options[o].Name + "=" + R.Values[o] + ",";
  Name += "seed=" + std::to_string(R.Seed);
  for (char& c : Name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("._-+=,", c) == nullptr) c = '_';
  return Name;
}

// Every combination of the values (the last option's changing fastest),
// each with every seed, its folder in Folder.
std::vector<Run> PlanRuns(const Sweep& S, const fs::path& Folder) {
  size_t Settings = 1;
  for (const Swept& O : S.Options) Settings *= O.Values.size();
  std::vector<Run> Runs;
  std::set<std::string> Names;
  for (size_t k = 0; k < Settings; k++) {
    std::vector<std::string> Values(S.Options.size());
    for (size_t o = S.Options.size(), Rest = k; o-- > 0; Rest /= S.Options[o].Values.size())
      Values[o] = S.Options[o].Values[Rest % S.Options[o].Values.size()];
    for (int Seed : S.Seeds) {
      Run R{Values, k, Seed, {}, 0, -1, false, {}};
      std::string Name = FolderName(S, R);
      while (!Names.insert(Name).second) Name += "_";  // values that differ only where they were made '_'
      R.Folder = Folder / Name;
      Runs.push_back(R);
    }
  }
  return Runs;
}

void Nothing(int) {}

// The ending signals (those not ignored when the sweep began, as SIGHUP is
// under nohup) and SIGCHLD, held back from before the sweep's folder is
// made until it is taken away, and taken in the sweep's loop: so a stop
// never comes between a run's start and its record, nor leaves the folder
// behind. Before: the mask the runs are given back.
struct Held {
  sigset_t Stops, All, Before;
};

Held HoldSignals() {
  Held H;
  sigemptyset(&H.Stops);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    if (!nnundo::Ignored(Signal)) sigaddset(&H.Stops, Signal);
  H.All = H.Stops;
  sigaddset(&H.All, SIGCHLD);
  signal(SIGCHLD, Nothing);  // held back, not discarded
  sigprocmask(SIG_BLOCK, &H.All, &H.Before);
  return H;
}

// An ending signal that came while the signals were held, taken; or 0.
int TakeStop(const Held& H) {
  const timespec Now{0, 0};
  const int Signal = sigtimedwait(&H.Stops, nullptr, &Now);
  return Signal > 0 ? Signal : 0;
}

// The folder this sweep made for its runs, and whether it stays; taken
// away at exit, however the sweep ends, unless it stays.
fs::path Made;
bool Stays = false;

void TakeAway() {
  std::error_code Error;
  if (!Made.empty() && !Stays) fs::remove_all(Made, Error);
  Made.clear();
}

// A new folder in Runs (made if need be, and never taken away: other
// sweeps may share it): Runs/sweep.XXXXXX, its name this sweep's alone.
fs::path MakeFolder(const Sweep& S) {
  std::error_code Error;
  fs::create_directories(S.Runs, Error);
  std::string Template = (fs::path(S.Runs) / "sweep.XXXXXX").string();
  if (Error || mkdtemp(Template.data()) == nullptr)
    Fail("cannot make a folder in " + S.Runs + ": " + (Error ? Error.message() : std::strerror(errno)));
  Made = Template;
  std::atexit(TakeAway);
  return Made;
}

// A new folder for each run with the pattern files, before any starts.
// Returns an ending signal that came meanwhile (then no run starts), or 0.
// Each file is a symbolic link to DIR's, by its absolute path: every run
// reads the one file (a table of 60,000 rows is not copied for each run),
// wherever the sweep's folder lies (a hard link cannot cross file
// systems). A run reads the file as it is then, so an edit made to DIR's
// file during the sweep reaches the runs that read after it (as it would
// through a hard link, the same file). No run writes
// through a link: the programs refuse a record that is a file they read,
// and CheckRecordNames any other pattern file; taking the folder away
// (remove_all) removes the links, not the files they name.
int PrepareFolders(const Sweep& S, const std::vector<Run>& Runs, const Held& H) {
  std::vector<fs::path> Targets;
  for (const fs::path& F : S.Files) Targets.push_back(fs::absolute(F));
  for (const Run& R : Runs) {
    if (const int Signal = TakeStop(H)) return Signal;
    std::error_code Error;
    fs::create_directory(R.Folder, Error);
    for (const fs::path& F : Targets)
      if (!Error) fs::create_symlink(F, R.Folder / F.filename(), Error);
    if (Error) Fail("cannot prepare " + R.Folder.string() + ": " + Error.message());
  }
  return 0;
}

std::vector<std::string> RunArgs(const Sweep& S, const Run& R) {
  std::vector<std::string> Args =
      Command(S, {"--quiet", "--no-wait", "--curve", "curve.tsv", "--seed", std::to_string(R.Seed)});
  for (size_t o = 0; o < S.Options.size(); o++) {
    Args.push_back("--" + S.Options[o].Name);
    Args.push_back(R.Values[o]);
  }
  if (S.TestGoals) Args.insert(Args.end(), {"--test-goals", "nntestout.dat"});
  return Args;
}

// Starts a run in its folder, in a process group of its own (so ending the
// sweep can end it and all it started), with the signals the sweep holds
// back given back to it. Standard output and error go to files there.
void Start(const Sweep& S, Run& R, const sigset_t& Before) {
  std::vector<std::string> Args = RunArgs(S, R);
  std::vector<char*> Av = Argv(Args);
  const std::string Out = (R.Folder / "stdout").string(), Err = (R.Folder / "stderr").string();
  const pid_t Pid = fork();
  if (Pid < 0) Fail(std::string("cannot start a run: ") + std::strerror(errno));
  if (Pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // nor does a run outlive a sweep killed outright
    sigprocmask(SIG_SETMASK, &Before, nullptr);
    signal(SIGCHLD, SIG_DFL);
    const int In = open("/dev/null", O_RDONLY);
    const int O = open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int E = open(Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (In < 0 || O < 0 || E < 0 || chdir(R.Folder.c_str()) != 0) _exit(126);
    dup2(In, 0);
    dup2(O, 1);
    dup2(E, 2);
    execv(Av[0], Av.data());
    const std::string Why = "nnsweep: cannot run " + Args[0] + ": " + std::strerror(errno) + "\n";
    if (write(2, Why.data(), Why.size()) < 0) _exit(127);
    _exit(127);
  }
  setpgid(Pid, Pid);  // as the child does: whichever comes first
  R.Pid = Pid;
}

// Where the progress line goes: standard error when it is a terminal, else
// the terminal itself when the user sits at one (standard input); -1 for
// nowhere. Never standard output.
int ProgressTerminal() {
  if (isatty(STDERR_FILENO)) return STDERR_FILENO;
  if (isatty(STDIN_FILENO)) return open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  return -1;
}

void ShowProgress(int Terminal, size_t Done, size_t Total, size_t Running, size_t Failed) {
  if (Terminal < 0) return;
  std::string Line = "\rnnsweep: " + std::to_string(Done) + " of " + std::to_string(Total) + " runs done, " +
                     std::to_string(Running) + " running";
  if (Failed > 0) Line += ", " + std::to_string(Failed) + " failed";
  Line += "\033[K";
  if (write(Terminal, Line.data(), Line.size()) < 0) return;
}

void EraseProgress(int Terminal) {
  if (Terminal >= 0 && write(Terminal, "\r\033[K", 4) < 0) return;
}

// Ends every run still going (its whole process group) and waits for them.
void EndRuns(std::vector<Run>& Runs) {
  for (const Run& R : Runs)
    if (R.Pid > 0 && !R.Done) kill(-R.Pid, SIGTERM);
  for (Run& R : Runs)
    if (R.Pid > 0 && !R.Done) {
      while (waitpid(R.Pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      R.Done = true;
    }
}

// Runs them all, Jobs at a time, taking the signals H holds back here one
// at a time. Returns the ending signal, or 0; the signals stay held.
int RunAll(const Sweep& S, std::vector<Run>& Runs, const Held& H) {
  const int Terminal = ProgressTerminal();
  size_t Next = 0, Running = 0, Finished = 0, Failed = 0;
  std::map<pid_t, size_t> Started;  // the runs under way, by process
  while (Finished < Runs.size()) {
    for (; Running < static_cast<size_t>(S.Jobs) && Next < Runs.size(); Next++, Running++) {
      Start(S, Runs[Next], H.Before);
      Started[Runs[Next].Pid] = Next;
    }
    ShowProgress(Terminal, Finished, Runs.size(), Running, Failed);
    siginfo_t Info;
    const int Signal = sigwaitinfo(&H.All, &Info);
    if (Signal > 0 && Signal != SIGCHLD) {
      EraseProgress(Terminal);
      EndRuns(Runs);
      std::fprintf(stderr, "nnsweep: ended by a signal after %zu of %zu runs; the %zu running were ended\n", Finished,
                   Runs.size(), Running);
      return Signal;
    }
    int Status = 0;
    for (pid_t Pid; (Pid = waitpid(-1, &Status, WNOHANG)) > 0;) {
      const auto Found = Started.find(Pid);
      if (Found == Started.end()) continue;
      Run& R = Runs[Found->second];
      R.Done = true;
      R.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
      Running--, Finished++;
      Failed += R.Status != 0;
    }
  }
  EraseProgress(Terminal);
  return 0;
}

// What a run's files say: its summary line, its test line and its curve.
void ReadRun(Run& R) {
  std::ifstream Out(R.Folder / "stdout");
  for (std::string Line; std::getline(Out, Line);) {
    if (Line.rfind("training: ", 0) == 0) sweep::ReadSummary(Line, R.Result);
    if (Line.rfind("test: ", 0) == 0) R.Result.Test = Line.substr(6);
  }
  std::string Error;
  if (!sweep::ReadCurve((R.Folder / "curve.tsv").string(), R.Result, Error)) R.Result.Problem = Error;
  if (R.Status != 0) {  // the reason: what a program tells last (a note may come before it)
    std::ifstream Err(R.Folder / "stderr");
    for (std::string Line; std::getline(Err, Line);)
      if (!Line.empty()) R.Result.Said = Line;
  }
}

// Whether a run wrote a record the sweep names: a stopped sweep's runs may
// have written none.
bool RecordWritten(const Sweep& S, const std::vector<Run>& Runs) {
  for (const Run& R : Runs)
    for (size_t o = 0; o < S.Options.size(); o++)
      if (IsRecord(S.Options[o].Name) && fs::exists(R.Folder / R.Values[o])) return true;
  return false;
}

// Where the runs stay, when they do: with --keep, or for the records a
// run wrote.
void TellKept(const Sweep& S) {
  if (!Stays || Made.empty()) return;
  std::vector<std::string> Records;
  for (const Swept& O : S.Options)
    if (IsRecord(O.Name)) Records.push_back("--" + O.Name);
  std::string Line = "nnsweep: the runs are kept in " + Made.string() + ", a folder each";
  for (size_t i = 0; i < Records.size(); i++)
    Line += (i == 0 ? ", with the files " : i + 1 == Records.size() ? " and " : ", ") + Records[i];
  if (!Records.empty()) Line += Records.size() == 1 ? " names" : " name";
  std::fprintf(stderr, "%s\n", Line.c_str());
}

// The end of a sweep an ending signal stopped: its folder taken away (or
// told, when it stays), then the sweep ends by that signal.
[[noreturn]] void Stopped(const Sweep& S, int Signal, const Held& H) {
  TellKept(S);
  TakeAway();
  sigprocmask(SIG_SETMASK, &H.Before, nullptr);
  signal(Signal, SIG_DFL);
  raise(Signal);
  std::_Exit(128 + Signal);
}

}  // namespace

int main(int argc, char** argv) {
  nn::HoldClosedStreams();
  Sweep S = ParseArgs(argc, argv);
  CheckPlanSize(S);
  S.Files = PatternFiles(S.Dir);
  CheckValues(S);
  const Held H = HoldSignals();
  std::vector<Run> Runs = PlanRuns(S, MakeFolder(S));
  if (const int Signal = PrepareFolders(S, Runs, H)) Stopped(S, Signal, H);
  Stays = S.Keep || std::any_of(S.Options.begin(), S.Options.end(), [](const Swept& O) { return IsRecord(O.Name); });
  const std::string Name = NameOf(S);
  std::fprintf(stderr, "nnsweep: %zu runs of %s in %s, %ld at a time\n", Runs.size(), Name.c_str(), Made.c_str(),
               std::min<long>(S.Jobs, static_cast<long>(Runs.size())));
  const auto Began = std::chrono::steady_clock::now();
  if (const int Signal = RunAll(S, Runs, H)) {
    Stays = S.Keep || RecordWritten(S, Runs);
    Stopped(S, Signal, H);
  }
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Began).count();
  sweep::Table T;
  for (const Swept& O : S.Options) T.Options.push_back(O.Name);
  for (Run& R : Runs) {
    ReadRun(R);
    if (R.Status != 0)
      std::fprintf(stderr, "nnsweep: %s failed (exit status %d)%s%s\n", R.Folder.filename().c_str(), R.Status,
                   R.Result.Said.empty() ? "" : ": ", R.Result.Said.c_str());
    else if (!R.Result.Problem.empty())
      std::fprintf(stderr, "nnsweep: %s failed: %s\n", R.Folder.filename().c_str(), R.Result.Problem.c_str());
    T.Rows.push_back({R.Values, R.Setting, R.Seed, R.Status, R.Result});
  }
  std::fprintf(stderr, "nnsweep: %zu runs in %.2f s\n", Runs.size(), Seconds);
  TellKept(S);
  std::fputs(sweep::FormatTable(T).c_str(), stdout);
  int Exit = 0;
  for (const Run& R : Runs) Exit |= R.Status != 0 || !R.Result.Problem.empty();
  const bool Counted = std::any_of(T.Rows.begin(), T.Rows.end(), [](const auto& R) { return R.Result.CountsRight(); });
  if (!S.Svg.empty() && !Counted) {
    std::fprintf(stderr, "nnsweep: --svg: no run told a count of right rows to draw; no picture written\n");
    Exit = 1;
  } else if (!S.Svg.empty()) {
    std::ofstream Svg(S.Svg, std::ios::binary);
    Svg << sweep::Picture(T, Name, SeedsText(S.Seeds));
    Svg.close();
    if (!Svg) {
      std::fprintf(stderr, "nnsweep: cannot write %s: %s\n", S.Svg.c_str(), std::strerror(errno));
      Exit = 1;
    }
  }
  Exit = nn::StandardOutputChecked(Exit);
  TakeAway();
  // A stop that came after the last run is taken once the folder is gone.
  if (const int Signal = TakeStop(H)) Stopped(S, Signal, H);
  return Exit;
}
