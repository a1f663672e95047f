// The pick-up and void journal (entry 6 of the file parameter table): 58-byte records, a
// header in record 1 holding the next free record number, then one record per ticket
// moved out of the ticket master, in the order they were journalized.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

struct TicketRecord;

// Entry of the file parameter table, and the bytes of a journal record.
constexpr int kJournalEntry = 6;
constexpr int kJournalRecordLength = 58;
// The first and the last record a ticket can take: the header is record 1, and the next
// free record number it holds must fit its 2-byte field.
constexpr int kFirstJournalTicket = 2;
constexpr int kLastJournalTicket = 32766;

struct JournalRecord {
  int TicketStatus = 0;       // 2 picked up, 3 voided; in the header: the next free record
  std::string CustomerCode;   // 10: a phone code right-justified, else the name key
  std::string TicketNumber;   // 6, right-justified
  std::string NameKey;        // 10
  int DepartmentIndex = 0;    // 0-9
  std::string CloseDate;      // YYMMDD and four blanks
  Decimal PrepaidAmount;
  Decimal DiscountRate;
  Decimal SalesTax;
  Decimal TicketTotal;
  int CloseOperator = 0;
};

// The journal record of a ticket leaving the ticket master.
JournalRecord JournalRecordOf(const TicketRecord& ticket);
// The date of a close stamp MMDDYYhhmm as YYMMDD.
std::string CloseDateOf(const std::string& closeStamp);
// The 58 bytes of a journal record; false (bytes unchanged) when an amount does not fit.
bool EncodeJournalRecord(const JournalRecord& record, std::string& bytes);
// The journal record held in bytes; missing bytes read as zero, zero bytes of a text as blanks.
JournalRecord DecodeJournalRecord(const std::string& bytes);
// A header whose next free record number is nextFree; every other field blank or zero.
std::string JournalHeaderBytes(int nextFree);
// The next free record number a header holds; a journal never written (0 or 1 there) starts
// at the first ticket record.
int JournalNextFree(const std::string& headerBytes);

}  // namespace tk
