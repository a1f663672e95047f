// SaveTicket step by step under the counter lock: the number handed out, the ticket's keys,
// record and posting made as one logged transaction (data/intent_log.h), so that a save cut
// short anywhere is undone, here or by the next station. The pending-save note beside the
// department file is what saves kept before: one left behind is still settled (completed
// or undone) by the next station to hold the counter lock.
#include "counter/ticket_save.h"

#include <algorithm>

#include "context/program_context.h"
#include "counter/posting.h"
#include "counter/ready_notices.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/record_fields.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/ticket_totals.h"
#include "data/transaction_record.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "platform/sequential_file.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {

namespace {

// The pending-save note: one record in the department file's directory, open for the run.
constexpr int kPendingSaveFile = 14;
constexpr int kPendingSaveLength = 256;
constexpr const char* kPendingSaveName = "TKSAVE.PND";
constexpr const char* kInFlight = "1";
// Values of the note, in record order.
namespace note_value {
constexpr int kState = 1;
constexpr int kKeyList = 2;
constexpr int kNumberKey = 3;
constexpr int kTicketNumber = 4;
constexpr int kDepartmentIndex = 5;
constexpr int kCustomerCode = 6;
constexpr int kDropInStamp = 7;
constexpr int kOperator = 8;
constexpr int kStation = 9;
}  // namespace note_value

constexpr const char* kNumberZeroMessage = " * Error Sequential Ticket Number=0 * ";
// A write or sync of the save failed: what was written of it is undone.
constexpr const char* kDiskErrorMessage = " * Disk Error - Ticket Not Saved * ";
// The drop-in's name in the intent log and the messages of its recovery.
constexpr const char* kDropInIntent = "Drop-In";

// Kit codes of a disk that refuses writes.
bool IsDiskErrorCode(int code) { return code == index_code::kDiskFull || code == index_code::kWriteError; }
// Ticket statuses a handed-out number is checked against.
constexpr int kKeyStatuses[] = {kTicketOpen, kTicketPickedUp, kTicketVoided};

bool OpenPendingSave(Context& ctx) {
  if (DataFile(ctx, kPendingSaveFile)) return true;
  return OpenRandomFile(ctx, kPendingSaveFile, PendingSavePath(ctx), kPendingSaveLength);
}

// Clears the note and puts that on the disk: a note that survived a power cut would be
// settled again later, after the ticket it names may have changed.
void ClearNote(Context& ctx) {
  if (OpenPendingSave(ctx) && WriteRecord(ctx, kPendingSaveFile, 1, std::string(kPendingSaveLength, '\0')))
    SaveRecordWrites(ctx, kPendingSaveFile);
}

// Key 1 of a ticket number in a department under a status digit.
std::string NumberKey(int status, const std::string& ticketNumber, int departmentIndex) {
  return std::to_string(status) + FitText(ticketNumber, kTicketNumberWidth, Justify::kRight) +
         std::to_string(departmentIndex);
}

// The key the last command found, up to length characters; "" after a miss.
std::string FoundKey(Context& ctx, int length) {
  if (ctx.index.IndexStatus != 0) return "";
  int position = 1;
  ReadFoundKey(ctx, position, length);
  return ctx.index.FoundKey;
}

// The records of an open keyed file whose key under index 1 is exactly key.
std::vector<int> RecordsOfKey(Context& ctx, int fileNumber, const std::string& key) {
  std::vector<int> records;
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "S", fileNumber, key);
  while (ctx.index.IndexStatus == 0 && FoundKey(ctx, static_cast<int>(key.size()) + 1) == key) {
    records.push_back(ctx.index.IndexRecord);
    NextKeyCommand(ctx, "A", fileNumber, key);
  }
  return records;
}

// Whether any ticket of the department holds the number under any status.
bool NumberInUse(Context& ctx, const std::string& ticketNumber, int departmentIndex) {
  for (int status : kKeyStatuses) {
    ctx.index.IndexKeyNumber = "1";
    KeyedCommand(ctx, "S", kTicketMasterFile, NumberKey(status, ticketNumber, departmentIndex));
    if (ctx.index.IndexStatus == 0) return true;
  }
  return false;
}

// Whether an open ticket of the department holds the number.
bool OpenInDepartment(Context& ctx, const std::string& ticketNumber, int departmentIndex) {
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "S", kTicketMasterFile, NumberKey(kTicketOpen, ticketNumber, departmentIndex));
  return ctx.index.IndexStatus == 0;
}

