// Customers written by the shop tool, through the index kit and the record layout the
// counter uses (the kit is driven directly: the tool has no screen for its codes), and
// the customer master as CSV: exported in code order, imported row by row after every row
// has been checked, into copies of the data file and its index that are swapped in whole.
#include "customer_book.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "context/program_context.h"
#include "data/configuration.h"
#include "data/index_layer.h"
#include "data/record_fields.h"
#include "platform/cp437.h"
#include "platform/file_replace.h"
#include "platform/index_kit.h"
#include "platform/program_end.h"
#include "shop_context.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {

namespace {

const std::string kFile = std::to_string(kCustomerMasterFile);
// The copy of the customer index an import works on, on the index's drive, and the file
// number it is opened under.
constexpr const char* kAsideIndexName = "TKIMPORT.IDX";
constexpr int kAsideFile = 9;

int RunKit(IndexKit& kit, const std::string& command, int& recordNumber) {
  int position = 0;
  recordNumber = 0;
  return kit.Run(command, recordNumber, position);
}

// What a full disk is called in a refusal.
constexpr const char* kDiskFull = "the disk is full: make room on it, then try again";

// Why a kit command failed, as a refusal says it: a full disk in the owner's words,
// anything else by the kit's code.
std::string KitFailure(int code) {
  return code == index_code::kDiskFull ? std::string(": ") + kDiskFull
                                       : " (index kit code " + std::to_string(code) + ")";
}

bool IsDiskFull(const std::error_code& failed) {
  return failed == std::errc::no_space_on_device || failed == std::errc::file_too_large ||
         failed.value() == EDQUOT;
}

// --- The columns -----------------------------------------------------------------------

// How a column's values are checked and written.
enum class Kind {
  kCode,       // a phone code (seven digits from 1000000, initials after them) or another code
  kLastName,   // the counter's rules for a last name
  kFirstName,  // the counter's rules for a first name
  kText,       // any text of the width, kept as written
  kUpperText,  // any text of the width, upper-cased as the counter types it
  kType,       // C or A
  kTaxCode,    // 0-9, 10 tax exempt
  kCreditCode, // 0-99
  kDate,       // MMDDYY or empty
  kMoney,      // an amount a dec4 holds exactly
  kPieces,     // a whole number from 0 a dec4 holds exactly
};

struct Column {
  const char* name;
  Kind kind;
  int width;
  std::string CustomerRecord::*text;
  Decimal CustomerRecord::*amount;
};

constexpr Column kColumns[] = {
    {"Code", Kind::kCode, 10, &CustomerRecord::CustomerCode, nullptr},
    {"Last Name", Kind::kLastName, 30, &CustomerRecord::LastName, nullptr},
    {"First Name", Kind::kFirstName, 15, &CustomerRecord::FirstName, nullptr},
    {"Address 1", Kind::kText, 25, &CustomerRecord::AddressLine1, nullptr},
    {"Address 2", Kind::kText, 20, &CustomerRecord::AddressLine2, nullptr},
    {"City", Kind::kText, 15, &CustomerRecord::City, nullptr},
    {"State", Kind::kUpperText, 2, &CustomerRecord::StateCode, nullptr},
    {"Postal Code", Kind::kText, 9, &CustomerRecord::PostalCode, nullptr},
    {"Route", Kind::kUpperText, 6, &CustomerRecord::Route, nullptr},
    {"Type", Kind::kType, 2, &CustomerRecord::CustomerType, nullptr},
    {"Account Group", Kind::kUpperText, 2, &CustomerRecord::AccountGroup, nullptr},
    {"Class", Kind::kUpperText, 2, &CustomerRecord::CustomerClass, nullptr},
    {"Rep", Kind::kText, 2, &CustomerRecord::Rep, nullptr},
    {"Store", Kind::kText, 2, &CustomerRecord::StoreNumber, nullptr},
    {"Tax Code", Kind::kTaxCode, 2, &CustomerRecord::TaxCode, nullptr},
    {"Credit Code", Kind::kCreditCode, 2, &CustomerRecord::CreditCode, nullptr},
    {"Reference", Kind::kUpperText, 15, &CustomerRecord::Reference, nullptr},
    {"Last Visit", Kind::kDate, 6, &CustomerRecord::LastVisit, nullptr},
    {"Balance", Kind::kMoney, 0, nullptr, &CustomerRecord::AccountBalance},
    {"Charges", Kind::kMoney, 0, nullptr, &CustomerRecord::AccountCharges},
    {"Sales To Date", Kind::kMoney, 0, nullptr, &CustomerRecord::SalesToDate},
    {"Pieces To Date", Kind::kPieces, 0, nullptr, &CustomerRecord::PiecesToDate},
};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A code as the counter holds it: a phone code trimmed, any other code in its 10 characters.
std::string CanonicalCode(const std::string& code) {
  return IsPositiveNumber(code.substr(0, 7)) ? Trim(code) : FitText(code, kNameKeyLength, Justify::kLeft);
}

// Whether a dec4 field holds the amount exactly.
bool FitsDec4(const Decimal& value) {
  std::string bytes(4, '\0');
  return PutDec4(bytes, 0, value) && GetDec4(bytes, 0) == value;
}

// The CSV values of a customer, in column order (UTF-8).
std::vector<std::string> CustomerFields(const CustomerRecord& c) {
  std::vector<std::string> fields;
  for (const Column& column : kColumns) {
    std::string value;
    if (column.amount)
      value = column.kind == Kind::kPieces ? (c.*column.amount).ToText() : AmountText(c.*column.amount);
    else
      value = TrimRight(c.*column.text);  // only the first name and a name code keep blanks
    fields.push_back(FromCp437(value));
  }
  return fields;
}

void AddRow(std::string& csv, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) csv += ',';
    csv += CsvField(fields[i]);
  }
  csv += "\r\n";
}

