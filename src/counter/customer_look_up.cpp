// Customer look-up and add: the customer box, the name and phone prompts, FindCustomer and
// its look-alike pages over the customer master's two keys, the customer lock, the new
// customer's keys and record, and the drop-in's identification dialogue.
#include "counter/customer_look_up.h"

#include <algorithm>
#include <array>
#include <optional>

#include "context/program_context.h"
#include "counter/ticket_lists.h"
#include "data/account_tables.h"
#include "data/customer_record.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/pick_lists.h"
#include "data/record_fields.h"
#include "platform/index_kit.h"
#include "platform/sequential_file.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kDropInActivity = 1;
// The customer box and its fields.
constexpr int kCodeRow = 3, kNameRow = 4, kValueColumn = 8;
constexpr int kDetailsColumn = 39, kDetailsRight = 79;
// File number the credit limit table is opened under for the details.
constexpr int kCreditTableFile = 6;
// The new customer's name in the intent log, and what the clerk is told when the disk refused it.
constexpr const char* kNewCustomerIntent = "New Customer";
constexpr const char* kNewCustomerDiskError = " * Disk Error - Customer Not Added * ";
// Look-alike pages: under a heading at window line 8.
constexpr int kLookAlikeLine = 8;
constexpr const char* kLookAlikeTitle = "  CUSTOMER LOOK ALIKES  ";
constexpr const char* kLookAlikeHeading =
    "  Code       Last Name    First Name   Address     Typ Reference     Class Rep";
constexpr const char* kNameNotice =
    " Type LAST NAME, a COMMA, then the FIRST NAME and MI  (eg. Bremwyn,Orlyn K ) ";
constexpr const char* kPhoneNotice = "Type Phone # followed by initials  ( eg. 3426544OKB )";

void Bell(Context& ctx) {
  if (ctx.os.console) ctx.os.console->Beep();
}

// A code or typed answer that starts with a phone number (its first seven characters).
bool IsPhoneCode(const std::string& text) { return IsPositiveNumber(text.substr(0, 7)); }

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The title bar of the transaction in progress.
void ShowTransactionTitle(Context& ctx) {
  ShowHeader(ctx, "Daily Transactions", ctx.shell.ScreenTitle, ctx.shell.TodayText);
}

// An amount of the details area: 2 decimals in a width of 6; value gets the rounded amount.
void ShowAmount(Context& ctx, int row, int column, Decimal& value, int colour) {
  std::string text;
  FormatAmount(text, 6, 2, value);
  ShowAt(ctx, row, column, text, colour);
}

// Searches one key of the customer master for a key exactly; true when found (IndexRecord).
bool SearchExact(Context& ctx, int indexDigit, const std::string& key) {
  ctx.index.IndexKeyNumber = std::to_string(indexDigit);
  KeyedCommand(ctx, "S", kCustomerMasterFile, key);
  return ctx.index.IndexStatus == 0 && HoldsCustomer(ctx, ctx.index.IndexRecord);
}

// The first length characters of the key the last command found.
std::string FoundKeyPrefix(Context& ctx, int length) {
  int position = 1;
  ReadFoundKey(ctx, position, length);
  return ctx.index.FoundKey;
}

// Step 7 of FindCustomer: the customer is current, and locked unless inquired.
void TakeCustomer(Context& ctx, int recordNumber, bool& found) {
  ctx.customerLookUp.CurrentCustomerRecord = recordNumber;
  found = LockCustomer(ctx, recordNumber);
}

// Step 8 of FindCustomer: nothing on file; outside the drop-in the clerk is told.
void CustomerNotFound(Context& ctx, const std::string& key, bool& found) {
  found = false;
  ctx.screen.FieldResult.clear();
  if (ctx.shell.ActivityCode == kDropInActivity) return;
  Bell(ctx);
  ShowMessage(ctx, " * Customer " + key + " Not Found * ");
  WaitEsc(ctx);
}

// The pick line of a look-alike customer after the line's digit and its blank.
std::string LookAlikeTail(const CustomerRecord& c) {
  return LeftJustified(c.CustomerCode, 10) + " " + LeftJustified(c.LastName, 12) + " " + LeftJustified(c.FirstName, 12) +
         " " + LeftJustified(c.AddressLine1, 11) + "  " + c.CustomerType + "  " + LeftJustified(c.Reference, 15) + "  " +
         LeftJustified(c.CustomerClass, 2) + "  " + LeftJustified(c.Rep, 2);
}

