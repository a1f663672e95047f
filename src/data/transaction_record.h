// The daily transaction record: the 23 values written for every change to a ticket and
// every drawer exchange, its key, and the shared transaction and payment fields the
// transactions set before they post.
#pragma once
#include <string>

#include "data/record_values.h"
#include "values/money.h"

namespace tk {

// Entry of the file parameter table and file number of the daily transaction file.
constexpr int kTransactionEntry = 4;
constexpr int kTransactionFile = 3;
// Values of a transaction record.
constexpr int kTransactionValues = 23;

// Transaction codes.
namespace transaction_code {
constexpr const char* kDropIn = "1";
constexpr const char* kRack = "2";
constexpr const char* kCashPickUp = "3";
constexpr const char* kAdjust = "4";
constexpr const char* kVoid = "5";
constexpr const char* kPrepayment = "6";
constexpr const char* kBilledPickUp = "8";
constexpr const char* kDrawerExchange = "9";
}  // namespace transaction_code

// Payment reference of a prepayment taken back out of the day by the void of its ticket.
constexpr const char* kVoidPrepayReference = "*VOID PREPAY*";

// One transaction, in the order of its record values.
struct TransactionRecord {
  std::string NameKey;         // 1 the ticket's name key
  std::string TransactionKey;  // 2
  std::string TransactionCode; // 3
  int DepartmentIndex = 0;     // 4
  std::string TicketNumber;    // 5 right-justified in 6
  std::string CustomerCode;    // 6
  std::string Stamp;           // 7 MMDDYYhhmm
  int OperatorId = 0;          // 8
  std::string Location;        // 9
  int TicketPieces = 0;        // 10
  int TicketStatus = 0;        // 11
  Decimal TaxPart;             // 12 tax part of the posted amount
  Decimal PostedAmount;        // 13
  Decimal AmountTendered;      // 14
  Decimal ChangeGiven;         // 15
  int TicketRecord = 0;        // 16 record number of the ticket
  std::string PayMethod;       // 17
  std::string PayReference;    // 18
  std::string Station;         // 19 station number, trimmed
  std::string Spare20, Spare21, Spare22;  // 20-22 always empty
  Decimal SpareAmount;         // 23 always 0
};

// The shared transaction and payment fields, and the transaction record last filled.
struct TransactionState {
  std::string TransactionCode;  // set by the caller before posting
  std::string PayMethod;        // "1" cash, "2" bank check, "3" credit card, empty for none
  std::string PayReference;     // check or card number, or "*VOID PREPAY*"
  Decimal AmountTendered;
  Decimal ChangeGiven;
  TransactionRecord Record;     // the current transaction record
};

// The transaction key: code + department index as a digit + ticket number right-justified in 6.
std::string MakeTransactionKey(const std::string& transactionCode, int departmentIndex,
                               const std::string& ticketNumber);
// The record values of a transaction, and the transaction of record values.
RecordValues TransactionValues(const TransactionRecord& transaction);
TransactionRecord TransactionFromValues(const RecordValues& values);

}  // namespace tk
