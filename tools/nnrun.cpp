// nnrun: what ./lab run and ./lab watch do once the experiment is built.
//
//   nnrun run TOP NAME|PATH [DIR] [OPTION...]
//   nnrun watch TOP NAME|PATH [DIR] [OPTION...]
//
// The run folder (DIR, or TOP/build/runs/NAME; for an experiment given by
// its PATH, PATH/run) is made ready (see nnrunfolder.h), and the program
// then runs there with the options, in nnrun's place, so that its exit
// status, keys and signals are the user's own: one of the compiled
// programs, TOP/build/bin/NAME, or for an experiment with a description
// (TOP/experiments/NAME, a shipped TOP/examples/NAME, or PATH) the engine,
// TOP/build/bin/nnengine, given the experiment's folder. Watched, nnview
// watch runs it instead and takes its own options from among the
// program's. A relative file name among the
// options is taken from the folder the command was typed in (see
// nnrunfiles.h). A mistake is one line on standard error and exit status 2;
// a folder that cannot be made, status 1.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "nnrunfiles.h"
#include "nnrunfolder.h"

namespace fs = std::filesystem;

// Whether NAME is one of the compiled programs (a line of
// programs/experiments.txt begins with it).
bool Listed(const fs::path& Top, const std::string& Name) {
  std::ifstream List(Top / "programs" / "experiments.txt");
  for (std::string Line; std::getline(List, Line);)
    if (Line.rfind(Name, 0) == 0 && Line.size() > Name.size() &&
        (Line[Name.size()] == ' ' || Line[Name.size()] == '\t'))
      return true;
  return false;
}

int main(int argc, char** argv) {
  nn::HoldClosedStreams();
  if (argc < 4 || (std::strcmp(argv[1], "run") != 0 && std::strcmp(argv[1], "watch") != 0)) {
    std::fputs("nnrun: usage: nnrun run|watch TOP NAME [DIR] [OPTION...]\n", stderr);
    return 2;
  }
  const bool Watched = std::strcmp(argv[1], "watch") == 0;
  const fs::path Top = fs::absolute(argv[2]), Bin = Top / "build" / "bin";
  // The experiment: a path (a name with a slash), or a name.
  std::string Name = argv[3];
  fs::path Experiment;
  if (Name.find('/') != std::string::npos) {
    Experiment = fs::absolute(Name).lexically_normal();
    if (Experiment.filename().empty()) Experiment = Experiment.parent_path();
    if (!fs::exists(Experiment / "description.txt")) {
      nnrunfolder::Say(Name + " holds no description.txt: name an experiment's folder (./lab new makes one)");
      return 2;
    }
    Name = Experiment.filename().string();
  } else if (!Listed(Top, Name)) {
    for (const fs::path& Own : {Top / "experiments" / Name, Top / "examples" / Name})
      if (Experiment.empty() && fs::exists(Own / "description.txt")) Experiment = Own;
  }
  const bool ByEngine = !Experiment.empty();
  int Next = 4;
  fs::path Dir = ByEngine && std::string(argv[3]).find('/') != std::string::npos ? Experiment / "run"
                                                                                 : Top / "build" / "runs" / Name;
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
    if (const int Status = nnrunfolder::Prepare(ByEngine ? Experiment : Top / "examples" / Name, Name, Dir);
        Status != 0)
      return Status;
  } catch (const fs::filesystem_error& Error) {
    nnrunfolder::Say("cannot make " + Dir.string() + " ready: " + Error.path1().string() + ": " +
                     Error.code().message());
    return 1;
  }
  if (chdir(Dir.c_str()) != 0) {
    nnrunfolder::Say("cannot enter " + Dir.string() + ": " + std::strerror(errno));
    return 1;
  }
  const std::string Program = (Bin / (Watched ? "nnview" : ByEngine ? "nnengine" : Name)).string();
  const std::string Folder = Experiment.string();
  std::vector<const char*> Args{Program.c_str()};
  if (Watched) Args.insert(Args.end(), {"watch", "--", ByEngine ? "nnengine" : Name.c_str()});
  if (ByEngine) Args.push_back(Folder.c_str());
  for (const std::string& Word : Words) Args.push_back(Word.c_str());
  Args.push_back(nullptr);
  execv(Program.c_str(), const_cast<char* const*>(Args.data()));
  nnrunfolder::Say("cannot run " + Program + ": " + std::strerror(errno));
  return 1;
}
