// Tests of the journal record: every byte of a journalized ticket against a record laid
// out by hand, the customer code rule for phone and name codes, the close date and the header.
#include "data/journal_record.h"

#include <gtest/gtest.h>

#include "data/ticket_record.h"
#include "flow/record_shop.h"

namespace tk {
namespace {

TicketRecord PickedUpTicket() {
  TicketRecord t;
  t.TicketStatus = 2;
  t.CustomerCode = "4441234XYZ";
  t.TicketNumber = "1501";
  t.NameKey = "SMITJO";
  t.DepartmentIndex = 3;
  t.DropInStamp = "0625940930";
  t.CloseStamp = "0630941745";
  t.CloseOperator = 258;
  t.Location = "A12";
  t.PrepaidAmount = Decimal::FromParts(-10, 0);
  t.DiscountRate = Decimal::FromInteger(1);
  t.SalesTax = Decimal::FromParts(123, -2);
  t.TicketTotal = Decimal::FromParts(3173, -2);
  return t;
}

TEST(JournalRecord, TicketLaidOutByteForByte) {
  std::string bytes;
  ASSERT_TRUE(EncodeJournalRecord(JournalRecordOf(PickedUpTicket()), bytes));
  std::string expected(58, '\0');
  Place(expected, 0, std::string("\x02\x00", 2));           // status 2
  Place(expected, 2, "4441234XYZ");                          // phone code, right-justified in 10
  Place(expected, 12, "  1501");                             // ticket number
  Place(expected, 18, "SMITJO    ");                         // name key
  Place(expected, 28, std::string("\x03\x00", 2));           // department index
  Place(expected, 30, "940630    ");                         // close date YYMMDD, no time
  Place(expected, 40, std::string("\xC2\x10\x00\x00", 4));   // -10
  Place(expected, 44, std::string("\x41\x10\x00\x00", 4));   // 1
  Place(expected, 48, std::string("\x41\x12\x30\x00", 4));   // 1.23
  Place(expected, 52, std::string("\x42\x31\x73\x00", 4));   // 31.73
  Place(expected, 56, std::string("\x02\x01", 2));           // operator 258
  EXPECT_EQ(bytes, expected);

  JournalRecord back = DecodeJournalRecord(bytes);
  EXPECT_EQ(back.TicketStatus, 2);
  EXPECT_EQ(back.CustomerCode, "4441234XYZ");
  EXPECT_EQ(back.TicketNumber, "  1501");
  EXPECT_EQ(back.NameKey, "SMITJO    ");
  EXPECT_EQ(back.DepartmentIndex, 3);
  EXPECT_EQ(back.CloseDate, "940630    ");
  EXPECT_EQ(back.PrepaidAmount, Decimal::FromInteger(-10));
  EXPECT_EQ(back.DiscountRate, Decimal::FromInteger(1));
  EXPECT_EQ(back.SalesTax, Decimal::FromParts(123, -2));
  EXPECT_EQ(back.TicketTotal, Decimal::FromParts(3173, -2));
  EXPECT_EQ(back.CloseOperator, 258);
}

TEST(JournalRecord, CustomerCodeIsThePhoneCodeOrTheNameKey) {
  struct Case {
    const char* customerCode;
    const char* nameKey;
    const char* journalCode;
  };
  const Case kCases[] = {
      {"4441234XYZ", "SMITJO", "4441234XYZ"},
      {"4441234", "SMITJO", "   4441234"},   // a phone code right-justified
      {"0004441234", "SMITJO", "0004441234"},
      {"SMITH", "SMITJO", "SMITJO    "},     // a name-coded customer: the name key, left-justified
      {"0000000000", "JONEMA", "JONEMA    "},  // numeric value 0 is no phone code
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.customerCode);
    TicketRecord t = PickedUpTicket();
    t.CustomerCode = c.customerCode;
    t.NameKey = c.nameKey;
    EXPECT_EQ(JournalRecordOf(t).CustomerCode, c.journalCode);
  }
}

TEST(JournalRecord, HeaderHoldsOnlyTheNextFreeRecord) {
  std::string header = JournalHeaderBytes(7);
  std::string expected(58, '\0');
  Place(expected, 0, std::string("\x07\x00", 2));
  Place(expected, 2, std::string(26, ' '));   // customer code, ticket number, name key
  Place(expected, 30, std::string(10, ' '));  // close date
  EXPECT_EQ(header, expected);
  EXPECT_EQ(JournalNextFree(header), 7);
  // A journal never initialized (no header, or a zero one) starts at record 2.
  EXPECT_EQ(JournalNextFree(""), 2);
  EXPECT_EQ(JournalNextFree(std::string(58, '\0')), 2);
  EXPECT_EQ(CloseDateOf("1231991200"), "991231");
}

}  // namespace
}  // namespace tk
