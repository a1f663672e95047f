// Flow tests of the pick-up in a started demo shop, driven through the headless console:
// the menu and both entries, the selection screen's keys (marks, BILL and CASH, undo, pages,
// line 0, Pick Completes), saving with payment, the closed tickets, moved keys, account
// update and postings decoded from the files; tickets closed meanwhile and keys that cannot
// be moved; the location pick-up.
#include "counter/pick_up.h"

#include <gtest/gtest.h>

#include "counter/ticket_detail.h"
#include "counter/ticket_lists.h"
#include "counter_shop.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "flow/shop_consistency.h"
#include "platform/network_shell.h"
#include "platform/sequential_file.h"
#include "record_operation_cut.h"
#include "station/station.h"
#include "takings_report.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {
namespace {

constexpr const char* kOpened = "1";

class PickUp : public CounterShop {
 protected:
  void SetUp() override {
    CounterShop::SetUp();
    StartCounter();
  }
  // A customer of a type ("C" cash, "A" account) with its code.
  int AddTypedCustomer(const std::string& code, const std::string& type, const std::string& last = "OKAFOR") {
    CustomerRecord c = Customer(code, last, "BEN");
    c.CustomerType = type;
    return AddCustomer(c);
  }
  // Tickets 1001.. of a customer; n of them, total 10 each unless fill changes it.
  std::vector<int> AddTickets(const std::string& code, int n, const std::function<void(TicketState&, int)>& fill = nullptr) {
    std::vector<int> records;
    for (int i = 1; i <= n; ++i)
      records.push_back(AddTicket(code, std::to_string(1000 + i), "10", [&](TicketState& t) {
        t.CompleteStamp = "1221261600";
        t.Location = "R" + std::to_string(i);
        if (fill) fill(t, i);
      }));
    return records;
  }
  // The pick-up from the main menu with the keys; true when it returned.
  bool Run(const std::vector<std::string>& keys, int directEntry = 0) {
    Keys(keys);
    return RunUntilEnd([directEntry](Context& c) { PickUpTickets(c, directEntry); }).exitStatus == -1;
  }
  // The keys that reach the selection screen of a customer from the pick-up menu.
  std::vector<std::string> ToList(const std::string& phone, std::vector<std::string> then) {
    std::vector<std::string> keys = {"1", phone};
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
  }
  std::string Mark(int row) const { return ctx->ticketList.TicketList[row][ListMark]; }
  int TicketStatusOf(int record) { return TicketOnFile(record).TicketStatus; }
  // Whether a key of the ticket master is on file.
  bool KeyOnFile(int keyNumber, const std::string& key) {
    ctx->index.IndexKeyNumber = std::to_string(keyNumber);
    KeyedCommand(*ctx, "S", kTicketMasterFile, key);
    return ctx->index.IndexStatus == 0;
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (const TransactionRecord& r : Transactions()) codes.push_back(r.TransactionCode + Trim(r.TicketNumber));
    return codes;
  }
};

TEST_F(PickUp, MenuAndSelectionScreenOfACashCustomer) {
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  EXPECT_FALSE(Run({}));
  ExpectCells({{1, 33, " PICK-UP TICKETS "}, {12, 23, "Pick-Up Tickets          "},
               {13, 23, "1  For a Customer        "}, {15, 23, "2  By Location Code      "},
               {25, 1, "Select Pick-Up"}});
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  // Space is ignored: the customer pays cash only, and the bar offers no <Space>.
  EXPECT_FALSE(Run(ToList("4441234", {"{SPACE}", "{CR}"})));
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>=Undo");
  const std::string notice =
      "\x11" + std::string(" Pick-Up      <+>=Pick Completes        <->=Print     <*>=Get Bins   Inquire ") + "\x10";
  EXPECT_EQ(console->Text(23, 1, static_cast<int>(notice.size())), notice);
  ExpectCells({{6, 2, " CASH Tickets    "}, {8, 2, "1 CASHED-->  1001"}, {9, 2, "2 " + Blanks(9) + "  1002"},
               {25, 1, "Select Tickets with <Enter>, then press <Tab> to Save"}});
  EXPECT_EQ(Mark(1), kCashMark);
  EXPECT_EQ(ctx->menu.MenuRow, 2);  // the cursor moved on
  // A station without a bin controller shows no <*>.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  ctx->config.StationFlags[5] = -1;
  EXPECT_FALSE(Run(ToList("4441234", {})));
  EXPECT_EQ(console->Text(23, 2, 78), " Pick-Up      <+>=Pick Completes        <->=Print                    Inquire \x10");
}

TEST_F(PickUp, BillAndCashModesOfAnAccountCustomer) {
  AddTypedCustomer("4441234", "A");
  AddTickets("4441234", 3);
  // Row 1 billed, Space, row 1 again: now cashed.
  EXPECT_FALSE(Run(ToList("4441234", {"{CR}", "{SPACE}", "{UP}", "{CR}"})));
  EXPECT_EQ(Mark(1), kCashMark);
  ExpectCells({{6, 2, "CASH Tickets     "}, {8, 2, "1 CASHED-->  1001"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Space>=BILL Tickets     <Esc>=Undo");
  SetUp();
  AddTypedCustomer("4441234", "A");
  AddTickets("4441234", 3);
  EXPECT_FALSE(Run(ToList("4441234", {"{CR}"})));
  EXPECT_EQ(Mark(1), kBillMark);
  ExpectCells({{6, 2, " BILL Tickets    "}, {8, 2, "1 BILLED-->  1001"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Space>=CASH Tickets     <Esc>=Undo");
  // Never bill at this station: an account customer pays cash.
  SetUp();
  AddTypedCustomer("4441234", "A");
  AddTickets("4441234", 3);
  ctx->config.StationFlags[9] = -1;
  EXPECT_FALSE(Run(ToList("4441234", {"{SPACE}", "{CR}"})));
  EXPECT_EQ(Mark(1), kCashMark);
}

TEST_F(PickUp, UndoClearsTheLastMarkedRowInListOrder) {
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 4);
  // Marks on rows 1, 3 and 2 (in that order of time); one undo clears row 3.
  EXPECT_FALSE(Run(ToList("4441234", {"1", "3", "2", "{ESC}"})));
  EXPECT_EQ(Mark(1), kCashMark);
  EXPECT_EQ(Mark(2), kCashMark);
  EXPECT_EQ(Mark(3), "");
  EXPECT_EQ(ctx->menu.MenuRow, 3);
  ExpectCells({{10, 2, "3 " + Blanks(9) + "  1003"}});
  // Undo until nothing is marked, then Esc leaves the customer with nothing written.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 4);
  EXPECT_FALSE(Run(ToList("4441234", {"1", "{ESC}", "{ESC}"})));
  EXPECT_EQ(console->Text(25, 1, 19), "PHONE # or TICKET #");  // the next customer
  EXPECT_TRUE(Transactions().empty());
  EXPECT_EQ(TicketStatusOf(1), kTicketOpen);
}

TEST_F(PickUp, PagesOfTwentyThreeTickets) {
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 23, [](TicketState& t, int i) { t.Location = "R" + RightJustified(std::to_string(i), 2); });
  // PgDn twice reaches page 3 (rows 21-23); again does nothing.
  EXPECT_FALSE(Run(ToList("4441234", {"{PGDN}", "{PGDN}", "{PGDN}"})));
  ExpectCells({{20, 50, "Page 3 of 3"}, {8, 2, "1 " + Blanks(9) + "  1021"}, {10, 2, "3 " + Blanks(9) + "  1023"},
               {12, 2, Blanks(17)}});
  EXPECT_EQ(Trim(console->Row(22)), "<PgUp>          <Esc>=Undo");
  // "0" chooses line 10 and the cursor goes on to the next page.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 23, [](TicketState& t, int i) { t.Location = "R" + RightJustified(std::to_string(i), 2); });
  EXPECT_FALSE(Run(ToList("4441234", {"0"})));
  EXPECT_EQ(Mark(10), kCashMark);
  ExpectCells({{20, 50, "Page 2 of 3"}, {8, 2, "1 " + Blanks(9) + "  1011"}});
  EXPECT_EQ(Trim(console->Row(22)), "<PgDn> <PgUp>          <Esc>=Undo");
  EXPECT_EQ(ctx->menu.MenuRow, 1);
  // PgUp on page 1 stays, the last row keeps the cursor.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 23, [](TicketState& t, int i) { t.Location = "R" + RightJustified(std::to_string(i), 2); });
  EXPECT_FALSE(Run(ToList("4441234", {"{PGUP}", "{PGDN}", "{PGDN}", "3", "{CR}"})));
  EXPECT_EQ(Mark(23), kCashMark);
  EXPECT_EQ(ctx->menu.MenuRow, 3);
}

TEST_F(PickUp, CashPickUpWithChangeClosesAndPostsEachTicket) {
  AddTypedCustomer("4441234", "C");
  const std::vector<int> records = AddTickets("4441234", 3, [](TicketState& t, int i) {
    if (i == 2) t.PrepaidAmount = Money("-4");
  });
  // Rows 1 and 2 (10 + 6 = 16.00), cash, 20 handed over, verified, finished; then Esc.
  ASSERT_TRUE(Run(ToList("4441234", {"{CR}", "{CR}", "{TAB}", "1", "20", "{CR}", "{CR}", "{PLUS}", "{ESC}", "{ESC}"})));
  EXPECT_EQ(drawerEvents, DrawerPulse());
  const std::vector<TransactionRecord> all = Transactions();
  ASSERT_EQ(all.size(), 2u);
  for (const TransactionRecord& r : all) {
    EXPECT_EQ(r.TransactionCode, "3");
    EXPECT_EQ(r.AmountTendered, Money("20"));
    EXPECT_EQ(r.ChangeGiven, Money("4"));
    EXPECT_EQ(r.PayMethod, "1");
    EXPECT_EQ(r.PayReference, Blanks(12) + "CASH");
    EXPECT_EQ(r.Stamp, "1222260930");
    EXPECT_EQ(r.TicketStatus, 2);
    EXPECT_EQ(r.OperatorId, 7);
  }
  EXPECT_EQ(all[0].TicketNumber, "  1001");
  EXPECT_EQ(all[0].PostedAmount, Money("10"));
  EXPECT_EQ(all[1].PostedAmount, Money("6"));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TicketRecord t = TicketOnFile(records[i]);
    EXPECT_EQ(t.TicketStatus, kTicketPickedUp);
    EXPECT_EQ(t.CloseStamp, "1222260930");
    EXPECT_EQ(t.CloseOperator, 7);
    EXPECT_EQ(t.CompleteStamp, "1221261600");  // racked before: left as it was
    // Its keys now say picked up.
    const std::string number = "  100" + std::to_string(i + 1);
    EXPECT_TRUE(KeyOnFile(1, "2" + number + "0"));
    EXPECT_FALSE(KeyOnFile(1, "1" + number + "0"));
    EXPECT_TRUE(KeyOnFile(2, "24441234   " + number));
    EXPECT_FALSE(KeyOnFile(2, "14441234   " + number));
    EXPECT_TRUE(KeyOnFile(3, "2OKAFOR BEN"));
  }
  EXPECT_EQ(TicketStatusOf(records[2]), kTicketOpen);
  EXPECT_TRUE(KeyOnFile(1, "1  10030"));
  ExpectShopConsistent(dir);
}

TEST_F(PickUp, NeverRackedTicketIsCompletedOnTheWay) {
  AddTypedCustomer("4441234", "C");
  const int record = AddTicket("4441234", "1001", "10");
  ASSERT_TRUE(Run(ToList("4441234", {"{CR}", "{TAB}", "1", "{CR}", "{CR}", "{PLUS}", "{ESC}", "{ESC}"})));
  const std::vector<TransactionRecord> all = Transactions();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].TransactionCode, "2");
  EXPECT_EQ(all[0].Location, "Pickup");
  EXPECT_EQ(all[0].TicketStatus, 1);
  // The rack posting takes no money: none of the pick-up's payment fields.
  EXPECT_TRUE(all[0].AmountTendered.IsZero());
  EXPECT_EQ(all[0].PayMethod, "");
  EXPECT_EQ(all[0].PayReference, "");
  EXPECT_EQ(all[1].TransactionCode, "3");
  EXPECT_EQ(all[1].Location, "Pickup");
  EXPECT_EQ(all[1].AmountTendered, Money("10"));
  const TicketRecord t = TicketOnFile(record);
  EXPECT_EQ(t.Location, "Pickup");
  EXPECT_EQ(t.CompleteStamp, "1222260930");
  EXPECT_EQ(t.CompleteOperator, 0);
  EXPECT_EQ(t.TicketStatus, kTicketPickedUp);
  ExpectShopConsistent(dir);
}

TEST_F(PickUp, BilledTicketsAloneSkipThePaymentMethod) {
  const int customer = AddTypedCustomer("4441234", "A");
  const std::vector<int> records = AddTickets("4441234", 2, [](TicketState& t, int) { t.PrepaidAmount = Money("-2.5"); });
  EXPECT_FALSE(Run(ToList("4441234", {"{CR}", "{CR}", "{TAB}"})));
  EXPECT_EQ(console->Text(16, 2, 25), "Verify Change            ");
  EXPECT_EQ(console->Text(18, 2, 25), "Cash Balance Due:    0.00");
  SetUp();
  const int again = AddTypedCustomer("4441234", "A");
  ASSERT_EQ(again, customer);
  AddTickets("4441234", 2, [](TicketState& t, int) { t.PrepaidAmount = Money("-2.5"); });
  ASSERT_TRUE(Run(ToList("4441234", {"{CR}", "{CR}", "{TAB}", "{CR}", "{PLUS}", "{ESC}", "{ESC}"})));
  EXPECT_TRUE(drawerEvents.empty());  // nothing was due: the drawer stays shut
  EXPECT_EQ(Codes(), (std::vector<std::string>{"81001", "81002"}));
  EXPECT_EQ(Transactions()[0].PostedAmount, Money("7.5"));
  const CustomerRecord c = DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, customer));
  EXPECT_EQ(c.SalesToDate, Money("15"));
  EXPECT_EQ(c.PiecesToDate, Money("4"));
  EXPECT_EQ(c.LastVisit, "122226");
  for (int record : records) EXPECT_EQ(TicketStatusOf(record), kTicketPickedUp);
  ExpectShopConsistent(dir);
}

