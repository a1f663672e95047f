// PostTransaction step by step: the record filled from the current ticket and payment
// fields, the exclusive section on the ticket master and department file, the charge of a
// billed pick-up (to a house account through "ObC3" when the customer's class has one),
// the transaction itself, the flush after the section, and the masters as the other
// stations left them.
#include "counter/posting.h"

#include <optional>

#include "context/program_context.h"
#include "data/account_tables.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/record_fields.h"
#include "data/transaction_record.h"
#include "platform/file_system.h"
#include "platform/sequential_file.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr const char* kChargeEntryType = "4";
constexpr const char* kRecordingError = " * Error Recording Transaction * ";
constexpr const char* kCrossReferenceExtensions[] = {".Mas", ".Idx", ".Map"};

// The ticket number as posting leaves it: right-justified in 6, "0" when empty or zero.
void JustifyTicketNumber(TicketState& t) {
  if (IntegerValueOf(t.TicketNumber) == 0) t.TicketNumber = "0";
  t.TicketNumber = FitText(t.TicketNumber, 6, Justify::kRight);
}

// Whether a transaction of the code takes or moves money and so carries the payment fields:
// a pick-up (the commit's payment), a prepayment, a drawer exchange. A drop-in, a rack, an
// adjust or a void carries none, whatever an earlier transaction left in them.
bool CarriesPayment(const std::string& code) {
  return code == transaction_code::kCashPickUp || code == transaction_code::kBilledPickUp ||
         code == transaction_code::kPrepayment || code == transaction_code::kDrawerExchange;
}

// Step 2: the 23 values from the current ticket, the payment fields and the station.
void FillTransactionRecord(Context& ctx) {
  TicketState& t = ctx.ticket;
  TransactionState& x = ctx.transaction;
  JustifyTicketNumber(t);
  const std::string& code = x.TransactionCode;
  Decimal amount = t.TicketTotal;
  if (code == transaction_code::kCashPickUp || code == transaction_code::kBilledPickUp)
    amount = t.TicketTotal + t.PrepaidAmount;
  else if (code == transaction_code::kPrepayment)
    amount = -t.PrepaidAmount;
  // The tax part is the posted amount's share of the ticket's tax, so it carries the
  // amount's sign: a negative adjustment, a prepayment paid back or taken back out, a refund
  // of an overpaid balance each take tax off the day.
  Decimal tax = t.SalesTax;
  if (!t.TicketTotal.IsZero()) tax = (amount * t.SalesTax / t.TicketTotal).Round(2);
  TransactionRecord& r = x.Record;
  r = TransactionRecord{};
  r.NameKey = t.NameKey;
  r.TransactionKey = MakeTransactionKey(code, t.DepartmentIndex, t.TicketNumber);
  r.TransactionCode = code;
  r.DepartmentIndex = t.DepartmentIndex;
  r.TicketNumber = t.TicketNumber;
  r.CustomerCode = t.CustomerCode;
  r.Stamp = ctx.date.Stamp;
  r.OperatorId = ctx.shell.OperatorId;
  r.Location = t.Location;
  r.TicketPieces = t.TicketPieces;
  r.TicketStatus = t.TicketStatus;
  r.TaxPart = tax;
  r.PostedAmount = amount;
  r.TicketRecord = t.CurrentTicketRecord;
  if (CarriesPayment(code)) {
    r.AmountTendered = x.AmountTendered;
    r.ChangeGiven = x.ChangeGiven;
    r.PayMethod = x.PayMethod;
    r.PayReference = x.PayReference;
  }
  r.Station = Trim(ctx.config.ConfigurationTable[7]);
}

// Inserts one key into an open keyed file and writes the record's values where the index
// put it. Nothing is written for a key the index refused (it has shown why); a record that
// does not fit, or does not reach the disk, takes its key out again.
bool InsertAndWrite(Context& ctx, int fileNumber, const std::string& key, const RecordValues& values) {
  OpenDataFile* file = DataFile(ctx, fileNumber);
  std::string bytes, error;
  if (!file || !EncodeRecordValues(values, file->file.RecordLength(), bytes, error)) {
    ReportToClerk(ctx, kRecordingError);
    return false;
  }
  if (IntentOpen(ctx)) {
    // Inside a logged transaction a failure is undone with the rest of it.
    if (LoggedInsert(ctx, fileNumber, KeyList({key}), bytes)) return true;
    if (ctx.index.IndexStatus == 0) ReportToClerk(ctx, kRecordingError);
    return false;
  }
  KeyedCommand(ctx, "I", fileNumber, KeyList({key}));
  if (ctx.index.IndexStatus != 0) return false;
  if (WriteRecord(ctx, fileNumber, ctx.index.IndexRecord, bytes)) return true;
  KeyedCommand(ctx, "D", fileNumber, KeyList({key}));
  ReportToClerk(ctx, kRecordingError);
  return false;
}

