// The functions of nnsaved.h that depend on no network's shape,
// compiled once into nncore.
#include "nnsaved.h"

namespace nn {

// Gives "none" where UnitTypeOf returns null, so the result can be joined into text without a null
// check.
const char* ActivationName(short Code) {
  const UnitType* T = UnitTypeOf(Code);
  return T != nullptr ? T->Name : "none";
}

// Compares in the order of the file's lines and stops at the first mismatch, so Error names the
// earliest wrong line. The loaders pass this check to ReadNetFile; ApplySavedNet then indexes
// Saved.Layers by the network's own sizes, without a bounds check.
bool OfShape(const SavedNet& Saved, const char* Name, const std::string& Expected, const std::string& Expect,
             int GridRows, int GridColumns, const std::string& File, std::string& Error) {
  // Returns false so that a failing check can set Error and leave in one statement.
  auto At = [&](int Line, const std::string& What) {
    Error = File + ":" + std::to_string(Line) + ": " + What;
    return false;
  };
  std::string Shape, Activations;
  // Sizes 2, 2, 1 become "2-2-1"; Activations must hold at least as many entries as Sizes.
  for (std::size_t L = 0; L < Saved.Sizes.size(); L++) {
    Shape += (L > 0 ? "-" : "") + std::to_string(Saved.Sizes[L]);
    Activations += (L > 0 ? " " : "") + Saved.Activations[L];
  }
  if (Saved.Program != Name)
    return At(2,
              "the network is of the experiment " + Saved.Program + ", not " + Name + "; load it in " + Saved.Program);
  if (Shape != Expected) return At(3, "the network's shape is " + Shape + ", the experiment's " + Expected);
  if (Activations != Expect)
    return At(4, "the activations are '" + Activations + "', the experiment's '" + Expect + "'");
  // (From version 5, the context line stands before the grid's.)
  if (Saved.GridRows != GridRows || Saved.GridColumns != GridColumns)
    return At(Saved.Version >= 5 ? 6 : 5, "the network's grid is " + std::to_string(Saved.GridRows) + " " +
                                              std::to_string(Saved.GridColumns) + ", the experiment's " +
                                              std::to_string(GridRows) + " " + std::to_string(GridColumns));
  return true;
}

}  // namespace nn
