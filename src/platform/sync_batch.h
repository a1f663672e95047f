// Batches of syncs: the writes of one step of a transaction put on stable storage
// together. While a batch is open, a record file's sync is only gathered (and, in a batch
// that takes index commits, so is the sync of an index's write-ahead log); the batch's end
// starts the writing-out of every file gathered at once, then waits for each of them, so
// that their writes travel to the disk side by side instead of one after another. Nothing
// written in a batch is known to be on the disk before its end. A batch belongs to the
// thread that opened it.
#pragma once
#include <string>

namespace tk {

// Whether the index commits made inside a batch leave the sync of their log to its end.
enum class IndexCommits { kSyncedEach, kInBatch };

// Opens a batch; batches nest, and only the outermost one's end syncs. An inner batch
// does not change what the outer one takes.
void BeginSyncBatch(IndexCommits indexCommits = IndexCommits::kSyncedEach);
// Ends a batch: at the outermost end every file gathered is synced; false when any of
// those syncs failed (what they wrote may then be lost in a power cut).
bool EndSyncBatch();
// Whether a batch is open.
bool SyncBatchOpen();
// Whether the open batch takes the syncs of index commits.
bool SyncBatchTakesIndexCommits();
// The number of the open batch (each outermost batch has a new one); 0 when none is open.
long SyncBatchNumber();

// How a gathered file is made durable at the batch's end.
enum class GatheredSync {
  kFull,  // fdatasync: its data and whatever of its metadata reading it back needs
  // Only overwritten in place, never cut short (a write-ahead log): while it is no longer
  // than at its last full sync in this process, its writes are written out and waited
  // for, and the cache flush of a full sync on the same file system puts them on stable
  // storage. Otherwise (new to the process, grown, cut short) it is synced in full, and
  // its directory with it the first time.
  kInPlace,
};

// Gathers the sync of an open file into the open batch: the batch keeps a duplicate of
// the descriptor, so the file may be closed before the batch ends. False when no batch is
// open or the descriptor cannot be kept (the caller then syncs at once).
bool GatherSync(int fd, const std::string& hostPath, GatheredSync how = GatheredSync::kFull);

}  // namespace tk
