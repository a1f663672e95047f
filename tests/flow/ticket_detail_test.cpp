// Flow tests of finding an open ticket by its number, of asking for a ticket and its
// customer, and of the detail and history windows, over tickets put into the demo shop's
// ticket master through InsertTicket: one number open in two departments, in one, in none;
// a customer not on file or in use at another station; the rows of a picked-up, a voided
// and a prepaid ticket.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "counter/customer_look_up.h"
#include "counter/ticket_detail.h"
#include "data/customer_record.h"
#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "platform/key_texts.h"
#include "platform/network_shell.h"
#include "shell/start_up.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {
namespace {

Decimal D(const char* text) { return *Decimal::Parse(text); }

class TicketDetailFlow : public DeskShop {
 protected:
  void Start() {
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ClearCustomer(*ctx);
  }
  // Puts a ticket of a department into the ticket master; its record number.
  int AddTicket(const std::string& number, int department, int status = kTicketOpen,
                const std::function<void(TicketState&)>& fill = nullptr) {
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = status;
    t.CustomerCode = "3426544OKB";
    t.NameKey = "OKAFOR BEN";
    t.TicketNumber = number;
    t.DepartmentIndex = department - 1;
    t.DropInStamp = "1222260930";
    t.DropInOperator = 1;
    t.DueStamp = "12242618";
    t.DiscountRate = D("1");
    if (fill) fill(t);
    EXPECT_TRUE(InsertTicket(*ctx)) << ctx->index.IndexStatus;
    return t.CurrentTicketRecord;
  }
  // Runs FindOpenTicket with department answers typed (Enter after those that do not fill
  // the field); true when it returned before the key script was used up.
  bool Find(std::string number, bool& found, const std::vector<std::string>& typed = {}) {
    for (const std::string& answer : typed) {
      console->Type(answer);
      if (answer.size() < 2) console->PushKeys({kCr});
    }
    found = false;
    return RunUntilEnd([&](Context& c) { FindOpenTicket(c, number, found); }).exitStatus == -1;
  }
};

TEST_F(TicketDetailFlow, TicketOpenInTwoDepartmentsIsChosenByItsDepartment) {
  Start();
  AddTicket("12", 2);
  const int second = AddTicket("123", 2);
  AddTicket("123", 3, kTicketPickedUp);
  const int fifth = AddTicket("123", 5);
  AddTicket("1230", 5);
  bool found = false;
  ASSERT_FALSE(Find("123", found));
  ExpectCells({{9, 2, " 2 "}, {9, 6, "SHIRT LAUNDRY "}, {12, 2, " 5 "}, {12, 6, "HOUSEHOLD     "},
               {25, 1, "DEPARTMENT?"}, {25, 16, "__"}});
  EXPECT_EQ(console->Attribute(9, 2), ColourAttribute(2));
  EXPECT_EQ(console->Attribute(12, 6), ColourAttribute(0));
  for (int row : {8, 10, 11, 13}) EXPECT_EQ(console->Text(row, 2, 18), Blanks(18)) << row;
  EXPECT_EQ(Trim(console->Row(22)), "* Duplicate Ticket # 123 In Above Depts *");
  EXPECT_EQ(console->Beeps(), 1);

  // Departments not listed, outside 1-10 or none at all sound the bell and are asked again.
  Start();
  ASSERT_TRUE(Find("123", found, {"3", "0", "11", "", "5"}));
  EXPECT_TRUE(found);
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, fifth);
  EXPECT_EQ(console->Beeps(), 5);
  Start();
  std::string number = "123";
  console->Type("2");
  console->PushKeys({kCr});
  RunUntilEnd([&](Context& c) { FindOpenTicket(c, number, found); });
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, second);
  EXPECT_EQ(number, "   123");
}

TEST_F(TicketDetailFlow, TicketOpenInOneDepartmentIsTakenAtOnce) {
  Start();
  AddTicket("123", 2, kTicketPickedUp);
  AddTicket("123", 4, kTicketVoided);
  const int record = AddTicket("123", 5);
  AddTicket("124", 5);
  bool found = false;
  ASSERT_TRUE(Find("123", found));
  EXPECT_TRUE(found);
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, record);
  EXPECT_EQ(console->Beeps(), 0);
  EXPECT_EQ(console->KeysRead(), 0);
}

