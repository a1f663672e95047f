// Flow tests of the customer look-up through the headless console: the customer box and
// details at their rows, columns and colours, the look-alike pages over both keys with the
// station's compared lengths, the exact match taken at once, Tab to add, not-found answers,
// and the drop-in's identification dialogue with a new customer written and locked.
#include "counter/customer_look_up.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <vector>

#include "customer_shop.h"
#include "data/intent_log.h"
#include "disk_refusal.h"
#include "platform/key_texts.h"
#include "platform/network_shell.h"
#include "record_operation_cut.h"
#include "stations/drop_in_check.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {
namespace {

// Runs the customer look-up and the drop-in's identification dialogue with scripted keys, then
// checks the screen, the look-up state, the record locks and the customer file. CustomerLookUp
// sets the station's compared lengths and calls FindCustomer directly; DropInIdentification builds
// on it with three customers on file and runs the whole dialogue. Start has to come before the
// settings and customers, which live in the started context. A run that returns false is often the
// expected result: the script ended at a prompt or list, whose screen can then be examined.
constexpr uint8_t kNormal = 0x02, kBright = 0x0F, kUnderline = 0x01, kBlinkingBright = 0x8A, kReverse = 0x70;

// The text must be a valid decimal number, because the result of Parse is dereferenced without a
// check.
Decimal D(const char* text) { return *Decimal::Parse(text); }

class CustomerLookUp : public CustomerShop {
 protected:
  // Station settings of the look-alikes, the activity and the screen title.
  void Settings(const std::string& nameLength, const std::string& phoneLength, int activity = 1,
                const std::string& title = "DROP-IN TICKETS") {
    // Both lengths are texts giving how many leading characters count when customers are compared.
    // With "0" the whole typed key counts, so "3426544OKB" then matches one code, where "7"
    // matches every code starting with 3426544.
    ctx->config.StationValues[3] = nameLength;
    ctx->config.StationValues[4] = phoneLength;
    ctx->shell.ActivityCode = activity;
    ctx->shell.ScreenTitle = title;
  }
  // FindCustomer with a key script; true when it returned (the script not used up).
  bool Find(const std::string& key, const std::vector<std::string>& keys, bool nameFlag = false,
            bool codeFlag = false) {
    // Keys go in one at a time as key texts; a character is given by its decimal code, so "51" is
    // the digit 3.
    for (const std::string& k : keys) console->PushKeys({k});
    // Reset before each search, so that a hit of an earlier call in the same test cannot pass for
    // this one.
    found_ = false;
    // False means that FindCustomer was still waiting for a key when the script ended, normally
    // with the look-alike list on the screen.
    return RunUntilEnd([&](Context& c) { FindCustomer(c, key, nameFlag, found_, codeFlag); }).exitStatus == -1;
  }
  // The lock name is passed on without its first character, the form in which the network shell is
  // asked here.
  bool Locked(int record) { return seams->network->IsLocked(RecordLockName(*ctx, kCustomerMasterFile, record).substr(1)); }
  // The code column of the look-alike lines on rows 9 up to 18.
  std::vector<std::string> ListedCodes() {
    std::vector<std::string> codes;
    for (int row = 9; row <= 18; ++row) {
      // Only rows with a line digit in column 2 count, so blank rows of a short page are skipped.
      // The tenth line carries the digit 0.
      const std::string digit = console->Text(row, 2, 1);
      if (digit >= "0" && digit <= "9") codes.push_back(Trim(console->Text(row, 4, 10)));
    }
    return codes;
  }
  bool ListShown() { return console->Row(1).find("CUSTOMER LOOK ALIKES") != std::string::npos; }

