// nnview watch: a program of the lab trains while the terminal shows its
// learning curve so far, its network as a Hinton diagram, the pass reached
// and the latest measures, redrawn in place a few times a second.
//
// The program runs with --no-wait in the current folder. It writes its
// curve into a file nnview reads as it grows (the program flushes its curve
// at least every 100 ms) and saves its network every K
// passes (--save-net --every K, each save whole, renamed into place), which
// nnview reads again whenever it changed. A --curve or --save-net the user
// gave the program is kept, and nnview follows that file instead.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "nnfiles.h"
#include "nnviewdraw.h"
#include "nnviewio.h"
#include "nnviewmap.h"
#include "nnviewwords.h"

namespace nnview {

// What the screen shows: the curve so far (thinned to at most 2,000 rows,
// spread evenly, the latest always kept), the network last saved, and the
// run's total passes and rows per pass where known.
struct WatchState {
  Curve Series;
  std::vector<double> Latest;  // the last line of the curve
  long Stride = 1, Seen = 0;   // every Stride-th line is kept; lines read
  Network Net;
  bool HaveNet = false;
  Map Plane;  // the map last written, of a network with two inputs
  bool HaveMap = false;
  long Passes = 0;        // of the run; 0 when not known
  long PerPass = 0;       // presentations a pass; 0 when not known
  std::string Program;    // its name, as the user gave it
  std::string Ending;     // what the last line says when the run is over
  bool TakesMap = false;  // the program writes a map (--map): its network has two inputs
};

// Adds one line of a curve file to the state: the comment, the column
// names, or a pass. Lines that do not parse are passed over (the file is
// being written: a line is whole, but the user's file may be anything). A
// pass's line is read only when it is kept (Last: it is the latest so far).
inline void AddCurveLine(WatchState& W, std::string_view Line, bool Last) {
  if (Line.empty()) return;
  if (Line.substr(0, 2) == "# ") {
    W.Series.About = nn::EscapedControls(std::string(Line.substr(2)));  // (it is printed)
    if (const long Passes = nn::CurvePasses(W.Series.About); Passes != 0) W.Passes = Passes;
    return;
  }
  if (W.Series.Columns.empty()) {  // "pass" and at least one more, or not a curve's names
    const std::vector<std::string> Names = Words(nn::EscapedControls(std::string(Line)), '\t');
    if (nn::CurveColumns(Names)) W.Series.Columns = Names;
    return;
  }
  const bool Kept = W.Seen++ % W.Stride == 0;
  if (!Kept && !Last) return;  // (the lines passed over are not even copied)
  std::vector<double> Row;
  std::string Bad;
  if (!nn::CurveRow(std::string(Line), W.Series.Columns.size(), Row, Bad)) return;
  if (Last) W.Latest = Row;
  if (Kept) W.Series.Rows.push_back(Row);
  if (W.Series.Rows.size() >= 2000) {  // half of them, and every other line from now on
    std::vector<std::vector<double>> Kept;
    for (size_t i = 0; i < W.Series.Rows.size(); i += 2) Kept.push_back(W.Series.Rows[i]);
    W.Series.Rows = Kept;
    W.Stride *= 2;
  }
}

// Reads what the curve file holds beyond what was read before, line by
// line (a line not yet ended waits for the rest of it), a block at a time:
// no more than a block and a line are held, and a line longer than a
// curve's is passed over.
struct CurveFollower {
  int Fd = -1;
  std::string Pending;
  void Read(WatchState& W) {
    char Buffer[1 << 16];
    for (ssize_t n; (n = read(Fd, Buffer, sizeof Buffer)) > 0;) {
      Pending.append(Buffer, static_cast<size_t>(n));
      Take(W);
    }
  }
  void Take(WatchState& W) {
    const size_t LastEnd = Pending.rfind('\n');
    if (LastEnd == std::string::npos) {
      if (Pending.size() > nn::CURVELINE) Pending.clear();
      return;
    }
    size_t Start = 0;
    for (size_t End; Start <= LastEnd; Start = End + 1) {
      End = Pending.find('\n', Start);
      AddCurveLine(W, std::string_view(Pending).substr(Start, End - Start), End == LastEnd);
    }
    Pending.erase(0, LastEnd + 1);
  }
};

// A file written whole and renamed into place (the network, the map),
// read again whenever it changed: another inode, or another time or size.
template <class T, bool (*ReadFile)(const std::string&, T&, std::string&)>
struct Follower {
  std::string File;
  struct stat Last {};
  // Reads the file into Into when it changed since Into was read (Have).
  void Read(T& Into, bool& Have) {
    struct stat Now {};
    if (File.empty() || stat(File.c_str(), &Now) != 0) return;
    if (Have && Now.st_ino == Last.st_ino && Now.st_mtim.tv_sec == Last.st_mtim.tv_sec &&
        Now.st_mtim.tv_nsec == Last.st_mtim.tv_nsec && Now.st_size == Last.st_size)
      return;
    T Read;
    std::string Error;
    if (ReadFile(File, Read, Error)) {
      Into = Read;
      Have = true;
      Last = Now;
    }
  }
};

struct NetFollower : Follower<Network, ReadNetwork> {
  void Read(WatchState& W) { Follower::Read(W.Net, W.HaveNet); }
};
struct MapFollower : Follower<Map, ReadMap> {
  void Read(WatchState& W) { Follower::Read(W.Plane, W.HaveMap); }
};

inline std::string Grouped(long n) {
  std::string Digits = std::to_string(n), Out;
  for (size_t i = 0; i < Digits.size(); i++) {
    if (i > 0 && (Digits.size() - i) % 3 == 0) Out += ',';
    Out += Digits[i];
  }
  return Out;
}

// The line of measures: the pass reached of the total, and the latest sum
// of squared errors and rows right; for clusternet, the wins of each unit
// in the latest pass and how many presentations changed their winner.
inline std::string MeasuresLine(const WatchState& W) {
  if (W.Latest.empty()) return "(waiting for the first pass)";
  const std::vector<std::string>& Names = W.Series.Columns;
  // A pass beyond any run's (a damaged curve) is shown as the number read.
  const double Pass = W.Latest[0];
  std::string Line = "pass " + (Pass >= 0 && Pass < 1e15 ? Grouped(static_cast<long>(Pass) + 1) : Number("%.6g", Pass));
  if (W.Passes > 0) Line += " of " + Grouped(W.Passes);
  auto Column = [&](const std::string& Name) {
    for (size_t i = 0; i < Names.size(); i++)
      if (Names[i] == Name) return static_cast<int>(i);
    return -1;
  };
  if (const int Sse = Column("sse"); Sse >= 0) {
    Line += ", sse " + Number("%.6g", W.Latest[Sse]);
    if (const int Right = Column("right"); Right >= 0) {
      Line += ", right " + Number("%.0f", W.Latest[Right]);
      if (W.PerPass > 0) Line += " of " + std::to_string(W.PerPass);
    }
  } else if (const int Changed = Column("changed"); Changed >= 0) {
    // A winner is a unit of the output layer, which holds at most
    // NETFILEUNITS: a larger number (a damaged curve) names no unit.
    const auto IsUnit = [](double w) { return w >= 0 && w < nn::NETFILEUNITS; };
    int Units = W.HaveNet ? W.Net.Sizes.back() : 0;
    for (size_t i = 1; i < Names.size(); i++)
      if (Names[i].rfind("win", 0) == 0 && IsUnit(W.Latest[i]))
        Units = std::max(Units, static_cast<int>(W.Latest[i]) + 1);
    std::vector<int> Wins(static_cast<size_t>(std::max(Units, 0)), 0);
    for (size_t i = 1; i < Names.size(); i++)
      if (Names[i].rfind("win", 0) == 0 && W.Latest[i] >= 0 && W.Latest[i] < Units) Wins[W.Latest[i]]++;
    Line += ", wins per unit";
    for (int w : Wins) Line += " " + std::to_string(w);
    Line += ", changed " + Number("%.0f", W.Latest[Changed]);
  }
  return Line;
}

// The columns a line of a picture takes: its characters (UTF-8 lead
// bytes) but for its colours' escapes.
inline int ColumnsOf(std::string_view Line) {
  int n = 0;
  for (size_t i = 0; i < Line.size(); i++) {
    if (Line[i] == '\x1b') {
      while (i < Line.size() && Line[i] != 'm') i++;
      continue;
    }
    n += (static_cast<unsigned char>(Line[i]) & 0xC0) != 0x80;
  }
  return n;
}

// Two pictures side by side: each line of Left padded to Width columns,
// then the line of Right.
inline std::string Beside(const std::string& Left, const std::string& Right, int Width) {
  auto LinesOf = [](const std::string& Text) {
    std::vector<std::string> Lines;
    for (size_t Start = 0, End; Start < Text.size(); Start = End + 1) {
      End = Text.find('\n', Start);
      if (End == std::string::npos) End = Text.size();
      Lines.push_back(Text.substr(Start, End - Start));
    }
    return Lines;
  };
  const std::vector<std::string> L = LinesOf(Left), R = LinesOf(Right);
  std::string Out;
  for (size_t i = 0; i < std::max(L.size(), R.size()); i++) {
    const std::string Line = i < L.size() ? L[i] : "";
    Out += Line + std::string(static_cast<size_t>(std::max(0, Width - ColumnsOf(Line))), ' ');
    Out += (i < R.size() ? R[i] : "") + "\n";
  }
  return Out;
}

inline constexpr int MAPCOLUMNS = 44;  // the map's on the screen, its margin included

// The whole screen, at most Height lines (0: no limit).
inline std::string DrawScreen(const WatchState& W, const Style& S, int Height) {
  std::string Out = Wrapped(W.Series.About.empty() ? W.Program : W.Series.About, S.Width);
  Out += Wrapped(MeasuresLine(W), S.Width) + "\n";
  if (!W.Series.Rows.empty()) {
    Curve SoFar = W.Series;
    SoFar.File = "the learning curve so far";
    SoFar.About.clear();
    if (!W.Latest.empty() && SoFar.Rows.back() != W.Latest) SoFar.Rows.push_back(W.Latest);
    const int c = CurveColumn(SoFar, "");
    // The map beside the curve where the terminal is wide enough, else under it.
    const bool Side = W.HaveMap && S.Width >= 2 * MAPCOLUMNS + 10;
    Style CurveStyle = S, MapStyle = S;
    if (Side) CurveStyle.Width = S.Width - MAPCOLUMNS - 2;
    MapStyle.Width = std::min(S.Width, MAPCOLUMNS);
    const std::string Plot = c >= 0 ? DrawCurves({SoFar}, {c}, false, CurveStyle) : "";
    Map Named = W.HaveMap ? W.Plane : Map{};
    Named.File = "the map";  // (not nnview's own file's name)
    const std::string Plane = W.HaveMap ? DrawMap(Named, ViewOf(Named, -1), MapStyle) : "";
    Out += Side ? Beside(Plot, Plane, CurveStyle.Width + 2) : Plot + (W.HaveMap ? "\n" + Plane : "");
  }
  if (W.HaveNet) Out += "\n" + DrawNetwork(W.Net, S);
  if (!W.Ending.empty()) Out += "\n" + W.Ending + "\n";
  if (Height > 0) {
    size_t At = 0;
    for (int Line = 0; Line < Height && At != std::string::npos; Line++) {
      At = Out.find('\n', At);
      if (At != std::string::npos) At++;
    }
    if (At != std::string::npos && At < Out.size()) Out.erase(At);
  }
  return Out;
}

// ---------------------------------------------------------------------------
// The run being watched.

// The K of --every nnview gives a run of Passes passes: about 50 saves of
// the network over the run, so a picture of it follows training at any
// speed, at a cost that stays a small part of the run.
inline long EveryFor(long Passes) { return std::max(1L, Passes / 50); }

namespace watch {

inline volatile sig_atomic_t Stop = 0;  // a signal asked to end
inline pid_t Child = -1;
inline bool CursorHidden = false;

inline void OnSignal(int Signal) { Stop = Signal; }

inline void ShowCursor() {
  if (CursorHidden) {
    const char Show[] = "\x1b[?25h";
    (void)!write(STDOUT_FILENO, Show, sizeof Show - 1);
    CursorHidden = false;
  }
}

inline long long Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The text a command prints on standard output (its --help), or "".
inline std::string OutputOf(const std::string& Program, const std::vector<std::string>& Args) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return "";
  const pid_t Pid = fork();
  if (Pid == 0) {
    dup2(Pipe[1], STDOUT_FILENO);
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, STDIN_FILENO);
    dup2(Null, STDERR_FILENO);
    close(Pipe[0]);
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& a : Args) Argv.push_back(const_cast<char*>(a.c_str()));
    Argv.push_back(nullptr);
    execv(Program.c_str(), Argv.data());
    _exit(127);
  }
  close(Pipe[1]);
  std::string Text;
  char Buffer[4096];
  for (ssize_t n; (n = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Text.append(Buffer, static_cast<size_t>(n));
  close(Pipe[0]);
  int Status = 0;
  if (Pid > 0) waitpid(Pid, &Status, 0);
  return Text;
}

// The value of option Name among a program's options ("--name V" or
// "--name=V"), or none. Options end at "--".
inline std::optional<std::string> OptionValue(const std::vector<std::string>& Options, const std::string& Name) {
  for (size_t i = 0; i < Options.size(); i++) {
    if (Options[i] == "--") break;
    if (Options[i] == Name && i + 1 < Options.size()) return Options[i + 1];
    if (Options[i].rfind(Name + "=", 0) == 0) return Options[i].substr(Name.size() + 1);
  }
  return std::nullopt;
}

inline int Usage(const std::string& Message) {
  std::fprintf(stderr, "nnview: watch: %s (see nnview --help)\n", Message.c_str());
  return 2;
}

// The program's path: a name is looked for beside nnview (Self); "" when
// there is no such program to run, after telling so.
inline std::string ProgramPath(const std::string& Self, const std::string& Program) {
  std::string Path = Program;
  if (Program.find('/') == std::string::npos) {
    const size_t Slash = Self.rfind('/');
    Path = (Slash == std::string::npos ? std::string(".") : Self.substr(0, Slash)) + "/" + Program;
  }
  if (access(Path.c_str(), X_OK) != 0) {
    Usage("no program " + Program + " to run" +
          (Program.find('/') == std::string::npos ? " beside nnview (" + Path + ")" : ""));
    return "";
  }
  return Path;
}

// What the program says of itself (its --help): its passes by default, or
// those the options give, and a pass's presentations.
inline void LearnOfProgram(const std::string& Path, const std::vector<std::string>& Lead,
                           const std::vector<std::string>& Options, WatchState& W) {
  std::vector<std::string> Asked = Lead;
  Asked.push_back("--help");
  const std::string Help = OutputOf(Path, Asked);
  std::smatch Match;
  if (const std::optional<std::string> Given = OptionValue(Options, "--passes"))
    W.Passes = std::atol(Given->c_str());
  else if (std::regex_search(Help, Match, std::regex(R"(N from [0-9]+ to [0-9]+ \(default ([0-9]+)\))")))
    W.Passes = std::atol(Match[1].str().c_str());
  // (an experiment of context units, whose help says so, refuses a map)
  W.TakesMap = Help.find("  --map FILE") != std::string::npos && Help.find(" context units (") == std::string::npos;
  if (std::regex_search(Help, Match, std::regex(R"(passes of ([0-9]+) presentations)")) ||
      std::regex_search(Help, Match, std::regex(R"(passes over the ([0-9]+) rows)")))
    W.PerPass = std::atol(Match[1].str().c_str());
}

// The files a program's help lists under "Reads ...:" (and, where Written,
// "Writes ...:"), a line each: two spaces, the name, its description.
inline std::vector<std::string> HelpFiles(const std::string& Help, bool Written) {
  std::vector<std::string> Files;
  bool Listing = false;
  for (size_t Start = 0, End; Start < Help.size(); Start = End + 1) {
    End = std::min(Help.find('\n', Start), Help.size());
    const std::string Line = Help.substr(Start, End - Start);
    if (Line.rfind("Reads", 0) == 0 || Line.rfind("Writes", 0) == 0)
      Listing = Line.back() == ':' && (Written || Line.rfind("Reads", 0) == 0);
    else if (Listing && Line.rfind("  ", 0) == 0 && Line.size() > 2 && Line[2] != ' ')
      Files.push_back(Line.substr(2, Line.find(' ', 2) - 2));
    else
      Listing = false;
  }
  return Files;
}

// Whether the --transcript file is one the program reads or writes: a file
// its help names ("Reads ...:", "Writes ...:"), the value of an option its
// help says takes a FILE, or the program itself; if so it is told (exit
// status 2), as the run would otherwise empty that file before the program
// reads it.
inline bool TranscriptIsTheRuns(const char* Transcript, const std::string& Path, const std::vector<std::string>& Lead,
                                const std::vector<std::string>& Options) {
  std::vector<std::string> Files{Path}, Asked = Lead;
  Asked.push_back("--help");
  const std::string Help = OutputOf(Path, Asked);
  for (size_t i = 0; i < Options.size(); i++) {
    const size_t Equals = Options[i].find('=');
    const bool Joined = Equals != std::string::npos;  // --curve=FILE
    if (Options[i].rfind("--", 0) != 0 || (!Joined && i + 1 == Options.size()) ||
        Help.find("  " + Options[i].substr(0, Equals) + " FILE") == std::string::npos)
      continue;
    Files.push_back(Joined ? Options[i].substr(Equals + 1) : Options[i + 1]);
  }
  for (const std::string& File : HelpFiles(Help, true)) Files.push_back(File);
  for (const std::string& File : Files)
    if (nn::SameFile(Transcript, File.c_str())) {
      std::fprintf(stderr, "nnview: watch: --transcript %s is a file %s reads or writes (%s); name another file\n",
                   Transcript, Path.substr(Path.rfind('/') + 1).c_str(), File.c_str());
      return true;
    }
  return false;
}

// The files a watch follows: the user's, or nnview's own in a folder of its
// own, removed at the end.
struct Records {
  char Folder[32] = "/tmp/nnview-watch.XXXXXX";
  std::string OwnCurve, OwnNet, OwnMap, OwnTranscript, CurveFile;
  std::optional<std::string> UserCurve, UserNet, UserMap;
  bool Make(const std::vector<std::string>& Options) {
    if (mkdtemp(Folder) == nullptr) {
      std::fprintf(stderr, "nnview: watch: cannot make a folder for the run's records: %s\n", std::strerror(errno));
      return false;
    }
    OwnCurve = std::string(Folder) + "/curve", OwnNet = std::string(Folder) + "/net",
    OwnMap = std::string(Folder) + "/map", OwnTranscript = std::string(Folder) + "/transcript";
    UserMap = OptionValue(Options, "--map");
    UserCurve = OptionValue(Options, "--curve");
    UserNet = OptionValue(Options, "--save-net");
    CurveFile = UserCurve.value_or(OwnCurve);
    return true;
  }
  std::string NetFile() const { return UserNet.value_or(OwnNet); }
  std::string MapFile(bool TakesMap) const { return UserMap ? *UserMap : TakesMap ? OwnMap : ""; }
  void Remove() const {
    unlink(OwnCurve.c_str()), unlink(OwnNet.c_str()), unlink(OwnMap.c_str()), unlink(OwnTranscript.c_str());
    rmdir(Folder);
  }
};

// The program's arguments: nnview's options first (options after a "--" of
// the user's would not be options), then the user's.
inline std::vector<std::string> ProgramArgs(const Records& R, const std::vector<std::string>& Options,
                                            const WatchState& W) {
  const long Passes = W.Passes;
  std::vector<std::string> Args{"--no-wait"};
  if (W.TakesMap && !R.UserMap) Args.insert(Args.end(), {"--map", R.OwnMap});
  if (!R.UserCurve) Args.insert(Args.end(), {"--curve", R.OwnCurve});
  if (!R.UserNet) Args.insert(Args.end(), {"--save-net", R.OwnNet});
  if (!OptionValue(Options, "--every")) Args.insert(Args.end(), {"--every", std::to_string(EveryFor(Passes))});
  Args.insert(Args.end(), Options.begin(), Options.end());
  return Args;
}

// Starts the program with its standard input from /dev/null, its standard
// output to the transcript (or /dev/null) and its standard error into a
// pipe, whose reading end (not blocking) goes to ErrorsFd; -1 when no pipe.
inline pid_t StartProgram(const std::string& Path, const std::vector<std::string>& Args, const char* Transcript,
                          int& ErrorsFd) {
  int Errors[2];
  if (pipe(Errors) != 0) return -1;
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction Action {};
    Action.sa_handler = OnSignal;
    sigaction(Signal, &Action, nullptr);
  }
  const pid_t Pid = fork();
  if (Pid == 0) {
    const int In = open("/dev/null", O_RDONLY);
    const int Out =
        Transcript != nullptr ? open(Transcript, O_WRONLY | O_CREAT | O_TRUNC, 0666) : open("/dev/null", O_WRONLY);
    if (Out < 0) {
      std::fprintf(stderr, "nnview: watch: cannot create %s: %s\n", Transcript, std::strerror(errno));
      _exit(1);
    }
    dup2(In, STDIN_FILENO);
    dup2(Out, STDOUT_FILENO);
    dup2(Errors[1], STDERR_FILENO);
    close(Errors[0]);
    for (int Signal : {SIGINT, SIGTERM, SIGHUP}) signal(Signal, SIG_DFL);
    std::vector<char*> Argv{const_cast<char*>(Path.c_str())};
    for (const std::string& a : Args) Argv.push_back(const_cast<char*>(a.c_str()));
    Argv.push_back(nullptr);
    execv(Path.c_str(), Argv.data());
    std::fprintf(stderr, "nnview: watch: cannot run %s: %s\n", Path.c_str(), std::strerror(errno));
    _exit(127);
  }
  close(Errors[1]);
  fcntl(Errors[0], F_SETFL, O_NONBLOCK);
  ErrorsFd = Errors[0];
  return Pid;
}

