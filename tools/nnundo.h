// All or nothing for ./lab new: the files a change may touch are copied
// aside before the first is written, and put back as they were (times
// too, so the build does not remake what did not change; a file that did
// not exist taken away) when the change does not finish: a failure, or an
// interrupt (SIGINT, SIGTERM, SIGHUP, each unless it was ignored when the
// tool started, as under nohup), which is caught and told rather than left
// to end the tool halfway.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace nnundo {

namespace fs = std::filesystem;

// The signal that stopped the change, or 0; whether stops are caught.
inline volatile sig_atomic_t Stop = 0;
inline bool Catching = false;

inline void CatchStops() {
  Catching = true;
  struct sigaction Action {
  }, Before{};
  Action.sa_handler = [](int Signal) { Stop = Signal; };
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP})
    if (sigaction(Signal, nullptr, &Before) == 0 && Before.sa_handler != SIG_IGN) sigaction(Signal, &Action, nullptr);
}

// While stops are caught, a child is started in a process group of its
// own: the stop, from the terminal or sent to the tool alone, reaches all
// of it through the tool, which passes it on to the whole group (a build
// tool and the compilers it runs) and waits for the child's end. Else the
// child stays in the tool's group, and a Ctrl-C ends both at once.
inline void Attributes(posix_spawnattr_t& Attributes) {
  posix_spawnattr_init(&Attributes);
  if (!Catching) return;
  posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&Attributes, 0);
}

// The child's exit status (128 + the signal that ended it). It is asked
// every 20 ms rather than waited for, so that a stop that comes just
// before the wait is passed on all the same.
inline int Wait(pid_t Child) {
  int Status = 0;
  bool Told = false;
  const timespec Pause{0, 20'000'000};
  for (;;) {
    const pid_t Ended = waitpid(Child, &Status, WNOHANG);
    if (Ended == Child) break;
    if (Ended < 0 && errno != EINTR) return 1;
    if (Stop != 0 && !Told) kill(-Child, Stop), Told = true;
    nanosleep(&Pause, nullptr);
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// From copied to To, recursively, links as links, with the times of each
// file and folder kept.
inline void CopyWithTimes(const fs::path& From, const fs::path& To) {
  fs::copy(From, To, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const auto Keep = [&](const fs::path& Source, const fs::path& Copy) {
    if (!fs::is_symlink(Source)) fs::last_write_time(Copy, fs::last_write_time(Source));
  };
  if (fs::is_directory(fs::symlink_status(From)))
    for (const auto& Entry : fs::recursive_directory_iterator(From))
      Keep(Entry.path(), To / fs::relative(Entry.path(), From));
  Keep(From, To);
}

// Paths under Top (files or folders) as they are now, kept in a folder of
// /tmp until Restore or Drop.
class Saved {
 public:
  Saved(const fs::path& Top, std::vector<fs::path> Paths) : Top(Top), Paths(std::move(Paths)) {
    std::string Template = "/tmp/nnnew-saved.XXXXXX";
    if (mkdtemp(Template.data()) == nullptr)
      throw fs::filesystem_error("cannot make a folder in /tmp", std::error_code(errno, std::generic_category()));
    Folder = Template;
    try {
      for (const fs::path& p : this->Paths)
        if (fs::exists(fs::symlink_status(Top / p))) {
          fs::create_directories((Folder / p).parent_path());
          CopyWithTimes(Top / p, Folder / p);
        }
    } catch (...) {
      Drop();
      throw;
    }
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
  ~Saved() { Drop(); }

  // Every path as it was. Should that fail, the copies are left where
  // they are, and the error names their folder.
  void Restore() {
    try {
      for (const fs::path& p : Paths) {
        fs::remove_all(Top / p);
        if (fs::exists(fs::symlink_status(Folder / p))) CopyWithTimes(Folder / p, Top / p);
      }
    } catch (const fs::filesystem_error& Error) {
      const fs::path Kept = Folder;
      Folder.clear();
      throw fs::filesystem_error(std::string(Error.what()) + "; the files as they were are in " + Kept.string(),
                                 Error.code());
    }
    Drop();
  }

  // The copies taken away: the change stands.
  void Drop() {
    std::error_code Error;
    if (!Folder.empty()) fs::remove_all(Folder, Error);
    Folder.clear();
  }

 private:
  fs::path Top, Folder;
  std::vector<fs::path> Paths;
};

}  // namespace nnundo
