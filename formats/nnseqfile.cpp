// The functions of nnseqfile.h, compiled once into nnformats.
#include "nnseqfile.h"

#include "nndescfile.h"

namespace nn {

// Writes and reads back the tab-separated text that places each presentation in its sequence. The
// writers print what they are given, with symbols escaped so that a tab in one cannot split a
// field. The reader checks the two head lines, then each row, and works out the position, which
// the file does not hold, from runs of equal sequence numbers.
void WriteSeqHead(std::FILE* File, const char* Experiment) {
  std::fprintf(File, "# %s sequences\nsequence\tinput\tgoal\tonset\n", Experiment);
}

void WriteSeqLine(std::FILE* File, long Sequence, const std::string& Input, const std::string& Goal, bool Onset) {
  std::fprintf(File, "%ld\t%s\t%s\t%d\n", Sequence, descfile::Escaped(Input).c_str(), descfile::Escaped(Goal).c_str(),
               Onset ? 1 : 0);
}

bool ReadSeqFile(const std::string& File, const std::string& Told, SeqFile& Out, std::string& Error) {
  Out = SeqFile{};
  LineReader In(File, SEQFILELINE, "a sequence file", Told);
  if (!In.Open(Error)) return false;
  std::string Line;
  const auto Fault = [&](const std::string& What) {
    Error = In.Where() + What;
    return false;
  };
  if (!In.Next(Line, Error)) return Error.empty() ? Fault("empty: not a sequence file") : false;
  // The least length, 12, is "# " and " sequences" together: it keeps size() - 10 from wrapping
  // below zero and refuses "# sequences" (11), where both would share one space.
  if (Line.rfind("# ", 0) != 0 || Line.size() < 12 || Line.compare(Line.size() - 10, 10, " sequences") != 0)
    return Fault("is not the first line of a sequence file ('# NAME sequences')");
  Out.About = Line.substr(2);
  if (!In.Next(Line, Error) || Line != "sequence\tinput\tgoal\tonset")
    return Error.empty() ? Fault("the column names must be sequence, input, goal and onset") : false;
  while (In.Next(Line, Error)) {
    const std::vector<std::string> F = descfile::Fields(Line);
    unsigned long long Sequence = 0;
    if (F.size() != 4) return Fault("holds " + std::to_string(F.size()) + " fields, not 4");
    if (!ParseCount(F[0], 2147483647ULL, Sequence)) return Fault("'" + F[0] + "' is not a sequence's number");
    const long Number = static_cast<long>(Sequence);
    // -1 lies below every unsigned count, so the first row passes the order check and takes
    // position 0.
    const long Before = Out.Sequence.empty() ? -1 : Out.Sequence.back();
    if (Number < Before)
      return Fault("sequence " + F[0] + " after sequence " + std::to_string(Before) +
                   ": the sequences stand in the order of their numbers");
    std::string Input, Goal;
    if (!descfile::Unescaped(F[1], Input) || !descfile::Unescaped(F[2], Goal) || Input.empty() || Goal.empty())
      return Fault("a symbol is not empty and escapes only a tab (\\t), a backslash (\\\\) or a byte (\\xNN)");
    if (F[3] != "0" && F[3] != "1") return Fault("onset '" + F[3] + "' is not 0 or 1");
    // Rows numbered 0, 0, 2 get positions 0, 1, 0: numbers may skip but not fall.
    Out.Position.push_back(Number == Before ? Out.Position.back() + 1 : 0);
    Out.Sequence.push_back(Number);
    Out.Input.push_back(std::move(Input));
    Out.Goal.push_back(std::move(Goal));
    Out.Onset.push_back(F[3] == "1");
  }
  // Next ends the loop at a failed read too; only Error tells that from the end of the file.
  return Error.empty();
}

}  // namespace nn
