// Reading a shop's files for the owner's commands: each index whole from one snapshot, then
// its data records, under the claims a station takes; the pending-save note under the
// counter lock a save holds; and the keys the live records of each keyed file are to have.
#include "shop_snapshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "context/program_context.h"
#include "counter/ticket_save.h"
#include "customer_book.h"
#include "data/account_tables.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/journal_record.h"
#include "data/journal_update_log.h"
#include "data/record_fields.h"
#include "platform/file_claims.h"
#include "platform/file_system.h"
#include "platform/network_shell.h"
#include "platform/sequential_file.h"
#include "shop_context.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// The master files of the file parameter table: entry, label, file number.
struct MasterEntry {
  KeyedKind kind;
  int entry;
  const char* label;
  int fileNumber;
};
constexpr MasterEntry kMasters[] = {
    {KeyedKind::kCustomers, kCustomerMasterEntry, "customer master", kCustomerMasterFile},
    {KeyedKind::kTickets, kTicketMasterEntry, "ticket master", kTicketMasterFile},
    {KeyedKind::kTransactions, kTransactionEntry, "daily transactions", kTransactionFile},
    {KeyedKind::kCharges, kChargesEntry, "customer charges", kChargesFile},
};
// File numbers the reading opens its other files under.
constexpr int kJournalReadFile = 7;
// How long the pending-save note waits for a save under way (ticks of 1/18 s): a save
// holds the counter lock for a moment only.
constexpr int kCounterLockTicks = 5 * kTicksPerSecond;

