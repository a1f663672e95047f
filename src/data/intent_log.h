// The transaction protocol of every writer of more than one record: each change (a record
// written, keys inserted with their new record, a key replaced) is first put in the
// station's intent log on the disk with what undoes it, then made; the transaction ends
// by syncing what it wrote and marking the log done. A log left in flight (its station
// died, or a disk error that could not be undone) is undone by the next program or
// transaction of that station, or by any station once its own has stopped.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "station/data_files.h"

namespace tk {

struct RecordLayer;

// The open transaction of this station, if any.
struct IntentState {
  bool open = false;
  long serial = 0;     // of the transaction, in its log's header and every entry
  int entries = 0;     // entries written, in records 2 on
  std::string what;    // the transaction's name for the clerk ("Pick-Up")
  long failedSyncs = 0; // of the data files when it began (DataFiles::failedSyncs)
  bool indexRefused = false; // an index write was refused by the disk meanwhile
  bool undoing = false;      // a transaction of the log is being undone
  long lastCommitted = 0;    // serial of this program's last commit, known whole
  // The batch of syncs the transaction's changes are made in, index commits included: its
  // end, at the commit, puts them and the commit mark on the disk together.
  std::unique_ptr<RecordSyncGroup> batch;
};

// Shown once for each transaction found unfinished and undone: " * Unfinished Pick-Up Of
// Station 2 Undone * ".
std::string UndoneMessage(const std::string& what, int station);

// The DOS path of a station's intent log: beside the department file, "TKXACT.002".
std::string IntentLogPath(RecordLayer& ctx, int station);

// Opens a transaction named what in this station's log: the header written in flight (it
// reaches the disk with the first entry). One of this station's still in flight is undone
// first (and told). False when the log cannot be opened or written, or the one in flight
// cannot be undone; nothing has changed then.
bool BeginIntent(RecordLayer& ctx, const std::string& what);
// Whether a transaction is open.
bool IntentOpen(const RecordLayer& ctx);
// Writes record recordNumber of an open file: outside a transaction a plain write; inside
// one, its image before and after put in the log on the disk first when fileNumber is one
// of the keyed files (customer, ticket, transaction, charges) or the price change file.
// False when the log or the write fails.
bool LoggedWrite(RecordLayer& ctx, int fileNumber, int recordNumber, const std::string& bytes);
// Inserts a key list into an open keyed file and writes the new record where the index put
// it (IndexRecord): logged first inside a transaction. False when the log, the insert
// (IndexStatus says why) or the write fails; inside a transaction the caller undoes it.
bool LoggedInsert(RecordLayer& ctx, int fileNumber, const std::string& keyList, const std::string& bytes);
// Replaces key keyNumber of a record of an open keyed file, logged first inside a
// transaction. False when the log or the replace fails.
bool LoggedReplaceKey(RecordLayer& ctx, int fileNumber, int keyNumber, int recordNumber, const std::string& oldKey,
                      const std::string& newKey);
// Ends the open transaction as whole: the log's commit mark written, then the transaction's
// batch of syncs ended, which puts every data file and index written and the log on the
// disk together. False when a sync fails: the transaction is then undone (or, when the undo
// fails too, left for the next recovery); never reported saved. The mark stays until
// MarkCommitDone, before the station's next transaction.
bool CommitIntent(RecordLayer& ctx);
// Marks this program's last commit done in its log, without a sync (the transaction is whole
// on the disk already; a mark lost in a power cut leaves it committing, to be found whole).
void MarkCommitDone(RecordLayer& ctx);
// Undoes the open transaction's changes, newest first, syncs them and marks the log done.
// False when the undo could not be made whole: the log stays in flight, to be undone by the
// station's next recovery.
bool UndoIntent(RecordLayer& ctx);
// Undoes every transaction left in flight in this station's log and in the logs of
// stations that no longer run, each under the posting section and the locks of the records
// it wrote (a log whose records another station holds is left for later). Returns the
// message of each transaction undone; the caller shows them.
std::vector<std::string> RecoverIntents(RecordLayer& ctx);
// RecoverIntents, each message shown on the message bar with the bell.
void RecoverAndTell(RecordLayer& ctx);
// A transaction left in flight in a station's log.
struct UnfinishedIntent {
  std::string what;     // "Pick-Up"
  int station = 0;
  std::string logPath;  // the log's DOS path
};
// The transactions left in flight in the logs of stations that no longer run; for the
// owner's check. A running station's log in flight is a transaction under way, or one the
// station undoes before its next.
std::vector<UnfinishedIntent> UnfinishedIntents(RecordLayer& ctx);

}  // namespace tk