// The test's score a transcript ends with ("; test: right 28 of 30, ..."),
// or nothing.
// Only a regular file is read (a device such as /dev/full reads forever).
inline std::string TestScore(const std::string& Transcript) {
  struct stat Info {};
  if (stat(Transcript.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) return "";
  std::FILE* File = std::fopen(Transcript.c_str(), "r");
  if (File == nullptr) return "";
  std::string Score;
  char Line[256];
  while (std::fgets(Line, sizeof Line, File) != nullptr)
    if (std::strncmp(Line, "test: ", 6) == 0)
      Score = "; " + nn::EscapedControls(std::string(Line, std::strcspn(Line, "\n")));
  std::fclose(File);
  return Score;
}

// Draws the screen over the last one, fitted to the terminal's size now
// (the final picture whole).
inline void DrawInPlace(const WatchState& W, const Style& S, bool WidthGiven, bool Final) {
  winsize Size{};
  const bool Known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) == 0;
  Style Now = S;
  if (!WidthGiven && Known && Size.ws_col >= 20) Now.Width = Size.ws_col;
  const std::string Screen = DrawScreen(W, Now, Final || !Known ? 0 : Size.ws_row - 1);
  std::string Out = "\x1b[H";
  for (size_t Start = 0, End; Start < Screen.size(); Start = End + 1) {
    End = Screen.find('\n', Start);
    if (End == std::string::npos) End = Screen.size();
    Out += Screen.substr(Start, End - Start) + "\x1b[K\n";
  }
  Out += "\x1b[J";
  (void)!write(STDOUT_FILENO, Out.data(), Out.size());
}

