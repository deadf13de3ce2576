// What the fuzz target does with one input, shared with the regression test
// that replays the kept inputs: the bytes become every pattern file, are read
// by every reader for every network shape, and each row read is presented
// (clamp, every layer, display) and learned from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "nnbkprop.h"
#include "nncompet.h"
#include "nndisply.h"
#include "nnexperiments.h"
#include "nnhebbln.h"
#include "nninputs.h"
#include "nnloadin.h"
#include "nnsaved.h"

namespace fuzz {

using namespace nn;

template <class C, int ROWS>
NNETtype<C> Forward(NNETtype<C> Net, const PATTERNtype<C, ROWS>& In, short P, bool Compete) {
  Net = UpDateInputAct(In, P, Net);
  for (short Layer = 1; Layer < C::NUMLAYERS; Layer++) {
    Net = UpDateLayerAct(Net, Layer);
    if (Compete) Net = AllOrNoneLayerActs(Net, Layer);
  }
  for (short Layer = 0; Layer < C::NUMLAYERS; Layer++) DisplayLayer(Net, Layer, 4);
  return Net;
}

// Rows trained per input at most, so an experiment of thousands of rows
// does not swallow the fuzzing time.
inline constexpr short FUZZROWS = 16;

template <class C>
constexpr short Trained() {
  return C::NUMPATTERNS < FUZZROWS ? C::NUMPATTERNS : FUZZROWS;
}

// A supervised shape: train on (the first) rows, then present the test rows.
template <class C>
void Exercise_nnbackprop() {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  const PATTERNtype<C> In = InitInPatterns<C>(0);
  const PATTERNtype<C> Goal = InitOutPatterns<C>();
  for (short P = 0; P < Trained<C>(); P++) Net = UpDateWeightandThresh(Forward(Net, In, P, false), Goal, P);
  const auto Test = InitTestPatterns<C>();
  for (short P = 0; P < C::NUMTESTPATTERNS && P < FUZZROWS; P++) Net = Forward(Net, Test, P, false);
}

// The competitive shape: compete and learn by the Hebbian step.
template <class C>
void Exercise_nnhebbian() {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  const PATTERNtype<C> In = InitInPatterns<C>(0);
  for (short P = 0; P < Trained<C>(); P++) Net = UpDateWeightandThresh(Forward(Net, In, P, true));
  const auto Test = InitTestPatterns<C>();
  for (short P = 0; P < C::NUMTESTPATTERNS && P < FUZZROWS; P++) Net = Forward(Net, Test, P, true);
}

// The bytes as a saved network loaded by every shape (--load-net's reader
// and its checks against the experiment).
template <class C>
void LoadAsNetwork(const char* File) {
  NNETtype<C> Net = InitNet<C>(NUMNODES<C>);
  SavedNet Saved;
  std::string Error;
  if (LoadSavedNet<C>(File, C::NAME, Net, Saved, Error)) Net = Forward(Net, InitInPatterns<C>(0), 0, false);
}

// Writes the bytes as the three pattern files of the current folder and
// runs every shape over them, and loads them as a network in each.
inline void ExerciseAllShapes(const std::uint8_t* Data, std::size_t Size) {
  for (const char* Name : {"nninputs.dat", "nnintest.dat", "nnoutput.dat"}) {
    std::FILE* File = std::fopen(Name, "wb");
    if (File == nullptr) return;
    if (Size > 0) std::fwrite(Data, 1, Size, File);
    std::fclose(File);
  }
#define NN_FUZZ_SHAPE(Name, Config, Module) Exercise_##Module<Config>(), LoadAsNetwork<Config>("nninputs.dat");
  NN_EACH_EXPERIMENT(NN_FUZZ_SHAPE)
#undef NN_FUZZ_SHAPE
  ExitCode = 0;
  FaultyData.clear();  // each input is a run of its own
}

}  // namespace fuzz
