// Result files and records: created for writing as text (a record under its
// lock), written whole where a reader must never see a part, and closed
// with every write checked, so a file that could not be written is never a
// silent success. The batching and flushing of a followed record:
// nnbatched.h.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nnbatched.h"
#include "nnconsole.h"
#include "nnfiles.h"

namespace nn {

// Tells whether FileName can be created (or replaced) for writing now,
// without creating or changing anything: an existing one must be writable
// and not a folder, a new one needs a writable folder. When it cannot,
// reports it as CreateResultFile would, and returns false.
inline bool CanCreateResultFile(const char* FileName) {
  struct stat Info {};
  int Reason = 0;
  if (stat(FileName, &Info) == 0) {
    if (S_ISDIR(Info.st_mode))
      Reason = EISDIR;
    else if (access(FileName, W_OK) != 0)
      Reason = errno;
  } else if (errno != ENOENT) {
    Reason = errno;
  } else {
    // The folder the new file would go in.
    const char* Slash = std::strrchr(FileName, '/');
    std::string Folder = Slash == nullptr ? "." : std::string(FileName, Slash == FileName ? 1 : Slash - FileName);
    if (access(Folder.c_str(), W_OK | X_OK) != 0) Reason = errno;
  }
  if (Reason != 0) ReportFault("cannot create %s: %s", FileName, std::strerror(Reason));
  return Reason == 0;
}

// Creates FileName empty where there is no file of that name yet, leaving
// one that exists as it is; on failure reports the reason and returns false.
inline bool CreateIfMissing(const char* FileName) {
  struct stat Info {};
  if (stat(FileName, &Info) == 0) return true;
  const int Descriptor = open(FileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (Descriptor < 0 && errno != EEXIST) {
    ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
    return false;
  }
  if (Descriptor >= 0) close(Descriptor);
  return true;
}

// Creates (or replaces) FileName for writing as text. On failure reports the
// operating system's reason and returns nullptr.
inline std::FILE* CreateResultFile(const char* FileName) {
  std::FILE* File = std::fopen(FileName, "wt");
  if (File == nullptr) ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
  return File;
}

// Whether another program holds File (open as Descriptor) under the
// advisory lock a record's writer takes; else this one now holds it, until
// the file is closed. Only records written in place are locked: nothing
// that reads them ever is.
inline bool HeldByAnother(int Descriptor) { return flock(Descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

// Refuses the record Option FileName, which another run is writing now.
inline std::FILE* RefuseHeldRecord(const char* Option, const char* FileName) {
  std::fprintf(stderr, "%s: %s %s: another run of the lab is writing it now; name another file\n", ProgramName(),
               Option, FileName);
  ExitCode = 2;
  return nullptr;
}

// Opens FileName (the record of Option) for writing in place, emptied,
// under the record's lock where it is a regular file.
inline std::FILE* OpenInPlace(const char* Option, const char* FileName) {
  const int Descriptor = open(FileName, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (Descriptor < 0) return CreateResultFile(FileName);  // (told as any result file)
  struct stat Made {};
  if (fstat(Descriptor, &Made) == 0 && S_ISREG(Made.st_mode)) {
    if (HeldByAnother(Descriptor)) {
      close(Descriptor);
      return RefuseHeldRecord(Option, FileName);
    }
    if (ftruncate(Descriptor, 0) != 0) {
      ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
      close(Descriptor);
      return nullptr;
    }
  }
  if (std::FILE* File = fdopen(Descriptor, "w")) return File;
  ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
  close(Descriptor);
  return nullptr;
}

// Creates (or replaces) FileName, the record of Option, for writing a
// record of many lines; refused (one line, exit status 2) while another
// run of the lab writes it. An existing regular file of one link, owned by
// the user, is removed and made anew with its permissions: the file system
// then lays the new text out as it comes, where truncating the old file
// makes it write everything out when the file is closed. Anything else (a
// link, a device, a pipe, a file of another owner or of several names) is
// written in place.
inline std::FILE* OpenRecordFile(const char* Option, const char* FileName) {
  struct stat Info {};
  if (lstat(FileName, &Info) != 0 || !S_ISREG(Info.st_mode)) return OpenInPlace(Option, FileName);
  const int Old = open(FileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Old >= 0 && HeldByAnother(Old)) {
    close(Old);
    return RefuseHeldRecord(Option, FileName);
  }
  // (The old file stays locked until the new one is made and locked.)
  int Descriptor = -1;
  if (Info.st_nlink == 1 && Info.st_uid == geteuid() && unlink(FileName) == 0)
    Descriptor = open(FileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Info.st_mode & 07777);
  if (Descriptor >= 0 && HeldByAnother(Descriptor)) {
    close(Descriptor);
    Descriptor = -1;
  }
  if (Old >= 0) close(Old);
  if (Descriptor < 0) return OpenInPlace(Option, FileName);
  fchmod(Descriptor, Info.st_mode & 07777);  // as it was, whatever the umask
  if (std::FILE* File = fdopen(Descriptor, "w")) return File;
  close(Descriptor);
  return OpenInPlace(Option, FileName);
}

// The same, and a regular file then takes the lines in large writes: fewer
// calls into the system for a long curve.
inline std::FILE* CreateRecordFile(const char* Option, const char* FileName) {
  std::FILE* File = OpenRecordFile(Option, FileName);
  struct stat Made {};
  if (File != nullptr && fstat(fileno(File), &Made) == 0 && S_ISREG(Made.st_mode))
    std::setvbuf(File, nullptr, _IOFBF, 1 << 16);
  return File;
}

// Writes out and closes File; returns 0, or the reason the first write that
// failed on the way (a full disk, say) or at the end did.
inline int ClosedWithReason(std::FILE* File) {
  errno = 0;
  const int Failed = EndLines(File);
  bool Written = Failed == 0 && std::fflush(File) == 0 && !std::ferror(File);
  int Reason = Failed != 0 ? Failed : errno;
  if (std::fclose(File) != 0 && Written) {
    Written = false;
    Reason = errno;
  }
  return Written ? 0 : Reason != 0 ? Reason : EIO;
}

// Writes out and closes File. Any write that failed is reported with its
// reason; returns false then.
inline bool CloseResultFile(std::FILE* File, const char* FileName) {
  const int Reason = ClosedWithReason(File);
  if (Reason != 0) ReportFault("cannot write %s: %s", FileName, std::strerror(Reason));
  return Reason == 0;
}

// The file a whole-file write replaces: FileName, or where its symbolic
// link leads (the link is written through, not replaced). A device or a
// pipe, written in place, keeps its name: /dev/stdout leads to a pipe
// through /proc, which has no path.
inline std::string WrittenThrough(const char* FileName) {
  struct stat Info {};
  if (stat(FileName, &Info) == 0 && !S_ISREG(Info.st_mode) && !S_ISDIR(Info.st_mode)) return FileName;
  return lstat(FileName, &Info) == 0 && S_ISLNK(Info.st_mode) ? ResolvedPath(FileName) : std::string(FileName);
}

// Tells whether FileName can be written whole later: as CanCreateResultFile,
// and the folder it lies in must take a new file (the temporary one that is
// renamed over it).
inline bool CanWriteWhole(const char* FileName) {
  if (!CanCreateResultFile(FileName)) return false;
  struct stat Existing {};
  if (stat(FileName, &Existing) == 0 && !S_ISREG(Existing.st_mode)) return true;  // written in place
  const std::string Target = WrittenThrough(FileName);
  const size_t Slash = Target.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Target.substr(0, Slash);
  if (access(Folder.c_str(), W_OK | X_OK) == 0) return true;
  ReportFault("cannot write %s: its folder %s takes no new file (%s)", FileName, Folder.c_str(), std::strerror(errno));
  return false;
}

// A file written whole, again and again (--save-net with --every): where
// it goes is decided once, when the run starts, so a link changed during the
// run leads nowhere else; the fault its last save told is not told again
// by the next one (a full disk: one line, not one per save).
struct WholeFile {
  std::string Name;    // as the user gave it, for what is told
  std::string Target;  // what is replaced: Name, or where its link led
  std::string Told;    // the fault the last save told, if it failed
};

inline WholeFile WholeFileOf(const char* FileName) { return {FileName, WrittenThrough(FileName), {}}; }

// Reports the fault of a save of To, unless its last save told the same.
inline void ReportWholeFault(WholeFile& To, const std::string& Why) {
  if (Why != To.Told) ReportFault("cannot write %s: %s", To.Name.c_str(), Why.c_str());
  ExitCode = 1;
  To.Told = Why;
}

// The temporary file beside Target that a save fills: ".NAME.partial", one
// name, so a run stopped mid-save leaves at most one, which the next save
// replaces. Returns its descriptor, locked against another run's save of
// the same name (which waits for this one), or -1 with errno set.
inline int OpenPartial(const std::string& Temporary) {
  for (int Tries = 0; Tries < 100; Tries++) {
    const int Descriptor = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Descriptor < 0) return -1;
    struct stat Held {
    }, Named{};
    if (flock(Descriptor, LOCK_EX) == 0 && fstat(Descriptor, &Held) == 0 && lstat(Temporary.c_str(), &Named) == 0 &&
        Held.st_dev == Named.st_dev && Held.st_ino == Named.st_ino && ftruncate(Descriptor, 0) == 0)
      return Descriptor;
    close(Descriptor);  // renamed away by the save that held it: open the name again
  }
  errno = EBUSY;
  return -1;
}

// The permissions a save gives Target: the old file's, or what the umask
// leaves of 0666 for a new one.
inline mode_t WholeMode(const std::string& Target) {
  struct stat Info {};
  if (stat(Target.c_str(), &Info) == 0) return Info.st_mode & 07777;
  const mode_t Mask = umask(0);
  umask(Mask);
  return 0666 & ~Mask;
}

// The writing of WriteWhole, the fault left to the caller: Target written
// whole or left as it was; 0, or the reason the write failed.
template <class F>
int WrittenWhole(const std::string& Target, F&& Write) {
  struct stat Existing {};
  if (stat(Target.c_str(), &Existing) == 0 && !S_ISREG(Existing.st_mode)) {
    std::FILE* File = std::fopen(Target.c_str(), "w");
    if (File == nullptr) return errno;
    Write(File);
    return ClosedWithReason(File);
  }
  const size_t Slash = Target.rfind('/');
  const std::string Temporary = Target.substr(0, Slash == std::string::npos ? 0 : Slash + 1) + "." +
                                Target.substr(Slash == std::string::npos ? 0 : Slash + 1) + ".partial";
  const int Held = OpenPartial(Temporary);
  if (Held < 0) return errno;
  fchmod(Held, WholeMode(Target));
  // Written through a second descriptor: the lock stays with the first
  // until the file has its name.
  const int Writing = dup(Held);
  std::FILE* File = Writing >= 0 ? fdopen(Writing, "w") : nullptr;
  int Reason = File == nullptr ? errno : 0;
  if (File == nullptr && Writing >= 0) close(Writing);
  if (File != nullptr) {
    Write(File);
    Reason = ClosedWithReason(File);
  }
  if (Reason == 0 && std::rename(Temporary.c_str(), Target.c_str()) != 0) Reason = errno;
  if (Reason != 0) unlink(Temporary.c_str());
  close(Held);
  return Reason;
}

// Writes To whole or not at all: Write(File) fills the temporary file beside
// it (OpenPartial), which, once every write succeeded, is renamed over it,
// so a reader sees the old file or the new one, never a part. The new file
// has the old one's permissions. A failure is reported, leaves the file as
// it was, and returns false. A file that exists and is not a regular one (a
// device, a pipe: /dev/stdout, /dev/full) is written in place, as it cannot
// be replaced. Saves are whole against the program being stopped, not
// against the machine failing (nothing is synced to the disk).
template <class F>
bool WriteWhole(WholeFile& To, F&& Write) {
  const int Reason = WrittenWhole(To.Target, Write);
  if (Reason != 0) return ReportWholeFault(To, std::strerror(Reason)), false;
  return To.Told.clear(), true;
}

// The same for a file written once.
template <class F>
bool WriteWhole(const char* FileName, F&& Write) {
  WholeFile To = WholeFileOf(FileName);
  return WriteWhole(To, Write);
}

}  // namespace nn
