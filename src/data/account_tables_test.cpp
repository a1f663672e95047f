// Tests of the account tables: sales tax from a real tax file, credit limits, the charge
// record's values and its key.
#include "data/account_tables.h"

#include <gtest/gtest.h>

#include "flow/record_shop.h"

namespace tk {
namespace {

constexpr int kTableFile = 6;  // the file number the counter passes

class AccountTables : public RecordShop {
 protected:
  void SetUp() override {
    RecordShop::SetUp();
    SetEntry(kTaxTableEntry, 128, "OBTAX.MAS", 0);
    SetEntry(kCreditTableEntry, 64, "OBCRED.MAS", 0);
  }
  // Writes records of a table entry, one vector of values per record from record 1.
  void WriteTable(int entry, const std::vector<std::vector<std::string>>& records) {
    ResolveFileParameters(*ctx, entry);
    ASSERT_TRUE(OpenRandomFile(*ctx, 9, ctx->config.DataPath, ctx->config.RecordLength));
    for (size_t i = 0; i < records.size(); ++i) {
      RecordValues values;
      for (const std::string& v : records[i]) values.AddText(v);
      std::string error;
      ASSERT_TRUE(WriteRecordValues(*ctx, 9, static_cast<int>(i) + 1, values, error)) << error;
    }
    CloseDataFile(*ctx, 9);
  }
};

Decimal D(const char* text) { return *Decimal::Parse(text); }

TEST_F(AccountTables, ComputeTaxChoosesTheCodeAndAppliesTheThreeRates) {
  WriteTable(kTaxTableEntry, {
      {"STATE", "1", "0.06", "COUNTY", "2", "0.0125", "CITY", "3", "0.005", "X"},  // 7.75 %
      {"STATE", "1", "0.05", "", "0", "0", "", "0", "0", ""},
      {"A", "1", "0.1", "B", "2", "0.2", "C", "3", "0", ""},  // 0.1 + 0.2 exactly
      {"A", "1", "abc", "B", "2", "0.05", "C", "3", "", ""},  // not a number is 0
  });
  struct Case {
    int departmentCode;
    const char* customerCode;
    const char* amount;
    const char* tax;
  } cases[] = {
      {1, "0", "10.00", "0.78"},   // 0.775 rounds half away from zero
      {1, "0", "-10.00", "-0.78"},
      {1, "0", "33.33", "2.58"},
      {1, "10", "10.00", "0"},     // exempt whatever the department
      {2, "10", "10.00", "0"},
      {10, "0", "10.00", "0"},     // department 10 is no tax code
      {0, "0", "10.00", "0"},
      {1, "2", "10.00", "0.5"},    // the customer's code wins over the department's
      {2, " 0", "10.00", "0.5"},
      {9, "", "10.00", "0"},       // record 9 never written
      {3, "0", "1.15", "0.35"},    // 1.15 x 0.3 = 0.345 exactly: decimal arithmetic only
      {4, "0", "20.00", "1"},
      {1, "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.departmentCode) + "/" + c.customerCode + "/" + c.amount);
    Decimal tax = D("99");
    ComputeTax(*ctx, kTableFile, c.departmentCode, c.customerCode, D(c.amount), tax);
    EXPECT_EQ(tax, D(c.tax)) << tax.ToText();
    EXPECT_EQ(DataFile(*ctx, kTableFile), nullptr);  // closed again
  }
}

TEST_F(AccountTables, ComputeTaxWithoutATaxFileIsZeroAndCreatesNoFile) {
  Decimal tax = D("1");
  ComputeTax(*ctx, kTableFile, 1, "0", D("10"), tax);
  EXPECT_TRUE(tax.IsZero());
  EXPECT_FALSE(FileExists("OBTAX.MAS"));
}

TEST_F(AccountTables, CreditLimitReadsTheCodesRecordAndCodeZeroIsUnlimited) {
  WriteTable(kCreditTableEntry, {{"HOUSE", "250", "", ""}, {"GOLD", "1500.50", "x", "y"}, {"BAD", "lots", "", ""}});
  struct Case {
    const char* code;
    const char* limit;
  } cases[] = {{"1", "250"}, {" 2", "1500.5"}, {"3", "0"}, {"7", "0"},
               {"0", "999999"}, {"", "999999"}, {"AB", "999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Decimal limit = D("-1");
    CreditLimit(*ctx, kTableFile, c.code, limit);
    EXPECT_EQ(limit, D(c.limit));
    EXPECT_EQ(DataFile(*ctx, kTableFile), nullptr);
  }
}

TEST_F(AccountTables, CreditCodeZeroDoesNotOpenTheTable) {
  // A file already open under the number stays open, and no table file is made.
  ASSERT_TRUE(OpenRandomFile(*ctx, kTableFile, "C:OTHER.MAS", 32));
  Decimal limit;
  CreditLimit(*ctx, kTableFile, "0", limit);
  EXPECT_EQ(limit, D("999999"));
  ASSERT_NE(DataFile(*ctx, kTableFile), nullptr);
  EXPECT_EQ(DataFile(*ctx, kTableFile)->dosPath, "C:OTHER.MAS");
  EXPECT_FALSE(FileExists("OBCRED.MAS"));
}

TEST(ChargeKey, CodeTypeAndReferenceFillTwentyCharacters) {
  struct Case {
    const char* code;
    const char* type;
    const char* reference;
    const char* key;
  } cases[] = {
      {"3426544OKB", "4", "MO  1501", "3426544OKB4 MO  1501"},
      {"SMITH", "4", "  1501", "SMITH     4     1501"},
      {"SMITH  JO", "4", "MS123456", "SMITH  JO 4 MS123456"},
      {"LONGCODE1234", "45", "ABCDEFGHIJK", "LONGCODE124ABCDEFGHI"},  // each part cut to its width
      {"", "", "", "                    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string key;
    MakeChargeKey(c.code, c.type, c.reference, key);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(key.size(), 20u);
  }
}

TEST_F(AccountTables, ChargeRecordHoldsItsFourteenValuesInOrder) {
  SetEntry(kChargesEntry, 192, "OB09.MAS", 1);
  ChargeRecord c;
  c.StoreNumber = "1";
  c.CustomerCode = "3426544OKB";
  c.NameKey = "O NEIL MAR";
  c.EntryType = "4";
  c.Date = "122226";
  c.DepartmentIndex = 3;
  c.Reference = "MO  1501";
  c.OperatorNumber = 7;
  c.Pieces = 3;
  c.DiscountRate = D("1");
  c.SalesTax = D("1.33");
  c.Amount = D("20");
  c.LastAmount = D("0");
  std::string bytes, error;
  ASSERT_TRUE(EncodeRecordValues(ChargeValues(c), 192, bytes, error)) << error;
  std::string expected =
      "\"1\",\"3426544OKB\",\"O NEIL MAR\",\"4\",\"122226\",\"\",\"3\",\"MO  1501\",\"7\",\"3\",\"1\",\"1.33\","
      "\"20\",\"0\"";
  EXPECT_EQ(bytes, expected + std::string(192 - expected.size(), ' '));

  // Through the charges file and back, texts that look like record syntax included.
  c.CustomerCode = "3426544\"\\,";
  c.Amount = D("-12.5");
  ResolveFileParameters(*ctx, kChargesEntry);
  ASSERT_TRUE(OpenRandomFile(*ctx, kChargesFile, ctx->config.DataPath, ctx->config.RecordLength));
  ASSERT_TRUE(WriteRecordValues(*ctx, kChargesFile, 2, ChargeValues(c), error)) << error;
  ChargeRecord back = ChargeFromValues(ReadRecordValues(*ctx, kChargesFile, 2));
  EXPECT_EQ(back.CustomerCode, c.CustomerCode);
  EXPECT_EQ(back.Reference, "MO  1501");
  EXPECT_EQ(back.DepartmentIndex, 3);
  EXPECT_EQ(back.OperatorNumber, 7);
  EXPECT_EQ(back.Pieces, 3);
  EXPECT_EQ(back.SalesTax, D("1.33"));
  EXPECT_EQ(back.Amount, D("-12.5"));
  // A record never written reads as empty values and zeros.
  ChargeRecord empty = ChargeFromValues(ReadRecordValues(*ctx, kChargesFile, 1));
  EXPECT_EQ(empty.CustomerCode, "");
  EXPECT_EQ(empty.Pieces, 0);
  EXPECT_TRUE(empty.Amount.IsZero());
}

}  // namespace
}  // namespace tk