// --- Checking a row --------------------------------------------------------------------

struct ImportRow {
  int line = 0;
  int record = 0;  // the customer of the code on file, 0 for a new one
  CustomerRecord customer;
};

struct ImportState {
  Context& ctx;
  CustomerBookImport& result;
  int line = 0;
  std::vector<ImportRow> rows;
  std::map<std::string, int> lineOfCode;
};

void Fail(ImportState& s, const std::string& reason) {
  s.result.errors.Add("line " + std::to_string(s.line) + ": " + reason);
}

bool IsWholeNumber(const std::string& text, int lowest, int highest) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int value = std::stoi(text);
  return value >= lowest && value <= highest;
}

// Checks one value (already CP437, trimmed) and puts it into the customer; false with a
// refusal. An empty value of a new customer keeps the new customer's default.
bool TakeValue(ImportState& s, const Column& column, const std::string& typed, const std::string& value,
               bool isNew, CustomerRecord& c) {
  const std::string name = column.name;
  const std::string shown = Quoted(typed);
  if (value.empty() && isNew && column.kind != Kind::kCode && column.kind != Kind::kLastName) return true;
  if (column.amount) {
    std::optional<Decimal> amount = Decimal::Parse(value.empty() ? "0" : value);
    if (!amount) {
      Fail(s, name + " " + shown + " is not a plain number (write 12.50, not 12,50 or $12.50)");
      return false;
    }
    if (column.kind == Kind::kPieces && (amount->IsNegative() || amount->Round(0) != *amount)) {
      Fail(s, name + " " + shown + " is not a whole number from 0");
      return false;
    }
    if (!FitsDec4(*amount)) {
      Fail(s, name + " " + shown + " has more than the six digits a customer record holds");
      return false;
    }
    c.*column.amount = *amount;
    return true;
  }
  std::string text = column.kind == Kind::kText || column.kind == Kind::kFirstName ? value : UpperCase(value);
  if (static_cast<int>(text.size()) > column.width) {
    Fail(s, name + " " + shown + " is longer than " + std::to_string(column.width) + " characters");
    return false;
  }
  bool bad = false;
  switch (column.kind) {
    case Kind::kCode:
      if (text.empty()) {
        Fail(s, "no code");
        return false;
      }
      if (IsPositiveNumber(text.substr(0, 7))) {
        std::string phone = text;
        CheckPhoneCode(0, phone, bad);
        if (bad) {
          Fail(s, "code " + shown + " starts like a phone number but its first seven characters are not one from "
                  "1000000 to 9999999");
          return false;
        }
      }
      text = CanonicalCode(text);
      break;
    case Kind::kLastName:
      CheckName(1, text, bad);
      if (bad) {
        Fail(s, "last name " + shown + " is not one the counter takes (letters, blanks and ' / & - . only)");
        return false;
      }
      break;
    case Kind::kFirstName:
      CheckName(2, text, bad);
      if (bad) {
        Fail(s, "first name " + shown + " is not one the counter takes (letters, digits 1-9, blanks and ' / & - . only)");
        return false;
      }
      text = UpperCase(text);
      break;
    case Kind::kType:
      if (text != "C" && text != "A") {
        Fail(s, name + " " + shown + " is neither C (cash) nor A (account)");
        return false;
      }
      break;
    case Kind::kTaxCode:
      if (text.empty()) text = "0";
      if (!IsWholeNumber(text, 0, 10)) {
        Fail(s, name + " " + shown + " is not a tax code from 0 to 9, or 10 for tax exempt");
        return false;
      }
      break;
    case Kind::kCreditCode:
      if (text.empty()) text = "0";
      if (!IsWholeNumber(text, 0, 99)) {
        Fail(s, name + " " + shown + " is not a credit code from 0 to 99");
        return false;
      }
      break;
    case Kind::kDate:
      if (!text.empty() && (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos)) {
        Fail(s, name + " " + shown + " is not a date MMDDYY");
        return false;
      }
      break;
    default:
      break;
  }
  c.*column.text = text;
  return true;
}

