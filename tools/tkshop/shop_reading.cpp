// Reading the shop's files for the owner's reports: keyed files walked through their
// index in short snapshots, record files read record by record, each read's outcome told.
#include "shop_reading.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "command_dates.h"
#include "context/program_context.h"
#include "csv_text.h"
#include "customer_book.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/record_fields.h"
#include "data/record_values.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "platform/program_end.h"
#include "platform/sequential_file.h"
#include "shop_context.h"
#include "station/data_files.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// Keys read under one read snapshot: a run the index kit reads in a few microseconds, far
// less than a save takes, so a station writing meanwhile (which, with the rollback journal,
// waits for the snapshot to end) is not held back by a report.
constexpr int kKeysPerSnapshot = 16;
// File numbers the reports open the journal and the cross-reference under.
constexpr int kJournalFile = 3;
constexpr int kOperatorCount = 40;

int RunKit(IndexKit& kit, const std::string& command, int& record) {
  int position = 0;
  record = 0;
  return kit.Run(command, record, position);
}

// Why an index could not be opened, in the owner's words.
std::string OpenFailure(IndexKit& kit, const std::string& what, const std::string& indexPath, int code) {
  if (!kit.Problem().empty()) return "cannot open " + what + " " + indexPath + ": " + kit.Problem();
  if (code == index_code::kNotPresentOnOpen)
    return "cannot open " + what + ": its index " + indexPath +
           " is missing, or another program has it for itself (the journal update, an import); try again "
           "when it has finished";
  return "cannot open " + what + " " + indexPath + " (index kit code " + std::to_string(code) + ")";
}

// Opens a keyed file of an entry for reading under a file number: its index, then its
// data file under a shared claim. False with a reason (nothing left open).
bool OpenKeyedForReading(ShopContext& shop, int entry, int fileNumber, const std::string& what, std::string& error) {
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, entry);
  const std::string dataPath = ctx.config.DataPath, indexPath = ctx.config.IndexPath;
  const int length = ctx.config.RecordLength;
  // Opening a data file that is not there would make an empty one.
  if (!ctx.os.files->Exists(dataPath)) {
    error = "the shop has no " + what.substr(what.find(' ') + 1) + " " + dataPath;
    return false;
  }
  int record = 0;
  const int code = RunKit(*shop.kit, "O\\" + QuoteKey(indexPath) + "\\" + std::to_string(fileNumber), record);
  if (code != 0) {
    error = OpenFailure(*shop.kit, what, indexPath, code);
    return false;
  }
  if (!OpenRandomFile(ctx, fileNumber, dataPath, length)) {
    RunKit(*shop.kit, "K\\" + std::to_string(fileNumber), record);
    error = "cannot open " + what + " " + dataPath +
            ": another program has it for itself (the journal update, an import); try again when it has finished";
    return false;
  }
  return true;
}

void CloseKeyed(ShopContext& shop, int fileNumber) {
  int record = 0;
  CloseDataFile(shop.ctx, fileNumber);
  RunKit(*shop.kit, "K\\" + std::to_string(fileNumber), record);
}

// The keys of an open index from the first at or after `from` on, in key order, each with
// its record: a run of keys read under one snapshot, handed to visit only once the
// snapshot has ended. Visit returns false to stop. The kit's code at the end: 0 when visit
// stopped, kGetMiss or kEndOfIndex at the end of the index, another code on a failure.
int WalkIndex(IndexKit& kit, int fileNumber, int keyNumber, const std::string& from,
              const std::function<bool(const std::string& key, int record)>& visit) {
  const std::string file = std::to_string(fileNumber), number = std::to_string(keyNumber);
  std::vector<std::pair<std::string, int>> run;
  std::string lastKey;
  int lastRecord = 0;
  bool first = true;
  for (;;) {
    run.clear();
    int code = 0;
    kit.BeginRead(fileNumber);
    for (int i = 0; i < kKeysPerSnapshot; ++i) {
      int record = 0, position = 0;
      code = first ? kit.Run("G\\" + number + "\\" + file + "\\" + QuoteKey(from), record, position)
                   : kit.Run("A\\" + number + "\\" + std::to_string(lastRecord) + "\\" + file + "\\" + QuoteKey(lastKey),
                             record, position);
      first = false;
      if (code != 0) break;
      lastKey = std::string(kit.KeyArea().c_str() + position);
      lastRecord = record;
      run.emplace_back(lastKey, record);
    }
    kit.EndRead(fileNumber);
    for (const auto& [key, record] : run)
      if (!visit(key, record)) return 0;
    if (code != 0) return code;
  }
}

