// nnsweep: an experiment over seeds and lists of settings. Its table must
// say what the same runs made one at a time say in their curves; a run that
// fails is shown failed, with its reason, and the rest go on; a bad value
// runs nothing; an ending signal ends every run; the runs are in a folder
// of the sweep's own, taken away at its end unless they are to stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "programrun.h"

using namespace testutil;

namespace {

// nnsweep over Program's pattern files in Dir, its runs in Runs.
RunResult Sweep(const std::string& Program, const fs::path& Dir, const fs::path& Runs, std::vector<std::string> Args) {
  const std::vector<std::string> Command = CommandOf(Program);  // (nnengine and the example's folder, for iris)
  Args.insert(Args.begin(), {Command[0], Dir.string(), "--runs", Runs.string()});
  if (Command.size() > 1) Args.insert(Args.begin() + 4, {"--engine", Command[1]});
  return RunProgram("nnsweep", Dir, "/dev/null", Args);
}

// The folders sweeps made in Runs for their runs (sweep.XXXXXX).
std::vector<fs::path> SweepFolders(const fs::path& Runs) {
  std::vector<fs::path> Out;
  std::error_code Error;
  for (const auto& Entry : fs::directory_iterator(Runs, Error))
    if (Entry.path().filename().string().rfind("sweep.", 0) == 0) Out.push_back(Entry.path());
  return Out;
}

// The one folder a sweep kept in Runs (empty when there is not one).
fs::path KeptFolder(const fs::path& Runs) {
  const std::vector<fs::path> Folders = SweepFolders(Runs);
  return Folders.size() == 1 ? Folders[0] : fs::path();
}

// Whether a run named Run has begun its curve, in a folder somewhere in Runs.
bool Begun(const fs::path& Runs, const std::string& Run) {
  std::error_code Error;
  for (fs::recursive_directory_iterator It(Runs, Error), End; !Error && It != End; It.increment(Error))
    if (It->path().filename() == Run && fs::exists(It->path() / "curve.tsv")) return true;
  return false;
}

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream In(Line);
  std::vector<std::string> Out;
  for (std::string w; In >> w;) Out.push_back(w);
  return Out;
}

// What a curve says: the pass of its first line with every one of Rows
// right ("-" for none) and its last line's sse, read with the README's
// rule (awk -F'\t' 'NR > 2 && $4 == ROWS').
struct CurveSays {
  std::string Learned = "-", Sse;
};
CurveSays ReadCurve(const fs::path& File, int Rows) {
  CurveSays Out;
  const std::vector<std::string> L = Lines(ReadFile(File));
  for (size_t i = 2; i < L.size(); i++) {
    const std::vector<std::string> F = Words(L[i]);
    if (Out.Learned == "-" && F.at(3) == std::to_string(Rows)) Out.Learned = F[0];
    Out.Sse = F.at(1);
  }
  return Out;
}

std::string MedianText(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const double m = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.10g", m);
  return Text;
}

}  // namespace