// The customer of the code on file, by key 1; 0 when there is none.
int RecordOfCode(Context& ctx, const std::string& code) {
  int record = 0;
  return RunKit(*ctx.os.kit, "S\\1\\" + kFile + "\\" + QuoteKey(code), record) == 0 ? record : 0;
}

void ReadRow(ImportState& s, const std::vector<std::string>& raw) {
  if (static_cast<int>(raw.size()) != kColumnCount) {
    Fail(s, std::to_string(raw.size()) + " values where there are " + std::to_string(kColumnCount) +
                " columns: " + kCustomerBookHeader);
    return;
  }
  std::vector<std::string> values(raw.size());
  std::string reason;
  for (int i = 0; i < kColumnCount; ++i) {
    if (raw[i].find_first_of("\r\n") != std::string::npos) {
      Fail(s, std::string(kColumns[i].name) + " holds a line break; a value must stay on one line");
      return;
    }
    if (!ToCp437(raw[i], values[i], reason)) {
      Fail(s, std::string(kColumns[i].name) + " holds " + reason);
      return;
    }
  }
  ImportRow row;
  row.line = s.line;
  const std::string code = CanonicalCode(UpperCase(values[0]));
  if (!Trim(code).empty()) {
    auto [it, first] = s.lineOfCode.emplace(code, s.line);
    if (!first) {
      Fail(s, "code " + Quoted(raw[0]) + " is also on line " + std::to_string(it->second));
      return;
    }
    row.record = RecordOfCode(s.ctx, code);
  }
  if (row.record) {
    row.customer = DecodeCustomer(ReadRecord(s.ctx, kCustomerMasterFile, row.record));
  } else {
    ClearCustomer(s.ctx);
    row.customer = s.ctx.customer;
  }
  bool good = true;
  for (int i = 0; i < kColumnCount; ++i)
    good = TakeValue(s, kColumns[i], raw[i], values[i], row.record == 0, row.customer) && good;
  if (good) s.rows.push_back(std::move(row));
}