std::string FileText(int number) { return std::to_string(number); }
std::string OneLineOf(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The kit's code for a failed open or read, in words.
std::string KitWords(int code) {
  switch (code) {
    case index_code::kNotPresentOnOpen: return "its index or map file is missing";
    case index_code::kReadError: return "it is damaged (SQLite cannot read it)";
    case index_code::kBusy: return "another station held it past the wait";
    default: return "index kit code " + std::to_string(code);
  }
}

// Whether another program holds a host file for itself now (a journal update, a rebuild,
// an import): a claim is refused. The claim taken to ask is let go at once.
bool HeldElsewhere(ShopContext& shop, const std::string& hostPath) {
  FileClaims& claims = shop.network->Claims();
  if (!claims.Claim(hostPath)) return true;
  claims.Release(hostPath);
  return false;
}

// Bytes of the record the end of a file cuts (0 when it ends whole or is missing).
int TailBytes(const std::string& hostPath, int recordLength) {
  struct stat st;
  if (recordLength <= 0 || ::stat(hostPath.c_str(), &st) != 0) return 0;
  return static_cast<int>(st.st_size % recordLength);
}

// The latest moment anything of each ticket (department, number right in 6) was posted.
using TicketNumber = std::pair<int, std::string>;

std::map<TicketNumber, std::string> LastPosted(const std::vector<StampedPosting>& postings) {
  std::map<TicketNumber, std::string> last;
  for (const StampedPosting& p : postings) {
    if (p.r.TransactionCode == transaction_code::kDrawerExchange) continue;
    std::string& when = last[{p.r.DepartmentIndex, FitText(Trim(p.r.TicketNumber), 6, Justify::kRight)}];
    if (p.when > when) when = p.when;
  }
  return last;
}

// Whether an open ticket record is one whose save never finished: nothing of its number
// posted at or after its drop-in, in transactions that began at or before it (firstPosting:
// the earliest SortableStamp among them, empty when there are none).
bool IsUnsavedTicket(const TicketRecord& t, const std::map<TicketNumber, std::string>& lastPosted,
                     const std::string& firstPosting) {
  if (t.TicketStatus != kTicketOpen) return false;
  const std::string when = SortableStamp(t.DropInStamp);
  if (when.empty() || firstPosting.empty() || when < firstPosting) return false;
  auto it = lastPosted.find({t.DepartmentIndex, FitText(Trim(t.TicketNumber), 6, Justify::kRight)});
  return it == lastPosted.end() || it->second < when;
}

// Reads one keyed file: its index from one snapshot, then its records; false (with the
// reason) only when another program holds one of its files for itself.
bool ReadKeyed(ShopContext& shop, const KeyedFile& f, KeyedData& d, std::string& error) {
  Context& ctx = shop.ctx;
  d.file = f;
  d.dataPresent = shop.files->Exists(f.dataPath);
  d.indexPresent = shop.files->Exists(f.indexPath);
  for (const std::string& path : {f.indexPath, f.dataPath}) {
    const std::string host = shop.files->HostPath(path);
    if (shop.files->Exists(path) && HeldElsewhere(shop, host)) {
      error = path + " is held by another program for itself (a journal update, a rebuild or an import is "
                     "running): check again once it is done";
      return false;
    }
  }
  IndexKit& kit = *shop.kit;
  if (d.indexPresent) {
    int record = 0, position = 0;
    d.indexCode = kit.Run("O\\" + QuoteKey(f.indexPath) + "\\" + FileText(f.fileNumber), record, position);
    if (d.indexCode == index_code::kOk) {
      // Keys read only in part are not compared with the records: the damage is told alone.
      d.indexCode = kit.ReadContents(f.fileNumber, d.index);
      d.indexRead = d.indexCode == index_code::kOk;
      if (!d.indexRead) d.problem = "index " + f.indexPath + " cannot be read whole: " + OneLineOf(d.index.problem);
      kit.Run("K\\" + FileText(f.fileNumber), record, position);
    } else {
      d.problem = "index " + f.indexPath + " cannot be opened: " +
                  (!kit.Problem().empty() ? kit.Problem() : KitWords(d.indexCode));
    }
  }
  if (d.dataPresent) {
    std::string why;
    d.dataRead = ReadDataRecords(ctx, f.fileNumber, f.dataPath, f.recordLength, d.data, why);
    if (!d.dataRead && d.problem.empty()) d.problem = why;
  }
  return true;
}

// The pending-save note, read under the counter lock (file 13, record 20) so that no save is
// under way while it is read: a save holds the lock from its note to its end.
void ReadPendingSave(ShopContext& shop, ShopData& data) {
  Context& ctx = shop.ctx;
  data.pendingSavePath = PendingSavePath(ctx);
  ResolveFileParameters(ctx, kDepartmentEntry);
  const std::string departments = ctx.config.DataPath;
  if (!shop.files->Exists(departments) ||
      !OpenRandomFile(ctx, kDepartmentFile, departments, ctx.config.RecordLength))
    return;
  int status = 0;
  LogRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
  LockSet(ctx, status, kCounterLockTicks);
  if (status == 0) {
    data.unfinishedSave = UnfinishedSave(ctx);
    data.pendingSaveRead = true;
  }
  ClearRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
  CloseDataFile(ctx, kDepartmentFile);
}

}  // namespace

const KeyedData* ShopData::Find(KeyedKind kind) const {
  for (const KeyedData& d : keyed)
    if (d.file.kind == kind) return &d;
  return nullptr;
}

std::vector<KeyedFile> ShopKeyedFiles(Context& ctx) {
  std::vector<KeyedFile> files;
  for (const MasterEntry& m : kMasters) {
    ResolveFileParameters(ctx, m.entry);
    if (ctx.config.RecordLength <= 0 || ctx.config.IndexPath.empty()) continue;
    KeyedFile f;
    f.kind = m.kind;
    f.label = m.label;
    f.fileNumber = m.fileNumber;
    f.dataPath = ctx.config.DataPath;
    f.indexPath = ctx.config.IndexPath;
    f.recordLength = ctx.config.RecordLength;
    f.keyDescription = Trim(ctx.config.KeyCountText);
    f.keyCount = static_cast<int>(IntegerValueOf(f.keyDescription));
    files.push_back(f);
  }
  const std::string name = CrossReferenceName(ctx);
  KeyedFile x;
  x.kind = KeyedKind::kCrossReference;
  x.label = "account cross-reference";
  x.fileNumber = kCrossReferenceFile;
  x.dataPath = name + ".Mas";
  x.indexPath = name + ".Idx";
  x.recordLength = kCrossReferenceRecordLength;
  x.keyCount = 1;
  x.keyDescription = "1";
  files.push_back(x);
  return files;
}

