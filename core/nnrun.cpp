// The functions of nnrun.h that depend on no network's shape,
// compiled once into nncore.
#include "nnrun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nn {
namespace help {

// Kind must end in its own blank, since "rows of" is joined straight to it: 20, 8, "training "
// give "20 training rows of 8 input values". With one column, Kind is dropped: "20 goal values".
std::string Rows(int Rows, int Columns, const char* Kind, const char* Values) {
  if (Columns == 1) return std::to_string(Rows) + " " + Values;
  return std::to_string(Rows) + " " + Kind + "rows of " + std::to_string(Columns) + " " + Values;
}

std::string File(const std::string& Name, const std::string& What) {
  // The size is unsigned, so it is compared before it is subtracted: 15 - 16 would wrap to a huge
  // count. "nninputs.dat" (12) gets 3 blanks.
  return "  " + Name + std::string(Name.size() < 15 ? 15 - Name.size() : 1, ' ') + What + "\n";
}

// The first line comes back without an indent and the last without a newline, so the caller
// supplies both. Runs of blanks shrink to one, as Place ignores an empty word.
std::string Hanging(const std::string& Text) {
  std::string Out, Line, Word;
  auto Place = [&] {
    if (Word.empty()) return;
    // After a line of 50 characters a word of 8 still fits (19 + 50 + 1 + 8 = 78), and one of 9
    // starts a new line. A word too long for any line is never split; it stands alone.
    if (!Line.empty() && 19 + Line.size() + 1 + Word.size() > 78) {
      Out += Line + "\n" + std::string(19, ' ');
      Line.clear();
    }
    Line += (Line.empty() ? "" : " ") + Word;
    Word.clear();
  };
  for (char c : Text) {
    if (c == ' ')
      Place();
    else
      Word += c;
  }
  // No blank follows the last word, so the loop leaves it unplaced.
  Place();
  return Out + Line;
}

}  // namespace help

std::string AboutText(const HelpFacts& F) {
  std::string Text =
      F.Name + ": " + F.About + "\nUsage: " + F.Name + " [OPTION]...\n\nReads, from the current folder:\n";
  // The rows are called "training" only where a test table is listed too.
  Text += help::File("nninputs.dat", help::Rows(F.Rows, F.Inputs, F.TestPass ? "training " : "", "input values"));
  if (F.ReadsGoals) Text += help::File("nnoutput.dat", help::Rows(F.Rows, F.Outputs, "", "goal values"));
  if (F.TestPass) {
    Text += help::File("nnintest.dat", help::Rows(F.TestRows, F.Inputs, "test ", "input values"));
    if (F.TestGoals) Text += help::File("nntestout.dat", help::Rows(F.TestRows, F.Outputs, "test ", "goal values"));
  }
  // Writes stands in for the whole line, so it must bring its own newline.
  Text += F.Writes != nullptr ? F.Writes : "Writes no files; the transcript goes to standard output.\n";
  const std::string Passes = std::to_string(F.Passes);
  if (F.Waits == WaitsAt::Never)
    Text += "Key waits: none.\n";
  else if (F.Waits == WaitsAt::EachShownPresentation)
    Text += "Key waits: one key after every presentation of the last 9 passes (9 x " + std::to_string(F.Presentations) +
            ")" + (F.TestPass ? ", and one after the test" : "") + ".\n";
  else
    Text += std::string("Key waits: one key after each of the ") + (F.EveryPassShown ? Passes : "last 9") + " passes" +
            (F.TestPass ? ", and one after the test" : "") + ".\n";
  return Text;
}

std::string PassesText(const HelpFacts& F) {
  std::string Text =
      F.Ord == Order::Drawn
          ? "training passes of " + std::to_string(F.Presentations) + " presentations of rows drawn at random"
      : F.Ord == Order::Random
          ? "training passes over the " + std::to_string(F.Rows) + " rows, in a fresh random order each pass"
          : "training passes over the " + std::to_string(F.Rows) + " rows in file order";
  // Shows is appended without a null test, unlike After, so it must point to a text, if only an
  // empty one.
  Text += std::string(", ") + F.Shows;
  if (F.Waits == WaitsAt::EachShownPass)
    Text += F.EveryPassShown ? ", each followed by a key wait"
                             : "; a key wait follows each of the last 9 (all, when fewer)";
  else if (F.Waits == WaitsAt::EachShownPresentation)
    Text += "; a key wait follows every presentation of the last 9 (all, when fewer)";
  if (F.TestPass) Text += "; then the test pass";
  if (F.After != nullptr) Text += std::string("; then ") + F.After;
  if (F.Waits == WaitsAt::Never) Text += " (there are no key waits for --no-wait to pass)";
  // Folding comes last because the line breaks depend on the whole text.
  return help::Hanging(Text);
}

}  // namespace nn

namespace nn {

int CheckTestFiles(const RunSettings& Settings) {
  for (const auto& [Option, File] :
       {std::pair{"--test-goals", Settings.TestGoalsFile}, std::pair{"--test-data", Settings.TestDataFile}}) {
    if (File == nullptr) continue;
    // Asked, not opened: a named pipe is opened once, by its reader.
    const bool Readable = access(File, R_OK) == 0;
    // Saved at once, because stat may overwrite errno. It is printed only when access failed, so a
    // stale value never shows.
    const int Why = errno;
    struct stat Info {};
    // A folder can pass the access test, so it is refused here and reported as EISDIR. If stat
    // itself fails, the answer of access decides.
    const bool Folder = stat(File, &Info) == 0 && S_ISDIR(Info.st_mode);
    if (Readable && !Folder) continue;
    std::fprintf(stderr, "%s: %s: cannot read %s: %s\n", ProgramName(), Option, File,
                 std::strerror(Folder ? EISDIR : Why));
    // The first bad file ends the check, so with two bad ones only --test-goals is reported.
    return 2;
  }
  return -1;
}

}  // namespace nn