  bool found_ = false;
};

// A phone code gets a hyphen after three digits. A name key gets a comma after its seven last-name
// characters, blanks included: "SMITH  JOH" becomes "SMITH  ,JOH".
TEST_F(CustomerLookUp, BoxAndCodeAtTheirRowsAndColumns) {
  Start();
  SelectBoxStyle(*ctx, 0);
  DrawCustomerBox(*ctx);
  struct Case {
    const char* code;
    const char* shown;
  } cases[] = {{"3426544OKB", "342-6544OKB"}, {"4441234", "444-1234"}, {"SMITH  JOH", "SMITH  ,JOH"},
               {"O NEIL MAR", "O NEIL ,MAR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ShowCustomerName(*ctx, c.code, "SMITH JOHN");
    // The two blanks expected behind the code prove that a shorter code clears the longer one
    // before it: 444-1234 is three characters shorter than 342-6544OKB.
    ExpectCells({{3, 2, "Code:"}, {4, 2, "Name:"}, {3, 8, std::string(c.shown) + "  "}, {4, 8, "SMITH JOHN  "}});
    EXPECT_EQ(console->Attribute(3, 2), kNormal);
    EXPECT_EQ(console->Attribute(3, 8), kBright);
  }
  EXPECT_EQ(console->Text(2, 1, 1), "\xC9");  // the box's top-left corner
  EXPECT_EQ(console->Text(5, 80, 1), "\xBC");
}

// Available credit is the limit less the balance: 500.00 - 612.40 = -112.40. Credit code 0 stands
// for a limit of 999999.00, and a code missing from the table for a limit of 0.00. The amount
// blinks from zero downwards, not only below it. With station flag 17 set, an account customer
// gets the reference and route in place of the amounts.
TEST_F(CustomerLookUp, DetailsOfCashAndAccountCustomers) {
  struct Case {
    const char* name;
    const char* type;
    int flag17;
    const char* creditCode;
    const char* balance;
    std::vector<Cell> cells;
    uint8_t labelAttribute;
    uint8_t availableAttribute;  // of the amount at (4, 69); 0 when no amount is shown there
  } cases[] = {
      {"cash customer", "C", 0, "0", "0",
       {{3, 39, "Reference:PO 5521"}, {4, 39, "    Route:R7"}, {3, 66, "Class:NW"}, {4, 66, "  Rep:12"}},
       kNormal, 0},
      {"account, unlimited", "A", 0, "0", "25.5",
       {{3, 39, "Charges:    10.00"}, {4, 39, "Balance:    25.50"}, {3, 58, "Cred Limit:999999.00"},
        {4, 58, "Avail Cred:999973.50"}},
       kUnderline, kBright},
      {"account over its limit", "A", 0, "2", "612.4",
       {{3, 69, "   500.00"}, {4, 69, "  -112.40"}}, kUnderline, kBlinkingBright},
      {"account at its limit", "A", 0, "2", "500", {{4, 69, "     0.00"}}, kUnderline, kBlinkingBright},
      {"account, missing credit code", "A", 0, "9", "20", {{3, 69, "     0.00"}, {4, 69, "   -20.00"}},
       kUnderline, kBlinkingBright},
      {"account with reference shown", "A", 1, "2", "612.4",
       {{3, 39, "Reference:PO 5521"}, {4, 39, "    Route:R7"}}, kUnderline, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ctx->config.StationFlags[17] = c.flag17;
    // The class NW expected for the cash customer is assigned nowhere below; it is what the
    // cleared record holds.
    ClearCustomer(*ctx);
    CustomerRecord& customer = ctx->customer;
    customer.CustomerType = c.type;
    customer.CreditCode = c.creditCode;
    customer.AccountBalance = D(c.balance);
    customer.AccountCharges = D("10");
    customer.Reference = "PO 5521";
    customer.Route = "R7";
    customer.Rep = "12";
    // The 41 characters fill columns 39 to 79, so the blank expected in column 79 further down
    // shows that the area is cleared to its end.
    ShowAt(*ctx, 3, 39, std::string(41, 'x'), 1);  // what was there before is blanked
    ShowCustomerDetails(*ctx);
    ExpectCells(c.cells);
    EXPECT_EQ(console->Attribute(3, 39), c.labelAttribute);
    EXPECT_EQ(console->Text(3, 79, 1), " ");
    if (c.availableAttribute) {
      // Column 76 falls on a decimal of the nine-character amount that starts in column 69, so it
      // is never a leading blank.
      EXPECT_EQ(console->Attribute(4, 76), c.availableAttribute);
    }
    EXPECT_EQ(DataFile(*ctx, 6), nullptr);  // the credit table is closed again
  }
}

// The lines of a page shown again are made again where a customer's record changed in
// between (another station's edit, a record blanked), and only there.
TEST_F(CustomerLookUp, ALookAlikePageShownAgainShowsWhatTheRecordsHoldNow) {
  Start();
  Settings("0", "7", 0, "PICK UP");
  std::vector<int> records;
  for (int i = 1; i <= 4; ++i)
    records.push_back(AddCustomer("55501" + std::to_string(10 + i) + "SM", "SMITH", "JOHN " + std::to_string(i)));
  auto lines = [&] {
    std::vector<std::string> shown;
    for (int row = 9; row <= 12; ++row) shown.push_back(Trim(console->Text(row, 2, 40)));
    return shown;
  };
  ASSERT_FALSE(Find("SMITH  JO", {}));
  const std::vector<std::string> first = lines();
  EXPECT_EQ(first[1], "2 5550112SM  SMITH        JOHN 2");
  // Customer 2 renamed in place (its keys as they were), customer 3 blanked.
  CustomerRecord renamed = Customer("5550112SM", "SMITH", "JOSEPH");
  AddCustomer(Customer("5559999ZZ", "ZED", "ZED"));  // the shop's files written meanwhile
  ctx->customer = renamed;
  ASSERT_TRUE(WriteCustomer(*ctx, records[1]));
  ctx->customer = Customer("", "", "");
  ASSERT_TRUE(WriteCustomer(*ctx, records[2]));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(Find("SMITH  JO", {kEsc}));
    ASSERT_FALSE(Find("SMITH  JO", {}));
    const std::vector<std::string> again = lines();
    EXPECT_EQ(again[0], first[0]);
    EXPECT_EQ(again[1], "2 5550112SM  SMITH        JOSEPH");
    EXPECT_EQ(again[2], "3 5550114SM  SMITH        JOHN 4");
    EXPECT_EQ(ListedCodes().size(), 3u);
  }
}

// The first search of each case has no keys and stops on page one; the second plays the case's
// keys from the start. Line numbers begin again on each page, so Space and Enter on eleven
// customers take the eleventh.
TEST_F(CustomerLookUp, LookAlikePagesOfTenWithSpaceForMore) {
  struct Case {
    int customers;
    std::vector<std::string> keys;
    int firstPageLines;
    bool moreOffered;
    int chosen;  // the customer taken (1-based in insertion order), 0 none
  } cases[] = {
      {11, {kSpace, kCr}, 10, true, 11},
      {11, {"51"}, 10, true, 3},          // a line's digit picks it
      {11, {kSpace, kEsc}, 10, true, 0},
      {10, {"48"}, 10, false, 10},        // "0" is line 10; the last key ends the index
      {2, {kDown, kCr}, 2, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.customers) + " customers");
    Start();
    Settings("0", "7", 0, "PICK UP");
    std::vector<int> records;
    for (int i = 1; i <= c.customers; ++i)
      records.push_back(AddCustomer("55501" + std::to_string(10 + i) + "SM", "SMITH", "JOHN " + std::to_string(i)));
    // Its key sorts behind the SMITH keys, so the cases of ten and two customers also check that a
    // following key which does not match offers no further page.
    AddCustomer("5559999ZZ", "SMITHERS", "JOHN");  // key SMITHERJOH: begins otherwise
    // Page one is on the screen once the script runs out before the first key.
    ASSERT_FALSE(Find("SMITH  JO", {}));
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(static_cast<int>(ListedCodes().size()), c.firstPageLines);
    ExpectCells({{7, 2, "  Code       Last Name    First Name   Address     Typ Reference     Class Rep"},
                 {9, 2, "1 5550111SM  SMITH        JOHN 1                    C                   NW  12"},
                 {25, 1, "If Displayed, select your Customer"}});
    EXPECT_EQ(console->Attribute(9, 2), kReverse);
    EXPECT_EQ(console->Row(22).find("<Space>=Display More") != std::string::npos, c.moreOffered);
    EXPECT_EQ(console->Row(22).find("<Tab>"), std::string::npos);  // not a drop-in
    ASSERT_TRUE(Find("SMITH  JO", c.keys));
    EXPECT_EQ(found_, c.chosen != 0);
    if (c.chosen) {
      // All the SMITHs share the key "SMITH  JOH", so their lines come in the order they were
      // added and the line number leads to the entry in records.
      EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, records[c.chosen - 1]);
      EXPECT_TRUE(Locked(records[c.chosen - 1]));
    }
    // The transaction's title bar and customer box are back.
    EXPECT_NE(console->Row(1).find("PICK UP"), std::string::npos);
    ExpectCells({{3, 2, "Code:"}, {9, 2, std::string(10, ' ')}});
  }
}

