// Flow tests of the demo shop's customers at the counter: every one found by its code and
// by its name key, the look-alike paths the README points to, the account details, and a
// hotel guest's billed pick-up charged to the house account.
#include <gtest/gtest.h>

#include "counter/customer_look_up.h"
#include "counter/posting.h"
#include "data/account_tables.h"
#include "data/customer_record.h"
#include "data/index_layer.h"
#include "desk_shop.h"
#include "platform/key_texts.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "text/text_justify.h"

namespace tk {
namespace {

// Starts the demo shop's counter for a test, puts it in the pick-up activity and drives the
// customer search through scripted keys. Find leaves the outcome in found_, and the chosen record
// stays in the look-up state of ctx, where the tests take it from to read the customer, show
// details or post a charge. When the keys run out while a list is up, the search counts as not
// returned and its lines stay on the screen to be counted.
class DemoCustomers : public DeskShop {
 protected:
  void SetUp() override {
    DeskShop::SetUp();
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ctx->shell.ActivityCode = 2;
    ctx->shell.ScreenTitle = "PICK UP";
  }
  // FindCustomer with a key script; true when it returned.
  bool Find(const std::string& key, const std::vector<std::string>& keys, bool nameFlag, bool codeFlag) {
    // The keys have to be queued before the search runs, because nothing can be typed once
    // RunUntilEnd has control.
    for (const std::string& k : keys) console->PushKeys({k});
    found_ = false;
    return RunUntilEnd([&](Context& c) { FindCustomer(c, key, nameFlag, found_, codeFlag); }).exitStatus == -1;
  }
  // Counts the list rows by the one-character text in column 2. A blank sorts below "0" and is
  // left out, so the result is 0 to 10.
  int LinesListed() {
    int lines = 0;
    for (int row = 9; row <= 18; ++row) {
      const std::string digit = console->Text(row, 2, 1);
      if (digit >= "0" && digit <= "9") ++lines;
    }
    return lines;
  }
  bool found_ = false;
};

TEST_F(DemoCustomers, EveryCustomerIsFoundByItsCodeAndByItsNameKey) {
  int customers = 0;
  for (int record = 1; record <= DataFile(*ctx, kCustomerMasterFile)->file.RecordCount(); ++record) {
    CustomerRecord c = DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, record));
    SCOPED_TRACE(c.CustomerCode);
    ++customers;
    // The commands take the index to search from ctx, so the key number is set before each one: 1
    // for the code key, 2 for the name key.
    ctx->index.IndexKeyNumber = "1";
    KeyedCommand(*ctx, "S", kCustomerMasterFile, c.CustomerCode);
    EXPECT_EQ(ctx->index.IndexRecord, record);
    std::string nameKey;
    MakeNameKey(c.LastName, c.FirstName, nameKey);
    ctx->index.IndexKeyNumber = "2";
    KeyedCommand(*ctx, "G", kCustomerMasterFile, nameKey);
    EXPECT_EQ(ctx->index.IndexStatus, 0);
    // Starts as true so that the check passes only if CheckName clears it.
    bool bad = true;
    CheckName(0, c.LastName + "," + c.FirstName, bad);
    EXPECT_FALSE(bad);
  }
  // Without this count an empty master would pass, as the loop would not run once.
  EXPECT_EQ(customers, 22);
}

TEST_F(DemoCustomers, LookAlikePathsOfTheReadme) {
  struct Case {
    const char* key;
    std::vector<std::string> keys;
    int lines;
    bool more;
  } cases[] = {{"3426544", {}, 2, false}, {"SMITH  JO", {}, 10, true}, {"SMITH  JO", {kSpace}, 1, false},
               {"SMITH  ", {}, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.keys.size()));
    // Not returning is the expected result: the search still waits at its list. "SMITH  JO" fills
    // ten lines and offers more; one Space then leaves a single line, so eleven customers match.
    ASSERT_FALSE(Find(c.key, c.keys, false, false));
    EXPECT_EQ(LinesListed(), c.lines);
    EXPECT_EQ(console->Row(22).find("<Space>=Display More") != std::string::npos, c.more);
  }
}

TEST_F(DemoCustomers, AccountCustomersShowTheirCredit) {
  struct Case {
    const char* name;
    const char* limit;
    const char* available;
    uint8_t availableAttribute;
  } cases[] = {{"WILSON GRA", "999999.00", "999954.00", 0x0F},
               {"BROOKS HEN", "   500.00", "  -112.40", 0x8A},
               {"GRAND H   ", "  5000.00", "  3750.00", 0x0F}};
  // The search keys are seven columns of last name and three of first name. BROOKS has a limit of
  // 500.00 and -112.40 available, so 612.40 is taken up and the amount gets another attribute.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Find(c.name, {}, true, false));
    ASSERT_TRUE(found_);
    ReadCustomer(*ctx, ctx->customerLookUp.CurrentCustomerRecord);
    ShowCustomerDetails(*ctx);
    ExpectCells({{3, 69, c.limit}, {4, 69, c.available}});
    EXPECT_EQ(console->Attribute(4, 76), c.availableAttribute);
  }
}

TEST_F(DemoCustomers, HotelGuestIsChargedToTheHouseAccount) {
  ASSERT_TRUE(Find("PATEL  RAV", {}, true, false));
  ASSERT_TRUE(found_);
  ReadCustomer(*ctx, ctx->customerLookUp.CurrentCustomerRecord);
  ClearTicket(*ctx);
  ctx->ticket.TicketStatus = 2;
  ctx->ticket.CustomerCode = ctx->customer.CustomerCode;
  ctx->ticket.TicketNumber = "1001";
  ctx->ticket.TicketTotal = Decimal::FromInteger(24);
  ctx->transaction.TransactionCode = "8";
  Now(*ctx);
  ASSERT_TRUE(PostTransaction(*ctx));
  EXPECT_EQ(Trim(console->Row(22)), "CHARGE POSTED TO: GRAND H");
  std::string key;
  MakeChargeKey("5550100GHT", "4", "RP  1001", key);
  // The charges entry is resolved before the file is opened, and the key number is set before the
  // search, which would otherwise use the number left by earlier commands.
  ResolveFileParameters(*ctx, kChargesEntry);
  OpenKeyedFile(*ctx, 0, kChargesFile);
  ctx->index.IndexKeyNumber = "1";
  KeyedCommand(*ctx, "S", kChargesFile, key);
  ASSERT_EQ(ctx->index.IndexStatus, 0);
  EXPECT_EQ(ChargeFromValues(ReadRecordValues(*ctx, kChargesFile, ctx->index.IndexRecord)).Amount,
            Decimal::FromInteger(24));
}

}  // namespace
}  // namespace tk
