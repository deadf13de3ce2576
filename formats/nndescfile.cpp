// The functions of nndescfile.h, compiled once into nnformats.
#include "nndescfile.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <map>
#include <set>

#include "nnunits.h"

namespace nn {

namespace {

// The keys of a schedule, in the order they are written.
const char* const SCHEDULEKEYS[] = {"passes", "rate", "order", "momentum", "seed", "test", "split-seed"};
// Those of version 4 alone.
const char* const ROWKEYS[] = {"rows", "presentations"};
// Those of version 5.
const char* const UNITKEYS[] = {"activation", "error", "init"};
bool IsUnitKey(const std::string& Key) { return Key == UNITKEYS[0] || Key == UNITKEYS[1] || Key == UNITKEYS[2]; }
// Those of version 6 that stand once.
bool IsSequenceKey(const std::string& Key) { return Key == "context" || Key == "sequences"; }
const char* const SEQUENCEKINDS[] = {"characters", "letters", "words", "rows", "next"};

// The fewest digits that read back as Value itself.
std::string Shortest(double Value) {
  // to_chars writes no terminating null, so the string is built from the two pointers. The longest
  // shortest form of a double takes 24 characters, which 40 hold.
  char Text[40];
  return std::string(Text, std::to_chars(Text, Text + sizeof Text, Value).ptr);
}

std::string ShapeText(const std::vector<int>& Shape) {
  std::string Text;
  for (std::size_t k = 0; k < Shape.size(); k++) Text += (k ? "-" : "") + std::to_string(Shape[k]);
  return Text;
}

// Whether version 1 holds Text: no tab, no control character.
bool Plain(const std::string& Text) { return Text.find('\t') == std::string::npos && EscapedControls(Text) == Text; }

// A number of a scaling: finite, and within single precision's range.
bool ScaleNumber(const std::string& Text, double& Value) {
  // The bound is tested as a double: 1e39 is finite there but beyond FLT_MAX, and is refused.
  return ParseNumber(Text, Value) && std::isfinite(Value) && std::fabs(Value) <= FLT_MAX;
}

// A column's number from 1, as the file holds it; Column from 0.
bool ColumnNumber(const std::string& Text, int& Column) {
  unsigned long long v = 0;
  // Zero is refused because the file counts columns from 1: "3" becomes column 2. Column is left
  // as it was on failure.
  if (!ParseCount(Text, static_cast<unsigned long long>(DESCCOLUMNS), v) || v == 0) return false;
  Column = static_cast<int>(v) - 1;
  return true;
}

// Layers are appended to Shape, and stay there when a later part fails, so it must come in empty.
// Single sees to that by letting a shape line stand only once.
bool ParseShape(const std::string& Text, int Most, std::vector<int>& Shape) {
  std::string Part;
  // The added dash makes the last layer end like the others: "8-3-8" is walked as "8-3-8-" and
  // gives 8, 3 and 8.
  for (const char c : Text + "-") {  // every '-' ends a layer
    if (c != '-') {
      Part += c;
      continue;
    }
    int Units = 0;
    if (!ParseCount(Part, Most, Units) || Units == 0) return false;
    Shape.push_back(Units);
    Part.clear();
  }
  return Shape.size() >= 2 && Shape.size() <= DESCLAYERS;
}

// One setting of the schedule from its text; false with Why, what the
// value must be.
bool ReadSetting(const std::string& Key, const std::string& Value, int Version, DescSchedule& S, std::string& Why) {
  unsigned long long n = 0;
  double v = 0;
  // Any text with an x, n or i in it is ruled out, which covers hexadecimal numbers, nan and inf.
  // Only rate and momentum look at the result.
  const bool Decimal = ParseNumber(Value, v) && Value.find_first_of("xXnNiI") == std::string::npos;
  if (Key == "passes") {
    // Why is set before the test in each branch, so that it is ready for the caller's message on
    // failure. After a success it means nothing.
    Why = "a whole number from 1 to 10000000";
    if (!ParseCount(Value, 10000000ULL, n) || n == 0) return false;
    S.Passes = static_cast<long>(n);
  } else if (Key == "rate") {
    Why = "a positive number single precision holds";
    // The value is tested again as a float, since that is how it is kept: 1e-60 is above 0 as a
    // double but becomes 0 as a float, and is refused.
    if (!Decimal || !(v > 0) || !(static_cast<float>(v) > 0.0f) || !std::isfinite(static_cast<float>(v))) return false;
    S.Rate = static_cast<float>(v);  // the step's rate
  } else if (Key == "order") {
    Why = Version >= 4 ? "file, random or drawn" : "file or random";
    if (Value != "file" && Value != "random" && (Version < 4 || Value != "drawn")) return false;
    // Both flags are written together, so at most one is true; file order is the case where
    // neither is.
    S.Random = Value == "random";
    S.Drawn = Value == "drawn";
  } else if (Key == "momentum") {
    Why = "a number from 0 to below 1";
    if (!Decimal || !(v >= 0.0 && v < 1.0)) return false;
    S.Momentum = v;
  } else if (Key == "seed" || Key == "split-seed") {
    Why = "a whole number from 0 to 65535";
    if (!ParseCount(Value, 65535ULL, n)) return false;
    (Key == "seed" ? S.Seed : S.SplitSeed) = static_cast<int>(n);
  } else {  // test
    const unsigned long long Most = Version >= 4 ? DESCROWS4 : 32767;
    Why = "a whole number of rows from 0 to " + std::to_string(Most);
    if (!ParseCount(Value, Most, n)) return false;
    S.Test = static_cast<long>(n);
  }
  return true;
}

bool IsScheduleKey(const std::string& Key) {
  for (const char* k : SCHEDULEKEYS)
    if (Key == k) return true;
  return false;
}
bool IsRowKey(const std::string& Key) { return Key == ROWKEYS[0] || Key == ROWKEYS[1]; }

// The units a layer may hold in a file of Version.
int MostUnits(int Version) { return Version >= 4 ? DESCUNITS4 : DESCUNITS; }

// The reader's state between lines.
struct Reading {
  LineReader& In;
  DescFile& Out;
  // Versioned is set by the version line and Begun by the first line of another kind. Together
  // they keep the version line single and ahead of the rest, which matters because the limits, the
  // escapes and the allowed keys all depend on Out.Version.
  bool Versioned = false, Begun = false;
  std::set<std::string> Seen;  // the keys that stand once