// Here the whole ten-character key is searched. Eleven customers share it, so it still leads to a
// list and not to an immediate match.
TEST_F(CustomerLookUp, SecondPageShowsTheEleventhAlone) {
  Start();
  Settings("0", "7", 0, "PICK UP");
  for (int i = 1; i <= 11; ++i) AddCustomer("55501" + std::to_string(10 + i) + "SM", "SMITH", "JOHN");
  ASSERT_FALSE(Find("SMITH  JOH", {kSpace}, false));
  EXPECT_EQ(ListedCodes(), std::vector<std::string>{"5550121SM"});
  ExpectCells({{9, 2, "1 5550121SM"}});
  EXPECT_EQ(console->Row(22).find("<Space>"), std::string::npos);
}

TEST_F(CustomerLookUp, AKeyWhoseRecordIsNotOnFileIsNoCustomer) {
  // The last customer keyed and its record not (yet) written: another station's add under
  // way, or one that stopped half way.
  Start();
  Settings("0", "7", 0, "PICK UP");
  AddCustomer("5550111SM", "SMITH", "JOHN 1");
  AddCustomer("5550112SM", "SMITH", "JOHN 2");
  AddCustomer("5550113SM", "SMITH", "JOHN 3");
  std::filesystem::resize_file(dir + "/OB01.MAS", 248 * 2);
  ASSERT_FALSE(Find("SMITH  JO", {}));
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"5550111SM", "5550112SM"}));
  ASSERT_TRUE(Find("5550113SM", {kEsc}, false, true));
  EXPECT_FALSE(found_);
  EXPECT_EQ(Trim(console->Row(22)), "* Customer 5550113SM Not Found *");
}