// What a watch reads while the program runs: its standard error, its curve
// (from where it was left, once the program made it) and its network.
struct Followers {
  int ErrorsFd = -1;
  std::string ErrorText;
  std::string CurveFile;
  CurveFollower Curve;
  NetFollower Net;
  MapFollower Plane;
  void ReadErrors() {
    char Buffer[4096];
    for (ssize_t n; (n = read(ErrorsFd, Buffer, sizeof Buffer)) > 0;) ErrorText.append(Buffer, static_cast<size_t>(n));
  }
  void ReadCurve(WatchState& W) {
    if (Curve.Fd < 0) Curve.Fd = open(CurveFile.c_str(), O_RDONLY | O_NONBLOCK);
    if (Curve.Fd >= 0) Curve.Read(W);
  }
};

// Redraws a few times a second until the program ends (its status in
// Status; true) or a signal asks to stop (the program is ended; false).
inline bool FollowRun(WatchState& W, Followers& F, const Style& S, bool WidthGiven, int& Status) {
  long long NextDraw = 0;
  for (bool Running = true; Running;) {
    pollfd Ready{F.ErrorsFd, POLLIN, 0};
    const long long Wait = std::max(0LL, NextDraw - Now());
    // The program's standard error closed: it is ending, so wait for it.
    const bool Ending = poll(&Ready, 1, static_cast<int>(std::min(Wait, 50LL))) > 0 && (Ready.revents & POLLHUP) != 0;
    F.ReadErrors();
    F.ReadCurve(W);
    if (Stop != 0) {
      kill(Child, SIGTERM);
      waitpid(Child, &Status, 0);
      return false;
    }
    if (waitpid(Child, &Status, Ending ? 0 : WNOHANG) == Child) Running = false;
    if (Running && Now() >= NextDraw) {
      F.Net.Read(W);
      F.Plane.Read(W);
      DrawInPlace(W, S, WidthGiven, false);
      NextDraw = Now() + 250;
    }
  }
  return true;
}

}  // namespace watch