TEST_F(TicketDetailFlow, NoOpenTicketShowsTheNoDropInMessage) {
  // Numbers with no key, with only a picked-up ticket, and past the last open key.
  Start();
  AddTicket("77", 1, kTicketPickedUp);
  AddTicket("123", 1);
  AddTicket("1220", 1);
  for (const char* number : {"122", "77", "999998"}) {
    SCOPED_TRACE(number);
    Start();
    bool found = true;
    ASSERT_FALSE(Find(number, found));
    EXPECT_EQ(Trim(console->Row(22)),
              "* No Drop-In " + std::string(number) + " (Never Created or has been Voided or Picked Up) *");
    EXPECT_EQ(console->Text(25, 1, 5), "Press");
    EXPECT_EQ(console->Beeps(), 1);
    console->PushKeys({kEsc});
    ASSERT_TRUE(Find(number, found));
    EXPECT_FALSE(found);
  }
}

// AskTicket over the demo customers, at a pick-up screen (customers are locked) unless a
// test names an inquiry.
class AskTicketFlow : public TicketDetailFlow {
 protected:
  void StartAt(const std::string& title) {
    Start();
    ctx->shell.ActivityCode = 2;
    ctx->shell.ScreenTitle = title;
  }
  // Record of a demo customer by its code.
  int CustomerRecordOf(const std::string& code) {
    ctx->index.IndexKeyNumber = "1";
    KeyedCommand(*ctx, "S", kCustomerMasterFile, code);
    EXPECT_EQ(ctx->index.IndexStatus, 0) << code;
    return ctx->index.IndexRecord;
  }
  std::string LockName(int customerRecord) {
    return RecordLockName(*ctx, kCustomerMasterFile, customerRecord).substr(1);
  }
  // Runs AskTicket over the keys; true when it returned before they were used up.
  bool Ask(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) console->PushKeys({k});
    return RunUntilEnd(AskTicket).exitStatus == -1;
  }
  static std::vector<std::string> Typed(const std::string& text) {
    std::vector<std::string> keys;
    for (unsigned char ch : text) keys.push_back(std::to_string(ch));
    keys.push_back(kCr);
    return keys;
  }
  static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

TEST_F(AskTicketFlow, TicketFoundReadsItAndShowsItsCustomerLocked) {
  StartAt("PICK UP");
  const int record = AddTicket("123456", 4, kTicketOpen, [](TicketState& t) { t.Location = "B7"; });
  const int customer = CustomerRecordOf("3426544OKB");
  ClearTicket(*ctx);
  // The prompt first, over the empty customer box.
  ASSERT_FALSE(Ask({}));
  ExpectCells({{3, 2, "Code:"}, {4, 2, "Name:"}, {25, 1, "TICKET #"}, {25, 11, "________"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  // Eight characters typed: the first six are the number.
  StartAt("PICK UP");
  ClearTicket(*ctx);
  ASSERT_TRUE(Ask(Typed("12345678")));
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, record);
  EXPECT_EQ(ctx->ticket.TicketNumber, "123456");
  EXPECT_EQ(Trim(ctx->ticket.Location), "B7");
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, customer);
  EXPECT_EQ(Trim(ctx->customer.CustomerCode), "3426544OKB");
  ExpectCells({{3, 8, "342-6544OKB"}, {4, 8, "OKAFOR BENJAMIN "}, {3, 39, "Reference:"}});
  EXPECT_TRUE(seams->network->IsLocked(LockName(customer)));
  EXPECT_NE(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(console->Beeps(), 0);
}

TEST_F(AskTicketFlow, EscAndNumbersBelowOneAtTheTicketPrompt) {
  StartAt("PICK UP");
  AddTicket("5", 1);
  // Esc at once gives up with no ticket; blank, 0, a negative and a non-number sound the
  // bell and ask again.
  ASSERT_TRUE(Ask({kEsc}));
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, 0);
  EXPECT_EQ(console->Beeps(), 0);
  StartAt("PICK UP");
  ASSERT_TRUE(Ask(Join({Typed(""), Typed("0"), Typed("-5"), Typed("ABC"), {kEsc}})));
  EXPECT_EQ(console->Beeps(), 4);
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, 0);
}

TEST_F(AskTicketFlow, TicketNotOpenOrCustomerNotOnFileAsksAgain) {
  StartAt("PICK UP");
  AddTicket("40", 1, kTicketPickedUp);
  AddTicket("41", 1, kTicketOpen, [](TicketState& t) { t.CustomerCode = "5559999ZZZ"; });
  const int open = AddTicket("42", 1);
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // each run starts at the prompt
    int row;
    std::string text;
  } cases[] = {
      {"a picked-up ticket", Typed("40"), 22, "* No Drop-In 40 (Never Created or has been Voided or Picked Up) *"},
      {"the prompt after its Esc", Join({Typed("40"), {kEsc}}), 25, "TICKET #"},
      {"a customer not on file", Typed("41"), 22, "* Customer 5559999ZZZ Not Found *"},
      {"the prompt after its Esc", Join({Typed("41"), {kEsc}}), 25, "TICKET #"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt("PICK UP");
    ASSERT_FALSE(Ask(c.keys));
    EXPECT_EQ(Trim(console->Row(c.row)).substr(0, c.text.size()), c.text);
    if (c.row == 25) {
      EXPECT_EQ(ctx->ticket.CurrentTicketRecord, 0);  // asked for anew
    }
    EXPECT_EQ(console->Beeps(), 1);
  }
  StartAt("PICK UP");
  ASSERT_TRUE(Ask(Join({Typed("40"), {kEsc}, Typed("41"), {kEsc}, Typed("42")})));
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, open);
  EXPECT_EQ(console->Beeps(), 2);
}