// Three seeds and two momenta: each row is what that run alone writes in
// its curve (over copies of the files), and each setting's line counts and
// takes the median of them. Each run's folder links to DIR's files.
TEST(Sweep, TableIsWhatTheSingleRunsCurvesSay) {
  TempDir Dir, Runs;
  CopyExample("parity2", Dir.path);
  const RunResult R = Sweep("parity2", Dir.path, Runs.path, {"--seeds", "1-3", "--momentum", "0,0.9", "--keep"});
  ASSERT_EQ(R.status, 0) << R.err;
  const fs::path Kept = KeptFolder(Runs.path);
  const std::vector<std::string> Out = Lines(R.out);
  ASSERT_EQ(Out.size(), 1u + 6 + 1 + 2) << R.out;
  EXPECT_EQ(Words(Out[0]), (std::vector<std::string>{"momentum", "seed", "learned", "sse"}));
  size_t Row = 1;
  for (const std::string Momentum : {"0", "0.9"}) {
    std::vector<double> Learned;
    for (const std::string Seed : {"1", "2", "3"}) {
      SCOPED_TRACE("momentum " + Momentum + ", seed " + Seed);
      TempDir Single;
      CopyExample("parity2", Single.path);
      ASSERT_EQ(RunProgram("parity2", Single.path, "/dev/null",
                           {"--no-wait", "--seed", Seed, "--momentum", Momentum, "--curve", "c.tsv"})
                    .status,
                0);
      const CurveSays Says = ReadCurve(Single / "c.tsv", 4);
      EXPECT_EQ(Words(Out[Row++]), (std::vector<std::string>{Momentum, Seed, Says.Learned, Says.Sse}));
      if (Says.Learned != "-") Learned.push_back(std::stod(Says.Learned));
      const fs::path Folder = Kept / ("momentum=" + Momentum + ",seed=" + Seed);
      EXPECT_TRUE(fs::exists(Folder / "curve.tsv"));
      for (const std::string File : {"nninputs.dat", "nnoutput.dat"}) {
        EXPECT_TRUE(fs::is_symlink(Folder / File)) << File;
        EXPECT_EQ(fs::read_symlink(Folder / File), fs::absolute(Dir / File));
      }
    }
    const std::string Line = Out[8 + (Momentum == "0.9")];
    EXPECT_EQ(Line.rfind("momentum " + Momentum + ":", 0), 0u) << Line;
    EXPECT_NE(Line.find("learned " + std::to_string(Learned.size()) + " of 3, median pass " + MedianText(Learned)),
              std::string::npos)
        << Line;
  }
}

// unitfit5 on inputs up to 20 diverges at the default rate (exit status 1)
// and not at a small one: the one run is shown failed, the other finishes.
// The reason told is the failed run's last line on standard error, not the
// note before it of the sixth number, which no row takes.
TEST(Sweep, FailedRunIsShownAndTheSweepGoesOn) {
  TempDir Dir, Runs;
  CopyExample("unitfit5", Dir.path);
  WriteFile(Dir / "nninputs.dat", "0 5 10 15 20 25\n");
  const RunResult R =
      Sweep("unitfit5", Dir.path, Runs.path, {"--seeds", "1", "--rate", "0.25,0.002", "--jobs", "1", "--keep"});
  EXPECT_EQ(R.status, 1);
  const std::vector<std::string> Out = Lines(R.out);
  ASSERT_EQ(Out.size(), 1u + 2 + 1 + 2) << R.out;
  EXPECT_EQ(Words(Out[1]), (std::vector<std::string>{"0.25", "1", "failed", "(exit", "status", "1)"}));
  const std::vector<std::string> Good = Words(Out[2]);
  ASSERT_EQ(Good.size(), 4u) << Out[2];
  EXPECT_EQ(Good[0], "0.002");
  EXPECT_EQ(Good[3], ReadCurve(KeptFolder(Runs.path) / "rate=0.002,seed=1" / "curve.tsv", 5).Sse);
  EXPECT_NE(Out[4].find("(1 failed)"), std::string::npos) << Out[4];
  EXPECT_EQ(Out[5].find("failed"), std::string::npos) << Out[5];
  EXPECT_NE(R.err.find("rate=0.25,seed=1 failed (exit status 1): unitfit5: the network diverged"), std::string::npos)
      << R.err;
}

