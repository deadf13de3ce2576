// The functions of nnrun.h that depend on no network's shape,
// compiled once into nncore.
#include "nnrun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nn {
namespace help {

std::string Rows(int Rows, int Columns, const char* Kind, const char* Values) {
  if (Columns == 1) return std::to_string(Rows) + " " + Values;
  return std::to_string(Rows) + " " + Kind + "rows of " + std::to_string(Columns) + " " + Values;
}

std::string File(const std::string& Name, const std::string& What) {
  return "  " + Name + std::string(Name.size() < 15 ? 15 - Name.size() : 1, ' ') + What + "\n";
}

std::string Hanging(const std::string& Text) {
  std::string Out, Line, Word;
  auto Place = [&] {
    if (Word.empty()) return;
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
  Place();
  return Out + Line;
}

}  // namespace help
}  // namespace nn

namespace nn {

int CheckTestFiles(const RunSettings& Settings) {
  for (const auto& [Option, File] :
       {std::pair{"--test-goals", Settings.TestGoalsFile}, std::pair{"--test-data", Settings.TestDataFile}}) {
    if (File == nullptr) continue;
    // Asked, not opened: a named pipe is opened once, by its reader.
    const bool Readable = access(File, R_OK) == 0;
    const int Why = errno;
    struct stat Info {};
    const bool Folder = stat(File, &Info) == 0 && S_ISDIR(Info.st_mode);
    if (Readable && !Folder) continue;
    std::fprintf(stderr, "%s: %s: cannot read %s: %s\n", ProgramName(), Option, File,
                 std::strerror(Folder ? EISDIR : Why));
    return 2;
  }
  return -1;
}

}  // namespace nn
