// A network saved with --save-net, read back for --load-net. The format is
// the one core/nnrecord.h writes (version 2; version 1, which has no
// generator state, no count of passes trained and no changes, loads too).
//
// Reading checks the file against the experiment that loads it: the
// experiment's name (its configuration's, whatever the program is called),
// every layer's live units and activation, then each number, which must be
// a float as "%.9g" writes it (nan and inf included). The first thing wrong
// is told in one line naming the file and its line.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nnstruct.h"

namespace nn {

// What a saved file holds beyond the weights' places in the network.
struct SavedNet {
  int Version = 0;
  std::uint16_t Seed = 1;
  long Trained = 0;             // passes trained in all (version 1: the passes of its run)
  bool HasGenerator = false;    // version 2: the generator's state when it was saved
  std::uint32_t Generator = 0;  //
  // Layers[L - 1][unit]: the threshold, then the weights from the live
  // units below; Changes the same for the last step's changes, when the
  // run that saved it had momentum (empty otherwise).
  std::vector<std::vector<std::vector<float>>> Layers, Changes;
};

namespace saved {

inline std::vector<std::string> Words(const std::string& Line) {
  std::vector<std::string> Out;
  std::string Word;
  for (char c : Line + ' ') {
    if (c == ' ' || c == '\t') {
      if (!Word.empty()) Out.push_back(Word);
      Word.clear();
    } else {
      Word += c;
    }
  }
  return Out;
}

inline bool Whole(const std::string& Text, unsigned long long Max, unsigned long long& Value) {
  if (Text.empty() || Text.size() > 20 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  Value = std::strtoull(Text.c_str(), nullptr, 10);
  return errno == 0 && Value <= Max;
}

inline bool Float(const std::string& Text, float& Value) {
  char* End = nullptr;
  Value = std::strtof(Text.c_str(), &End);
  return !Text.empty() && *End == '\0';
}

}  // namespace saved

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

// Reads File into Net (built by construction first, so spare units are as
// construction makes them) and Saved. Returns false with Error set to one
// line when the file cannot be read or is not a network of experiment C.
template <class C>
bool LoadSavedNet(const char* File, const char* Name, NNETtype<C>& Net, SavedNet& Saved, std::string& Error) {
  std::FILE* In = std::fopen(File, "rb");
  if (In == nullptr) {
    Error = std::string("cannot open ") + File + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> Lines;
  std::string Line;
  for (int c; (c = std::fgetc(In)) != EOF;) {
    if (c == '\n') {
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      Lines.push_back(Line);
      Line.clear();
    } else if (Line.size() < 4096) {
      Line += static_cast<char>(c);
    }
  }
  if (!Line.empty()) Lines.push_back(Line);
  const bool Failed = std::ferror(In) != 0;
  std::fclose(In);
  if (Failed) {
    Error = std::string("cannot read ") + File;
    return false;
  }
  size_t i = 0;
  auto At = [&](const std::string& What) {
    Error = std::string(File) + ":" + std::to_string(i + 1) + ": " + What;
    return false;
  };
  auto Next = [&] { return i < Lines.size() ? saved::Words(Lines[i]) : std::vector<std::string>{}; };
  std::vector<std::string> w = Next();
  if (w.size() != 2 || w[0] != "nnlab-network" || (w[1] != "1" && w[1] != "2"))
    return At("not a network saved with --save-net (it begins 'nnlab-network 1' or 'nnlab-network 2')");
  Saved = SavedNet{};
  Saved.Version = w[1][0] - '0';

  // The header: these keys in this order, then (version 2) trained and generator.
  std::string Program, Shape, Actual, Activations, Expected = std::to_string(NUMNODES<C>[0]);
  for (int L = 1; L < C::NUMLAYERS; L++) Expected += "-" + std::to_string(NUMNODES<C>[L]);
  std::vector<const char*> Keys = {"program", "sizes", "activations", "grid", "rate", "passes", "seed"};
  if (Saved.Version == 2) Keys.insert(Keys.end(), {"trained", "generator"});
  for (const char* Key : Keys) {
    i++;
    w = Next();
    if (w.size() < 2 || w[0] != Key) return At(std::string("expected '") + Key + " ...'");
    unsigned long long v = 0;
    if (w[0] == "program") {
      if (w[1] != Name)
        return At("the network is of the experiment " + w[1] + ", not " + Name + "; load it in " + w[1]);
    } else if (w[0] == "sizes") {
      for (size_t k = 1; k < w.size(); k++) Actual += (k > 1 ? "-" : "") + w[k];
      if (Actual != Expected) return At("the network's shape is " + Actual + ", the experiment's " + Expected);
    } else if (w[0] == "activations") {
      for (int L = 0; L < C::NUMLAYERS; L++) {
        const short Code = L == 0 || NUMNODES<C>[L] == 0 ? ACT_NONE : Net.unit[L][0].actfn;
        Activations += std::string(L > 0 ? " " : "") + (Code == ACT_LINEAR     ? "linear"
                                                        : Code == ACT_LOGISTIC ? "logistic"
                                                                               : "none");
      }
      if (Lines[i].substr(Lines[i].find(' ') + 1) != Activations)
        return At("the activations are '" + Lines[i].substr(Lines[i].find(' ') + 1) + "', the experiment's '" +
                  Activations + "'");
    } else if (w[0] == "seed") {
      if (!saved::Whole(w[1], 65535, v)) return At("'" + w[1] + "' is not a seed from 0 to 65535");
      Saved.Seed = static_cast<std::uint16_t>(v);
    } else if (w[0] == "passes" || w[0] == "trained") {
      if (!saved::Whole(w[1], 1000000000000ULL, v)) return At("'" + w[1] + "' is not a count of passes");
      Saved.Trained = static_cast<long>(v);  // version 1: its run's passes; version 2: trained then overrides
    } else if (w[0] == "generator") {
      if (!saved::Whole(w[1], 0xFFFFFFFFULL, v)) return At("'" + w[1] + "' is not a generator state");
      Saved.Generator = static_cast<std::uint32_t>(v);
      Saved.HasGenerator = true;
    }
  }

  // The layers, then (after a run with momentum) the last step's changes.
  auto Block = [&](const char* Kind, int L, std::vector<std::vector<float>>& Units) {
    i++;
    const std::string Head = std::string(Kind) + " " + std::to_string(L) + " units " + std::to_string(NUMNODES<C>[L]) +
                             " inputs " + std::to_string(NUMNODES<C>[L - 1]);
    if (i >= Lines.size() || Lines[i] != Head) return At("expected '" + Head + "'");
    for (int u = 0; u < NUMNODES<C>[L]; u++) {
      i++;
      w = Next();
      if (static_cast<int>(w.size()) != NUMNODES<C>[L - 1] + 1)
        return At("unit " + std::to_string(u) + " of layer " + std::to_string(L) + " needs " +
                  std::to_string(NUMNODES<C>[L - 1] + 1) + " numbers (threshold and weights), found " +
                  std::to_string(w.size()));
      std::vector<float> Row(w.size());
      for (size_t k = 0; k < w.size(); k++)
        if (!saved::Float(w[k], Row[k])) return At("'" + w[k] + "' is not a number");
      Units.push_back(Row);
    }
    return true;
  };
  Saved.Layers.resize(C::NUMLAYERS - 1);
  for (int L = 1; L < C::NUMLAYERS; L++)
    if (!Block("layer", L, Saved.Layers[L - 1])) return false;
  if (Saved.Version == 2 && i + 1 < Lines.size() && Lines[i + 1].rfind("changes ", 0) == 0) {
    Saved.Changes.resize(C::NUMLAYERS - 1);
    for (int L = 1; L < C::NUMLAYERS; L++)
      if (!Block("changes", L, Saved.Changes[L - 1])) return false;
  }
  i++;
  if (i >= Lines.size() || Lines[i] != "end") return At("expected 'end'");
  if (i + 1 < Lines.size()) {
    i++;
    return At("text after 'end'");
  }
  ApplySavedNet<C>(Saved, Net);
  return true;
}

}  // namespace nn
