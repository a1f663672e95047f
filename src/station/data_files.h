// Data files opened under the program's file numbers: fixed-length random files and
// text files, located through the files seam.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/record_file.h"
#include "platform/sync_batch.h"

namespace tk {

struct StationLayer;

struct OpenDataFile {
  RecordFile file;
  std::string dosPath;
};

struct DataFiles {
  std::map<int, std::unique_ptr<OpenDataFile>> open;  // by file number
  int syncGroups = 0;  // RecordSyncGroup scopes open
  // A logged transaction is under way (data/intent_log.h): its commit, not a sync of its
  // parts, is the point from which it is saved, and calls afterSaved.
  bool inTransaction = false;
  long failedSyncs = 0;  // syncs of files as they closed that failed, since the program started
  // Called each time written records have reached stable storage: the point from which
  // the clerk may be told they are saved. Empty in the programs; tests end a process here.
  std::function<void()> afterSaved;
};

// Opens a DOS path as a random file of the given record length under a file number.
bool OpenRandomFile(StationLayer& ctx, int fileNumber, const std::string& dosPath, int recordLength);
// Closes the file of a number (nothing when none is open), syncing what was written to it
// first; a sync that fails there adds one to failedSyncs.
void CloseDataFile(StationLayer& ctx, int fileNumber);
// Closes every open data file.
void CloseAllDataFiles(StationLayer& ctx);
// Reads record n of an open file into bytes, as RecordFile::Read; kFailed (bytes empty)
// when no file is open under the number.
[[nodiscard]] RecordRead ReadRecordInto(StationLayer& ctx, int fileNumber, int recordNumber, std::string& bytes);
// Record n for a reader to whom a record the file does not hold is no record yet: a record
// about to be appended, one another station's save has keyed and not yet written, the keys
// of a save that stopped half way. Such a record, and a missing tail, reads as zero bytes.
// A read that fails is never taken for an empty record: it ends the program with the
// message of ReadErrorMessage (shown, and Esc awaited unless messages are held, as for the
// index kit's fatal codes). A file not open reads as an empty text.
std::string ReadRecord(StationLayer& ctx, int fileNumber, int recordNumber);
// ReadRecord into bytes, reusing their storage, for a reader of many records in a row.
void ReadRecordTo(StationLayer& ctx, int fileNumber, int recordNumber, std::string& bytes);
// Records firstRecord to firstRecord + count - 1 in one read, as ReadRecord reads one: the
// records the file does not hold are zero bytes, a failed read ends the program.
std::string ReadRecordRun(StationLayer& ctx, int fileNumber, int firstRecord, int count);
// " * Read Error In C:OB02.MAS Record 12 * ": the message of a read of a file that failed.
std::string ReadErrorMessage(StationLayer& ctx, int fileNumber, int recordNumber);
bool WriteRecord(StationLayer& ctx, int fileNumber, int recordNumber, const std::string& bytes);
// Writes whole records from firstRecord on in one write, as RecordFile::WriteRun.
bool WriteRecordRun(StationLayer& ctx, int fileNumber, int firstRecord, const std::string& bytes);
// The open file of a number, or null.
OpenDataFile* DataFile(StationLayer& ctx, int fileNumber);
// Whether an open file shows this station what other stations wrote to it only once it is
// closed and opened again: a file on a network share, whose client caches what it read
// until the next open. On a local disk every read sees the file as it now stands.
bool SeesOtherStationsOnlyAtOpen(StationLayer& ctx, int fileNumber);

// Ends a record write as saved: puts what was written to the file on stable storage
// (fdatasync), then calls afterSaved. Inside a RecordSyncGroup the sync is left to the
// group's end. The record update protocols call it; so must any other writer of records
// that a clerk is told are saved. False when the sync fails.
bool SaveRecordWrites(StationLayer& ctx, int fileNumber);
// Opens afresh every open data file whose sync failed (an open that can never again say its
// writes are on the disk), under the same number; false when one cannot be opened again.
bool ReopenFailedFiles(StationLayer& ctx);
// Syncs every open data file written since its last sync; false when one fails.
bool SyncDataFiles(StationLayer& ctx);

// The record writes of one transaction saved together (a ticket, its posting record and
// a charge, say): while a group lives, the syncs of SaveRecordWrites and of files closed
// are gathered in a batch of syncs (platform/sync_batch.h), and End syncs each file
// written once, their writes sent to the disk together. Groups nest; the outermost one
// syncs. Index commits are part of a group only when it is opened with
// IndexCommits::kInBatch (the index log is then synced at the end with the records);
// otherwise each is on the disk when it returns. A power cut before the end of a group
// that takes index commits can keep a record whose keys are lost: whoever opens one must
// be able to find such records again.
class RecordSyncGroup {
 public:
  explicit RecordSyncGroup(StationLayer& ctx, IndexCommits indexCommits = IndexCommits::kSyncedEach);
  // Ends the group if End was not called (the files are still synced).
  ~RecordSyncGroup();
  RecordSyncGroup(const RecordSyncGroup&) = delete;
  RecordSyncGroup& operator=(const RecordSyncGroup&) = delete;
  // Ends the group: syncs every file written (outermost group) and calls afterSaved.
  // False when a sync fails.
  bool End();

 private:
  StationLayer& ctx_;
  bool open_ = true;
};

}  // namespace tk
