// The functions of nnrecord.h that depend on no network's shape,
// compiled once into nncore.
#include "nnrecord.h"

namespace nn {

// Settles where a run's records go, opens them and closes them. CheckRecords comes first and
// changes nothing: it ends with 2 on a clash of names, then tests whether each record could be
// created. CreateRecords opens the three records that are streams into a RunRecords, and
// CloseRecords ends them and clears it. The network and the map are checked here but not opened
// here.
int CheckRecords(const RunSettings& Settings, const FileList& Reads, const FileList& Writes) {
  const struct {
    const char* Option;
    const char* Name;
  } Records[] = {{"--curve", Settings.CurveFile},
                 {"--save-net", Settings.SaveNetFile},
                 {"--states", Settings.StatesFile},
                 {"--map", Settings.MapFile},
                 {"--error-trace", Settings.ErrorTraceFile}};
  for (const auto& Record : Records) {
    if (Record.Name == nullptr) continue;
    for (const auto& [Kind, Files] : {std::pair{"the pattern file %s, which the run reads", &Reads},
                                      std::pair{"the result file %s, which the run writes", &Writes}})
      for (const char* File : *Files)
        if (File != nullptr && SameFile(Record.Name, File)) {
          char Which[160];
          std::snprintf(Which, sizeof Which, Kind, File);
          std::fprintf(stderr, "%s: %s %s is %s; name another file\n", ProgramName(), Record.Option, Record.Name,
                       Which);
          return 2;
        }
    // For this record the --load-net entry below becomes nullptr and is skipped: --save-net a.net
    // passes beside --load-net a.net, while --curve a.net ends with 2.
    const bool Resumed = std::strcmp(Record.Option, "--save-net") == 0;
    for (const auto& [Option, File] :
         {std::pair{"--test-goals", Settings.TestGoalsFile}, std::pair{"--test-data", Settings.TestDataFile},
          std::pair{"--test-sequences", Settings.TestSequencesFile},
          std::pair{"--load-net", Resumed ? nullptr : Settings.LoadNetFile}})
      if (File != nullptr && SameFile(Record.Name, File)) {
        std::fprintf(stderr, "%s: %s %s is the file %s reads; name another file\n", ProgramName(), Record.Option,
                     Record.Name, Option);
        return 2;
      }
  }
  for (size_t a = 0; a < std::size(Records); a++)
    for (size_t b = a + 1; b < std::size(Records); b++)
      if (Records[a].Name != nullptr && Records[b].Name != nullptr && SameFile(Records[a].Name, Records[b].Name)) {
        std::fprintf(stderr, "%s: %s %s and %s %s are one file; give each its own\n", ProgramName(), Records[a].Option,
                     Records[a].Name, Records[b].Option, Records[b].Name);
        return 2;
      }
  // No early return on a fault, so one run tells every record that cannot be created.
  bool Fine = true;
  // The comparison is of pointers, not text, and works because Records was filled from these same
  // fields. The network and the map get the stricter test, which also needs a folder that takes a
  // new file.
  for (const auto& Record : Records)
    if (Record.Name != nullptr &&
        !(Record.Name == Settings.SaveNetFile || Record.Name == Settings.MapFile ? CanWriteWhole(Record.Name)
                                                                                 : CanCreateResultFile(Record.Name)))
      Fine = false;
  // -1 means go on, because 0 is itself an exit status.
  return Fine ? -1 : ExitCode;
}

// Records must come in with null streams: the cleanup closes every stream that is not null,
// whoever opened it.
bool CreateRecords(const RunSettings& Settings, RunRecords& Records) {
  const struct {
    const char* Option;
    const char* Name;
    std::FILE** File;
  } Made[] = {{"--curve", Settings.CurveFile, &Records.Curve},
              {"--states", Settings.StatesFile, &Records.States},
              {"--error-trace", Settings.ErrorTraceFile, &Records.Trace}};
  for (const auto& m : Made)
    if (m.Name != nullptr && (*m.File = CreateRecordFile(m.Option, m.Name)) == nullptr) {
      // If --states fails, Curve is open, States has just become nullptr and Trace is still
      // nullptr, so Curve alone is closed.
      for (const auto& Open : Made)
        if (*Open.File != nullptr) std::fclose(*Open.File);
      // Without this reset a later CloseRecords would close the same streams again.
      Records = RunRecords{};
      return false;
    }
  // Done once every asked-for file is open, so the cleanup above never meets a followed stream.
  if (Records.Curve != nullptr) Follow(Records.Curve);
  return true;
}

// Each close is tried even if an earlier one failed. Settings must name the files CreateRecords
// opened, as the names go into the messages.
void CloseRecords(RunRecords& Records, const RunSettings& Settings) {
  if (Records.Curve != nullptr) CloseResultFile(Records.Curve, Settings.CurveFile);
  if (Records.States != nullptr) CloseResultFile(Records.States, Settings.StatesFile);
  if (Records.Trace != nullptr) CloseResultFile(Records.Trace, Settings.ErrorTraceFile);
  Records = RunRecords{};
}

}  // namespace nn
