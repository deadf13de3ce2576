// nnsweep: what ./lab sweep does. It runs one experiment for every
// combination of the values given to its options and of the seeds, several
// runs at a time, each in a folder of its own holding a copy of the pattern
// files, and prints what each run learned and a line per setting.
//
//   nnsweep PROGRAM DIR --runs FOLDER [--seeds A-B] [--OPTION v1,v2,...]...
//           [--jobs N] [--svg FILE]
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

namespace fs = std::filesystem;

namespace {

const char* HELP =
    "Usage: ./lab sweep NAME [DIR] [--seeds A-B] [--OPTION v1,v2,...]... [--jobs N] [--svg FILE]\n"
    "       nnsweep PROGRAM [DIR] --runs FOLDER [--example DIR] [the same options]\n"
    "\n"
    "Runs experiment NAME once for every combination of the values listed for\n"
    "its options and of the seeds, each run with --quiet --no-wait --curve in a\n"
    "folder of its own under FOLDER (./lab: build/sweeps/NAME/), holding a copy\n"
    "of the pattern files of DIR (when no DIR is named, of the folder --example\n"
    "names: ./lab gives the example's). Where DIR holds nntestout.dat and the\n"
    "experiment's test pass takes goals, every run gets --test-goals\n"
    "nntestout.dat, unless --test-data or --test-goals is given. Then it prints\n"
    "a table, a row per run: the settings, the seed, the pass (from 0) of the\n"
    "first curve line where every presentation of the pass was right ('-' for\n"
    "never), the last pass's sse, and the test line where there is one\n"
    "(clusternet: the wins of each unit instead; an experiment of linear\n"
    "outputs: no count of right rows, its rmse besides). Then a line per\n"
    "setting: how many runs learned, the median pass of those that did, the\n"
    "median sse and test score.\n"
    "\n"
    "  --seeds LIST     the seeds, as A-B or a list such as 1,4,7-9 (0 to 65535;\n"
    "                   default 1-10)\n"
    "  --OPTION LIST    any option of the experiment that takes a value, with\n"
    "                   the values to try, separated by commas:\n"
    "                   --momentum 0,0.9  --order file,random  --rate 0.1,0.25\n"
    "  --jobs N         N runs at a time (default: every core, here %ld)\n"
    "  --svg FILE       draw the passes until every row was right, per setting,\n"
    "                   as an SVG picture: a dot per run, the median a bar, the\n"
    "                   runs that never got there apart above the plot\n"
    "  -h, --help       print this text\n"
    "\n"
    "The sweep gives every run --seed, --curve, --quiet and --no-wait itself.\n"
    "A run that fails is shown as failed with its exit status, and the sweep\n"
    "goes on. Ctrl-C ends every run the sweep started.\n"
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
  std::string Example;  // --example: the folder when no DIR is named
  std::vector<int> Seeds;
  std::vector<Swept> Options;
  long Jobs = 0;
  bool TestGoals = false;  // every run gets --test-goals nntestout.dat
};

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
  size_t Start = 0;
  for (;;) {
    const size_t Comma = Text.find(',', Start);
    const std::string Item = Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
    if (Item.empty()) Fail("--" + Option + ": '" + Text + "' has an empty value (values are separated by commas)");
    if (std::find(Out.begin(), Out.end(), Item) != Out.end())
      Fail("--" + Option + ": '" + Item + "' is listed twice in '" + Text + "'");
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
    if (Equals == std::string::npos) {
      if (i + 1 >= argc) Fail("--" + Name + " needs a value (see nnsweep --help)");
      Value = argv[++i];
    }
    if (Name == "runs") {
      S.Runs = Value;
    } else if (Name == "example") {
      S.Example = Value;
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
    Fail("usage: nnsweep PROGRAM [DIR] --runs FOLDER [--example DIR] [OPTION...] (see nnsweep --help)");
  if (Plain[1].empty()) Fail("the folder of pattern files is named by an empty word");
  // Each run starts in its own folder: the program is found from anywhere.
  S.Program = fs::absolute(Plain[0]).lexically_normal().string();
  S.Dir = Plain[1];
  if (!SeedsGiven) S.Seeds = ParseSeeds("1-10");
  return S;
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

// Each value, and the test goals, as the program's own parser takes them.
// The few checks it makes of options together, which --version skips, are
// made here.
void CheckValues(Sweep& S) {
  if (access(S.Program.c_str(), X_OK) != 0) Fail("cannot run " + S.Program + ": " + std::strerror(errno));
  std::string Said;
  if (Check({S.Program, "--version"}, Said) != 0) Fail(S.Program + " does not run as an experiment of the lab");
  // A user who names the test rows or their goals chooses them: the default
  // goals would score other rows against the wrong ones.
  const bool Named = std::any_of(S.Options.begin(), S.Options.end(),
                                 [](const Swept& O) { return O.Name == "test-data" || O.Name == "test-goals"; });
  std::error_code Error;
  if (!Named && fs::is_regular_file(fs::path(S.Dir) / "nntestout.dat", Error))
    S.TestGoals = Check({S.Program, "--test-goals", "nntestout.dat", "--version"}, Said) == 0;
  bool SavesNet = false, Every = false;
  for (const Swept& O : S.Options) {
    SavesNet |= O.Name == "save-net";
    Every |= O.Name == "every";
    for (const std::string& Value : O.Values) {
      if (Check({S.Program, "--" + O.Name, Value, "--version"}, Said) != 0)
        Fail(Said.empty() ? "--" + O.Name + " " + Value + ": refused by " + S.Program : Said);
      long Passes = 0;
      if (O.Name == "passes" && ParseWhole(Value, 0, 0, Passes))
        Fail("--passes: 0 trains nothing, and a sweep's runs start from their seed's network");
    }
  }
  if (Every && !SavesNet) Fail("--every saves the network every K passes: give --save-net a file name too");
  if (!S.Svg.empty() && access(fs::absolute(S.Svg).parent_path().c_str(), W_OK) != 0)
    Fail("--svg: cannot write " + S.Svg + ": " + std::strerror(errno));
  // The experiments that learn by backpropagation are those whose curve
  // counts the right rows the picture draws.
  if (!S.Svg.empty() && Check({S.Program, "--momentum", "0", "--version"}, Said) != 0)
    Fail("--svg: " + fs::path(S.Program).filename().string() +
         " learns without goals: its curve counts no right rows to draw");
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
// each with every seed.
std::vector<Run> PlanRuns(const Sweep& S) {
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
      R.Folder = fs::path(S.Runs) / Name;
      Runs.push_back(R);
    }
  }
  return Runs;
}

// A fresh folder for each run with the pattern files, before any starts.
void PrepareFolders(const Sweep& S, const std::vector<Run>& Runs) {
  const std::vector<fs::path> Files = PatternFiles(S.Dir);
  for (const Run& R : Runs) {
    std::error_code Error;
    fs::remove_all(R.Folder, Error);
    fs::create_directories(R.Folder, Error);
    for (const fs::path& F : Files)
      if (!Error) fs::copy_file(F, R.Folder / F.filename(), fs::copy_options::overwrite_existing, Error);
    if (Error) Fail("cannot prepare " + R.Folder.string() + ": " + Error.message());
  }
}

std::vector<std::string> RunArgs(const Sweep& S, const Run& R) {
  std::vector<std::string> Args{S.Program,   "--quiet", "--no-wait",           "--curve",
                                "curve.tsv", "--seed",  std::to_string(R.Seed)};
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

void Nothing(int) {}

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

// Runs them all, Jobs at a time. The ending signals and SIGCHLD are held
// back and taken here one at a time, so a Ctrl-C never comes between a
// run's start and its record. Returns the ending signal, or 0.
int RunAll(const Sweep& S, std::vector<Run>& Runs) {
  sigset_t Held, Before;
  sigemptyset(&Held);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&Held, Signal);
  signal(SIGCHLD, Nothing);  // held back, not discarded
  sigprocmask(SIG_BLOCK, &Held, &Before);
  const int Terminal = ProgressTerminal();
  size_t Next = 0, Running = 0, Finished = 0, Failed = 0;
  std::map<pid_t, size_t> Started;  // the runs under way, by process
  while (Finished < Runs.size()) {
    for (; Running < static_cast<size_t>(S.Jobs) && Next < Runs.size(); Next++, Running++) {
      Start(S, Runs[Next], Before);
      Started[Runs[Next].Pid] = Next;
    }
    ShowProgress(Terminal, Finished, Runs.size(), Running, Failed);
    siginfo_t Info;
    const int Signal = sigwaitinfo(&Held, &Info);
    if (Signal == SIGINT || Signal == SIGTERM || Signal == SIGHUP) {
      EraseProgress(Terminal);
      EndRuns(Runs);
      sigprocmask(SIG_SETMASK, &Before, nullptr);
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
  sigprocmask(SIG_SETMASK, &Before, nullptr);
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
  if (R.Status != 0) {
    std::ifstream Err(R.Folder / "stderr");
    std::getline(Err, R.Result.Said);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Sweep S = ParseArgs(argc, argv);
  CheckValues(S);
  std::vector<Run> Runs = PlanRuns(S);
  PrepareFolders(S, Runs);
  const std::string Name = fs::path(S.Program).filename().string();
  std::fprintf(stderr, "nnsweep: %zu runs of %s in %s, %ld at a time\n", Runs.size(), Name.c_str(), S.Runs.c_str(),
               std::min<long>(S.Jobs, static_cast<long>(Runs.size())));
  const auto Began = std::chrono::steady_clock::now();
  if (const int Signal = RunAll(S, Runs)) {
    signal(Signal, SIG_DFL);
    raise(Signal);
    return 128 + Signal;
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
  return nn::StandardOutputChecked(Exit);
}