  // Returns false so that a method can report a fault and fail in one statement.
  bool Fault(std::string& Error, const std::string& What) const {
    Error = In.Where() + What;
    return false;
  }

  bool TooMany(std::string& Error, const char* What) const {
    const std::string Most = std::to_string(MostUnits(Out.Version));
    return Fault(Error, "more than " + Most + " " + What + ": a layer has at most " + Most + " units");
  }

  // A name or label as the CSV file holds it.
  bool Named(const std::string& Text, std::string& Name, std::string& Error) const {
    // In version 1 the text stands as it is, backslashes included. From version 2 on it is
    // unescaped, which matches when DescFileText escapes it.
    Name = Text;
    if (Out.Version >= 2 && !descfile::Unescaped(Text, Name))
      return Fault(Error, "a backslash escapes nothing (\\\\ is one backslash, \\t a tab)");
    return true;
  }

  bool Version(const std::vector<std::string>& F, std::string& Error) {
    // Only a single digit is taken, so "06" is refused as well as "7x". The comparison with '0' +
    // DESCVERSION holds only while versions have one digit.
    if (F[1].size() != 1 || F[1][0] < '1' || F[1][0] > '0' + DESCVERSION)
      return Fault(Error, "version " + F[1] + " is not one this lab reads (1 to " + std::to_string(DESCVERSION) + ")");
    if (Begun) return Fault(Error, "the version line comes before the others");
    if (Versioned) return Fault(Error, "a second version line");
    Versioned = true;
    Out.Version = F[1][0] - '0';
    // Single passes *Out.Schedule to ReadSetting without a check. That holds because it lets a
    // schedule key through only from version 3 on, and the schedule is made here for just those
    // versions.
    if (Out.Version >= 3) Out.Schedule.emplace();
    return true;
  }

