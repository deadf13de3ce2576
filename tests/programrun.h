// Running a built program the way a user does: in a folder of its own, with
// standard input from a file or from a pipe the test types into.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testutil.h"

namespace testutil {

// The folder the programs are built into.
inline fs::path BinDir() { return NN_BIN_DIR; }

// The tree the tests come from (examples and snapshots live there).
inline fs::path SourceDir() { return NN_SOURCE_DIR; }

// The names of the lab's experiments, from the build's one list of them.
inline const std::vector<std::string>& Experiments() {
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> Out;
    std::string Name;
    for (const char* c = NN_EXPERIMENT_NAMES;; c++) {
      if (*c == ',' || *c == '\0') {
        Out.push_back(Name);
        Name.clear();
        if (*c == '\0') break;
      } else {
        Name += *c;
      }
    }
    return Out;
  }();
  return Names;
}

struct RunResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, or 128 + signal
};

inline int DecodeStatus(int WaitStatus) {
  if (WIFEXITED(WaitStatus)) return WEXITSTATUS(WaitStatus);
  if (WIFSIGNALED(WaitStatus)) return 128 + WTERMSIG(WaitStatus);
  return -1;
}

// Whether `program` names an experiment the engine runs: a shipped example
// with a description and no program of its own (iris, digits).
inline bool RunByEngine(const std::string& program) {
  return ("," + std::string(NN_ENGINE_NAMES) + ",").find("," + program + ",") != std::string::npos;
}

// The command that runs `program` (a file in BinDir, a path, or an
// experiment the engine runs: nnengine and the example's folder).
inline std::vector<std::string> CommandOf(const std::string& program) {
  if (RunByEngine(program)) return {(BinDir() / "nnengine").string(), (SourceDir() / "examples" / program).string()};
  return {program.find('/') == std::string::npos ? (BinDir() / program).string() : program};
}

// Starts `program` (as CommandOf runs it) with `args` in `dir`; the child's
// standard streams become in, out and err.
inline pid_t Start(const std::string& program, const fs::path& dir, int in, int out, int err,
                   const std::vector<std::string>& args = {}) {
  const std::vector<std::string> Command = CommandOf(program);
  const std::string& Path = Command[0];
  std::vector<char*> Argv;
  for (const std::string& a : Command) Argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& a : args) Argv.push_back(const_cast<char*>(a.c_str()));
  Argv.push_back(nullptr);
  const pid_t Pid = fork();
  if (Pid == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(Path.c_str(), Argv.data());
    _exit(127);
  }
  return Pid;
}