// Step 1: the counter lock, waited for while another station's save holds it, with the
// posting section's "Stand By" message once the wait is more than a moment. False when the
// lock cannot be had at all.
bool TakeCounterLock(Context& ctx) {
  int status = 0;
  LogRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
  if (status != 0) return false;
  LockSet(ctx, status, 1);
  if (status != 0 && ctx.os.network) {
    ShowMessage(ctx, kCounterLockedMessage);
    // No key is read while waiting, so the message is put on the terminal now.
    if (ctx.os.console) ctx.os.console->Refresh();
    LockSetWaiting(ctx, status);
  }
  if (status == 0) return true;
  ClearRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
  return false;
}

void ReleaseCounterLock(Context& ctx) {
  int status = 0;
  ClearRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
}

// A failed save: the lock let go first, so no other station waits while the clerk reads
// what went wrong (held back meanwhile) and the failure.
void FailSave(Context& ctx, HoldMessages& held, const std::string& message, bool bell) {
  ReleaseCounterLock(ctx);
  held.Release();
  if (bell) SoundBell(ctx);
  if (!message.empty()) {
    ShowMessage(ctx, message);
    WaitEsc(ctx);
  }
  ctx.screen.FieldResult = "ESC";
}

// Step 3: the next number of the department's counter (or record 20's), passing over
// numbers some ticket of the department already holds (a typed number, a counter set back)
// so that the counter never gives a number twice. False when no counter gave one.
bool TakeFreeNumber(Context& ctx, int department, std::string& ticketNumber) {
  std::string number;
  // The look-ups share one read of the index: under the counter lock no other station
  // gives a ticket of the department a new number meanwhile.
  ReadWalk lookUps(ctx, kTicketMasterFile);
  while (HandOutTicketNumber(ctx, department, number)) {
    if (!NumberInUse(ctx, number, department - 1)) {
      ticketNumber = number;
      return true;
    }
  }
  return false;
}

// Whether a ticket record is the one a note describes.
bool RecordMatchesNote(const TicketRecord& t, const RecordValues& note) {
  return t.TicketStatus == kTicketOpen &&
         FitText(t.TicketNumber, kTicketNumberWidth, Justify::kRight) ==
             FitText(note.Text(note_value::kTicketNumber), kTicketNumberWidth, Justify::kRight) &&
         t.DepartmentIndex == note.Integer(note_value::kDepartmentIndex) &&
         FitText(UpperCase(t.CustomerCode), 10, Justify::kLeft) ==
             FitText(UpperCase(note.Text(note_value::kCustomerCode)), 10, Justify::kLeft) &&
         t.DropInStamp == note.Text(note_value::kDropInStamp);
}

// Writes a record of the open transaction file as blank, as if never written.
bool BlankTransactionRecord(Context& ctx, int record) {
  const int length = DataFile(ctx, kTransactionFile)->file.RecordLength();
  return WriteRecord(ctx, kTransactionFile, record, std::string(length, '\0'));
}

// Blanks the records of the transaction file that hold the posting (key and stamp) but
// that no key leads to: a power cut before a save's last syncs can keep the record of a
// posting and lose its key, and whoever reads the file through would count it.
void BlankUnkeyedPostings(Context& ctx, const std::string& key, const std::string& stamp,
                          const std::vector<int>& keyed) {
  OpenDataFile* file = DataFile(ctx, kTransactionFile);
  if (!file) return;
  bool blanked = false;
  for (int record = 1; record <= file->file.RecordCount(); ++record) {
    if (std::find(keyed.begin(), keyed.end(), record) != keyed.end()) continue;
    const TransactionRecord r = TransactionFromValues(ReadRecordValues(ctx, kTransactionFile, record));
    if (r.TransactionKey == key && r.Stamp == stamp) blanked = BlankTransactionRecord(ctx, record) || blanked;
  }
  if (blanked) SaveRecordWrites(ctx, kTransactionFile);
}

