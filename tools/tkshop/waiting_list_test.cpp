// Tests of the uncollected garments list: which open tickets wait N days or more past their
// due date (the edge day included), oldest first, with their customers, phones, pieces,
// balances and days, the totals worked out by hand; then the command on a shop's ticket
// master, as lines and as CSV, and its refusals.
#include "waiting_list.h"

#include <gtest/gtest.h>

#include "flow/posting_shop.h"

namespace tk {
namespace {

// Checks the list at two levels against one fixed day. The first tests hand tickets made in memory
// to ListWaiting and codes to PhoneOf, with no shop involved. The WaitingShop tests put tickets
// into a shop and run the whole command, comparing its output and exit status. The expected days
// are counted back from this date, and the shop's clock must stand on the same day for the
// command's output to match.
constexpr CalendarDay kToday{2026, 12, 22};

// Builds a ticket with a single item row, so its piece count is the number passed in. The amounts
// must be valid decimal text, because the parsed result is dereferenced unchecked, and prepaid is
// given as a negative amount. Due dates begin with month, day and two-digit year: 112226 is
// 2026-11-22.
TicketRecord Ticket(const char* number, int status, const char* due, const char* total, const char* prepaid,
                    int pieces, const char* code = "5550199ONM") {
  TicketRecord t;
  t.TicketStatus = status;
  t.TicketNumber = number;
  t.CustomerCode = code;
  t.NameKey = "O NEIL MAR";
  t.DueStamp = due;
  t.TicketTotal = *Decimal::Parse(total);
  t.PrepaidAmount = *Decimal::Parse(prepaid);
  t.ItemTable[1][ItemPieces] = pieces;
  t.ItemTable[1][ItemNumber] = 1;
  return t;
}

TEST(WaitingList, OpenTicketsDueThatLongAgoOldestFirst) {
  const std::vector<TicketRecord> tickets = {
      Ticket("1001", kTicketOpen, "11222617", "20.00", "0", 2),          // due 30 days ago: the edge day
      Ticket("1002", kTicketOpen, "11232617", "15.00", "0", 1),          // 29 days: not yet
      Ticket("1003", kTicketOpen, "10012612", "44.60", "-10.00", 8),     // 82 days
      Ticket("1004", kTicketPickedUp, "01012612", "9.00", "0", 1),       // picked up: not waiting
      Ticket("1005", kTicketOpen, "        ", "5.00", "0", 1),           // no due date on file
      Ticket("1006", kTicketOpen, "12222517", "12.50", "-12.50", 3, "NGUYEN LIN"),  // a year, paid
  };
  // Knows one code only, so ticket 1006 comes back without a name and has to fall back on its name
  // key.
  const WaitingList list = ListWaiting(tickets, kToday, 30, [](const std::string& code) {
    return code == "5550199ONM" ? std::string("O'NEIL, MARY K") : std::string();
  });
  // An assertion rather than an expectation, because the lines below index three tickets and would
  // read past the end of a shorter list.
  ASSERT_EQ(list.tickets.size(), 3u);
  EXPECT_EQ(Trim(list.tickets[0].ticket.TicketNumber), "1006");
  // From 2025-12-22 to 2026-12-22. Paid in full at 12.50 less 12.50, the ticket is listed all the
  // same, as the balance plays no part in the choice.
  EXPECT_EQ(list.tickets[0].days, 365);
  EXPECT_EQ(list.tickets[0].customer, "O NEIL MAR");  // not on file: the ticket's name key
  EXPECT_EQ(list.tickets[0].phone, "");
  EXPECT_EQ(Trim(list.tickets[1].ticket.TicketNumber), "1003");
  EXPECT_EQ(list.tickets[1].days, 82);
  EXPECT_EQ(list.tickets[1].customer, "O'NEIL, MARY K");
  EXPECT_EQ(list.tickets[1].phone, "555-0199");
  EXPECT_EQ(Trim(list.tickets[2].ticket.TicketNumber), "1001");
  EXPECT_EQ(list.tickets[2].days, 30);
  // 3 + 8 + 2 pieces; balances 0.00 + 34.60 + 20.00.
  EXPECT_EQ(list.pieces, 13);
  EXPECT_EQ(list.balance, *Decimal::Parse("54.60"));
  EXPECT_EQ(list.undated, (std::vector<std::string>{"1005"}));
  // Due today counts as 0 days: --days 0 lists it, --days 1 does not.
  const std::vector<TicketRecord> today = {Ticket("2001", kTicketOpen, "12222617", "1.00", "0", 1)};
  // With nullptr the callback is empty, which ListWaiting must accept without calling it.
  EXPECT_EQ(ListWaiting(today, kToday, 0, nullptr).tickets.size(), 1u);
  EXPECT_EQ(ListWaiting(today, kToday, 1, nullptr).tickets.size(), 0u);
  // Not yet due is never waiting.
  EXPECT_EQ(ListWaiting({Ticket("2002", kTicketOpen, "12302617", "1.00", "0", 1)}, kToday, 0, nullptr).tickets.size(),
            0u);
}

// Covers a code with letters after the number, one of exactly seven digits, one that is a name,
// one of seven zeros, and one with a blank among its first seven characters.
TEST(WaitingList, PhoneOfACustomerCode) {
  EXPECT_EQ(PhoneOf("3426544OKB"), "342-6544");
  EXPECT_EQ(PhoneOf("5550000"), "555-0000");
  EXPECT_EQ(PhoneOf("NGUYEN LIN"), "");
  EXPECT_EQ(PhoneOf("0000000ABC"), "");
  EXPECT_EQ(PhoneOf("555 123ABC"), "");
}

// Adds what these tests need to the posting shop: a customer on file, a short way to run the
// command, and tickets whose due date, rack, status and department are chosen by each test.
class WaitingShop : public PostingShop {
 protected:
  void SetUp() override {
    PostingShop::SetUp();
    // The only customer added here; NGUYEN LIN is left out on purpose of the tests, to exercise
    // the fallback to the name key.
    AddCustomer("5550199ONM", "O'NEIL", "MARY K");
  }
  std::string Run(const std::string& arguments, int& status) { return RunTool("waiting " + arguments, status); }
  void Add(const std::string& code, const std::string& number, const char* total, const char* due,
           const char* location = "", int status = kTicketOpen, int department = 0) {
    AddTicket(code, number, total, [&](TicketState& t) {
      t.DueStamp = due;
      t.Location = location;
      t.TicketStatus = status;
      t.DepartmentIndex = department;
      // The key O NEIL MAR differs from the customer record's O'NEIL, MARY K, so the output shows
      // which of the two the name was taken from.
      t.NameKey = code == "5550199ONM" ? "O NEIL MAR" : "NGUYEN LIN";
    });
  }
};

// By default 1003, two days past due, is left out, and so is 1004, which was picked up. The two
// that remain give 2 + 2 pieces and 12.50 + 20.00 = 32.50. The printed department is cut to twelve
// characters.
TEST_F(WaitingShop, TheListOfAShopAsLinesAndAsCsv) {
  Add("5550199ONM", "1001", "20", "11222617", "A12");         // 30 days
  Add("NGUYEN LIN", "1002", "12.5", "10012612", "", kTicketOpen, 1);  // 82 days, not on file
  Add("5550199ONM", "1003", "9", "12202617");                 // 2 days
  Add("5550199ONM", "1004", "40", "01012612", "B3", kTicketPickedUp);
  int status = 0;
  std::string out = Run(dir, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "Uncollected garments at CRYSTAL CLEANERS, 2026-12-22\n"
            "Open tickets due 30 days ago or more, oldest first.\n"
            "\n"
            "Due        Days Ticket Department   Customer        Phone    Pcs  Balance Rack\n"
            "2026-10-01   82 1002   SHIRT LAUNDR NGUYEN LIN                 2    12.50\n"
            "2026-11-22   30 1001   DRY CLEANING O'NEIL, MARY K  555-0199   2    20.00 A12\n"
            "\n"
            "Total: 2 tickets, 4 pieces, balance 32.50; the oldest waiting 82 days.\n");
  // Zero days brings in 1003 as well. The CSV keeps SHIRT LAUNDRY whole, quotes only the name with
  // a comma, and leaves the last field empty for tickets with no completion stamp.
  out = Run(dir + " --days 0 --csv", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "Due,Days Waiting,Ticket,Department,Customer Code,Customer,Phone,Pieces,Balance,Location,Dropped In,"
            "Completed\r\n"
            "2026-10-01,82,1002,SHIRT LAUNDRY,NGUYEN LIN,NGUYEN LIN,,2,12.50,,2026-12-21 09:30,\r\n"
            "2026-11-22,30,1001,DRY CLEANING,5550199ONM,\"O'NEIL, MARY K\",555-0199,2,20.00,A12,2026-12-21 09:30,\r\n"
            "2026-12-20,2,1003,DRY CLEANING,5550199ONM,\"O'NEIL, MARY K\",555-0199,2,9.00,,2026-12-21 09:30,\r\n");
  // The oldest ticket has waited 82 days, so 100 leaves the list empty and the sentence takes the
  // place of the totals.
  out = Run(dir + " --days 100", status);
  EXPECT_NE(out.find("No open ticket is waiting that long.\n"), std::string::npos) << out;
}

// Each text is appended directly to the directory, so a leading blank starts a new argument, while
// /nowhere lengthens the path to a place with no shop. That case ends with 1 because the arguments
// themselves are well formed; the wrong ones end with 2.
TEST_F(WaitingShop, RefusalsAndHelp) {
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  } cases[] = {
      {" --days", 2, "--days takes a number"},
      {" --days -3", 2, "--days takes a number"},
      {" --days 1.5", 2, "--days takes a number"},
      {" --weeks 2", 2, "unknown option --weeks"},
      {"/nowhere", 1, "holds no shop"},
      {" --help", 0, "tkshop waiting DIR [--days N] [--csv]"},
  };
  for (const Case& c : cases) {
    // Names the failing case in the test's message, since all the cases share the same two checks.
    SCOPED_TRACE(c.arguments);
    int status = 0;
    const std::string out = Run(dir + c.arguments, status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tk
