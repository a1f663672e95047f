// Fault injection for flow tests: while it lives, every write to the files whose names end
// in one of the given suffixes is refused as by a full disk, record files and index files
// alike (the index files once the counting layer is beneath SQLite).
#pragma once
#include <cerrno>
#include <string>
#include <vector>

#include "platform/durable_files.h"
#include "stations/file_operation_counter.h"

namespace tk {

class DiskRefusal {
 public:
  // Puts the counting layer beneath the index files; a test that refuses index writes calls
  // it before the process opens its first index, its shop's set-up included (the kit's own
  // layer takes the default one then).
  static void BeneathTheIndexes() {
    static const bool installed = [] {
      testing::InstallCountingLayer();
      return true;
    }();
    (void)installed;
  }

  explicit DiskRefusal(std::vector<std::string> suffixes) {
    suffixes_ = std::move(suffixes);
    refused_ = 0;
    SetFileOperationFault(&Refuse);
  }
  ~DiskRefusal() { SetFileOperationFault(nullptr); }
  DiskRefusal(const DiskRefusal&) = delete;
  DiskRefusal& operator=(const DiskRefusal&) = delete;

  // How many writes were refused.
  int Refused() const { return refused_; }

 private:
  static int Refuse(const char* operation, const std::string& hostPath) {
    if (std::string(operation) != "write") return 0;
    for (const std::string& s : suffixes_) {
      if (hostPath.size() >= s.size() && hostPath.compare(hostPath.size() - s.size(), s.size(), s) == 0) {
        ++refused_;
        return ENOSPC;
      }
    }
    return 0;
  }

  static inline std::vector<std::string> suffixes_;
  static inline int refused_ = 0;
};

}  // namespace tk
