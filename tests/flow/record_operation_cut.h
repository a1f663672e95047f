// Fault injection for flow tests: counts every write and sync of a record file and, at the
// Nth (of the writes alone, for a kill), either ends the program there (a station killed
// at that point: nothing after it reaches the files) or fails it with an error, and every
// later operation on that file while the cut lives (a disk that refuses it).
#pragma once
#include <cerrno>
#include <string>

#include "platform/program_end.h"
#include "platform/record_file.h"

namespace tk {

class RecordOperationCut {
 public:
  enum class How { kKill, kFail };
  static constexpr int kCutExitStatus = 9;

  RecordOperationCut(int at, How how, int error = EIO) {
    at_ = at;
    how_ = how;
    error_ = error;
    seen_ = 0;
    cut_ = false;
    SetRecordWriteFault(&Step);
  }
  ~RecordOperationCut() { SetRecordWriteFault(nullptr); }
  RecordOperationCut(const RecordOperationCut&) = delete;
  RecordOperationCut& operator=(const RecordOperationCut&) = delete;

  // Whether the Nth operation came (the transaction was cut there).
  bool Cut() const { return cut_; }
  // The operations counted so far.
  int Seen() const { return seen_; }

 private:
  static int Step(const char* operation, const std::string& path) {
    // A failing file goes on failing while the cut lasts: opened afresh too.
    if (cut_ && how_ == How::kFail) return path == failing_ ? error_ : 0;
    // A killed station writes nothing more, not even while its scopes unwind (its syncs
    // are let be: they put nothing new on the disk).
    if (cut_ && how_ == How::kKill) return std::string(operation) == "write" ? EIO : 0;
    // A kill is tried before each write: one before a sync is the kill after the write
    // before it (and a sync may run in a destructor, where nothing may be thrown).
    if (how_ == How::kKill && std::string(operation) != "write") return 0;
    if (++seen_ != at_) return 0;
    cut_ = true;
    if (how_ == How::kKill) throw ProgramEnd{kCutExitStatus, "cut", "", ""};
    failing_ = path;
    return error_;
  }

  static inline int at_ = 0;
  static inline How how_ = How::kKill;
  static inline int error_ = EIO;
  static inline int seen_ = 0;
  static inline bool cut_ = false;
  static inline std::string failing_;
};

}  // namespace tk