TEST_F(PickUp, EscapesFromThePaymentKeepTheMarks) {
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  // Esc at the method; then Esc at the amount asks the method again; Tab with no marks.
  EXPECT_FALSE(Run(ToList("4441234", {"{TAB}", "{CR}", "{TAB}", "{ESC}", "{TAB}", "1", "{ESC}"})));
  EXPECT_EQ(console->Text(25, 1, 21), "Select Payment Method");
  EXPECT_EQ(Mark(1), kCashMark);
  EXPECT_TRUE(Transactions().empty());
}

TEST_F(PickUp, PickCompletesWithAndWithoutUnlocatedTickets) {
  for (int flag14 : {0, -1}) {
    SCOPED_TRACE(flag14);
    SetUp();
    AddTypedCustomer("4441234", "C");
    AddTickets("4441234", 4, [](TicketState& t, int i) {
      if (i % 2 == 0) t.Location = "";
    });
    ctx->config.StationFlags[14] = flag14;
    EXPECT_FALSE(Run(ToList("4441234", {"{PLUS}"})));
    // Located tickets sort first: rows 1 and 2; with 14 on every row.
    EXPECT_EQ(Mark(1), kCashMark);
    EXPECT_EQ(Mark(2), kCashMark);
    EXPECT_EQ(Mark(3), flag14 ? kCashMark : "");
    EXPECT_EQ(Mark(4), flag14 ? kCashMark : "");
  }
}

