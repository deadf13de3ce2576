// All or nothing for ./lab new: the files a change may touch are copied
// aside before the first is written, and put back as they were (a file
// that did not exist taken away) when the change does not finish: a
// failure, or an interrupt (SIGINT, SIGTERM, SIGHUP, SIGQUIT, each unless
// it was ignored when the tool started, as under nohup), which is caught
// and told rather than left to end the tool halfway. A file put back is
// new to the build (its time is now, not its old one), which may have
// built from what was written meanwhile: so the build remakes from it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace nnundo {

namespace fs = std::filesystem;

// The signal that stopped the change, or 0; whether stops are caught.
inline volatile sig_atomic_t Stop = 0;
inline bool Catching = false;

// Whether Signal is ignored, as SIGHUP is under nohup: asked before the
// tool sets its own action, such a stop is left ignored, never caught.
inline bool Ignored(int Signal) {
  struct sigaction Before {};
  return sigaction(Signal, nullptr, &Before) == 0 && Before.sa_handler == SIG_IGN;
}

// Signals: the stops caught (./lab predict adds SIGPIPE, a reader of its
// output gone).
inline void CatchStops(std::initializer_list<int> Signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
  Catching = true;
  struct sigaction Action {};
  Action.sa_handler = [](int Signal) { Stop = Signal; };
  sigemptyset(&Action.sa_mask);
  for (int Signal : Signals)
    if (!Ignored(Signal)) sigaction(Signal, &Action, nullptr);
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

// The child's exit status (128 + the signal that ended it). While stops
// are caught it is asked every 20 ms rather than waited for, so that a
// stop that comes just before the wait is passed on all the same (with a
// SIGCONT, should the group be stopped).
inline int Wait(pid_t Child) {
  int Status = 0;
  bool Told = false;
  const timespec Pause{0, 20'000'000};
  for (;;) {
    const pid_t Ended = waitpid(Child, &Status, Catching ? WNOHANG : 0);
    if (Ended == Child) break;
    if (Ended < 0 && errno != EINTR) return 1;
    if (Stop != 0 && !Told) {
      // A quit is passed on as SIGTERM: a build tool ends the compilers it
      // started on that, not on SIGQUIT (which would also dump a core).
      kill(-Child, Stop == SIGQUIT ? SIGTERM : Stop);
      kill(-Child, SIGCONT);
      Told = true;
    }
    if (Catching) nanosleep(&Pause, nullptr);
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

inline void Copy(const fs::path& From, const fs::path& To) {
  fs::copy(From, To, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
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
          Copy(Top / p, Folder / p);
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
        if (fs::exists(fs::symlink_status(Folder / p))) Copy(Folder / p, Top / p);
      }
    } catch (const fs::filesystem_error& Error) {
      const fs::path Kept = Folder;
      Folder.clear();
      throw std::runtime_error("cannot put every file back (" + Error.path1().string() + ": " + Error.code().message() +
                               "); the files as they were are in " + Kept.string());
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