  bool Input(const std::vector<std::string>& F, std::string& Error) {
    DescInput I;
    // The number of fields and the word in F[3] must agree: 4 with as-is, 6 with standard, 7 with
    // scale. So "input", 3, "age", "scale", 0, 100, 1 has 7 fields and gives column 2, Least 0,
    // Largest 100 and Top 1.
    const bool Standard = F.size() == 6 && F[3] == "standard";
    if (!ColumnNumber(F[1], I.Column) ||
        !(F.size() == 4 ? F[3] == "as-is" : (F.size() == 7 && F[3] == "scale") || Standard))
      return Fault(Error, "is not a line of an experiment's description");
    if (F.size() == 7 && (!ScaleNumber(F[4], I.Least) || !ScaleNumber(F[5], I.Largest) || !ScaleNumber(F[6], I.Top)))
      return Fault(Error, "a scaling is three numbers: least, largest, and the top of the scale");
    if (Standard && Out.Version < 5)
      return Fault(Error, "a 'standard' input is of version 5 of the description, and this one is version " +
                              std::to_string(Out.Version) + " (its version line says which)");
    if (Standard && (!ScaleNumber(F[4], I.Mean) || !ScaleNumber(F[5], I.Spread) || !(I.Spread >= 0)))
      return Fault(Error, "a standard input is two numbers: the mean, and the spread (0 or more)");
    I.Scaled = F.size() == 7;
    I.Standard = Standard;
    // Each input feeds one unit of the first layer, so the limit on a layer's units also limits
    // the inputs. Whether their number fits the shape is left to Fits, as the shape line may come
    // later.
    if (Out.Inputs.size() == static_cast<std::size_t>(MostUnits(Out.Version))) return TooMany(Error, "inputs");
    if (!Named(F[2], I.Name, Error)) return false;
    Out.Inputs.push_back(I);
    return true;
  }

  bool Goal(const std::vector<std::string>& F, std::string& Error) {
    DescGoal G;
    if (F.size() != 3 || !ColumnNumber(F[1], G.Column))
      return Fault(Error, "is not a line of an experiment's description");
    if (Out.Goals.size() == static_cast<std::size_t>(MostUnits(Out.Version))) return TooMany(Error, "goals");
    if (!Named(F[2], G.Name, Error)) return false;
    Out.Goals.push_back(G);
    return true;
  }

  bool Class(const std::vector<std::string>& F, std::string& Error) {
    DescClass C;
    if (F.size() != 3) return Fault(Error, "is not a line of an experiment's description");
    if (Out.Classes.size() == static_cast<std::size_t>(MostUnits(Out.Version))) return TooMany(Error, "classes");
    if (!Named(F[1], C.Label, Error) || !Named(F[2], C.Name, Error)) return false;
    Out.Classes.push_back(C);
    return true;
  }

  // A line of version 6 alone.
  bool Newer(const std::string& Key, std::string& Error) const {
    if (Out.Version >= 6) return true;
    return Fault(Error, "a '" + Key + "' line is of version 6 of the description, and this one is version " +
                            std::to_string(Out.Version) + " (its version line says which)");
  }

  bool Symbol(const std::vector<std::string>& F, std::string& Error) {
    if (!Newer(F[0], Error)) return false;
    DescSymbol S;
    if (F.size() < 3) return Fault(Error, "a symbol line is the symbol, then its code's numbers");
    if (!Named(F[1], S.Name, Error)) return false;
    if (S.Name.empty()) return Fault(Error, "a symbol is not empty");
    // The code may have any length here. SequencesFault compares it with the shape once all lines
    // are read.
    for (std::size_t k = 2; k < F.size(); k++) {
      double v = 0;
      if (!ScaleNumber(F[k], v)) return Fault(Error, "symbol '" + F[1] + "': '" + F[k] + "' is not a number");
      S.Code.push_back(v);
    }
    if (Out.Symbols.size() == static_cast<std::size_t>(DESCROWS4 / 2)) return Fault(Error, "too many symbols");
    // Names are compared after unescaping, so "A" and "\x41" count as the same symbol. The message
    // shows the text as the file holds it.
    for (const DescSymbol& Other : Out.Symbols)
      if (Other.Name == S.Name) return Fault(Error, "a second symbol '" + F[1] + "'");
    Out.Symbols.push_back(std::move(S));
    return true;
  }

  bool SequenceColumn(const std::vector<std::string>& F, std::string& Error) {
    if (!Newer(F[0], Error)) return false;
    if (F.size() != 3 || !ColumnNumber(F[1], Out.SequenceColumn.Column))
      return Fault(Error, "is not a line of an experiment's description");
    if (!Seen.insert(F[0]).second) return Fault(Error, "a second '" + F[0] + "' line");
    return Named(F[2], Out.SequenceColumn.Name, Error);
  }