// OKB is added before OKA but listed after it, because the lines follow the key order of the
// index. With seven name characters compared, "OKAFOR ADA" counts as "OKAFOR " and matches both;
// with the whole key it matches ADA alone.
TEST_F(CustomerLookUp, ComparedLengthsOfTheStationDecideTheLookAlikes) {
  struct Case {
    const char* name;
    const char* nameLength;
    const char* phoneLength;
    const char* key;
    std::vector<std::string> listed;  // empty: taken at once
    const char* taken;
  } cases[] = {
      {"seven phone digits list both", "0", "7", "3426544OKB", {"3426544OKA", "3426544OKB"}, nullptr},
      {"the whole code takes the one", "0", "0", "3426544OKB", {}, "3426544OKB"},
      {"seven digits typed, codes longer", "0", "0", "3426544", {"3426544OKA", "3426544OKB"}, nullptr},
      {"a code of the typed length", "0", "7", "4441234", {}, "4441234"},
      {"whole name key takes the one", "0", "0", "OKAFOR ADA", {}, "3426544OKA"},
      {"seven name characters list both", "7", "0", "OKAFOR ADA", {"3426544OKA", "3426544OKB"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Settings(c.nameLength, c.phoneLength, 0, "PICK UP");
    AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
    AddCustomer("3426544OKA", "OKAFOR", "ADA");
    AddCustomer("4441234", "LEE", "ANN");
    AddCustomer("4441299JT", "TAN", "JOE");
    bool returned = Find(c.key, {});
    if (c.taken) {
      ASSERT_TRUE(returned);
      EXPECT_TRUE(found_);
      // A customer taken at once leaves "ERR" in FieldResult although the search succeeded, so
      // this value must not be read as a failure.
      EXPECT_EQ(ctx->screen.FieldResult, "ERR");
      EXPECT_EQ(console->Beeps(), 0);  // no list was shown
      // The search hands over only a record number, so the record is read to see whose it is.
      ReadCustomer(*ctx, ctx->customerLookUp.CurrentCustomerRecord);
      EXPECT_EQ(ctx->customer.CustomerCode, c.taken);
      continue;
    }
    ASSERT_FALSE(returned);
    EXPECT_EQ(ListedCodes(), c.listed);
  }
}

TEST_F(CustomerLookUp, NothingOnFileIsToldOutsideTheDropInOnly) {
  struct Case {
    int activity;
    bool emptyMaster;
    const char* key;
    bool message;
  } cases[] = {{1, false, "NOBODY  AN", false}, {2, false, "NOBODY  AN", true},
               {1, true, "5551234", false},     {2, true, "SMITH  JOH", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.activity) + " " + c.key);
    Start();
    Settings("0", "7", c.activity, "PICK UP");
    if (!c.emptyMaster) AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
    // The message waits for a key, hence the Esc. In the drop-in the script is empty, so the
    // search must return without asking for anything.
    ASSERT_EQ(Find(c.key, c.message ? std::vector<std::string>{kEsc} : std::vector<std::string>{}), true);
    EXPECT_FALSE(found_);
    EXPECT_EQ(ctx->screen.FieldResult, "");
    EXPECT_FALSE(ListShown());
    if (c.message) EXPECT_EQ(Trim(console->Row(22)), std::string("* Customer ") + c.key + " Not Found *");
    else EXPECT_EQ(console->Row(22).find("Not Found"), std::string::npos);
  }
}

TEST_F(CustomerLookUp, ExactCodeAndNameKeySearches) {
  Start();
  Settings("0", "7", 2, "PICK UP");
  int okb = AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
  AddCustomer("3426544OKA", "OKAFOR", "ADA");
  ASSERT_TRUE(Find("3426544OKB", {}, false, true));
  EXPECT_TRUE(found_);
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, okb);
  // Two codes begin with these seven digits, and without the flag they would be listed.
  ASSERT_TRUE(Find("3426544", {kEsc}, false, true));  // the code flag compares whole codes
  EXPECT_FALSE(found_);
  EXPECT_EQ(Trim(console->Row(22)), "* Customer 3426544 Not Found *");
  ASSERT_TRUE(Find("OKAFOR BEN", {}, true));
  EXPECT_TRUE(found_);
  EXPECT_EQ(ctx->customerLookUp.NameSearchKey, "OKAFOR BEN");
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, okb);
}