bool WalkEnded(int code) { return code == 0 || code == index_code::kGetMiss || code == index_code::kEndOfIndex; }

// A record of an open file for a report: true with its bytes when the file holds it whole;
// false without a word when it does not hold it yet (a station is writing it); false with
// a problem when it cannot be read or is cut short.
bool ReadForReport(Context& ctx, int fileNumber, int record, std::string& bytes, ReadProblems& problems) {
  const RecordRead read = ReadRecordInto(ctx, fileNumber, record, bytes);
  if (read == RecordRead::kWhole) return true;
  const OpenDataFile* file = DataFile(ctx, fileNumber);
  const std::string name = file ? file->dosPath : "file " + std::to_string(fileNumber);
  if (read == RecordRead::kFailed)
    problems.Add("record " + std::to_string(record) + " of " + name + " could not be read (a disk error): left out");
  else if (read == RecordRead::kPartial)
    problems.Add("record " + std::to_string(record) + " of " + name + " is cut short: left out");
  return false;
}

// A stamp MMDDYYhhmm as a number that sorts in time order across 2000 (0 for no date).
long long StampOrder(const std::string& stamp) {
  CalendarDay day;
  if (!DayOfShopDate(stamp, day)) return 0;
  long long minutes = 0;
  for (size_t i = 6; i < 10; ++i) minutes = minutes * 10 + (i < stamp.size() && stamp[i] >= '0' && stamp[i] <= '9' ? stamp[i] - '0' : 0);
  return static_cast<long long>(day.Serial()) * 10000 + minutes;
}

bool AllZero(const std::string& bytes) { return bytes.find_first_not_of('\0') == std::string::npos; }

// A ticket's identity across a move to another record (a void) or status.
std::string IdentityOf(const TicketRecord& t) {
  return t.TicketNumber + "|" + std::to_string(t.DepartmentIndex) + "|" + t.DropInStamp + "|" + Trim(t.CustomerCode);
}

}  // namespace

bool ReadPostings(ShopContext& shop, std::vector<Posting>& postings, ReadProblems& problems, std::string& error) {
  postings.clear();
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, kTransactionEntry);
  if (!ctx.os.files->Exists(ctx.config.DataPath)) return true;  // nothing posted yet
  if (!OpenKeyedForReading(shop, kTransactionEntry, kTransactionFile, "the daily transaction file", error))
    return false;
  const std::string name = DataFile(ctx, kTransactionFile)->dosPath;
  std::set<int> read;  // a record two keys lead to is one posting
  // Each run of keys' records read once its snapshot has ended.
  const int code = WalkIndex(*shop.kit, kTransactionFile, 1, "", [&](const std::string&, int record) {
    if (!read.insert(record).second) return true;
    std::string bytes;
    if (!ReadForReport(ctx, kTransactionFile, record, bytes, problems) || AllZero(bytes)) return true;
    const RecordValues values = DecodeRecordValues(bytes);
    if (values.texts.size() != static_cast<size_t>(kTransactionValues) || Trim(values.texts[2]).empty()) {
      problems.Add("record " + std::to_string(record) + " of " + name + " holds no posting (" +
                   std::to_string(values.texts.size()) + " values): left out");
      return true;
    }
    postings.push_back(Posting{record, TransactionFromValues(values)});
    return true;
  });
  CloseKeyed(shop, kTransactionFile);
  if (!WalkEnded(code)) {
    error = "the index of " + name + " could not be read to its end (index kit code " + std::to_string(code) + ")";
    return false;
  }
  // In the order they were posted: by stamp, then by record (a freed record number may be
  // given to a later posting, and keys come in key order).
  std::sort(postings.begin(), postings.end(), [](const Posting& a, const Posting& b) { return a.record < b.record; });
  std::stable_sort(postings.begin(), postings.end(),
                   [](const Posting& a, const Posting& b) { return StampOrder(a.r.Stamp) < StampOrder(b.r.Stamp); });
  return true;
}

