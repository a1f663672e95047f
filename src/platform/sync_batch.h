// Batches of syncs: the record writes of one step of a transaction put on stable storage
// together. While a batch is open, a record file's sync is only gathered; the batch's end
// starts the writing-out of every file gathered at once, then waits for each of them
// (fdatasync), so that their writes travel to the disk side by side instead of one after
// another. Nothing written in a batch is known to be on the disk before its end. A batch
// belongs to the thread that opened it.
#pragma once
#include <string>

namespace tk {

// Opens a batch; batches nest, and only the outermost one's end syncs.
void BeginSyncBatch();
// Ends a batch: at the outermost end every file gathered is synced; false when any of
// those syncs failed (what they wrote may then be lost in a power cut).
bool EndSyncBatch();
// Whether a batch is open.
bool SyncBatchOpen();
// The number of the open batch (each outermost batch has a new one); 0 when none is open.
long SyncBatchNumber();
// Gathers the sync of an open file into the open batch: the batch keeps a duplicate of
// the descriptor, so the file may be closed before the batch ends. False when no batch is
// open or the descriptor cannot be kept (the caller then syncs at once).
bool GatherSync(int fd, const std::string& hostPath);

}  // namespace tk
