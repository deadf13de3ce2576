// All or nothing for ./lab new: the files a change may touch are copied
// aside first, and put back as they were (a file that did not exist taken
// away) when the change does not finish: a failure, or an interrupt
// (SIGINT, SIGTERM, SIGHUP), which is caught and told rather than left to
// end the tool halfway. A child the tool waits for is sent the signal too,
// in case it came to the tool alone.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace nnundo {

namespace fs = std::filesystem;

// The signal that stopped the change, or 0.
inline volatile sig_atomic_t Stop = 0;

inline void CatchStops() {
  struct sigaction Action {};
  Action.sa_handler = [](int Signal) { Stop = Signal; };
  sigemptyset(&Action.sa_mask);
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(Signal, &Action, nullptr);
}

// The child's exit status (128 + the signal that ended it).
inline int Wait(pid_t Child) {
  int Status = 0;
  bool Told = false;
  while (waitpid(Child, &Status, 0) < 0) {
    if (errno != EINTR) return 1;
    if (Stop != 0 && !Told) kill(Child, Stop), Told = true;
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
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
    for (const fs::path& p : this->Paths)
      if (fs::exists(fs::symlink_status(Top / p))) {
        fs::create_directories((Folder / p).parent_path());
        fs::copy(Top / p, Folder / p, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      }
  }
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
  ~Saved() { Drop(); }

  // Every path as it was.
  void Restore() {
    for (const fs::path& p : Paths) {
      fs::remove_all(Top / p);
      if (fs::exists(fs::symlink_status(Folder / p)))
        fs::copy(Folder / p, Top / p, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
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
