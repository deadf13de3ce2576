// The files nnview reads: learning curves (--curve), saved networks
// (--save-net), states (--states), and hiddenmap's hidacts.out,
// outnodes.out and weights.out. The lab's formats are read by their own
// modules (formats/), shared with the programs; nothing here is training
// code.
//
// Each reader returns true with the picture's data, or false with Error set
// to one line naming the file, the line and what is wrong ("FILE:LINE: ...").
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nncurvefile.h"
#include "nndescfile.h"
#include "nnlines.h"
#include "nnnetfile.h"
#include "nnstatesfile.h"

namespace nnview {

using nn::Curve;
using nn::ParseNumber;
using nn::ParseNumbers;
using nn::ReadCurve;
using nn::Words;

// One layer of a network above the input: for each live unit its threshold
// (when the file has them) and its weights from the live units below.
struct Layer {
  int Index = 0;                            // 1 for the first layer above the input
  int Inputs = 0;                           // live units of the layer below (and the context)
  int Context = 0;                          // of those, the context units, the last (layer 1's only)
  bool HasThresholds = true;                // weights.out holds none
  std::vector<float> Thresholds;            // Thresholds[unit]
  std::vector<std::vector<float>> Weights;  // Weights[unit][from]
};

struct Network {
  std::string File;
  std::string Program;
  std::vector<int> Sizes;                // live units of every layer, the input first
  std::vector<std::string> Activations;  // of every layer
  int GridRows = 0, GridColumns = 0;     // how the inputs lie; 0 0 when not on a grid
  std::string Rate, Passes, Seed;        // the run's settings, as written
  std::vector<Layer> Layers;
  int Context = 0;                   // context units: a copy of layer 1's states, inputs of layer 1
  std::vector<float> ContextStates;  // as the run left them
};

// hiddenmap's codes: one row of hidden states per pattern, and optionally
// one row of output states per pattern. From a program's --states file:
// the states of its hidden layers and of its outputs (of its outputs alone,
// as the first block, where it has no hidden layer), each row labelled.
struct Codes {
  std::string HiddenFile, OutputFile;
  std::vector<std::vector<double>> Hidden, Output;
  std::vector<std::string> Labels;  // of each row; empty: "row 0", "row 1", ...
  std::string About;                // what run the states are of; empty for hiddenmap's files
  bool HiddenAreOutputs = false;    // the first block holds the outputs (no hidden layer)
};

// Calls Each(Line, Last) for every line of File (Last: it is the file's
// last), a line at a time, none longer than Limit characters; false with
// Error set when the file cannot be read or a line cannot be text.
template <class F>
bool ForEachLine(const std::string& File, std::size_t Limit, const char* Kind, F&& Each, std::string& Error) {
  nn::LineReader In(File, Limit, Kind);
  if (!In.Open(Error)) return false;
  std::string Line, Next;
  bool Have = In.Next(Line, Error);
  while (Have) {
    const bool More = In.Next(Next, Error);
    if (!Error.empty()) return false;
    Each(Line, !More);
    Line.swap(Next);
    Have = More;
  }
  return Error.empty();
}

// A symbol of a sequence as the pictures show it: as a sequence file
// writes it (a tab \t, a backslash \\, another control character \xNN),
// and a byte that is not part of a UTF-8 character as \xNN too, so that
// only text reaches the terminal.
inline std::string Shown(const std::string& Symbol) {
  const std::string E = nn::descfile::Escaped(Symbol);
  std::string Out;
  for (size_t i = 0; i < E.size();) {
    const unsigned char c = static_cast<unsigned char>(E[i]);
    const size_t n = c < 0x80                ? 1
                     : c >= 0xC2 && c < 0xE0 ? 2
                     : c >= 0xE0 && c < 0xF0 ? 3
                     : c >= 0xF0 && c < 0xF5 ? 4
                                             : 0;
    bool Whole = n > 0 && i + n <= E.size();
    for (size_t k = 1; Whole && k < n; k++) Whole = (static_cast<unsigned char>(E[i + k]) & 0xC0) == 0x80;
    if (Whole) {
      Out.append(E, i, n);
      i += n;
    } else {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned>(c));
      Out += Hex;
      i++;
    }
  }
  return Out;
}

inline std::string Where(const std::string& File, size_t LineIndex) {
  return File + ":" + std::to_string(LineIndex + 1) + ": ";
}