TEST_F(AskTicketFlow, CustomerInUseAtAnotherStationIsRefusedExceptForInquiries) {
  StartAt("PICK UP");
  const int record = AddTicket("77", 3);
  const int customer = CustomerRecordOf("3426544OKB");
  const std::string name = LockName(customer);
  NetworkShell other(dir, 2);
  ASSERT_EQ(other.LogRecord(name), kShellSuccess);
  ASSERT_EQ(other.LockSet(0), kShellSuccess);
  // Refused at once: the message waits for Esc.
  ASSERT_FALSE(Ask(Typed("77")));
  EXPECT_EQ(console->Text(25, 2, 30), kCustomerLockedMessage);
  EXPECT_EQ(console->Text(25, 32, 14), "...Press <Esc>");
  // After Esc nothing of the customer is kept and the prompt comes again.
  StartAt("PICK UP");
  ASSERT_FALSE(Ask(Join({Typed("77"), {kEsc}})));
  EXPECT_EQ(console->Text(25, 1, 8), "TICKET #");
  EXPECT_FALSE(seams->network->IsLogged(name));
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, 0);
  // Once the other station lets go, the next try takes it.
  StartAt("PICK UP");
  ASSERT_FALSE(Ask(Join({Typed("77"), {kEsc}})));
  other.ClearSet();
  ASSERT_TRUE(Ask(Typed("77")));
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, record);
  EXPECT_TRUE(seams->network->IsLocked(name));
  // An inquiry looks while the other station serves the customer, and takes no lock.
  StartAt("INQUIRE TICKETS");
  ASSERT_EQ(other.LogRecord(name), kShellSuccess);
  ASSERT_EQ(other.LockSet(0), kShellSuccess);
  ASSERT_TRUE(Ask(Typed("77")));
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, record);
  ExpectCells({{3, 8, "342-6544OKB"}});
  EXPECT_FALSE(seams->network->IsLogged(name));
}

// A ticket with every stamp: dropped in by MARY, completed by TOM, closed by ANN.
void FullHistory(TicketState& t) {
  t.CompleteStamp = "1223261415";
  t.CompleteOperator = 2;
  t.CloseStamp = "1226261005";
  t.CloseOperator = 3;
  t.Location = "A12";
}