bool ReadTickets(ShopContext& shop, TicketRange range, std::vector<FoundTicket>& tickets, ReadProblems& problems,
                 std::string& error) {
  tickets.clear();
  Context& ctx = shop.ctx;
  if (!OpenKeyedForReading(shop, kTicketMasterEntry, kTicketMasterFile, "the ticket master", error)) return false;
  const std::string name = DataFile(ctx, kTicketMasterFile)->dosPath;
  const char first = range == TicketRange::kOpen ? '1' : range == TicketRange::kClosed ? '2' : '1';
  const char last = range == TicketRange::kOpen ? '1' : '3';
  auto inRange = [&](int status) { return status >= first - '0' && status <= last - '0'; };
  std::map<std::string, size_t> seen;  // identity -> position in tickets
  // Each run of keys' records read once its snapshot has ended.
  const int code = WalkIndex(*shop.kit, kTicketMasterFile, 1, std::string(1, first), [&](const std::string& key, int record) {
    if (key.empty() || key[0] > last) return false;
    std::string bytes;
    if (!ReadForReport(ctx, kTicketMasterFile, record, bytes, problems)) return true;
    TicketRecord t = DecodeTicket(bytes);
    // Another station may have changed it since its key was read: it is taken as it is now.
    if (!inRange(t.TicketStatus)) return true;
    const std::string damaged = DamagedTicketAmount(bytes);
    if (!damaged.empty()) {
      problems.Add("ticket " + Trim(t.TicketNumber) + " (record " + std::to_string(record) + " of " + name +
                   "): its " + damaged + " amount is damaged; left out");
      return true;
    }
    const auto [it, isNew] = seen.emplace(IdentityOf(t), tickets.size());
    if (isNew)
      tickets.push_back(FoundTicket{record, std::move(t)});
    else
      tickets[it->second] = FoundTicket{record, std::move(t)};
    return true;
  });
  CloseKeyed(shop, kTicketMasterFile);
  if (!WalkEnded(code)) {
    error = "the ticket index could not be read to its end (index kit code " + std::to_string(code) + ")";
    return false;
  }
  return true;
}

bool ReadJournal(ShopContext& shop, std::vector<JournalRecord>& journal, ReadProblems& problems, std::string& error) {
  journal.clear();
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, kJournalEntry);
  const std::string path = ctx.config.DataPath;
  if (ctx.config.RecordLength <= 0 || !ctx.os.files->Exists(path)) return true;
  if (!OpenRandomFile(ctx, kJournalFile, path, ctx.config.RecordLength)) {
    error = "cannot open the journal " + path + ": another program has it for itself; try again when it has finished";
    return false;
  }
  std::string header;
  if (ReadForReport(ctx, kJournalFile, 1, header, problems)) {
    // The header tells where the tickets end; records beyond it are not journal tickets yet.
    const int end = std::min(JournalNextFree(header), DataFile(ctx, kJournalFile)->file.RecordCount() + 1);
    for (int record = kFirstJournalTicket; record < end; ++record) {
      std::string bytes;
      if (!ReadForReport(ctx, kJournalFile, record, bytes, problems)) continue;
      JournalRecord r = DecodeJournalRecord(bytes);
      if (r.TicketStatus != kTicketPickedUp && r.TicketStatus != kTicketVoided) {
        problems.Add("record " + std::to_string(record) + " of " + path + " holds no journalized ticket: left out");
        continue;
      }
      journal.push_back(std::move(r));
    }
  }
  CloseDataFile(ctx, kJournalFile);
  return true;
}

bool OpenCustomerLookUps(ShopContext& shop, std::string& error) {
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, kCustomerMasterEntry);
  if (!ctx.os.files->Exists(ctx.config.DataPath)) {
    error = "the shop has no customer master " + ctx.config.DataPath;
    return false;
  }
  if (!OpenCustomerFiles(ctx, error)) {
    if (!shop.kit->Problem().empty()) error += ": " + shop.kit->Problem();
    return false;
  }
  return true;
}

void CloseCustomerLookUps(ShopContext& shop) { CloseCustomerFiles(shop.ctx); }