// A saved network as the pictures take it.
inline void FromNetFile(const nn::NetFile& In, Network& Out) {
  Out.Program = In.Program;
  Out.Sizes = In.Sizes;
  Out.Activations = In.Activations;
  Out.GridRows = In.GridRows;
  Out.GridColumns = In.GridColumns;
  Out.Rate = In.RateText;
  Out.Passes = In.PassesText;
  Out.Seed = In.SeedText;
  Out.Context = In.Context;
  Out.ContextStates = In.ContextStates;
  for (size_t L = 1; L < In.Sizes.size(); L++) {
    Layer Lay;
    Lay.Index = static_cast<int>(L);
    Lay.Inputs = In.InputsOf(static_cast<int>(L));
    Lay.Context = L == 1 ? In.Context : 0;
    for (const std::vector<float>& Row : In.Layers[L - 1]) {
      Lay.Thresholds.push_back(Row[0]);
      Lay.Weights.emplace_back(Row.begin() + 1, Row.end());
    }
    Out.Layers.push_back(Lay);
  }
}

// One line of weights.out into Row; false with Error naming the word that
// is not a number.
inline bool WeightsRow(const nn::LineReader& In, const std::string& Line, std::vector<float>& Row, std::string& Error) {
  Row.clear();
  for (const std::string& w : Words(Line)) {
    float v;
    if (!nn::ParseFloat(w, v)) {
      Error = In.Where() + "'" + w + "' is not a number: neither a saved network nor a weights file";
      return false;
    }
    Row.push_back(v);
  }
  return true;
}

// A layer of weights.out: its lines from Line (its first) up to a blank
// line or the end, each a unit; Line is then the line after it.
inline bool WeightsBlock(nn::LineReader& In, std::string& Line, bool& More, Network& Out, std::string& Error) {
  Layer L;
  L.Index = static_cast<int>(Out.Layers.size()) + 1;
  L.HasThresholds = false;
  for (; More && !Words(Line).empty(); More = In.Next(Line, Error)) {
    std::vector<float> Row;
    if (!WeightsRow(In, Line, Row, Error)) return false;
    if (!L.Weights.empty() && Row.size() != L.Weights[0].size()) {
      Error = In.Where() + "holds " + std::to_string(Row.size()) + " weights, the line above " +
              std::to_string(L.Weights[0].size());
      return false;
    }
    L.Weights.push_back(Row);
  }
  if (!Error.empty()) return false;
  L.Inputs = static_cast<int>(L.Weights[0].size());
  if (!Out.Layers.empty() && L.Inputs != static_cast<int>(Out.Layers.back().Weights.size())) {
    Error = Where(In.Name(), static_cast<size_t>(In.Line() - 2)) + "layer " + std::to_string(L.Index) + " has " +
            std::to_string(L.Inputs) + " weights per unit, but the layer below has " +
            std::to_string(Out.Layers.back().Weights.size()) + " units";
    return false;
  }
  Out.Layers.push_back(L);
  return true;
}

// hiddenmap's weights.out, whose first line In has read (Line): each block
// of non-empty lines is a layer, a line a unit, and no thresholds.
inline bool ReadWeightsOut(nn::LineReader& In, std::string Line, Network& Out, std::string& Error) {
  Out.Program = "hiddenmap";
  for (bool More = true; More;) {
    if (Words(Line).empty()) {
      More = In.Next(Line, Error);
      continue;
    }
    if (!WeightsBlock(In, Line, More, Out, Error)) return false;
  }
  if (!Error.empty()) return false;
  if (Out.Layers.empty()) {
    Error = Out.File + ": no weights: the file is blank";
    return false;
  }
  Out.Sizes.push_back(Out.Layers[0].Inputs);
  Out.Activations.push_back("none");
  // hiddenmap's 16 inputs are shown as a 4x4 grid in its transcript.
  if (Out.Sizes[0] == 16) Out.GridRows = Out.GridColumns = 4;
  for (const Layer& L : Out.Layers) {
    Out.Sizes.push_back(static_cast<int>(L.Weights.size()));
    Out.Activations.push_back("logistic");
  }
  return true;
}

// A network saved by --save-net (its lines for continuing a run, trained,
// generator and the last step's changes, are read and passed over), or
// hiddenmap's weights.out.
inline bool ReadNetwork(const std::string& File, Network& Out, std::string& Error) {
  Out = Network{};
  Out.File = File;
  nn::LineReader In(File, nn::NETFILELINE, "a network or weights file");
  std::string First;
  if (!In.Open(Error)) return false;
  if (!In.Next(First, Error)) {
    if (Error.empty()) Error = File + ": the file is empty: not a network";
    return false;
  }
  const std::vector<std::string> w = Words(First);
  if (w.empty() || w[0] != "nnlab-network") return ReadWeightsOut(In, First, Out, Error);
  nn::NetFile Saved;
  auto Any = [](const nn::NetFile&, std::string&) { return true; };
  if (!nn::ReadNetFileAfter(In, First, Saved, Error, Any, false)) return false;
  FromNetFile(Saved, Out);
  return true;
}

