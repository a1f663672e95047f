// Journal records: the layout of a journalized ticket and of the header in record 1.
#include "data/journal_record.h"

#include <algorithm>

#include "data/record_fields.h"
#include "data/ticket_record.h"

namespace tk {

namespace {

// Offsets count from 0 and the fields lie without gaps: numbers take 2 bytes, amounts 4 and texts
// their width below. The last field starts at 56 and ends at 58, the record length. Moving one
// makes existing journals unreadable.
constexpr int kStatusAt = 0;
constexpr int kCustomerCodeAt = 2;
constexpr int kTicketNumberAt = 12;
constexpr int kNameKeyAt = 18;
constexpr int kDepartmentAt = 28;
constexpr int kCloseDateAt = 30;
constexpr int kPrepaidAt = 40;
constexpr int kDiscountAt = 44;
constexpr int kTaxAt = 48;
constexpr int kTotalAt = 52;
constexpr int kOperatorAt = 56;

constexpr int kCodeWidth = 10;
constexpr int kTicketNumberWidth = 6;
constexpr int kCloseDateWidth = 10;

}  // namespace

// "0630941745" is cut to "063094" and turned round to "940630", so that dates compare in order of
// time within a century.
std::string CloseDateOf(const std::string& closeStamp) {
  std::string stamp = closeStamp.substr(0, 6);
  // A short or empty stamp is filled with blanks; without this, taking the year from position 4
  // could throw.
  stamp.resize(6, ' ');
  return stamp.substr(4, 2) + stamp.substr(0, 4);
}

JournalRecord JournalRecordOf(const TicketRecord& ticket) {
  JournalRecord r;
  r.TicketStatus = ticket.TicketStatus;
  // Customers without a phone code are known by their name key.
  r.CustomerCode = IsPositiveNumber(ticket.CustomerCode) ? FitText(ticket.CustomerCode, kCodeWidth, Justify::kRight)
                                                         : FitText(ticket.NameKey, kCodeWidth, Justify::kLeft);
  r.TicketNumber = FitText(ticket.TicketNumber, kTicketNumberWidth, Justify::kRight);
  r.NameKey = ticket.NameKey;
  r.DepartmentIndex = ticket.DepartmentIndex;
  // Only six characters here; the four blanks after them are added when the record is encoded.
  r.CloseDate = CloseDateOf(ticket.CloseStamp);
  r.PrepaidAmount = ticket.PrepaidAmount;
  r.DiscountRate = ticket.DiscountRate;
  r.SalesTax = ticket.SalesTax;
  r.TicketTotal = ticket.TicketTotal;
  r.CloseOperator = ticket.CloseOperator;
  return r;
}

bool EncodeJournalRecord(const JournalRecord& r, std::string& bytes) {
  // Built in a local string, so that the caller's bytes stay as they were if an amount does not
  // fit.
  std::string out(kJournalRecordLength, '\0');
  PutInt16(out, kStatusAt, r.TicketStatus);
  // A code from JournalRecordOf already fills all 10 characters, so a right-justified phone code
  // keeps its leading blanks.
  PutText(out, kCustomerCodeAt, kCodeWidth, r.CustomerCode, Justify::kLeft);
  PutText(out, kTicketNumberAt, kTicketNumberWidth, r.TicketNumber, Justify::kRight);
  PutText(out, kNameKeyAt, kCodeWidth, r.NameKey, Justify::kLeft);
  PutInt16(out, kDepartmentAt, r.DepartmentIndex);
  PutText(out, kCloseDateAt, kCloseDateWidth, r.CloseDate, Justify::kLeft);
  if (!PutDec4(out, kPrepaidAt, r.PrepaidAmount) || !PutDec4(out, kDiscountAt, r.DiscountRate) ||
      !PutDec4(out, kTaxAt, r.SalesTax) || !PutDec4(out, kTotalAt, r.TicketTotal))
    return false;
  PutInt16(out, kOperatorAt, r.CloseOperator);
  bytes = out;
  return true;
}

// Texts come back at full width: ticket number "1501" is read as "  1501".
JournalRecord DecodeJournalRecord(const std::string& bytes) {
  JournalRecord r;
  r.TicketStatus = GetInt16(bytes, kStatusAt);
  r.CustomerCode = GetText(bytes, kCustomerCodeAt, kCodeWidth);
  r.TicketNumber = GetText(bytes, kTicketNumberAt, kTicketNumberWidth);
  r.NameKey = GetText(bytes, kNameKeyAt, kCodeWidth);
  r.DepartmentIndex = GetInt16(bytes, kDepartmentAt);
  r.CloseDate = GetText(bytes, kCloseDateAt, kCloseDateWidth);
  r.PrepaidAmount = GetDec4(bytes, kPrepaidAt);
  r.DiscountRate = GetDec4(bytes, kDiscountAt);
  r.SalesTax = GetDec4(bytes, kTaxAt);
  r.TicketTotal = GetDec4(bytes, kTotalAt);
  r.CloseOperator = GetInt16(bytes, kOperatorAt);
  return r;
}

std::string JournalHeaderBytes(int nextFree) {
  // Texts blank, numbers zero: the layout of an empty record with only the first field set.
  JournalRecord header;
  // The header keeps the next free number in the bytes where a ticket has its status.
  header.TicketStatus = nextFree;
  std::string bytes;
  // The result needs no check, because the amounts are all zero and fit.
  EncodeJournalRecord(header, bytes);
  return bytes;
}

int JournalNextFree(const std::string& headerBytes) {
  // An empty or zero header gives 0, which is raised to 2 so that a ticket cannot overwrite the
  // header; 7 stays 7.
  return std::max(GetInt16(headerBytes, kStatusAt), kFirstJournalTicket);
}

}  // namespace tk
