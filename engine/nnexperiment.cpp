// An experiment's description as the engine runs it (nnexperiment.h).
#include "nnexperiment.h"

#include <charconv>

namespace nn::engine {

bool ReadExperiment(const std::string& Dir, Experiment& E, std::string& Error) {
  // Trailing slashes go first, so a folder given as "runs/xor//" is named "xor"; the path of the
  // description is still built from Dir as given.
  std::string Name = Dir;
  while (Name.size() > 1 && Name.back() == '/') Name.pop_back();
  if (const std::size_t Slash = Name.rfind('/'); Slash != std::string::npos) Name = Name.substr(Slash + 1);
  const std::string File = Dir + (Dir.empty() || Dir.back() == '/' ? "" : "/") + "description.txt";
  DescFile D;
  if (!ReadDescFile(File, File, D, Error)) return false;
  if (D.Version < 4) {
    Error = File + ": version " + std::to_string(D.Version) +
            " of the description records no rows, so the engine cannot run it (./lab run converts an experiment "
            "made before)";
    return false;
  }
  // E is reset only once the description has been read and its version accepted, so a failed read
  // leaves the caller's experiment untouched. Fields not set below, such as Tolerance, fall back
  // to their defaults.
  E = Experiment{};
  E.Name = Name, E.Dir = Dir, E.Shape = D.Shape;
  E.Inputs = D.Shape.front(), E.Outputs = D.Shape.back();
  E.Linear = D.Linear;
  for (const std::string& Name : D.Activations) E.Hidden.push_back(UnitCodeNamed(Name));
  // A named output unit wins; without one the Linear flag decides between linear and logistic.
  E.OutputAct = !D.Output.empty() ? UnitCodeNamed(D.Output) : D.Linear ? ACT_LINEAR : ACT_LOGISTIC;
  E.CrossEntropy = D.CrossEntropy;
  E.FanIn = D.FanIn;
  for (const DescClass& C : D.Classes) E.ClassNames.push_back(C.Name.empty() ? C.Label : C.Name);
  const DescSchedule& S = *D.Schedule;
  E.Rows = D.Rows, E.Presentations = D.Presentations, E.TestRows = S.Test;
  // Drawn is tested first, so a schedule marked both drawn and random runs as drawn.
  E.Ord = S.Drawn ? Order::Drawn : S.Random ? Order::Random : Order::File;
  E.Passes = S.Passes, E.Rate = S.Rate, E.Momentum = S.Momentum, E.Seed = static_cast<std::uint16_t>(S.Seed);
  E.Sequences = D.Sequences, E.Context = D.Context, E.Symbols = D.Symbols;
  return true;
}

// The "/" added to the end closes the last name, so the loop needs no step after it. On false,
// Codes may already hold the names read before the bad one.
bool ParseUnitNames(const std::string& Text, std::vector<short>& Codes) {
  Codes.clear();
  std::string Name;
  for (const char c : Text + "/") {
    if (c != '/') {
      Name += c;
      continue;
    }
    const UnitType* T = UnitTypeOf(UnitCodeNamed(Name));
    if (T == nullptr || !T->Hidden) return false;
    Codes.push_back(T->Code);
    Name.clear();
  }
  return !Codes.empty();
}

// Shape must have two layers or more, as ParseShapeText ensures, since the unsigned subtraction
// would wrap below that. An empty Hidden or a single code fits whatever the number of hidden
// layers.
std::string UnitsFault(const std::vector<int>& Shape, const std::vector<short>& Hidden, short Output,
                       bool CrossEntropy) {
  const std::size_t Layers = Shape.size() - 2;
  if (Hidden.size() > 1 && Hidden.size() != Layers)
    return std::to_string(Hidden.size()) + " hidden units' types for " + std::to_string(Layers) +
           " hidden layers: name one for all, or one a layer";
  if (Output == ACT_SOFTMAX && (Shape.back() < 2 || !CrossEntropy))
    return "softmax outputs are of two or more units, with the cross-entropy error";
  if (CrossEntropy && Output != ACT_LOGISTIC && Output != ACT_SOFTMAX)
    return "the cross-entropy error is of logistic or softmax outputs";
  return "";
}

// "4-8-3" is read as 4, 8 and 3, each number ending at a "-" or at the end of the text. from_chars
// takes a minus sign, so "4--8" reads -8 and fails the range test; "4-" fails because no digits
// follow. Shape may be partly filled on false.
bool ParseShapeText(const std::string& Text, std::vector<int>& Shape) {
  Shape.clear();
  const char* At = Text.data();
  const char* const End = At + Text.size();
  while (true) {
    int Units = 0;
    const auto [Next, Fault] = std::from_chars(At, End, Units);
    if (Fault != std::errc() || Next == At || *At == '+' || Units < 1 || Units > DESCUNITS4) return false;
    Shape.push_back(Units);
    if (Next == End) break;
    if (*Next != '-') return false;
    At = Next + 1;
  }
  return Shape.size() >= 2 && Shape.size() <= DESCLAYERS;
}

}  // namespace nn::engine
