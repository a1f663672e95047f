// Fixed-length record files read and written by record number (1-based), as DOS random files.
#pragma once
#include <string>

#include "platform/sync_batch.h"

namespace tk {

// What a read of a record found. Only kWhole gives the record; what the others mean is the
// reader's to say (a record past the end may be "none yet" to an append and a damaged file
// to a reader the index sent there), but a failed read is never a record.
enum class RecordRead {
  kWhole,    // the whole record
  kAbsent,   // the file ends before the record (or there is no such record number)
  kPartial,  // the file ends inside the record: its tail is missing
  kFailed,   // the system could not read it (an I/O error), or the file is not open
};

// Test seam: asked before each read call of a record file, with its host path; a non-zero
// errno it returns fails that call with the error (EINTR, which the read retries, or EIO).
// None is set outside tests.
using RecordReadFault = int (*)(const std::string& hostPath);
void SetRecordReadFault(RecordReadFault fault);
// Test seam: asked before each write and each sync of a record file, with the operation
// ("write", "sync") and its host path; a non-zero errno it returns fails that operation with
// the error (ENOSPC, EIO), as a disk that is full or failing would. None is set outside tests.
using RecordWriteFault = int (*)(const char* operation, const std::string& hostPath);
void SetRecordWriteFault(RecordWriteFault fault);

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens (creating when missing) the host file with the given record length.
  bool Open(const std::string& hostPath, int recordLength);
  // Closes the file, syncing first what was written since the last sync.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int RecordLength() const { return recordLength_; }
  const std::string& Path() const { return path_; }
  // Reads record n into bytes, always a record long: what the file holds of it, zero
  // bytes for the rest (all zero unless kWhole or kPartial). A read interrupted by a
  // signal is retried.
  [[nodiscard]] RecordRead Read(int recordNumber, std::string& bytes) const;
  // Reads count records from firstRecord on in one go into bytes, count records long, as
  // Read does one: kWhole when the file holds all of them, kPartial or kAbsent (the rest
  // zero bytes) when it ends before, kFailed when the system could not read them.
  [[nodiscard]] RecordRead ReadRun(int firstRecord, int count, std::string& bytes) const;
  // Writes record n (a shorter text zero-filled to the record length); false on failure and
  // for a text longer than a record, which is never cut.
  bool Write(int recordNumber, const std::string& bytes);
  // Writes records from firstRecord on in one go: bytes a whole number of records long
  // (false for any other length, nothing written).
  bool WriteRun(int firstRecord, const std::string& bytes);
  // Number of whole records in the file.
  int RecordCount() const;
  // Puts what this open wrote since the last sync on stable storage (fdatasync: the
  // records and the file's size, on the disk or the file server, so stations on other
  // hosts see appended records); a file this open created also gets its directory entry
  // synced. Nothing to do when nothing was written. Once a sync has failed, every later
  // sync of the open fails too (the writes it was to save may be gone). Inside a batch of syncs
  // (sync_batch.h) the sync is left to the batch's end, made as `how` says (a file only ever
  // overwritten in place may ride on another file's full sync there).
  bool Sync(GatheredSync how = GatheredSync::kFull);
  // Sync at once, inside a batch of syncs too: for a write that must be on stable storage
  // before anything written after it (an entry of an intent log before the change it names).
  bool SyncNow();
  // Leaves what this open wrote to the system's own write-back, in its own time (no sync
  // is owed for it, not even at a batch's end): for a write that a later check makes safe
  // to lose.
  void LeaveToWriteBack();
  // Whether a sync of this open failed (a new open of the file starts afresh).
  bool SyncFailed() const { return syncFailed_; }
  // Whether this open wrote anything not yet synced: what a power cut now could lose.
  bool HasUnsyncedWrites() const;

 private:
  int fd_ = -1;
  int recordLength_ = 0;
  bool written_ = false;  // written since the last sync
  bool created_ = false;  // made by this open; its directory not yet synced
  // A sync of this open failed: the system may have dropped the writes it was to save, so
  // no later sync of the open can say they are on the disk.
  bool syncFailed_ = false;
  bool writable_ = false;  // opened for reading and writing
  long gatheredIn_ = 0;    // the batch of syncs its last sync was left to
  std::string path_;
};

}  // namespace tk
