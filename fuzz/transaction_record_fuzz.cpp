// Fuzz target of the daily transaction record: any record's bytes decoded as record values
// and as a transaction, whose values make the same transaction again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/transaction_record.h"
#include "fuzz_shop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const tk::TransactionRecord transaction = tk::TransactionFromValues(tk::DecodeRecordValues(bytes));
  const tk::RecordValues values = tk::TransactionValues(transaction);
  TK_FUZZ_CHECK(values.texts.size() == static_cast<size_t>(tk::kTransactionValues), "a transaction has 23 values");
  const tk::RecordValues again = tk::TransactionValues(tk::TransactionFromValues(values));
  TK_FUZZ_CHECK(again.texts == values.texts, "a transaction's values make the same transaction");
  std::string record, error;
  if (tk::EncodeRecordValues(values, 4096, record, error))
    TK_FUZZ_CHECK(tk::TransactionValues(tk::TransactionFromValues(tk::DecodeRecordValues(record))).texts ==
                      values.texts,
                  "a written transaction reads back the same");
  tk::MakeTransactionKey(transaction.TransactionCode, transaction.DepartmentIndex, transaction.TicketNumber);
  return 0;
}
