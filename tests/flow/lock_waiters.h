// Seeing from outside that a station sleeps on a record lock: the kernel's lock table lists
// a blocked request ("->") on one of the shop's lock files.
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace tk {

// Whether a lock request on a file under a directory is waiting in the kernel's lock table.
inline bool LockWaiterIn(const std::string& directory) {
  std::set<unsigned long long> inodes;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, ignored)) {
    struct stat st;
    if (stat(entry.path().c_str(), &st) == 0) inodes.insert(static_cast<unsigned long long>(st.st_ino));
  }
  std::ifstream table("/proc/locks");
  std::string line;
  while (std::getline(table, line)) {
    if (line.find("->") == std::string::npos) continue;
    // "... MAJ:MIN:INODE START END": the inode is the last part of the device field.
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      const size_t last = word.rfind(':');
      if (last == std::string::npos || std::count(word.begin(), word.end(), ':') != 2) continue;
      if (inodes.count(std::stoull(word.substr(last + 1)))) return true;
    }
  }
  return false;
}

// Waits until a lock request under the directory is waiting; false if none comes within a
// generous limit (a failure guard only).
inline bool WaitForLockWaiter(const std::string& directory) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!LockWaiterIn(directory)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace tk
