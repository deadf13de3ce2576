// The standard streams of every program, viewer and tool of the lab: held
// open when they start closed, and a failed write to standard output told.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nn {

// A transcript that could not be written whole (a full disk, /dev/full,
// standard output closed) is told in one line at the end, "NAME: cannot
// write standard output: why", and the exit status is then 1 (Status where
// it is already another); a reader that went away (| head) ends the run by
// SIGPIPE before, silently, as ever.
int StandardOutputChecked(int Status, const char* Name = program_invocation_short_name);

// A standard stream closed when the program starts: a file or pipe it opens
// would take its place (and receive the transcript, or be read as keys).
// Each is held by /dev/null opened for reading, on which every write fails,
// so a closed standard output is told (StandardOutputChecked) and no file
// is written by mistake. The first thing every main does (the programs'
// through RunExperiment), before anything opens a file.
void HoldClosedStreams();

}  // namespace nn