bool ReadDataRecords(Context& ctx, int fileNumber, const std::string& dosPath, int recordLength, DataRecords& records,
                     std::string& error) {
  records = DataRecords{};
  if (!ctx.os.files->Exists(dosPath) || !OpenRandomFile(ctx, fileNumber, dosPath, recordLength)) {
    error = dosPath + " cannot be opened";
    return false;
  }
  const RecordFile& file = DataFile(ctx, fileNumber)->file;
  const int count = file.RecordCount();
  records.records.reserve(static_cast<size_t>(count));
  bool ok = true;
  for (int r = 1; r <= count && ok; ++r) {
    std::string bytes;
    if (file.Read(r, bytes) == RecordRead::kFailed) {
      error = dosPath + " cannot be read at record " + std::to_string(r);
      ok = false;
    }
    records.records.push_back(std::move(bytes));
  }
  records.tailBytes = TailBytes(file.Path(), recordLength);
  CloseDataFile(ctx, fileNumber);
  return ok;
}

bool ReadShop(ShopContext& shop, ShopData& data, std::string& error) {
  Context& ctx = shop.ctx;
  data = ShopData{};
  data.directory = shop.files->ShopDirectory();
  for (const KeyedFile& f : ShopKeyedFiles(ctx)) {
    KeyedData d;
    if (!ReadKeyed(shop, f, d, error)) return false;
    data.keyed.push_back(std::move(d));
  }
  ResolveFileParameters(ctx, kJournalEntry);
  if (ctx.config.RecordLength > 0) {
    data.journalPath = ctx.config.DataPath;
    const int length = ctx.config.RecordLength;
    data.journalPresent = shop.files->Exists(data.journalPath);
    std::string ignored;
    if (data.journalPresent) ReadDataRecords(ctx, kJournalReadFile, data.journalPath, length, data.journal, ignored);
  }
  ReadPendingSave(shop, data);
  data.unfinishedIntents = UnfinishedIntents(shop.ctx);
  data.updateLogPath = UpdateLogPath(ctx);
  data.updateLogPresent = shop.files->Exists(data.updateLogPath);
  return true;
}

bool IsBlankRecord(const std::string& bytes) { return DecodeRecordValues(bytes).texts.empty(); }

