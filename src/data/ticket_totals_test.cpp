// Tests of the ticket totals over a small department file and tax table: discount and
// surcharge on the items and the tax alike, exempt customers, untaxed departments, the rate
// of the ticket's own department, and whether a ticket's amounts fit its record.
#include "data/ticket_totals.h"

#include <gtest/gtest.h>

#include <vector>

#include "context/program_context.h"
#include "data/account_tables.h"
#include "data/departments.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "flow/record_shop.h"
#include "station/data_files.h"

namespace tk {
namespace {

// Checks the ticket arithmetic against amounts worked out by hand, with tax codes and rates read
// from record files. The fixture writes a small tax table and department file, TicketOf builds a
// ticket in memory, and the tests hand it to the totals functions. The department file stays open
// during a test, while the tax table is closed after setup because totalling opens it under a
// number of its own. Amounts are given as texts that D turns into exact decimals, so each text
// must be a valid number.
Decimal D(const char* text) { return *Decimal::Parse(text); }

// Departments 1 and 3 bear tax codes 1 (6 %) and 2 (8.25 %, in two rates); department 2 none.
class TicketTotalsTest : public RecordShop {
 protected:
  void SetUp() override {
    RecordShop::SetUp();
    SetEntry(kDepartmentEntry, 256, "OB13.MAS", 0);
    SetEntry(kTaxTableEntry, 128, "OBTAX.MAS", 0);
    std::string error;
    ASSERT_TRUE(OpenRandomFile(*ctx, 7, "C:OBTAX.MAS", 128));
    ASSERT_TRUE(WriteRecordValues(*ctx, 7, 1, TaxRecord("0.06", "0"), error)) << error;
    ASSERT_TRUE(WriteRecordValues(*ctx, 7, 2, TaxRecord("0.0625", "0.02"), error)) << error;
    CloseDataFile(*ctx, 7);
    ASSERT_TRUE(OpenRandomFile(*ctx, kDepartmentFile, "C:OB13.MAS", 256));
    // Indexed by department number less 1. The 0 leaves department 2 without a tax code.
    const int taxCodes[] = {1, 0, 2};
    for (int d = 1; d <= 3; ++d) {
      RecordValues v;
      v.SetText(department_value::kName, "DEPT " + std::to_string(d));
      v.SetInteger(department_value::kTaxCode, taxCodes[d - 1]);
      ASSERT_TRUE(WriteRecordValues(*ctx, kDepartmentFile, d, v, error)) << error;
    }
  }
  // Adds three groups of name, number and rate and then a closing text. The values go in by
  // position, so their order is the layout of the record. The rates of a record add up: 0.0625 +
  // 0.02 makes 8.25 %.
  static RecordValues TaxRecord(const char* rate1, const char* rate2) {
    RecordValues v;
    for (const char* rate : {rate1, rate2, "0"}) {
      v.AddText("TAX");
      v.AddInteger(1);
      v.AddText(rate);
    }
    v.AddText("TEST");
    return v;
  }
};

struct Line {
  int department;
  const char* price;
  // 0 makes a line without an item, whose price counts in the item total but not in the taxable
  // amount.
  int item = 1;
};

TicketRecord TicketOf(int department, const char* rate, const std::vector<Line>& lines) {
  TicketRecord t;
  // The ticket's department counts from 0, but the department of a line counts from 1.
  t.DepartmentIndex = department - 1;
  t.DiscountRate = D(rate);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Slots are numbered from 1 to 10, so a case can give at most ten lines.
    const int n = static_cast<int>(i) + 1;
    t.ItemTable[n][ItemDepartment] = lines[i].department;
    t.ItemTable[n][CategoryNumber] = 1;
    t.ItemTable[n][ItemNumber] = lines[i].item;
    t.ItemPrice[n] = D(lines[i].price);
  }
  return t;
}

TEST_F(TicketTotalsTest, DiscountSurchargeAndTaxOfTheTaxableLines) {
  struct Case {
    const char* name;
    int department;
    const char* rate;
    // "0" leaves the tax to the departments, "2" puts its own rate on every line with an item, and
    // "10" exempts the customer.
    const char* customerTaxCode;
    std::vector<Line> lines;
    const char *itemTotal, *discount, *salesTax, *ticketTotal;
  } cases[] = {
      {"plain", 1, "1", "0", {{1, "25"}}, "25", "0", "1.5", "26.5"},
      {"10% discount on 25.00 with 1.50 tax", 1, "0.1", "0", {{1, "25"}, {1, "0"}}, "25", "2.5", "1.35", "23.85"},
      {"15% surcharge; its tax share rounds away from zero", 1, "-0.15", "0", {{1, "25"}}, "25", "-3.75", "1.73",
       "30.48"},
      {"exempt customer", 1, "1", "10", {{1, "25"}, {3, "10"}}, "35", "0", "0", "35"},
      {"exempt customer with a discount", 1, "0.1", "10", {{1, "25"}}, "25", "2.5", "0", "22.5"},
      {"all lines in untaxed departments", 2, "1", "0", {{2, "25"}, {2, "4.5"}}, "29.5", "0", "0", "29.5"},
      {"the customer's code taxes every line", 2, "1", "2", {{2, "25"}}, "25", "0", "2.06", "27.06"},
      {"only the taxable line bears tax", 1, "1", "0", {{1, "10"}, {2, "15"}}, "25", "0", "0.6", "25.6"},
      {"taxable lines at the rate of the ticket's department", 3, "1", "0", {{1, "10"}, {2, "15"}}, "25", "0",
       "0.83", "25.83"},
      {"a ticket in an untaxed department bears none", 2, "1", "0", {{1, "10"}}, "10", "0", "0", "10"},
      {"three two-piece suits", 1, "1", "0", {{1, "38.85"}}, "38.85", "0", "2.33", "41.18"},
      {"a line without an item is no taxable line", 1, "1", "0", {{1, "10"}, {1, "5", 0}}, "15", "0", "0.6", "15.6"},
      {"no lines", 1, "1", "0", {}, "0", "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TicketTotals t = ComputeTicketTotals(*ctx, TicketOf(c.department, c.rate, c.lines), c.customerTaxCode);
    EXPECT_EQ(t.ItemTotal, D(c.itemTotal)) << t.ItemTotal.ToText();
    EXPECT_EQ(t.Discount, D(c.discount)) << t.Discount.ToText();
    EXPECT_EQ(t.SalesTax, D(c.salesTax)) << t.SalesTax.ToText();
    EXPECT_EQ(t.TicketTotal, D(c.ticketTotal)) << t.TicketTotal.ToText();
  }
}

TEST_F(TicketTotalsTest, TotalTicketSetsTheCurrentTicketsTaxAndTotal) {
  // The cast assigns only the record part of the current ticket and leaves its other state alone.
  static_cast<TicketRecord&>(ctx->ticket) = TicketOf(1, "0.1", {{1, "25"}});
  ctx->customer.TaxCode = "0";
  TicketTotals t = TotalTicket(*ctx);
  EXPECT_EQ(ctx->ticket.SalesTax, D("1.35"));
  EXPECT_EQ(ctx->ticket.TicketTotal, D("23.85"));
  // A tenth of the 1.50 tax, taken off just as 2.50 is taken off the items.
  EXPECT_EQ(t.TaxDiscount, D("0.15"));
  // Item entry's subtotal is the same figure without tax.
  TicketTotals items = ItemTotals(ctx->ticket);
  EXPECT_EQ(items.ItemTotal - items.Discount, D("22.5"));
  EXPECT_TRUE(items.SalesTax.IsZero());
}

// A dec4 keeps six significant digits. 6000 + 6000 fits because trailing zeros need none, but
// 12000.01 needs seven. A price of 9999.99 fits by itself, yet 600.00 of tax takes the total to
// 10599.99.
TEST_F(TicketTotalsTest, TicketFitsRecordOnlyWhenEveryStoredValueKeepsItsCents) {
  struct Case {
    const char* name;
    TicketRecord ticket;
    bool fits;
  } cases[] = {
      {"a price of six digits", TicketOf(2, "1", {{2, "9999.99"}}), true},
      {"a total of six significant digits", TicketOf(2, "1", {{2, "6000"}, {2, "6000"}}), true},
      {"a total of seven", TicketOf(2, "1", {{2, "6000.01"}, {2, "6000"}}), false},
      {"a price of seven", TicketOf(2, "1", {{2, "12345.67"}}), false},
      {"tax that takes the total to seven", TicketOf(1, "1", {{1, "9999.99"}}), false},
      {"a rate of seven digits", TicketOf(2, "0.1234567", {{2, "10"}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TicketFitsRecord(*ctx, c.ticket, "0"), c.fits);
  }
  // The amounts are small and exact, so the pieces alone decide the two results below.
  TicketRecord pieces = TicketOf(2, "1", {{2, "1"}});
  pieces.ItemTable[1][ItemPieces] = 32767;
  EXPECT_TRUE(TicketFitsRecord(*ctx, pieces, "0"));
  // One above the int16 limit. Encoding would hold it at 32767, so the count would not keep its
  // value.
  pieces.ItemTable[1][ItemPieces] = 32768;
  EXPECT_FALSE(TicketFitsRecord(*ctx, pieces, "0"));
}

}  // namespace
}  // namespace tk