TEST_F(TicketDetailFlow, HistoryRowsOfPickedUpVoidedAndUncompletedTickets) {
  struct Case {
    const char* name;
    int status;
    std::function<void(TicketState&)> fill;
    int mode, line, column;
    std::vector<std::string> rows;  // title, then rows 1-6
  } cases[] = {
      {"picked up", kTicketPickedUp, FullHistory, 1, 6, 2,
       {" #   123     Date     Time  Opr ", "  Drop-In  12/22/26   9:30  MARY", " Complete  12/23/26   2:15  TOM ",
        "      Due  12/24/26    PM       ", "  Pick Up  12/26/26  10:05  ANN ", Blanks(32),
        " Location      A12              "}},
      {"voided", kTicketVoided, FullHistory, 0, 8, 24,
       {" #   123     Date     Time  Opr ", "  Drop-In  12/22/26   9:30  MARY", " Complete  12/23/26   2:15  TOM ",
        "      Due  12/24/26    PM       ", "  Void     12/26/26  10:05  ANN ", Blanks(32),
        " Location      A12              "}},
      {"never completed, an operator not in the table", kTicketOpen,
       [](TicketState& t) {
         t.DropInOperator = 99;
         t.DueStamp = "01052706";
         t.Location = "12";
       },
       2, 6, 2,
       {" #   123     Date     Time  Opr ", "  Drop-In  12/22/26   9:30      ", " Complete" + Blanks(23),
        "      Due  01/05/27    AM       ", "  Pick Up" + Blanks(23), Blanks(32), " Location       12              "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ReadTicket(*ctx, AddTicket("123", 2, c.status, c.fill));
    ShowTicketHistory(*ctx, c.mode);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(console->Text(c.line + static_cast<int>(i), c.column, 32), c.rows[i]);
    }
    EXPECT_EQ(console->Attribute(c.line, c.column), ColourAttribute(2));      // title
    EXPECT_EQ(console->Attribute(c.line + 1, c.column), ColourAttribute(1));  // rows
    EXPECT_EQ(console->CursorRow(), 25);
    EXPECT_EQ(console->CursorColumn(), 80);
  }
}

// Three two-piece suits in blue stripes, a stain treatment and a 10 % discount, 10.00 prepaid;
// the amounts stored at drop-in are stale on purpose: the detail recomputes them.
void SuitsStainAndDiscount(TicketState& t) {
  t.ItemTable[1] = {0, 2, 2, 1, 1, 6, 1};
  t.ItemPrice[1] = D("38.85");
  t.ItemTable[2] = {0, 0, 0, 8, 3, 0, 1};
  t.ItemPrice[2] = D("3");
  t.ItemTable[3] = {0, 0, 0, 8, 2, 0, 1};
  t.DiscountRate = D("0.1");
  t.PrepaidAmount = D("-10");
  t.SalesTax = D("99");
  t.TicketTotal = D("99");
}

TEST_F(TicketDetailFlow, DetailWindowBesideTheHistory) {
  Start();
  ReadTicket(*ctx, AddTicket("123", 1, kTicketOpen, SuitsStainAndDiscount));
  ShowTicketDetail(*ctx, 1);
  // Department 1 bears 8.25 %: tax 3.45 on 41.85, less 0.35; 41.85 - 4.19 + 3.10 = 40.76.
  ExpectCells({{6, 38, "   DRY CLEANING                #    123   "},
               {7, 38, "   3 2-Pc Suit            BluStr    38.85 "},
               {8, 38, "     Stain Treatment                 3.00 "},
               {9, 38, "     Senior Discount 10%                  "},
               {10, 38, Blanks(42)},
               {16, 38, Blanks(42)},
               {17, 38, std::string(25, '-') + "Subtotal   41.85-"},
               {18, 38, "   3 Items     Discount    -4.19         "},
               {19, 38, "   6 Pcs                      Tax    3.10 "},
               {20, 38, "        Prepaid   -10.00    Total   30.76 "},
               {6, 2, " #   123     Date     Time  Opr "}});
  EXPECT_EQ(ctx->ticket.SalesTax, D("3.1"));
  EXPECT_EQ(ctx->ticket.TicketTotal, D("40.76"));
  EXPECT_EQ(ctx->ticket.TicketPieces, 6);
  EXPECT_EQ(console->Attribute(6, 38), ColourAttribute(2));
  EXPECT_EQ(console->Text(21, 37, 1), "\xD4");  // the bottom corner of the window
}

TEST_F(TicketDetailFlow, MoneyRowsOfTheDetailTable) {
  struct Case {
    const char* name;
    std::function<void(TicketState&)> fill;
    const char* customerTaxCode;
    std::vector<std::string> rows;  // rows 11-14
  } cases[] = {
      {"surcharge, exempt customer, fully prepaid",
       [](TicketState& t) {
         SuitsStainAndDiscount(t);
         t.DiscountRate = D("-0.25");
         t.PrepaidAmount = D("-52.31");
       },
       "10",
       {std::string(25, '-') + "Subtotal   41.85-", "   3 Items     Surcharge    10.46         ",
        "   6 Pcs" + Blanks(34), "        Prepaid   -52.31    Total    0.00 "}},
      {"no discount, tax or prepayment",
       [](TicketState& t) {
         SuitsStainAndDiscount(t);
         t.DiscountRate = D("1");
         t.PrepaidAmount = Decimal();
       },
       "10",
       {std::string(25, '-') + "Subtotal   41.85-", "   3 Items" + Blanks(32), "   6 Pcs" + Blanks(34),
        "        Prepaid     0.00    Total   41.85 "}},
      {"no lines", nullptr, "0",
       {std::string(25, '-') + "Subtotal" + Blanks(8) + "-", "   0 Items" + Blanks(32), "   0 Pcs" + Blanks(34),
        "        Prepaid     0.00    Total    0.00 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ReadTicket(*ctx, AddTicket("55", 1, kTicketOpen, c.fill));
    ctx->customer.TaxCode = c.customerTaxCode;
    ShowTicketDetail(*ctx, 0);
    for (int row = 11; row <= 14; ++row) EXPECT_EQ(ctx->menu.MenuText[row][1], c.rows[row - 11]) << row;
    // Mode 0 draws nothing: the caller places the table.
    EXPECT_EQ(console->Text(6, 38, 42), Blanks(42));
  }
}

}  // namespace
}  // namespace tk
