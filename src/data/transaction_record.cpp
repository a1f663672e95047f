// Daily transaction record: its key and its 23 values in record order.
#include "data/transaction_record.h"

#include "data/record_fields.h"

namespace tk {

// Builds the key of a transaction and converts the transaction to record values and back.
// TransactionValues appends the fields one after another and TransactionFromValues reads them by
// position from 1, so the order of the Add calls is the record layout. A field that is added,
// moved or given another type must change in both. Code "3", index 2 and ticket "999998" give the
// key "32999998".
std::string MakeTransactionKey(const std::string& transactionCode, int departmentIndex,
                               const std::string& ticketNumber) {
  // Padding the ticket number to six keeps the key at eight characters, provided the code is one
  // character and the index a single digit.
  return transactionCode + std::to_string(departmentIndex) + FitText(ticketNumber, 6, Justify::kRight);
}

// TransactionKey is stored as it stands and is not built here, so the caller fills it beforehand.
RecordValues TransactionValues(const TransactionRecord& t) {
  RecordValues v;
  v.AddText(t.NameKey);
  v.AddText(t.TransactionKey);
  v.AddText(t.TransactionCode);
  v.AddInteger(t.DepartmentIndex);
  v.AddText(t.TicketNumber);
  v.AddText(t.CustomerCode);
  v.AddText(t.Stamp);
  v.AddInteger(t.OperatorId);
  v.AddText(t.Location);
  v.AddInteger(t.TicketPieces);
  v.AddInteger(t.TicketStatus);
  v.AddNumber(t.TaxPart);
  v.AddNumber(t.PostedAmount);
  v.AddNumber(t.AmountTendered);
  v.AddNumber(t.ChangeGiven);
  v.AddInteger(t.TicketRecord);
  v.AddText(t.PayMethod);
  v.AddText(t.PayReference);
  v.AddText(t.Station);
  // The spare values hold places 20-22 even when empty; without them SpareAmount would no longer
  // be value 23.
  v.AddText(t.Spare20);
  v.AddText(t.Spare21);
  v.AddText(t.Spare22);
  v.AddNumber(t.SpareAmount);
  return v;
}

TransactionRecord TransactionFromValues(const RecordValues& v) {
  TransactionRecord t;
  t.NameKey = v.Text(1);
  t.TransactionKey = v.Text(2);
  t.TransactionCode = v.Text(3);
  t.DepartmentIndex = static_cast<int>(v.Integer(4));
  t.TicketNumber = v.Text(5);
  t.CustomerCode = v.Text(6);
  t.Stamp = v.Text(7);
  t.OperatorId = static_cast<int>(v.Integer(8));
  t.Location = v.Text(9);
  t.TicketPieces = static_cast<int>(v.Integer(10));
  t.TicketStatus = static_cast<int>(v.Integer(11));
  t.TaxPart = v.Number(12);
  t.PostedAmount = v.Number(13);
  t.AmountTendered = v.Number(14);
  t.ChangeGiven = v.Number(15);
  t.TicketRecord = static_cast<int>(v.Integer(16));
  t.PayMethod = v.Text(17);
  t.PayReference = v.Text(18);
  t.Station = v.Text(19);
  t.Spare20 = v.Text(20);
  t.Spare21 = v.Text(21);
  t.Spare22 = v.Text(22);
  t.SpareAmount = v.Number(23);
  return t;
}

}  // namespace tk
