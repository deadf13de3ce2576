// An experiment's description (examples/NAME/description.txt, written by
// ./lab new, read by ./lab predict): how a row of a CSV file becomes the
// network's inputs and goals and, from version 3, the schedule and
// settings it trains by. Its one writer and its one reader. Text, one item
// a line, the fields of a line separated by tabs; an empty line or one
// beginning with '#' says nothing:
//   version 3                         (none: version 1; first if there)
//   shape I-H...-O                    (the live units of every layer)
//   fields F                          (of a row of the CSV file)
//   input COLUMN NAME scale LEAST LARGEST TOP   (or: input COLUMN NAME as-is,
//                                      or from version 5: standard MEAN SPREAD)
//   goal COLUMN NAME
//   class LABEL NAME                  (one per output, of a class experiment)
//   output logistic|linear
//   passes P      rate R      order file|random      momentum M      seed S
//   test ROWS     split-seed S        (these seven: version 3 and 4, all of them)
//   rows N        presentations P     (version 4, both: the training rows of
//                                      nninputs.dat, the presentations a pass)
//                                      and, from version 4, order drawn: each
//                                      presentation a row drawn at random
//   activation A[/B...]  error squared|cross-entropy  init system|fan-in
//                                     (version 5: the hidden layers' units,
//                                      one for all or one a layer; the error
//                                      minimised; the starting weights) and,
//                                      from version 5, output tanh|softmax
//   context C                         (version 6: C context units, a copy of
//                                      the first hidden layer's C units)
//   sequences characters|letters|words|rows|next
//                                     (version 6: the rows are the presentations
//                                      of sequences, nnseq.dat and nntestseq.dat
//                                      telling each one's place; of a text's
//                                      symbols, or of a CSV's rows with their own
//                                      goals or, next, the next row's inputs)
//   sequence-column COLUMN NAME       (version 6: the CSV column whose runs of
//                                      one value are the sequences)
//   symbol NAME N1 N2 ...             (version 6, of a text's sequences: a
//                                      symbol's code, as many numbers as inputs;
//                                      such a description has no fields, input
//                                      or goal lines, its goal a symbol's code)
// Columns count from 1; the inputs and the goals are in the order of the
// network's units, the classes in the order of its outputs. Version 2 and
// 3 write each name and label escaped (a tab \t, a backslash \\, another
// control character \xNN); version 1 holds them as they are, and so no tab
// and no control character. A file is written in the oldest version that
// holds what it records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "nnlines.h"

