// Customer master record: field layout, codec, the current customer's routines, name keys
// and the checks on typed names and phone codes.
#include "data/customer_record.h"

#include <cstdio>

#include "data/configuration.h"
#include "data/index_layer.h"
#include "data/record_fields.h"
#include "data/record_layer.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "station/data_files.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// How a text is taken from the record: without its outer blanks, exactly as stored, or, for the
// customer code, trimmed only when its first seven characters are a number.
enum class ReadAs { kTrimmed, kStored, kCode };

// One row serves both directions, so reading and writing cannot drift apart: DecodeCustomer uses
// the read rule and EncodeCustomer the justification. Offsets count from 0.
struct TextField {
  int offset, width;
  Justify written;
  ReadAs read;
  std::string CustomerRecord::*field;
};

constexpr Justify L = Justify::kLeft;
constexpr Justify R = Justify::kRight;
constexpr ReadAs T = ReadAs::kTrimmed;

// The rows cover bytes 0 to 181 without a gap, each offset being the one before plus its width.
// Widening a field therefore means moving every later row and the first amount, and existing
// records would no longer fit.
constexpr TextField kTexts[] = {
    {0, 1, L, T, &CustomerRecord::CustomerState},
    {1, 10, L, ReadAs::kCode, &CustomerRecord::CustomerCode},
    {11, 30, L, T, &CustomerRecord::LastName},
    {41, 15, L, ReadAs::kStored, &CustomerRecord::FirstName},
    {56, 25, L, T, &CustomerRecord::AddressLine1},
    {81, 20, L, T, &CustomerRecord::AddressLine2},
    {101, 15, L, T, &CustomerRecord::City},
    {116, 2, L, T, &CustomerRecord::StateCode},
    {118, 9, L, T, &CustomerRecord::PostalCode},
    {127, 6, L, T, &CustomerRecord::Route},
    {133, 2, L, T, &CustomerRecord::CustomerType},
    {135, 2, R, T, &CustomerRecord::CustomerField12},
    {137, 2, R, T, &CustomerRecord::AccountGroup},
    {139, 2, R, T, &CustomerRecord::Rep},
    {141, 2, R, T, &CustomerRecord::StoreNumber},
    {143, 2, R, T, &CustomerRecord::CustomerClass},
    {145, 1, L, T, &CustomerRecord::CustomerField17},
    {146, 2, R, T, &CustomerRecord::CustomerField18},
    {148, 2, R, T, &CustomerRecord::CustomerField19},
    {150, 2, R, T, &CustomerRecord::TaxCode},
    {152, 2, R, T, &CustomerRecord::CreditCode},
    {154, 15, L, T, &CustomerRecord::Reference},
    {169, 6, L, T, &CustomerRecord::CustomerField23},
    {175, 6, L, T, &CustomerRecord::LastVisit},
    {181, 1, L, T, &CustomerRecord::CustomerField25},
};

// The fifteen amounts, in record order from offset 182, four bytes each.
constexpr int kFirstAmount = 182;
// The position in this list is the layout: amount n, counted from 0, lies at 182 + 4 * n.
// AccountBalance is number 7 and starts at 210; the last amount ends just before 242. Reordering
// the list would swap stored amounts.
constexpr Decimal CustomerRecord::*kAmounts[] = {
    &CustomerRecord::CustomerAmount1,  &CustomerRecord::SalesToDate,      &CustomerRecord::PiecesToDate,
    &CustomerRecord::CustomerAmount4,  &CustomerRecord::CustomerAmount5,  &CustomerRecord::CustomerAmount6,
    &CustomerRecord::CustomerAmount7,  &CustomerRecord::AccountBalance,   &CustomerRecord::AccountCharges,
    &CustomerRecord::CustomerAmount10, &CustomerRecord::CustomerAmount11, &CustomerRecord::CustomerAmount12,
    &CustomerRecord::CustomerAmount13, &CustomerRecord::CustomerAmount14, &CustomerRecord::CustomerAmount15,
};

