// Tests of the takings report over postings made by the counter's own PostTransaction in a
// started demo shop: a table of small days (a pick-up with change, one tender over two
// tickets, a short tender, a check with cash back, a card, a prepayment spread over tickets,
// a prepayment and its reversal, a billed ticket beside a paid one, the drawer exchanges, a
// prepayment paid back, location pick-ups) against figures worked out by hand; a whole day
// over departments, stations and operators, its lines and dated CSV rows; then the command
// on a shop: drop-ins split into items and discounts from the tickets on file, a range of
// days with the tickets the journal holds, the float, and its refusals.
#include "takings_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "counter/posting.h"
#include "data/journal_record.h"
#include "flow/counter_shop.h"
#include "flow/posting_shop.h"
#include "text/text_justify.h"

namespace tk {
namespace {

constexpr CalendarDay kDay{2026, 12, 22};

class TakingsDay : public PostingShop {};

// What a small day comes to, worked out by hand.
struct Expected {
  const char* cashTaken = "0";
  const char* checksTaken = "0";
  const char* cardsTaken = "0";
  const char* billed = "0";
  const char* handedCash = "0";
  const char* changeGiven = "0";
  const char* paidBack = "0";  // cash paid back out of the drawer
  const char* drawerCash = "0";
  const char* drawerChecks = "0";
  int shortTenders = 0;
  const char* shortBy = "0";
};

TEST_F(TakingsDay, SmallDaysAgainstTheirFiguresWorkedOutByHand) {
  struct Case {
    const char* name;
    std::vector<PostingLine> postings;
    std::vector<std::pair<int, const char*>> exchanges;  // kind, amount (a cashed check's as change)
    Expected expected;
  } cases[] = {
      // 20.00 handed over for a balance of 16.00 (20.00 less 4.00 prepaid): 4.00 back.
      {"a cash pick-up with change",
       {{.code = "3", .number = "1001", .total = "20", .prepaid = "-4", .method = "1", .tendered = "20", .change = "4"}},
       {},
       {.cashTaken = "16", .handedCash = "20", .changeGiven = "4", .drawerCash = "16"}},
      // One tender of 20.00 for 10.00 and 6.00: both postings carry it, it counts once.
      {"one tender over two tickets",
       {{.code = "3", .number = "1001", .total = "10", .method = "1", .tendered = "20", .change = "4"},
        {.code = "3", .number = "1002", .total = "6", .method = "1", .tendered = "20", .change = "4"}},
       {},
       {.cashTaken = "16", .handedCash = "20", .changeGiven = "4", .drawerCash = "16"}},
      // 10.00 handed over for 12.35: 2.35 short, still owed; 10.00 taken.
      {"a short tender",
       {{.code = "3", .number = "1001", .total = "12.35", .method = "1", .tendered = "10", .change = "-2.35"}},
       {},
       {.cashTaken = "10", .handedCash = "10", .drawerCash = "10", .shortTenders = 1, .shortBy = "2.35"}},
      // 10.00 and a ticket overpaid by 5.00 (its balance -5.00) for 3.00: 2.00 short, once.
      {"a short tender over an overpaid ticket",
       {{.code = "3", .number = "1001", .total = "10", .method = "1", .tendered = "3", .change = "-2"},
        {.code = "3", .number = "1002", .total = "10", .prepaid = "-15", .method = "1", .tendered = "3", .change = "-2"}},
       {},
       {.cashTaken = "3", .handedCash = "3", .drawerCash = "3", .shortTenders = 1, .shortBy = "2"}},
      // A check of 30.00 for 25.00: the check goes into the drawer, 5.00 of cash comes out.
      {"a check with cash back",
       {{.code = "3", .number = "1001", .total = "25", .method = "2", .tendered = "30", .change = "5"}},
       {},
       {.checksTaken = "25", .changeGiven = "5", .drawerCash = "-5", .drawerChecks = "30"}},
      {"a card",
       {{.code = "3", .number = "1001", .total = "12.5", .method = "3", .tendered = "12.5"}},
       {},
       {.cardsTaken = "12.5"}},
      // 25.00 prepaid over a drop-in's tickets of 20.00, 10.00 and 8.00: 20.00, 5.00 and
      // nothing; 30.00 handed over, 5.00 back, once.
      {"a prepayment spread over three tickets",
       {{.code = "6", .number = "1001", .total = "20", .prepaid = "-20", .method = "1", .tendered = "30", .change = "5"},
        {.code = "6", .number = "1002", .total = "10", .prepaid = "-5", .method = "1", .tendered = "30", .change = "5"},
        {.code = "6", .number = "1003", .total = "8", .prepaid = "0", .method = "1", .tendered = "30", .change = "5"}},
       {},
       {.cashTaken = "25", .handedCash = "30", .changeGiven = "5", .drawerCash = "25"}},
      // 15.00 prepaid with 20.00 (5.00 back), the ticket voided the same day: 15.00 paid back.
      {"a prepayment and its reversal",
       {{.code = "6", .number = "1001", .total = "18", .prepaid = "-15", .method = "1", .tendered = "20", .change = "5"},
        {.code = "5", .number = "1001", .total = "18", .prepaid = "-15"},
        {.code = "6", .number = "1001", .total = "18", .prepaid = "15", .method = "1", .tendered = "-15",
         .reference = kVoidPrepayReference}},
       {},
       {.handedCash = "20", .changeGiven = "5", .paidBack = "-15"}},
      // A cash ticket of 10.00 and a billed one of 40.00 in one pick-up: 10.00 tendered.
      {"a billed ticket beside a paid one",
       {{.code = "3", .number = "1001", .total = "10", .method = "1", .tendered = "10"},
        {.code = "8", .number = "1002", .total = "40", .method = "1", .tendered = "10"}},
       {},
       {.cashTaken = "10", .billed = "40", .handedCash = "10", .drawerCash = "10"}},
      // Change made moves nothing; 100 in, 50 and 7.50 out, 75.00 paid for a check.
      {"the drawer exchanges",
       {},
       {{1, "0"}, {2, "100"}, {3, "-50"}, {4, "-7.5"}, {5, "75"}},
       {.drawerCash = "-32.5", .drawerChecks = "75"}},
      // Prepay from Helpers: 5.00 of a ticket's prepayment paid back in cash.
      {"a prepayment paid back",
       {{.code = "6", .number = "1001", .total = "18", .prepaid = "5", .method = "1"}},
       {},
       {.cashTaken = "-5", .paidBack = "-5", .drawerCash = "-5"}},
      // A location pick-up posts each ticket's total as the tender: the prepaid 5.00 was
      // taken before, so 15.00 is taken; two tickets of the same total and customer.
      {"location pick-ups",
       {{.code = "3", .number = "1001", .total = "20", .prepaid = "-5", .method = "1", .tendered = "20"},
        {.code = "3", .number = "1002", .total = "10", .method = "1", .tendered = "10"},
        {.code = "3", .number = "1003", .total = "10", .method = "1", .tendered = "10"}},
       {},
       {.cashTaken = "35", .handedCash = "35", .drawerCash = "35"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const PostingLine& s : c.postings) Post(s);
    for (const auto& [kind, amount] : c.exchanges)
      kind == 5 ? Exchange(kind, "0", amount) : Exchange(kind, amount);
    const Takings t = SumTakings(Transactions(), kDay, kDay);
    const Expected& e = c.expected;
    EXPECT_EQ(t.Method("1").Taken(), Money(e.cashTaken));
    EXPECT_EQ(t.Method("2").Taken(), Money(e.checksTaken));
    EXPECT_EQ(t.Method("3").Taken(), Money(e.cardsTaken));
    EXPECT_EQ(t.billed.amount, Money(e.billed));
    EXPECT_EQ(t.Method("1").handed.amount, Money(e.handedCash));
    EXPECT_EQ(t.changeGiven.amount, Money(e.changeGiven));
    EXPECT_EQ(t.cashPaidBack.amount, Money(e.paidBack));
    EXPECT_EQ(t.DrawerCash(), Money(e.drawerCash)) << t.DrawerCash().ToText();
    EXPECT_EQ(t.DrawerChecks(), Money(e.drawerChecks));
    ASSERT_EQ(static_cast<int>(t.shortTenders.size()), e.shortTenders);
    Decimal shortBy;
    for (const ShortTender& s : t.shortTenders) shortBy += s.shortBy;
    EXPECT_EQ(shortBy, Money(e.shortBy));
    // Every way to the drawer's cash agrees: the cash taken less the change of other payments.
    Decimal otherChange;
    for (const char* method : {"2", "3"}) otherChange += t.Method(method).handed.amount - t.Method(method).Taken();
    EXPECT_EQ(t.Method("1").Taken() - otherChange + t.exchanges[2].amount + t.exchanges[3].amount +
                  t.exchanges[4].amount - t.exchanges[5].amount,
              t.DrawerCash());
  }
}

TEST_F(TakingsDay, AShortTenderIsListedWithItsTickets) {
  // Two tickets of 7.00 and 5.35 paid with 10.00: 2.35 short, one tender.
  Post({.code = "3", .number = "1001", .total = "7", .method = "1", .tendered = "10", .change = "-2.35"});
  Post({.code = "3", .number = "1002", .total = "5.35", .method = "1", .tendered = "10", .change = "-2.35"});
  const Takings t = SumTakings(Transactions(), kDay, kDay);
  ASSERT_EQ(t.shortTenders.size(), 1u);
  const ShortTender& s = t.shortTenders[0];
  EXPECT_EQ(s.tickets, (std::vector<std::string>{"1001", "1002"}));
  EXPECT_EQ(s.due, Money("12.35"));
  EXPECT_EQ(s.tendered, Money("10"));
  EXPECT_EQ(s.shortBy, Money("2.35"));
  EXPECT_EQ(s.customerCode, "5550000");
  EXPECT_FALSE(s.prepayment);
  TakingsNames names;
  names.operators = {{7, "MARY JONES"}};
  names.department = [](int index) { return "DEPARTMENT " + std::to_string(index + 1); };
  const std::string text = TakingsText(t, names);
  for (const std::string& line : {
           std::string("    Pick-ups paid                             2                 12.35\n"),
           std::string("    Short tendered                            1                 -2.35\n"),
           std::string("    Cash taken                                                  10.00\n"),
           std::string("  2026-12-22 10:00  station 1, 7 MARY JONES, customer 5550000\n"),
           std::string("      picked up tickets 1001, 1002 (Cash): due 12.35, handed over 10.00, short 2.35\n"),
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  EXPECT_NE(TakingsCsv(t, names, false)
                .find("2026-12-22,short tenders,10:00 station 1 customer 5550000 tickets 1001 1002,Cash short,1,2.35\n"),
            std::string::npos);
}

TEST_F(TakingsDay, AWholeDayByDepartmentStationAndOperator) {
  // Drop-ins: department 1 two tickets (30.00 with 2.40 tax, 3 pieces; 21.60 with 1.60, 2
  // pieces), department 2 one (50.00 with 4.00, 5 pieces); an adjust of the first (-5.00,
  // -0.40 tax, -1 piece); a void of department 2's ticket.
  Post({.code = "1", .number = "1001", .total = "30", .department = 0, .pieces = 3, .tax = "2.40", .station = "3", .clerk = 4});
  Post({.code = "1", .number = "1002", .total = "21.6", .department = 0, .pieces = 2, .tax = "1.60", .station = "3", .clerk = 4});
  Post({.code = "1", .number = "1003", .total = "50", .department = 1, .pieces = 5, .tax = "4", .station = "3", .clerk = 4});
  Post({.code = "4", .number = "1001", .total = "-5", .department = 0, .pieces = -1, .tax = "-0.4"});
  Post({.code = "5", .number = "1003", .total = "50", .department = 1, .pieces = 5, .tax = "4", .station = "3", .clerk = 4});
  // Money: 15.00 prepaid in cash (20.00 handed, 5.00 back) and 20.00 by card at station 1;
  // pick-ups 30.00 cash (50.00 handed, 20.00 back) at station 1, 20.00 by check and 12.50 by card at
  // station 2 (operator 9); 40.00 billed; the posting of the day before does not count.
  Post({.code = "6", .number = "1002", .total = "21.6", .prepaid = "-15", .method = "1", .tendered = "20", .change = "5"});
  Post({.code = "6", .number = "1004", .total = "20", .prepaid = "-20", .method = "3", .tendered = "20"});
  Post({.code = "3", .number = "1001", .total = "30", .method = "1", .tendered = "50", .change = "20"});
  Post({.code = "3", .number = "1005", .total = "25", .prepaid = "-5", .method = "2", .tendered = "20", .station = "2", .clerk = 9});
  Post({.code = "3", .number = "1006", .total = "12.5", .method = "3", .tendered = "12.5", .station = "2", .clerk = 9});
  Post({.code = "8", .number = "1007", .total = "40", .method = "1"});
  Post({.code = "3", .number = "1008", .total = "99", .method = "1", .tendered = "99", .stamp = "1221261700"});
  Exchange(2, "100");
  Exchange(5, "0", "75", "2");

  // The first drop-in's items and discount as its ticket tells: 30.00 less 2.40 tax is
  // 27.60 = 30.00 of items less 2.40 of discount; the second has a surcharge of 2.00.
  const DropInSplitter splitter = [](const TransactionRecord& r) -> std::optional<DropInSplit> {
    if (Trim(r.TicketNumber) == "1001") return DropInSplit{Money("30"), Money("2.4")};
    if (Trim(r.TicketNumber) == "1002") return DropInSplit{Money("18"), Money("-2")};
    return std::nullopt;
  };
  const Takings t = SumTakings(Transactions(), kDay, kDay, splitter);
  EXPECT_EQ(t.postings, 13);
  ASSERT_EQ(t.sales.size(), 2u);
  const DepartmentSales& one = t.sales.at(0);
  EXPECT_EQ(one.dropIns.count, 2);
  EXPECT_EQ(one.dropIns.pieces, 5);
  EXPECT_EQ(one.items, Money("48"));        // 30.00 + 18.00
  EXPECT_EQ(one.discounts, Money("-2.4"));
  EXPECT_EQ(one.surcharges, Money("2"));
  EXPECT_EQ(one.unsplit, 0);
  EXPECT_EQ(one.adjustments.count, 1);
  EXPECT_EQ(one.Net(), Money("43"));         // 27.60 + 20.00 - 4.60
  EXPECT_EQ(one.Tax(), Money("3.6"));        // 2.40 + 1.60 - 0.40
  EXPECT_EQ(one.Pieces(), 4);
  const DepartmentSales& two = t.sales.at(1);
  EXPECT_EQ(two.unsplit, 1);                 // no ticket told its split: all under items
  EXPECT_EQ(two.items, Money("46"));
  EXPECT_EQ(two.voids.count, 1);
  EXPECT_TRUE(two.Net().IsZero());
  EXPECT_TRUE(two.Tax().IsZero());
  EXPECT_EQ(two.Pieces(), 0);
  const DepartmentSales all = t.AllSales();
  EXPECT_EQ(all.Net(), Money("43"));
  EXPECT_EQ(all.Tax(), Money("3.6"));

  EXPECT_EQ(t.Method("1").Taken(), Money("45"));    // 15.00 + 30.00
  EXPECT_EQ(t.Method("2").Taken(), Money("20"));
  EXPECT_EQ(t.Method("3").Taken(), Money("32.5"));  // 20.00 + 12.50
  EXPECT_EQ(t.Taken(), Money("97.5"));
  EXPECT_EQ(t.billed.amount, Money("40"));
  // Station 1's drawer: 70.00 handed, 25.00 back, 100.00 added: 145.00. Station 2's: 75.00
  // paid out for the cashed check; its checks 20.00 + 75.00.
  EXPECT_EQ(t.DrawerCash(), Money("70"));
  EXPECT_EQ(t.DrawerChecks(), Money("95"));
  ASSERT_EQ(t.stations.size(), 2u);  // station 3 only sold
  EXPECT_EQ(t.stations.at("1").taken, Money("65"));
  EXPECT_EQ(t.stations.at("1").cash, Money("145"));
  EXPECT_EQ(t.stations.at("1").billed.amount, Money("40"));
  EXPECT_EQ(t.stations.at("2").taken, Money("32.5"));
  EXPECT_EQ(t.stations.at("2").cash, Money("-75"));
  EXPECT_EQ(t.stations.at("2").checks, Money("95"));
  EXPECT_EQ(t.operators.count(4), 0u);
  EXPECT_EQ(t.operators.at(9).taken, Money("32.5"));
  EXPECT_EQ(t.operators.at(7).cash, Money("70"));  // station 1's cash and the check cashed at 2

  TakingsNames names;
  names.shop = "CRYSTAL CLEANERS";
  names.operators = {{7, "MARY JONES"}, {9, "TOM BAKER"}};
  names.department = [](int index) { return index == 0 ? std::string("DRY CLEANING") : std::string("LAUNDRY"); };
  const std::string text = TakingsText(t, names);
  for (const std::string& line : {
           std::string("Takings of CRYSTAL CLEANERS, 2026-12-22\n"),
           std::string("  DRY CLEANING\n"
                       "    Dropped in: items                         2       5         48.00\n"
                       "                discounts                                       -2.40\n"
                       "                surcharges                                       2.00\n"
                       "    Adjusted                                  1      -1         -4.60\n"
                       "    Net sales                                         4         43.00\n"
                       "    Sales tax                                                    3.60\n"
                       "    Sales with tax                                              46.60\n"),
           std::string("    Voided                                    1      -5        -46.00\n"),
           std::string("  Taken at the counter                                          97.50\n"),
           std::string("  On account (billed)                         1                 40.00\n"),
           std::string("  Cash handed over                            2                 70.00\n"),
           std::string("  Change given                                2                -25.00\n"),
           std::string("  Cash Check (cash paid out)                  1                -75.00\n"),
           std::string("  Cash in the drawers beyond the floats                         70.00\n"),
           std::string("  Checks that should be in the drawers                          95.00\n"),
           std::string("  Station 1                          65.00       40.00      145.00        0.00\n"),
           std::string("  Station 2                          32.50        0.00      -75.00       95.00\n"),
           std::string("  9 TOM BAKER                        32.50        0.00        0.00       20.00\n"),
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  // A float of 150.00 in each of the two drawers.
  names.drawerFloat = Money("150");
  EXPECT_NE(TakingsText(t, names).find("  Cash that should be in the drawers                           370.00\n"),
            std::string::npos)
      << TakingsText(t, names);
  const std::string csv = TakingsCsv(t, names, true);
  EXPECT_EQ(csv.rfind("date,section,subject,figure,count,amount\n", 0), 0u);
  for (const char* row : {"2026-12-22,sales,DRY CLEANING,discounts,2,-2.40\n",
                          "2026-12-22,sales,DRY CLEANING,pieces,2,4\n", "2026-12-22,sales,LAUNDRY,voids,1,-46.00\n",
                          "2026-12-22,sales,LAUNDRY,drop-ins not split,1,\n",
                          "2026-12-22,payments,Cards,taken,2,32.50\n", "2026-12-22,payments,on account,billed,1,40.00\n",
                          "2026-12-22,drawer,cash,float,2,300.00\n",
                          "2026-12-22,drawer,cash,should be in the drawers,0,370.00\n",
                          "2026-12-22,station,1,cash in the drawer,0,295.00\n",
                          "2026-12-22,operator,9 TOM BAKER,taken,0,32.50\n"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\nin\n" << csv;
  // The day before alone.
  const CalendarDay before{2026, 12, 21};
  EXPECT_EQ(SumTakings(Transactions(), before, before).Method("1").Taken(), Money("99"));
}

// --- The command ------------------------------------------------------------------------

class TakingsCommandShop : public PostingShop {
 protected:
  std::string Run(const std::string& arguments, int& status) { return RunTool("takings " + arguments, status); }
  // A ticket in the ticket master as the drop-in saved it, and its drop-in posting.
  void DropIn(const std::string& number, const char* items, const char* rate, const char* tax, const char* total,
              int status = kTicketOpen, const char* stamp = "1222260900") {
    AddTicket("5550000", number, items, [&](TicketState& t) {
      t.DropInStamp = stamp;
      t.DiscountRate = Money(rate);
      t.SalesTax = Money(tax);
      t.TicketTotal = Money(total);
      t.TicketStatus = status;
      if (status != kTicketOpen) t.CloseStamp = "1222261500";
    });
    Post({.code = "1", .number = number.c_str(), .total = total, .pieces = 2, .tax = tax, .stamp = stamp});
  }
};

TEST_F(TakingsCommandShop, DropInsAreSplitByTheirTicketsOnFile) {
  // 1001: items 20.00 at 10% off: 18.00 + 1.44 tax. 1002: 10.00 with a 25% surcharge: 12.50
  // + 1.00. 1003: no rate, picked up since. 1004: dropped in with 20.00 of items at 10% off,
  // adjusted since to 30.00: its split is no longer known. 1006: dropped in with 10.00 of
  // items, adjusted since to 15.00, no rate: its items are its net. 1005: in the journal
  // alone, no rate.
  DropIn("1001", "20", "0.1", "1.44", "19.44");
  DropIn("1002", "10", "-0.25", "1", "13.5");
  DropIn("1003", "8", "1", "0.64", "8.64", kTicketPickedUp);
  AddTicket("5550000", "1004", "30", [](TicketState& t) {
    t.DropInStamp = "1222260900";
    t.DiscountRate = Money("0.1");
    t.SalesTax = Money("2.16");
    t.TicketTotal = Money("29.16");
  });
  Post({.code = "1", .number = "1004", .total = "19.44", .pieces = 2, .tax = "1.44", .stamp = "1222260900"});
  AddTicket("5550000", "1006", "15", [](TicketState& t) {
    t.DropInStamp = "1222260900";
    t.SalesTax = Money("1.2");
    t.TicketTotal = Money("16.2");
  });
  Post({.code = "1", .number = "1006", .total = "10.8", .pieces = 2, .tax = "0.8", .stamp = "1222260900"});
  Post({.code = "1", .number = "1005", .total = "5.4", .pieces = 1, .tax = "0.4", .stamp = "1222260900"});
  JournalRecord j;
  j.TicketStatus = kTicketPickedUp;
  j.CustomerCode = "   5550000";
  j.TicketNumber = "  1005";
  j.DepartmentIndex = 0;
  j.CloseDate = "261222    ";
  j.DiscountRate = Money("1");
  j.SalesTax = Money("0.4");
  j.TicketTotal = Money("5.4");
  std::string bytes;
  ASSERT_TRUE(EncodeJournalRecord(j, bytes));
  WriteFile("OBJRNL.MAS", JournalHeaderBytes(3) + bytes);
  int status = 0;
  const std::string out = Run(dir + " --date 2026-12-22", status);
  EXPECT_EQ(status, 0) << out;
  // Items: 20.00 + 10.00 + 8.00 + 18.00 (1004, unsplit) + 10.00 + 5.00 = 71.00; net 71.50;
  // tax 1.44 + 1.00 + 0.64 + 1.44 + 0.80 + 0.40 = 5.72.
  for (const std::string& line : {
           std::string("  DRY CLEANING\n"
                       "    Dropped in: items                         6      11         71.00\n"
                       "                discounts                                       -2.00\n"
                       "                surcharges                                       2.50\n"
                       "    Net sales                                        11         71.50\n"
                       "    Sales tax                                                    5.72\n"),
           std::string("(1 drop-in whose discount or surcharge is no longer on file"),
       })
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
}

TEST_F(TakingsCommandShop, ARangeAddsTheTicketsClosedInItFromTheJournal) {
  // Picked up on the 22nd: 1001 in the ticket master (30.00, 2.40 tax, 10.00 prepaid); 1002
  // journalized (12.00, 0.96 tax); a void journalized; one closed on the 25th, out of range.
  AddTicket("5550000", "1001", "30", [](TicketState& t) {
    t.TicketStatus = kTicketPickedUp;
    t.CloseStamp = "1222261500";
    t.SalesTax = Money("2.4");
    t.PrepaidAmount = Money("-10");
  });
  std::string journal = JournalHeaderBytes(5);
  for (auto [number, status, date, total, tax] :
       {std::tuple{"  1002", kTicketPickedUp, "261222    ", "12", "0.96"}, {"  1003", kTicketVoided, "261221    ", "7", "0"},
        {"  1004", kTicketPickedUp, "261225    ", "50", "4"}}) {
    JournalRecord j;
    j.TicketStatus = status;
    j.CustomerCode = "   5550000";
    j.TicketNumber = number;
    j.CloseDate = date;
    j.DiscountRate = Money("1");
    j.TicketTotal = Money(total);
    j.SalesTax = Money(tax);
    std::string bytes;
    ASSERT_TRUE(EncodeJournalRecord(j, bytes));
    journal += bytes;
  }
  WriteFile("OBJRNL.MAS", journal);
  Post({.code = "3", .number = "1001", .total = "30", .prepaid = "-10", .method = "1", .tendered = "20"});
  int status = 0;
  std::string out = Run(dir + " --from 2026-12-20 --to 2026-12-23", status);
  EXPECT_EQ(status, 0) << out;
  for (const std::string& line : {
           std::string("Takings of CRYSTAL CLEANERS, 2026-12-20 to 2026-12-23\n"),
           std::string("From the daily transaction file: 1 posting.\n"
                       "No postings for 2026-12-20, 2026-12-21, 2026-12-23: the daily transaction file holds none\n"),
           std::string("Tickets closed 2026-12-20 to 2026-12-23, from the ticket master and the journal\n"),
           std::string("  DRY CLEANING                 2      42.00      3.36     10.00      1      7.00\n"),
           std::string("  (2 of them from the journal)\n"),
       })
    EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
  // As CSV, day by day: the 21st for its void, the 22nd; the empty days are left out.
  out = Run(dir + " --from 2026-12-20 --to 2026-12-23 --csv", status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("date,section,subject,figure,count,amount\n", 0), 0u) << out;
  EXPECT_NE(out.find("2026-12-21,closed tickets,DRY CLEANING,voided,1,7.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("2026-12-22,closed tickets,DRY CLEANING,picked up,2,42.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("2026-12-22,payments,Cash,taken,1,20.00\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("2026-12-20,"), std::string::npos) << out;
  EXPECT_EQ(out.find("2026-12-23,"), std::string::npos) << out;
}

TEST_F(TakingsCommandShop, OperatorsAreNamedAndTheDefaultDayIsToday) {
  Post({.code = "3", .number = "1001", .total = "30", .method = "1", .tendered = "30", .clerk = 2});
  int status = 0;
  const std::string out = Run(dir, status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Takings of CRYSTAL CLEANERS, 2026-12-22\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  2 TOM BAKER                        30.00        0.00       30.00        0.00\n"),
            std::string::npos)
      << out;
  EXPECT_NE(Run(dir + " --date 12/22/26 --float 100", status).find("Cash that should be in the drawer"),
            std::string::npos);
  EXPECT_EQ(status, 0);
}

TEST_F(TakingsCommandShop, RefusalsAndHelp) {
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  } cases[] = {
      {" --date 2026-13-01", 2, "--date takes a day as YYYY-MM-DD"},
      {" --date 2026-02-29", 2, "not \"2026-02-29\""},
      {" --date 13/01/26", 2, "YYYY-MM-DD"},
      {" --from 2026-12-01", 2, "--from and --to go together"},
      {" --from 2026-12-05 --to 2026-12-01", 2, "--to is before --from"},
      {" --date 2026-12-01 --from 2026-12-01 --to 2026-12-02", 2, "not both"},
      {" --from 2026-12-01 --to 2026-12-02 --float 50", 2, "--float is for one day"},
      {" --float 12,50", 2, "--float takes an amount"},
      {" --colour", 2, "unknown option --colour"},
      {"/nowhere", 1, "holds no shop"},
      {" --help", 0, "YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    int status = 0;
    const std::string out = Run(dir + c.arguments, status);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace tk
