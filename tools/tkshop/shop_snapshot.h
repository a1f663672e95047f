// A whole shop read at once as a station reads its files, for the owner's check, rebuild and
// backup: each keyed file's index from one snapshot and then its data records (every file
// claimed as a station claims it while it has the file open), the journal, and the notes of
// work a program left half done; and the keys each live record of a keyed file is to have.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/intent_log.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "platform/index_kit.h"

namespace tk {

struct Context;
struct ShopContext;

// The keyed files of a shop.
enum class KeyedKind { kCustomers, kTickets, kTransactions, kCharges, kCrossReference };

// Where a keyed file lives and how it is keyed.
struct KeyedFile {
  KeyedKind kind = KeyedKind::kCustomers;
  const char* label = "";         // "customer master"
  int fileNumber = 0;             // the number the programs open it under
  std::string dataPath;           // DOS paths
  std::string indexPath;
  int recordLength = 0;
  int keyCount = 0;
  std::string keyDescription;     // for "C": column 6 of its entry, "\3\A" after it
};

// The keyed files of the shop's file parameter table (customer master, ticket master, daily
// transactions, customer charges) and the account cross-reference, whose files need not
// all exist.
std::vector<KeyedFile> ShopKeyedFiles(Context& ctx);

// The records of a data file as they are on the disk.
struct DataRecords {
  std::vector<std::string> records;  // records[0] is record 1
  int tailBytes = 0;                 // bytes of a record the file's end cuts (0: it ends whole)
};

// One keyed file as read.
struct KeyedData {
  KeyedFile file;
  bool dataPresent = false;    // the data file exists
  bool indexPresent = false;   // the index file exists
  std::string problem;         // why it could not be read whole; empty when it was
  int indexCode = 0;           // the kit's code of the open or the read of the index
  IndexContents index;
  bool indexRead = false;
  DataRecords data;
  bool dataRead = false;
};

// Everything the check looks at.
struct ShopData {
  std::string directory;
  std::vector<KeyedData> keyed;  // in ShopKeyedFiles order, each one present or not
  // The journal (entry 6): its records, record 1 the header.
  std::string journalPath;
  bool journalPresent = false;
  DataRecords journal;
  // A ticket save a station left half done (the pending-save note, read under the counter
  // lock): what identifies its ticket, empty when none; and whether the note could be read.
  std::string unfinishedSave;
  std::string pendingSavePath;
  bool pendingSaveRead = false;
  // The transactions left in flight by stations that no longer run.
  std::vector<UnfinishedIntent> unfinishedIntents;
  // The log of a journal update stopped half way, when one is there.
  std::string updateLogPath;
  bool updateLogPresent = false;

  const KeyedData* Find(KeyedKind kind) const;
};

// Reads every file of a shop opened as a ShopContext (its file parameter table loaded):
// false with the reason when a file cannot be read at all (another program holds it for
// itself, say). A file missing or damaged is no failure: it is described in ShopData.
bool ReadShop(ShopContext& shop, ShopData& data, std::string& error);
// Reads the records of a data file at a DOS path through the shop's files seam, claimed as
// a station claims it; false with the reason when it cannot be opened or read.
bool ReadDataRecords(Context& ctx, int fileNumber, const std::string& dosPath, int recordLength,
                     DataRecords& records, std::string& error);

// Whether a record of a record-value file holds no values (never written, or blanked).
bool IsBlankRecord(const std::string& bytes);
// The stamp MMDDYYhhmm (or a date MMDDYY) as YYYYMMDDhhmm for comparing moments; empty when
// it is no date. Two-digit years from 80 are 19YY, the others 20YY.
std::string SortableStamp(const std::string& stamp);

// A posting of the daily transaction file.
struct StampedPosting {
  int record = 0;
  TransactionRecord r;
  std::string when;  // SortableStamp of its stamp
};
// The postings of the transaction file's records (those with a transaction's 23 values).
std::vector<StampedPosting> PostingsOf(const DataRecords& records);

// A ticket record of the ticket master that holds a ticket (status 1-3, a ticket number,
// a department 0-9).
struct TicketOnFile {
  int record = 0;
  TicketRecord t;
};
std::vector<TicketOnFile> TicketsOf(const DataRecords& records);
// The three keys of a ticket, as the counter keys it under its own status.
std::vector<std::string> TicketKeysOf(Context& ctx, const TicketRecord& ticket);
// The two keys of a customer record (its code, its name key); none for a record that holds
// no customer (no code).
std::vector<std::string> CustomerKeysOf(const std::string& bytes);

// The records of a keyed file that are to be keyed, and their keys, from the data records
// alone (the index is not looked at): what a rebuild puts into a new index. A ticket record
// is left out when it is a copy of another record's ticket (the copy a void used to leave
// behind: the one with the highest status is kept), and when it is an open ticket whose
// save never finished: nothing of its number posted at or after its drop-in, in a
// transaction file that began before it.
std::map<int, std::vector<std::string>> KeysToBuild(Context& ctx, const ShopData& data, KeyedKind kind);

// The earliest moment among the postings; empty when there are none.
std::string FirstPostingMoment(const std::vector<StampedPosting>& postings);

}  // namespace tk
