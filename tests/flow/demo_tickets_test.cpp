// Flow tests of the demo shop's tickets at the counter, as the README tells a newcomer to look
// them up: the number open in two departments, the ticket on the rack, the prepaid ticket, and
// the picked-up and voided numbers that are no longer open.
#include <gtest/gtest.h>

#include <vector>

#include "context/program_context.h"
#include "counter/ticket_detail.h"
#include "desk_shop.h"
#include "platform/key_texts.h"
#include "shell/start_up.h"
#include "text/text_justify.h"

namespace tk {
namespace {

class DemoTicketsAtTheCounter : public DeskShop {
 protected:
  void SetUp() override {
    DeskShop::SetUp();
    Start();
  }
  void Start() {
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ctx->shell.ActivityCode = 2;
    ctx->shell.ScreenTitle = "PICK UP";
  }
  // AskTicket with a number typed and then further keys; true when it returned.
  bool Ask(const std::string& number, const std::vector<std::string>& then = {}) {
    Answer(number);
    for (const std::string& k : then) console->PushKeys({k});
    return RunUntilEnd(AskTicket).exitStatus == -1;
  }
};

TEST_F(DemoTicketsAtTheCounter, NumberOpenInTwoDepartmentsAsksWhichOne) {
  ASSERT_FALSE(Ask("908"));
  ExpectCells({{8, 2, " 1 "}, {8, 6, "DRY CLEANING  "}, {16, 2, " 9 "}, {16, 6, "WEDDING GOWNS "}});
  EXPECT_EQ(Trim(console->Row(22)), "* Duplicate Ticket # 908 In Above Depts *");
  Start();
  ASSERT_TRUE(Ask("908", {"57", kCr}));
  EXPECT_EQ(ctx->ticket.DepartmentIndex, 8);
  ExpectCells({{3, 8, "555-0123SJA"}, {4, 8, "SMITH-JONES ANNA"}});
  // The list is gone once a department is chosen: the detail window stands alone.
  for (int row : {8, 16}) EXPECT_EQ(console->Text(row, 1, 20), Blanks(20)) << row;
  ShowTicketDetail(*ctx, 1);
  ExpectCells({{6, 38, "   WEDDING GOWNS               #    908   "}});
  EXPECT_EQ(console->Text(16, 1, 36), Blanks(36));
  Start();
  ASSERT_TRUE(Ask("908", {"49", kCr}));
  ExpectCells({{3, 8, "555-3030PRV"}, {4, 8, "PATEL RAVI"}});
}

TEST_F(DemoTicketsAtTheCounter, RackedAndPrepaidTicketsInTheDetailWindow) {
  struct Case {
    const char* number;
    std::vector<Cell> cells;
  } cases[] = {
      {"904", {{4, 8, "DE LA ROSA CARMEN"}, {12, 2, " Location      A12"}}},
      {"905", {{4, 8, "WILSON GRACE"}, {9, 38, "     Senior Discount 10%"}, {20, 38, "        Prepaid   -10.00    Total    9.48 "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Start();
    ASSERT_TRUE(Ask(c.number));
    ShowTicketDetail(*ctx, 1);
    ExpectCells(c.cells);
  }
}

TEST_F(DemoTicketsAtTheCounter, PickedUpAndVoidedNumbersAreNotOpen) {
  for (const char* number : {"906", "907"}) {
    SCOPED_TRACE(number);
    Start();
    ASSERT_FALSE(Ask(number));
    EXPECT_EQ(Trim(console->Row(22)),
              "* No Drop-In " + std::string(number) + " (Never Created or has been Voided or Picked Up) *");
  }
}

}  // namespace
}  // namespace tk