TEST_F(PickUp, TicketClosedMeanwhileIsSkippedAndItsMoneyHandedBack) {
  // Tickets 1001 and 1002 (10.00 each, 1001 perhaps prepaid) marked cash and paid for: then
  // another station closes ticket 1001, before the commit.
  struct Case {
    const char* name;
    const char* prepaid;  // of 1001
    const char* tendered;
    bool closedElsewhere;
    const char* change;  // posted with each ticket closed
    std::vector<std::string> messages;
    std::vector<std::string> posted;
  } cases[] = {
      {"exact tender", "0", "20", true, "10",
       {"* Ticket 1001 Already Closed - Not Picked Up *", "* Tickets Not Picked Up - Hand Back 10.00 To Customer *"},
       {"31002"}},
      {"25.00 handed over", "0", "25", true, "15",
       {"* Ticket 1001 Already Closed - Not Picked Up *", "* Tickets Not Picked Up - Hand Back 10.00 To Customer *"},
       {"31002"}},
      // 1001 was overpaid by 5.00, which the change paid out: 5.00 is due for 1002 alone.
      {"the change held money owed on the ticket", "-15", "5", true, "-5",
       {"* Ticket 1001 Already Closed - Not Picked Up *", "* Tickets Not Picked Up - Collect 5.00 From Customer *"},
       {"31002"}},
      {"both closed here: nothing to hand back", "0", "25", false, "5", {}, {"31001", "31002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const int customer = AddTypedCustomer("4441234", "C");
    const std::vector<int> records = AddTickets("4441234", 2, [&](TicketState& t, int i) {
      if (i == 1) t.PrepaidAmount = Money(c.prepaid);
    });
    ctx->customerLookUp.CurrentCustomerRecord = customer;
    ReadCustomer(*ctx, customer);
    CollectCustomerTickets(*ctx, kOpened);
    ASSERT_EQ(ctx->ticketList.TicketCount, 2);
    Decimal due;
    for (int row = 1; row <= 2; ++row) {
      ctx->ticketList.TicketList[row][ListMark] = kCashMark;
      due += Decimal::ValueOf(ctx->ticketList.TicketList[row][ListBalance]);
    }
    // The payment as the save's dialogue leaves it.
    TransactionState& x = ctx->transaction;
    x.AmountTendered = Money(c.tendered);
    x.ChangeGiven = Money(c.tendered) - due;
    x.PayMethod = "1";
    x.PayReference = Blanks(12) + "CASH";
    if (c.closedElsewhere) {
      TicketRecord closed = TicketOnFile(records[0]);
      closed.TicketStatus = kTicketPickedUp;
      closed.CloseStamp = "1222260915";
      std::string bytes = ReadRecord(*ctx, kTicketMasterFile, records[0]);
      ASSERT_TRUE(EncodeTicket(closed, bytes));
      ASSERT_TRUE(WriteRecord(*ctx, kTicketMasterFile, records[0], bytes));
    }
    // Each message the clerk reads before pressing Esc; the first with nothing posted yet.
    std::vector<std::string> shown;
    std::vector<size_t> postedWhenShown;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      console->PushWaitWithoutKey([&] {
        shown.push_back(Trim(console->Row(22)));
        postedWhenShown.push_back(Transactions().size());
      });
      Keys({"{ESC}"});
    }
    ctx->ticketList.ListCursor = 1;
    ASSERT_EQ(RunUntilEnd([](Context& run) { CommitPickUps(run, 1); }).exitStatus, -1);
    EXPECT_EQ(ctx->screen.FieldResult, "OK");
    EXPECT_EQ(shown, c.messages);
    if (!postedWhenShown.empty()) {
      EXPECT_EQ(postedWhenShown, (std::vector<size_t>{0, 1}));
    }
    // Only the open ones are closed and posted, each with the change of what was closed.
    const std::vector<TransactionRecord> all = Transactions();
    EXPECT_EQ(Codes(), c.posted);
    for (const TransactionRecord& r : all) {
      EXPECT_EQ(r.AmountTendered, Money(c.tendered));
      EXPECT_EQ(r.ChangeGiven, Money(c.change)) << r.ChangeGiven.ToText();
      EXPECT_EQ(r.PostedAmount, Money("10"));
    }
    // The day's takings: the money kept for the tickets closed here. When the change held
    // money owed on the ticket closed elsewhere, what is left to collect is a short tender:
    // only the 5.00 handed over is money taken, and the 5.00 still owed is listed.
    const CalendarDay day{2026, 12, 22};
    const Takings takings = SumTakings(all, day, day);
    const bool owed = Money(c.change).IsNegative();
    EXPECT_EQ(takings.Method("1").pickUps.count, c.closedElsewhere ? 1 : 2);
    EXPECT_EQ(takings.Method("1").Taken(), Money(owed ? "5" : c.closedElsewhere ? "10" : "20"));
    EXPECT_EQ(takings.DrawerCash(), Money(owed ? "5" : c.closedElsewhere ? "10" : "20"));
    ASSERT_EQ(takings.shortTenders.size(), owed ? 1u : 0u);
    if (owed) {
      EXPECT_EQ(takings.shortTenders[0].shortBy, Money("5"));
      EXPECT_EQ(takings.shortTenders[0].tickets, (std::vector<std::string>{"1002"}));
    }
    // The ticket closed elsewhere is as the other station left it.
    if (c.closedElsewhere) {
      EXPECT_EQ(TicketOnFile(records[0]).CloseStamp, "1222260915");
    }
    EXPECT_EQ(TicketStatusOf(records[1]), kTicketPickedUp);
    // No lock of either ticket is left held.
    for (int record : records)
      EXPECT_FALSE(seams->network->IsLocked(RecordLockName(*ctx, kTicketMasterFile, record).substr(1)));
  }
}

TEST_F(PickUp, KeysThatCannotBeMovedLeaveTheTicketOpen) {
  const int customer = AddTypedCustomer("4441234", "C");
  const std::vector<int> records = AddTickets("4441234", 1);
  ctx->customerLookUp.CurrentCustomerRecord = customer;
  ReadCustomer(*ctx, customer);
  CollectCustomerTickets(*ctx, kOpened);
  ctx->ticketList.TicketList[1][ListMark] = kCashMark;
  // Key 3 is not what the record says: its replacement fails after keys 2 and 1 moved.
  ReplaceKeyCommand(*ctx, 3, records[0], kTicketMasterFile, "1OKAFOR BEN", "9OKAFOR BEN");
  ASSERT_EQ(ctx->index.IndexStatus, 0);
  ctx->ticketList.ListCursor = 1;
  EXPECT_EQ(RunUntilEnd([](Context& c) { CommitPickUps(c, 1); }).exitStatus, 99);
  EXPECT_EQ(Trim(console->Row(22)), "* Ticket 1001 Keys Not Moved - Pick-Up Not Saved *");
  // Record and keys agree: open.
  EXPECT_EQ(TicketStatusOf(records[0]), kTicketOpen);
  EXPECT_TRUE(KeyOnFile(1, "1  10010"));
  EXPECT_TRUE(KeyOnFile(2, "14441234     1001"));
  EXPECT_FALSE(KeyOnFile(1, "2  10010"));
  EXPECT_FALSE(KeyOnFile(2, "24441234     1001"));
  EXPECT_TRUE(Transactions().empty());
}

TEST_F(PickUp, APickUpCutShortAtAnyWriteOrSyncIsUndoneWhole) {
  // A billed ticket of an account customer and a cash one never racked, picked up together
  // and cut at every write and sync of a record file in turn: killed there (the station's
  // next transaction undoes it) or refused by the disk (the pick-up undoes itself and says
  // so). Either way both tickets stay open with their keys, the account is as it was, the
  // shop holds together, and the pick-up done again is whole.
  auto add = [this](std::vector<int>& records, int& customer) {
    customer = AddTypedCustomer("4441234", "A");
    records = AddTickets("4441234", 2, [](TicketState& t, int i) {
      if (i == 2) t.CompleteStamp.clear();
    });
  };
  auto mark = [this](int customer) {
    ctx->customerLookUp.CurrentCustomerRecord = customer;
    ReadCustomer(*ctx, customer);
    CollectCustomerTickets(*ctx, kOpened);
    ctx->ticketList.TicketList[1][ListMark] = kBillMark;
    ctx->ticketList.TicketList[2][ListMark] = kCashMark;
    ctx->ticketList.ListCursor = 1;
    ctx->transaction.AmountTendered = Money("10");
  };
  auto pickUp = [](Context& c) { CommitPickUps(c, 1); };
  for (RecordOperationCut::How how : {RecordOperationCut::How::kKill, RecordOperationCut::How::kFail}) {
    const bool kill = how == RecordOperationCut::How::kKill;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(kill ? "killed" : "refused") + " at operation " + std::to_string(at));
      SetUp();
      std::vector<int> records;
      int customer = 0;
      add(records, customer);
      mark(customer);
      bool cut = false;
      {
        RecordOperationCut cutter(at, how);
        if (!kill) console->PushKeys({kEsc, kEsc});
        RunUntilEnd(pickUp);
        cut = cutter.Cut();
      }
      if (!cut) {
        for (int record : records) EXPECT_EQ(TicketStatusOf(record), kTicketPickedUp);
        TearDown();
        break;
      }
      if (!kill) {
        EXPECT_EQ(ctx->screen.FieldResult, "ESC");
        EXPECT_EQ(Trim(console->Row(22)), "* Tickets Not Picked Up - Hand Back 10.00 To Customer *");
      }
      ctx->intent = IntentState{};
      ctx->files.inTransaction = false;
      ClearSet(*ctx);
      RecoverIntents(*ctx);
      for (int record : records) EXPECT_EQ(TicketStatusOf(record), kTicketOpen);
      EXPECT_TRUE(KeyOnFile(1, "1  10010"));
      EXPECT_TRUE(KeyOnFile(1, "1  10020"));
      EXPECT_FALSE(KeyOnFile(1, "2  10010"));
      EXPECT_TRUE(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, customer)).SalesToDate.IsZero());
      // Done again, whole: the account gets the billed ticket once, and the shop holds
      // together (nothing of the first attempt left beside it).
      mark(customer);
      EXPECT_EQ(RunUntilEnd(pickUp).message, "returned");
      for (int record : records) EXPECT_EQ(TicketStatusOf(record), kTicketPickedUp);
      EXPECT_EQ(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, customer)).SalesToDate, Money("10"));
      ExpectShopConsistent(dir);
      TearDown();
    }
  }
}

