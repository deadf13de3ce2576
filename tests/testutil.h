// Helpers shared by the tests: scratch folders, files, capture of the
// standard streams around library calls, and near-equality of whole arrays.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testutil {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string Template = (fs::temp_directory_path() / "nnlab-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = Template;
  }
  ~TempDir() {
    std::error_code Ignored;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(path, Ignored);
  }
  fs::path operator/(const std::string& name) const { return path / name; }
};

inline void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream Out(file, std::ios::binary);
  Out << text;
}

inline std::string ReadFile(const fs::path& file) {
  std::ifstream In(file, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// Changes the current folder for the lifetime of the object: the readers
// open their files in the current folder.
struct InDir {
  fs::path before = fs::current_path();
  explicit InDir(const fs::path& dir) { fs::current_path(dir); }
  ~InDir() { fs::current_path(before); }
};

// Redirects a standard stream (stdout or stderr) into a file while alive;
// Text() stops the capture and returns what was written.
class Capture {
 public:
  explicit Capture(std::FILE* stream) : stream_(stream), fd_(fileno(stream)) {
    std::fflush(stream_);
    saved_ = dup(fd_);
    std::FILE* Sink = std::tmpfile();
    sink_ = dup(fileno(Sink));
    std::fclose(Sink);
    dup2(sink_, fd_);
  }
  ~Capture() {
    Stop();
    close(sink_);
  }
  std::string Text() {
    Stop();
    std::string Out;
    char Buffer[4096];
    lseek(sink_, 0, SEEK_SET);
    for (ssize_t n; (n = read(sink_, Buffer, sizeof Buffer)) > 0;) Out.append(Buffer, n);
    return Out;
  }

 private:
  void Stop() {
    if (saved_ < 0) return;
    std::fflush(stream_);
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* stream_;
  int fd_;
  int saved_ = -1;
  int sink_ = -1;
};

// Lines of a text, without their line breaks; a final unterminated piece
// counts as a line.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> Out;
  std::string Line;
  std::istringstream In(text);
  while (std::getline(In, Line)) Out.push_back(Line);
  return Out;
}

// Number of times `what` occurs in `text`.
inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
  return n;
}

}  // namespace testutil