std::string CustomerKeyOf(const std::string& code) {
  const std::string upper = UpperCase(code);
  return IsPositiveNumber(upper.substr(0, 7)) ? Trim(upper) : FitText(upper, kNameKeyLength, Justify::kLeft);
}

bool LookUpCustomer(ShopContext& shop, const std::string& code, CustomerRecord& customer) {
  int record = 0;
  if (RunKit(*shop.kit, "S\\1\\" + std::to_string(kCustomerMasterFile) + "\\" + QuoteKey(CustomerKeyOf(code)),
             record) != 0)
    return false;
  std::string bytes;
  ReadProblems ignored;
  if (!ReadForReport(shop.ctx, kCustomerMasterFile, record, bytes, ignored)) return false;
  customer = DecodeCustomer(bytes);
  return true;
}

bool ReadCharges(ShopContext& shop, const std::string& accountCode, std::vector<ChargeRecord>& charges,
                 ReadProblems& problems, std::string& error) {
  charges.clear();
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, kChargesEntry);
  if (!ctx.os.files->Exists(ctx.config.DataPath)) return true;
  if (!OpenKeyedForReading(shop, kChargesEntry, kChargesFile, "the customer charges file", error)) return false;
  const std::string name = DataFile(ctx, kChargesFile)->dosPath;
  // Its key starts with the account's code left-justified in 10.
  const std::string prefix = FitText(CustomerKeyOf(accountCode), kNameKeyLength, Justify::kLeft);
  std::vector<int> records;
  const int code = WalkIndex(*shop.kit, kChargesFile, 1, prefix, [&](const std::string& key, int record) {
    if (FitText(key, kNameKeyLength, Justify::kLeft).substr(0, kNameKeyLength) != prefix) return false;
    records.push_back(record);
    return true;
  });
  std::sort(records.begin(), records.end());
  for (int record : records) {
    std::string bytes;
    if (!ReadForReport(ctx, kChargesFile, record, bytes, problems) || AllZero(bytes)) continue;
    const RecordValues values = DecodeRecordValues(bytes);
    if (values.texts.size() < 13) {
      problems.Add("record " + std::to_string(record) + " of " + name + " holds no charge: left out");
      continue;
    }
    charges.push_back(ChargeFromValues(values));
  }
  CloseKeyed(shop, kChargesFile);
  if (!WalkEnded(code)) {
    error = "the index of " + name + " could not be read to its end (index kit code " + std::to_string(code) + ")";
    return false;
  }
  std::stable_sort(charges.begin(), charges.end(), [](const ChargeRecord& a, const ChargeRecord& b) {
    CalendarDay da, db;
    const long na = DayOfShopDate(a.Date, da) ? da.Serial() : 0, nb = DayOfShopDate(b.Date, db) ? db.Serial() : 0;
    return na < nb;
  });
  return true;
}

bool HouseAccountOf(ShopContext& shop, const CustomerRecord& customer, std::string& code, std::string& name) {
  if (Trim(customer.AccountGroup).empty() || customer.CustomerClass != customer.AccountGroup) return false;
  Context& ctx = shop.ctx;
  const std::string files = CrossReferenceName(ctx);
  for (const char* extension : {".Mas", ".Idx", ".Map"})
    if (!ctx.os.files->Exists(files + extension)) return false;
  IndexKit& kit = *shop.kit;
  const std::string file = std::to_string(kCrossReferenceFile);
  int record = 0, position = 0;
  if (kit.Run("O\\" + QuoteKey(files + ".Idx") + "\\" + file, record, position) != 0) return false;
  bool found = false;
  if (kit.Run("G\\1\\" + file + "\\" + QuoteKey(FitText(customer.CustomerClass, 2, Justify::kRight)), record,
              position) == 0) {
    const std::string key = LeftJustified(std::string(kit.KeyArea().c_str() + position), kCrossReferenceKeyLength);
    found = Trim(key.substr(0, 2)) == Trim(customer.CustomerClass);
    if (found) {
      code = key.substr(2, 10);
      if (IsPositiveNumber(code.substr(0, 7))) code = Trim(code);
      name = key.substr(12, 10);
    }
  }
  kit.Run("K\\" + file, record, position);
  return found;
}