// Closes a keyed file opened for one posting: data file, index, and this station's claim.
void CloseKeyedFile(Context& ctx, int fileNumber, const std::string& dataPath) {
  CloseDataFile(ctx, fileNumber);
  FileCommand(ctx, "K", fileNumber);
  ReleaseFile(ctx, dataPath);
}

// The house account of the customer's class in the account cross-reference: code and
// name of the account; false when the class has none or the files are missing.
bool LookUpHouseAccount(Context& ctx, std::string& accountCode, std::string& accountName) {
  const CustomerRecord& c = ctx.customer;
  if (Trim(c.AccountGroup).empty()) return false;
  const std::string name = CrossReferenceName(ctx);
  for (const char* extension : kCrossReferenceExtensions)
    if (!ctx.os.files->Exists(name + extension)) return false;
  ctx.index.IndexCommand = "O\\" + QuoteKey(name + ".Idx") + "\\" + std::to_string(kCrossReferenceFile);
  RunIndexCommand(ctx);
  OpenRandomFile(ctx, kCrossReferenceFile, name + ".Mas", kCrossReferenceRecordLength);
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "G", kCrossReferenceFile, FitText(c.CustomerClass, 2, Justify::kRight));
  bool found = false;
  if (ctx.index.IndexStatus == 0) {
    int position = 1;
    ReadFoundKey(ctx, position, kCrossReferenceKeyLength);
    const std::string key = LeftJustified(ctx.index.FoundKey, kCrossReferenceKeyLength);
    found = Trim(key.substr(0, 2)) == c.CustomerClass;
    if (found) {
      // The code as the counter holds a customer's code: trimmed when it is a phone code.
      accountCode = key.substr(2, 10);
      if (IsPositiveNumber(accountCode.substr(0, 7))) accountCode = Trim(accountCode);
      accountName = key.substr(12, 10);
    }
  }
  CloseKeyedFile(ctx, kCrossReferenceFile, name + ".Mas");
  return found;
}

// Step 4: the charge of a billed pick-up, to the customer's own account or its house
// account. IndexRecord is as it was before.
bool PostCharge(Context& ctx) {
  const CustomerRecord& c = ctx.customer;
  const TicketState& t = ctx.ticket;
  const TransactionRecord& r = ctx.transaction.Record;
  const int savedRecord = ctx.index.IndexRecord;
  std::string accountName;
  MakeNameKey(c.LastName, c.FirstName, accountName);
  std::string accountCode = c.CustomerCode;
  std::string reference = c.FirstName.substr(0, 1) + c.LastName.substr(0, 1) + t.TicketNumber;
  std::string houseCode, houseName;
  if (c.CustomerClass == c.AccountGroup && LookUpHouseAccount(ctx, houseCode, houseName)) {
    accountCode = houseCode;
    accountName = houseName;
    ShowMessage(ctx, "CHARGE POSTED TO: " + accountName);
  } else {
    reference = t.TicketNumber;
  }
  ResolveFileParameters(ctx, kChargesEntry);
  const std::string dataPath = ctx.config.DataPath;
  OpenKeyedFile(ctx, 0, kChargesFile);
  ChargeRecord charge;
  charge.StoreNumber = ctx.config.ConfigurationTable[4];
  charge.CustomerCode = accountCode;
  charge.NameKey = accountName;
  charge.EntryType = kChargeEntryType;
  charge.Date = r.Stamp.substr(0, 6);
  charge.DepartmentIndex = t.DepartmentIndex;
  charge.Reference = reference;
  charge.OperatorNumber = ctx.shell.OperatorId;
  charge.Pieces = t.TicketPieces;
  charge.DiscountRate = t.DiscountRate;
  charge.SalesTax = r.TaxPart;
  charge.Amount = r.PostedAmount;
  std::string key;
  MakeChargeKey(accountCode, kChargeEntryType, reference, key);
  const bool written = InsertAndWrite(ctx, kChargesFile, key, ChargeValues(charge));
  CloseKeyedFile(ctx, kChargesFile, dataPath);
  ctx.index.IndexRecord = savedRecord;
  return written;
}