// Test rows and goals the user names are the ones a run is scored on: the
// default goals (nntestout.dat) would score the last five rows against the
// first five's goals.
TEST(Sweep, NamedTestFilesAreTheRunsOwn) {
  TempDir Dir, Runs;
  CopyExample("iris", Dir.path);
  const auto Last5 = [](const std::string& Text) {
    const std::vector<std::string> L = Lines(Text);
    std::string Out;
    for (size_t i = 25; i < 30; i++) Out += L.at(i) + "\n";
    return Out;
  };
  WriteFile(Dir / "last5.dat", Last5(ReadFile(Dir / "nnintest.dat")));
  WriteFile(Dir / "last5g.dat", Last5(ReadFile(Dir / "nntestout.dat")));
  const std::vector<std::string> Named{"--test-data", "last5.dat", "--test-goals", "last5g.dat"};
  std::vector<std::string> Single{"--no-wait", "--seed", "1"};
  Single.insert(Single.end(), Named.begin(), Named.end());
  const RunResult Alone = RunProgram("iris", Dir.path, "/dev/null", Single);
  ASSERT_EQ(Alone.status, 0) << Alone.err;
  const size_t At = Alone.out.rfind("test: ");
  ASSERT_NE(At, std::string::npos) << Alone.out;
  const std::string Said = Alone.out.substr(At + 6, Alone.out.find('\n', At) - At - 6);
  std::vector<std::string> Args{"--seeds", "1"};
  Args.insert(Args.end(), Named.begin(), Named.end());
  const RunResult R = Sweep("iris", Dir.path, Runs.path, Args);
  ASSERT_EQ(R.status, 0) << R.err;
  const std::vector<std::string> Out = Lines(R.out);
  ASSERT_GE(Out.size(), 2u) << R.out;
  EXPECT_NE(Out[1].find(Said), std::string::npos) << Out[1] << " is not " << Said;
}

// A table that cannot be written (a full disk; standard output closed, where
// a pipe the sweep makes could take its place) is told in the last line on
// standard error, exit status 1; the runs were made.
TEST(Sweep, FailedWriteOfTheTableIsTold) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  const struct {
    const char* Redirect;
    std::string Said;
  } Cases[] = {
      {"> /dev/full", "nnsweep: cannot write standard output: No space left on device"},
      {">&-", "nnsweep: cannot write standard output: Bad file descriptor"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Redirect);
    TempDir Runs;
    const RunResult R = RunProgram("/bin/sh", Dir.path, "/dev/null",
                                   {"-c", (BinDir() / "nnsweep").string() + " " + (BinDir() / "parity2").string() +
                                              " . --runs " + Runs.path.string() + " --seeds 1 --keep " + c.Redirect});
    EXPECT_EQ(R.status, 1);
    const std::vector<std::string> Err = Lines(R.err);
    ASSERT_FALSE(Err.empty());
    EXPECT_EQ(Err.back(), c.Said) << R.err;
    EXPECT_TRUE(fs::exists(KeptFolder(Runs.path) / "seed=1" / "curve.tsv"));
  }
}

// "1,2,...,N".
std::string Counted(int N) {
  std::string Out = "1";
  for (int i = 2; i <= N; i++) Out += "," + std::to_string(i);
  return Out;
}