// Fixed defaults of a new customer; Rep and StoreNumber are set from the date and the shop.
struct Default {
  std::string CustomerRecord::*field;
  const char* value;
};
// Fields not listed keep the value a newly built CustomerRecord has.
constexpr Default kDefaults[] = {
    {&CustomerRecord::CustomerState, "O"},   {&CustomerRecord::CustomerCode, "X"},
    {&CustomerRecord::LastName, "X"},        {&CustomerRecord::CustomerType, "C"},
    {&CustomerRecord::CustomerField12, "1"}, {&CustomerRecord::CustomerClass, "NW"},
    {&CustomerRecord::CustomerField17, "P"}, {&CustomerRecord::CustomerField18, "0"},
    {&CustomerRecord::CustomerField19, "0"}, {&CustomerRecord::TaxCode, "0"},
    {&CustomerRecord::CreditCode, "0"},      {&CustomerRecord::CustomerField25, "N"},
};

// Characters a last name may hold (the first 32 of the allowed set); a first name may also
// hold the digits 1-9.
constexpr const char* kLastNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ'/&- .";
constexpr const char* kFirstNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ'/&- .123456789";
// Phone codes: the number of their first seven characters.
constexpr long kLowestPhoneNumber = 1000000;
constexpr long kHighestPhoneNumber = 9999999;

// The two digits of the current month: from today's date text when the program has set it,
// else from the clock.
std::string CurrentMonth(RecordLayer& ctx) {
  const std::string& today = ctx.shell.TodayText;
  if (today.size() >= 2) return today.substr(0, 2);
  if (!ctx.os.clock) return "";
  char month[8];
  std::snprintf(month, sizeof month, "%02d", ctx.os.clock->Now().month);
  return month;
}

// Whether every character of a text, upper-cased, is one of the allowed ones or an
// accented letter of the code page (Ü, É, Ñ, â, ß).
bool AllIn(const std::string& text, const char* allowed) {
  for (char c : UpperCase(text)) {
    const unsigned char code = static_cast<unsigned char>(c);
    if (code >= 0x80 && Cp437BaseLetter(code) != 0) continue;
    if (std::string(allowed).find(c) == std::string::npos) return false;
  }
  return true;
}

}  // namespace

void OpenCustomerMaster(RecordLayer& ctx) {
  ResolveFileParameters(ctx, kCustomerMasterEntry);
  RequireRecordLength(ctx, kCustomerMasterEntry, kCustomerRecordLength, "a customer record");
  OpenKeyedFile(ctx, 0, kCustomerMasterFile);
}

CustomerRecord DecodeCustomer(const std::string& bytes) {
  CustomerRecord c;
  for (const TextField& f : kTexts) {
    std::string text = GetText(bytes, f.offset, f.width);
    // A numeric code such as "5551234" loses its padding, while any other code keeps its blanks.
    if (f.read == ReadAs::kTrimmed || (f.read == ReadAs::kCode && IsPositiveNumber(text.substr(0, 7))))
      text = Trim(text);
    c.*f.field = text;
  }
  int offset = kFirstAmount;
  for (Decimal CustomerRecord::*amount : kAmounts) {
    c.*amount = GetDec4(bytes, offset);
    offset += 4;
  }
  return c;
}

void ReadCustomer(RecordLayer& ctx, int recordNumber) {
  ctx.customer = DecodeCustomer(ReadRecord(ctx, kCustomerMasterFile, recordNumber));
}

// Works on a copy of the record and hands it back only when every amount could be stored, so a
// false result leaves the caller's bytes unchanged. Starting from the existing bytes also keeps
// whatever lies beyond the fields of the layout.
bool EncodeCustomer(const CustomerRecord& c, std::string& bytes) {
  std::string out = bytes;
  for (const TextField& f : kTexts) PutText(out, f.offset, f.width, c.*f.field, f.written);
  int offset = kFirstAmount;
  for (Decimal CustomerRecord::*amount : kAmounts) {
    if (!PutDec4(out, offset, c.*amount)) return false;
    offset += 4;
  }
  bytes = out;
  return true;
}

bool HoldsCustomer(RecordLayer& ctx, int recordNumber) {
  std::string bytes;
  const RecordRead read = ReadRecordInto(ctx, kCustomerMasterFile, recordNumber, bytes);
  if (read == RecordRead::kFailed) ReadRecord(ctx, kCustomerMasterFile, recordNumber);  // told, and the program ends
  return read == RecordRead::kWhole && !Trim(DecodeCustomer(bytes).CustomerCode).empty();
}

bool WriteCustomer(RecordLayer& ctx, int recordNumber) {
  const CustomerRecord& customer = ctx.customer;
  return RewriteRecord(ctx, kCustomerMasterFile, recordNumber, 0,
                       [&customer](std::string& bytes) { return EncodeCustomer(customer, bytes); });
}

