// Tests of the daily transaction record: its key and its values read back as written.
#include "data/transaction_record.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

// Compares keys with literal strings, then sends one transaction through TransactionValues,
// encoding, decoding and TransactionFromValues and expects the same values back. The ticket number
// "  7001" is already six wide and must come through unchanged, while "1501" and "0" are padded on
// the left.
TEST(TransactionRecord, KeyIsCodeDepartmentDigitAndTicketNumberInSix) {
  struct Case {
    const char* code;
    int department;
    const char* ticket;
    const char* key;
  } cases[] = {{"1", 0, "1501", "10  1501"}, {"8", 9, "  7001", "89  7001"}, {"9", 0, "0", "90     0"},
               {"3", 2, "999998", "32999998"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(MakeTransactionKey(c.code, c.department, c.ticket), c.key);
  }
}

TEST(TransactionRecord, ValuesReadBackAsWrittenWithSeparatorsInTexts) {
  TransactionRecord t;
  t.NameKey = "O NEIL MAR";
  t.TransactionKey = "62  1501";
  t.TransactionCode = "6";
  t.DepartmentIndex = 2;
  t.TicketNumber = "  1501";
  // Quotes, commas and backslashes inside texts, and the leading blanks of PayReference below,
  // must survive the encoding without splitting or trimming a value.
  t.CustomerCode = "555\"1,2\\3";
  t.Stamp = "1222260930";
  t.OperatorId = 3;
  t.Location = "A\"1";
  t.TicketPieces = 4;
  t.TicketStatus = 1;
  t.TaxPart = *Decimal::Parse("1.33");
  t.PostedAmount = *Decimal::Parse("-15.5");
  t.AmountTendered = *Decimal::Parse("20");
  t.ChangeGiven = *Decimal::Parse("4.5");
  t.TicketRecord = 32766;
  t.PayMethod = "2";
  t.PayReference = "  CHK,\"7\"\\9";
  t.Station = "12";
  RecordValues values = TransactionValues(t);
  // Ties kTransactionValues to the number of values actually added.
  ASSERT_EQ(values.texts.size(), static_cast<size_t>(kTransactionValues));
  std::string bytes, error;
  ASSERT_TRUE(EncodeRecordValues(values, 256, bytes, error)) << error;
  TransactionRecord back = TransactionFromValues(DecodeRecordValues(bytes));
  // Turning the decoded transaction into values again compares the whole record at once, including
  // fields without a check of their own below.
  EXPECT_EQ(TransactionValues(back).texts, values.texts);
  EXPECT_EQ(back.PayReference, t.PayReference);
  EXPECT_EQ(back.PostedAmount, t.PostedAmount);
  EXPECT_EQ(back.TicketRecord, 32766);
}

}  // namespace
}  // namespace tk