std::string SortableStamp(const std::string& stamp) {
  const std::string text = stamp.size() == 6 ? stamp + "0000" : stamp;
  if (text.size() != 10 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return "";
  auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  const int month = two(0), day = two(2), year = two(4), hour = two(6), minute = two(8);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return "";
  return std::string(year >= 80 ? "19" : "20") + text.substr(4, 2) + text.substr(0, 4) + text.substr(6, 4);
}

std::vector<StampedPosting> PostingsOf(const DataRecords& records) {
  std::vector<StampedPosting> postings;
  for (size_t i = 0; i < records.records.size(); ++i) {
    const RecordValues values = DecodeRecordValues(records.records[i]);
    if (values.texts.size() != static_cast<size_t>(kTransactionValues)) continue;
    StampedPosting p;
    p.record = static_cast<int>(i) + 1;
    p.r = TransactionFromValues(values);
    p.when = SortableStamp(p.r.Stamp);
    postings.push_back(std::move(p));
  }
  return postings;
}

std::vector<TicketOnFile> TicketsOf(const DataRecords& records) {
  std::vector<TicketOnFile> tickets;
  for (size_t i = 0; i < records.records.size(); ++i) {
    TicketRecord t = DecodeTicket(records.records[i]);
    if (t.TicketStatus < kTicketOpen || t.TicketStatus > kTicketVoided || IntegerValueOf(Trim(t.TicketNumber)) <= 0 ||
        t.DepartmentIndex < 0 || t.DepartmentIndex > 9)
      continue;
    tickets.push_back({static_cast<int>(i) + 1, std::move(t)});
  }
  return tickets;
}

std::vector<std::string> TicketKeysOf(Context& ctx, const TicketRecord& ticket) {
  std::vector<std::string> keys;
  for (int mode = 1; mode <= 3; ++mode) {
    std::string code = ticket.CustomerCode, number = ticket.TicketNumber, name = ticket.NameKey;
    BuildTicketKeys(ctx, mode, ticket.TicketStatus, code, number, name, ticket.DepartmentIndex);
    keys.push_back(ctx.ticket.TicketKey);
  }
  return keys;
}

std::vector<std::string> CustomerKeysOf(const std::string& bytes) {
  const CustomerRecord c = DecodeCustomer(bytes);
  if (Trim(c.CustomerCode).empty()) return {};
  std::string code, name;
  CustomerKeys(c, code, name);
  return {code, name};
}

std::string FirstPostingMoment(const std::vector<StampedPosting>& postings) {
  std::string first;
  for (const StampedPosting& p : postings)
    if (!p.when.empty() && (first.empty() || p.when < first)) first = p.when;
  return first;
}

std::map<int, std::vector<std::string>> KeysToBuild(Context& ctx, const ShopData& data, KeyedKind kind) {
  std::map<int, std::vector<std::string>> keys;
  const KeyedData* d = data.Find(kind);
  if (!d) return keys;
  const std::vector<std::string>& records = d->data.records;
  switch (kind) {
    case KeyedKind::kCustomers:
      for (size_t i = 0; i < records.size(); ++i)
        if (std::vector<std::string> k = CustomerKeysOf(records[i]); !k.empty()) keys[static_cast<int>(i) + 1] = k;
      break;
    case KeyedKind::kTickets: {
      const KeyedData* transactions = data.Find(KeyedKind::kTransactions);
      const std::vector<StampedPosting> postings = transactions ? PostingsOf(transactions->data) : std::vector<StampedPosting>{};
      const std::string first = FirstPostingMoment(postings);
      const std::map<TicketNumber, std::string> posted = LastPosted(postings);
      // One record for each ticket (department, number, drop-in): the one furthest along.
      std::map<std::tuple<int, std::string, std::string>, const TicketOnFile*> chosen;
      const std::vector<TicketOnFile> tickets = TicketsOf(d->data);
      for (const TicketOnFile& t : tickets) {
        if (IsUnsavedTicket(t.t, posted, first)) continue;
        const auto identity = std::make_tuple(t.t.DepartmentIndex, Trim(t.t.TicketNumber), t.t.DropInStamp);
        const TicketOnFile*& kept = chosen[identity];
        if (!kept || t.t.TicketStatus > kept->t.TicketStatus) kept = &t;
      }
      for (const auto& [identity, t] : chosen) keys[t->record] = TicketKeysOf(ctx, t->t);
      break;
    }
    case KeyedKind::kTransactions:
      for (const StampedPosting& p : PostingsOf(d->data))
        keys[p.record] = {MakeTransactionKey(p.r.TransactionCode, p.r.DepartmentIndex, p.r.TicketNumber)};
      break;
    case KeyedKind::kCharges:
      for (size_t i = 0; i < records.size(); ++i) {
        if (IsBlankRecord(records[i])) continue;
        const ChargeRecord c = ChargeFromValues(DecodeRecordValues(records[i]));
        std::string key;
        MakeChargeKey(c.CustomerCode, c.EntryType, c.Reference, key);
        keys[static_cast<int>(i) + 1] = {key};
      }
      break;
    case KeyedKind::kCrossReference:
      for (size_t i = 0; i < records.size(); ++i) {
        if (IsBlankRecord(records[i])) continue;
        const RecordValues v = DecodeRecordValues(records[i]);
        keys[static_cast<int>(i) + 1] = {MakeCrossReferenceKey(v.Text(1), v.Text(2), v.Text(3))};
      }
      break;
  }
  return keys;
}

}  // namespace tk
