// Flow tests of adjusting ticket items in the demo shop: price and quantity changes with
// the type "4" posting of the differences read back from the transaction file's bytes, the
// price change file for tickets of earlier days only, Esc answered "N" leaving the record
// byte for byte, a price the record cannot hold refused with the bell, rate items left alone.
#include "counter/adjust.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/intent_log.h"
#include "data/price_changes.h"
#include "disk_refusal.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "flow/shop_consistency.h"
#include "platform/key_texts.h"
#include "text/text_justify.h"
#include "ticket_shop.h"

namespace tk {
namespace {

// A line of department 1: category, item, pieces, price.
struct Line {
  int category, item, pieces;
  const char* price;
};
constexpr int kPriceChangeLength = 256;

class AdjustFlow : public TicketShop {
 protected:
  // One ticket (of department 1 unless told) dropped in on a day (MMDDYY) with lines of
  // department 1 given, for a customer of tax code 0 with department 1's tax code as given.
  void Prepare(const std::vector<Line>& lines, const char* droppedIn = "122126", const char* rate = "1",
               int departmentTaxCode = 0, int departmentIndex = 0) {
    ServeCustomer();
    SetDepartmentTaxCode(departmentTaxCode);
    record = AddTicket("1501", droppedIn, [&](TicketState& t) {
      t.DepartmentIndex = departmentIndex;
      t.DiscountRate = D(rate);
      for (size_t i = 0; i < lines.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        t.ItemTable[slot] = {0, 0, 0, lines[i].category, lines[i].item, lines[i].pieces, 1};
        t.ItemPrice[slot] = D(lines[i].price);
      }
    });
  }
  void SetDepartmentTaxCode(int code) {
    RecordValues values = ReadRecordValues(*ctx, kDepartmentFile, 1);
    values.SetNumber(department_value::kTaxCode, Decimal::FromInteger(code));
    std::string error;
    ASSERT_TRUE(WriteRecordValues(*ctx, kDepartmentFile, 1, values, error)) << error;
  }
  // Runs the adjustment over the keys given; whether it saved. It must end by itself,
  // before the keys run out.
  bool Adjust(const std::vector<std::string>& keys) {
    Keys(keys);
    bool saved = false;
    EXPECT_EQ(RunUntilEnd([&](Context& c) { saved = AdjustCurrentTicket(c); }).exitStatus, -1);
    return saved;
  }
  TicketRecord Stored() { return TicketShop::Stored(record); }
  std::vector<std::string> PriceChange(int category) {
    const std::string bytes = FileBytes("OBPCHG.MAS");
    const size_t at = static_cast<size_t>(category - 1) * kPriceChangeLength;
    if (bytes.size() < at + kPriceChangeLength) return {};
    return DecodeRecordValues(bytes.substr(at, kPriceChangeLength)).texts;
  }
  int record = 0;
};

// Keys: Enter chooses the highlighted line, Enter keeps the quantity, a price and Enter, Tab
// saves, "N" answers the reprint question.
TEST_F(AdjustFlow, PriceOfALineWithoutDiscountOrTaxPostsTheDifference) {
  Prepare({{2, 1, 1, "5.00"}});
  ASSERT_TRUE(Adjust({kCr, kCr, "4", kCr, kTab, "N"}));
  const TicketRecord t = Stored();
  EXPECT_EQ(t.ItemPrice[1], D("4"));
  EXPECT_EQ(t.TicketTotal, D("4"));
  EXPECT_EQ(t.TicketStatus, kTicketOpen);
  const auto postings = Postings();
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(postings[0][2], "4");
  EXPECT_EQ(postings[0][4], "  1501");
  EXPECT_EQ(postings[0][9], "0");    // pieces
  EXPECT_EQ(postings[0][11], "0");   // tax
  EXPECT_EQ(postings[0][12], "-1");  // amount
  EXPECT_EQ(postings[0][15], std::to_string(record));
  // Dropped in yesterday: category record 2 holds the change; 5 counts lines, 6 the gross.
  EXPECT_EQ(PriceChange(2), (std::vector<std::string>{"-1", "-1", "-1", "0", "1", "1", "0", "0", "0", "0", "0", "0"}));
  EXPECT_TRUE(PriceChange(1).empty());
  EXPECT_FALSE(FileExists("spool/station01.prn"));  // no reprint
  ExpectShopConsistent(dir);
}

TEST_F(AdjustFlow, ReprintAnsweredYesPrintsTheTicketAsSaved) {
  Prepare({{2, 1, 1, "5.00"}});
  // Enter alone is no answer: the bell, and the question again.
  ASSERT_TRUE(Adjust({kCr, kCr, "4", kCr, kTab, kCr, "Y"}));
  EXPECT_EQ(console->Beeps(), 1);
  const std::string printed = FileBytes("spool/station01.prn");
  EXPECT_NE(printed.find("1501"), std::string::npos);
  EXPECT_NE(printed.find("4.00"), std::string::npos);
  EXPECT_EQ(printed.find("5.00"), std::string::npos);
}

TEST_F(AdjustFlow, PriceChangesAddUpPerCategoryAndTodaysTicketsLeaveTheFileAlone) {
  Prepare({{2, 1, 1, "5.00"}, {2, 3, 1, "5.95"}});
  // Both lines: line 1 down 1.00, line 2 (Down to it) up 0.50.
  ASSERT_TRUE(Adjust({kCr, kCr, "4", kCr, kDown, kCr, kCr, "6.45", kCr, kTab, "N"}));
  EXPECT_EQ(PriceChange(2), (std::vector<std::string>{"-0.5", "-0.5", "-0.5", "0", "2", "1.5", "0", "0", "0", "0",
                                                       "0", "0"}));
  EXPECT_EQ(Postings().back()[12], "-0.5");

  Prepare({{2, 1, 1, "5.00"}}, "122226");
  ASSERT_TRUE(Adjust({kCr, kCr, "4", kCr, kTab, "N"}));
  EXPECT_FALSE(FileExists("OBPCHG.MAS"));
  EXPECT_EQ(Stored().ItemPrice[1], D("4"));
}

TEST_F(AdjustFlow, EscAfterChangesAnsweredNoLeavesTheRecordAsItWas) {
  Prepare({{2, 1, 1, "5.00"}});
  const std::string before = FileBytes("OB02.MAS");
  // "Save Changes?" answered "N" leaves.
  EXPECT_FALSE(Adjust({kCr, kCr, "4", kCr, kEsc, "N"}));
  EXPECT_EQ(FileBytes("OB02.MAS"), before);
  EXPECT_TRUE(Postings().empty());
  EXPECT_FALSE(FileExists("OBPCHG.MAS"));

  // "Y" offers the lines again, where Tab saves.
  Prepare({{2, 1, 1, "5.00"}});
  EXPECT_TRUE(Adjust({kCr, kCr, "4", kCr, kEsc, "Y", kTab, "N"}));
  EXPECT_EQ(Stored().ItemPrice[1], D("4"));

  // Without changes Esc leaves at once and Tab offers the lines again.
  Prepare({{2, 1, 1, "5.00"}});
  EXPECT_FALSE(Adjust({kTab, kEsc}));
  EXPECT_TRUE(Postings().empty());
}

TEST_F(AdjustFlow, QuantityOfATwoPieceItem) {
  // One 2-Pc Suit (2 pieces) becomes two, at 25.90.
  Prepare({{1, 1, 2, "12.95"}});
  ASSERT_TRUE(Adjust({kCr, "2", kCr, "25.90", kCr, kTab, "N"}));
  const TicketRecord t = Stored();
  EXPECT_EQ(t.ItemTable[1][ItemPieces], 4);
  EXPECT_EQ(t.ItemPrice[1], D("25.9"));
  EXPECT_EQ(console->Text(7, 28, 26), "   2 2-Pc Suit            ");
  const auto postings = Postings();
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(postings[0][9], "2");
  EXPECT_EQ(postings[0][12], "12.95");
  EXPECT_EQ(PriceChange(1)[3], "2");
}

TEST_F(AdjustFlow, DiscountAndTaxDifferencesAreTheChangeOfTheTicketsOwnTotals) {
  // Pants 10.00 to 8.00; dry cleaning's tax code 1 is 8.25 %, alterations' code 2 6.25 %.
  struct Case {
    const char* name;
    int departmentIndex;
    const char* rate;
    const char *amount, *tax, *salesTax, *total;
  } cases[] = {
      // 10.00 - 1.00 + (0.83 - 0.08) = 9.75 becomes 8.00 - 0.80 + (0.66 - 0.07) = 7.79.
      {"10 % off in dry cleaning", 0, "0.1", "-1.96", "-0.16", "0.59", "7.79"},
      // A dry-cleaning line bears tax at the rate of its alterations ticket: 10.63 becomes 8.50.
      {"a line of another department", 2, "1", "-2.13", "-0.13", "0.5", "8.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare({{2, 1, 1, "10.00"}}, "122126", c.rate, 1, c.departmentIndex);
    ASSERT_TRUE(Adjust({kCr, kCr, "8", kCr, kTab, "N"}));
    const auto postings = Postings();
    ASSERT_EQ(postings.size(), 1u);
    EXPECT_EQ(postings[0][12], c.amount);
    EXPECT_EQ(postings[0][11], c.tax);  // the tax comes off the day with the amount
    const TicketRecord t = Stored();
    EXPECT_EQ(t.SalesTax, D(c.salesTax)) << t.SalesTax.ToText();
    EXPECT_EQ(t.TicketTotal, D(c.total)) << t.TicketTotal.ToText();
  }
  ExpectShopConsistent(dir);
}

TEST_F(AdjustFlow, PriceTheRecordCannotHoldIsRefusedWithTheBell) {
  Prepare({{2, 1, 1, "5.00"}});
  ASSERT_TRUE(Adjust({kCr, kCr, "99999.99", kCr, "4", kCr, kTab, "N"}));
  EXPECT_EQ(console->Beeps(), 1);
  EXPECT_EQ(Stored().ItemPrice[1], D("4"));
}

TEST_F(AdjustFlow, TheLineChosenStandsOutWhereTheClerkMovedTo) {
  // Three lines; Down moves to line 2, which alone is in reverse video with the menu's
  // cursor on it; Enter then adjusts that line, and it is still the one highlighted after.
  Prepare({{2, 1, 1, "5.00"}, {2, 3, 1, "5.95"}, {2, 1, 1, "6.00"}});
  constexpr int kLine1 = 7, kLine2 = 8, kLine3 = 9, kWidth = 42;
  auto expectCurrent = [&](int row) {
    for (int r : {kLine1, kLine2, kLine3}) {
      SCOPED_TRACE(r);
      const uint8_t wanted = r == row ? 0x70 : 0x0F;
      EXPECT_EQ(console->Attribute(r, 28), wanted);
      EXPECT_EQ(console->Attribute(r, 28 + kWidth - 1), wanted);
    }
    EXPECT_EQ(ctx->menu.MenuCellRow, row);
    EXPECT_EQ(ctx->menu.MenuCellColumn, 28);
    EXPECT_EQ(ctx->menu.MenuRow, row - kLine1 + 1);
  };
  Keys({kDown});
  EXPECT_EQ(RunUntilEnd([](Context& c) { AdjustCurrentTicket(c); }).exitStatus, 99);
  expectCurrent(kLine2);
  EXPECT_NE(console->Text(kLine2, 28, kWidth).find("5.95"), std::string::npos) << console->Row(kLine2);
  // Line 2 adjusted to 6.45; the line choice comes back on it.
  Prepare({{2, 1, 1, "5.00"}, {2, 3, 1, "5.95"}, {2, 1, 1, "6.00"}});
  Keys({kDown, kCr, kCr, "6.45", kCr});
  EXPECT_EQ(RunUntilEnd([](Context& c) { AdjustCurrentTicket(c); }).exitStatus, 99);
  EXPECT_EQ(ctx->ticket.ItemPrice[2], D("6.45"));
  EXPECT_EQ(ctx->ticket.ItemPrice[1], D("5"));
  expectCurrent(kLine2);
}

TEST_F(AdjustFlow, RateItemsAndEmptyLinesAreNotAdjusted) {
  // Line 1 the 10 % rate item, line 2 empty, line 3 pants: Enter on 1 and 2 changes nothing.
  Prepare({{8, 2, 0, "0"}, {0, 0, 0, "0"}, {2, 1, 1, "5.00"}});
  EXPECT_FALSE(Adjust({kCr, kDown, kCr, kEsc}));
  EXPECT_TRUE(Postings().empty());
  EXPECT_EQ(console->Beeps(), 0);
}

TEST_F(AdjustFlow, TicketClosedAtAnotherStationMeanwhileIsNotWritten) {
  Prepare({{2, 1, 1, "5.00"}});
  // Another station picks the ticket up while the line is being changed.
  TicketState mine = ctx->ticket;
  ctx->ticket.TicketStatus = kTicketPickedUp;
  ASSERT_TRUE(WriteTicket(*ctx, record));
  ctx->ticket = mine;
  const std::string before = FileBytes("OB02.MAS");
  EXPECT_FALSE(Adjust({kCr, kCr, "4", kCr, kTab, kEsc}));
  EXPECT_EQ(Trim(console->Row(22)), "* Ticket No Longer Open - Nothing Saved *");
  EXPECT_EQ(FileBytes("OB02.MAS"), before);
  EXPECT_TRUE(Postings().empty());
  EXPECT_FALSE(FileExists("OBPCHG.MAS"));
  EXPECT_EQ(console->Beeps(), 1);
}

TEST_F(AdjustFlow, WhatAnotherStationWroteMeanwhileIsKeptBesideTheChange) {
  Prepare({{2, 1, 1, "5.00"}});
  // Another station racks the ticket and takes 2.00 on it while the line is being changed.
  TicketState mine = ctx->ticket;
  ctx->ticket.Location = "R9";
  ctx->ticket.PrepaidAmount = D("-2");
  ASSERT_TRUE(WriteTicket(*ctx, record));
  ctx->ticket = mine;
  ASSERT_TRUE(Adjust({kCr, kCr, "4", kCr, kTab, "N"}));
  const TicketRecord t = Stored();
  EXPECT_EQ(Trim(t.Location), "R9");
  EXPECT_EQ(t.PrepaidAmount, D("-2"));
  EXPECT_EQ(t.ItemPrice[1], D("4"));
  EXPECT_EQ(t.TicketTotal, D("4"));
  const auto postings = Postings();
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(postings[0][12], "-1");
}

class AdjustOnAFullDisk : public AdjustFlow {
 protected:
  void SetUp() override {
    DiskRefusal::BeneathTheIndexes();
    AdjustFlow::SetUp();
  }
  // Whether the price change file holds no change of a category.
  bool NoPriceChange(int category) {
    for (const std::string& value : PriceChange(category))
      if (value != "0" && !value.empty()) return false;
    return true;
  }
};

// A disk that refuses the ticket, the price change file, the posting or its index: the clerk
// is told the adjustment was not saved, in the counter's words and never by an index code,
// and nothing of it is kept.
TEST_F(AdjustOnAFullDisk, ARefusedWriteKeepsNothingAndTellsTheClerk) {
  const std::vector<std::vector<std::string>> refusals = {
      {"OB02.MAS"}, {"OBPCHG.MAS"}, {"OB04.TRN"}, {"OB04.IDX", "OB04.IDX-wal", "OB04.IDX-journal"}};
  const std::string message = " * Disk Error - Adjustment Not Saved * ";
  for (const std::vector<std::string>& refused : refusals) {
    SCOPED_TRACE(refused.front());
    SetUp();
    Prepare({{2, 1, 1, "5.00"}});
    const TicketRecord before = Stored();
    Keys({kCr, kCr, "4", kCr, kTab, "N"});
    {
      DiskRefusal disk(refused);
      EXPECT_EQ(RunUntilEnd([](Context& c) { AdjustCurrentTicket(c); }).exitStatus, 99);
      EXPECT_GT(disk.Refused(), 0);
    }
    const int length = static_cast<int>(message.size());
    EXPECT_EQ(console->Text(22, CentredColumn(length), length), message) << console->Row(22);
    EXPECT_EQ(console->Row(22).find("Command:"), std::string::npos);
    // What the full disk kept the undo from doing is done by the station's next recovery.
    RecoverIntents(*ctx);
    const TicketRecord t = Stored();
    EXPECT_EQ(t.ItemPrice[1], D("5"));
    EXPECT_EQ(t.TicketTotal, before.TicketTotal);
    EXPECT_EQ(t.SalesTax, before.SalesTax);
    EXPECT_TRUE(Postings().empty());
    EXPECT_TRUE(NoPriceChange(2));
    // The shop holds together once it has a transaction file (this one starts without).
    if (FileExists("OB04.TRN")) ExpectShopConsistent(dir);
  }
}

TEST_F(AdjustFlow, TicketsChosenByNumberUntilEsc) {
  Prepare({{2, 1, 1, "5.00"}});
  ClearCustomer(*ctx);
  ClearTicket(*ctx);
  Keys({"1501", kCr, kCr, kCr, "4", kCr, kTab, "N", kEsc});
  EXPECT_EQ(RunUntilEnd(tk::Adjust).exitStatus, -1);
  EXPECT_EQ(Stored().ItemPrice[1], D("4"));
  ASSERT_EQ(Postings().size(), 1u);
  EXPECT_EQ(Trim(console->Text(25, 1, 10)), "TICKET #");
}

}  // namespace
}  // namespace tk