// A bad value or option is one line and exit status 2; nothing runs. A
// plan of more runs than memory holds is refused at once, before the
// program is asked about any of its values (3,000 here, the momenta not
// even good ones). A picture over a pattern file is refused before the
// runs, which leave the file as it was.
TEST(Sweep, BadValuesRunNothing) {
  TempDir Dir, Runs;
  CopyExample("parity2", Dir.path);
  WriteFile(Dir / "notes.dat", "not read by parity2\n");
  const std::string Inputs = ReadFile(Dir / "nninputs.dat");
  const struct {
    std::vector<std::string> args;
    std::string said;  // the start of the one line on standard error
  } Cases[] = {
      {{"--momentum", "0,1.5"}, "nnsweep: parity2: --momentum: '1.5' is not a number"},
      {{"--momentum", "0,,0.9"}, "nnsweep: --momentum: '0,,0.9' has an empty value"},
      {{"--order", "file,file"}, "nnsweep: --order: 'file' is listed twice"},
      {{"--seeds", "9-2"}, "nnsweep: --seeds: '9-2' ends before it begins"},
      {{"--seeds", "1-70000"}, "nnsweep: --seeds: '1-70000' is not a seed"},
      {{"--jobs", "0"}, "nnsweep: --jobs: '0' is not a whole number"},
      {{"--seed", "3"}, "nnsweep: --seed: the sweep gives each run its seed"},
      {{"--no-wait"}, "nnsweep: --no-wait: the sweep gives every run"},
      {{"--frobnicate", "1"}, "nnsweep: parity2: unknown option '--frobnicate'"},
      {{"--passes", "0"}, "nnsweep: --passes: 0 trains nothing"},
      {{"--svg", "/nonexistent-folder/p.svg"}, "nnsweep: --svg: cannot write /nonexistent-folder/p.svg"},
      {{"--svg", (Dir / "nninputs.dat").string()},
       "nnsweep: --svg: " + (Dir / "nninputs.dat").string() + " is a file the runs read"},
      {{"--save-net", "nets/n.net"},
       "nnsweep: --save-net: 'nets/n.net': each run writes its own file in its own folder"},
      {{"--states", "notes.dat"},
       "nnsweep: --states: 'notes.dat' is a pattern file of " + Dir.path.string() +
           ", linked into every run's folder: name another\n"},
      {{"--map", "m.map,nninputs.dat"},
       "nnsweep: --map: 'nninputs.dat' is a pattern file of " + Dir.path.string() +
           ", linked into every run's folder: name another\n"},
      {{"--momentum", Counted(1000), "--rate", Counted(1000), "--passes", Counted(1000)},
       "nnsweep: the values and seeds listed make 10,000,000,000 runs; a sweep makes at most 100,000\n"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.args[0]);
    const RunResult R = Sweep("parity2", Dir.path, Runs / "sweep", c.args);
    EXPECT_EQ(R.status, 2);
    EXPECT_EQ(R.out, "");
    EXPECT_EQ(R.err.rfind(c.said, 0), 0u) << R.err;
    EXPECT_EQ(Count(R.err, "\n"), 1) << R.err;
    EXPECT_FALSE(fs::exists(Runs / "sweep"));
  }
  EXPECT_EQ(ReadFile(Dir / "nninputs.dat"), Inputs);
  EXPECT_EQ(ReadFile(Dir / "notes.dat"), "not read by parity2\n");
}

// A run's folder as a sweep makes it, its pattern files links to DIR's: a
// record named as one of them is refused by the program, as a file it
// reads, and the file the link names is left as it was.
TEST(Sweep, RecordThroughALinkIsRefused) {
  TempDir Dir, Run;
  CopyExample("parity2", Dir.path);
  const std::string Inputs = ReadFile(Dir / "nninputs.dat");
  for (const std::string File : {"nninputs.dat", "nnoutput.dat"}) fs::create_symlink(Dir / File, Run / File);
  for (const std::string Option : {"--save-net", "--curve", "--states", "--map"}) {
    SCOPED_TRACE(Option);
    const RunResult R = RunProgram("parity2", Run.path, "/dev/null", {"--no-wait", Option, "nninputs.dat"});
    EXPECT_EQ(R.status, 2);
    EXPECT_EQ(R.err, "parity2: " + Option +
                         " nninputs.dat is the pattern file nninputs.dat, which the run reads; name another file\n");
    EXPECT_EQ(ReadFile(Dir / "nninputs.dat"), Inputs);
    EXPECT_TRUE(fs::is_symlink(Run / "nninputs.dat"));
  }
}