// The compared length of 7 lists both customers for either key. Only when the typed key is itself
// a code on file is Tab withdrawn, since adding it would repeat that code.
TEST_F(CustomerLookUp, TabAddsInADropInUnlessTheWholeKeyIsOnFile) {
  struct Case {
    const char* key;
    bool tabOffered;
  } cases[] = {{"3426544", true}, {"3426544OKB", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Start();
    Settings("0", "7");
    AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
    AddCustomer("3426544OKA", "OKAFOR", "ADA");
    ASSERT_FALSE(Find(c.key, {}));
    EXPECT_EQ(console->Row(22).find("<Tab>=Add This Customer") != std::string::npos, c.tabOffered);
    // The customer of the whole key is the line highlighted first.
    EXPECT_EQ(console->Attribute(c.tabOffered ? 9 : 10, 2), kReverse);
    bool returned = Find(c.key, {kTab});
    if (c.tabOffered) {
      ASSERT_TRUE(returned);
      EXPECT_FALSE(found_);
      EXPECT_EQ(ctx->screen.FieldResult, "TAB");
      // Record 0 tells the caller that no customer on file was chosen.
      EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, 0);
    } else {
      EXPECT_FALSE(returned);  // Tab does nothing there
    }
  }
}

TEST_F(CustomerLookUp, InquiriesTakeNoLock) {
  Start();
  Settings("0", "7", 4, "INQUIRE TICKETS");
  int record = AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
  ASSERT_TRUE(Find("OKAFOR BEN", {}, true));
  EXPECT_TRUE(found_);
  EXPECT_FALSE(Locked(record));
  // Only the title changes between the two searches; the activity stays 4. So it is the title that
  // decides whether the record is locked.
  ctx->shell.ScreenTitle = "PICK UP";
  ASSERT_TRUE(Find("OKAFOR BEN", {}, true));
  EXPECT_TRUE(Locked(record));
}

// The drop-in's identification dialogue.
class DropInIdentification : public CustomerLookUp {
 protected:
  // Activity 1 and the drop-in title come from the defaults of Settings. The tests here may run
  // the dialogue more than once on this one shop, so customers and state carry over between runs.
  void SetUp() override {
    CustomerLookUp::SetUp();
    Start();
    Settings("0", "7");
    okb_ = AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
    AddCustomer("3426544OKA", "OKAFOR", "ADA");
    CustomerRecord oneil = Customer("5550199ON", "O'NEIL", "MARY");
    oneil.Reference = "REF 1";
    oneil_ = AddCustomer(oneil);
  }
  // Runs the dialogue; false when the script ran out first.
  bool Identify(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) console->PushKeys({k});
    // The outcome is assigned only if the dialogue returns; after a false result it still holds
    // the value from before.
    return RunUntilEnd([&](Context& c) { outcome_ = IdentifyDropInCustomer(c); }).exitStatus == -1;
  }
  std::vector<std::string> Typed(const std::string& text) {
    std::vector<std::string> keys;
    // Turns each character into the decimal code the console takes as a key text. The unsigned
    // type keeps codes above 127 from becoming negative.
    for (unsigned char ch : text) keys.push_back(std::to_string(ch));
    return keys;
  }
  std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  // Starts as kLeave, so a test expecting kLeave must first assert that Identify returned true, or
  // it would pass without a run.
  DropInCustomer outcome_ = DropInCustomer::kLeave;
  int okb_ = 0, oneil_ = 0;
};

TEST_F(DropInIdentification, PhoneLookAlikeChosenIsTheExistingCustomer) {
  // No Enter follows the number: the seventh digit completes the phone prompt, and the next keys
  // already go to the list.
  ASSERT_TRUE(Identify(Join({Typed("3426544"), {kDown, kCr}})));
  EXPECT_EQ(outcome_, DropInCustomer::kExisting);
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, okb_);
  ExpectCells({{3, 8, "342-6544OKB"}, {4, 8, "OKAFOR BENJAMIN"}, {3, 39, "Reference:"}, {3, 72, "NW"}});
  EXPECT_EQ(Trim(ctx->customer.FirstName), "BENJAMIN");
  EXPECT_TRUE(Locked(okb_));
}

// The typed name is turned into capitals before its key is formed. The box then shows the name as
// stored, without the comma that TypedName keeps.
TEST_F(DropInIdentification, NameWithPlusIsTakenAtOnceWhenItsKeyIsOnFile) {
  ASSERT_TRUE(Identify(Join({{kPlus}, Typed("o'neil,mary"), {kCr}})));
  EXPECT_EQ(outcome_, DropInCustomer::kExisting);
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, oneil_);
  EXPECT_EQ(ctx->customerLookUp.TypedName, "O'NEIL,MARY");
  ExpectCells({{3, 8, "555-0199ON"}, {4, 8, "O'NEIL MARY"}, {3, 49, "REF 1"}});
}

