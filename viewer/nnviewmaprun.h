// nnview map NET: the map of a saved network, made by its own program. The
// program (named in the network, found beside nnview as watch finds it)
// tries the network with --passes 0 and writes the map, in a folder of
// nnview's own holding links to the pattern files of the data folder that
// the program reads (its help lists them), so nothing else there is seen
// or written.
// nnview computes nothing of it. An ending signal while that folder stands
// ends the run and takes the folder away before nnview ends.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nnviewio.h"
#include "nnviewmap.h"
#include "nnviewwatch.h"

namespace nnview {

namespace maprun {

// Links the files Named of Data into Folder, those that are regular files
// (the program tells of one missing); the names linked, or false with Error
// set. Each is a symbolic link to the file's absolute path: the program
// reads the user's file itself, not a copy of it, and /tmp may lie on
// another file system (which a hard link cannot cross). The run writes
// only the map, whose name is none of them, and the links are unlinked
// after it, which leaves the files they name.
inline bool LinkPatterns(const std::string& Data, const std::string& Folder, const std::vector<std::string>& Named,
                         std::vector<std::string>& Names, std::string& Error) {
  DIR* Dir = opendir(Data.c_str());
  if (Dir == nullptr) {
    Error = "--data " + Data + ": " + std::strerror(errno);
    return false;
  }
  closedir(Dir);
  for (const std::string& Name : Named) {
    struct stat Info {};
    if (Name.find('/') != std::string::npos || stat((Data + "/" + Name).c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
      continue;
    char Target[PATH_MAX];
    if (realpath((Data + "/" + Name).c_str(), Target) == nullptr ||
        symlink(Target, (Folder + "/" + Name).c_str()) != 0) {
      Error = "cannot link " + Data + "/" + Name + " into " + Folder + ": " + std::strerror(errno);
      return false;
    }
    Names.push_back(Name);
    if (watch::Stop != 0) return true;
  }
  return true;
}

// The ending signals (SIGINT, SIGTERM, SIGHUP, SIGPIPE) caught into
// watch::Stop while it stands, each unless nnview started with it ignored
// (as under nohup); then as they were.
class StopsCaught {
 public:
  StopsCaught() {
    struct sigaction Action {};
    Action.sa_handler = watch::OnSignal;
    sigemptyset(&Action.sa_mask);
    for (int k = 0; k < 4; k++)
      Caught[k] = sigaction(SIGNALS[k], nullptr, &Before[k]) == 0 && Before[k].sa_handler != SIG_IGN &&
                  sigaction(SIGNALS[k], &Action, nullptr) == 0;
  }
  StopsCaught(const StopsCaught&) = delete;
  StopsCaught& operator=(const StopsCaught&) = delete;
  ~StopsCaught() {
    for (int k = 0; k < 4; k++)
      if (Caught[k]) sigaction(SIGNALS[k], &Before[k], nullptr);
  }

 private:
  static constexpr int SIGNALS[4] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  struct sigaction Before[4]{};
  bool Caught[4] = {};
};

// Runs Path with Args in Folder, its standard input and output /dev/null,
// its standard error nnview's; its exit status. It is asked after every
// 20 ms rather than waited for, so that a stop caught just before is seen:
// then the program is ended (SIGTERM) and its end waited for.
inline int RunIn(const std::string& Folder, const std::string& Path, const std::vector<std::string>& Args) {
  const pid_t Pid = fork();
  if (Pid == 0) {
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, STDIN_FILENO);
    dup2(Null, STDOUT_FILENO);
    if (chdir(Folder.c_str()) != 0) _exit(127);
    std::vector<char*> Argv{const_cast<char*>(Path.c_str())};
    for (const std::string& a : Args) Argv.push_back(const_cast<char*>(a.c_str()));
    Argv.push_back(nullptr);
    execv(Path.c_str(), Argv.data());
    std::fprintf(stderr, "nnview: map: cannot run %s: %s\n", Path.c_str(), std::strerror(errno));
    _exit(127);
  }
  if (Pid < 0) return 127;
  int Status = 0;
  bool Ended = false;
  const timespec Pause{0, 20'000'000};
  for (;;) {
    const pid_t Done = waitpid(Pid, &Status, WNOHANG);
    if (Done == Pid) break;
    if (Done < 0 && errno != EINTR) return 127;
    if (watch::Stop != 0 && !Ended) kill(Pid, SIGTERM), Ended = true;
    nanosleep(&Pause, nullptr);
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

}  // namespace maprun

// The map of the saved network NetFile (N, read from it), from its program
// beside Self run on the pattern files of Data. 0 with M read; else the
// exit status for nnview, after telling what failed.
inline int MapOfNetwork(const std::string& Self, const std::string& NetFile, const Network& N, const std::string& Data,
                        Map& M) {
  if (N.Program.empty() || N.Program.find('/') != std::string::npos || N.Program == "hiddenmap")
    return std::fprintf(stderr, "nnview: map: %s: not a network a program saved with --save-net\n", NetFile.c_str()), 1;
  if (N.Sizes.empty() || N.Sizes[0] != 2)
    return std::fprintf(stderr, "nnview: map: %s: a map is of a network with two inputs\n", NetFile.c_str()), 1;
  if (N.Context > 0)
    return std::fprintf(stderr,
                        "nnview: map: %s: a network with context units has no map: its outputs depend on the "
                        "presentations before\n",
                        NetFile.c_str()),
           1;
  const std::string Path = watch::ProgramPath(Self, N.Program);
  if (Path.empty()) return 2;
  char Absolute[PATH_MAX];
  if (realpath(NetFile.c_str(), Absolute) == nullptr)
    return std::fprintf(stderr, "nnview: map: %s: %s\n", NetFile.c_str(), std::strerror(errno)), 1;
  const std::vector<std::string> Read = watch::HelpFiles(watch::OutputOf(Path, {"--help"}), false);
  const maprun::StopsCaught Stops;
  char Folder[] = "/tmp/nnview-map.XXXXXX";
  if (mkdtemp(Folder) == nullptr)
    return std::fprintf(stderr, "nnview: map: cannot make a folder for the run: %s\n", std::strerror(errno)), 1;
  std::vector<std::string> Linked;
  std::string Error;
  int Exit = maprun::LinkPatterns(Data, Folder, Read, Linked, Error) ? 0 : 1;
  const std::string MapFile = std::string(Folder) + "/map";
  if (Exit == 0 && watch::Stop == 0) {
    Exit = maprun::RunIn(Folder, Path, {"--load-net", Absolute, "--passes", "0", "--quiet", "--map", MapFile});
    if (Exit != 0) Error = N.Program + " ended with exit status " + std::to_string(Exit) + "; no map", Exit = 1;
  }
  if (Exit == 0 && watch::Stop == 0 && !ReadMap(MapFile, M, Error)) Exit = 1;
  if (Exit == 0) M.File = NetFile;
  for (const std::string& Name : Linked) unlink((std::string(Folder) + "/" + Name).c_str());
  unlink(MapFile.c_str());
  rmdir(Folder);
  if (watch::Stop != 0) return std::fputs("nnview: map: stopped; the run was ended\n", stderr), 128 + watch::Stop;
  if (Exit != 0) std::fprintf(stderr, "nnview: map: %s\n", Error.c_str());
  return Exit;
}

}  // namespace nnview