// Reads every row of the CSV; the first line must be the header.
void ReadAll(ImportState& s, const std::string& csv) {
  std::vector<std::string> columns;
  for (const Column& column : kColumns) columns.push_back(column.name);
  s.result.rows = ReadCsvRows(csv, columns, s.result.errors, [&](int line, const std::vector<std::string>& fields) {
    s.line = line;
    ReadRow(s, fields);
  });
}

// --- Writing ---------------------------------------------------------------------------

std::string FileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes a file of the customer master for the import alone; false while a station has it.
bool TakeFile(Context& ctx, const std::string& dosPath, CustomerBookImport& result) {
  int status = 0;
  SetFileAttributes(ctx, status, "NNNN", dosPath);
  if (status == 0) return true;
  result.errors.Add("a station has " + dosPath + " open; import again when no counter is running");
  return false;
}

void ShareFile(Context& ctx, const std::string& dosPath) {
  int status = 0;
  SetFileAttributes(ctx, status, "SNNN", dosPath);
}

// Whether a closed index has a journal of the kit's left beside it.
bool HasJournal(const std::string& indexHost) {
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (std::filesystem::exists(indexHost + suffix)) return true;
  return false;
}

// Removes the import's copy of the index with whatever its kit left beside it.
void RemoveCopy(const std::string& indexHost, const std::string& mapHost) {
  std::error_code ignored;
  for (const std::string& path : {indexHost, mapHost, indexHost + "-wal", indexHost + "-shm", indexHost + "-journal"})
    std::filesystem::remove(path, ignored);
}