namespace nn {

// Bounds: layers of 1 to 64 units (to 65,536 from version 4, whose
// networks the engine builds at run time), 2 to 12 layers (and so as many
// inputs, goals and classes); columns up to 1,000,000. A name comes from a
// CSV line of at most 65,536 characters, each escaped in at most four, and
// a class line holds two.
inline constexpr int DESCUNITS = 64;
inline constexpr int DESCUNITS4 = 65536;
inline constexpr long DESCROWS4 = 2147483647;  // rows and presentations, from version 4
inline constexpr int DESCLAYERS = 12;
inline constexpr long DESCCOLUMNS = 1000000;
inline constexpr std::size_t DESCFILELINE = 2 * 4 * 65536 + 64;
inline constexpr int DESCVERSION = 6;  // the latest the reader takes

// An input unit: the column it is taken from (from 0), the column's name,
// and its scaling: Scaled, x becomes (x - Least) / (Largest - Least) x Top
// (0 where Largest is not above Least); Standard (version 5), x becomes
// (x - Mean) / Spread (0 where Spread is 0); else it is taken as it is.
struct DescInput {
  int Column = 0;
  std::string Name;
  bool Scaled = false;
  double Least = 0, Largest = 0, Top = 1;
  bool Standard = false;
  double Mean = 0, Spread = 0;
};

// A goal column (from 0) and its name; a class: its label in the CSV file
// and its name, the output whose goal is 1 for it.
struct DescGoal {
  int Column = 0;
  std::string Name;
};
struct DescClass {
  std::string Label, Name;
};

// A symbol of a text's sequences (version 6): its name and its code.
struct DescSymbol {
  std::string Name;
  std::vector<double> Code;
};

// The schedule and settings an experiment trains by, as ./lab new took
// them (version 3).
struct DescSchedule {
  long Passes = 1000;
  double Rate = 0.25;   // the float the step uses (written with "%.9g", read as that float)
  bool Random = false;  // order random: every row once a pass in a fresh order
  double Momentum = 0;
  int Seed = 1;        // of the starting weights (and the random orders)
  long Test = 0;       // rows set aside as the test rows
  int SplitSeed = 1;   // the seed they were chosen with
  bool Drawn = false;  // order drawn (version 4): every presentation a row drawn at random
};

struct DescFile {
  int Version = 1;         // as read; the writer writes DescVersion's
  std::vector<int> Shape;  // live units of every layer, the input first
  int Fields = 0;
  std::vector<DescInput> Inputs;
  std::vector<DescGoal> Goals;
  std::vector<DescClass> Classes;  // empty unless the goal is a class label
  bool Linear = false;             // the output units; else logistic
  std::optional<DescSchedule> Schedule;
  long Rows = 0;           // version 4: the training rows of nninputs.dat (0: not recorded)
  long Presentations = 0;  // version 4: presentations a pass
  // Version 5: the units of the hidden layers (nnunits.h's names; empty:
  // logistic; one for every layer, or one a layer), the output units where
  // they are neither linear nor logistic (tanh, softmax), the error the
  // step minimises, and the starting weights (fan-in; else the system's).
  std::vector<std::string> Activations;
  std::string Output;
  bool CrossEntropy = false;
  bool FanIn = false;
  // Version 6: the context units (0: none), what the sequences are of ("":
  // no sequences; characters, letters or words of a text; rows or next of a
  // CSV), the CSV column that parts them (Column -1: none, the whole table
  // one sequence), and a text's symbols.
  int Context = 0;
  std::string Sequences;
  DescGoal SequenceColumn{-1, ""};
  std::vector<DescSymbol> Symbols;
  bool OfText() const { return Sequences == "characters" || Sequences == "letters" || Sequences == "words"; }
};

// The oldest version that holds Desc: 6 where it has context units or
// sequences; 5 where its units, error or start
// are not the system's (logistic, squared error, the system's draws) or
// an input is standardized; 4
// where it records its rows; 3 with
// a schedule; else 2 where a name or label holds a tab or a control
// character; else 1.
int DescVersion(const DescFile& Desc);

// The file's text in that version (what is read back is Desc).
std::string DescFileText(const DescFile& Desc);

// The symbol of Symbols whose code lies nearest Values (the least sum of
// squared differences over the code, in double; the first of equal ones):
// the symbol a network's outputs predict, for the engine and for predict.
int NearestSymbol(const std::vector<DescSymbol>& Symbols, const float* Values);

// An input's value in the network from x in the CSV file.
double DescScaled(const DescInput& In, double x);

// Reads the description in File (told in messages as Told). False with
// Error one line: "TOLD:LINE: what is wrong" at the first line that cannot
// be the format, or "TOLD: ..." where the lines do not fit together (the
// inputs, goals and classes against the shape, a column against the
// fields, a key of version 3 missing).
bool ReadDescFile(const std::string& File, const std::string& Told, DescFile& Out, std::string& Error);

namespace descfile {

inline const char* const KIND = "an experiment's description";

// A name or label as versions 2 and 3 write it, and back; Unescaped is
// false where a backslash escapes nothing Escaped writes.
std::string Escaped(const std::string& Text);
bool Unescaped(const std::string& Text, std::string& Out);

// The fields of a line: the text between tabs, empty ones kept.
std::vector<std::string> Fields(const std::string& Line);

}  // namespace descfile

}  // namespace nn
