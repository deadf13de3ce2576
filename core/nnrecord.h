// Records of a run beside its transcript, in files the user names: the
// learning curve (--curve FILE), the trained network (--save-net FILE,
// written whole at the end: a temporary file renamed over FILE) and the
// units' states (--states FILE).
// Nothing of them ever reaches standard output.
//
// The curve's format: nncurvefile.h; the saved network's: nnnetfile.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "nncurvefile.h"
#include "nnfiles.h"
#include "nnoptions.h"
#include "nnprint.h"
#include "nnresult.h"
#include "nnsaved.h"
#include "nnstruct.h"

namespace nn {

// The files a run was asked to write beside its transcript; nullptr for
// one not asked for.
struct RunRecords {
  std::FILE* Curve = nullptr;
  std::FILE* States = nullptr;
};

// Checks the files named in Settings before anything is read or written.
// A record (--curve, --save-net, --states) that is one of the files the run
// reads (Reads, --test-goals, --load-net) or writes (Writes), or another
// record, would lose that file or mix two into one: told in one line, with
// exit status 2. --save-net may name the --load-net file: it is read whole
// before training (a run resumed in place). A record that cannot be created
// is reported as hiddenmap's result files are, with exit status 1. Returns
// -1 when the run may go on, else the exit status to end with.
inline int CheckRecords(const RunSettings& Settings, const FileList& Reads, const FileList& Writes) {
  const struct {
    const char* Option;
    const char* Name;
  } Records[] = {{"--curve", Settings.CurveFile},
                 {"--save-net", Settings.SaveNetFile},
                 {"--states", Settings.StatesFile},
                 {"--map", Settings.MapFile}};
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
    const bool Resumed = std::strcmp(Record.Option, "--save-net") == 0;
    for (const auto& [Option, File] :
         {std::pair{"--test-goals", Settings.TestGoalsFile}, std::pair{"--test-data", Settings.TestDataFile},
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
  bool Fine = true;
  for (const auto& Record : Records)
    if (Record.Name != nullptr &&
        !(Record.Name == Settings.SaveNetFile || Record.Name == Settings.MapFile ? CanWriteWhole(Record.Name)
                                                                                 : CanCreateResultFile(Record.Name)))
      Fine = false;
  return Fine ? -1 : ExitCode;
}

// Creates the files named in Settings. Returns false, closing whatever it
// made, when one cannot be created (the run is then not to start).
inline bool CreateRecords(const RunSettings& Settings, RunRecords& Records) {
  const struct {
    const char* Option;
    const char* Name;
    std::FILE** File;
  } Made[] = {{"--curve", Settings.CurveFile, &Records.Curve}, {"--states", Settings.StatesFile, &Records.States}};
  for (const auto& m : Made)
    if (m.Name != nullptr && (*m.File = CreateRecordFile(m.Option, m.Name)) == nullptr) {
      for (const auto& Open : Made)
        if (*Open.File != nullptr) std::fclose(*Open.File);
      Records = RunRecords{};
      return false;
    }
  if (Records.Curve != nullptr) Follow(Records.Curve);
  return true;
}

// The curve's first two lines: what run it is, and its column names
// ("pass" and then Columns, tab-separated).
template <class C>
void WriteCurveHeader(std::FILE* Curve, const RunSettings& Settings, bool SingleRate, const char* Columns) {
  if (Curve == nullptr) return;
  WriteCurveHead(Curve, ProgramName(), NUMNODES<C>.data(), C::NUMLAYERS, RecordedSettings(Settings, SingleRate),
                 Columns);
}

// What a saved network records beyond its weights.
struct SaveInfo {
  bool SingleRate;            // the rate is used in single precision
  int GridRows, GridColumns;  // how the inputs lie (0 x 0: not on a grid)
  long Trained;               // passes in all
  std::uint32_t Generator;    // the generator's state
};

// Writes every layer above the input of Net: for each live unit its
// threshold and its weights from the live units below; then, where Changes
// is given (a run with momentum), the last step's changes (t: thresholds,
// c: weights) laid out the same way.
template <class C, class Ch = std::nullptr_t>
void SaveNet(std::FILE* File, const char* Name, const NNETtype<C>& Net, const RunSettings& Settings,
             const SaveInfo& Info, const Ch* Changes = nullptr) {
  if (File == nullptr) return;
  const char* Activations[C::NUMLAYERS];
  int Sizes[C::NUMLAYERS];
  for (int L = 0; L < C::NUMLAYERS; L++) Activations[L] = LayerActivation<C>(Net, L), Sizes[L] = NUMNODES<C>[L];
  WriteNetHead(File,
               {Name, C::NUMLAYERS, Sizes, Activations, Info.GridRows, Info.GridColumns,
                RecordedSettings(Settings, Info.SingleRate), Info.Trained, static_cast<unsigned long>(Info.Generator)});
  for (int L = 1; L < C::NUMLAYERS; L++) {
    WriteNetBlock(File, "layer", L, NUMNODES<C>[L], NUMNODES<C>[L - 1]);
    for (int u = 0; u < NUMNODES<C>[L]; u++)
      WriteNetUnit(File, Net.unit[L][u].thresh, Net.unit[L][u].weights, NUMNODES<C>[L - 1]);
  }
  if constexpr (!std::is_same_v<Ch, std::nullptr_t>) {
    if (Changes != nullptr)
      for (int L = 1; L < C::NUMLAYERS; L++) {
        WriteNetBlock(File, "changes", L, NUMNODES<C>[L], NUMNODES<C>[L - 1]);
        for (int u = 0; u < NUMNODES<C>[L]; u++)
          WriteNetUnit(File, Changes->t[L][u], Changes->c[L][u], NUMNODES<C>[L - 1]);
      }
  }
  WriteNetEnd(File);
}

// Closes the records with every write checked; a failure is reported and
// makes the exit status 1.
inline void CloseRecords(RunRecords& Records, const RunSettings& Settings) {
  if (Records.Curve != nullptr) CloseResultFile(Records.Curve, Settings.CurveFile);
  if (Records.States != nullptr) CloseResultFile(Records.States, Settings.StatesFile);
  Records = RunRecords{};
}

}  // namespace nn
