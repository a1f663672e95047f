// Ticket master record: field layout, codec, keys and the current ticket's routines.
#include "data/ticket_record.h"

#include <cstdint>

#include "data/record_layer.h"
#include "data/configuration.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/record_fields.h"
#include "station/data_files.h"
#include "text/text_justify.h"
#include "values/dec4.h"

namespace tk {

namespace {

// Moves a ticket between its 256-byte record and the current ticket in the context, using tables
// of offsets and member pointers that decoding and encoding share. ReadTicket fills the current
// ticket; WriteTicket and WriteHeldTicket lay it back over the bytes of an existing record through
// EncodeTicket. InsertTicket adds a new one, with keys from BuildTicketKeys, and goes through the
// intent log when a transaction is open. OpenTicketMaster has to come before these, since they
// work on the file number it opens.
struct TextField {
  int offset, width;
  std::string TicketRecord::*field;
};
struct IntegerField {
  int offset;
  int TicketRecord::*field;
};
// DamagedTicketAmount returns name when the bytes at offset are not a valid amount.
struct AmountField {
  int offset;
  Decimal TicketRecord::*field;
  const char* name;  // as the clerk knows it
};
struct SlotField {
  int offset;
  ItemColumn column;
};

// Header texts written left-justified; TicketNumber and Location are placed on their own.
constexpr TextField kLeftTexts[] = {
    {2, 10, &TicketRecord::CustomerCode}, {18, 10, &TicketRecord::NameKey},
    {30, 10, &TicketRecord::DropInStamp}, {42, 10, &TicketRecord::CompleteStamp},
    {54, 10, &TicketRecord::CloseStamp},  {72, 8, &TicketRecord::DueStamp},
};
// Kept out of kLeftTexts because it is written right-justified.
constexpr TextField kTicketNumber = {12, 6, &TicketRecord::TicketNumber};
constexpr TextField kLocation = {66, 6, &TicketRecord::Location};

constexpr IntegerField kIntegers[] = {
    {0, &TicketRecord::TicketStatus},    {28, &TicketRecord::DepartmentIndex}, {40, &TicketRecord::DropInOperator},
    {52, &TicketRecord::CompleteOperator}, {64, &TicketRecord::CloseOperator},
};

// The order matters: DamagedTicketAmount reports the first bad amount in this order.
constexpr AmountField kAmounts[] = {
    {80, &TicketRecord::PrepaidAmount, "Prepaid"},
    {84, &TicketRecord::DiscountRate, "Discount"},
    {88, &TicketRecord::SalesTax, "Tax"},
    {92, &TicketRecord::TicketTotal, "Total"},
};

// Integers of an item slot, by offset within the slot; the price dec4 lies at offset 8.
constexpr SlotField kSlotIntegers[] = {
    {0, ColorCode}, {2, PatternCode}, {4, CategoryNumber}, {6, ItemNumber}, {12, ItemPieces}, {14, ItemDepartment},
};
constexpr int kSlotPrice = 8;

// Slots count from 1: slot 1 starts at byte 96 and slot 10 at 96 + 16 x 9 = 240, ending exactly at
// 256.
constexpr int SlotOffset(int slot) { return kTicketHeaderLength + kItemSlotLength * (slot - 1); }

// The three keys of a ticket from already fitted fields.
std::string TicketKeyText(int keyNumber, int status, const std::string& customerCode,
                          const std::string& ticketNumber, const std::string& nameKey, int departmentIndex) {
  // The parts are joined without a separator, so only their fixed widths keep them apart. Status
  // 1, ticket "  1501" and department index 0 give "1  15010" as key 1.
  std::string digit = std::to_string(status);
  switch (keyNumber) {
    case 1: return digit + ticketNumber + std::to_string(departmentIndex);
    case 2: return digit + customerCode + ticketNumber;
    case 3: return digit + nameKey;
    default: return "";
  }
}

}  // namespace

void OpenTicketMaster(RecordLayer& ctx) {
  ResolveFileParameters(ctx, kTicketMasterEntry);
  // Shorter records would cut item slots off every ticket written.
  RequireRecordLength(ctx, kTicketMasterEntry, kTicketRecordLength, "a ticket record");
  OpenKeyedFile(ctx, 0, kTicketMasterFile);
}

int SumItemPieces(const TicketRecord& ticket) {
  int pieces = 0;
  for (int slot = 1; slot <= kTicketItems; ++slot) pieces += ticket.ItemTable[slot][ItemPieces];
  return pieces;
}

TicketRecord DecodeTicketHeader(const std::string& bytes) {
  TicketRecord t;
  for (const IntegerField& f : kIntegers) t.*f.field = GetInt16(bytes, f.offset);
  for (const TextField& f : kLeftTexts) t.*f.field = GetText(bytes, f.offset, f.width);
  t.TicketNumber = GetText(bytes, kTicketNumber.offset, kTicketNumber.width);
  t.Location = GetText(bytes, kLocation.offset, kLocation.width);
  // A phone code is carried without its blank fill; a name code keeps it.
  if (IsPositiveNumber(t.CustomerCode.substr(0, 7))) t.CustomerCode = Trim(t.CustomerCode);
  for (const AmountField& f : kAmounts) t.*f.field = GetDec4(bytes, f.offset);
  return t;
}

TicketRecord DecodeTicket(const std::string& bytes) {
  TicketRecord t = DecodeTicketHeader(bytes);
  for (int slot = 1; slot <= kTicketItems; ++slot) {
    int base = SlotOffset(slot);
    for (const SlotField& f : kSlotIntegers) t.ItemTable[slot][f.column] = GetInt16(bytes, base + f.offset);
    t.ItemTable[slot][ItemQuantity] = 0;
    t.ItemPrice[slot] = GetDec4(bytes, base + kSlotPrice);
  }
  return t;
}

std::string DamagedTicketAmount(const std::string& bytes) {
  // An amount that starts past the end of the bytes is not damage, since missing bytes read as
  // zero. Item prices are not looked at here.
  for (const AmountField& f : kAmounts)
    if (static_cast<size_t>(f.offset) < bytes.size() && !IsDec4(bytes.substr(static_cast<size_t>(f.offset), kDec4Size)))
      return f.name;
  return "";
}

void ReadTicket(RecordLayer& ctx, int recordNumber) {
  TicketState& current = ctx.ticket;
  // Assigning through the base replaces the record fields only. CurrentTicketRecord and TicketKey
  // keep their earlier values, so a caller that moves to another ticket has to set the record
  // number itself.
  static_cast<TicketRecord&>(current) = DecodeTicket(ReadRecord(ctx, kTicketMasterFile, recordNumber));
  current.TicketPieces = SumItemPieces(current);
}

bool EncodeTicket(const TicketRecord& t, std::string& bytes) {
  // Work goes on in a copy that is handed back only at the end, so a price that fails in slot 10
  // leaves the caller's bytes whole. Starting from those bytes keeps whatever follows the ticket's
  // 256.
  std::string out = bytes;
  if (out.size() < static_cast<size_t>(kTicketRecordLength)) out.resize(kTicketRecordLength, '\0');
  for (const IntegerField& f : kIntegers) PutInt16(out, f.offset, t.*f.field);
  for (const TextField& f : kLeftTexts) PutText(out, f.offset, f.width, t.*f.field, Justify::kLeft);
  PutText(out, kTicketNumber.offset, kTicketNumber.width, t.TicketNumber, Justify::kRight);
  // A location of 12 is stored as "    12", but A12 as "A12   ".
  Justify location = IsPositiveNumber(t.Location) ? Justify::kRight : Justify::kLeft;
  PutText(out, kLocation.offset, kLocation.width, t.Location, location);
  for (const AmountField& f : kAmounts)
    if (!PutDec4(out, f.offset, t.*f.field)) return false;
  for (int slot = 1; slot <= kTicketItems; ++slot) {
    int base = SlotOffset(slot);
    for (const SlotField& f : kSlotIntegers) PutInt16(out, base + f.offset, t.ItemTable[slot][f.column]);
    if (!PutDec4(out, base + kSlotPrice, t.ItemPrice[slot])) return false;
  }
  bytes = out;
  return true;
}

bool WriteTicket(RecordLayer& ctx, int recordNumber) {
  const TicketRecord& ticket = ctx.ticket;
  // The ticket is encoded over the bytes passed to the lambda, which returns false when an amount
  // does not fit.
  return RewriteRecord(ctx, kTicketMasterFile, recordNumber, recordNumber,
                       [&ticket](std::string& bytes) { return EncodeTicket(ticket, bytes); });
}

bool WriteHeldTicket(RecordLayer& ctx, int recordNumber) {
  std::string bytes;
  // Only a failed read stops the write. The bytes are read first so that EncodeTicket can keep
  // those beyond the ticket's own.
  if (ReadRecordInto(ctx, kTicketMasterFile, recordNumber, bytes) == RecordRead::kFailed) return false;
  // Each step runs only if the one before it succeeded, so nothing is logged for a ticket that
  // cannot be encoded.
  return EncodeTicket(ctx.ticket, bytes) && LoggedWrite(ctx, kTicketMasterFile, recordNumber, bytes) &&
         SaveRecordWrites(ctx, kTicketMasterFile);
}

void BuildTicketKeys(RecordLayer& ctx, int mode, int status, std::string& customerCode, std::string& ticketNumber,
                     std::string& nameKey, int departmentIndex) {
  // The arguments are changed in place. InsertTicket passes the ticket's own fields, so the ticket
  // itself then holds the upper-case, padded texts.
  customerCode = FitText(UpperCase(customerCode), 10, Justify::kLeft);
  nameKey = FitText(UpperCase(nameKey), 10, Justify::kLeft);
  ticketNumber = FitText(ticketNumber, 6, Justify::kRight);
  // Reads the texts by reference, so it must be called after the fitting above; an unfitted text
  // would shift the parts of a key.
  auto key = [&](int keyNumber) {
    return TicketKeyText(keyNumber, status, customerCode, ticketNumber, nameKey, departmentIndex);
  };
  // The key list is quoted by the index layer's rule, so a "\" typed into a customer code
  // stays inside its key; plain keys come out joined by "\". Modes other than 0-3 give no key.
  ctx.ticket.TicketKey = mode == 0 ? KeyList({key(1), key(2), key(3)}) : key(mode);
}

void PutItemLine(TicketRecord& t, int slot, int department, int category, int item, int piecesPerUnit,
                 const Decimal& price, int quantity, int colour, int pattern) {
  auto& row = t.ItemTable[slot];
  // Clearing the whole row first leaves pieces and quantity at zero on the paths below that do not
  // set them, even when the slot held another line.
  row = {};
  row[ColorCode] = colour;
  row[PatternCode] = pattern;
  row[ItemDepartment] = department;
  row[CategoryNumber] = category;
  row[ItemNumber] = item;
  // For a rate item, price is a rate for the whole ticket and replaces any earlier DiscountRate.
  // The line keeps its codes but adds nothing to the pieces or the total price.
  if (piecesPerUnit < 0) {
    t.ItemPrice[slot] = Decimal();
    t.DiscountRate = price;
    return;
  }
  // The product is formed in 64 bits, so the multiplication itself cannot overflow. Two pieces per
  // unit at 4.50 with a quantity of 3 give 6 pieces and a price of 13.50.
  row[ItemPieces] = static_cast<int>(static_cast<int64_t>(piecesPerUnit) * quantity);
  t.ItemPrice[slot] = price * Decimal::FromInteger(quantity);
  // An item that counts no pieces still gets its extended price, but its ItemQuantity stays zero.
  if (piecesPerUnit > 0) row[ItemQuantity] = quantity;
}

void ClearTicket(RecordLayer& ctx) { ctx.ticket = TicketState{}; }

bool InsertTicket(RecordLayer& ctx) {
  TicketState& t = ctx.ticket;
  // A ticket whose amounts a record cannot hold gets no keys that would point at nothing.
  std::string bytes;
  if (!EncodeTicket(t, bytes)) return false;
  BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
  if (IntentOpen(ctx)) {
    // Inside a logged transaction a failure is undone with the rest of it.
    if (!LoggedInsert(ctx, kTicketMasterFile, t.TicketKey, bytes)) return false;
    // Set only after the insert succeeded, so a failure leaves the earlier record number in place.
    t.CurrentTicketRecord = ctx.index.IndexRecord;
    return true;
  }
  KeyedCommand(ctx, "I", kTicketMasterFile, t.TicketKey);
  if (ctx.index.IndexStatus != 0) return false;
  // Kept in a local because WriteTicket is given the whole context, and the delete below needs the
  // number this insert returned.
  const int record = ctx.index.IndexRecord;
  if (!WriteTicket(ctx, record)) {
    // The record number goes back into the index state before the delete, so that the command
    // names the same keys and record that were just inserted.
    ctx.index.IndexRecord = record;
    KeyedCommand(ctx, "D", kTicketMasterFile, t.TicketKey);
    return false;
  }
  t.CurrentTicketRecord = record;
  return true;
}

}  // namespace tk