  // A key that stands once, with one value.
  bool Single(const std::vector<std::string>& F, std::string& Error) {
    const std::string& Key = F[0];
    if ((IsScheduleKey(Key) && Out.Version < 3) || (IsRowKey(Key) && Out.Version < 4) ||
        (IsUnitKey(Key) && Out.Version < 5))
      return Fault(Error, "a '" + Key + "' line is of version " +
                              (IsUnitKey(Key)  ? "5"
                               : IsRowKey(Key) ? "4"
                                               : "3") +
                              " of the description, and this one is version " + std::to_string(Out.Version) +
                              " (its version line says which)");
    if (IsSequenceKey(Key) && !Newer(Key, Error)) return false;
    if (F.size() != 2) return Fault(Error, "is not a line of an experiment's description");
    // insert reports false when the key is already there. Fits reads the same set afterwards to
    // find the keys that never came.
    if (!Seen.insert(Key).second) return Fault(Error, "a second '" + Key + "' line");
    std::string Why;
    if (Key == "context") {
      if (!ParseCount(F[1], DESCUNITS4, Out.Context) || Out.Context == 0)
        return Fault(Error,
                     "context: '" + F[1] + "' is not a whole number of units from 1 to " + std::to_string(DESCUNITS4));
    } else if (Key == "sequences") {
      if (std::find(std::begin(SEQUENCEKINDS), std::end(SEQUENCEKINDS), F[1]) == std::end(SEQUENCEKINDS))
        return Fault(Error, "sequences: '" + F[1] + "' is not characters, letters, words, rows or next");
      Out.Sequences = F[1];
    } else if (Key == "shape") {
      if (!ParseShape(F[1], MostUnits(Out.Version), Out.Shape))
        return Fault(Error, "shape: '" + F[1] + "' is not I-H...-O, 2 to 12 layers of 1 to " +
                                std::to_string(MostUnits(Out.Version)) + " units");
    } else if (Key == "fields") {
      int Column = 0;
      if (!ColumnNumber(F[1], Column)) return Fault(Error, "is not a line of an experiment's description");
      // ColumnNumber counts from 0, so adding 1 gives the number back: "5" is read as 4 and kept
      // as 5 fields. Going through it also refuses 0 and anything above DESCCOLUMNS.
      Out.Fields = Column + 1;
    } else if (Key == "output") {
      const bool Other = F[1] == "tanh" || F[1] == "softmax";
      if (F[1] != "linear" && F[1] != "logistic" && !(Other && Out.Version >= 5))
        return Fault(Error, Out.Version >= 5 ? "output: '" + F[1] + "' is not linear, logistic, tanh or softmax"
                                             : "is not a line of an experiment's description");
      // Linear and logistic are told apart by Linear alone, and Output stays empty for them.
      // DescVersion relies on this: an Output that is not empty makes a description with a
      // schedule and rows at least version 5.
      Out.Linear = F[1] == "linear";
      if (Other) Out.Output = F[1];
    } else if (Key == "activation") {
      // "tanh/relu" names two types, one for each hidden layer in order. The names are checked
      // here, but their number only in UnitsFault, when the shape is known.
      for (const std::string& Name : Words(F[1], '/')) {
        const UnitType* T = UnitTypeOf(UnitCodeNamed(Name));
        if (T == nullptr || !T->Hidden)
          return Fault(Error, "activation: '" + Name + "' is not logistic, tanh, relu or linear");
        Out.Activations.push_back(Name);
      }
      if (Out.Activations.empty()) return Fault(Error, "activation: no unit type named");
    } else if (Key == "error") {
      if (F[1] != "squared" && F[1] != "cross-entropy")
        return Fault(Error, "error: '" + F[1] + "' is not squared or cross-entropy");
      Out.CrossEntropy = F[1] == "cross-entropy";
    } else if (Key == "init") {
      if (F[1] != "system" && F[1] != "fan-in") return Fault(Error, "init: '" + F[1] + "' is not system or fan-in");
      Out.FanIn = F[1] == "fan-in";
    } else if (IsRowKey(Key)) {
      unsigned long long n = 0;
      if (!ParseCount(F[1], static_cast<unsigned long long>(DESCROWS4), n) || n == 0)
        return Fault(Error, Key + ": '" + F[1] + "' is not a whole number from 1 to " + std::to_string(DESCROWS4));
      (Key == "rows" ? Out.Rows : Out.Presentations) = static_cast<long>(n);
    } else if (!ReadSetting(Key, F[1], Out.Version, *Out.Schedule, Why)) {
      return Fault(Error, Key + ": '" + F[1] + "' is not " + Why);
    }
    return true;
  }

