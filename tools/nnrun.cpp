// nnrun: what ./lab run and ./lab watch do once the experiment is built.
//
//   nnrun run TOP NAME [DIR] [OPTION...]
//   nnrun watch TOP NAME [DIR] [OPTION...]
//
// The experiment's folder (DIR, or TOP/build/runs/NAME) is made ready (see
// nnrunfolder.h), and the program TOP/build/bin/NAME then runs there with
// the options, in nnrun's place, so that its exit status, keys and signals
// are the user's own; watched, nnview watch runs it instead and takes its
// own options from among the program's. A relative file name among the
// options is taken from the folder the command was typed in (see
// nnrunfiles.h). A mistake is one line on standard error and exit status 2;
// a folder that cannot be made, status 1.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "nnrunfiles.h"
#include "nnrunfolder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  nn::HoldClosedStreams();
  if (argc < 4 || (std::strcmp(argv[1], "run") != 0 && std::strcmp(argv[1], "watch") != 0)) {
    std::fputs("nnrun: usage: nnrun run|watch TOP NAME [DIR] [OPTION...]\n", stderr);
    return 2;
  }
  const bool Watched = std::strcmp(argv[1], "watch") == 0;
  const fs::path Top = fs::absolute(argv[2]), Bin = Top / "build" / "bin";
  const std::string Name = argv[3];
  int Next = 4;
  fs::path Dir = Top / "build" / "runs" / Name;
  const bool Named = Next < argc && argv[Next][0] != '-';  // a first argument not an option names the folder
  if (Named) {
    if (argv[Next][0] == '\0') {
      nnrunfolder::Say("the folder to run " + Name + " in is named by an empty word");
      return 2;
    }
    Dir = argv[Next++];
  }
  std::vector<std::string> Words(argv + Next, argv + argc);
  std::error_code Unknown;
  const fs::path Here = fs::current_path(Unknown);
  if (!nnrunfiles::FromHere(Words, Watched, Here)) {
    nnrunfolder::Say("cannot tell the folder this command was typed in, to take its files from: " + Unknown.message());
    return 1;
  }
  try {
    if (Named) Dir = nnrunfolder::Resolved(Dir);
    if (const int Status = nnrunfolder::Prepare(Top / "examples" / Name, Name, Dir); Status != 0) return Status;
  } catch (const fs::filesystem_error& Error) {
    nnrunfolder::Say("cannot make " + Dir.string() + " ready: " + Error.path1().string() + ": " +
                     Error.code().message());
    return 1;
  }
  if (chdir(Dir.c_str()) != 0) {
    nnrunfolder::Say("cannot enter " + Dir.string() + ": " + std::strerror(errno));
    return 1;
  }
  const std::string Program = (Bin / (Watched ? "nnview" : Name)).string();
  std::vector<const char*> Args{Program.c_str()};
  if (Watched) Args.insert(Args.end(), {"watch", "--", Name.c_str()});
  for (const std::string& Word : Words) Args.push_back(Word.c_str());
  Args.push_back(nullptr);
  execv(Program.c_str(), const_cast<char* const*>(Args.data()));
  nnrunfolder::Say("cannot run " + Program + ": " + std::strerror(errno));
  return 1;
}
