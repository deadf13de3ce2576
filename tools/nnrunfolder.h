// The folder an experiment runs in: build/runs/NAME by default, or one the
// user names. A new folder gets the example's pattern files; one that
// exists is used as it is, with a line of warning when its pattern files
// are not the example's shape; ./lab new and ./lab remove move the old
// default folder aside (never delete it), so that the next run starts from
// the example's files. Every line is told on standard error.
#pragma once

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace nnrunfolder {

namespace fs = std::filesystem;

inline void Say(const std::string& Line) { std::fprintf(stderr, "lab: %s\n", Line.c_str()); }

// NAME's default run folder, TOP/build/runs/NAME, moved to NAME.before-N
// (the first N free) if it exists.
inline void SetAside(const fs::path& Top, const std::string& Name) {
  const fs::path Runs = Top / "build" / "runs";
  if (!fs::exists(fs::symlink_status(Runs / Name))) return;
  int n = 1;
  while (fs::exists(fs::symlink_status(Runs / (Name + ".before-" + std::to_string(n))))) n++;
  const std::string Aside = Name + ".before-" + std::to_string(n);
  fs::rename(Runs / Name, Runs / Aside);
  Say("moved the old run folder build/runs/" + Name + " aside to build/runs/" + Aside);
}

// A pattern file's shape as it is told: its rows (lines that hold more
// than spaces and tabs) and the fields of the first of them.
inline std::string PatternShape(const fs::path& File) {
  std::ifstream In(File);
  long Rows = 0, Fields = 0;
  for (std::string Line; std::getline(In, Line);) {
    long n = 0;
    for (size_t At = Line.find_first_not_of(" \t"); At != std::string::npos; n++)
      At = Line.find_first_not_of(" \t", Line.find_first_of(" \t", At));
    if (n == 0) continue;
    Rows++;
    if (Fields == 0) Fields = n;
  }
  return std::to_string(Rows) + " rows of " + std::to_string(Fields);
}

// The example's pattern files (*.dat), in order of name; none where there
// is no example folder.
inline std::vector<fs::path> ExampleFiles(const fs::path& Example) {
  std::vector<fs::path> Files;
  if (!fs::is_directory(Example)) return Files;
  for (const auto& Entry : fs::directory_iterator(Example))
    if (Entry.path().extension() == ".dat") Files.push_back(Entry.path());
  std::sort(Files.begin(), Files.end());
  return Files;
}

// One line when the pattern files in Dir are not the shape of the
// example's (left over from an experiment made before, say); the first
// file that differs is named.
inline void CheckFit(const fs::path& Example, const std::string& Name, const fs::path& Dir) {
  for (const fs::path& File : ExampleFiles(Example)) {
    const fs::path Mine = Dir / File.filename();
    const std::string Theirs = PatternShape(File), Shape = fs::exists(Mine) ? PatternShape(Mine) : "missing";
    if (Shape == Theirs) continue;
    Say("warning: the pattern files in " + Dir.string() + " do not fit " + Name + " (" + File.filename().string() +
        ": " + Shape + ", the example's " + Theirs +
        "); to start afresh from the example's, move the folder aside (mv " + Dir.string() + " " + Dir.string() +
        ".old)");
    return;
  }
}

// A folder the user names, absolute, each part of it that is a link
// followed where it leads (one that leads nowhere yet too: the folder is
// made there), and each ".." taken after the links before it, as realpath
// -m gives it; no trailing slash. After 40 links (a loop, or a chain
// longer than any a user makes) the rest is taken as it stands.
inline fs::path Resolved(const fs::path& Named) {
  const fs::path Whole = fs::absolute(Named), Relative = Whole.relative_path();
  fs::path Dir = Whole.root_path();
  std::deque<fs::path> Parts(Relative.begin(), Relative.end());
  for (int Links = 0; !Parts.empty();) {
    const fs::path Part = Parts.front();
    Parts.pop_front();
    if (Part.empty() || Part == ".") continue;
    if (Part == "..") {
      Dir = Dir.parent_path();
      continue;
    }
    if (fs::is_symlink(Dir / Part) && Links++ < 40) {
      const fs::path Target = fs::read_symlink(Dir / Part), Further = Target.relative_path();
      if (Target.is_absolute()) Dir = Target.root_path();
      Parts.insert(Parts.begin(), Further.begin(), Further.end());
      continue;
    }
    Dir /= Part;
  }
  return Dir;
}

// Dir made ready for NAME's run: 2 (after telling why) when it exists and
// is not a folder, 1 when a new one would get no pattern files, else 0.
inline int Prepare(const fs::path& Example, const std::string& Name, const fs::path& Dir) {
  if (!fs::exists(Dir)) {
    const std::vector<fs::path> Files = ExampleFiles(Example);
    if (Files.empty()) {
      Say(Example.string() + " holds no pattern files (*.dat) to start " + Dir.string() + " with");
      return 1;
    }
    fs::create_directories(Dir);
    for (const fs::path& File : Files) fs::copy_file(File, Dir / File.filename());
    Say("running " + Name + " in " + Dir.string() + ", a new folder with the example's pattern files");
    return 0;
  }
  if (!fs::is_directory(Dir)) {
    Say(Dir.string() + " is not a folder");
    return 2;
  }
  Say("running " + Name + " in " + Dir.string() + ", with the pattern files there as they are");
  CheckFit(Example, Name, Dir);
  return 0;
}

}  // namespace nnrunfolder
