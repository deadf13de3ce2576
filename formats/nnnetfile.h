// The saved network (--save-net, read back by --load-net and nnview): its
// one writer and its one reader. Text, one item a line:
//   nnlab-network 2            (3 where a layer holds more than 64 units)
//   program <name>              (the experiment's, whatever the program is called)
//   sizes <live units of layer 0> <layer 1> ...
//   activations <none|linear|logistic for each layer>
//   grid <rows> <columns>       (how the inputs lie; 0 0 when not on a grid)
//   rate <r>
//   passes <n>                  (of the run that saved it)
//   seed <s>
//   trained <t>                 (passes in all, over the runs that led to it)
//   generator <g>               (the generator's state when it was saved)
//   layer <L> units <live units of L> inputs <live units of L-1>
//   <threshold> <weight from unit 0 below> <weight from unit 1 below> ...
//   ... one line per live unit, then the next layer
//   changes <L> units <n> inputs <m>   (only after a run with momentum: the
//   ...                                 last step's changes, laid out as the layers)
//   end
// Numbers are printed with "%.9g", so reading one back with strtof gives
// the same single-precision value. Version 1 (the first line
// "nnlab-network 1") has no trained, generator or changes lines, and its
// program line is the name the program was run by. Version 3 is version 2
// with layers of up to 65,536 units (the engine's). Version 4 is version 3
// with the engine's learning rule: after seed, the lines
//   rule <sgd|rprop|quickprop|adam>   batch <n>   decay <d>
// each only where the run's setting is not its default (sgd, 1, 0), after
// generator the line
//   updates <u>                 (the updates the rule has made, in all)
// and after the layers the rule's state, blocks laid out as the layers
// headed by their kind (changes, steps, slopes, moments, squares). A file
// is written in the oldest version that holds it: 4 only where the rule is
// not the system's step as it stands (another rule, a batch, a decay).
// Version 5 is version 4 with context units (a simple recurrent network):
// after activations the line
//   context <C>                 (the context units, a copy of layer 1's C units)
// layer 1's block and its state blocks with "inputs" the inputs and then
// the context units (each unit's line their weights in that order), and
// before end the line
//   context-states <s0> <s1> ...   (the context as the run left it)
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "nnlines.h"
#include "nnprint.h"