TEST_F(DropInIdentification, PhoneAndInitialsAfterTwoPlusesAskAgainWhenShort) {
  // Six digits are too few, so Enter brings the same prompt again. The full code then takes OKB
  // directly: the script has no key for a list, although OKA shares the seven digits.
  ASSERT_TRUE(Identify(Join({{kPlus, kPlus}, Typed("342654"), {kCr}, Typed("3426544OKB"), {kCr}})));
  EXPECT_EQ(outcome_, DropInCustomer::kExisting);
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, okb_);
  // A third <+> goes back to the first prompt, where Esc leaves.
  ASSERT_TRUE(Identify({kPlus, kPlus, kPlus, kEsc}));
  EXPECT_EQ(outcome_, DropInCustomer::kLeave);
}

TEST_F(DropInIdentification, BadNamesAndPhoneCodesAreAskedAgain) {
  // The run ends with the name prompt waiting again, so a last name made of digits was not
  // accepted.
  ASSERT_FALSE(Identify(Join({Typed("0441234"), Typed("12"), {kCr}, {kPlus}, Typed("12345,ANN"), {kCr}})));
  EXPECT_EQ(console->Text(25, 1, 15), "LAST,FIRST NAME");
  EXPECT_EQ(console->Beeps(), 1);
}

TEST_F(DropInIdentification, NewPhoneWithANewNameTakesReferenceAndRoute) {
  // The comma, quotes and backslash in the reference must come back unchanged from the record read
  // further down.
  ASSERT_TRUE(Identify(Join({Typed("5557777"), Typed("kowalski-brown,ewa"), {kCr}, Typed("a,\"b\"\\c"), {kCr},
                             Typed("r9"), {kCr}})));
  EXPECT_EQ(outcome_, DropInCustomer::kNew);
  const CustomerLookUpState& s = ctx->customerLookUp;
  EXPECT_EQ(s.PhoneKey, "5557777");
  // The name key is seven characters of the last name and three of the first: KOWALSK and EWA.
  EXPECT_EQ(s.NameSearchKey, "KOWALSKEWA");
  // The dialogue writes nothing to the customer file; the record number stays 0 until
  // AddNewCustomer assigns one.
  EXPECT_EQ(s.CurrentCustomerRecord, 0);
  ExpectCells({{3, 8, "555-7777"}, {4, 8, "KOWALSKI-BROWN,EWA"}, {21, 31, " NEW CUSTOMER "}, {3, 49, "A,\"B\"\\C"},
               {4, 49, "R9"}});
  EXPECT_EQ(console->Attribute(21, 31), kUnderline);
  EXPECT_EQ(ctx->customer.CustomerClass, "NW");  // the defaults of a new customer

  // Written when its first ticket is saved: keys, record and lock.
  ASSERT_TRUE(AddNewCustomer(*ctx));
  const int record = s.CurrentCustomerRecord;
  EXPECT_GT(record, 0);
  EXPECT_EQ(Trim(console->Row(22)), "Customer Successfully Added");
  EXPECT_TRUE(Locked(record));
  // Decoded from the file and not taken from the context, so the check covers what was really
  // written. The first name comes back padded with blanks.
  CustomerRecord written = DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, record));
  EXPECT_EQ(written.CustomerCode, "5557777");
  EXPECT_EQ(written.LastName, "KOWALSKI-BROWN");
  EXPECT_EQ(written.FirstName, "EWA            ");
  EXPECT_EQ(written.Reference, "A,\"B\"\\C");
  EXPECT_EQ(written.Route, "R9");
  // Index key 1 is the customer code and key 2 the name key; both have to lead to the same new
  // record.
  for (const auto& [digit, key] : {std::pair{"1", "5557777"}, std::pair{"2", "KOWALSKEWA"}}) {
    ctx->index.IndexKeyNumber = digit;
    KeyedCommand(*ctx, "S", kCustomerMasterFile, key);
    EXPECT_EQ(ctx->index.IndexRecord, record) << key;
  }
}

// Every key of the customer master leads to a record that holds a customer.
void ExpectEveryKeyHoldsACustomerOf(Context& ctx) {
  for (int keyNumber : {1, 2})
    for (const auto& [key, record] : testing::IndexEntries(ctx, kCustomerMasterFile, keyNumber))
      EXPECT_TRUE(HoldsCustomer(ctx, record)) << "key " << key << " record " << record;
}

