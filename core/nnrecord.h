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
  std::FILE* Trace = nullptr;  // --error-trace (the engine's experiments of sequences)
};

// Checks the files named in Settings before anything is read or written.
// A record (--curve, --save-net, --states, --map, --error-trace) that is
// one of the files the run reads (Reads, --test-goals, --test-data,
// --test-sequences, --load-net) or writes (Writes), or another
// record, would lose that file or mix two into one: told in one line, with
// exit status 2. --save-net may name the --load-net file: it is read whole
// before training (a run resumed in place). A record that cannot be created
// is reported as hiddenmap's result files are, with exit status 1. Returns
// -1 when the run may go on, else the exit status to end with.
int CheckRecords(const RunSettings& Settings, const FileList& Reads, const FileList& Writes);

// Creates the files named in Settings. Returns false, closing whatever it
// made, when one cannot be created (the run is then not to start).
bool CreateRecords(const RunSettings& Settings, RunRecords& Records);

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
void CloseRecords(RunRecords& Records, const RunSettings& Settings);

}  // namespace nn
