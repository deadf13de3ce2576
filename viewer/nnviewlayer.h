// The rows of a --states file as codes of one layer, for nnview cluster and
// nnview pca: each row's code in the layer asked for, its label, and which
// rows of which pass the file held.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "nnlines.h"
#include "nnstatesfile.h"
#include "nnviewdraw.h"
#include "nnviewio.h"

namespace nnview {

// A --states file (read by its module, nnstatesfile.h) with every state
// column's layer.
struct StateTable {
  std::string File;
  nn::StatesFile In;
  std::vector<int> LayerOf;  // of each state column: 0 the inputs, the outputs last
  int Layers = 0;            // layers in the file
};

// The codes of one layer: a row each, labelled.
struct LayerCodes {
  std::string File, About, LayerName;
  std::string Kind = "row";          // what a code is of: a row, or (averaged) a symbol
  std::vector<std::string> Rows;     // of each: its row, "test R" for a test row (see PickLayer)
  std::vector<bool> Tested;          // of each: whether it is a test row
  std::vector<std::string> Labels;   // the row and, where the file has classes, its class (or its name)
  std::vector<std::string> Classes;  // empty where the file has no class column
  std::vector<std::string> Names;    // of each row, its class's name; empty where the file names none
  std::vector<std::vector<double>> Codes;
};

// The layer a state column belongs to (in<u>: 0, h<L>.<u>: L, out<u>: -1 for
// "the last"), CONTEXT for a context unit's (c<u>), or -2 when the name is
// none of these.
inline constexpr int CONTEXT = -3;

inline int ColumnLayer(const std::string& Name) {
  auto Digits = [](const std::string& t) {
    return !t.empty() && t.size() <= 6 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (Name.rfind("in", 0) == 0 && Digits(Name.substr(2))) return 0;
  if (Name[0] == 'c' && Digits(Name.substr(1))) return CONTEXT;
  if (Name.rfind("out", 0) == 0 && Digits(Name.substr(3))) return -1;
  const size_t Dot = Name.find('.');
  if (Name[0] == 'h' && Dot != std::string::npos && Digits(Name.substr(1, Dot - 1)) && Digits(Name.substr(Dot + 1))) {
    const int L = std::stoi(Name.substr(1, Dot - 1));
    return L >= 1 && L <= 64 ? L : -2;
  }
  return -2;
}

// A --states file, a line at a time; refused at the first line that cannot
// be one, and where a column is none of a layer's. The context units (a
// copy of hidden layer 1 from the presentation before) are no layer's.
inline bool ReadStateTable(const std::string& File, StateTable& Out, std::string& Error) {
  Out = StateTable{};
  Out.File = File;
  nn::LineReader In(File, nn::STATESLINE, "a states file");
  std::string First;
  if (!In.Open(Error)) return false;
  if (!In.Next(First, Error) && !Error.empty()) return false;
  if (!nn::StatesFirstLine(First)) {
    Error = File + ":1: expected '# PROGRAM SHAPE states': not a --states file";
    return false;
  }
  if (!nn::ReadStatesAfter(In, First, Out.In, Error)) return false;
  int Hidden = 0;
  for (size_t c = 2; c < Out.In.Columns.size(); c++) {
    const int L = ColumnLayer(Out.In.Columns[c]);
    if (L == -2) {
      Error = File + ":2: column '" + Out.In.Columns[c] + "' is none of in<u>, c<u>, h<L>.<u>, out<u>";
      return false;
    }
    Hidden = std::max(Hidden, L);
    Out.LayerOf.push_back(L);
  }
  Out.Layers = Hidden + 2;
  for (int& L : Out.LayerOf)
    if (L == -1) L = Out.Layers - 1;
  if (Out.In.States.empty()) {
    Error = File + ": no rows: the states file holds its columns only";
    return false;
  }
  return true;
}

// The layer nnview analyses unless told: the last hidden layer, or the
// outputs of a network with none.
inline int DefaultLayer(const StateTable& T) { return T.Layers > 2 ? T.Layers - 2 : T.Layers - 1; }

inline std::string LayerName(const StateTable& T, int L) {
  if (L == 0) return "the inputs";
  if (L == T.Layers - 1) return "the outputs";
  return "hidden layer " + std::to_string(L);
}

// "pass P" (or "test", "tried"), the name of a line's pass.
inline std::string PassName(const std::string& Pass) {
  return Pass == "test" || Pass == "tried" ? Pass : "pass " + Pass;
}

// A class's colour in the SVG: ten apart, then again.
inline const char* ClassColour(int Class) {
  static const char* const Colours[] = {"#1f5fbf", "#c0392b", "#2e8b3e", "#8e44ad", "#d68910",
                                        "#148f9f", "#7f5539", "#e84393", "#636e72", "#9aa000"};
  return Class < 0 ? "black" : Colours[Class % 10];
}

// The largest size of a state compared: beyond it squared distances
// would not be finite.
inline constexpr double MAXSTATE = 1e100;

// Layer L's codes of every line, labelled by row (and class); false when a
// state is not finite or beyond MAXSTATE: codes that diverged cannot be
// compared. A row is its number, a test row "test" and its number; where
// the file holds tried rows and test rows (a --passes 0 run of a program
// with a test pass), which may share numbers, "r3" and "t3".

inline bool PickLayer(const StateTable& T, int L, LayerCodes& Out, std::string& Error) {
  Out = LayerCodes{};
  Out.File = T.File;
  Out.About = T.In.About;
  Out.LayerName = LayerName(T, L);
  const nn::StatesFile& In = T.In;
  const auto Holds = [&](const char* Pass) {
    return std::find(In.Passes.begin(), In.Passes.end(), Pass) != In.Passes.end();
  };
  const bool Lettered = Holds("tried") && Holds("test");
  for (size_t r = 0; r < In.States.size(); r++) {
    std::vector<double> Code;
    for (size_t c = 0; c < T.LayerOf.size(); c++) {
      if (T.LayerOf[c] != L) continue;
      if (!(std::fabs(In.States[r][c]) <= MAXSTATE)) {
        Error = T.File + ": row " + std::to_string(In.Rows[r]) + " of " + PassName(In.Passes[r]) + ": " +
                In.Columns[c + 2] + " is " + Number("%g", In.States[r][c]) +
                ": codes that are not finite (or beyond 1e100) cannot be compared";
        return false;
      }
      Code.push_back(In.States[r][c]);
    }
    Out.Codes.push_back(Code);
    const bool Test = In.Passes[r] == "test";
    const char* const Before = Lettered ? (Test ? "t" : "r") : (Test ? "test " : "");
    Out.Rows.push_back(Before + std::to_string(In.Rows[r]));
    Out.Tested.push_back(Test);
    Out.Labels.push_back(Out.Rows.back());
    if (In.HasClass) {
      Out.Classes.push_back(In.Classes[r] < 0 ? "-" : std::to_string(In.Classes[r]));
      if (In.HasClassName) Out.Names.push_back(In.ClassNames[r]);
      const bool Named = In.HasClassName && In.Classes[r] >= 0;
      Out.Labels.back() += Named ? " (" + Out.Names.back() + ")" : " (class " + Out.Classes.back() + ")";
    }
    Out.Labels.back() += SymbolOf(In, r);
  }
  return true;
}

// What a key calls Class (an output unit, -1 for not known): its name where
// the file names the classes, else its number.
inline std::string ClassCalled(const LayerCodes& K, int Class) {
  if (Class < 0) return "class not known";
  for (size_t r = 0; r < K.Names.size(); r++)
    if (K.Classes[r] == std::to_string(Class)) return K.Names[r];
  return "class " + std::to_string(Class);
}

// Which rows the file held, a line per pass in the order they come: the
// number of lines and of rows, whether every row came once and in order, and
// which came more than once; then, where some did, a word on the file that
// holds each row once.
inline std::vector<std::string> RowsGiven(const StateTable& T) {
  std::vector<std::string> Out;
  bool Repeats = false;
  const std::vector<std::string>& Pass = T.In.Passes;
  for (size_t r = 0; r < Pass.size();) {
    size_t End = r;
    while (End < Pass.size() && Pass[End] == Pass[r]) End++;
    std::map<long, int> Times;               // of each row
    bool InFileOrder = true, Rising = true;  // rows 0, 1, 2, ...; each row above the one before
    for (size_t k = r; k < End; k++) {
      Times[T.In.Rows[k]]++;
      InFileOrder = InFileOrder && T.In.Rows[k] == static_cast<long>(k - r);
      Rising = Rising && (k == r || T.In.Rows[k] > T.In.Rows[k - 1]);
    }
    std::string Text = "rows given: " + PassName(Pass[r]) + ", " + Counted(End - r, "line") + ", ";
    if (Times.size() == End - r) {
      Text += InFileOrder ? "rows 0 to " + std::to_string(End - r - 1) + " once each in file order"
              : Rising    ? Counted(End - r, "row") + " once each in file order, others left out"
                          : Counted(End - r, "row") + " once each, not in file order";
    } else {
      Text += Counted(Times.size(), "row") + ", more than once:";
      for (const auto& [Row, n] : Times)
        if (n > 1) Text += " " + std::to_string(Row) + " (" + (n == 2 ? "twice" : std::to_string(n) + " times") + ")";
      Repeats = true;
    }
    Out.push_back(Text);
    r = End;
  }
  if (Repeats) Out.push_back("(the states of a --load-net NET --passes 0 run hold every row once)");
  return Out;
}

// Whether a states file's lines have input symbols to average by: it has
// places (a states file of sequences), and they are not a table's rows
// (whose symbols are all "-"). Else Error says which.
inline bool HasSymbols(const StateTable& T, std::string& Error) {
  if (!T.In.HasPlace)
    Error = T.File + " has no symbols: a states file of sequences has sequence, position and symbol columns";
  else if (std::all_of(T.In.Symbols.begin(), T.In.Symbols.end(), [](const std::string& s) { return s == "-"; }))
    Error = T.File + " has no symbols: its sequences are a table's rows (every symbol '-')";
  else
    return true;
  return false;
}

// The codes of K (of T's lines) averaged by input symbol: each symbol's
// mean code over the lines whose input it is, the symbols in byte order,
// each labelled by its symbol. Given says what was averaged.
inline LayerCodes AveragedBySymbol(const StateTable& T, const LayerCodes& K, std::vector<std::string>& Given) {
  std::map<std::string, std::pair<long, std::vector<double>>> Sums;  // of each symbol: lines, sums
  for (size_t r = 0; r < K.Codes.size(); r++) {
    auto& [Lines, Sum] = Sums[T.In.Symbols[r]];
    Sum.resize(K.Codes[r].size(), 0.0);
    for (size_t u = 0; u < Sum.size(); u++) Sum[u] += K.Codes[r][u];
    Lines++;
  }
  LayerCodes Out;
  Out.File = K.File, Out.About = K.About, Out.LayerName = K.LayerName, Out.Kind = "symbol";
  for (auto& [Symbol, Of] : Sums) {
    for (double& v : Of.second) v /= static_cast<double>(Of.first);
    Out.Rows.push_back(Shown(Symbol));
    Out.Labels.push_back(Out.Rows.back());
    Out.Tested.push_back(false);
    Out.Codes.push_back(Of.second);
  }
  std::vector<std::string> Passes;
  for (const std::string& p : T.In.Passes)
    if (std::find(Passes.begin(), Passes.end(), PassName(p)) == Passes.end()) Passes.push_back(PassName(p));
  std::string Of;
  for (const std::string& p : Passes) Of += (Of.empty() ? "" : ", ") + p;
  Given = {"each symbol's code: the mean of the lines whose input it is; " + Counted(Out.Codes.size(), "symbol") +
           " from " + Counted(K.Codes.size(), "line") + " (" + Of + ")"};
  return Out;
}

}  // namespace nnview
