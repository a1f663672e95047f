// Flow tests of the reprint from the Helpers menu: a clerk signs on, passes the manager
// check, names a demo ticket, sees it in detail and prints it on <->; Esc at the ready
// prompt prints nothing, Esc at the ticket prompt goes back to the operator prompt.
#include "counter/ticket_reprint.h"

#include <gtest/gtest.h>

#include <string>

#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "platform/key_texts.h"
#include "platform/printer_port.h"
#include "shell/main_cycle.h"
#include "shell/start_up.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {
namespace {

Decimal D(const char* text) { return *Decimal::Parse(text); }

constexpr const char* kSpool = "spool/station01.prn";

class TicketReprintFlow : public DeskShop {
 protected:
  // Starts the counter with an open ticket 2207 of MARY K O'NEIL in the ticket master.
  void Start() {
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = kTicketOpen;
    t.CustomerCode = "5550199ONM";
    t.NameKey = "O NEIL MAR";
    t.TicketNumber = "2207";
    t.DepartmentIndex = 0;
    t.DropInStamp = "1221261015";
    t.DueStamp = "12232612";
    t.DiscountRate = D("1");
    t.ItemTable[1] = {0, 12, 0, 2, 1, 2, 1};  // two pants in black
    t.ItemPrice[1] = D("11.90");
    ASSERT_TRUE(InsertTicket(*ctx)) << ctx->index.IndexStatus;
    ClearTicket(*ctx);
  }
  // Operator 1 signs on and chooses Helpers, Reprint with the manager password.
  void ToReprint() {
    Answer("1");
    console->Type("55");
    Answer("CLEAN");
  }
  ProgramEnd Cycle() { return RunUntilEnd(RunOneCycle); }
};

TEST_F(TicketReprintFlow, TicketShownThenPrintedOnHyphen) {
  Start();
  ToReprint();
  Answer("2207");
  ASSERT_EQ(Cycle().exitStatus, 99);  // at the ready prompt
  EXPECT_EQ(Trim(console->Text(1, 20, 40)), "REPRINT TICKET");
  ExpectCells({{3, 8, "555-0199ONM"}, {4, 8, "O'NEIL MARY K"}, {7, 38, "   2 Pants"},
               {25, 1, "Ready Printer With Paper...Press <->"}});
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  EXPECT_FALSE(FileExists(kSpool));
  // The customer is let go before the printer is asked for.
  EXPECT_FALSE(seams->network->IsLocked(RecordLockName(*ctx, kCustomerMasterFile, 3).substr(1)));

  Start();
  ToReprint();
  Answer("2207");
  console->PushKeys({kHyphen, kEsc});
  ASSERT_EQ(Cycle().exitStatus, -1);  // back to the main cycle
  const std::string printed = FileBytes(kSpool);
  EXPECT_EQ(printed.substr(0, 3), "\x1b" "C$");
  EXPECT_NE(printed.find("\x1b" "W1" "O'NEIL,MARY K\r\n"), std::string::npos);
  EXPECT_NE(printed.find("   2 Pants                     Blk       11.90\r\n"), std::string::npos);
  // The detail recomputed the tax of department 1 (8.25 %) before the ticket was printed.
  EXPECT_NE(printed.find("SUBTOTAL       11.90\r\n                          SALES TAX       0.98\r\n"), std::string::npos);
  EXPECT_NE(printed.find("TOTAL DUE       $12.88"), std::string::npos);
  EXPECT_NE(printed.find("\x1b" "E" "\x1b" "W1" "     2207" "\x1b" "W0" "\x1b" "F" "\r\n\f"), std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
}

TEST_F(TicketReprintFlow, EscAtTheReadyPromptAsksForTheNextTicket) {
  Start();
  ToReprint();
  Answer("2207");
  console->PushKeys({kEsc});
  Answer("2207");
  console->PushKeys({kHyphen, kEsc});
  ASSERT_EQ(Cycle().exitStatus, -1);
  const std::string printed = FileBytes(kSpool);
  // One ticket printed: the first Esc printed nothing.
  EXPECT_EQ(printed.find('\f'), printed.size() - 1);
}

TEST_F(TicketReprintFlow, PrinterThatFailsIsToldAndTheNextTicketIsAskedFor) {
  Start();
  PrinterPort full({PrinterDestination::Kind::kDevice, "/dev/full"});
  ctx->os.printer = &full;
  ctx->os.openPrinter = [&full](int) { return &full; };
  ToReprint();
  Answer("2207");
  console->PushKeys({kHyphen});
  ASSERT_EQ(Cycle().exitStatus, 99);
  EXPECT_EQ(console->Text(25, 1, 60), " * Printer Failed - Check It And Print Again *...Press <Esc>");
  EXPECT_EQ(Trim(console->Row(23)), "/dev/full: No space left on device");
  // Esc: the reprint goes on at the ticket prompt.
  Start();
  ctx->os.printer = &full;
  ctx->os.openPrinter = [&full](int) { return &full; };
  ToReprint();
  Answer("2207");
  console->PushKeys({kHyphen, kEsc});
  ASSERT_EQ(Cycle().exitStatus, 99);
  EXPECT_EQ(console->Text(25, 1, 8), "TICKET #");
  EXPECT_EQ(Trim(console->Row(23)), "");
}

}  // namespace
}  // namespace tk