// Lines made for more customers than this are let go before a page is built.
constexpr size_t kLookAlikeLinesKept = 512;

// The exit keys of a look-alike page: Esc, <+>, Enter and the up/down and page keys;
// Tab when adding is allowed; <-> and Space when more customers follow.
std::string LookAlikeExitKeys(bool adding, bool more) {
  std::string keys = "1204007001";
  if (more) keys[4] = '5';
  if (adding) keys[7] = '8';
  return keys + (more ? "1" : "0");
}

// One page of look-alikes as a pick list; the highlighted line first.
void ShowLookAlikePage(Context& ctx, const std::array<std::string, kLookAlikesPerPage + 1>& lines, int count,
                       int currentLine, bool adding, bool more) {
  Bell(ctx);
  ShowHeader(ctx, "Daily Transactions", kLookAlikeTitle, ctx.shell.TodayText);
  ShowMessage(ctx, std::string(adding ? " <Tab>=Add This Customer     " : "") + (more ? "<Space>=Display More" : "") +
                       "    <Esc>");
  ShowPrompt(ctx, "If Displayed, select your Customer");
  MenuState& m = ctx.menu;
  m.Reset();
  m.MenuText[0][1] = kLookAlikeHeading;
  for (int i = 1; i <= count; ++i) m.MenuText[i][1] = lines[i];
  m.MenuRow = currentLine;
  m.MenuColumn = 1;
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = count;
  m.MenuLeftColumn = m.MenuRightColumn = m.MenuColumns = 1;
  m.MenuTopLine = kLookAlikeLine;
  m.MenuScreenColumn = 2;
  m.MenuSpacing = 1;
  m.MenuStyle = 6;
  m.MenuHeading = 1;
  m.MenuPaging = 0;
  m.MenuExitOnMatch = 1;
  ctx.screen.ExitKeys = LookAlikeExitKeys(adding, more);
  MenuSelect(ctx, 2);
}

// "* Customer on file as [ code (and) LAST,FIR ] *" for the customer found, then Esc.
void ShowCustomerOnFile(Context& ctx) {
  CustomerRecord c = DecodeCustomer(ReadRecord(ctx, kCustomerMasterFile, ctx.customerLookUp.CurrentCustomerRecord));
  ShowMessage(ctx, "* Customer on file as [ " + c.CustomerCode + " (and) " + Trim(c.LastName) + "," +
                       c.FirstName.substr(0, 3) + " ] *");
  WaitEsc(ctx);
}

// Outcome of one pass of the drop-in identification.
enum class Pass { kExisting, kNew, kAgain };

// A name was entered: its exact name key is taken at once, else the look-alikes with
// adding allowed; no look-alike, or Tab, makes a new customer coded by the name key.
Pass NameEntered(Context& ctx, const std::string& nameKey) {
  bool found = false;
  FindCustomer(ctx, nameKey, true, found, false);
  if (found) return Pass::kExisting;
  if (ctx.screen.FieldResult == "ESC") return Pass::kAgain;
  ctx.customerLookUp.PhoneKey = ctx.customerLookUp.NameSearchKey;
  return Pass::kNew;
}

// A phone code was entered: its look-alikes; when not on file the new customer's name is
// asked and checked against the name look-alikes, where a single exact match means the
// person is on file under another code.
Pass PhoneEntered(Context& ctx, const std::string& phoneCode) {
  CustomerLookUpState& s = ctx.customerLookUp;
  bool found = false;
  FindCustomer(ctx, phoneCode, false, found, false);
  if (found) return Pass::kExisting;
  if (ctx.screen.FieldResult == "ESC") return Pass::kAgain;
  ShowCustomerName(ctx, s.PhoneKey, "");
  ShowAt(ctx, 21, 32, "NEW CUSTOMER?", 9);
  std::string nameKey;
  AskCustomerName(ctx, nameKey, 1);
  if (ctx.screen.FieldResult == "ESC") return Pass::kAgain;
  ShowCustomerName(ctx, s.PhoneKey, s.TypedName);
  FindCustomer(ctx, s.NameSearchKey, false, found, false);
  if (found && ctx.screen.FieldResult == "ERR") {
    ShowCustomerOnFile(ctx);
    return Pass::kAgain;
  }
  if (found) return Pass::kExisting;
  if (ctx.screen.FieldResult == "ESC") return Pass::kAgain;
  return Pass::kNew;
}