TEST_F(PickUp, LocationPickUpOfTwentyTickets) {
  // 20 racked tickets at R7 (2003 of an account customer, 2005 of a code not on file), one at R8.
  auto fill = [this] {
    AddTypedCustomer("4441234", "C");
    const int record = AddTypedCustomer("5550000", "A", "ADEYEMI");
    for (int n = 1; n <= 21; ++n)
      AddTicket(n == 3 ? "5550000" : n == 5 ? "9999999" : "4441234", std::to_string(n <= 20 ? 2000 + n : 2100), "4",
                [n](TicketState& t) {
                  t.Location = n <= 20 ? "R7" : "R8";
                  t.CompleteStamp = "1221261600";
                });
    return record;
  };
  fill();
  // The menu's second line, location r7: 14 listed; "N" shows the next 6.
  EXPECT_FALSE(Run({"2", "r7", "{CR}", "N"}));
  ExpectCells({{6, 6, "   2015"}, {11, 6, "   2020"}, {12, 6, "       "}, {25, 1, "Pick Up These Tickets? (Y,N)"}});
  SetUp();
  const int account = fill();
  ASSERT_TRUE(Run({"2", "R7", "{CR}", "Y", "Y", "{ESC}"}));
  // 19 closed (2005's customer is not on file): 2003 billed to the account, the rest cash,
  // each with its total as the amount tendered.
  std::vector<std::string> expected;
  for (int n = 1; n <= 20; ++n)
    if (n != 5) expected.push_back((n == 3 ? "8" : "3") + std::to_string(2000 + n));
  EXPECT_EQ(Codes(), expected);
  for (const TransactionRecord& r : Transactions()) {
    EXPECT_EQ(r.AmountTendered, Money("4"));
    EXPECT_TRUE(r.ChangeGiven.IsZero());
    EXPECT_EQ(r.PayMethod, "1");
    EXPECT_EQ(r.PayReference, "");
  }
  EXPECT_EQ(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, account)).SalesToDate, Money("4"));
  EXPECT_TRUE(KeyOnFile(1, "1  20050"));
  EXPECT_TRUE(KeyOnFile(1, "1  21000"));
  EXPECT_TRUE(drawerEvents.empty());
}