namespace nn {

// Layers of a saved network: 2 to 12, each of at most 64 live units (65,536
// from version 3); a unit's line holds at most 65 numbers (65,537) of at
// most 15 characters.
inline constexpr int NETFILELAYERS = 12;
inline constexpr int NETFILEUNITS = 64;
inline constexpr std::size_t NETFILELINE = 4096;
inline constexpr int NETFILEUNITS3 = 65536;
inline constexpr std::size_t NETFILELINE3 = 16 * (NETFILEUNITS3 + 1) + 64;

// ---------------------------------------------------------------------------
// Writing.

// The lines before the layers.
struct NetFileHead {
  const char* Program;
  int Layers;
  const int* Sizes;                // live units of each layer
  const char* const* Activations;  // the name of each layer's
  int GridRows, GridColumns;
  SettingsText Settings;  // the run's: rate, passes, seed
  long Trained;
  unsigned long Generator;
  bool Rules = false;  // the learning rule is not the system's step (version 4)
  long Updates = 0;    // with Rules: the updates the rule has made
  int Context = 0;     // context units (version 5)
};

void WriteNetHead(std::FILE* File, const NetFileHead& Head);

// "layer L units N inputs M" or "changes L ...": the head of a block.
void WriteNetBlock(std::FILE* File, const char* Kind, int L, int Units, int Inputs);

// One unit's line: its threshold, then its weights from the Inputs below.
void WriteNetUnit(std::FILE* File, float Threshold, const float* Weights, int Inputs);

// The context's states, before the end (version 5).
void WriteNetContext(std::FILE* File, const float* States, int Context);

void WriteNetEnd(std::FILE* File);

// ---------------------------------------------------------------------------
// Reading.

// What a saved network holds, as its lines give it.
struct NetFile {
  int Version = 0;
  std::string Program;
  std::vector<int> Sizes;                // live units of every layer, the input first
  std::vector<std::string> Activations;  // of every layer
  int GridRows = 0, GridColumns = 0;
  std::string RateText, PassesText, SeedText;  // as written (PassesText: trained, in version 2)
  std::uint16_t Seed = 1;
  long Trained = 0;  // passes in all (version 1: the passes of its run)
  bool HasGenerator = false;
  std::uint32_t Generator = 0;
  // Layers[L - 1][unit]: the threshold, then the weights from the live
  // units below; Changes the same for the last step's changes, when the
  // run that saved it had momentum (empty otherwise).
  std::vector<std::vector<std::vector<float>>> Layers, Changes;
  // Version 4: the rule and its settings (sgd, 1 and 0 where the file
  // names none), its count of updates, and its state blocks other than
  // changes, by kind.
  std::string Rule = "sgd";
  long Batch = 1;
  double Decay = 0.0;
  long Updates = 0;
  std::vector<std::pair<std::string, std::vector<std::vector<std::vector<float>>>>> States;
  // Version 5: the context units and their states as saved.
  int Context = 0;
  std::vector<float> ContextStates;
  // The units a unit of layer L takes its inputs from (layer 1's: the
  // inputs, then the context units).
  int InputsOf(int L) const { return Sizes[L - 1] + (L == 1 ? Context : 0); }
};

namespace netfile {

inline const char* const KIND = "a network saved with --save-net";

// The version from the first line, 0 when it is not one of a saved network.
int Version(const std::string& Line, std::string& Error, const std::string& Where);

// The words of the next line, which must begin with Key and hold Count
// words in all (0: at least two).
bool Keyed(LineReader& In, const char* Key, std::size_t Count, std::vector<std::string>& w, std::string& Error);

bool Fault(std::string& Error, const LineReader& In, const std::string& What);

// sizes and activations: one live count and one activation for each layer.
bool ReadShape(LineReader& In, NetFile& Out, std::string& Error);

// context (version 5): the context units, as many as layer 1's.
bool ReadContext(LineReader& In, NetFile& Out, std::string& Error);

// grid: the inputs as ROWS x COLUMNS, or 0 0.
bool ReadGrid(LineReader& In, NetFile& Out, std::string& Error);

// rate, passes, seed and (version 2) trained and generator (version 4:
// the rule's lines between seed and trained, updates after generator).
bool ReadSettings(LineReader& In, NetFile& Out, std::string& Error);

// The lines of a block after its head: a line per unit of layer L, each
// its threshold and its weights. Finite: refuse nan and inf.
bool ReadUnits(LineReader& In, const NetFile& Net, int L, bool Finite, std::vector<std::vector<float>>& Units,
               std::string& Error);

// A block's head line, Head exactly; Got is the line read.
bool Headed(LineReader& In, const std::string& Head, std::string& Got, std::string& Error);

std::string BlockHead(const char* Kind, const NetFile& Net, int L);

// The layers, the changes where the next line begins them (version 4: any
// blocks of a rule's state), and "end", the last line.
bool ReadBlocks(LineReader& In, NetFile& Out, bool Finite, std::string& Error);

}  // namespace netfile

// Reads the saved network in File, whose first line In has read (First).
// After the lines before the layers, Check(Out, Error) may refuse the
// network (the programs check it is of their experiment) before its layers
// are read. Finite refuses weights that are nan or inf. False with Error
// set to one line ("FILE:LINE: what is wrong") at the first line that is
// not what the format holds there.
template <class F>
bool ReadNetFileAfter(LineReader& In, const std::string& First, NetFile& Out, std::string& Error, F&& Check,
                      bool Finite) {
  Out = NetFile{};
  if ((Out.Version = netfile::Version(First, Error, In.Where())) == 0) return false;
  if (Out.Version >= 3) In.AllowLines(NETFILELINE3);
  std::vector<std::string> w;
  if (!netfile::Keyed(In, "program", 2, w, Error)) return false;
  Out.Program = w[1];
  if (!netfile::ReadShape(In, Out, Error) || !netfile::ReadContext(In, Out, Error) ||
      !netfile::ReadGrid(In, Out, Error) || !netfile::ReadSettings(In, Out, Error) || !Check(Out, Error))
    return false;
  return netfile::ReadBlocks(In, Out, Finite, Error);
}

// The same from the start of a file.
template <class F>
bool ReadNetFile(const std::string& File, NetFile& Out, std::string& Error, F&& Check, bool Finite) {
  LineReader In(File, NETFILELINE, netfile::KIND);
  std::string First;
  if (!In.Open(Error)) return false;
  if (!In.Next(First, Error) && !Error.empty()) return false;
  return ReadNetFileAfter(In, First, Out, Error, Check, Finite);
}

}  // namespace nn