// The runs' folders are in one the sweep made, taken away at its end, and
// nothing else of the folder it was given (which it leaves): unless --keep
// or a record is named, when the sweep's last line says where they are.
TEST(Sweep, FolderTakenAwayUnlessKept) {
  TempDir Dir;
  CopyExample("parity2", Dir.path);
  const std::string Inputs = ReadFile(Dir / "nninputs.dat"), Outputs = ReadFile(Dir / "nnoutput.dat");
  const struct {
    std::vector<std::string> args;
    std::string kept;  // what the sweep says of its folder F after the runs; empty: nothing, it is gone
    std::string file;  // in each run's folder
  } Cases[] = {
      {{}, "", ""},
      {{"--keep"}, "F, a folder each", "seed=1/curve.tsv"},
      {{"--save-net", "n.net"}, "F, a folder each, with the files --save-net names", "save-net=n.net,seed=1/n.net"},
      {{"--states", "s.tsv", "--map", "m.map"},
       "F, a folder each, with the files --states and --map name",
       "states=s.tsv,map=m.map,seed=1/m.map"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.kept);
    TempDir Runs;
    WriteFile(Runs / "another.txt", "not the sweep's\n");
    std::vector<std::string> Args = c.args;
    Args.insert(Args.end(), {"--seeds", "1-2"});
    const RunResult R = Sweep("parity2", Dir.path, Runs.path, Args);
    ASSERT_EQ(R.status, 0) << R.err;
    EXPECT_TRUE(fs::exists(Runs / "another.txt"));
    const std::vector<std::string> Err = Lines(R.err);
    const std::vector<fs::path> Folders = SweepFolders(Runs.path);
    if (c.kept.empty()) {
      EXPECT_TRUE(Folders.empty()) << Folders.at(0);
      EXPECT_EQ(R.err.find("kept"), std::string::npos) << R.err;
      EXPECT_EQ(ReadFile(Dir / "nninputs.dat"), Inputs);  // the links are gone, not what they name
      EXPECT_EQ(ReadFile(Dir / "nnoutput.dat"), Outputs);
      continue;
    }
    ASSERT_EQ(Folders.size(), 1u);
    std::string Kept = c.kept;
    Kept.replace(0, 1, Folders[0].string());
    EXPECT_EQ(Err.back(), "nnsweep: the runs are kept in " + Kept) << R.err;
    EXPECT_TRUE(fs::exists(Folders[0] / c.file));
  }
}

