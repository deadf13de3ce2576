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
#include <type_traits>

#include "nnbatched.h"
#include "nnconsole.h"
#include "nnfiles.h"

namespace nn {

// Tells whether FileName can be created (or replaced) for writing now,
// without creating or changing anything: an existing one must be writable
// and not a folder, a new one needs a writable folder. When it cannot,
// reports it as CreateResultFile would, and returns false.
bool CanCreateResultFile(const char* FileName);

// Creates FileName empty where there is no file of that name yet, leaving
// one that exists as it is; on failure reports the reason and returns false.
bool CreateIfMissing(const char* FileName);

// Creates (or replaces) FileName for writing as text. On failure reports the
// operating system's reason and returns nullptr.
std::FILE* CreateResultFile(const char* FileName);

// Whether another program holds File (open as Descriptor) under the
// advisory lock a record's writer takes; else this one now holds it, until
// the file is closed. Only records written in place are locked: nothing
// that reads them ever is.
bool HeldByAnother(int Descriptor);

// Refuses the record Option FileName, which another run is writing now.
std::FILE* RefuseHeldRecord(const char* Option, const char* FileName);

// Opens FileName (the record of Option) for writing in place, emptied,
// under the record's lock where it is a regular file.
std::FILE* OpenInPlace(const char* Option, const char* FileName);

// Creates (or replaces) FileName, the record of Option, for writing a
// record of many lines; refused (one line, exit status 2) while another
// run of the lab writes it. An existing regular file of one link, owned by
// the user, is removed and made anew with its permissions: the file system
// then lays the new text out as it comes, where truncating the old file
// makes it write everything out when the file is closed. Anything else (a
// link, a device, a pipe, a file of another owner or of several names) is
// written in place.
std::FILE* OpenRecordFile(const char* Option, const char* FileName);

// The same, and a regular file then takes the lines in large writes: fewer
// calls into the system for a long curve.
std::FILE* CreateRecordFile(const char* Option, const char* FileName);

// Writes out and closes File; returns 0, or the reason the first write that
// failed on the way (a full disk, say) or at the end did.
int ClosedWithReason(std::FILE* File);

// Writes out and closes File. Any write that failed is reported with its
// reason; returns false then.
bool CloseResultFile(std::FILE* File, const char* FileName);

// The file a whole-file write replaces: FileName, or where its symbolic
// link leads (the link is written through, not replaced). A device or a
// pipe, written in place, keeps its name: /dev/stdout leads to a pipe
// through /proc, which has no path.
std::string WrittenThrough(const char* FileName);

// Tells whether FileName can be written whole later: as CanCreateResultFile,
// and the folder it lies in must take a new file (the temporary one that is
// renamed over it).
bool CanWriteWhole(const char* FileName);

// A file written whole, again and again (--save-net with --every): where
// it goes is decided once, when the run starts, so a link changed during the
// run leads nowhere else; the fault its last save told is not told again
// by the next one (a full disk: one line, not one per save).
struct WholeFile {
  std::string Name;    // as the user gave it, for what is told
  std::string Target;  // what is replaced: Name, or where its link led
  std::string Told;    // the fault the last save told, if it failed
};

WholeFile WholeFileOf(const char* FileName);

// Reports the fault of a save of To, unless its last save told the same.
void ReportWholeFault(WholeFile& To, const std::string& Why);

// The temporary file beside Target that a save fills: ".NAME.partial", one
// name, so a run stopped mid-save leaves at most one, which the next save
// replaces. Returns its descriptor, locked against another run's save of
// the same name (which waits for this one), or -1 with errno set.
int OpenPartial(const std::string& Temporary);

// The permissions a save gives Target: the old file's, or what the umask
// leaves of 0666 for a new one.
mode_t WholeMode(const std::string& Target);

// The writing of WriteWhole, the fault left to the caller: Target written
// whole or left as it was, by Write(File, Writer); 0, or the reason the
// write failed.
int WrittenWhole(const std::string& Target, void (*Write)(std::FILE* File, void* Writer), void* Writer);

// The same with any callable Write(File).
template <class F>
int WrittenWhole(const std::string& Target, F&& Write) {
  using W = std::remove_reference_t<F>;
  return WrittenWhole(
      Target, [](std::FILE* File, void* Writer) { (*static_cast<W*>(Writer))(File); },
      const_cast<void*>(static_cast<const void*>(&Write)));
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