TEST_F(PickUp, EntriesAndTheTypedTicketsRow) {
  // StationFlags 24: no menu, the customer prompt at once.
  const int customer = AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 12, [](TicketState& t, int i) { t.Location = "R" + RightJustified(std::to_string(i), 2); });
  ctx->config.StationFlags[24] = -1;
  EXPECT_FALSE(Run({}));
  EXPECT_EQ(console->Text(25, 1, 19), "PHONE # or TICKET #");
  // A ticket number typed: its customer's list opens on its row (page 2, line 2).
  EXPECT_FALSE(Run({"1012", "{CR}"}));
  ExpectCells({{20, 50, "Page 2 of 2"}, {9, 2, "2 " + Blanks(9) + "  1012"}});
  EXPECT_EQ(ctx->menu.MenuRow, 2);
  // From the drop-in: the customer in memory, one customer only, no prompt.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  ctx->customerLookUp.CurrentCustomerRecord = customer;
  ASSERT_TRUE(Run({"{CR}", "{TAB}", "1", "{CR}", "{CR}", "{PLUS}"}, 1));
  EXPECT_EQ(Codes(), (std::vector<std::string>{"31001"}));
  // StationFlags 15: back to the main menu after one customer.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  ctx->config.StationFlags[15] = -1;
  ASSERT_TRUE(Run(ToList("4441234", {"{CR}", "{ESC}", "{ESC}"})));
  // Without it, Esc goes on to the next customer and Esc there leaves.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  ASSERT_TRUE(Run(ToList("4441234", {"{ESC}", "{ESC}"})));
  // A customer without open tickets is told, and asked for again.
  SetUp();
  AddTypedCustomer("4441234", "C");
  EXPECT_FALSE(Run(ToList("4441234", {})));
  EXPECT_EQ(Trim(console->Row(22)), "* No Tickets Found For This Customer *");
}