  bool Line(const std::vector<std::string>& F, std::string& Error) {
    // F[0] is there even for an odd line, since descfile::Fields returns at least one field.
    const std::string& Key = F[0];
    if (Key == "version" && F.size() == 2) return Version(F, Error);
    // Reached by every line but a version line of two fields, so a version line after any other is
    // refused. Empty lines and those beginning with '#' are dropped by ReadDescFile and may stand
    // before it.
    Begun = true;
    if (Key == "input" && F.size() >= 4) return Input(F, Error);
    if (Key == "goal") return Goal(F, Error);
    if (Key == "class") return Class(F, Error);
    if (Key == "symbol") return Symbol(F, Error);
    if (Key == "sequence-column") return SequenceColumn(F, Error);
    if (Key == "shape" || IsSequenceKey(Key) || Key == "fields" || Key == "output" || IsScheduleKey(Key) ||
        IsRowKey(Key) || IsUnitKey(Key))
      return Single(F, Error);
    return Fault(Error, "is not a line of an experiment's description");
  }
};

// Whether the units and the error fit together and the shape.
std::string UnitsFault(const DescFile& D, const std::string& Told) {
  // This cannot wrap below zero: ParseShape refuses fewer than two layers, and Fits returns before
  // this call when there is no shape.
  const std::size_t Hidden = D.Shape.size() - 2;
  // A single name serves all hidden layers. A shape of 8-5-3-8 has two of them, so it takes "tanh"
  // or "tanh/relu", but not three names.
  if (D.Activations.size() > 1 && D.Activations.size() != Hidden)
    return Told + ": " + std::to_string(D.Activations.size()) + " activations for " + std::to_string(Hidden) +
           " hidden layers: name one for all, or one a layer";
  if (!D.Activations.empty() && Hidden == 0) return Told + ": an activation, and no hidden layer to take it";
  // A softmax over one unit is 1 whatever its input, so it could learn nothing; hence the two
  // units.
  if (D.Output == "softmax" && (D.Shape.back() < 2 || !D.CrossEntropy))
    return Told + ": softmax outputs are of two or more units, with the cross-entropy error";
  // Cross-entropy takes logarithms of the outputs, which must then lie between 0 and 1. Linear and
  // tanh outputs can be negative.
  if (D.CrossEntropy && (D.Linear || D.Output == "tanh"))
    return Told + ": the cross-entropy error is of logistic or softmax outputs";
  return "";
}

// What the lines say together: the inputs, goals and classes against the
// shape, the columns against the fields, and every key of a schedule.
// The sequences' lines against the rest: a text's symbols, each of a code
// as long as the inputs and the goals, and no columns; a CSV's sequence
// column within its fields; context units as many as the first hidden
// layer's, and of sequences.
std::string SequencesFault(const DescFile& D, const std::string& Told) {
  const int In = D.Shape.front(), Out = D.Shape.back();
  // The size is tested first because in a shape of two layers Shape[1] is the output layer.
  // Context 5 fits 8-5-8, but not 8-5 or 8-4-8.
  if (D.Context > 0 && (D.Shape.size() < 3 || D.Context != D.Shape[1]))
    return Told + ": context " + std::to_string(D.Context) + " is not the units of its first hidden layer";
  if (D.Context > 0 && D.Sequences.empty()) return Told + ": context units and no sequences to carry them along";
  if (D.OfText()) {
    if (D.Symbols.size() < 2 || In != Out || D.Fields != 0 || !D.Inputs.empty() || !D.Goals.empty() ||
        !D.Classes.empty() || D.SequenceColumn.Column >= 0)
      return Told +
             ": a text's sequences are of two or more symbols, each a code of as many numbers as the inputs "
             "and the outputs, and of no columns";
    for (const DescSymbol& S : D.Symbols)
      if (static_cast<int>(S.Code.size()) != In)
        return Told + ": symbol '" + descfile::Escaped(S.Name) + "' has a code of " + std::to_string(S.Code.size()) +
               " numbers, not " + std::to_string(In);
    // Two symbols of one code are one input and one goal: no output could tell them apart.
    std::map<std::vector<double>, const std::string*> Coded;
    // The code is the map's key. When emplace finds it taken, New is false and Other leads to the
    // earlier symbol, whose name goes into the message. ScaleNumber has kept out nan, which would
    // upset the map's ordering.
    for (const DescSymbol& S : D.Symbols) {
      const auto [Other, New] = Coded.emplace(S.Code, &S.Name);
      if (!New)
        return Told + ": symbols '" + descfile::Escaped(*Other->second) + "' and '" + descfile::Escaped(S.Name) +
               "' have one code: the network cannot tell them apart";
    }
    return "";
  }
  if (!D.Symbols.empty()) return Told + ": symbols, and no text's sequences";
  if (D.SequenceColumn.Column >= 0 && D.Sequences.empty()) return Told + ": a sequence column, and no sequences";
  // Columns count from 0, so with 4 fields the last is 3, and 4 is already beyond. A negative
  // column means there is no such line, and passes.
  if (D.SequenceColumn.Column >= D.Fields) return Told + ": a column is beyond its fields";
  if (D.Sequences == "next" && (!D.Goals.empty() || !D.Classes.empty() || In != Out))
    return Told + ": sequences of the next row's inputs have as many outputs as inputs, and no goal columns";
  return "";
}

bool Fits(const DescFile& D, const std::set<std::string>& Seen, const std::string& Told, std::string& Error) {
  const bool Classes = !D.Classes.empty();
  // The goal columns expected: none when the goals are the next row's inputs, one when classes are
  // named, since a single column then tells the class, and otherwise one for each output unit. A
  // 4-3-3 shape wants 1 goal with classes and 3 without. An empty shape is tested for here because
  // back() needs a layer.
  const std::size_t Goals = D.Sequences == "next" || D.Shape.empty() ? 0u
                            : Classes                                ? 1u
                                                                     : static_cast<std::size_t>(D.Shape.back());
  // A text has no input or goal columns, so the counts in the other branch would refuse it. Its
  // own rules are checked here instead.
  if (!D.Shape.empty() && D.OfText()) {
    Error = SequencesFault(D, Told);
    if (!Error.empty()) return false;
  } else if (D.Shape.empty() || D.Fields == 0 || static_cast<int>(D.Inputs.size()) != D.Shape.front() ||
             D.Goals.size() != Goals || (Classes && static_cast<int>(D.Classes.size()) != D.Shape.back())) {
    Error = Told + ": its inputs, goals or classes do not fit its shape";
    return false;
  }
  // From here on a fault is kept in Error rather than returned at once. The later steps run only
  // while it is empty, so the first kind of fault found is the one reported.
  for (const DescInput& I : D.Inputs)
    if (I.Column >= D.Fields) Error = Told + ": a column is beyond its fields";
  for (const DescGoal& G : D.Goals)
    if (G.Column >= D.Fields) Error = Told + ": a column is beyond its fields";
  // A missing key would leave the schedule's default in place unnoticed, so each one must have
  // been seen. The keys of version 5 are not asked for: without them the defaults stand.
  if (D.Version >= 3)
    for (const char* Key : SCHEDULEKEYS)
      if (Error.empty() && !Seen.count(Key))
        Error = Told + ": no '" + Key + "' line: version " + std::to_string(D.Version) +
                " holds passes, rate, order, momentum, seed, test and split-seed";
  if (D.Version >= 4)
    for (const char* Key : ROWKEYS)
      if (Error.empty() && !Seen.count(Key))
        Error = Told + ": no '" + Key + "' line: version 4 holds rows and presentations";
  if (Error.empty()) Error = UnitsFault(D, Told);
  if (Error.empty()) Error = SequencesFault(D, Told);
  // The schedule is there from version 3 on, so it can be read without a test. Only drawn order
  // may present more or fewer than the rows: 150 rows in file order need 150 presentations, while
  // drawn order may have 1000.
  if (Error.empty() && D.Version >= 4 && !D.Schedule->Drawn && D.Presentations != D.Rows)
    Error = Told + ": presentations " + std::to_string(D.Presentations) + " and rows " + std::to_string(D.Rows) +
            ": a pass in file or random order presents every row once";
  return Error.empty();
}

}  // namespace

// Goes from the newest version down and returns the first whose features are in use, so a file
// gets no higher version than it needs. Desc.Version plays no part. Versions 4 to 6 all require a
// schedule and rows.
int DescVersion(const DescFile& Desc) {
  if (Desc.Schedule && Desc.Rows > 0 && (Desc.Context > 0 || !Desc.Sequences.empty())) return 6;
  const bool Standard =
      std::any_of(Desc.Inputs.begin(), Desc.Inputs.end(), [](const DescInput& I) { return I.Standard; });
  if (Desc.Schedule && Desc.Rows > 0 &&
      (!Desc.Activations.empty() || !Desc.Output.empty() || Desc.CrossEntropy || Desc.FanIn || Standard))
    return 5;
  if (Desc.Schedule && Desc.Rows > 0) return 4;
  if (Desc.Schedule) return 3;
  // Without a schedule only the names decide: version 1 cannot hold a tab or a control character,
  // so one such name makes the file version 2, where names are escaped.
  bool Plainly = true;
  for (const DescInput& I : Desc.Inputs) Plainly = Plainly && Plain(I.Name);
  for (const DescGoal& G : Desc.Goals) Plainly = Plainly && Plain(G.Name);
  for (const DescClass& C : Desc.Classes) Plainly = Plainly && Plain(C.Label) && Plain(C.Name);
  return Plainly ? 1 : 2;
}

std::string DescFileText(const DescFile& Desc) {
  const int Version = DescVersion(Desc);
  const auto Name = [&](const std::string& Text) { return Version >= 2 ? descfile::Escaped(Text) : Text; };
  std::string Text;
  // The version line goes first because the reader refuses it after any other line.
  if (Version >= 2) Text += "version\t" + std::to_string(Version) + "\n";
  Text += "shape\t" + ShapeText(Desc.Shape) + "\n";
  // A text has no fields, and a line saying 0 could not be read back, as ColumnNumber refuses
  // zero.
  if (!Desc.OfText()) Text += "fields\t" + std::to_string(Desc.Fields) + "\n";
  for (const DescInput& I : Desc.Inputs) {
    Text += "input\t" + std::to_string(I.Column + 1) + "\t" + Name(I.Name);
    if (I.Scaled) {
      Text += "\tscale\t" + Shortest(I.Least) + "\t" + Shortest(I.Largest) + "\t" + Shortest(I.Top) + "\n";
    } else if (I.Standard) {
      Text += "\tstandard\t" + Shortest(I.Mean) + "\t" + Shortest(I.Spread) + "\n";
    } else {
      Text += "\tas-is\n";
    }
  }
  for (const DescGoal& G : Desc.Goals) Text += "goal\t" + std::to_string(G.Column + 1) + "\t" + Name(G.Name) + "\n";
  for (const DescClass& C : Desc.Classes) Text += "class\t" + Name(C.Label) + "\t" + Name(C.Name) + "\n";
  Text += "output\t" + (!Desc.Output.empty() ? Desc.Output : Desc.Linear ? "linear" : "logistic") + "\n";
  if (!Desc.Schedule) return Text;
  const DescSchedule& S = *Desc.Schedule;
  char Rate[40];
  // Nine significant digits are enough for any float to read back unchanged. Shortest would work
  // on the widened double and write more digits than the float needs: 0.1 as a float comes out
  // here as 0.100000001.
  std::snprintf(Rate, sizeof Rate, "%.9g", static_cast<double>(static_cast<float>(S.Rate)));
  Text += "passes\t" + std::to_string(S.Passes) + "\nrate\t" + Rate + "\norder\t" +
          (S.Drawn    ? "drawn"
           : S.Random ? "random"
                      : "file") +
          "\nmomentum\t" + Shortest(S.Momentum) + "\nseed\t" + std::to_string(S.Seed) + "\ntest\t" +
          std::to_string(S.Test) + "\nsplit-seed\t" + std::to_string(S.SplitSeed) + "\n";
  if (Version >= 4)
    Text += "rows\t" + std::to_string(Desc.Rows) + "\npresentations\t" + std::to_string(Desc.Presentations) + "\n";
  if (Version >= 5) {
    std::string Units;
    // Joined with '/', the mark at which Single splits them again.
    for (const std::string& Name : Desc.Activations) Units += (Units.empty() ? "" : "/") + Name;
    Text += "activation\t" + (Units.empty() ? std::string("logistic") : Units) + "\nerror\t" +
            (Desc.CrossEntropy ? "cross-entropy" : "squared") + "\ninit\t" + (Desc.FanIn ? "fan-in" : "system") + "\n";
  }
  if (Version < 6) return Text;
  if (Desc.Context > 0) Text += "context\t" + std::to_string(Desc.Context) + "\n";
  if (!Desc.Sequences.empty()) Text += "sequences\t" + Desc.Sequences + "\n";
  if (Desc.SequenceColumn.Column >= 0)
    Text += "sequence-column\t" + std::to_string(Desc.SequenceColumn.Column + 1) + "\t" +
            Name(Desc.SequenceColumn.Name) + "\n";
  // The codes are written with Shortest, so they read back as the same doubles, and codes that
  // differ here still differ when SequencesFault compares them.
  for (const DescSymbol& S : Desc.Symbols) {
    Text += "symbol\t" + Name(S.Name);
    for (const double v : S.Code) Text += "\t" + Shortest(v);
    Text += "\n";
  }
  return Text;
}

// Takes the symbol with the least sum of squared differences. With codes (1, 0) and (0, 1), the
// values 0.8 and 0.3 give 0.13 and 1.13, so the answer is 0. Values must hold as many numbers as
// the longest code. An empty list also gives 0, so the caller must rule that out before using the
// index.
int NearestSymbol(const std::vector<DescSymbol>& Symbols, const float* Values) {
  int Best = 0;
  double Least = 0.0;
  for (std::size_t s = 0; s < Symbols.size(); s++) {
    double Sum = 0.0;
    for (std::size_t u = 0; u < Symbols[s].Code.size(); u++) {
      const double d = Symbols[s].Code[u] - static_cast<double>(Values[u]);
      Sum += d * d;
    }
    // The first symbol is taken whatever its sum, as Least holds nothing yet. The strict
    // comparison lets the earlier symbol win a tie.
    if (s == 0 || Sum < Least) Best = static_cast<int>(s), Least = Sum;
  }
  return Best;
}

double DescScaled(const DescInput& In, double x) {
  // With mean 50 and spread 10, 65 becomes 1.5. A column whose values are all alike has spread 0,
  // and gives 0 instead of a division by zero.
  if (In.Standard) return In.Spread > 0 ? (x - In.Mean) / In.Spread : 0.0;
  if (!In.Scaled) return x;
  // With Least 10, Largest 30 and Top 1, 25 becomes 0.75. Nothing is clamped: 40, beyond the
  // range, becomes 1.5. An empty range gives 0.
  return In.Largest > In.Least ? (x - In.Least) / (In.Largest - In.Least) * In.Top : 0.0;
}

bool ReadDescFile(const std::string& File, const std::string& Told, DescFile& Out, std::string& Error) {
  Out = DescFile{};
  LineReader In(File, DESCFILELINE, descfile::KIND, Told);
  if (!In.Open(Error)) return false;
  // R keeps references to In and Out, so each line goes straight into Out. After a failure Out may
  // be partly filled.
  Reading R{In, Out, false, false, {}};
  std::string Line;
  while (In.Next(Line, Error))
    if (!Line.empty() && Line[0] != '#' && !R.Line(descfile::Fields(Line), Error)) return false;
  // The loop also ends on a read failure, so Error is tested first. Fits must wait for the last
  // line, because apart from the version the lines may come in any order.
  return Error.empty() && Fits(Out, R.Seen, Told, Error);
}

namespace descfile {

std::string Escaped(const std::string& Text) {
  std::string Out;
  for (const char ch : Text) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass as below 32. As
    // unsigned they are 128 or more and are copied as they are.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '\t') {
      Out += ch == '\t' ? "\\t" : "\\\\";
    } else if (c < 32 || c == 127) {
      char Hex[8];
      // There are always two digits, and Unescaped reads exactly two, so a digit that follows is
      // not drawn in: byte 1 and then "2" becomes "\x012" and reads back as the same two
      // characters.
      std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned>(c));
      Out += Hex;
    } else {
      Out += ch;
    }
  }
  return Out;
}

