// nnview watch's words after the program's name: its own watch options
// (--transcript FILE, --width N, --ascii, also as --NAME=VALUE) stand among
// the program's, as ./lab watch passes them on. nnview takes them out; nnrun
// reads them too, to take a relative --transcript from the user's folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nnview::watch {

// Own: nnview's options with their values; Theirs: the rest, and every word
// after a second -- (which is not passed on), the program's. OwnAt and
// TheirsAt: the place in the words of each.
struct WatchWords {
  std::vector<std::string> Own, Theirs;
  std::vector<size_t> OwnAt, TheirsAt;
};
inline WatchWords SplitWatchWords(const std::vector<std::string>& Words) {
  WatchWords W;
  const auto Take = [&](std::vector<std::string>& To, std::vector<size_t>& At, size_t i) {
    To.push_back(Words[i]);
    At.push_back(i);
  };
  for (size_t i = 0; i < Words.size(); i++) {
    const std::string& A = Words[i];
    if (A == "--") {
      for (size_t k = i + 1; k < Words.size(); k++) Take(W.Theirs, W.TheirsAt, k);
      break;
    }
    const bool Valued = A == "--transcript" || A == "--width";
    if (Valued || A == "--ascii" || A.rfind("--transcript=", 0) == 0 || A.rfind("--width=", 0) == 0) {
      Take(W.Own, W.OwnAt, i);
      if (Valued && i + 1 < Words.size()) Take(W.Own, W.OwnAt, ++i);
    } else {
      Take(W.Theirs, W.TheirsAt, i);
    }
  }
  return W;
}

}  // namespace nnview::watch
