// The functions of nnnetfile.h that depend on no network's shape,
// compiled once into nnformats.
#include "nnnetfile.h"

#include <cstring>

#include "nnunits.h"

namespace nn {

// The reader takes these lines in a fixed order, so a line moved here must move there too.
// Settings are written in the order given, which has to be rate, passes, seed and then, from
// version 4, those of rule, batch and decay that are present.
void WriteNetHead(std::FILE* File, const NetFileHead& Head) {
  // Version 3 where a layer is wider than 64 units or of a unit type
  // beyond linear and logistic (the engine's); else 2.
  bool Wide = false;
  // One layer is enough to need version 3: a size of 65, or a single tanh layer.
  for (int L = 0; L < Head.Layers; L++)
    Wide = Wide || Head.Sizes[L] > NETFILEUNITS ||
           (std::strcmp(Head.Activations[L], "none") != 0 && std::strcmp(Head.Activations[L], "linear") != 0 &&
            std::strcmp(Head.Activations[L], "logistic") != 0);
  // The highest need is tested first, since each later version also holds what the earlier ones
  // do. A context gives 5 even when Rules is false.
  std::fprintf(File, "nnlab-network %d\nprogram %s\nsizes",
               Head.Context > 0 ? 5
               : Head.Rules     ? 4
               : Wide           ? 3
                                : 2,
               Head.Program);
  for (int L = 0; L < Head.Layers; L++) std::fprintf(File, " %d", Head.Sizes[L]);
  std::fputs("\nactivations", File);
  for (int L = 0; L < Head.Layers; L++) std::fprintf(File, " %s", Head.Activations[L]);
  if (Head.Context > 0) std::fprintf(File, "\ncontext %d", Head.Context);
  std::fprintf(File, "\ngrid %d %d\n", Head.GridRows, Head.GridColumns);
  for (const auto& [Key, Value] : Head.Settings) std::fprintf(File, "%s %s\n", Key, Value.c_str());
  std::fprintf(File, "trained %ld\ngenerator %lu\n", Head.Trained, Head.Generator);
  // The reader demands updates from version 4 on, so a context alone also brings this line.
  if (Head.Rules || Head.Context > 0) std::fprintf(File, "updates %ld\n", Head.Updates);
}

// The text must match BlockHead character for character, because the reader compares whole lines.
// For layer 1 of a network with a context, Inputs has to count the context units as well.
void WriteNetBlock(std::FILE* File, const char* Kind, int L, int Units, int Inputs) {
  std::fprintf(File, "%s %d units %d inputs %d\n", Kind, L, Units, Inputs);
}

// The line holds Inputs + 1 numbers, the count ReadUnits insists on.
void WriteNetUnit(std::FILE* File, float Threshold, const float* Weights, int Inputs) {
  std::fprintf(File, "%.9g", NanSignCleared(Threshold));
  for (int v = 0; v < Inputs; v++) std::fprintf(File, " %.9g", NanSignCleared(Weights[v]));
  std::fputc('\n', File);
}

// This goes after the last block and before end. The reader expects exactly as many states as the
// context line named.
void WriteNetContext(std::FILE* File, const float* States, int Context) {
  std::fputs("context-states", File);
  for (int u = 0; u < Context; u++) std::fprintf(File, " %.9g", NanSignCleared(States[u]));
  std::fputc('\n', File);
}

// ReadBlocks refuses a file without this line, so one cut short is not taken for a whole network.
void WriteNetEnd(std::FILE* File) { std::fputs("end\n", File); }

}  // namespace nn