// The rows applied to a copy of the index, under another name beside it and opened by the
// tool's own kit (in the shop's journal mode), and to the customer file's bytes; then both
// swapped in together. The customer master's own index is closed and has no journal left.
bool WriteRows(Context& ctx, const std::vector<ImportRow>& rows, CustomerBookImport& result) {
  const std::string dataHost = ctx.os.files->HostPath(ctx.config.DataPath);
  const std::string indexHost = ctx.os.files->HostPath(ctx.config.IndexPath);
  const std::string mapHost = ctx.os.files->HostPath(ctx.config.MapPath);
  const std::string asideIndex = ctx.config.IndexPath.substr(0, 2) + kAsideIndexName;
  const std::string asideHost = ctx.os.files->HostPath(asideIndex);
  const std::string asideMapHost = ctx.os.files->HostPath(IndexMapPath(asideIndex));
  const size_t length = static_cast<size_t>(ctx.config.RecordLength);
  std::string data = FileBytes(dataHost);
  std::string error;
  bool ok = !HasJournal(indexHost);
  if (!ok) error = "the customer index has a journal beside it; start a counter once and leave it, then import again";
  std::error_code failed;
  RemoveCopy(asideHost, asideMapHost);  // one an import that died left behind
  if (ok) {
    std::filesystem::copy_file(indexHost, asideHost, std::filesystem::copy_options::overwrite_existing, failed);
    if (!failed)
      std::filesystem::copy_file(mapHost, asideMapHost, std::filesystem::copy_options::overwrite_existing, failed);
    ok = !failed;
    if (!ok) error = "cannot copy the customer index: " + (IsDiskFull(failed) ? kDiskFull : failed.message());
  }
  IndexKit& kit = *ctx.os.kit;
  const std::string file = std::to_string(kAsideFile);
  int record = 0;
  if (ok) {
    const int code = RunKit(kit, "O\\" + QuoteKey(asideIndex) + "\\" + file, record);
    ok = code == 0;
    if (!ok) error = "cannot open the copy of the customer index " + asideIndex + KitFailure(code);
  }
  for (const ImportRow& row : rows) {
    if (!ok) break;
    std::string codeKey, nameKey;
    CustomerKeys(row.customer, codeKey, nameKey);
    int number = row.record;
    int code = 0;
    if (number == 0) {
      code = RunKit(kit, "I\\" + file + "\\" + KeyList({codeKey, nameKey}), number);
      ++result.added;
    } else {
      const size_t at = static_cast<size_t>(number - 1) * length;
      CustomerRecord before = DecodeCustomer(at < data.size() ? data.substr(at, length) : std::string());
      std::string oldKey, ignored;
      CustomerKeys(before, ignored, oldKey);
      if (oldKey != nameKey)
        code = RunKit(kit, "R\\2\\" + std::to_string(number) + "\\" + file + "\\" + QuoteKey(oldKey) + "\\" +
                               QuoteKey(nameKey),
                      record);
    }
    ok = code == 0;
    if (code == index_code::kDiskFull) {
      error = kDiskFull;
      break;
    }
    if (!ok) {
      error = "line " + std::to_string(row.line) + ": the index refused the keys of customer " +
              Quoted(Cp437ToUtf8(row.customer.CustomerCode));
      break;
    }
    const size_t at = static_cast<size_t>(number - 1) * length;
    if (data.size() < at + length) data.resize(at + length, '\0');
    std::string bytes = data.substr(at, length);
    if (!EncodeCustomer(row.customer, bytes)) {
      ok = false;
      error = "line " + std::to_string(row.line) + ": an amount does not fit the customer record";
      break;
    }
    if (row.record != 0 && bytes != data.substr(at, length)) ++result.updated;
    data.replace(at, length, bytes);
  }
  const int closed = RunKit(kit, "K\\" + file, record);
  if (ok && closed == index_code::kDiskFull) {
    ok = false;
    error = "cannot close the copy of the customer index " + asideIndex + KitFailure(closed);
  }
  if (ok && HasJournal(asideHost)) {
    ok = false;
    error = "the copy of the customer index was not closed whole";
  }
  ReplaceOutcome outcome = ReplaceOutcome::kUnchanged;
  if (ok) outcome = ReplaceFilesSynced({{dataHost, data}, {indexHost, FileBytes(asideHost)}}, error);
  RemoveCopy(asideHost, asideMapHost);
  if (outcome == ReplaceOutcome::kNotSynced) {
    result.errors.Add(error);
    result.notSynced = true;
    return false;
  }
  if (outcome == ReplaceOutcome::kUnchanged) {
    result.added = result.updated = 0;
    result.errors.Add(error);
    return false;
  }
  return true;
}

}  // namespace

bool OpenCustomerFiles(Context& ctx, std::string& error) {
  try {
    LoadShopIdentity(ctx);
  } catch (const ProgramEnd& end) {
    error = end.message;
    return false;
  }
  ResolveFileParameters(ctx, kCustomerMasterEntry);
  int record = 0;
  const int code = RunKit(*ctx.os.kit, "O\\" + QuoteKey(ctx.config.IndexPath) + "\\" + kFile, record);
  if (code != 0) {
    error = "cannot open the customer index " + ctx.config.IndexPath + KitFailure(code);
    return false;
  }
  if (ctx.config.RecordLength < kCustomerRecordLength ||
      !OpenRandomFile(ctx, kCustomerMasterFile, ctx.config.DataPath, ctx.config.RecordLength)) {
    RunKit(*ctx.os.kit, "K\\" + kFile, record);
    error = "cannot open the customer master " + ctx.config.DataPath;
    return false;
  }
  return true;
}

void CloseCustomerFiles(Context& ctx) {
  int record = 0;
  CloseDataFile(ctx, kCustomerMasterFile);
  RunKit(*ctx.os.kit, "K\\" + kFile, record);
}

