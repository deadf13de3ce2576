// What the fuzz target does with one input, shared with the regression test
// that replays the kept inputs: the bytes become every pattern file, are read
// by every reader for every network shape, and each row read is presented
// (clamp, every layer, display) and learned from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "clusternet.h"
#include "gridspot.h"
#include "hiddenmap.h"
#include "nnbkprop.h"
#include "nncompet.h"
#include "nndisply.h"
#include "nnhebbln.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "parity2.h"
#include "traintest.h"
#include "unitfit.h"

namespace fuzz {

using namespace nn;

template <class C>
NNETtype<C> Forward(NNETtype<C> Net, const PATTERNtype<C>& In, short P, bool Compete) {
  Net = UpDateInputAct(In, P, Net);
  for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) {
    Net = UpDateLayerAct(Net, Layer);
    if (Compete) Net = AllOrNoneLayerActs(Net, Layer);
  }
  for (short Layer = 0; Layer < C::NUMLAYERS; Layer++) DisplayLayer(Net, Layer, 4);
  return Net;
}

// A supervised shape: train on every row, then present the test rows.
template <class C>
void Supervised() {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  const PATTERNtype<C> In = InitInPatterns<C>(0);
  const PATTERNtype<C> Goal = InitOutPatterns<C>();
  for (short P = 0; P < C::NUMPATTERNS; P++) Net = UpDateWeightandThresh(Forward(Net, In, P, false), Goal, P);
  const PATTERNtype<C> Test = InitInPatterns<C>(1);
  for (short P = 0; P < C::NUMPATTERNS; P++) Net = Forward(Net, Test, P, false);
}

// The competitive shape: compete and learn by the Hebbian step.
template <class C>
void Competitive() {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  const PATTERNtype<C> In = InitInPatterns<C>(0);
  for (short P = 0; P < C::NUMPATTERNS; P++) Net = UpDateWeightandThresh(Forward(Net, In, P, true));
  const PATTERNtype<C> Test = InitInPatterns<C>(1);
  for (short P = 0; P < C::NUMPATTERNS; P++) Net = Forward(Net, Test, P, true);
}

// Writes the bytes as the three pattern files of the current folder and
// runs every shape over them.
inline void ExerciseAllShapes(const std::uint8_t* Data, std::size_t Size) {
  for (const char* Name : {"nninputs.dat", "nnintest.dat", "nnoutput.dat"}) {
    std::FILE* File = std::fopen(Name, "wb");
    if (File == nullptr) return;
    if (Size > 0) std::fwrite(Data, 1, Size, File);
    std::fclose(File);
  }
  Supervised<HiddenMap>();
  Supervised<TrainTest>();
  Supervised<GridSpot>();
  Supervised<Parity2>();
  Supervised<UnitFit10>();
  Supervised<UnitFit5>();
  Competitive<ClusterNet>();
  ExitCode = 0;
  FaultyData.clear();  // each input is a run of its own
}

}  // namespace fuzz