// Customers sharing a phone number: a ticket number typed finds the look-alikes of the
// phone, opened on the ticket's own customer, so Enter serves the customer whose ticket it is.
TEST_F(PickUp, ATypedTicketOpensTheLookAlikesOnItsOwnCustomer) {
  ctx->config.StationValues[4] = "7";
  AddTypedCustomer("4441234AAA", "C", "ABBOT");
  AddTypedCustomer("4441234BBB", "C", "BROWN");
  AddTicket("4441234BBB", "1001", "10", [](TicketState& t) { t.Location = "R1"; });
  EXPECT_FALSE(Run({"1", "1001", "{CR}"}));
  ExpectCells({{9, 4, "4441234AAA ABBOT"}, {10, 4, "4441234BBB BROWN"}});
  EXPECT_EQ(ctx->menu.MenuRow, 2);
  EXPECT_FALSE(Run({"1", "1001", "{CR}", "{CR}"}));
  EXPECT_EQ(Trim(ctx->customer.CustomerCode), "4441234BBB");
  ASSERT_EQ(ctx->ticketList.TicketCount, 1);
  EXPECT_EQ(ctx->menu.MenuRow, 1);
  ExpectCells({{4, 8, "BROWN"}});
}

TEST_F(PickUp, PrintKeyPrintsTheListUnlessSwitchedOff) {
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  EXPECT_FALSE(Run(ToList("4441234", {"{HYPHEN}"})));
  EXPECT_EQ(console->Text(25, 1, 35), "Ready Printer With Paper...Press <-");
  // StationFlags 4: the key is ignored, the list stays.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  ctx->config.StationFlags[4] = -1;
  EXPECT_FALSE(Run(ToList("4441234", {"{HYPHEN}"})));
  EXPECT_EQ(console->Text(25, 1, 21), "Select Tickets with <");
}

TEST_F(PickUp, StarKeySendsTheBinRequestUnlessSwitchedOff) {
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  // This station's devices name no bin controller: the request says so.
  EXPECT_FALSE(Run(ToList("4441234", {"{CR}", "{STAR}"})));
  EXPECT_EQ(Trim(console->Row(22)), "* Controller Not Assigned A COM Port *");
  // StationFlags 5: the key is ignored, the list stays.
  SetUp();
  AddTypedCustomer("4441234", "C");
  AddTickets("4441234", 2);
  ctx->config.StationFlags[5] = -1;
  EXPECT_FALSE(Run(ToList("4441234", {"{CR}", "{STAR}"})));
  EXPECT_EQ(console->Text(25, 1, 21), "Select Tickets with <");
}

}  // namespace
}  // namespace tk