// Runs `program` in `dir` to its end with standard input from `input` (a
// file; /dev/null by default) and collects its output.
// Starts `program` in `dir` with standard input from `input` and its
// standard output and error into Streams/out and Streams/err.
inline pid_t StartCollected(const std::string& program, const fs::path& dir, const std::string& input,
                            const std::vector<std::string>& args, const fs::path& Streams) {
  const int In = open(input.c_str(), O_RDONLY);
  const int Out = open((Streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int Err = open((Streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t Pid = Start(program, dir, In, Out, Err, args);
  close(In);
  close(Out);
  close(Err);
  return Pid;
}

inline RunResult RunProgram(const std::string& program, const fs::path& dir, const std::string& input = "/dev/null",
                            const std::vector<std::string>& args = {}) {
  TempDir Streams;  // outside dir, so the program's folder holds only its own files
  const pid_t Pid = StartCollected(program, dir, input, args, Streams.path);
  int WaitStatus = 0;
  waitpid(Pid, &WaitStatus, 0);
  return {ReadFile(Streams / "out"), ReadFile(Streams / "err"), DecodeStatus(WaitStatus)};
}

// Runs `program` in `dir` as RunProgram does, with each of `pipes` (a
// name and its text, under 64 KiB) a named pipe in `dir`: its text is
// written as soon as the program has opened it to read, and the pipe
// closed. A program still running after 20 seconds (one that waits for a
// pipe it opened before, for instance) is killed.
inline RunResult RunFeedingPipes(const std::string& program, const fs::path& dir, const std::vector<std::string>& args,
                                 const std::vector<std::pair<std::string, std::string>>& pipes) {
  for (const auto& [Name, Text] : pipes)
    if (mkfifo((dir / Name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  TempDir Streams;
  const pid_t Pid = StartCollected(program, dir, "/dev/null", args, Streams.path);
  std::vector<bool> Fed(pipes.size(), false);
  int WaitStatus = 0;
  pid_t Done = 0;
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((Done = waitpid(Pid, &WaitStatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < Deadline) {
    for (size_t i = 0; i < pipes.size(); i++) {
      // (Opening to write without waiting fails until a reader has it open.)
      const int Pipe = Fed[i] ? -1 : open((dir / pipes[i].first).c_str(), O_WRONLY | O_NONBLOCK);
      if (Pipe < 0) continue;
      const std::string& Text = pipes[i].second;
      if (write(Pipe, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size()))
        throw std::runtime_error("a pipe took less than its text");
      close(Pipe);
      Fed[i] = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (Done == 0) {
    kill(Pid, SIGKILL);
    waitpid(Pid, &WaitStatus, 0);
  }
  return {ReadFile(Streams / "out"), ReadFile(Streams / "err"), DecodeStatus(WaitStatus)};
}

// True while process Pid is blocked reading its standard input: the system
// call it sleeps in is read() on descriptor 0.
inline bool BlockedReadingStdin(pid_t Pid) {
  const std::string Syscall = ReadFile("/proc/" + std::to_string(Pid) + "/syscall");
  return Syscall.rfind(std::to_string(SYS_read) + " 0x0 ", 0) == 0;
}

// What a program printed before each of its key waits, and after the last.
struct WaitTrace {
  std::vector<std::string> segments;  // segments[k]: output between wait k-1 and wait k
  std::string tail;                   // output after the last wait
  int status = -1;
};

// Runs `program` in `dir` with standard input a pipe that stays open. Each
// time the program is blocked reading it, the output so far is taken as one
// segment and one character is typed, letting it go on to its next wait.
// Every segment of the lab's programs prints something, so a segment is
// complete once new output has arrived and the program is blocked again.
inline WaitTrace TraceKeyWaits(const std::string& program, const fs::path& dir,
                               const std::vector<std::string>& args = {}, int maxWaits = 10000) {
  int InPipe[2], OutPipe[2];
  if (pipe(InPipe) != 0 || pipe(OutPipe) != 0) throw std::runtime_error("pipe failed");
  const int Null = open("/dev/null", O_WRONLY);
  const pid_t Pid = Start(program, dir, InPipe[0], OutPipe[1], Null, args);
  close(InPipe[0]);
  close(OutPipe[1]);
  close(Null);
  fcntl(OutPipe[0], F_SETFL, O_NONBLOCK);

  WaitTrace Trace;
  std::string Pending;
  bool OutputOpen = true;
  auto Drain = [&] {
    char Buffer[65536];
    for (ssize_t n; (n = read(OutPipe[0], Buffer, sizeof Buffer)) != 0;) {
      if (n < 0) return;  // nothing more for now
      Pending.append(Buffer, n);
    }
    OutputOpen = false;
  };
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (OutputOpen && std::chrono::steady_clock::now() < Deadline) {
    pollfd Ready{OutPipe[0], POLLIN, 0};
    poll(&Ready, 1, 1);
    Drain();
    if (!OutputOpen || Pending.empty() || !BlockedReadingStdin(Pid)) continue;
    Drain();  // blocked after its flush: everything it printed is in the pipe
    Trace.segments.push_back(Pending);
    Pending.clear();
    if (static_cast<int>(Trace.segments.size()) > maxWaits) break;
    if (write(InPipe[1], "k", 1) != 1) break;
  }
  Trace.tail = Pending;
  close(InPipe[1]);
  close(OutPipe[0]);
  if (OutputOpen) kill(Pid, SIGKILL);
  int WaitStatus = 0;
  waitpid(Pid, &WaitStatus, 0);
  Trace.status = DecodeStatus(WaitStatus);
  return Trace;
}

// Runs `program` as an unprivileged user when the tests run as root, for
// which permission bits mean nothing. The program is copied into a folder
// that user can reach; the streams are opened by the test.
inline RunResult RunUnprivileged(const std::string& program, const fs::path& dir, std::vector<std::string> args = {}) {
  if (geteuid() != 0) return RunProgram(program, dir, "/dev/null", args);
  TempDir Bin;
  fs::permissions(Bin.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  std::vector<std::string> Args{"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  if (RunByEngine(program)) {
    fs::copy_file(BinDir() / "nnengine", Bin / "nnengine");
    fs::create_directory(Bin / program);
    fs::copy_file(SourceDir() / "examples" / program / "description.txt", Bin / program / "description.txt");
    Args.insert(Args.end(), {(Bin / "nnengine").string(), (Bin / program).string()});
  } else {
    fs::copy_file(BinDir() / program, Bin / program);
    Args.push_back((Bin / program).string());
  }
  Args.insert(Args.end(), args.begin(), args.end());
  return RunProgram("/usr/bin/setpriv", dir, "/dev/null", Args);
}

// A fresh folder holding the given pattern files.
// Copies the pattern files (*.dat) of Folder into Dir.
inline void CopyPatternFiles(const fs::path& Folder, const fs::path& Dir) {
  for (const auto& Entry : fs::directory_iterator(Folder))
    if (Entry.path().extension() == ".dat") fs::copy_file(Entry.path(), Dir / Entry.path().filename());
}

// A folder holding the shipped example of Program: its pattern files in Dir.
inline void CopyExample(const std::string& Program, const fs::path& Dir) {
  CopyPatternFiles(SourceDir() / "examples" / Program, Dir);
}

struct Fixture {
  TempDir dir;
  Fixture(std::initializer_list<std::pair<std::string, std::string>> files) {
    for (const auto& [name, text] : files) WriteFile(dir / name, text);
  }
};

}  // namespace testutil