// The new customer shown with the defaults of a new record, then reference and route;
// false when the clerk backed out.
bool StartNewCustomer(Context& ctx) {
  const CustomerLookUpState& s = ctx.customerLookUp;
  ShowCustomerName(ctx, s.PhoneKey, s.TypedName);
  ClearCustomer(ctx);
  ShowAt(ctx, 21, 31, " NEW CUSTOMER ", 3);
  AskReferenceRoute(ctx);
  return ctx.screen.FieldResult != "ESC";
}

}  // namespace

void DrawCustomerBox(Context& ctx) {
  ClearWindow(ctx, 2, 1, 21, kScreenColumns);
  DrawBox(ctx, 2, 1, 5, kScreenColumns, 0);
  ShowAt(ctx, kCodeRow, 2, "Code:", 0);
  ShowAt(ctx, kNameRow, 2, "Name:", 0);
}

void ShowCustomerName(Context& ctx, const std::string& code, const std::string& name) {
  const std::string blanks(71, ' ');
  ShowAt(ctx, kCodeRow, kValueColumn, blanks, 1);
  ShowAt(ctx, kNameRow, kValueColumn, blanks, 1);
  const std::string padded = LeftJustified(code, 10);
  const std::string shown = IsPhoneCode(code) ? padded.substr(0, 3) + "-" + padded.substr(3, 7)
                                              : padded.substr(0, 7) + "," + padded.substr(7, 3);
  ShowAt(ctx, kCodeRow, kValueColumn, shown, 1);
  ShowAt(ctx, kNameRow, kValueColumn, name, 1);
}

void ShowCustomerDetails(Context& ctx) {
  ClearWindow(ctx, kCodeRow, kDetailsColumn, kNameRow, kDetailsRight);
  CustomerRecord& c = ctx.customer;
  const bool account = Trim(c.CustomerType) == "A";
  const int label = account ? 3 : 0;
  if (account && ctx.config.StationFlags[17] == 0) {
    Decimal limit;
    CreditLimit(ctx, kCreditTableFile, c.CreditCode, limit);
    ShowAt(ctx, kCodeRow, 39, "Charges:", label);
    ShowAt(ctx, kNameRow, 39, "Balance:", label);
    ShowAt(ctx, kCodeRow, 58, "Cred Limit:", label);
    ShowAt(ctx, kNameRow, 58, "Avail Cred:", label);
    Decimal charges = c.AccountCharges, balance = c.AccountBalance;
    ShowAmount(ctx, kCodeRow, 47, charges, 1);
    ShowAmount(ctx, kNameRow, 47, balance, 1);
    Decimal available = limit - c.AccountBalance;
    ShowAmount(ctx, kCodeRow, 69, limit, 1);
    // Rounded first, so what blinks is what reads 0.00 or less.
    std::string text;
    FormatAmount(text, 6, 2, available);
    ShowAt(ctx, kNameRow, 69, text, available <= Decimal() ? 8 : 1);
    return;
  }
  ShowAt(ctx, kCodeRow, 39, "Reference:", label);
  ShowAt(ctx, kNameRow, 39, "    Route:", label);
  ShowAt(ctx, kCodeRow, 66, "Class:", label);
  ShowAt(ctx, kNameRow, 66, "  Rep:", label);
  ShowAt(ctx, kCodeRow, 49, c.Reference, 1);
  ShowAt(ctx, kNameRow, 49, c.Route, 1);
  ShowAt(ctx, kCodeRow, 72, c.CustomerClass, 1);
  ShowAt(ctx, kNameRow, 72, c.Rep, 1);
}

void ShowExistingCustomer(Context& ctx) {
  ReadCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord);
  const CustomerRecord& c = ctx.customer;
  ShowCustomerName(ctx, c.CustomerCode, c.LastName + " " + c.FirstName);
  ShowCustomerDetails(ctx);
}

