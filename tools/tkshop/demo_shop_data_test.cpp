// Tests of the demo shop's data files, read back through the counter's own routines: the
// departments and their counters, the kinds of items the price book must show, the tax,
// credit and message tables, and the keyed masters.
#include "demo_shop_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "data/account_tables.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/journal_record.h"
#include "platform/sequential_file.h"
#include "shop_context.h"
#include "shop_files.h"
#include "station/data_files.h"

namespace tk {
namespace {

class DemoShopData : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-demo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
    ASSERT_TRUE(OpenShop(shop, dir, error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string dir;
  ShopContext shop;
  Context& ctx = shop.ctx;
};

TEST_F(DemoShopData, DepartmentsHaveTheirCountersAndBlankPositions) {
  LoadDepartments(ctx);
  for (int d = 1; d <= kDepartments; ++d) {
    SCOPED_TRACE(d);
    const bool blank = d == 4 || d == 7 || d == 8;
    EXPECT_EQ(IsDepartmentUsed(ctx, d), !blank);
    EXPECT_EQ(ctx.departments.TicketPieceLimit[d] > 0, !blank);
  }
  EXPECT_EQ(ctx.departments.ManualNumbering[9], 1);
  EXPECT_EQ(DepartmentTaxCode(ctx, 3), 2);
  std::string ticket;
  ASSERT_TRUE(HandOutTicketNumber(ctx, 1, ticket));  // the shared counter
  EXPECT_EQ(ticket, "  1001");
  ASSERT_TRUE(HandOutTicketNumber(ctx, 2, ticket));
  EXPECT_EQ(ticket, "  1002");
  ASSERT_TRUE(HandOutTicketNumber(ctx, 3, ticket));  // its own counter
  EXPECT_EQ(ticket, "  7001");
  EXPECT_FALSE(HandOutTicketNumber(ctx, 9, ticket));  // typed numbers
}

TEST_F(DemoShopData, PriceBookHoldsRateItemsAndItemsWithoutAPrice) {
  OpenCategoryFile(ctx, kCategoryFile);
  int discounts = 0, surcharges = 0, unpriced = 0, items = 0;
  for (int d = 1; d <= kDepartments; ++d) {
    for (int c = 1; c <= kCategories; ++c) {
      ReadCategory(ctx, c, d);
      for (int i = 1; i <= kCategoryItems; ++i) {
        if (ctx.categories.ItemNames[i].empty()) continue;
        ++items;
        const Decimal& price = ctx.categories.ItemPrices[i];
        if (ctx.categories.ItemPieceCounts[i] < 0) {
          (price.IsNegative() ? surcharges : discounts) += 1;
        } else if (price.IsZero()) {
          ++unpriced;
        }
      }
    }
  }
  CloseCategoryFile(ctx, kCategoryFile);
  EXPECT_GE(discounts, 1);
  EXPECT_GE(surcharges, 1);
  EXPECT_GE(unpriced, 1);
  EXPECT_GT(items, 50);
  std::array<std::string, kCategories + 1> names;
  ReadCategoryNames(ctx, 1, names);
  EXPECT_EQ(names[1], "SUITS & JACKETS");
  EXPECT_EQ(names[6], "");
}

TEST_F(DemoShopData, TaxCreditAndMessageTablesReadAsTheCounterReadsThem) {
  Decimal tax;
  ComputeTax(ctx, 6, 1, "0", Decimal::FromInteger(100), tax);
  EXPECT_EQ(tax, *Decimal::Parse("8.25"));
  ComputeTax(ctx, 6, 1, "2", Decimal::FromInteger(100), tax);  // the customer's code wins
  EXPECT_EQ(tax, *Decimal::Parse("6.25"));
  Decimal limit;
  CreditLimit(ctx, 6, "3", limit);
  EXPECT_EQ(limit, Decimal::FromInteger(1500));

  ResolveFileParameters(ctx, 17);
  ASSERT_TRUE(OpenRandomFile(ctx, 7, ctx.config.DataPath, ctx.config.RecordLength));
  RecordValues message = ReadRecordValues(ctx, 7, 1);
  EXPECT_EQ(message.texts.size(), 4u);
  EXPECT_EQ(message.Text(2), "THANK YOU FOR CHOOSING CRYSTAL CLEANERS");
  EXPECT_FALSE(message.Text(3).empty());
}

TEST_F(DemoShopData, MastersHaveIndexesOfTheirKeyCounts) {
  // The customer master holds the demo customers, the ticket master and the daily
  // transaction file the demo tickets and their postings (their tests read them); the
  // charges file starts empty.
  struct Case {
    int entry;
    int keys;
    bool empty;
  } cases[] = {{2, 3, false}, {4, 1, false}, {9, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ResolveFileParameters(ctx, c.entry);
    const std::string data = ctx.os.files->HostPath(ctx.config.DataPath);
    EXPECT_EQ(std::filesystem::is_empty(data), c.empty);
    int record = 0, position = 0;
    ASSERT_EQ(ctx.os.kit->Run("O\\" + ctx.config.IndexPath + "\\9", record, position), 0);
    std::string keys = "k";
    for (int k = 2; k <= c.keys; ++k) keys += "\\k";
    EXPECT_EQ(ctx.os.kit->Run("I\\9\\" + keys + "\\k", record, position), index_code::kWrongKeyCount);
    EXPECT_EQ(ctx.os.kit->Run("I\\9\\" + keys, record, position), 0);
    // The next record after those written.
    EXPECT_EQ(record, static_cast<int>(std::filesystem::file_size(data) / ctx.config.RecordLength) + 1);
    ctx.os.kit->Run("K\\9", record, position);
  }
  // The journal is initialized: its header alone, the next free record 2.
  ResolveFileParameters(ctx, kJournalEntry);
  std::string journal;
  ASSERT_TRUE(ReadFixedRecord(ctx.os.files->HostPath(ctx.config.DataPath), kJournalRecordLength, 1, journal));
  EXPECT_EQ(journal, JournalHeaderBytes(2));
  EXPECT_EQ(std::filesystem::file_size(ctx.os.files->HostPath(ctx.config.DataPath)), 58u);
  // A second run does not write over masters that exist.
  std::string error;
  EXPECT_FALSE(WriteDemoShopData(dir, error));
  EXPECT_NE(error.find("already exists"), std::string::npos) << error;
}

}  // namespace
}  // namespace tk
