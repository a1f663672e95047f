// Flow tests of the printed summary of a customer's ticket list: eighteen tickets over two
// pages with the totals once at the end, and Esc at the ready prompt printing nothing.
#include "output/ticket_summary.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "platform/key_texts.h"
#include "shell/start_up.h"
#include "text/text_justify.h"

namespace tk {
namespace {

// Runs the ticket summary against a shop with real ticket records and compares the spool file byte
// for byte, along with the prompt rows on the screen. Start opens the shop and sets the customer's
// name, so it comes before ListTickets, which inserts the tickets and puts their record numbers in
// the list. Keys are queued before the summary runs, and TicketLine and Heading build the text
// expected from it.
Decimal D(const char* text) { return *Decimal::Parse(text); }

constexpr const char* kSpool = "spool/station01.prn";

class TicketSummaryFlow : public DeskShop {
 protected:
  void Start() {
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ClearCustomer(*ctx);
    ctx->customer.LastName = "OKAFOR";
    ctx->customer.FirstName = "BENJAMIN  ";
  }
  // Tickets 1001 on, one two-piece suit each (12.95), located at their row number; the last
  // one 5.00 prepaid. Their record numbers fill the ticket list.
  void ListTickets(int count) {
    TicketListState& list = ctx->ticketList;
    // One row more than the count, because rows are numbered from 1 and row 0 stays unused.
    list.TicketList.assign(static_cast<size_t>(count) + 1, TicketListRow{});
    for (int i = 1; i <= count; ++i) {
      ClearTicket(*ctx);
      TicketState& t = ctx->ticket;
      t.TicketStatus = kTicketOpen;
      t.CustomerCode = "3426544OKB";
      t.NameKey = "OKAFOR BEN";
      t.TicketNumber = std::to_string(1000 + i);
      t.DepartmentIndex = 0;
      t.DropInStamp = "1221260930";
      t.Location = std::to_string(i);
      t.DiscountRate = D("1");
      t.ItemTable[1] = {0, 0, 0, 1, 1, 2, 1};
      t.ItemPrice[1] = D("12.95");
      t.TicketTotal = D("12.95");
      // A prepayment is held as a negative amount, so this ticket's balance prints as 12.95 - 5.00
      // = 7.95.
      if (i == count) t.PrepaidAmount = D("-5");
      ASSERT_TRUE(InsertTicket(*ctx)) << ctx->index.IndexStatus;
      list.TicketList[static_cast<size_t>(i)][ListRecord] = std::to_string(t.CurrentTicketRecord);
    }
    list.TicketCount = count;
    // With no earlier spool file left, finding one afterwards means the summary wrote it.
    RemoveFile(kSpool);
  }
};

// The line of ticket 1000 + i.
std::string TicketLine(int i, const char* balance = "     12.95") {
  return "DRY CLE   " + std::to_string(1000 + i) + " " + RightJustified(std::to_string(i), 6) + " 12/21    2 " + balance +
         "\r\n";
}

std::string Heading(int page) {
  return "CRYSTAL CLEANERS\r\n\r\nOKAFOR, BENJAMIN" + std::string(11, ' ') + "         Page  " + std::to_string(page) +
         "\r\n\r\n\x1b-1" "DEPT    TICKET  LOCTN CMPLT  PCS    BALANCE" "\x1b-0" "\r\n";
}

TEST_F(TicketSummaryFlow, EighteenTicketsOnTwoPagesWithOneTotalsLine) {
  Start();
  ListTickets(18);
  console->PushKeys({"65", kCr, kHyphen});  // keys other than Esc and <-> are not taken
  ASSERT_EQ(RunUntilEnd(PrintTicketSummary).exitStatus, -1);
  // The literals are split because a hex escape takes in every hex digit after it: C, E or F would
  // otherwise join \x1b.
  std::string first = "\x1b" "C$" "\r\n" "\x1b" "M" "\x1b" "E" "\r\n" + Heading(1);
  for (int i = 1; i <= 17; ++i) first += TicketLine(i);
  // Totals for 18 tickets: 18 x 2 = 36 pieces, and 18 x 12.95 - 5.00 = 228.10.
  const std::string second = Heading(2) + TicketLine(18, "      7.95") + "\r\n" +
                             "                 TOTALS       36     228.10\r\n" + "\x1b" "F" "\x12" "\r\n";
  EXPECT_EQ(FileBytes(kSpool), first + "\f" + second + "\f");
  EXPECT_EQ(Trim(console->Row(22)), "Printing Summary");
  EXPECT_EQ(console->KeysRead(), 3);
}

// Seventeen is the most one page takes; the totals still fit below them.
TEST_F(TicketSummaryFlow, SeventeenTicketsFillOnePage) {
  Start();
  ListTickets(17);
  console->PushKeys({kHyphen});
  ASSERT_EQ(RunUntilEnd(PrintTicketSummary).exitStatus, -1);
  const std::string bytes = FileBytes(kSpool);
  EXPECT_EQ(bytes.find("Page  2"), std::string::npos);
  // The first form feed is also the last byte, so just one page came out.
  EXPECT_EQ(bytes.find('\f'), bytes.size() - 1);
  EXPECT_NE(bytes.find(TicketLine(17, "      7.95") + "\r\n                 TOTALS       34     215.15\r\n"),
            std::string::npos);
}

TEST_F(TicketSummaryFlow, EscAtTheReadyPromptPrintsNothing) {
  Start();
  ListTickets(2);
  // Text left on row 21 shows that the summary blanks that row even when Esc ends it.
  ShowAt(*ctx, 21, 1, "LEFT FROM THE LIST", 1);
  console->PushKeys({kEsc});
  ASSERT_EQ(RunUntilEnd(PrintTicketSummary).exitStatus, -1);
  EXPECT_FALSE(FileExists(kSpool));
  EXPECT_EQ(Trim(console->Row(21)), "");
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  EXPECT_EQ(console->Text(25, 1, 36), "Ready Printer With Paper...Press <->");
}

}  // namespace
}  // namespace tk
