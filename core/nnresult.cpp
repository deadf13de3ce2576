// The functions of nnresult.h that depend on no network's shape,
// compiled once into nncore.
#include "nnresult.h"

namespace nn {

// Probes, opens, locks, writes and closes the files a run produces, telling the system's reason
// when something fails. A record goes through CreateRecordFile and OpenRecordFile, which make the
// file anew or fall back to OpenInPlace. A file written whole has its target settled by
// WrittenThrough, then WrittenWhole fills a temporary from OpenPartial and renames it. Both ways
// close through ClosedWithReason, so a failed write surfaces as an errno value. The probes create
// nothing, so their answer holds just for the moment they are asked.
bool CanCreateResultFile(const char* FileName) {
  struct stat Info {};
  int Reason = 0;
  if (stat(FileName, &Info) == 0) {
    // Tested before access, which would succeed on a writable folder.
    if (S_ISDIR(Info.st_mode))
      Reason = EISDIR;
    else if (access(FileName, W_OK) != 0)
      Reason = errno;
  } else if (errno != ENOENT) {
    Reason = errno;
  } else {
    // The folder the new file would go in.
    const char* Slash = std::strrchr(FileName, '/');
    // "out.txt" gives ".", "/out.txt" gives "/" (the length 1 keeps the slash), "runs/out.txt"
    // gives "runs".
    std::string Folder = Slash == nullptr ? "." : std::string(FileName, Slash == FileName ? 1 : Slash - FileName);
    if (access(Folder.c_str(), W_OK | X_OK) != 0) Reason = errno;
  }
  if (Reason != 0) ReportFault("cannot create %s: %s", FileName, std::strerror(Reason));
  return Reason == 0;
}

bool CreateIfMissing(const char* FileName) {
  struct stat Info {};
  if (stat(FileName, &Info) == 0) return true;
  // O_EXCL leaves alone a file that appeared since the stat; EEXIST then counts as success.
  const int Descriptor = open(FileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (Descriptor < 0 && errno != EEXIST) {
    ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
    return false;
  }
  if (Descriptor >= 0) close(Descriptor);
  return true;
}

std::FILE* CreateResultFile(const char* FileName) {
  std::FILE* File = std::fopen(FileName, "wt");
  if (File == nullptr) ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
  return File;
}

// Does not wait. A flock that fails for another reason, such as a file system without locks,
// counts as not held, so the run goes on without the lock.
bool HeldByAnother(int Descriptor) { return flock(Descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

std::FILE* RefuseHeldRecord(const char* Option, const char* FileName) {
  std::fprintf(stderr, "%s: %s %s: another run of the lab is writing it now; name another file\n", ProgramName(),
               Option, FileName);
  ExitCode = 2;
  return nullptr;
}

std::FILE* OpenInPlace(const char* Option, const char* FileName) {
  // O_TRUNC is left out on purpose: it would empty a record another run is writing before the lock
  // could be tested. The ftruncate below does it under the lock.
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
  // Mode "w" in fdopen does not truncate. From here the stream owns the descriptor, and closing it
  // gives up the lock.
  if (std::FILE* File = fdopen(Descriptor, "w")) return File;
  ReportFault("cannot create %s: %s", FileName, std::strerror(errno));
  close(Descriptor);
  return nullptr;
}

std::FILE* OpenRecordFile(const char* Option, const char* FileName) {
  struct stat Info {};
  // lstat does not follow links, so a symbolic link counts as not regular and is written in place,
  // as is a name that does not exist yet.
  if (lstat(FileName, &Info) != 0 || !S_ISREG(Info.st_mode)) return OpenInPlace(Option, FileName);
  // Reading is enough to take the lock. O_NOFOLLOW and O_NONBLOCK matter if the name was exchanged
  // for a link or a pipe since the lstat.
  const int Old = open(FileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (Old >= 0 && HeldByAnother(Old)) {
    close(Old);
    return RefuseHeldRecord(Option, FileName);
  }
  // (The old file stays locked until the new one is made and locked.)
  int Descriptor = -1;
  // With a second link, removing this name would leave the old text under the other one. O_EXCL
  // makes the open fail if someone has already made the name again, and OpenInPlace then decides.
  if (Info.st_nlink == 1 && Info.st_uid == geteuid() && unlink(FileName) == 0)
    Descriptor = open(FileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Info.st_mode & 07777);
  // Another run may have locked the new file between its creation and this line; OpenInPlace below
  // then refuses it if the lock is still held.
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

std::FILE* CreateRecordFile(const char* Option, const char* FileName) {
  std::FILE* File = OpenRecordFile(Option, FileName);
  struct stat Made {};
  // setvbuf has to come before the first write to the stream. The buffer is 65536 bytes; other
  // kinds of file keep the library's default.
  if (File != nullptr && fstat(fileno(File), &Made) == 0 && S_ISREG(Made.st_mode))
    std::setvbuf(File, nullptr, _IOFBF, 1 << 16);
  return File;
}

int ClosedWithReason(std::FILE* File) {
  // Cleared so that an older, unrelated errno is not taken for the reason.
  errno = 0;
  const int Failed = EndLines(File);
  bool Written = Failed == 0 && std::fflush(File) == 0 && !std::ferror(File);
  int Reason = Failed != 0 ? Failed : errno;
  // The stream is closed whatever happened before, but an error here counts just when the earlier
  // steps succeeded, so the first reason is kept.
  if (std::fclose(File) != 0 && Written) {
    Written = false;
    Reason = errno;
  }
  // A stream whose error flag was set earlier can flush without fault and leave errno 0; EIO then
  // stands in, so a failure never returns 0.
  return Written ? 0 : Reason != 0 ? Reason : EIO;
}

bool CloseResultFile(std::FILE* File, const char* FileName) {
  const int Reason = ClosedWithReason(File);
  if (Reason != 0) ReportFault("cannot write %s: %s", FileName, std::strerror(Reason));
  return Reason == 0;
}

std::string WrittenThrough(const char* FileName) {
  struct stat Info {};
  if (stat(FileName, &Info) == 0 && !S_ISREG(Info.st_mode) && !S_ISDIR(Info.st_mode)) return FileName;
  // A link that leads to no file yet is still resolved, so the save creates the file it points to.
  return lstat(FileName, &Info) == 0 && S_ISLNK(Info.st_mode) ? ResolvedPath(FileName) : std::string(FileName);
}

bool CanWriteWhole(const char* FileName) {
  if (!CanCreateResultFile(FileName)) return false;
  struct stat Existing {};
  if (stat(FileName, &Existing) == 0 && !S_ISREG(Existing.st_mode)) return true;  // written in place
  // The folder tested is that of the link's target, where the temporary file will lie, not the
  // link's own. An existing writable file in a folder closed to new files passes the first probe
  // and fails here.
  const std::string Target = WrittenThrough(FileName);
  const size_t Slash = Target.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Target.substr(0, Slash);
  if (access(Folder.c_str(), W_OK | X_OK) == 0) return true;
  ReportFault("cannot write %s: its folder %s takes no new file (%s)", FileName, Folder.c_str(), std::strerror(errno));
  return false;
}

WholeFile WholeFileOf(const char* FileName) { return {FileName, WrittenThrough(FileName), {}}; }

void ReportWholeFault(WholeFile& To, const std::string& Why) {
  // Three saves that fail on a full disk print one line; a different reason prints again. The exit
  // status is set each time, told or not.
  if (Why != To.Told) ReportFault("cannot write %s: %s", To.Name.c_str(), Why.c_str());
  ExitCode = 1;
  To.Told = Why;
}

int OpenPartial(const std::string& Temporary) {
  for (int Tries = 0; Tries < 100; Tries++) {
    // No O_TRUNC, since another run may be filling this file. Mode 0600 keeps it private until
    // WrittenWhole sets the final permissions.
    const int Descriptor = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Descriptor < 0) return -1;
    struct stat Held {
    }, Named{};
    // flock waits here. The save that held the lock may meanwhile have renamed the file over its
    // target, so the descriptor must still be the file the name leads to; writing to it otherwise
    // would change the finished target. Truncating drops what a stopped save left.
    if (flock(Descriptor, LOCK_EX) == 0 && fstat(Descriptor, &Held) == 0 && lstat(Temporary.c_str(), &Named) == 0 &&
        Held.st_dev == Named.st_dev && Held.st_ino == Named.st_ino && ftruncate(Descriptor, 0) == 0)
      return Descriptor;
    close(Descriptor);  // renamed away by the save that held it: open the name again
  }
  errno = EBUSY;
  return -1;
}

mode_t WholeMode(const std::string& Target) {
  struct stat Info {};
  if (stat(Target.c_str(), &Info) == 0) return Info.st_mode & 07777;
  // The umask can be read only by setting it, so it is put back at once. A umask of 022 gives
  // 0644.
  const mode_t Mask = umask(0);
  umask(Mask);
  return 0666 & ~Mask;
}

int WrittenWhole(const std::string& Target, void (*Write)(std::FILE* File, void* Writer), void* Writer) {
  struct stat Existing {};
  if (stat(Target.c_str(), &Existing) == 0 && !S_ISREG(Existing.st_mode)) {
    std::FILE* File = std::fopen(Target.c_str(), "w");
    if (File == nullptr) return errno;
    Write(File, Writer);
    return ClosedWithReason(File);
  }
  const size_t Slash = Target.rfind('/');
  // "runs/net.txt" becomes "runs/.net.txt.partial". Staying in the target's folder keeps the
  // rename within one folder, as rename cannot cross file systems.
  const std::string Temporary = Target.substr(0, Slash == std::string::npos ? 0 : Slash + 1) + "." +
                                Target.substr(Slash == std::string::npos ? 0 : Slash + 1) + ".partial";
  const int Held = OpenPartial(Temporary);
  if (Held < 0) return errno;
  fchmod(Held, WholeMode(Target));
  // Written through a second descriptor: the lock stays with the first
  // until the file has its name.
  const int Writing = dup(Held);
  std::FILE* File = Writing >= 0 ? fdopen(Writing, "w") : nullptr;
  // Taken before the close below, which could change errno.
  int Reason = File == nullptr ? errno : 0;
  if (File == nullptr && Writing >= 0) close(Writing);
  if (File != nullptr) {
    Write(File, Writer);
    Reason = ClosedWithReason(File);
  }
  // Reached with 0 just when every write and the close succeeded, so a partial file never takes
  // the target's name.
  if (Reason == 0 && std::rename(Temporary.c_str(), Target.c_str()) != 0) Reason = errno;
  // Still under the lock, so a waiting save cannot have begun filling the file removed here.
  if (Reason != 0) unlink(Temporary.c_str());
  // Gives up the lock last; a waiting OpenPartial then finds that the name has moved on and opens
  // it again.
  close(Held);
  return Reason;
}

}  // namespace nn