TEST_F(DropInIdentification, ANewCustomerCutShortAtAnyWriteOrSyncLeavesNoGhost) {
  auto ExpectEveryKeyHoldsACustomer = [this] { ExpectEveryKeyHoldsACustomerOf(*ctx); };
  // The new customer's keys and record cut at every write and sync of a record file: killed
  // there (undone by the station's next transaction), or refused by the disk (undone at
  // once, the clerk told). No key is left leading to an empty customer, and adding the
  // customer again is whole.
  for (RecordOperationCut::How how : {RecordOperationCut::How::kKill, RecordOperationCut::How::kFail}) {
    const bool kill = how == RecordOperationCut::How::kKill;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(kill ? "killed" : "refused") + " at operation " + std::to_string(at));
      SetUp();
      ASSERT_TRUE(Identify(Join({Typed("5557777"), Typed("kowalski,ewa"), {kCr}, {kCr}, {kCr}})));
      ASSERT_EQ(outcome_, DropInCustomer::kNew);
      bool cut = false, added = false;
      {
        RecordOperationCut cutter(at, how);
        if (!kill) console->PushKeys({kEsc});
        RunUntilEnd([&](Context& c) { added = AddNewCustomer(c); });
        cut = cutter.Cut();
      }
      if (!cut) {
        EXPECT_TRUE(added);
        TearDown();
        break;
      }
      EXPECT_FALSE(added);
      if (!kill) EXPECT_EQ(Trim(console->Row(22)), "* Disk Error - Customer Not Added *");
      ctx->intent = IntentState{};
      ctx->files.inTransaction = false;
      ClearSet(*ctx);
      RecoverIntents(*ctx);
      for (const auto& [digit, key] : {std::pair{"1", "5557777"}, std::pair{"2", "KOWALSKEWA"}}) {
        ctx->index.IndexKeyNumber = digit;
        KeyedCommand(*ctx, "S", kCustomerMasterFile, key);
        EXPECT_NE(ctx->index.IndexStatus, 0) << key;
      }
      ExpectEveryKeyHoldsACustomer();
      ASSERT_TRUE(AddNewCustomer(*ctx));
      EXPECT_EQ(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, ctx->customerLookUp.CurrentCustomerRecord))
                    .CustomerCode,
                "5557777");
      ExpectEveryKeyHoldsACustomer();
      TearDown();
    }
  }
}

class NewCustomerOnAFullDisk : public DropInIdentification {
 protected:
  void SetUp() override {
    DiskRefusal::BeneathTheIndexes();
    DropInIdentification::SetUp();
  }
};

// A disk that refuses the new customer's record or its keys: the clerk is told the customer
// was not added, in the counter's words and never by an index code, and no key of it is
// left to lead to a blank customer.
TEST_F(NewCustomerOnAFullDisk, ARefusedWriteAddsNothingAndTellsTheClerk) {
  const std::vector<std::vector<std::string>> refusals = {{"OB01.MAS"},
                                                          {"OB01.IDX", "OB01.IDX-wal", "OB01.IDX-journal"}};
  const std::string message = " * Disk Error - Customer Not Added * ";
  for (const std::vector<std::string>& refused : refusals) {
    SCOPED_TRACE(refused.front());
    SetUp();
    ASSERT_TRUE(Identify(Join({Typed("5557777"), Typed("kowalski,ewa"), {kCr, kCr, kCr}})));
    ASSERT_EQ(outcome_, DropInCustomer::kNew);
    {
      DiskRefusal disk(refused);
      EXPECT_EQ(RunUntilEnd([](Context& c) { AddNewCustomer(c); }).exitStatus, 99);
      EXPECT_GT(disk.Refused(), 0);
    }
    const int length = static_cast<int>(message.size());
    EXPECT_EQ(console->Text(22, CentredColumn(length), length), message) << console->Row(22);
    EXPECT_EQ(console->Row(22).find("Command:"), std::string::npos);
    EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, 0);
    // What the full disk kept the undo from doing is done by the station's next recovery.
    RecoverIntents(*ctx);
    for (const auto& [digit, key] : {std::pair{"1", "5557777"}, std::pair{"2", "KOWALSKEWA"}}) {
      ctx->index.IndexKeyNumber = digit;
      KeyedCommand(*ctx, "S", kCustomerMasterFile, key);
      EXPECT_NE(ctx->index.IndexStatus, 0) << key;
    }
    // Added again once the disk takes it: whole.
    ASSERT_TRUE(AddNewCustomer(*ctx));
    EXPECT_EQ(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, ctx->customerLookUp.CurrentCustomerRecord)).LastName,
              "KOWALSKI");
  }
}