void CustomerKeys(const CustomerRecord& customer, std::string& codeKey, std::string& nameKey) {
  codeKey = customer.CustomerCode;
  MakeNameKey(customer.LastName, customer.FirstName, nameKey);
}

bool AddCustomerRecord(Context& ctx, const CustomerRecord& customer, int& recordNumber, std::string& error) {
  std::string codeKey, nameKey;
  CustomerKeys(customer, codeKey, nameKey);
  const std::string keys = KeyList({codeKey, nameKey});
  const int code = RunKit(*ctx.os.kit, "I\\" + kFile + "\\" + keys, recordNumber);
  if (code != 0) {
    error = "customer " + customer.CustomerCode + ": the index refused its keys (index kit code " +
            std::to_string(code) + ")";
    return false;
  }
  std::string bytes = ReadRecord(ctx, kCustomerMasterFile, recordNumber);
  if (EncodeCustomer(customer, bytes) && WriteRecord(ctx, kCustomerMasterFile, recordNumber, bytes)) return true;
  int ignored = 0;
  RunKit(*ctx.os.kit, "D\\" + std::to_string(recordNumber) + "\\Y\\" + kFile + "\\" + keys, ignored);
  error = "customer " + customer.CustomerCode + ": its record could not be written";
  return false;
}

bool ExportCustomerBook(const std::string& directory, std::string& csv, std::string& error) {
  ShopContext shop;
  if (!OpenShop(shop, directory, error)) return false;
  Context& ctx = shop.ctx;
  if (!OpenCustomerFiles(ctx, error)) return false;
  csv = std::string(kCustomerBookHeader) + "\r\n";
  // Key 1 from its first key to its last, as the index stood at the first read: every
  // customer once, in code order, whatever a counter adds meanwhile.
  IndexKit& kit = *ctx.os.kit;
  int record = 0, position = 0, code = 0;
  {
    ReadWalk walk(ctx, kCustomerMasterFile);
    code = kit.Run("G\\1\\" + kFile + "\\", record, position);
    while (code == 0) {
      const std::string key(kit.KeyArea().c_str() + position);
      AddRow(csv, CustomerFields(DecodeCustomer(ReadRecord(ctx, kCustomerMasterFile, record))));
      code = kit.Run("A\\1\\" + std::to_string(record) + "\\" + kFile + "\\" + QuoteKey(key), record, position);
    }
  }
  CloseCustomerFiles(ctx);
  if (code == index_code::kGetMiss || code == index_code::kEndOfIndex) return true;
  error = "the customer index could not be read to its end (index kit code " + std::to_string(code) + ")";
  return false;
}

bool ImportCustomerBook(const std::string& directory, const std::string& csv, CustomerBookImport& result) {
  result = CustomerBookImport{};
  ShopContext shop;
  std::string error;
  if (!OpenShop(shop, directory, error) || !OpenCustomerFiles(shop.ctx, error)) {
    result.errors.Add(error);
    return false;
  }
  Context& ctx = shop.ctx;
  const std::string dataPath = ctx.config.DataPath, indexPath = ctx.config.IndexPath;
  if (!TakeFile(ctx, dataPath, result)) return false;
  if (!TakeFile(ctx, indexPath, result)) {
    ShareFile(ctx, dataPath);
    return false;
  }
  ImportState state{ctx, result};
  ReadAll(state, csv);
  bool ok = result.errors.Empty();
  if (ok) {
    // The copies are made of files nobody else has open, after this tool's own index is closed.
    int record = 0;
    RunKit(*ctx.os.kit, "K\\" + kFile, record);
    ResolveFileParameters(ctx, kCustomerMasterEntry);
    ok = WriteRows(ctx, state.rows, result);
  }
  CloseDataFile(ctx, kCustomerMasterFile);
  ShareFile(ctx, dataPath);
  ShareFile(ctx, indexPath);
  return ok;
}

}  // namespace tk