// Watches Program (a name found beside nnview, Self, or a path) run with
// Options in the current folder; returns nnview's exit status: the
// program's, 2 for a usage error, 128 + the signal that ended the watch.
inline int Watch(const std::string& Self, const std::string& Program, std::vector<std::string> Options, Style S,
                 bool WidthGiven, const char* Transcript) {
  if (!isatty(STDOUT_FILENO))
    return watch::Usage(
        "standard output is not a terminal: watching draws in one (run the program itself to record it)");
  const std::string Path = watch::ProgramPath(Self, Program);
  if (Path.empty()) return 2;
  WatchState W;
  W.Program = Program.substr(Program.rfind('/') == std::string::npos ? 0 : Program.rfind('/') + 1);
  // The engine is given the experiment's folder first, before any option;
  // the watch names the experiment.
  std::vector<std::string> Lead;
  if (W.Program == "nnengine" && !Options.empty() && Options[0].rfind('-', 0) != 0) {
    Lead.push_back(Options[0]);
    Options.erase(Options.begin());
    std::string Folder = Lead[0];
    while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
    W.Program = Folder.substr(Folder.rfind('/') == std::string::npos ? 0 : Folder.rfind('/') + 1);
  }
  watch::LearnOfProgram(Path, Lead, Options, W);
  if (Transcript != nullptr && watch::TranscriptIsTheRuns(Transcript, Path, Lead, Options)) return 2;
  watch::Records R;
  if (!R.Make(Options)) return 1;
  watch::Followers F;
  F.CurveFile = R.CurveFile;
  F.Net.File = R.NetFile();
  F.Plane.File = R.MapFile(W.TakesMap);
  // The transcript is kept (in the records' folder where none is named) for
  // the test's score it ends with.
  const std::string Kept = Transcript != nullptr ? Transcript : R.OwnTranscript;
  std::vector<std::string> Args = watch::ProgramArgs(R, Options, W);
  Args.insert(Args.begin(), Lead.begin(), Lead.end());
  watch::Child = watch::StartProgram(Path, Args, Kept.c_str(), F.ErrorsFd);
  if (F.ErrorsFd < 0) return 1;

  const char Hide[] = "\x1b[?25l\x1b[H\x1b[2J";
  (void)!write(STDOUT_FILENO, Hide, sizeof Hide - 1);
  watch::CursorHidden = true;
  std::atexit(watch::ShowCursor);
  int Status = 0;
  if (!watch::FollowRun(W, F, S, WidthGiven, Status)) {
    watch::ShowCursor();
    std::fputs("\nnnview: watch: stopped; the run was ended\n", stderr);
    R.Remove();
    return 128 + watch::Stop;
  }
  F.ReadErrors();
  F.ReadCurve(W);
  F.Net.Read(W);
  F.Plane.Read(W);
  const int Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  W.Ending = W.Program + " ended with exit status " + std::to_string(Exit) + watch::TestScore(Kept) +
             (F.ErrorText.empty() ? "" : "; it said on standard error:");
  watch::DrawInPlace(W, S, WidthGiven, true);
  watch::ShowCursor();
  std::fputs(F.ErrorText.c_str(), stdout);
  std::fflush(stdout);
  if (F.Curve.Fd >= 0) close(F.Curve.Fd);
  R.Remove();
  return Exit;
}

}  // namespace nnview