// The drop-in postings of the note's ticket in the transaction file. A transaction key
// whose record was never written (its station died between the two) is deleted; so is the
// posting itself when undo is set (its record blanked first, as if never written), for a
// ticket that is not saved; a record of the posting without its key is blanked. True when
// a posting of the ticket is left.
bool SettlePosting(Context& ctx, const RecordValues& note, bool undo) {
  ResolveFileParameters(ctx, kTransactionEntry);
  const std::string dataPath = ctx.config.DataPath;
  OpenKeyedFile(ctx, 0, kTransactionFile);
  const std::string key = MakeTransactionKey(transaction_code::kDropIn,
                                             static_cast<int>(note.Integer(note_value::kDepartmentIndex)),
                                             note.Text(note_value::kTicketNumber));
  const std::string stamp = note.Text(note_value::kDropInStamp);
  bool posted = false;
  const std::vector<int> keyed = RecordsOfKey(ctx, kTransactionFile, key);
  std::vector<int> removed;
  for (int record : keyed) {
    const TransactionRecord r = TransactionFromValues(ReadRecordValues(ctx, kTransactionFile, record));
    // Matched by its key and stamp rather than the record number, which a journal update
    // may have changed since.
    const bool ours = r.TransactionKey == key && r.Stamp == stamp;
    if (r.TransactionKey != key) {
      removed.push_back(record);
    } else if (ours && undo) {
      // Blanked on the disk before its key goes: a key never leads to nothing but a blank.
      if (BlankTransactionRecord(ctx, record) && SaveRecordWrites(ctx, kTransactionFile))
        removed.push_back(record);
      else
        posted = true;
    } else if (ours) {
      posted = true;
    }
  }
  for (int record : removed) {
    ctx.index.IndexRecord = record;
    KeyedCommand(ctx, "D", kTransactionFile, KeyList({key}));
  }
  BlankUnkeyedPostings(ctx, key, stamp, keyed);
  CloseDataFile(ctx, kTransactionFile);
  FileCommand(ctx, "K", kTransactionFile);
  ReleaseFile(ctx, dataPath);
  return posted;
}

// Posts the drop-in of a ticket record as the station of the note did.
void PostForNote(Context& ctx, int ticketRecord, const RecordValues& note) {
  const std::string stamp = ctx.date.Stamp;
  const int operatorId = ctx.shell.OperatorId;
  const std::string station = ctx.config.ConfigurationTable[7];
  ReadTicket(ctx, ticketRecord);
  ctx.ticket.CurrentTicketRecord = ticketRecord;
  ctx.transaction = TransactionState{};
  ctx.transaction.TransactionCode = transaction_code::kDropIn;
  ctx.date.Stamp = note.Text(note_value::kDropInStamp);
  ctx.shell.OperatorId = static_cast<int>(note.Integer(note_value::kOperator));
  ctx.config.ConfigurationTable[7] = note.Text(note_value::kStation);
  PostTransaction(ctx);
  ctx.date.Stamp = stamp;
  ctx.shell.OperatorId = operatorId;
  ctx.config.ConfigurationTable[7] = station;
}

// Completes or undoes the ticket of a note: its record written, it gets its posting; its
// keys without their record, they are deleted, and a posting made of it too (a later
// look-up shows it was never saved).
void SettleNote(Context& ctx, const RecordValues& note) {
  const std::string keys = note.Text(note_value::kKeyList);
  for (int record : RecordsOfKey(ctx, kTicketMasterFile, note.Text(note_value::kNumberKey))) {
    if (RecordMatchesNote(DecodeTicket(ReadRecord(ctx, kTicketMasterFile, record)), note)) {
      if (!SettlePosting(ctx, note, false)) PostForNote(ctx, record, note);
      // Its ready notice, when the station stopped before it was queued.
      ReadTicket(ctx, record);
      QueueReadyNotice(ctx);
      return;
    }
    // The delete takes the keys only from the record that holds all three of them.
    ctx.index.IndexRecord = record;
    KeyedCommand(ctx, "D", kTicketMasterFile, keys);
    if (ctx.index.IndexStatus == 0) break;
  }
  SettlePosting(ctx, note, true);
}

}  // namespace

std::string PendingSavePath(Context& ctx) {
  ResolveFileParameters(ctx, kDepartmentEntry);
  const std::string& data = ctx.config.DataPath;
  const size_t end = data.find_last_of(":\\/");
  return (end == std::string::npos ? "" : data.substr(0, end + 1)) + kPendingSaveName;
}

std::string UnfinishedSave(Context& ctx) {
  if (!ctx.os.files->Exists(PendingSavePath(ctx)) || !OpenPendingSave(ctx)) return "";
  const RecordValues note = ReadRecordValues(ctx, kPendingSaveFile, 1);
  CloseDataFile(ctx, kPendingSaveFile);
  if (note.Text(note_value::kState) != kInFlight) return "";
  return "ticket " + Trim(note.Text(note_value::kTicketNumber)) + " of department " +
         std::to_string(note.Integer(note_value::kDepartmentIndex) + 1) + ", station " +
         Trim(note.Text(note_value::kStation));
}

