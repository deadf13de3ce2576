// The files nnview reads: learning curves (--curve), saved networks
// (--save-net), and hiddenmap's hidacts.out, outnodes.out and weights.out.
// It shares their formats with the lab, not its code: everything here reads
// text and nothing else.
//
// Each reader returns true with the picture's data, or false with Error set
// to one line naming the file, the line and what is wrong ("FILE:LINE: ...").
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nnview {

// A learning curve: its first comment (what run made it), its column names
// and one row of numbers per pass.
struct Curve {
  std::string File;
  std::string About;                      // the "# ..." line, without "# "
  std::vector<std::string> Columns;       // "pass" first
  std::vector<std::vector<double>> Rows;  // Rows[pass][column]
};

// One layer of a network above the input: for each live unit its threshold
// (when the file has them) and its weights from the live units below.
struct Layer {
  int Index = 0;                            // 1 for the first layer above the input
  int Inputs = 0;                           // live units of the layer below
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

// The lines of a file, without their line ends; false when it cannot be read.
inline bool ReadLines(const std::string& File, std::vector<std::string>& Lines, std::string& Error) {
  std::ifstream In(File, std::ios::binary);
  if (!In) {
    Error = "cannot open " + File + ": " + std::strerror(errno);
    return false;
  }
  for (std::string Line; std::getline(In, Line);) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  if (In.bad()) {
    Error = "cannot read " + File + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

inline std::string Where(const std::string& File, size_t LineIndex) {
  return File + ":" + std::to_string(LineIndex + 1) + ": ";
}

// The white-space separated words of a line.
inline std::vector<std::string> Words(const std::string& Line, char Separator = ' ') {
  std::vector<std::string> Out;
  std::string Word;
  for (char c : Line) {
    if (c == Separator || (Separator == ' ' && c == '\t')) {
      if (!Word.empty()) Out.push_back(Word);
      Word.clear();
    } else {
      Word += c;
    }
  }
  if (!Word.empty()) Out.push_back(Word);
  return Out;
}

// Reads a number (nan and inf included, as the lab may write them); false
// for anything else or trailing text.
inline bool ParseNumber(const std::string& Text, double& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  errno = 0;
  Value = std::strtod(Text.c_str(), &End);
  return *End == '\0' && End != Text.c_str();
}

// Reads the numbers of a line into Values; on failure says which word.
inline bool ParseNumbers(const std::vector<std::string>& Text, std::vector<double>& Values, std::string& Bad) {
  Values.clear();
  for (const std::string& w : Text) {
    double v;
    if (!ParseNumber(w, v)) {
      Bad = w;
      return false;
    }
    Values.push_back(v);
  }
  return true;
}

inline bool ReadCurve(const std::string& File, Curve& Out, std::string& Error) {
  std::vector<std::string> Lines;
  if (!ReadLines(File, Lines, Error)) return false;
  Out = Curve{};
  Out.File = File;
  size_t i = 0;
  if (i < Lines.size() && Lines[i].rfind("# ", 0) == 0) Out.About = Lines[i++].substr(2);
  if (i >= Lines.size()) {
    Error = File + ": no column names: not a learning curve";
    return false;
  }
  Out.Columns = Words(Lines[i], '\t');
  if (Out.Columns.empty() || Out.Columns[0] != "pass" || Out.Columns.size() < 2) {
    Error = Where(File, i) + "the column names must begin with 'pass' and name at least one more";
    return false;
  }
  for (i++; i < Lines.size(); i++) {
    if (Lines[i].empty()) continue;
    std::vector<double> Row;
    std::string Bad;
    if (!ParseNumbers(Words(Lines[i], '\t'), Row, Bad)) {
      Error = Where(File, i) + "'" + Bad + "' is not a number";
      return false;
    }
    if (Row.size() != Out.Columns.size()) {
      Error = Where(File, i) + "holds " + std::to_string(Row.size()) + " values, not " +
              std::to_string(Out.Columns.size()) + " (one per column)";
      return false;
    }
    Out.Rows.push_back(Row);
  }
  if (Out.Rows.empty()) {
    Error = File + ": no passes: the curve is empty";
    return false;
  }
  return true;
}

// One float from its text, as strtof gives it: exactly the value written.
inline bool ParseFloat(const std::string& Text, float& Value) {
  if (Text.empty()) return false;
  char* End = nullptr;
  Value = std::strtof(Text.c_str(), &End);
  return *End == '\0';
}

inline bool ParseCount(const std::string& Text, int& Value) {
  if (Text.empty() || Text.size() > 6 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  Value = std::stoi(Text);
  return true;
}

// A network saved by --save-net ("nnlab-network 1" or "2" first; version
// 2's lines for continuing a run, trained, generator and the last step's
// changes, are passed over), or hiddenmap's
// weights.out (blocks of weight rows, one block per layer, no thresholds).
inline bool ReadNetwork(const std::string& File, Network& Out, std::string& Error) {
  std::vector<std::string> Lines;
  if (!ReadLines(File, Lines, Error)) return false;
  Out = Network{};
  Out.File = File;
  if (Lines.empty()) {
    Error = File + ": the file is empty: not a network";
    return false;
  }
  const bool Saved = Lines[0] == "nnlab-network 1" || Lines[0] == "nnlab-network 2";
  if (!Saved) {
    // weights.out: each block of non-empty lines is a layer, a line a unit.
    Out.Program = "hiddenmap";
    size_t i = 0;
    while (i < Lines.size()) {
      if (Words(Lines[i]).empty()) {
        i++;
        continue;
      }
      Layer L;
      L.Index = static_cast<int>(Out.Layers.size()) + 1;
      L.HasThresholds = false;
      for (; i < Lines.size() && !Words(Lines[i]).empty(); i++) {
        std::vector<float> Row;
        for (const std::string& w : Words(Lines[i])) {
          float v;
          if (!ParseFloat(w, v)) {
            Error = Where(File, i) + "'" + w + "' is not a number: neither a saved network nor a weights file";
            return false;
          }
          Row.push_back(v);
        }
        if (!L.Weights.empty() && Row.size() != L.Weights[0].size()) {
          Error = Where(File, i) + "holds " + std::to_string(Row.size()) + " weights, the line above " +
                  std::to_string(L.Weights[0].size());
          return false;
        }
        L.Weights.push_back(Row);
      }
      L.Inputs = static_cast<int>(L.Weights[0].size());
      if (!Out.Layers.empty() && L.Inputs != static_cast<int>(Out.Layers.back().Weights.size())) {
        Error = Where(File, i - 1) + "layer " + std::to_string(L.Index) + " has " + std::to_string(L.Inputs) +
                " weights per unit, but the layer below has " + std::to_string(Out.Layers.back().Weights.size()) +
                " units";
        return false;
      }
      Out.Layers.push_back(L);
    }
    if (Out.Layers.empty()) {
      Error = File + ": no weights: the file is blank";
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

  // The header: each key once, in this order.
  const char* const Keys[] = {"program", "sizes", "activations", "grid", "rate", "passes", "seed"};
  size_t i = 1;
  std::vector<std::vector<std::string>> Values;
  for (const char* Key : Keys) {
    const std::vector<std::string> w = i < Lines.size() ? Words(Lines[i]) : std::vector<std::string>{};
    if (w.empty() || w[0] != Key || w.size() < 2) {
      Error = Where(File, i) + "expected '" + Key + " ...'";
      return false;
    }
    Values.emplace_back(w.begin() + 1, w.end());
    i++;
  }
  Out.Program = Values[0][0];
  for (const std::string& s : Values[1]) {
    int n;
    if (!ParseCount(s, n)) {
      Error = Where(File, 2) + "'" + s + "' is not a layer size";
      return false;
    }
    Out.Sizes.push_back(n);
  }
  Out.Activations = Values[2];
  if (Out.Sizes.size() < 2 || Out.Activations.size() != Out.Sizes.size()) {
    Error = Where(File, 3) + "needs one activation for each of the " + std::to_string(Out.Sizes.size()) + " layers";
    return false;
  }
  if (Values[3].size() != 2 || !ParseCount(Values[3][0], Out.GridRows) || !ParseCount(Values[3][1], Out.GridColumns) ||
      Out.GridRows * Out.GridColumns != (Out.GridRows == 0 ? 0 : Out.Sizes[0])) {
    Error = Where(File, 4) + "the grid must be 'grid ROWS COLUMNS' holding the " + std::to_string(Out.Sizes[0]) +
            " inputs (or 'grid 0 0')";
    return false;
  }
  Out.Rate = Values[4][0];
  Out.Passes = Values[5][0];
  Out.Seed = Values[6][0];
  if (Lines[0] == "nnlab-network 2")
    for (const char* Key : {"trained", "generator"}) {
      const std::vector<std::string> w = i < Lines.size() ? Words(Lines[i]) : std::vector<std::string>{};
      if (w.size() != 2 || w[0] != Key) {
        Error = Where(File, i) + "expected '" + Key + " ...'";
        return false;
      }
      if (w[0] == std::string("trained")) Out.Passes = w[1];
      i++;
    }

  for (size_t L = 1; L < Out.Sizes.size(); L++) {
    const std::string Expected = "layer " + std::to_string(L) + " units " + std::to_string(Out.Sizes[L]) + " inputs " +
                                 std::to_string(Out.Sizes[L - 1]);
    if (i >= Lines.size() || Lines[i] != Expected) {
      Error = Where(File, i) + "expected '" + Expected + "'";
      return false;
    }
    i++;
    Layer Lay;
    Lay.Index = static_cast<int>(L);
    Lay.Inputs = Out.Sizes[L - 1];
    for (int u = 0; u < Out.Sizes[L]; u++, i++) {
      const std::vector<std::string> w = i < Lines.size() ? Words(Lines[i]) : std::vector<std::string>{};
      if (static_cast<int>(w.size()) != Lay.Inputs + 1) {
        Error = Where(File, i) + "unit " + std::to_string(u) + " of layer " + std::to_string(L) + " needs " +
                std::to_string(Lay.Inputs + 1) + " numbers (threshold and weights), found " + std::to_string(w.size());
        return false;
      }
      std::vector<float> Row;
      for (const std::string& s : w) {
        float v;
        if (!ParseFloat(s, v)) {
          Error = Where(File, i) + "'" + s + "' is not a number";
          return false;
        }
        Row.push_back(v);
      }
      Lay.Thresholds.push_back(Row[0]);
      Lay.Weights.emplace_back(Row.begin() + 1, Row.end());
    }
    Out.Layers.push_back(Lay);
  }
  // The last step's changes (a run with momentum): one block a layer.
  while (i < Lines.size() && Lines[i].rfind("changes ", 0) == 0) {
    const std::vector<std::string> w = Words(Lines[i]);
    int L = 0;
    if (w.size() != 6 || !ParseCount(w[1], L) || L < 1 || L >= static_cast<int>(Out.Sizes.size())) {
      Error = Where(File, i) + "expected 'changes LAYER units N inputs M'";
      return false;
    }
    i += 1 + Out.Sizes[L];
  }
  if (i >= Lines.size() || Lines[i] != "end") {
    Error = Where(File, i) + "expected 'end'";
    return false;
  }
  return true;
}

// A table of states in [0, 1]: every non-empty line the same count.
inline bool ReadStates(const std::string& File, std::vector<std::vector<double>>& Rows, std::string& Error) {
  std::vector<std::string> Lines;
  if (!ReadLines(File, Lines, Error)) return false;
  for (size_t i = 0; i < Lines.size(); i++) {
    const std::vector<std::string> w = Words(Lines[i]);
    if (w.empty()) continue;
    std::vector<double> Row;
    std::string Bad;
    if (!ParseNumbers(w, Row, Bad)) {
      Error = Where(File, i) + "'" + Bad + "' is not a number";
      return false;
    }
    if (!Rows.empty() && Row.size() != Rows[0].size()) {
      Error = Where(File, i) + "holds " + std::to_string(Row.size()) + " states, the first line " +
              std::to_string(Rows[0].size());
      return false;
    }
    Rows.push_back(Row);
  }
  if (Rows.empty()) {
    Error = File + ": no states: the file is empty";
    return false;
  }
  return true;
}

// A --states file: "# PROGRAM SHAPE states", the column names (pass, row,
// then in<u>, h<L>.<u>, out<u>), one line per presentation.
inline bool ReadStatesFile(const std::string& File, const std::vector<std::string>& Lines, Codes& Out,
                           std::string& Error) {
  Out.About = Lines[0].substr(2);
  const std::vector<std::string> Names = Lines.size() > 1 ? Words(Lines[1], '\t') : std::vector<std::string>{};
  if (Names.size() < 3 || Names[0] != "pass" || Names[1] != "row") {
    Error = Where(File, 1) + "the column names must begin with 'pass' and 'row'";
    return false;
  }
  bool AnyHidden = false;
  for (const std::string& n : Names) AnyHidden = AnyHidden || n[0] == 'h';
  Out.HiddenAreOutputs = !AnyHidden;
  for (size_t i = 2; i < Lines.size(); i++) {
    if (Lines[i].empty()) continue;
    const std::vector<std::string> w = Words(Lines[i], '\t');
    if (w.size() != Names.size()) {
      Error = Where(File, i) + "holds " + std::to_string(w.size()) + " values, not " + std::to_string(Names.size()) +
              " (one per column)";
      return false;
    }
    std::vector<double> Hidden, Output;
    for (size_t c = 1; c < w.size(); c++) {
      double v;
      if (!ParseNumber(w[c], v)) {
        Error = Where(File, i) + "'" + w[c] + "' is not a number";
        return false;
      }
      if (Names[c][0] == 'h' || (Out.HiddenAreOutputs && Names[c].rfind("out", 0) == 0))
        Hidden.push_back(v);
      else if (Names[c].rfind("out", 0) == 0)
        Output.push_back(v);
    }
    Out.Labels.push_back((w[0] == "test" ? "test " : "row ") + w[1]);
    Out.Hidden.push_back(Hidden);
    if (!Output.empty() && !Out.HiddenAreOutputs) Out.Output.push_back(Output);
  }
  if (Out.Hidden.empty() || Out.Hidden[0].empty()) {
    Error = File + ": no states: the file holds no row of a layer above the input";
    return false;
  }
  return true;
}

inline bool ReadCodes(const std::string& HiddenFile, const std::string& OutputFile, Codes& Out, std::string& Error) {
  Out = Codes{};
  Out.HiddenFile = HiddenFile;
  Out.OutputFile = OutputFile;
  {
    std::vector<std::string> Lines;
    if (!ReadLines(HiddenFile, Lines, Error)) return false;
    if (!Lines.empty() && Lines[0].rfind("# ", 0) == 0 && Lines[0].size() > 9 &&
        Lines[0].compare(Lines[0].size() - 7, 7, " states") == 0) {
      if (!OutputFile.empty()) {
        Error = HiddenFile + ": a --states file holds every layer: draw it alone";
        return false;
      }
      return ReadStatesFile(HiddenFile, Lines, Out, Error);
    }
  }
  if (!ReadStates(HiddenFile, Out.Hidden, Error)) return false;
  if (OutputFile.empty()) return true;
  if (!ReadStates(OutputFile, Out.Output, Error)) return false;
  if (Out.Output.size() != Out.Hidden.size()) {
    Error = OutputFile + ": holds " + std::to_string(Out.Output.size()) + " rows, " + HiddenFile + " " +
            std::to_string(Out.Hidden.size());
    return false;
  }
  return true;
}

}  // namespace nnview