bool UpdateCustomer(RecordLayer& ctx, int recordNumber, const std::function<void(CustomerRecord&)>& change) {
  CustomerRecord changed;
  const bool written = RewriteRecord(ctx, kCustomerMasterFile, recordNumber, 0, [&](std::string& bytes) {
    changed = DecodeCustomer(bytes);
    change(changed);
    return EncodeCustomer(changed, bytes);
  });
  if (written) ctx.customer = changed;
  return written;
}

void ClearCustomer(RecordLayer& ctx) {
  CustomerRecord c;
  for (const Default& d : kDefaults) c.*d.field = d.value;
  c.Rep = CurrentMonth(ctx);
  c.StoreNumber = ctx.config.ConfigurationTable[4];
  ctx.customer = c;
}

void CleanKey(const std::string& text, std::string& result) {
  result = text;
  for (char& c : result) {
    bool kept = (c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9') || c == ' ';
    // An accented letter is keyed by its plain letter, so that MÜLLER is found as MULLER.
    const unsigned char code = static_cast<unsigned char>(c);
    if (!kept) c = code >= 0x80 && Cp437BaseLetter(code) != 0 ? Cp437BaseLetter(code) : ' ';
  }
}

void MakeNameKey(const std::string& lastName, const std::string& firstName, std::string& key) {
  // Seven characters of the last name and three of the first, each cut or padded to its width:
  // "Smith" and "Anne" give "SMITH  ANN".
  std::string joined = FitText(UpperCase(lastName), 7, Justify::kLeft) + FitText(UpperCase(firstName), 3, Justify::kLeft);
  CleanKey(joined, key);
}

void SplitName(const std::string& text, std::string& lastName, std::string& firstName) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) {
    lastName = Trim(UpperCase(text));
    firstName.clear();
    return;
  }
  // Only the first comma divides the name. On this path the case is left alone and the first name
  // keeps the blanks after the comma. The last name is written before the first is cut out, so
  // text must not be the same string as lastName.
  lastName = Trim(text.substr(0, comma));
  firstName = text.substr(comma + 1);
}

void MakeSearchKey(const std::string& text, std::string& key) {
  std::string typed = Trim(UpperCase(text));
  // A text that starts with a number is taken as a phone code and used directly as the key; any
  // other is built into a name key the way MakeNameKey does it.
  if (IsPositiveNumber(typed.substr(0, 7))) {
    key = typed.substr(0, kNameKeyLength);
    return;
  }
  std::string lastName, firstName, nameKey;
  SplitName(typed, lastName, firstName);
  MakeNameKey(lastName, firstName, nameKey);
  CleanKey(nameKey, key);
}

// Mode 0 splits the whole text and runs the other two checks on its parts, mode 1 checks a last
// name, and any other mode a first name.
void CheckName(int mode, const std::string& text, bool& bad) {
  if (mode == 0) {
    bad = text.empty();
    if (bad) return;
    std::string lastName, firstName;
    SplitName(text, lastName, firstName);
    CheckName(1, lastName, bad);
    // Run only when the last name passed, as the call would otherwise overwrite its result.
    if (!bad) CheckName(2, firstName, bad);
    return;
  }
  if (mode == 1) {
    std::string cleaned;
    CleanKey(UpperCase(text), cleaned);
    // The test for empty has to come before the look at the first character. A name such as
    // "'SMITH" is refused because its key would begin with a blank.
    bad = cleaned.empty() || cleaned[0] == ' ' || IsPositiveNumber(cleaned) || !AllIn(text, kLastNameCharacters);
    return;
  }
  bad = !AllIn(text, kFirstNameCharacters);
}

// Trims the caller's text in place in every mode. Mode 1 stops there and accepts anything, even an
// empty code.
void CheckPhoneCode(int mode, std::string& text, bool& bad) {
  text = Trim(text);
  bad = false;
  if (mode == 1) return;
  if (text.empty()) {
    bad = true;
    return;
  }
  // Only the first seven characters count, so "5551234A" passes as 5551234, while "555123" falls
  // below the lowest number.
  Decimal number = Decimal::ValueOf(FitText(text, 7, Justify::kLeft));
  bad = number < Decimal::FromInteger(kLowestPhoneNumber) || number > Decimal::FromInteger(kHighestPhoneNumber);
}

}  // namespace tk