void AskCustomerName(Context& ctx, std::string& key, int mode) {
  CustomerLookUpState& s = ctx.customerLookUp;
  key.clear();
  s.NameSearchKey.clear();
  for (;;) {
    ShowMessage(ctx, mode == 2 ? "<+>=Phone/initials" : "<Esc>");
    ShowNotice(ctx, kNameNotice);
    ShowPrompt(ctx, "LAST,FIRST NAME");
    ctx.screen.ExitKeys = mode == 2 ? "02" : "1";
    InputField(ctx, 18, 24, "A", 25, 0);
    const std::string& answer = ctx.screen.FieldResult;
    if (answer == "ESC" || answer == "PLUS") return;
    s.TypedName = UpperCase(answer);
    bool bad = false;
    CheckName(0, s.TypedName, bad);
    if (bad) {
      Bell(ctx);
      continue;
    }
    MakeSearchKey(s.TypedName, key);
    s.NameSearchKey = key;
    return;
  }
}

void AskPhoneInitials(Context& ctx, std::string& code) {
  for (;;) {
    ShowMessage(ctx, "<+>=Phone");
    ShowNotice(ctx, kPhoneNotice);
    ShowPrompt(ctx, "PHONE #/INITIALS");
    ctx.screen.ExitKeys = "02";
    InputField(ctx, 18, 24, "A", 10, 0);
    const std::string& answer = ctx.screen.FieldResult;
    if (answer == "PLUS") return;
    if (answer.size() < 7) continue;
    code = UpperCase(answer);
    return;
  }
}

void FindCustomer(Context& ctx, const std::string& key, bool nameFlag, bool& found, bool codeFlag) {
  CustomerLookUpState& s = ctx.customerLookUp;
  // 1. A name key is tried exactly first.
  if (nameFlag) {
    s.NameSearchKey = key;
    if (SearchExact(ctx, kNameIndex, key)) return TakeCustomer(ctx, ctx.index.IndexRecord, found);
  }
  // 2. An exact code, when the caller asks for one.
  found = false;
  s.CurrentCustomerRecord = 0;
  if (codeFlag) {
    if (SearchExact(ctx, kPhoneIndex, key)) return TakeCustomer(ctx, ctx.index.IndexRecord, found);
    return CustomerNotFound(ctx, key, found);
  }
  // 3-4. The look-alikes of the phone code or the name key.
  int indexDigit = kNameIndex;
  if (IsPhoneCode(key)) {
    s.PhoneKey = key;
    indexDigit = kPhoneIndex;
  } else {
    s.NameSearchKey = key;
  }
  int count = 0;
  ShowLookAlikes(ctx, ctx.shell.ActivityCode == kDropInActivity, count, indexDigit);
  // 5-6. None at all, or the clerk chose none.
  if (count == kNoLookAlikes) return CustomerNotFound(ctx, key, found);
  const std::string& ending = ctx.screen.FieldResult;
  if (ending == "TAB" || ending == "ESC") return;
  // 7. The customer chosen, or the single exact match.
  TakeCustomer(ctx, s.CurrentCustomerRecord, found);
}

bool LockCustomer(Context& ctx, int recordNumber) {
  if (ctx.shell.ScreenTitle.compare(0, 3, "INQ") == 0) return true;
  int status = 0;
  LogRecord(ctx, status, kCustomerMasterFile, recordNumber);
  LockSet(ctx, status, 0);
  if (status == 0) return true;
  MessageWaitEsc(ctx, kCustomerLockedMessage);
  ctx.screen.FieldResult = "ESC";
  ClearSet(ctx);
  return false;
}