std::map<int, std::string> OperatorNames(ShopContext& shop) {
  std::map<int, std::string> names;
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, 11);
  SequentialReader in;
  if (!in.Open(ctx.os.files->HostPath(ctx.config.DataPath))) return names;
  for (int i = 0; i < kOperatorCount && !in.AtEnd(); ++i) {
    const std::string name = Trim(in.ReadText());
    if (in.AtEnd()) break;
    const int number = in.ReadInteger();
    if (number > 0 && !name.empty() && !names.count(number)) names[number] = Cp437ToUtf8(name);
  }
  return names;
}

std::string OperatorLabel(const std::map<int, std::string>& names, int number) {
  auto it = names.find(number);
  return it == names.end() ? "operator " + std::to_string(number) : std::to_string(number) + " " + it->second;
}

std::array<std::string, 11> DepartmentNames(ShopContext& shop, ReadProblems& problems) {
  std::array<std::string, 11> names{};
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, kDepartmentEntry);
  const std::string path = ctx.config.DataPath;
  if (!ctx.os.files->Exists(path) || !OpenRandomFile(ctx, kDepartmentFile, path, ctx.config.RecordLength)) {
    problems.Add("the department file " + path + " could not be read: departments are shown by number");
    return names;
  }
  for (int department = 1; department <= kDepartments; ++department) {
    std::string bytes;
    if (!ReadForReport(ctx, kDepartmentFile, department, bytes, problems)) continue;
    names[department] = Cp437ToUtf8(Trim(DecodeRecordValues(bytes).Text(department_value::kName)));
  }
  CloseDataFile(ctx, kDepartmentFile);
  return names;
}

std::string DepartmentLabel(const std::array<std::string, 11>& names, int departmentIndex) {
  const int position = departmentIndex + 1;
  if (position < 1 || position > kDepartments) return "department " + std::to_string(position);
  return names[position].empty() ? "department " + std::to_string(position) : names[position];
}

std::vector<CategoryItems> ReadCategories(ShopContext& shop, ReadProblems& problems) {
  constexpr int kRecords = kDepartments * kCategories;
  std::vector<CategoryItems> categories(kRecords + 1);
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, kCategoryEntry);
  const std::string path = ctx.config.DataPath;
  if (!ctx.os.files->Exists(path) || !OpenRandomFile(ctx, kCategoryFile, path, ctx.config.RecordLength)) {
    problems.Add("the category file " + path + " could not be read: items are shown by their numbers");
    return categories;
  }
  for (int record = 1; record <= kRecords; ++record) {
    std::string bytes;
    if (ReadForReport(ctx, kCategoryFile, record, bytes, problems))
      categories[record] = ItemsOfValues(DecodeRecordValues(bytes));
  }
  CloseDataFile(ctx, kCategoryFile);
  return categories;
}

std::string ItemLineText(const std::vector<CategoryItems>& categories, const TicketRecord& ticket, int slot) {
  const auto& line = ticket.ItemTable[slot];
  const int category = line[CategoryNumber], item = line[ItemNumber], department = line[ItemDepartment];
  const int record = department >= 1 && department <= kDepartments && category >= 1 && category <= kCategories
                         ? CategoryRecordNumber(department, category)
                         : 0;
  std::string name;
  if (record > 0 && record < static_cast<int>(categories.size()) && item >= 1 && item <= kCategoryItems)
    name = Trim(categories[record].ItemNames[item]);
  name = name.empty() ? "category " + std::to_string(category) + " item " + std::to_string(item) : Cp437ToUtf8(name);
  std::string looks = ColorName(line[ColorCode]);
  const std::string pattern = PatternName(line[PatternCode]);
  if (!pattern.empty()) looks += "/" + pattern;
  return name + (looks.empty() ? "" : " " + looks) + " " + std::to_string(line[ItemPieces]) + "pc " +
         AmountText(ticket.ItemPrice[slot]);
}

bool LoadShopName(ShopContext& shop, std::string& error) {
  if (!shop.ctx.os.files->Exists("ObB1.MAS")) {
    error = "the shop identity ObB1.MAS is missing";
    return false;
  }
  try {
    LoadShopIdentity(shop.ctx);
  } catch (const ProgramEnd& end) {
    error = "the shop identity ObB1.MAS cannot be read: " + end.message;
    return false;
  }
  return true;
}

}  // namespace tk