// Two sweeps with the same settings in one folder at once: each reports
// its own run. The second runs over inputs so large that its network
// never learns, while the first's run (seed 1, which learns by pass 4116)
// is still going.
TEST(Sweep, TwoAtOnceReportTheirOwnRuns) {
  TempDir Learns, Stuck, Runs, Streams;
  CopyExample("parity2", Learns.path);
  CopyExample("parity2", Stuck.path);
  WriteFile(Stuck / "nninputs.dat", "1e30 1e30\n1e30 1e30\n1e30 1e30\n1e30 1e30\n");
  const std::vector<std::string> Same{"--seeds", "1", "--passes", "1000000"};
  std::vector<std::string> First{(BinDir() / "parity2").string(), Learns.path.string(), "--runs", Runs.path.string()};
  First.insert(First.end(), Same.begin(), Same.end());
  const int In = open("/dev/null", O_RDONLY);
  const int Out = open((Streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int Err = open((Streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t Pid = Start("nnsweep", Learns.path, In, Out, Err, First);
  close(In);
  close(Out);
  close(Err);
  for (int i = 0; i < 2000 && !Begun(Runs.path, "passes=1000000,seed=1"); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(Begun(Runs.path, "passes=1000000,seed=1"));
  const RunResult Second = Sweep("parity2", Stuck.path, Runs.path, Same);
  int WaitStatus = 0;
  waitpid(Pid, &WaitStatus, 0);
  EXPECT_EQ(DecodeStatus(WaitStatus), 0) << ReadFile(Streams / "err");
  ASSERT_EQ(Second.status, 0) << Second.err;
  const std::vector<std::string> FirstOut = Lines(ReadFile(Streams / "out")), SecondOut = Lines(Second.out);
  ASSERT_GE(FirstOut.size(), 2u);
  ASSERT_GE(SecondOut.size(), 2u);
  EXPECT_EQ(Words(FirstOut[1]).at(2), "4116") << FirstOut[1];
  EXPECT_EQ(Words(SecondOut[1]).at(2), "-") << SecondOut[1];
  EXPECT_TRUE(SweepFolders(Runs.path).empty());
}

// With no DIR named, the folder --example names is swept (./lab gives the
// example's); a DIR named is swept instead of it.
TEST(Sweep, ExampleFolderWhenNoneIsNamed) {
  TempDir Good, Empty, Runs;
  CopyExample("parity2", Good.path);
  const std::string Program = (BinDir() / "parity2").string(), Folder = (Runs / "sweep").string();
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;  // the start of standard error
  } Cases[] = {
      {{Program, "--runs", Folder, "--example", Good.path.string()}, 0, ""},
      {{Program, Empty.path.string(), "--runs", Folder, "--example", Good.path.string()},
       2,
       "nnsweep: " + Empty.path.string() + " holds no pattern files"},
      {{Program, "--runs", Folder}, 2, "nnsweep: usage: nnsweep PROGRAM [DIR] --runs FOLDER"},
      {{Program, "", "--runs", Folder}, 2, "nnsweep: the folder of pattern files is named by an empty word"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> Args = c.args;
    Args.insert(Args.end(), {"--seeds", "1", "--passes", "5"});
    const RunResult R = RunProgram("nnsweep", Runs.path, "/dev/null", Args);
    EXPECT_EQ(R.status, c.status) << R.err;
    EXPECT_EQ(R.err.rfind(c.said, 0), 0u) << R.err;
    if (c.status == 0) {
      EXPECT_NE(R.out.find("seed"), std::string::npos) << R.out;
    }
    fs::remove_all(Folder);
  }
}

// Ctrl-C (SIGINT) at a sweep of long runs ends every run it started: once
// it has exited, no process is left working in any run's folder, and the
// folder it made for them is gone, a record named too when no run wrote it.
TEST(Sweep, InterruptEndsEveryRun) {
  for (const std::vector<std::string>& Record : {std::vector<std::string>{}, {"--save-net", "n.net"}}) {
    SCOPED_TRACE(Record.empty() ? "no record" : "--save-net");
    TempDir Dir, Runs, Streams;
    CopyExample("parity2", Dir.path);
    const int In = open("/dev/null", O_RDONLY);
    const int Out = open((Streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> Args{(BinDir() / "parity2").string(),
                                  Dir.path.string(),
                                  "--runs",
                                  Runs.path.string(),
                                  "--seeds",
                                  "1-4",
                                  "--jobs",
                                  "2",
                                  "--passes",
                                  "10000000"};
    Args.insert(Args.end(), Record.begin(), Record.end());
    const pid_t Pid = Start("nnsweep", Dir.path, In, Out, Out, Args);
    close(In);
    close(Out);
    // Both running runs have begun their curves.
    const std::string Run = Record.empty() ? "passes=10000000,seed=" : "passes=10000000,save-net=n.net,seed=";
    const auto BothBegun = [&] { return Begun(Runs.path, Run + "1") && Begun(Runs.path, Run + "2"); };
    for (int i = 0; i < 2000 && !BothBegun(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(BothBegun());
    kill(Pid, SIGINT);
    int WaitStatus = 0;
    waitpid(Pid, &WaitStatus, 0);
    EXPECT_TRUE(WIFSIGNALED(WaitStatus) && WTERMSIG(WaitStatus) == SIGINT) << WaitStatus;
    for (const auto& Entry : fs::directory_iterator("/proc")) {
      std::error_code Error;
      const fs::path Cwd = fs::read_symlink(Entry.path() / "cwd", Error);
      if (!Error) {
        EXPECT_NE(Cwd.string().rfind(Runs.path.string(), 0), 0u) << Entry.path() << " is still in " << Cwd;
      }
    }
    EXPECT_TRUE(fs::is_empty(Runs.path));
    const std::string Said = ReadFile(Streams / "out");
    EXPECT_NE(Said.find("ended by a signal after 0 of 4 runs"), std::string::npos) << Said;
    EXPECT_EQ(Said.find("kept"), std::string::npos) << Said;
  }
}

namespace {

// An experiment the engine runs is swept over other hidden layers: a run
// per shape, each told by its shape.
TEST(Sweep, ShapesOfAnEngineExperiment) {
  TempDir Dir, Runs;
  CopyExample("iris", Dir.path);
  const RunResult R = Sweep("iris", Dir.path, Runs.path, {"--seeds", "1", "--passes", "5", "--shape", "4-4-3,4-16-3"});
  ASSERT_EQ(R.status, 0) << R.err;
  EXPECT_NE(R.out.find("\npasses 5, shape 4-4-3: "), std::string::npos) << R.out;
  EXPECT_NE(R.out.find("\npasses 5, shape 4-16-3: "), std::string::npos) << R.out;
}

}  // namespace