TEST_F(DropInIdentification, AccentedNamesAreStoredInTheCodePageAndLackingCharactersRefusedAloud) {
  // Typed at a UTF-8 terminal: ü is CP437 81h, upper-cased to Ü (9Ah); the snowman has no code.
  console->TypeUtf8("5557777");
  console->TypeUtf8("Müller,Jürgen☃");
  ASSERT_TRUE(Identify({kCr, kCr, kCr}));
  EXPECT_EQ(outcome_, DropInCustomer::kNew);
  EXPECT_EQ(console->Beeps(), 1);
  const CustomerLookUpState& s = ctx->customerLookUp;
  EXPECT_EQ(s.TypedName, "M\x9A" "LLER,J\x9A" "RGEN");
  EXPECT_EQ(s.NameSearchKey, "MULLER JUR");  // keyed by the plain letters
  ExpectCells({{4, 8, "M\x9A" "LLER,J\x9A" "RGEN "}});
  ASSERT_TRUE(AddNewCustomer(*ctx));
  const int record = s.CurrentCustomerRecord;
  const std::string bytes = ReadRecord(*ctx, kCustomerMasterFile, record);
  EXPECT_EQ(bytes.substr(11, 30), "M\x9A" "LLER" + std::string(24, ' '));
  EXPECT_EQ(bytes.substr(41, 15), "J\x9A" "RGEN" + std::string(9, ' '));
  // Found again whether typed with its accents or without them.
  for (const char* typed : {"müller,jürgen", "MULLER,JURGEN"}) {
    SCOPED_TRACE(typed);
    console->PushKeys({kPlus});
    console->TypeUtf8(typed);
    ASSERT_TRUE(Identify({kCr}));
    EXPECT_EQ(outcome_, DropInCustomer::kExisting);
    EXPECT_EQ(s.CurrentCustomerRecord, record);
    ExpectCells({{4, 8, "M\x9A" "LLER J\x9A" "RGEN "}});
    ClearSet(*ctx);
  }
}

TEST_F(DropInIdentification, NewPhoneWithANameOnFileIsTheCustomerOnFile) {
  // A new phone number does not make a new customer if the name key exists. The script ends while
  // the message, which names the code on file, waits for a key.
  ASSERT_FALSE(Identify(Join({Typed("5551111"), Typed("O'NEIL,MARY"), {kCr}})));
  EXPECT_EQ(Trim(console->Row(22)), "* Customer on file as [ 5550199ON (and) O'NEIL,MAR ] *");
  // Esc there starts again: the lock taken for the match goes with the station's set.
  ASSERT_TRUE(Identify(Join({Typed("5551111"), Typed("O'NEIL,MARY"), {kCr}, {kEsc}, {kEsc}})));
  EXPECT_EQ(outcome_, DropInCustomer::kLeave);
  EXPECT_FALSE(Locked(oneil_));
}

TEST_F(DropInIdentification, NameWithoutLookAlikesIsANewCustomerCodedByItsKey) {
  // The two Enters after the name leave reference and route empty.
  ASSERT_TRUE(Identify(Join({{kPlus}, Typed("zimmer,paul"), {kCr}, {kCr}, {kCr}})));
  EXPECT_EQ(outcome_, DropInCustomer::kNew);
  // With no phone number given, the name key also becomes the customer code: "ZIMMER" padded to
  // seven characters, then PAU.
  EXPECT_EQ(ctx->customerLookUp.PhoneKey, "ZIMMER PAU");
  EXPECT_EQ(console->Beeps(), 0);  // no list was shown
  ExpectCells({{3, 8, "ZIMMER ,PAU"}, {4, 8, "ZIMMER,PAUL"}});
  ASSERT_TRUE(AddNewCustomer(*ctx));
  EXPECT_EQ(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, ctx->customerLookUp.CurrentCustomerRecord))
                .CustomerCode,
            "ZIMMER PAU");
}

TEST_F(DropInIdentification, NameLookAlikesOfferTabToAdd) {
  // "OKAFOR," is no whole key: the two OKAFORs are listed and Tab adds a third.
  ASSERT_TRUE(Identify(Join({{kPlus}, Typed("okafor,"), {kCr}, {kTab}, {kEsc}, {kEsc}})));
  EXPECT_EQ(outcome_, DropInCustomer::kLeave);  // Esc at the reference starts again
  // The same search without further keys stops at the list, so that its lines and the Tab offer
  // can be read.
  ASSERT_FALSE(Identify(Join({{kPlus}, Typed("okafor,"), {kCr}})));
  EXPECT_EQ(ListedCodes(), (std::vector<std::string>{"3426544OKA", "3426544OKB"}));
  EXPECT_NE(console->Row(22).find("<Tab>=Add This Customer"), std::string::npos);
}

// The last Esc of each script is the one at the first prompt. No keys left over means that the
// dialogue did not leave at an earlier Esc.
TEST_F(DropInIdentification, EscapesStartAgainAndEscAtTheFirstPromptLeaves) {
  const std::vector<std::vector<std::string>> scripts = {
      {kEsc},
      Join({Typed("3426544"), {kEsc}, {kEsc}}),                  // Esc in the look-alikes
      Join({Typed("5557777"), {kEsc}, {kEsc}}),                  // Esc at the new name
      Join({{kPlus}, Typed("zimmer,paul"), {kCr}, {kEsc}, {kEsc}}),  // Esc at the reference
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.size());
    ASSERT_TRUE(Identify(script));
    EXPECT_EQ(outcome_, DropInCustomer::kLeave);
    EXPECT_EQ(console->KeysLeft(), 0);
  }
}

}  // namespace
}  // namespace tk
