// Fault injection for tests: while one of these lives, every directory sync of this process
// fails with the given error (EIO, ENOSPC), as on a disk that fails after a file was
// renamed into place; the directories whose sync was refused are kept.
#pragma once
#include <string>
#include <vector>

#include "platform/durable_files.h"

namespace tk {

class FailingDirectorySyncs {
 public:
  explicit FailingDirectorySyncs(int error) {
    error_ = error;
    refused_.clear();
    SetDirectorySyncFault(&Refuse);
  }
  ~FailingDirectorySyncs() { SetDirectorySyncFault(nullptr); }
  FailingDirectorySyncs(const FailingDirectorySyncs&) = delete;
  FailingDirectorySyncs& operator=(const FailingDirectorySyncs&) = delete;

  // The directories whose sync failed, in order.
  const std::vector<std::string>& Refused() const { return refused_; }

 private:
  static int Refuse(const std::string& directory) {
    refused_.push_back(directory);
    return error_;
  }
  static inline int error_ = 0;
  static inline std::vector<std::string> refused_;
};

}  // namespace tk
