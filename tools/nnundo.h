// The stops of nnnew (SIGINT, SIGTERM, SIGHUP, SIGQUIT, each unless it was
// ignored when the tool started, as under nohup): caught and told rather
// than left to end the tool halfway, so that ./lab new takes away the
// experiment it had not yet put in its place and predict its scratch
// folder; and the children it runs while they are caught, to which a stop
// is passed on.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace nnundo {

// The signal that stopped the tool, or 0; whether stops are caught.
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
// of it through the tool, which passes it on to the whole group (the
// program and what it runs) and waits for the child's end. Else the child
// stays in the tool's group, and a Ctrl-C ends both at once.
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
      // A quit is passed on as SIGTERM: SIGQUIT would also dump a core.
      kill(-Child, Stop == SIGQUIT ? SIGTERM : Stop);
      kill(-Child, SIGCONT);
      Told = true;
    }
    if (Catching) nanosleep(&Pause, nullptr);
  }
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

}  // namespace nnundo
