// Flow tests of the cash drawer transaction in a started demo shop: each exchange typed at
// its prompts, the drawer pulsed and the posting decoded from the transaction file; backing
// out at every prompt; empty references asked again.
#include "counter/cash_drawer.h"

#include <gtest/gtest.h>

#include "counter_shop.h"
#include "data/intent_log.h"
#include "disk_refusal.h"
#include "flow/shop_consistency.h"
#include "record_operation_cut.h"

namespace tk {
namespace {

// Plays key scripts into the cash drawer transaction and checks what each run leaves behind:
// records in the transaction file, events on the drawer port and cells on the screen. SetUp starts
// a counter with empty ticket files, and Run queues a script and tells whether the transaction
// ended by itself. Tests with several scripts call SetUp again before each one, so a posting or
// pulse of one case cannot be counted in the next.
class CashDrawerFlow : public CounterShop {
 protected:
  void SetUp() override {
    CounterShop::SetUp();
    StartCounter();
  }
  bool Run(const std::vector<std::string>& keys) {
    Keys(keys);
    // An exit status of -1 means that CashDrawer returned. Otherwise the keys ran out while a
    // prompt was waiting, and that prompt stays on the screen to be checked.
    return RunUntilEnd(CashDrawer).exitStatus == -1;
  }
};

TEST_F(CashDrawerFlow, EachExchangeIsPostedAsTypeNine) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* method;
    const char* total;
    const char* change;
    std::string reference;
    const char* nameKey;
  } cases[] = {
      {"make change 20", {"1", "20", "{CR}"}, "1", "0", "0", "CHANGE MADE $20", ""},
      {"add cash", {"2", "100", "{CR}", "FLOAT", "{CR}"}, "2", "100", "0", "FLOAT", ""},
      {"remove cash 50.00 BANK", {"3", "50.00", "{CR}", "BANK", "{CR}"}, "3", "-50", "0", "BANK", ""},
      {"refund", {"4", "7.5", "{CR}", "COAT RETURN", "{CR}"}, "4", "-7.5", "0", "COAT RETURN", ""},
      {"cash check 75.00 1234 SMITH", {"5", "75.00", "{CR}", "1234", "{CR}", "SMITH", "{CR}"}, "5", "0", "75",
       std::string(12, ' ') + "1234", "SMITH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // What a payment earlier in the run left in the payment fields is not the exchange's.
    ctx->transaction.AmountTendered = Money("40");
    ctx->transaction.ChangeGiven = Money("3");
    ctx->transaction.PayReference = "             123";
    ASSERT_TRUE(Run(c.keys));
    EXPECT_EQ(drawerEvents, DrawerPulse());
    const std::vector<TransactionRecord> all = Transactions();
    ASSERT_EQ(all.size(), 1u);
    const TransactionRecord& r = all[0];
    EXPECT_EQ(r.TransactionCode, "9");
    EXPECT_EQ(r.PayMethod, c.method);
    EXPECT_EQ(r.DepartmentIndex, std::stoi(c.method));
    EXPECT_EQ(r.TicketNumber, "     " + std::string(c.method));
    EXPECT_EQ(r.TransactionKey, "9" + std::string(c.method) + "     " + c.method);
    EXPECT_EQ(r.PostedAmount, Money(c.total));
    EXPECT_EQ(r.ChangeGiven, Money(c.change));
    EXPECT_TRUE(r.AmountTendered.IsZero());
    EXPECT_EQ(r.PayReference, c.reference);
    EXPECT_EQ(r.NameKey, c.nameKey);
    EXPECT_EQ(r.OperatorId, 7);
    EXPECT_EQ(r.Stamp, "1222260930");
    EXPECT_EQ(console->KeysLeft(), 0);
  }
  ExpectShopConsistent(dir);
}

TEST_F(CashDrawerFlow, AnExchangeCutShortAtAnyWriteOrSyncIsUndoneWhole) {
  // Adding 100.00 of float, cut at every write and sync of a record file: killed there
  // (undone by the station's next transaction) or refused by the disk (undone at once, the
  // clerk told). No key of a posting is left without its record; done again, it is posted once.
  for (RecordOperationCut::How how : {RecordOperationCut::How::kKill, RecordOperationCut::How::kFail}) {
    const bool kill = how == RecordOperationCut::How::kKill;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(kill ? "killed" : "refused") + " at operation " + std::to_string(at));
      SetUp();
      Keys({"2", "100", "{CR}", "FLOAT", "{CR}"});
      if (!kill) Keys({"{ESC}"});
      bool cut = false;
      {
        RecordOperationCut cutter(at, how);
        RunUntilEnd(CashDrawer);
        cut = cutter.Cut();
      }
      if (!cut) {
        EXPECT_EQ(Transactions().size(), 1u);
        break;
      }
      if (!kill) EXPECT_EQ(Trim(console->Row(22)), "* Disk Error - Exchange Not Saved *");
      ctx->intent = IntentState{};
      ctx->files.inTransaction = false;
      ClearSet(*ctx);
      RecoverIntents(*ctx);
      EXPECT_TRUE(Transactions().empty());
      ASSERT_TRUE(Run({"2", "100", "{CR}", "FLOAT", "{CR}"}));
      ASSERT_EQ(Transactions().size(), 1u);
      EXPECT_EQ(Transactions()[0].PostedAmount, Money("100"));
      ExpectShopConsistent(dir);
    }
  }
}