// Step 5: the transaction record in the daily transaction file, under its file lock.
// IndexRecord is left as the insert gave it.
bool RecordTransaction(Context& ctx) {
  ResolveFileParameters(ctx, kTransactionEntry);
  const std::string dataPath = ctx.config.DataPath;
  OpenKeyedFile(ctx, 0, kTransactionFile);
  int status = 0;
  UpdateFileSize(ctx, status, kTransactionFile);
  LogRecord(ctx, status, kTransactionFile, 0);
  LockSet(ctx, status, 1);
  const TransactionRecord& r = ctx.transaction.Record;
  const bool written = InsertAndWrite(ctx, kTransactionFile, r.TransactionKey, TransactionValues(r));
  const int record = ctx.index.IndexRecord;
  ClearRecord(ctx, status, kTransactionFile, 0);
  CloseKeyedFile(ctx, kTransactionFile, dataPath);
  ctx.index.IndexRecord = record;
  return written;
}

// Step 7: a master as the other stations left it. Its appended records are made visible
// first. On a local disk the open master already reads what others wrote (each read is a
// pread of the file as it stands, its record count comes from its size at every count,
// every index command reads the index as last committed, and the open keeps this
// station's claim, so a journal update still finds it in use), so it stays open; on a
// network share only a new open shows the other stations' writes, so it is closed and
// opened again there, and when it is not open. The file parameters are left resolved to
// its entry either way.
void RefreshMaster(Context& ctx, int entry, int fileNumber, void (*open)(RecordLayer&)) {
  int status = 0;
  UpdateFileSize(ctx, status, fileNumber);
  if (DataFile(ctx, fileNumber) && !SeesOtherStationsOnlyAtOpen(ctx, fileNumber)) {
    ResolveFileParameters(ctx, entry);
    return;
  }
  FileCommand(ctx, "K", fileNumber);
  CloseDataFile(ctx, fileNumber);
  ResolveFileParameters(ctx, entry);
  ReleaseFile(ctx, ctx.config.DataPath);
  open(ctx);
}

}  // namespace

bool PostTransaction(Context& ctx) {
  // 1. What is being recorded.
  ShowMessage(ctx, " RECORDING " + Trim(ctx.ticket.TicketNumber) + " ");
  // 2. The transaction record.
  FillTransactionRecord(ctx);
  // 3. One station at a time from here; what goes wrong meanwhile is told once it is over.
  HoldMessages held(ctx);
  // Outside a logged transaction the posting's writes (the index commits and the records)
  // reach the disk in one flush after the section: the other stations post meanwhile, and
  // their flushes go to the disk beside this one. A logged transaction's commit makes them
  // durable with the rest of it.
  std::optional<RecordSyncGroup> flush;
  if (!IntentOpen(ctx)) flush.emplace(ctx, IndexCommits::kInBatch);
  EnterExclusiveSection(ctx, kTicketMasterFile, kDepartmentFile);
  // 4. A billed pick-up is charged to an account.
  bool charged = true;
  if (ctx.transaction.TransactionCode == transaction_code::kBilledPickUp) charged = PostCharge(ctx);
  // 5. The transaction itself.
  const bool recorded = RecordTransaction(ctx);
  const int record = ctx.index.IndexRecord;
  // 6. The other stations may post again.
  LeaveExclusiveSection(ctx, kTicketMasterFile, kDepartmentFile);
  // Nothing is saved before the flush: one that fails is told as a posting not recorded.
  const bool flushed = !flush || flush->End();
  if (!flushed && charged && recorded) ReportToClerk(ctx, kRecordingError);
  held.Release();
  // 7. Both masters as the other stations left them.
  RefreshMaster(ctx, kTicketMasterEntry, kTicketMasterFile, OpenTicketMaster);
  RefreshMaster(ctx, kCustomerMasterEntry, kCustomerMasterFile, OpenCustomerMaster);
  ctx.index.IndexRecord = record;
  return charged && recorded && flushed;
}

}  // namespace tk
