// Tests of the ticket and posting exports on a shop: the rows of an open ticket with its
// items named from the price book, of a closed one with a discount, one row per item line,
// the --open, --closed and --all ranges, the postings with their money and methods, a day
// or a range of days, the file written whole, and the refusals.
#include "record_exports.h"

#include <gtest/gtest.h>

#include "flow/posting_shop.h"

namespace tk {
namespace {

// A shop with one customer and two tickets, one open and one picked up, whose amounts are chosen
// so that each derived column can be checked by hand. The tests run whole command lines against it
// and compare the complete output, so a changed column, order or line end shows up.
class ExportShop : public PostingShop {
 protected:
  void SetUp() override {
    PostingShop::SetUp();
    AddCustomer("5550199ONM", "O'NEIL", "MARY K");
    // 1001, open: a 2-piece suit (blue, stripes) and two pants (grey), 12.95 + 11.90 = 24.85
    // of items, 2.05 tax, 10.00 prepaid.
    AddTicket("5550199ONM", "1001", "0", [](TicketState& t) {
      // Clears the line and price already in slot 1, so the ticket holds just the two lines put in
      // below.
      t.ItemTable[1] = {};
      t.ItemPrice[1] = Decimal();
      PutItemLine(t, 1, 1, 1, 1, 2, Money("12.95"), 1, 2, 2);
      // Two at 5.95 make the line price 11.90, the amount the export shows, with 2 pieces; the
      // suit's 2 bring the ticket to 4.
      PutItemLine(t, 2, 1, 2, 1, 1, Money("5.95"), 2, 11, 0);
      t.SalesTax = Money("2.05");
      t.TicketTotal = Money("26.90");
      // Prepayments are stored negative; the row shows 10.00 prepaid and 26.90 - 10.00 = 16.90 as
      // balance.
      t.PrepaidAmount = Money("-10");
    });
    // 1002, picked up: 20.00 of items at 10% off (2.00), 1.44 tax.
    AddTicket("NGUYEN LIN", "1002", "20", [](TicketState& t) {
      t.TicketStatus = kTicketPickedUp;
      t.NameKey = "NGUYEN LIN";
      t.DiscountRate = Money("0.1");
      t.SalesTax = Money("1.44");
      // 20.00 less the 2.00 discount plus 1.44 tax.
      t.TicketTotal = Money("19.44");
      t.Location = "A12";
      // Stamps are month, day, year, hour and minute in two digits each: this one is 2026-12-22
      // 10:00.
      t.CompleteStamp = "1222261000";
      t.CloseStamp = "1222261500";
      t.CloseOperator = 2;
    });
  }
  std::string Run(const std::string& arguments, int& status) { return RunTool(arguments, status); }
};

// Completed, Location, Closed and Closed By are empty on an open ticket, and the customer's name
// is quoted for its comma.
constexpr const char* kOpenRow =
    "open,1001,DRY CLEANING,5550199ONM,\"O'NEIL, MARY K\",2026-12-21 09:30,2026-12-23 17:00,,,,4,24.85,0.00,2.05,"
    "26.90,10.00,16.90,1 MARY JONES,,2-Pc Suit Blu/Str 2pc 12.95;Pants Gry 2pc 11.90\r\n";
constexpr const char* kClosedRow =
    "picked up,1002,DRY CLEANING,NGUYEN LIN,NGUYEN LIN,2026-12-21 09:30,2026-12-23 17:00,2026-12-22 10:00,A12,"
    "2026-12-22 15:00,2,20.00,2.00,1.44,19.44,0.00,19.44,1 MARY JONES,2 TOM BAKER,2-Pc Suit 2pc 20.00\r\n";

TEST_F(ExportShop, TicketsOfEachRange) {
  struct Case {
    const char* option;
    std::vector<const char*> rows;
  } cases[] = {
      {"", {kOpenRow}},
      {" --open", {kOpenRow}},
      {" --closed", {kClosedRow}},
      {" --all", {kOpenRow, kClosedRow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    int status = 0;
    const std::string out = Run("tickets export " + dir + " -" + c.option, status);
    EXPECT_EQ(status, 0) << out;
    std::string expected = std::string(kTicketsHeader) + "\r\n";
    for (const char* row : c.rows) expected += row;
    // The output is compared whole. It also carries what the tool says on standard error, as the
    // refusals below rely on, so a reported problem would fail this too.
    EXPECT_EQ(out, expected);
  }
}

TEST_F(ExportShop, OneRowPerItemLineIntoAFile) {
  int status = 0;
  const std::string out = Run("tickets export " + dir + " " + dir + "/tickets.csv --items", status);
  EXPECT_EQ(status, 0) << out;
  // With a real file name the rows go to the file and the output is just this message.
  EXPECT_EQ(out, "Tickets of " + dir + " written to " + dir + "/tickets.csv\n");
  const std::string ticket =
      "open,1001,DRY CLEANING,5550199ONM,\"O'NEIL, MARY K\",2026-12-21 09:30,2026-12-23 17:00,,,,4,24.85,0.00,2.05,"
      "26.90,10.00,16.90,1 MARY JONES,,";
  // The ticket's columns repeat on both rows; the pants have pattern 0, which leaves Pattern
  // empty.
  EXPECT_EQ(FileBytes("tickets.csv"), std::string(kTicketItemsHeader) + "\r\n" + ticket +
                                          "1,DRY CLEANING,1,2-Pc Suit,Blu,Str,2,12.95\r\n" + ticket +
                                          "2,DRY CLEANING,2,Pants,Gry,,2,11.90\r\n");
}

TEST_F(ExportShop, PostingsOfADayOrARange) {
  Post({.code = "1", .number = "1001", .total = "26.90", .pieces = 4, .tax = "2.05", .clerk = 1,
        .stamp = "1221260930"});
  Post({.code = "6", .number = "1001", .total = "26.90", .prepaid = "-10", .method = "3", .tendered = "10",
        .reference = "************1111", .tax = "2.05", .clerk = 1, .stamp = "1221260931"});
  // The reference is padded on the left and must come out as plain CASH.
  Post({.code = "3", .number = "1002", .total = "19.44", .method = "1", .tendered = "20", .change = "0.56",
        .reference = "            CASH", .pieces = 2, .tax = "1.44", .station = "2", .clerk = 2,
        .stamp = "1222261500"});
  // Kind 5 is "Cash Check", and 75 is the change given.
  Exchange(5, "0", "75");
  int status = 0;
  std::string out = Run("transactions export " + dir + " -", status);
  EXPECT_EQ(status, 0) << out;
  const std::string header = std::string(kPostingsHeader) + "\r\n";
  const std::string dropIn =
      "2026-12-21,09:30,1,1 MARY JONES,1,drop-in,DRY CLEANING,1001,5550000,ADEYEMI TO,,4,1,2.05,26.90,0.00,0.00,,,0\r\n";
  // The prepayment's tax part: 10.00 of 26.90 carries 2.05 x 10 / 26.90 = 0.76.
  const std::string prepayment =
      "2026-12-21,09:31,1,1 MARY JONES,6,prepayment,DRY CLEANING,1001,5550000,ADEYEMI TO,,0,2,0.76,10.00,10.00,0.00,"
      "card,************1111,0\r\n";
  const std::string pickUp =
      "2026-12-22,15:00,2,2 TOM BAKER,3,pick-up paid,DRY CLEANING,1002,5550000,ADEYEMI TO,,2,2,1.44,19.44,20.00,0.56,"
      "cash,CASH,0\r\n";
  // Operator 7 has no name on file, so the label falls back to the number. Department stays empty
  // for an exchange.
  const std::string check = "2026-12-22,11:00,1,operator 7,9,drawer exchange,,5,,,,0,0,0.00,0.00,0.00,75.00,Cash Check,,0\r\n";
  // The exchange was made last but is stamped 11:00, so it is expected before the pick-up of
  // 15:00.
  EXPECT_EQ(out, header + dropIn + prepayment + check + pickUp);
  out = Run("transactions export " + dir + " - --date 2026-12-21", status);
  EXPECT_EQ(out, header + dropIn + prepayment);
  // The first day of the range is included, and its end may lie beyond the last posting.
  out = Run("transactions export " + dir + " - --from 2026-12-22 --to 2026-12-31", status);
  EXPECT_EQ(out, header + check + pickUp);
  // A day without postings still gives the header row.
  out = Run("transactions export " + dir + " - --date 2026-12-20", status);
  EXPECT_EQ(out, header);
}

TEST_F(ExportShop, RefusalsAndHelp) {
  // Status 2 stands for wrong arguments, 1 for a shop or file that fails, and 0 for help; the text
  // need only appear somewhere in the output.
  struct Case {
    std::string arguments;
    int status;
    const char* says;
  } cases[] = {
      {"tickets export " + dir, 2, "usage: tkshop tickets export DIR FILE"},
      {"tickets export " + dir + " - --open --all", 2, "one of --open, --closed and --all"},
      {"tickets export " + dir + " - --colour", 2, "unknown option --colour"},
      {"tickets export " + dir + "/nowhere -", 1, "holds no shop"},
      {"tickets export " + dir + " " + dir + "/no/such/folder/t.csv", 1, "t.csv"},
      {"tickets --help", 0, "--items"},
      {"transactions export " + dir + " - --date 2026-12-32", 2, "--date takes a day as YYYY-MM-DD"},
      {"transactions export " + dir + " - --to 2026-12-01", 2, "--from and --to go together"},
      {"transactions export " + dir + "/nowhere -", 1, "holds no shop"},
      {"transactions export --help", 0, "one row per posting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    int status = 0;
    const std::string out = Run(c.arguments, status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tk
