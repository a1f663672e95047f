// Shared parts of the fuzz targets: a demo shop written once per process into a folder of
// its own under TMPDIR and put back as it was after each input, and the check that stops a
// run on a broken property.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "shop_files.h"

namespace tk::fuzz {

// Stops the run with the property that does not hold; libFuzzer keeps the input.
#define TK_FUZZ_CHECK(condition, what)                                                  \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

inline std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A new empty folder under TMPDIR (or /tmp), removed again when the process ends normally.
inline std::string ScratchFolder(const std::string& what) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tk-fuzz-" + what + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  static std::vector<std::string> made;
  if (made.empty()) std::atexit([] {
      std::error_code ignored;
      for (const std::string& dir : made) std::filesystem::remove_all(dir, ignored);
    });
  made.push_back(pattern);
  return pattern;
}

// The demo shop "tkshop init" writes, and its files as they were written.
class DemoShop {
 public:
  DemoShop() : dir_(ScratchFolder("shop")) {
    std::string error;
    if (!WriteDemoConfiguration(dir_, error)) {
      std::fprintf(stderr, "cannot write the demo shop: %s\n", error.c_str());
      std::abort();
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      if (!entry.is_regular_file()) continue;
      const std::string path = entry.path().string();
      saved_[path] = Saved{ReadWhole(path), StateOf(path)};
    }
  }

  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Puts every file back as the demo shop had it, and removes the files made since.
  void Restore() {
    std::vector<std::string> extra;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      if (!entry.is_regular_file()) continue;
      const std::string path = entry.path().string();
      if (!saved_.count(path)) extra.push_back(path);
    }
    for (const std::string& path : extra) std::filesystem::remove(path);
    for (auto& [path, saved] : saved_) {
      if (StateOf(path) == saved.state) continue;
      WriteWhole(path, saved.bytes);
      saved.state = StateOf(path);
    }
  }

 private:
  struct State {
    ino_t inode = 0;
    off_t size = -1;
    long long modified = 0;
    bool operator==(const State&) const = default;
  };
  struct Saved {
    std::string bytes;
    State state;
  };
  static State StateOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return State{};
    return State{st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  }

  std::string dir_;
  std::map<std::string, Saved> saved_;
};

}  // namespace tk::fuzz