bool Unescaped(const std::string& Text, std::string& Out) {
  // Out is emptied before Text is read, so the two must not be the same string. On failure Out
  // holds the part before the bad escape.
  Out.clear();
  for (std::size_t k = 0; k < Text.size(); k++) {
    if (Text[k] != '\\') {
      Out += Text[k];
    } else if (k + 1 < Text.size() && (Text[k + 1] == '\\' || Text[k + 1] == 't')) {
      Out += Text[++k] == 't' ? '\t' : '\\';
    } else if (k + 3 < Text.size() && Text[k + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(Text[k + 2])) &&
               std::isxdigit(static_cast<unsigned char>(Text[k + 3]))) {
      // Both digits have been checked, so stoi cannot throw.
      Out += static_cast<char>(std::stoi(Text.substr(k + 2, 2), nullptr, 16));
      // With the loop's own step this passes the four characters of an escape such as "\x1F".
      k += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::vector<std::string> Fields(const std::string& Line) {
  // Starting with one empty field means that even an empty line gives one. Empty fields are kept,
  // so a goal line ending in a tab still has its third field, an empty name.
  std::vector<std::string> Out(1);
  for (const char c : Line) {
    if (c == '\t')
      Out.emplace_back();
    else
      Out.back() += c;
  }
  return Out;
}

}  // namespace descfile

}  // namespace nn