// A table of states in [0, 1], whose first line In has read (Line): every
// non-empty line the same count.
inline bool ReadStates(nn::LineReader& In, std::string Line, std::vector<std::vector<double>>& Rows,
                       std::string& Error) {
  for (bool More = true; More; More = In.Next(Line, Error)) {
    const std::vector<std::string> w = Words(Line);
    if (w.empty()) continue;
    std::vector<double> Row;
    std::string Bad;
    if (!ParseNumbers(w, Row, Bad)) {
      Error = In.Where() + "'" + Bad + "' is not a number";
      return false;
    }
    if (!Rows.empty() && Row.size() != Rows[0].size()) {
      Error = In.Where() + "holds " + std::to_string(Row.size()) + " states, the first line " +
              std::to_string(Rows[0].size());
      return false;
    }
    Rows.push_back(Row);
  }
  if (!Error.empty()) return false;
  if (Rows.empty()) {
    Error = In.Name() + ": no states: the file is empty";
    return false;
  }
  return true;
}

// " 'b'": the input's symbol of line r of a states file of sequences, to
// follow its label; "" where the file has none (or its sequences are a
// table's rows, whose symbols are "-").
inline std::string SymbolOf(const nn::StatesFile& In, size_t r) {
  return In.HasPlace && In.Symbols[r] != "-" ? " '" + Shown(In.Symbols[r]) + "'" : "";
}

// A --states file as codes: the states of the hidden layers and of the
// outputs (of the outputs alone, as the first block, where there is no
// hidden layer), each row labelled.
inline bool FromStatesFile(const nn::StatesFile& In, Codes& Out, std::string& Error) {
  Out.About = In.About;
  bool AnyHidden = false;
  for (const std::string& n : In.Columns) AnyHidden = AnyHidden || n[0] == 'h';
  Out.HiddenAreOutputs = !AnyHidden;
  for (size_t r = 0; r < In.States.size(); r++) {
    std::vector<double> Hidden, Output;
    for (size_t c = 2; c < In.Columns.size(); c++) {
      const std::string& Name = In.Columns[c];
      if (Name[0] == 'h' || (Out.HiddenAreOutputs && Name.rfind("out", 0) == 0))
        Hidden.push_back(In.States[r][c - 2]);
      else if (Name.rfind("out", 0) == 0)
        Output.push_back(In.States[r][c - 2]);
    }
    Out.Labels.push_back((In.Passes[r] == "test" ? "test " : "row ") + std::to_string(In.Rows[r]) + SymbolOf(In, r));
    Out.Hidden.push_back(Hidden);
    if (!Output.empty() && !Out.HiddenAreOutputs) Out.Output.push_back(Output);
  }
  if (Out.Hidden.empty() || Out.Hidden[0].empty()) {
    Error = Out.HiddenFile + ": no states: the file holds no row of a layer above the input";
    return false;
  }
  return true;
}

// hiddenmap's hidacts.out and (when OutputFile is given) outnodes.out, or a
// --states file alone.
inline bool ReadCodes(const std::string& HiddenFile, const std::string& OutputFile, Codes& Out, std::string& Error) {
  Out = Codes{};
  Out.HiddenFile = HiddenFile;
  Out.OutputFile = OutputFile;
  {
    nn::LineReader In(HiddenFile, nn::STATESLINE, "a file of states");
    std::string First;
    if (!In.Open(Error)) return false;
    if (!In.Next(First, Error) && !Error.empty()) return false;
    if (nn::StatesFirstLine(First)) {
      if (!OutputFile.empty()) {
        Error = HiddenFile + ": a --states file holds every layer: draw it alone";
        return false;
      }
      nn::StatesFile States;
      return nn::ReadStatesAfter(In, First, States, Error) && FromStatesFile(States, Out, Error);
    }
    if (!ReadStates(In, First, Out.Hidden, Error)) return false;
  }
  if (OutputFile.empty()) return true;
  nn::LineReader In(OutputFile, nn::STATESLINE, "a file of states");
  std::string First;
  if (!In.Open(Error) || (!In.Next(First, Error) && !Error.empty())) return false;
  if (!ReadStates(In, First, Out.Output, Error)) return false;
  if (Out.Output.size() != Out.Hidden.size()) {
    Error = OutputFile + ": holds " + std::to_string(Out.Output.size()) + " rows, " + HiddenFile + " " +
            std::to_string(Out.Hidden.size());
    return false;
  }
  return true;
}

}  // namespace nnview
