// Tests of the price change table on a demo shop: a shop without changes, and records of two
// departments printed under their names with a total line; empty records left out.
#include "price_change_report.h"

#include <gtest/gtest.h>

#include <string>

#include "data/record_values.h"
#include "flow/temp_shop.h"
#include "shop_files.h"

namespace tk {
namespace {

constexpr int kLength = 256;

class PriceChangeTable : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  }
  // Puts the values of a record (given as numbers) at its place in the price change file.
  void Put(std::string& file, int record, const std::vector<std::string>& numbers) {
    RecordValues values;
    for (const std::string& n : numbers) values.AddText(n);
    std::string bytes, error;
    ASSERT_TRUE(EncodeRecordValues(values, kLength, bytes, error)) << error;
    if (file.size() < static_cast<size_t>(record) * kLength) file.resize(static_cast<size_t>(record) * kLength, ' ');
    file.replace(static_cast<size_t>(record - 1) * kLength, kLength, bytes);
  }
};

TEST_F(PriceChangeTable, NothingRecordedYet) {
  std::string text, error;
  ASSERT_TRUE(PriceChangeReport(dir, text, error)) << error;
  EXPECT_NE(text.find("(no price changes recorded)"), std::string::npos);
  EXPECT_FALSE(FileExists("OBPCHG.MAS"));
}

TEST_F(PriceChangeTable, CategoriesWithChangesAndTheirTotal) {
  std::string file;
  Put(file, 2, {"-1.5", "-1.5", "-0.5", "0", "2", "2.5", "0", "0", "0", "0", "0", "0"});
  Put(file, 5, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
  Put(file, 52, {"10", "10", "10", "1", "1", "10", "0", "0", "0", "0", "0", "0"});
  WriteFile("OBPCHG.MAS", file);
  std::string text, error;
  ASSERT_TRUE(PriceChangeReport(dir, text, error)) << error;
  EXPECT_EQ(text,
            "Department     Category                Total 1    Total 2    Total 3  Pieces   Lines      Gross\n"
            "DRY CLEANING   PANTS & SKIRTS            -1.50      -1.50      -0.50       0       2       2.50\n"
            "LEATHER/SUEDE  SUEDE                     10.00      10.00      10.00       1       1      10.00\n"
            "All categories                            8.50       8.50       9.50       1       3      12.50\n");
}

}  // namespace
}  // namespace tk