TEST_F(CashDrawerFlow, EscGoesBackOneStepAndNothingIsPosted) {
  // Each Esc undoes one prompt: from the name back to the check number, the amount, the menu and
  // out makes four. One too few would make Run false, one too many would show in KeysLeft.
  struct Case {
    const char* name;
    std::vector<std::string> keys;
  } cases[] = {
      {"Esc at the menu", {"{ESC}"}},
      {"Esc at the amount", {"2", "{ESC}", "{ESC}"}},
      {"Esc at the reference", {"3", "5", "{CR}", "{ESC}", "{ESC}", "{ESC}"}},
      {"Esc at the name on the check", {"5", "5", "{CR}", "12", "{CR}", "{ESC}", "{ESC}", "{ESC}", "{ESC}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(Run(c.keys));
    EXPECT_TRUE(Transactions().empty());
    EXPECT_TRUE(drawerEvents.empty());
    EXPECT_EQ(console->KeysLeft(), 0);
  }
}

TEST_F(CashDrawerFlow, PromptsAndEmptyAnswersAskedAgain) {
  // The menu, then the check number asked twice after an empty answer.
  EXPECT_FALSE(Run({}));
  ExpectCells({{8, 22, "Cash Drawer        "}, {9, 22, "1  Make Change     "}, {11, 22, "2  Add Cash        "},
               {17, 22, "5  Cash Check      "}, {25, 1, "Select Drawer Exchange"}});
  SetUp();
  EXPECT_FALSE(Run({"5", "75", "{CR}", "{CR}"}));
  ExpectCells({{25, 1, "CHECK #"}, {25, 9, std::string(16, '_')}});
  SetUp();
  EXPECT_FALSE(Run({"4", "5", "{CR}", "{CR}"}));
  ExpectCells({{25, 1, "REFERENCE"}, {25, 11, std::string(20, '_')}});
  EXPECT_TRUE(Transactions().empty());
}

class CashDrawerOnAFullDisk : public CashDrawerFlow {
 protected:
  void SetUp() override {
    DiskRefusal::BeneathTheIndexes();
    CashDrawerFlow::SetUp();
  }
};

// A disk that refuses the posting's record or its index: the clerk is told the exchange was
// not saved, in the counter's words and never by an index code, the drawer stays shut and
// nothing is posted.
TEST_F(CashDrawerOnAFullDisk, ARefusedWritePostsNothingAndKeepsTheDrawerShut) {
  const std::vector<std::vector<std::string>> refusals = {{"OB04.TRN"},
                                                          {"OB04.IDX", "OB04.IDX-wal", "OB04.IDX-journal"}};
  const std::string message = " * Disk Error - Exchange Not Saved * ";
  for (const std::vector<std::string>& refused : refusals) {
    SCOPED_TRACE(refused.front());
    SetUp();
    {
      DiskRefusal disk(refused);
      EXPECT_FALSE(Run({"2", "100", "{CR}", "FLOAT", "{CR}"}));
      EXPECT_GT(disk.Refused(), 0);
    }
    const int length = static_cast<int>(message.size());
    EXPECT_EQ(console->Text(22, CentredColumn(length), length), message) << console->Row(22);
    EXPECT_EQ(console->Row(22).find("Command:"), std::string::npos);
    EXPECT_TRUE(drawerEvents.empty());
    // What the full disk kept the undo from doing is done by the station's next recovery.
    RecoverIntents(*ctx);
    EXPECT_TRUE(Transactions().empty());
    ExpectShopConsistent(dir);
  }
}

}  // namespace
}  // namespace tk
