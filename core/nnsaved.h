// A network saved with --save-net, read back for --load-net (the format and
// its reader: nnnetfile.h; version 1, which has no generator state, no
// count of passes trained and no changes, loads too).
//
// Loading checks the file against the experiment that loads it: the
// experiment's name (its configuration's, whatever the program is called),
// every layer's live units and activation, the grid, then each number,
// which must be a finite float as "%.9g" writes it. The first thing wrong
// is told in one line naming the file and its line.
#pragma once

#include <string>
#include <vector>

#include "nnnetfile.h"
#include "nnstruct.h"

namespace nn {

using SavedNet = NetFile;

const char* ActivationName(short Code);

// The activation names of Net's layers as a saved network gives them: the
// input layer computes nothing; every other layer's code is that of its
// first live unit (all live units of a layer share it).
template <class C>
const char* LayerActivation(const NNETtype<C>& Net, int L) {
  return L == 0 || NUMNODES<C>[L] == 0 ? "none" : ActivationName(Net.unit[L][0].actfn);
}

// Puts the thresholds and weights of Saved into Net's live units.
template <class C>
void ApplySavedNet(const SavedNet& Saved, NNETtype<C>& Net) {
  for (int L = 1; L < C::NUMLAYERS; L++)
    for (int u = 0; u < NUMNODES<C>[L]; u++) {
      const std::vector<float>& Row = Saved.Layers[L - 1][u];
      Net.unit[L][u].thresh = Row[0];
      for (int v = 0; v < NUMNODES<C>[L - 1]; v++) Net.unit[L][u].weights[v] = Row[v + 1];
    }
}

// Whether the lines before the layers are of the experiment named Name,
// of shape Expected ("2-2-1"), activations Expect ("none logistic
// logistic") and grid GridRows by GridColumns; else Error names the line
// that is not.
bool OfShape(const SavedNet& Saved, const char* Name, const std::string& Expected, const std::string& Expect,
             int GridRows, int GridColumns, const std::string& File, std::string& Error);

// Whether the lines before the layers are of experiment C, named Name, as
// Net is built; else Error names the line that is not.
template <class C>
bool OfExperiment(const SavedNet& Saved, const char* Name, const NNETtype<C>& Net, const std::string& File,
                  std::string& Error) {
  std::string Expected, Expect;
  for (int L = 0; L < C::NUMLAYERS; L++) {
    Expected += (L > 0 ? "-" : "") + std::to_string(NUMNODES<C>[L]);
    Expect += std::string(L > 0 ? " " : "") + LayerActivation<C>(Net, L);
  }
  return OfShape(Saved, Name, Expected, Expect, C::GRIDROWS, C::GRIDCOLUMNS, File, Error);
}

// Reads File into Net (built by construction first, so spare units are as
// construction makes them) and Saved. Returns false with Error set to one
// line when the file cannot be read or is not a network of experiment C.
template <class C>
bool LoadSavedNet(const char* File, const char* Name, NNETtype<C>& Net, SavedNet& Saved, std::string& Error) {
  auto Check = [&](const SavedNet& Head, std::string& Why) { return OfExperiment<C>(Head, Name, Net, File, Why); };
  if (!ReadNetFile(File, Saved, Error, Check, true)) return false;
  ApplySavedNet<C>(Saved, Net);
  return true;
}

}  // namespace nn