void ShowLookAlikes(Context& ctx, bool addFlag, int& count, int indexDigit) {
  CustomerLookUpState& s = ctx.customerLookUp;
  // 1. The key and how many of its characters are compared.
  std::string searchKey = indexDigit == kPhoneIndex ? s.PhoneKey : s.NameSearchKey;
  int length = static_cast<int>(IntegerValueOf(ctx.config.StationValues[indexDigit == kPhoneIndex ? 4 : 3]));
  if (length <= 0) length = static_cast<int>(Trim(searchKey).size());
  // 2. The customer of the whole key: the list opens on it (a ticket's customer code, typed
  // or found from a ticket number, names exactly one customer among those sharing a phone),
  // and a customer on file under it cannot be added again.
  int exactRecord = 0;
  if (SearchExact(ctx, indexDigit, searchKey)) exactRecord = ctx.index.IndexRecord;
  // 3. The first key at or after the compared part. Each page is read from one snapshot
  // of the index, let go before the clerk is asked.
  std::optional<ReadWalk> walk(std::in_place, ctx, kCustomerMasterFile);
  searchKey = searchKey.substr(0, static_cast<size_t>(length));
  ctx.index.IndexKeyNumber = std::to_string(indexDigit);
  KeyedCommand(ctx, "G", kCustomerMasterFile, searchKey);
  std::string found = FoundKeyPrefix(ctx, length);
  auto more = [&] { return ctx.index.IndexStatus == 0 && StartsWith(found, searchKey); };
  count = kNoLookAlikes;
  // 4. Page after page of up to ten customers.
  for (int page = 1; more(); ++page) {
    if (!walk) walk.emplace(ctx, kCustomerMasterFile);
    ClearWindow(ctx, 6, 1, 21, kScreenColumns);
    LookAlikePage& built = s.Page;
    BuildLookAlikePage(ctx, searchKey, length, exactRecord, found, built);
    count = built.count;
    const auto& records = built.records;
    const auto& lines = built.lines;
    const int exactLine = built.exactLine;
    const bool moreToCome = more();
    walk.reset();
    if (count == 0) {
      count = kNoLookAlikes;
      break;
    }
    // 5. One customer that is exactly the one asked for is taken without a list.
    if (page == 1 && count == 1 && !moreToCome) {
      const CustomerRecord last = DecodeCustomer(built.made[records[1]].bytes);
      std::string nameKey;
      MakeNameKey(last.LastName, last.FirstName, nameKey);
      bool exact = indexDigit == kPhoneIndex ? Trim(last.CustomerCode).size() == Trim(s.PhoneKey).size()
                                             : nameKey == s.NameSearchKey;
      if (exact) {
        ctx.screen.FieldResult = "ERR";
        s.CurrentCustomerRecord = records[1];
        break;
      }
    }
    // 6. The page; a customer already on file under the whole key cannot be added again.
    if (exactRecord != 0) addFlag = false;
    ShowLookAlikePage(ctx, lines, count, exactLine ? exactLine : 1, addFlag, moreToCome);
    // 7. What the clerk did.
    const std::string& ending = ctx.screen.FieldResult;
    if (ending == "ESC") break;
    if (ending == "SPCBR" && moreToCome) continue;
    if (ending == "TAB" && addFlag) break;
    s.CurrentCustomerRecord = records[std::clamp(ctx.menu.MenuRow, 1, count)];
    break;
  }
  // 8. The transaction's own screen again.
  ShowTransactionTitle(ctx);
  DrawCustomerBox(ctx);
}

void BuildLookAlikePage(Context& ctx, const std::string& searchKey, int length, int exactRecord, std::string& found,
                        LookAlikePage& page) {
  page.count = 0;
  page.exactLine = 0;
  if (page.made.size() > kLookAlikeLinesKept) page.made.clear();
  std::string& bytes = page.readBuffer;
  do {
    const int record = ctx.index.IndexRecord;
    const RecordRead read = ReadRecordInto(ctx, kCustomerMasterFile, record, bytes);
    if (read == RecordRead::kFailed) ReadRecord(ctx, kCustomerMasterFile, record);  // told, and the program ends
    // A line made before stands while its record reads the same; lines are made only
    // for whole records that hold a customer.
    auto made = page.made.find(record);
    bool holds = read == RecordRead::kWhole && made != page.made.end() && made->second.bytes == bytes;
    if (!holds) {
      // A key whose record holds no customer (not written yet, or never) is passed over.
      const CustomerRecord customer = DecodeCustomer(bytes);
      holds = read == RecordRead::kWhole && !Trim(customer.CustomerCode).empty();
      if (holds) made = page.made.insert_or_assign(record, LookAlikeLineMade{bytes, LookAlikeTail(customer)}).first;
    }
    if (holds) {
      const int line = ++page.count;
      page.records[static_cast<size_t>(line)] = record;
      if (record == exactRecord) page.exactLine = line;
      std::string& text = page.lines[static_cast<size_t>(line)];
      text = PositionDigit(line);
      text += ' ';
      text += made->second.tail;
    }
    const std::string whole = FoundKeyPrefix(ctx, kNameKeyLength);
    NextKeyCommand(ctx, "A", kCustomerMasterFile, whole);
    found = FoundKeyPrefix(ctx, length);
  } while (page.count < kLookAlikesPerPage && ctx.index.IndexStatus == 0 && StartsWith(found, searchKey));
}