void FinishUnfinishedSave(Context& ctx) {
  if (!ctx.os.files->Exists(PendingSavePath(ctx)) || !OpenPendingSave(ctx)) return;
  const RecordValues note = ReadRecordValues(ctx, kPendingSaveFile, 1);
  if (note.Text(note_value::kState) != kInFlight) return;
  const TicketState ticket = ctx.ticket;
  const TransactionState transaction = ctx.transaction;
  const IndexState index = ctx.index;
  SettleNote(ctx, note);
  ClearNote(ctx);
  ctx.ticket = ticket;
  ctx.transaction = transaction;
  ctx.index = index;
}

void CheckUnfinishedSave(Context& ctx) {
  HoldMessages held(ctx);
  int status = 0;
  LogRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
  LockSet(ctx, status, 0);
  if (status == 0) FinishUnfinishedSave(ctx);
  ReleaseCounterLock(ctx);
  held.Release();
  // Any transaction cut short, a save's included, is undone through its intent log.
  RecoverAndTell(ctx);
}

void SaveTicket(Context& ctx) {
  TicketState& t = ctx.ticket;
  const int department = ctx.dropIn.Department;
  // 1. The counter lock; without it a number could be handed out twice.
  if (!TakeCounterLock(ctx)) {
    SoundBell(ctx);
    ShowMessage(ctx, kCounterLockFailedMessage);
    WaitEsc(ctx);
    ctx.screen.FieldResult = "ESC";
    return;
  }
  // No other station waits on this clerk: what goes wrong is told once the lock is let go.
  HoldMessages held(ctx);
  FinishUnfinishedSave(ctx);
  // 2. Totals and sales tax, at the rate of the ticket's own department.
  t.DepartmentIndex = department - 1;
  t.TicketPieces = SumItemPieces(t);
  TotalTicket(ctx);
  // 3. The number; a typed one (or the one fixed before item entry) stays otherwise.
  std::string number;
  const bool handedOut = TakeFreeNumber(ctx, department, number);
  if (handedOut) t.TicketNumber = number;
  // 4. No number at all.
  if (IntegerValueOf(t.TicketNumber) == 0) return FailSave(ctx, held, kNumberZeroMessage, false);
  // A typed number was checked before item entry; another station may have saved it since.
  if (!handedOut && OpenInDepartment(ctx, t.TicketNumber, department - 1)) {
    return FailSave(ctx, held, " * " + Trim(ctx.departments.DepartmentName[department]) + " Ticket " +
                             Trim(t.TicketNumber) + " Already Dropped In - Ticket Not Saved * ",
                    true);
  }
  // 5. The ticket's own fields.
  t.TicketStatus = kTicketOpen;
  t.CustomerCode = ctx.customer.CustomerCode;
  MakeNameKey(ctx.customer.LastName, ctx.customer.FirstName, t.NameKey);
  Now(ctx);
  t.DropInStamp = ctx.date.Stamp;
  t.DropInOperator = ctx.shell.OperatorId;
  // 6. The keys, the record and the posting as one logged transaction: each change on the
  // disk in the station's intent log before it is made, so that whatever stops the save
  // part-way is undone, here or by the next station.
  BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
  if (!BeginIntent(ctx, kDropInIntent)) return FailSave(ctx, held, kDiskErrorMessage, true);
  // 8-9. Keys, record, posting and the transaction's commit mark reach the disk together
  // at the commit.
  std::string failure;
  if (!InsertTicket(ctx)) {
    failure = IsDiskErrorCode(ctx.index.IndexStatus)
                  ? kDiskErrorMessage
                  : "Error " + Decimal::FromInteger(ctx.index.IndexStatus).ToNumberText() + " Adding Invoice";
  } else {
    ctx.transaction.TransactionCode = transaction_code::kDropIn;
    // Without its posting the ticket is not saved.
    if (!PostTransaction(ctx)) failure = kDiskErrorMessage;
  }
  if (failure.empty() && !CommitIntent(ctx)) failure = kDiskErrorMessage;
  if (!failure.empty()) {
    UndoIntent(ctx);
    t.CurrentTicketRecord = 0;
    return FailSave(ctx, held, failure, true);
  }
  // A ticket complete from its drop-in gets its ready notice once the save is whole on the
  // disk; a save undone has none.
  QueueReadyNotice(ctx);
  // 7. The other stations may save again.
  ReleaseCounterLock(ctx);
  held.Release();
  ctx.screen.FieldResult.clear();
}

}  // namespace tk
