// Flow tests of the inquiries in the demo shop: each kind lists only the tickets of its
// status, the pages of a customer's tickets stay put at their ends, the detail of a ticket
// returns to its line on its page, and no lock is taken while the clerk looks.
#include "counter/inquiries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counter/ticket_lists.h"
#include "platform/key_texts.h"
#include "platform/network_shell.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ticket_shop.h"
#include "ui/screen.h"

namespace tk {
namespace {

class InquiryFlow : public TicketShop {
 protected:
  // The customer with open tickets 1501 up, and a picked-up and a voided ticket.
  void Prepare(int open) {
    ServeCustomer();
    for (int i = 0; i < open; ++i) AddTicket(std::to_string(1501 + i), "122126");
    AddClosed("1601", kTicketPickedUp);
    AddClosed("1701", kTicketVoided);
    ClearTicket(*ctx);
    ClearCustomer(*ctx);
    ctx->customerLookUp = CustomerLookUpState{};
  }
  void AddClosed(const std::string& number, int status) {
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = status;
    t.CustomerCode = "3426544OKB";
    t.NameKey = "OKAFOR BEN";
    t.TicketNumber = number;
    t.DropInStamp = "1220260930";
    t.CloseStamp = "1221261000";
    t.DueStamp = "12212618";
    t.DiscountRate = D("1");
    ASSERT_TRUE(InsertTicket(*ctx));
  }
  // Runs the inquiry over the keys until they run out (the clerk still looking).
  void Look(const std::vector<std::string>& keys) {
    Keys(keys);
    EXPECT_EQ(RunUntilEnd(Inquiries).exitStatus, 99);
  }
  std::string Footer() { return console->Text(20, 50, 30); }
};

TEST_F(InquiryFlow, EachKindListsOnlyItsStatus) {
  struct Case {
    const char* kind;
    std::vector<std::string> customer;  // what finds the customer at its prompt
    const char* title;
    int count;
    const char* first;
  } cases[] = {
      {"1", {"1501", kCr}, "INQUIRE ON DROP INS", 2, "1501"},
      {"2", {"3426544", "1"}, "INQUIRE ON PICK UPS", 1, "1601"},
      {"3", {"3426544", "1"}, "INQUIRE ON VOIDS", 1, "1701"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Prepare(2);
    std::vector<std::string> keys = {c.kind, "1"};
    keys.insert(keys.end(), c.customer.begin(), c.customer.end());
    Look(keys);
    EXPECT_EQ(Trim(console->Text(1, 20, 40)), c.title);
    EXPECT_EQ(ctx->ticketList.TicketCount, c.count);
    EXPECT_NE(console->Row(8).find(c.first), std::string::npos) << console->Dump();
    EXPECT_EQ(Trim(console->Row(25)).substr(0, 44), "Select Ticket, then press <Enter> for Detail");
  }
}

TEST_F(InquiryFlow, MenusShowTheirLinesWhole) {
  // The inquiry menu at row 5, column 4, as wide as its title and lines.
  Prepare(1);
  Look({});
  EXPECT_EQ(console->Text(5, 4, 26), "Inquiries" + std::string(17, ' '));
  EXPECT_EQ(console->Text(7, 4, 26), "2  Inquire Pick-Ups       ");
  EXPECT_EQ(console->Text(5, 30, 1), "\xBB");  // the top right corner
  // The search menu under a title shorter than its lines: the window is as wide as the lines.
  const char* kinds[] = {"Inquire Drop-Ins ", "Inquire Pick-Ups ", "Inquire Voids    "};
  for (int kind = 1; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    Prepare(1);
    Look({std::to_string(kind)});
    EXPECT_EQ(console->Text(9, 30, 23), kinds[kind - 1] + std::string(6, ' '));
    EXPECT_EQ(console->Text(10, 30, 35), "1  Find Tickets of Customer        ");
    EXPECT_EQ(console->Text(11, 30, 35), "2  Find Customers of Tickets       ");
    EXPECT_EQ(console->Attribute(10, 64), 0x70);  // the highlight reaches the line's end
    EXPECT_EQ(console->Text(9, 65, 1), "\xBB");
    EXPECT_EQ(console->Text(10, 65, 1), "\xBA");
    EXPECT_EQ(console->Text(12, 65, 1), "\xBC");
    EXPECT_EQ(Trim(console->Row(25)).substr(0, 13), "Select Search");
  }
}

TEST_F(InquiryFlow, PageKeysStopAtTheFirstAndTheLastPage) {
  Prepare(15);
  Look({"1", "1", "1501", kCr, kPgUp});
  EXPECT_EQ(Footer().substr(0, 12), "Page 1 of 2 ");
  EXPECT_NE(console->Row(8).find("1501"), std::string::npos) << console->Dump();
  Prepare(15);
  Look({"1", "1", "1501", kCr, kPgDn, kPgDn});
  EXPECT_EQ(Footer().substr(0, 12), "Page 2 of 2 ");
  EXPECT_NE(console->Row(8).find("1511"), std::string::npos) << console->Dump();
  EXPECT_EQ(Trim(console->Row(22)), "<PgUp>     <Esc>");
}

TEST_F(InquiryFlow, DetailReturnsToTheLineOfThePage) {
  Prepare(15);
  // Page 2, line 4 (ticket 1514), its detail, Enter back.
  Look({"1", "1", "1501", kCr, kPgDn, kDown, kDown, kDown, kCr, kCr});
  EXPECT_EQ(Footer().substr(0, 12), "Page 2 of 2 ");
  EXPECT_EQ(ctx->menu.MenuRow, 4);
  const int row = ctx->menu.MenuTopLine + 1 + 3;
  EXPECT_NE(console->Row(row).find("1514"), std::string::npos) << console->Dump();
  EXPECT_NE(console->Attribute(row, 4), console->Attribute(row - 1, 4));  // the highlight
}

TEST_F(InquiryFlow, NoLockIsTakenWhileTheClerkLooks) {
  Prepare(2);
  Look({"1", "1", "1501", kCr});
  ASSERT_EQ(ctx->ticketList.TicketCount, 2);
  // Another station serves the customer meanwhile.
  NetworkShell other(dir, 2);
  const std::string name = RecordLockName(*ctx, kCustomerMasterFile, customerRecord).substr(1);
  ASSERT_EQ(other.LogRecord(name), kShellSuccess);
  EXPECT_EQ(other.LockSet(0), kShellSuccess);
}

}  // namespace
}  // namespace tk