void NameNewCustomer(Context& ctx) {
  const CustomerLookUpState& s = ctx.customerLookUp;
  CustomerRecord& c = ctx.customer;
  SplitName(s.TypedName, c.LastName, c.FirstName);
  c.CustomerCode = UpperCase(IsPhoneCode(s.PhoneKey) ? s.PhoneKey : s.NameSearchKey);
}

void InsertCustomer(Context& ctx, std::string& message) {
  CustomerLookUpState& s = ctx.customerLookUp;
  KeyedCommand(ctx, "I", kCustomerMasterFile, KeyList({s.PhoneKey, s.NameSearchKey}));
  if (ctx.index.IndexStatus != 0) {
    message = " * Error Adding Customer * ";
    s.CurrentCustomerRecord = 0;
    ctx.screen.FieldResult = "ESC";
    return;
  }
  message = " Customer Successfully Added ";
  s.CurrentCustomerRecord = ctx.index.IndexRecord;
}

void AskReferenceRoute(Context& ctx) {
  CustomerRecord& c = ctx.customer;
  ShowCustomerDetails(ctx);
  ShowMessage(ctx, "<Esc>");
  for (;;) {
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 49, kCodeRow, "A", 15, 0);
    if (ctx.screen.FieldResult == "ESC") return;
    c.Reference = UpperCase(ctx.screen.FieldResult);
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 49, kNameRow, "A", 6, 0);
    if (ctx.screen.FieldResult == "ESC") continue;
    c.Route = UpperCase(ctx.screen.FieldResult);
    break;
  }
  ShowCustomerDetails(ctx);
}

DropInCustomer IdentifyDropInCustomer(Context& ctx) {
  for (;;) {
    ClearSet(ctx);
    ShowTransactionTitle(ctx);
    DrawCustomerBox(ctx);
    std::string answer;
    bool ticketFound = false;
    AskCustomerOrTicket(ctx, "2", answer, ticketFound);
    if (answer.empty()) return DropInCustomer::kLeave;
    Pass pass = IsPhoneCode(answer) ? PhoneEntered(ctx, answer) : NameEntered(ctx, answer);
    if (pass == Pass::kExisting) {
      ShowExistingCustomer(ctx);
      return DropInCustomer::kExisting;
    }
    if (pass == Pass::kNew && StartNewCustomer(ctx)) return DropInCustomer::kNew;
  }
}

bool AddNewCustomer(Context& ctx) {
  CustomerLookUpState& s = ctx.customerLookUp;
  NameNewCustomer(ctx);
  // Keys and record as one logged transaction: keys never left leading to an empty record.
  OpenDataFile* file = DataFile(ctx, kCustomerMasterFile);
  std::string bytes(file ? file->file.RecordLength() : 0, '\0');
  ctx.index.IndexStatus = 0;
  bool added = file && EncodeCustomer(ctx.customer, bytes) && BeginIntent(ctx, kNewCustomerIntent);
  if (added) {
    added = LoggedInsert(ctx, kCustomerMasterFile, KeyList({s.PhoneKey, s.NameSearchKey}), bytes) &&
            SaveRecordWrites(ctx, kCustomerMasterFile);
    const int record = ctx.index.IndexRecord;
    const int status = ctx.index.IndexStatus;
    if (added) added = CommitIntent(ctx);
    if (!added) UndoIntent(ctx);
    ctx.index.IndexRecord = record;
    ctx.index.IndexStatus = status;
  }
  const bool diskError = ctx.index.IndexStatus == index_code::kDiskFull || ctx.index.IndexStatus == index_code::kWriteError;
  s.CurrentCustomerRecord = added ? ctx.index.IndexRecord : 0;
  ShowMessage(ctx, added ? " Customer Successfully Added " : diskError || ctx.index.IndexStatus == 0
                                                                  ? kNewCustomerDiskError
                                                                  : " * Error Adding Customer * ");
  if (!added) {
    WaitEsc(ctx);
    ctx.screen.FieldResult = "ESC";
    return false;
  }
  int status = 0;
  LogRecord(ctx, status, kCustomerMasterFile, s.CurrentCustomerRecord);
  LockSet(ctx, status, 1);
  return true;
}

}  // namespace tk
