// The ticket master record: the 256-byte layout of a ticket (a 96-byte header and ten
// 16-byte item slots), the current ticket held in the program context, its three keys,
// and the routines that open the ticket master and read, write, key and clear a ticket.
#pragma once
#include <array>
#include <string>

#include "values/money.h"

namespace tk {

struct RecordLayer;

// Entry of the file parameter table and file number of the ticket master.
constexpr int kTicketMasterEntry = 2;
constexpr int kTicketMasterFile = 2;
// Bytes of a ticket record, of its header and of one item slot.
constexpr int kTicketRecordLength = 256;
constexpr int kTicketHeaderLength = 96;
constexpr int kItemSlotLength = 16;
// Item slots of a ticket; rows 1-10 of the item tables (row 0 is not used).
constexpr int kTicketItems = 10;

// Columns of the item integer table. ItemQuantity is a work column: the quantity typed at
// entry, not stored in the record and zero after a read.
enum ItemColumn : int {
  ItemQuantity = 0,
  ColorCode = 1,       // 0 none, 1-12 a colour
  PatternCode = 2,     // 0 none, 1-5 a pattern
  CategoryNumber = 3,  // 1-10 within the line's department; 0 in an empty slot
  ItemNumber = 4,      // 1-10 within the category record; 0 in an empty slot
  ItemPieces = 5,      // pieces per unit x quantity
  ItemDepartment = 6,  // department 1-10 of the line
};
constexpr int kItemColumns = 7;

using TicketItemTable = std::array<std::array<int, kItemColumns>, kTicketItems + 1>;
using TicketPriceTable = std::array<Decimal, kTicketItems + 1>;

// Ticket status values.
constexpr int kTicketOpen = 1;
constexpr int kTicketPickedUp = 2;
constexpr int kTicketVoided = 3;

// The fields of one ticket record (texts as bytes, blank-padded as stored).
struct TicketRecord {
  int TicketStatus = 0;        // 1 open, 2 picked up, 3 voided
  std::string CustomerCode;    // 10
  std::string TicketNumber;    // 6, right-justified
  std::string NameKey;         // 10
  int DepartmentIndex = 0;     // department position minus one, 0-9
  std::string DropInStamp;     // MMDDYYhhmm
  int DropInOperator = 0;
  std::string CompleteStamp;   // MMDDYYhhmm, when a rack location was recorded
  int CompleteOperator = 0;
  std::string CloseStamp;      // MMDDYYhhmm, when picked up or voided
  int CloseOperator = 0;
  std::string Location;        // 6, right-justified when a positive number
  std::string DueStamp;        // MMDDYYhh
  Decimal PrepaidAmount;       // negative: money paid in advance
  Decimal DiscountRate;        // 1 = none; below 1 the fraction taken off
  Decimal SalesTax;
  Decimal TicketTotal;         // item total - discount + tax
  TicketItemTable ItemTable{};  // [slot 1-10][ItemColumn]
  TicketPriceTable ItemPrice{};  // [slot 1-10] extended price: quantity x unit price
};

// The current ticket: its record fields and the values kept beside them.
struct TicketState : TicketRecord {
  int TicketPieces = 0;         // sum of ItemPieces, recomputed at every read
  int CurrentTicketRecord = 0;  // record number of the current ticket
  std::string TicketKey;        // key text set by BuildTicketKeys
};

// Resolves entry 2 and opens the ticket master's index and data file as file 2.
void OpenTicketMaster(RecordLayer& ctx);
// The first amount of a ticket header whose bytes are no dec4 value (IsDec4), named as the
// clerk knows it ("Prepaid", "Discount", "Tax", "Total"); empty when all four are amounts.
std::string DamagedTicketAmount(const std::string& bytes);
// Reads a record of the ticket master into the current ticket (no lock is taken), as
// ReadRecord: one past the end of the file reads as an empty ticket (another station may
// have keyed it and not yet written it), a read that fails ends the program.
void ReadTicket(RecordLayer& ctx, int recordNumber);
// Writes the current ticket at a record number under the record update protocol on
// (file 2, recordNumber), which lets the lock go. False when nothing could be written.
bool WriteTicket(RecordLayer& ctx, int recordNumber);
// Writes the current ticket at a record whose lock the caller holds and keeps (a transaction
// that goes on changing the ticket), through the intent log inside a transaction. False
// when the record cannot be read or written.
bool WriteHeldTicket(RecordLayer& ctx, int recordNumber);
// Fits customer code and name key (upper case, 10) and ticket number (right, 6) in place and
// sets TicketKey: mode 0 all three keys as an insert key list, modes 1-3 that key alone.
void BuildTicketKeys(RecordLayer& ctx, int mode, int status, std::string& customerCode, std::string& ticketNumber,
                     std::string& nameKey, int departmentIndex);
// Puts a garment line into a slot (1-10) of a ticket as item entry adds it: colour, pattern,
// the department and category it comes from and its item; pieces per unit x quantity and
// unit price x quantity (the quantity kept in the ItemQuantity work column), or for a rate
// item (pieces per unit below 0) no pieces, no price and its rate as the ticket's DiscountRate.
void PutItemLine(TicketRecord& ticket, int slot, int department, int category, int item, int piecesPerUnit,
                 const Decimal& price, int quantity, int colour, int pattern);
// Empties the current ticket: numbers, texts, amounts, item tables, pieces and record number.
void ClearTicket(RecordLayer& ctx);
// Adds the current ticket to the ticket master as a new record: its three keys (BuildTicketKeys
// mode 0, its own status) inserted into the index, then the record written at the number the
// index returned, which becomes CurrentTicketRecord. False with nothing left behind when the
// ticket does not fit its record, the insert fails (IndexStatus tells why), or the write fails
// (its keys are deleted again).
bool InsertTicket(RecordLayer& ctx);

// Puts a ticket into the first 256 bytes of a record (bytes after them are kept); false,
// with bytes unchanged, when an amount does not fit a dec4.
bool EncodeTicket(const TicketRecord& ticket, std::string& bytes);
// The ticket held in a record's bytes; missing bytes read as zero, zero bytes of a text as blanks.
TicketRecord DecodeTicket(const std::string& bytes);
// The header fields of a record alone (the item tables stay zero), for a pass that looks
// at every ticket but none of its garments.
TicketRecord DecodeTicketHeader(const std::string& bytes);
// Sum of ItemPieces of the ten slots.
int SumItemPieces(const TicketRecord& ticket);

}  // namespace tk
