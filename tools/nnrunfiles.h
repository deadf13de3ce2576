// The files a command names, taken from the folder it was typed in: the
// program of ./lab run and ./lab watch runs in its run folder, so nnrun
// makes each relative file name among the options absolute from the user's
// folder before it enters that one. The program's options are found as its
// own getopt_long finds them, from the one table of options; nnview watch's
// own --transcript as nnview takes it out. An empty name is left for the
// program to refuse; any other ("-", "~/x", "no/such/folder/x") keeps what
// it names but for the folder it is taken from.
#pragma once

#include <getopt.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nnoptions.h"
#include "nnviewwords.h"

namespace nnrunfiles {

namespace fs = std::filesystem;

// Name taken from Here, the user's folder: as it is when empty or absolute.
// Unknown is set when Here is not known (empty) and Name needs it.
inline std::string From(const fs::path& Here, const std::string& Name, bool& Unknown) {
  if (Name.empty() || Name[0] == '/') return Name;
  Unknown |= Here.empty();
  return (Here / Name).string();
}

// Each file option's value among the program's words (Words at the places
// At, in order) taken from Here, as the program's getopt_long reads them: a
// long name or an unambiguous start of one, its value joined by "=" or the
// next word, up to the end of the options.
inline void ProgramFiles(std::vector<std::string>& Words, const std::vector<size_t>& At, const fs::path& Here,
                         bool& Unknown) {
  std::vector<std::string> Copy{"nnrun"};
  for (const size_t i : At) Copy.push_back(Words[i]);
  std::vector<char*> Argv;
  for (std::string& Word : Copy) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  opterr = 0;
  optind = 0;  // a fresh scan, as the program makes
  using nn::options::FIRST, nn::options::HELP;
  for (int Opt; (Opt = getopt_long(static_cast<int>(Copy.size()), Argv.data(), "+:h", nn::options::LongOptions(),
                                   nullptr)) != -1;) {
    if (Opt < FIRST || Opt >= HELP || nn::OPTIONS[Opt - FIRST].Kind != nn::ValueKind::File) continue;
    // The value ends the word optind has just passed: the whole of it, or
    // what follows "--NAME=".
    const char* Word = Argv[optind - 1];
    std::string& Into = Words[At[optind - 2]];
    Into = Into.substr(0, static_cast<size_t>(optarg - Word)) + From(Here, optarg, Unknown);
  }
}

// Words, the user's words after the experiment (and its folder), with each
// file name among its options taken from Here; watched, nnview's own
// --transcript too. False when a name needed Here and it is not known.
inline bool FromHere(std::vector<std::string>& Words, bool Watched, const fs::path& Here) {
  bool Unknown = false;
  nnview::watch::WatchWords Split;
  if (Watched) {
    Split = nnview::watch::SplitWatchWords(Words);
    for (size_t k = 0; k < Split.Own.size(); k++) {
      std::string& Word = Words[Split.OwnAt[k]];
      if (Word.rfind("--transcript=", 0) == 0)
        Word = "--transcript=" + From(Here, Word.substr(13), Unknown);
      else if (Word == "--transcript" && k + 1 < Split.Own.size())
        Words[Split.OwnAt[k + 1]] = From(Here, Split.Own[k + 1], Unknown);
      if (Word == "--transcript" || Word == "--width") k++;  // past its value
    }
  } else {
    for (size_t i = 0; i < Words.size(); i++) Split.TheirsAt.push_back(i);
  }
  ProgramFiles(Words, Split.TheirsAt, Here, Unknown);
  return !Unknown;
}

}  // namespace nnrunfiles