namespace nn {
namespace netfile {

// Returns 0 with Error set on failure. A version above 5 is tested first, so that "nnlab-network
// 6" is reported as too new and not as some other kind of file.
int Version(const std::string& Line, std::string& Error, const std::string& Where) {
  const std::vector<std::string> w = Words(Line);
  int Version = 0;
  if (w.size() == 2 && w[0] == "nnlab-network" && ParseCount(w[1], 1000000, Version) && Version > 5) {
    Error = Where + "a network saved in version " + w[1] +
            " of the format, later than this program reads (versions 1 to 5): load it with a later lab";
    return 0;
  }
  // The version must be a single digit, so "02" is refused though its value is 2.
  if (w.size() != 2 || w[0] != "nnlab-network" || w[1].size() != 1 || w[1][0] < '1' || w[1][0] > '5') {
    Error = Where + "not a network saved with --save-net (it begins 'nnlab-network' and its version, 1 to 5)";
    return 0;
  }
  return w[1][0] - '0';
}

// Count includes the key itself: 2 means the key and one value. The old content of w is replaced
// once a line has been read, even if that line is then refused.
bool Keyed(LineReader& In, const char* Key, std::size_t Count, std::vector<std::string>& w, std::string& Error) {
  std::string Line;
  if (!In.Next(Line, Error)) {
    if (Error.empty()) Error = In.Where() + "expected '" + Key + " ...'";
    return false;
  }
  w = Words(Line);
  if (w.size() < 2 || w[0] != Key || (Count != 0 && w.size() != Count)) {
    Error = In.Where() + "expected '" + Key + " ...'";
    return false;
  }
  return true;
}

// Replaces whatever Error held and returns false, so a caller can report and leave in one
// statement.
bool Fault(std::string& Error, const LineReader& In, const std::string& What) {
  Error = In.Where() + What;
  return false;
}

// Out.Version must be set before this call, as it decides the sizes and activations allowed. The
// later readers rely on the sizes found here.
bool ReadShape(LineReader& In, NetFile& Out, std::string& Error) {
  std::vector<std::string> w;
  if (!Keyed(In, "sizes", 0, w, Error)) return false;
  for (std::size_t k = 1; k < w.size(); k++) {
    int n = 0;
    // A layer of 65 units is refused in version 2 and accepted in version 3.
    const int Most = Out.Version >= 3 ? NETFILEUNITS3 : NETFILEUNITS;
    if (!ParseCount(w[k], Most, n))
      return Fault(Error, In, "'" + w[k] + "' is not a layer size (0 to " + std::to_string(Most) + " live units)");
    Out.Sizes.push_back(n);
  }
  // With two layers or more, Sizes[0] exists for the grid and ReadBlocks has at least one layer of
  // weights to read.
  if (Out.Sizes.size() < 2 || Out.Sizes.size() > NETFILELAYERS)
    return Fault(Error, In, "a network has 2 to 12 layers, not " + std::to_string(Out.Sizes.size()));
  if (!Keyed(In, "activations", 0, w, Error)) return false;
  Out.Activations.assign(w.begin() + 1, w.end());
  if (Out.Activations.size() != Out.Sizes.size())
    return Fault(Error, In, "needs one activation for each of the " + std::to_string(Out.Sizes.size()) + " layers");
  // UnitCodeNamed is asked last, because ACT_NONE here marks a name to refuse, while "none" itself
  // is allowed.
  for (const std::string& a : Out.Activations)
    if (a != "none" && a != "linear" && a != "logistic" && (Out.Version < 3 || UnitCodeNamed(a) == ACT_NONE))
      return Fault(Error, In,
                   "'" + a + "' is not an activation (none, linear or logistic" +
                       (Out.Version >= 3 ? ", tanh, relu or softmax)" : ")"));
  return true;
}

// Before version 5 no line is read and Context stays 0, so InputsOf then gives just the layer
// below. It must run before ReadBlocks, which sizes layer 1's lines by it.
bool ReadContext(LineReader& In, NetFile& Out, std::string& Error) {
  if (Out.Version < 5) return true;
  std::vector<std::string> w;
  if (!Keyed(In, "context", 2, w, Error)) return false;
  if (Out.Sizes.size() < 3 || !ParseCount(w[1], NETFILEUNITS3, Out.Context) || Out.Context != Out.Sizes[1])
    return Fault(Error, In, "'context " + w[1] + "' is not the units of layer 1 of a network of 3 or more layers");
  return true;
}

bool ReadGrid(LineReader& In, NetFile& Out, std::string& Error) {
  std::vector<std::string> w;
  if (!Keyed(In, "grid", 3, w, Error)) return false;
  const bool Counts = ParseCount(w[1], 1000000, Out.GridRows) && ParseCount(w[2], 1000000, Out.GridColumns);
  const long long Cells = static_cast<long long>(Out.GridRows) * Out.GridColumns;  // (no int overflows)
  const bool None = Out.GridRows == 0 && Out.GridColumns == 0;
  // With 64 inputs, 8 by 8 and 4 by 16 both pass. A product of 0 counts only when both sides are
  // 0, so "grid 0 5" is refused even for a network without inputs.
  if (!Counts || !(None || (Cells != 0 && Cells == Out.Sizes[0])))
    return Fault(
        Error, In,
        "the grid must be 'grid ROWS COLUMNS' holding the " + std::to_string(Out.Sizes[0]) + " inputs (or 'grid 0 0')");
  return true;
}

// Reads as far as the version goes: version 1 ends after seed, 2 and 3 after generator, 4 and 5
// after updates.
bool ReadSettings(LineReader& In, NetFile& Out, std::string& Error) {
  std::vector<std::string> w;
  double Rate = 0;
  if (!Keyed(In, "rate", 2, w, Error)) return false;
  if (!ParseNumber(w[1], Rate) || !std::isfinite(Rate)) return Fault(Error, In, "'" + w[1] + "' is not a rate");
  // The rate is kept as written; its value is parsed only to check it.
  Out.RateText = w[1];
  unsigned long long v = 0;
  if (!Keyed(In, "passes", 2, w, Error)) return false;
  if (!ParseCount(w[1], 1000000000000ULL, v)) return Fault(Error, In, "'" + w[1] + "' is not a count of passes");
  Out.PassesText = w[1];
  // In version 1 this stays the total. From version 2 the trained line below replaces both it and
  // PassesText.
  Out.Trained = static_cast<long>(v);
  if (!Keyed(In, "seed", 2, w, Error)) return false;
  if (!ParseCount(w[1], 65535, v)) return Fault(Error, In, "'" + w[1] + "' is not a seed from 0 to 65535");
  Out.SeedText = w[1];
  Out.Seed = static_cast<std::uint16_t>(v);
  if (Out.Version == 1) return true;
  if (Out.Version >= 4) {
    // The rule's settings, each where the run's was not its default, in
    // this order; then trained.
    static const char* const Keys[] = {"rule", "batch", "decay"};
    // Next is the first key still allowed. Each match moves it past that key, so a repeated or
    // misplaced line matches nothing: after "batch 32" Next is 2, and "rule adam" then ends the
    // loop and fails as not being trained.
    for (int Next = 0;;) {
      std::string Line;
      if (!In.Next(Line, Error)) return Error.empty() ? Fault(Error, In, "expected 'trained ...'") : false;
      w = Words(Line);
      int k = Next;
      while (k < 3 && !(w.size() == 2 && w[0] == Keys[k])) k++;
      // The line that ends the loop is already in w, and is checked as the trained line below
      // without another read.
      if (k == 3) break;
      Next = k + 1;
      if (k == 0 && w[1] != "sgd" && w[1] != "rprop" && w[1] != "quickprop" && w[1] != "adam")
        return Fault(Error, In, "'" + w[1] + "' is not a learning rule (sgd, rprop, quickprop or adam)");
      if (k == 1 && !ParseCount(w[1], 2147483647ULL, v))
        return Fault(Error, In, "'" + w[1] + "' is not a batch (0 to 2147483647 presentations)");
      // Written as a negated comparison, the test also refuses nan, for which every ordering is
      // false.
      if (k == 2 && (!ParseNumber(w[1], Out.Decay) || !(Out.Decay >= 0.0) || !std::isfinite(Out.Decay)))
        return Fault(Error, In, "'" + w[1] + "' is not a decay (a number of 0 or more)");
      if (k == 0) Out.Rule = w[1];
      if (k == 1) Out.Batch = static_cast<long>(v);
    }
    if (w.size() != 2 || w[0] != "trained") return Fault(Error, In, "expected 'trained ...'");
  } else if (!Keyed(In, "trained", 2, w, Error)) {
    return false;
  }
  if (!ParseCount(w[1], 1000000000000ULL, v)) return Fault(Error, In, "'" + w[1] + "' is not a count of passes");
  Out.PassesText = w[1];
  Out.Trained = static_cast<long>(v);
  if (!Keyed(In, "generator", 2, w, Error)) return false;
  // The limit is the largest 32-bit value, so the cast below loses nothing.
  if (!ParseCount(w[1], 0xFFFFFFFFULL, v)) return Fault(Error, In, "'" + w[1] + "' is not a generator state");
  Out.Generator = static_cast<std::uint32_t>(v);
  Out.HasGenerator = true;
  if (Out.Version < 4) return true;
  if (!Keyed(In, "updates", 2, w, Error)) return false;
  if (!ParseCount(w[1], 1000000000000000ULL, v)) return Fault(Error, In, "'" + w[1] + "' is not a count of updates");
  Out.Updates = static_cast<long>(v);
  return true;
}

// Rows are appended to Units, so the caller passes it empty. Version and shape must be known.
// Layer 1 with 2 inputs and 3 context units needs 6 numbers a line: the threshold, 2 weights and 3
// weights.
bool ReadUnits(LineReader& In, const NetFile& Net, int L, bool Finite, std::vector<std::vector<float>>& Units,
               std::string& Error) {
  const std::size_t Numbers = static_cast<std::size_t>(Net.InputsOf(L)) + 1;
  for (int u = 0; u < Net.Sizes[L]; u++) {
    std::string Line;
    // Only a read error returns here; the end of the file goes on to the count check. Line is new
    // for each unit, so no text of the unit before can be counted again.
    if (!In.Next(Line, Error) && !Error.empty()) return false;
    const std::vector<std::string> w = Words(Line);
    if (w.size() != Numbers)
      return Fault(Error, In,
                   "unit " + std::to_string(u) + " of layer " + std::to_string(L) + " needs " +
                       std::to_string(Numbers) + " numbers (threshold and weights), found " + std::to_string(w.size()));
    std::vector<float> Row(Numbers);
    for (std::size_t k = 0; k < Numbers; k++) {
      double Wide = 0;
      // The second parse, as a double, only chooses the message: 1e39 is a number but lies beyond
      // a float's largest, about 3.4e38.
      if (!ParseFloat(w[k], Row[k]))
        return Fault(Error, In,
                     "'" + w[k] + (ParseNumber(w[k], Wide) ? "' is beyond a float's range" : "' is not a number"));
      if (Finite && !std::isfinite(Row[k]))
        return Fault(Error, In,
                     "'" + w[k] + "' is not a finite " + (k == 0 ? "threshold" : "weight") +
                         ": the run that saved it diverged, and the network cannot be trained on");
    }
    Units.push_back(Row);
  }
  return true;
}

// The whole line must be equal, so other sizes or an extra space are refused. The end of the file
// fails the comparison, while a read error keeps its own message.
bool Headed(LineReader& In, const std::string& Head, std::string& Got, std::string& Error) {
  if (!In.Next(Got, Error) && !Error.empty()) return false;
  if (Got != Head) return Fault(Error, In, "expected '" + Head + "'");
  return true;
}

std::string BlockHead(const char* Kind, const NetFile& Net, int L) {
  return std::string(Kind) + " " + std::to_string(L) + " units " + std::to_string(Net.Sizes[L]) + " inputs " +
         std::to_string(Net.InputsOf(L));
}

// Which block comes next is known only from its head, so the reader stays one line ahead: after
// each block, Line holds the line that follows, and each step below must leave it so.
bool ReadBlocks(LineReader& In, NetFile& Out, bool Finite, std::string& Error) {
  const int Layers = static_cast<int>(Out.Sizes.size());
  std::string Line;
  // The input layer has no weights, so layer L is stored at L - 1.
  Out.Layers.resize(Layers - 1);
  for (int L = 1; L < Layers; L++)
    if (!Headed(In, BlockHead("layer", Out, L), Line, Error) ||
        !ReadUnits(In, Out, L, Finite, Out.Layers[L - 1], Error))
      return false;
  if (!In.Next(Line, Error) && !Error.empty()) return false;
  // Blocks of state: changes (version 2 on), any kind of a rule's (4).
  while (Out.Version >= 2 && Line != "end") {
    const std::string Kind = Line.substr(0, Line.find(' '));
    const bool Known =
        Kind == "changes" ||
        (Out.Version >= 4 && (Kind == "steps" || Kind == "slopes" || Kind == "moments" || Kind == "squares"));
    // A line that heads no known block is not yet an error: it may be the context's states, and
    // the tests after the loop decide.
    if (!Known || Line != BlockHead(Kind.c_str(), Out, 1)) break;
    // The changes are kept apart from the other kinds, so both places are searched for a repeat.
    bool Again = Kind == "changes" && !Out.Changes.empty();
    for (const auto& [Had, Blocks] : Out.States) Again = Again || Had == Kind;
    if (Again) return Fault(Error, In, "a second '" + Kind + "' block");
    std::vector<std::vector<std::vector<float>>> Blocks(Layers - 1);
    for (int L = 1; L < Layers; L++) {
      // Layer 1's head is the line already read, so only the heads from layer 2 on are read here.
      // Reading one for layer 1 would swallow its first unit.
      if (L > 1 && !Headed(In, BlockHead(Kind.c_str(), Out, L), Line, Error)) return false;
      if (!ReadUnits(In, Out, L, Finite, Blocks[L - 1], Error)) return false;
    }
    if (Kind == "changes")
      Out.Changes = std::move(Blocks);
    else
      Out.States.emplace_back(Kind, std::move(Blocks));
    if (!In.Next(Line, Error) && !Error.empty()) return false;
  }
  if (Out.Context > 0) {  // the context's states, one a unit
    const std::vector<std::string> w = Words(Line);
    // One word more than the context units, for the key. The count is checked before the loop
    // below indexes w.
    if (w.empty() || w[0] != "context-states" || w.size() != static_cast<std::size_t>(Out.Context) + 1)
      return Fault(Error, In, "expected 'context-states' and the " + std::to_string(Out.Context) + " context units'");
    Out.ContextStates.resize(Out.Context);
    for (int u = 0; u < Out.Context; u++)
      if (!ParseFloat(w[u + 1], Out.ContextStates[u]) || (Finite && !std::isfinite(Out.ContextStates[u])))
        return Fault(Error, In, "'" + w[u + 1] + "' is not a context unit's state");
    if (!In.Next(Line, Error) && !Error.empty()) return false;
  }
  if (Line != "end") return Fault(Error, In, "expected 'end'");
  // Nothing may follow end, not even an empty line.
  if (In.Next(Line, Error)) return Fault(Error, In, "text after 'end'");
  // Next is false at the end of the file and on a read error alike; only an empty Error means the
  // file was read whole.
  return Error.empty();
}

}  // namespace netfile
}  // namespace nn
