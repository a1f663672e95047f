// Flow tests of the drop-in in the demo shop through the headless console: each path of the
// customer dialogue, the ticket count, each key of the department hub, automatic, typed and
// duplicate ticket numbers, the due date and its rounding, the location, both save
// confirmations, void last, the bytes of a saved ticket and its posting, and a save that
// cannot have the counter lock or must wait for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "counter/drop_in.h"
#include "counter/ready_notices.h"
#include "counter/ticket_detail.h"
#include "counter/ticket_save.h"
#include "counter_shop.h"
#include "customer_shop.h"
#include "data/departments.h"
#include "data/intent_log.h"
#include "data/ready_notice.h"
#include "data/record_fields.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "empty_ticket_files.h"
#include "flow/shop_consistency.h"
#include "platform/boot_id.h"
#include "platform/checked_lines.h"
#include "platform/key_texts.h"
#include "record_operation_cut.h"
#include "stations/drop_in_check.h"
#include "stations/station_process.h"
#include "takings_report.h"
#include "text/format_amount.h"
#include "text/text_justify.h"

namespace tk {
namespace {

using namespace std::string_literals;

// A key of a script: typed text, or a named key's text.
struct Key {
  std::string text;
  bool typed;
};
Key T(const std::string& text) { return {text, true}; }
Key K(const char* code) { return {code, false}; }
using Keys = std::vector<Key>;

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Customer OKAFOR BENJAMIN found by his phone digits and chosen from the look-alikes.
const Keys kOkafor = {T("3426544"), T("1")};
// A new customer by phone: the name, then reference and route.
const Keys kNewByPhone = {T("5559876"), T("DOE,JANE"), K(kCr), T("REF"), K(kCr), T("R1"), K(kCr)};
// One pair of pants (department 1, category 2, item 1) without colour or pattern, then Tab.
const Keys kPants = {T("2"), T("1"), K(kCr), K(kCr), K(kTab)};
// Due date as offered, no location, saved with <+>.
const Keys kDueLocationSave = {K(kCr), K(kCr), T("+")};
// A whole ticket of department 1 from the hub.
const Keys kTicket = Keys{T("1")} + kPants + kDueLocationSave;
// At "PAYMENT? $$" after the last ticket: the balance (Enter), paid in cash, exact tender.
const Keys kPrepay = {K(kCr), T("1"), K(kCr), K(kCr), K(kPlus)};

class DropInFlow : public CustomerShop {
 protected:
  void SetUp() override {
    CustomerShop::SetUp();
    Start();
    EmptyTicketFiles(*ctx);
    ctx->shell.OperatorId = 1;
    // Tickets and mark-in tags are printed only where a test looks at them.
    ctx->config.StationFlags[12] = 1;
    ctx->config.StationFlags[18] = 1;
    okafor = AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
  }
  // Runs the drop-in on a key script; its end: -1 when it returned, 99 when the script ran out.
  int Run(const Keys& keys) {
    for (const Key& k : keys) {
      if (k.typed) console->Type(k.text);
      else console->PushKeys({k.text});
    }
    return RunUntilEnd(DropInTickets).exitStatus;
  }
  std::string Row(int row) { return Trim(console->Row(row)); }
  RecordValues Department(int record) { return ReadRecordValues(*ctx, kDepartmentFile, record); }
  void SetCounter(int record, const std::string& value) {
    RecordValues v = Department(record);
    v.SetText(department_value::kNextTicketNumber, value);
    std::string error;
    ASSERT_TRUE(WriteRecordValues(*ctx, kDepartmentFile, record, v, error)) << error;
  }
  std::string Counter(int record) { return Department(record).Text(department_value::kNextTicketNumber); }
  // The ticket of a record of the ticket master.
  TicketRecord SavedTicket(int record) { return DecodeTicket(ReadRecord(*ctx, kTicketMasterFile, record)); }
  int TicketsInMaster() {
    return static_cast<int>(testing::IndexEntries(*ctx, kTicketMasterFile, 1).size());
  }
  // Every posting of the transaction file by its key.
  std::map<std::string, TransactionRecord> PostingsByKey() {
    ResolveFileParameters(*ctx, kTransactionEntry);
    OpenKeyedFile(*ctx, 0, kTransactionFile);
    std::map<std::string, TransactionRecord> postings;
    for (const auto& [key, record] : testing::IndexEntries(*ctx, kTransactionFile, 1))
      postings[key] = TransactionFromValues(ReadRecordValues(*ctx, kTransactionFile, record));
    CloseDataFile(*ctx, kTransactionFile);
    FileCommand(*ctx, "K", kTransactionFile);
    return postings;
  }

  int okafor = 0;
};

// --- Customer ---------------------------------------------------------------------------

TEST_F(DropInFlow, EachPathOfTheCustomerDialogue) {
  struct Case {
    const char* name;
    Keys keys;
    int end;
    int row;
    std::string text;
    bool newCustomer;
  } cases[] = {
      {"existing customer by phone", kOkafor, 99, 25, "HOW MANY TICKETS To Drop In? __", false},
      {"new customer by phone", kNewByPhone, 99, 21, "NEW CUSTOMER", true},
      {"new customer by name", {K(kPlus), T("DOE,JANE"), K(kCr), T("REF"), K(kCr), T("R1"), K(kCr)}, 99, 21,
       "NEW CUSTOMER", true},
      {"name of a new phone on file under another code", {T("5559999"), T("OKAFOR,BENJAMIN"), K(kCr)}, 99, 22,
       "* Customer on file as [ 3426544OKB (and) OKAFOR,BEN ] *", true},
      {"on file, Esc starts again", {T("5559999"), T("OKAFOR,BENJAMIN"), K(kCr), K(kEsc)}, 99, 25, "PHONE #  _______",
       true},
      {"Esc at the customer prompt", {K(kEsc)}, -1, 1, "Daily Transactions", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.keys), c.end);
    EXPECT_EQ(Row(c.row).rfind(c.text, 0), 0u) << Row(c.row);
    EXPECT_EQ(ctx->dropIn.NewCustomer, c.newCustomer);
    ClearSet(*ctx);
  }
  // Nothing is written for a customer who is only on the screen.
  EXPECT_EQ(testing::IndexEntries(*ctx, kCustomerMasterFile, 1).size(), 1u);
}

TEST_F(DropInFlow, ANewCustomerIsWrittenAndLockedWithTheFirstTicket) {
  EXPECT_EQ(Run(kNewByPhone + Keys{K(kCr)} + kTicket + kPrepay), 99);
  EXPECT_EQ(Row(25).rfind("PHONE #", 0), 0u);
  const auto customers = testing::IndexEntries(*ctx, kCustomerMasterFile, 1);
  ASSERT_EQ(customers.size(), 2u);
  EXPECT_EQ(customers[1].first, "5559876");
  ReadCustomer(*ctx, customers[1].second);
  EXPECT_EQ(Trim(ctx->customer.LastName), "DOE");
  EXPECT_EQ(Trim(ctx->customer.Reference), "REF");
  EXPECT_EQ(Trim(SavedTicket(1).CustomerCode), "5559876");
  EXPECT_EQ(TicketsInMaster(), 1);
  ExpectShopConsistent(dir);
}

// --- Ticket count -----------------------------------------------------------------------

TEST_F(DropInFlow, TicketCountAnswers) {
  // Two digits end the field by themselves.
  struct Case {
    const char* answer;
    Keys keys;
    int count;
    std::string prompt;
  } cases[] = {
      {"Enter", {K(kCr)}, 1, "Select Ticketing Department"},
      {"0", {T("0"), K(kCr)}, 1, "Select Ticketing Department"},
      {"3", {T("3"), K(kCr)}, 3, "Select Ticketing Department"},
      {"50", {T("50")}, 50, "Select Ticketing Department"},
      {"51", {T("51")}, 1, "HOW MANY TICKETS To Drop In? __"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(Run(kOkafor + c.keys), 99);
    EXPECT_EQ(Row(25).rfind(c.prompt, 0), 0u) << Row(25);
    EXPECT_EQ(ctx->dropIn.TicketCount, c.count);
    EXPECT_EQ(Row(22), c.count == 1 && c.prompt[0] == 'H' ? "(Maximum Tickets=50)     <Enter>=1      <Esc>"
                                                         : "<Tab>=Go To Pick Up Now     <Esc>");
    ClearSet(*ctx);
  }
}

// --- Department hub ---------------------------------------------------------------------

TEST_F(DropInFlow, EachKeyOfTheDepartmentHub) {
  const Keys twoTickets = kOkafor + Keys{T("2"), K(kCr)};
  struct Case {
    const char* name;
    std::function<void()> prepare;
    Keys keys;
    std::string prompt;  // row 25 where the script ran out
    int saved;
  } cases[] = {
      // The pick-up of the customer's tickets: none yet ("No Tickets Found", Esc), or the list, left with Esc.
      {"Tab before a save: pick-up, then the same customer's ticket count", nullptr,
       twoTickets + Keys{K(kTab), K(kEsc)}, "HOW MANY TICKETS", 0},
      {"the repeat is taken once: Space after the next save goes to the next customer", nullptr,
       twoTickets + Keys{K(kTab), K(kEsc), K(kCr)} + kTicket + kPrepay, "PHONE #", 1},
      {"Tab for a new customer does nothing", nullptr, kNewByPhone + Keys{K(kCr), K(kTab)},
       "Select Ticketing Department", 0},
      {"Esc before a save: the ticket count again", nullptr, twoTickets + Keys{K(kEsc)}, "HOW MANY TICKETS", 0},
      {"Esc before a save in single-ticket mode: the customer again",
       [this] { ctx->config.StationFlags[21] = 1; }, kOkafor + Keys{K(kEsc)}, "PHONE #", 0},
      {"Space after a save: finish, then the next customer", nullptr, twoTickets + kTicket + Keys{K(kSpace)} + kPrepay,
       "PHONE #", 1},
      {"Tab after a save: finish and pick-up, then the next customer", nullptr,
       twoTickets + kTicket + Keys{K(kTab)} + kPrepay + Keys{K(kEsc)}, "PHONE #", 1},
      {"Esc after a save: void last", nullptr, twoTickets + kTicket + Keys{K(kEsc)}, "VOID OUT LAST DROP IN? (Y,N)", 1},
      {"<+> after a save takes the line shown", nullptr, twoTickets + kTicket + Keys{T("+")},
       "Select Department/Category", 1},
      {"Enter after a save takes the line shown", nullptr, twoTickets + kTicket + Keys{K(kCr)},
       "Select Department/Category", 1},
      {"a blank department shows the menu again", nullptr, twoTickets + Keys{T("4")}, "Select Ticketing Department", 0},
      {"the last ticket of the count ends at the next customer", nullptr, kOkafor + Keys{K(kCr)} + kTicket + kPrepay, "PHONE #",
       1},
      {"leaving after one customer", [this] { ctx->config.StationFlags[15] = 1; }, kOkafor + Keys{K(kCr)} + kTicket + kPrepay,
       "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.prepare) c.prepare();
    EXPECT_EQ(Run(c.keys), c.prompt.empty() ? -1 : 99);
    if (!c.prompt.empty()) {
      EXPECT_EQ(Row(25).rfind(c.prompt, 0), 0u) << Row(25);
    }
    EXPECT_EQ(TicketsInMaster(), c.saved);
    TearDown();
  }
}

TEST_F(DropInFlow, HubCountsTheTicketsAndVoidLastGoesBackForTheSameTicket) {
  // Three asked, two saved, then Esc and Y: the second is voided and asked for again.
  EXPECT_EQ(Run(kOkafor + Keys{T("3"), K(kCr)} + kTicket + kTicket + Keys{K(kEsc), T("Y")}), 99);
  EXPECT_EQ(Row(23), "DROP IN 2 OF 3 VOIDED");
  EXPECT_EQ(console->Text(21, 1, 16), " DROP IN 2 OF 3 ");
  EXPECT_EQ(Row(22), "<Space>=Stop     <Tab>=Stop & Pick Up      <Esc>");
  EXPECT_EQ(Row(25).rfind("Select Ticketing Department", 0), 0u);
  EXPECT_EQ(ctx->dropIn.TicketsSaved, 1);
  EXPECT_EQ(ctx->ticket.CurrentTicketRecord, 2);  // the record handed to the void
  // N keeps both and asks for the third.
  SetUp();
  EXPECT_EQ(Run(kOkafor + Keys{T("3"), K(kCr)} + kTicket + kTicket + Keys{K(kEsc), T("N")}), 99);
  EXPECT_EQ(console->Text(21, 1, 16), " DROP IN 3 OF 3 ");
  EXPECT_EQ(ctx->dropIn.TicketsSaved, 2);
}

// --- Ticket number ----------------------------------------------------------------------

TEST_F(DropInFlow, AutomaticNumbersComeFromTheDepartmentOrTheSharedCounter) {
  struct Case {
    const char* name;
    const char *department, *shared;
    const char* ticket;
    const char *departmentAfter, *sharedAfter;
  } cases[] = {
      {"department counter 0: the shared counter", "0", " 1001", "  1001", "0", " 1002"},
      {"the department's own counter", " 5000", " 1001", "  5000", " 5001", " 1001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetCounter(1, c.department);
    SetCounter(kTicketCounterRecord, c.shared);
    EXPECT_EQ(Run(kOkafor + Keys{K(kCr)} + kTicket), 99);
    EXPECT_EQ(SavedTicket(1).TicketNumber, c.ticket);
    EXPECT_EQ(Counter(1), c.departmentAfter);
    EXPECT_EQ(Counter(kTicketCounterRecord), c.sharedAfter);
    TearDown();
  }
}

TEST_F(DropInFlow, ABadCounterIsShownAndTheNumberTyped) {
  // Each run starts the drop-in again with the keys so far; nothing is saved before the last.
  SetCounter(1, " 999999");
  const Keys upToMessage = kOkafor + Keys{K(kCr), T("1")};
  EXPECT_EQ(Run(upToMessage), 99);
  EXPECT_EQ(Row(22), "* BAD SEQUENTIAL TICKET 999999 FOR DEPARTMENT  1 *");
  EXPECT_EQ(Run(upToMessage + Keys{K(kEsc), T("0"), K(kCr)}), 99);
  EXPECT_EQ(Row(25).rfind("TICKET #  ______", 0), 0u) << Row(25);  // 0 is asked again
  EXPECT_EQ(Run(upToMessage + Keys{K(kEsc), T("777"), K(kCr)} + kPants + kDueLocationSave), 99);
  EXPECT_EQ(SavedTicket(1).TicketNumber, "   777");
  EXPECT_EQ(Counter(1), " 999999");
}

TEST_F(DropInFlow, ABadCounterIsShownAsItIsStored) {
  struct Case {
    const char *department, *shared;
    const char* message;
  } cases[] = {
      {"99999999999999999999", " 1001", "* BAD SEQUENTIAL TICKET 99999999999999999999 FOR DEPARTMENT  1 *"},
      {"0", "99999999999999999999", "* BAD SEQUENTIAL TICKET 99999999999999999999 FOR DEPARTMENT  1 *"},
      {"  1000000 ", " 1001", "* BAD SEQUENTIAL TICKET 1000000 FOR DEPARTMENT  1 *"},
      {"-5", " 1001", "* BAD SEQUENTIAL TICKET-5 FOR DEPARTMENT  1 *"},
      {"12.50", " 1001", "* BAD SEQUENTIAL TICKET 12.50 FOR DEPARTMENT  1 *"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    SetCounter(1, c.department);
    SetCounter(kTicketCounterRecord, c.shared);
    EXPECT_EQ(Run(kOkafor + Keys{K(kCr), T("1")}), 99);
    EXPECT_EQ(Row(22), c.message);
    TearDown();
  }
}

TEST_F(DropInFlow, ATypedNumberOpenInTheDepartmentIsRefused) {
  // Department 9 (WEDDING GOWNS) has typed numbers; its item lines are in its category 1.
  const Keys gown = {T("1"), T("1"), K(kCr), K(kCr), K(kTab)};
  EXPECT_EQ(Run(kOkafor + Keys{T("2"), K(kCr), T("9"), T("777"), K(kCr)} + gown + kDueLocationSave +
                Keys{T("9"), T("777"), K(kCr)}),
            99);
  EXPECT_EQ(Row(22), "* WEDDING GOWNS Ticket 777 Dropped In on 12/22/26 At  9:30 AM *");
  EXPECT_EQ(SavedTicket(1).TicketNumber, "   777");
  EXPECT_EQ(SavedTicket(1).DepartmentIndex, 8);
  // After Esc a typed-number department asks for the number again.
  SetUp();
  EXPECT_EQ(Run(kOkafor + Keys{T("2"), K(kCr), T("9"), T("777"), K(kCr)} + gown + kDueLocationSave +
                Keys{T("9"), T("777"), K(kCr), K(kEsc)}),
            99);
  EXPECT_EQ(Row(25).rfind("TICKET #", 0), 0u);
  EXPECT_EQ(TicketsInMaster(), 1);
}

TEST_F(DropInFlow, TheCounterPassesOverANumberATicketAlreadyHolds) {
  // Ticket 1001 of department 1 already picked up (the counter set back since, say): the
  // preview offers 1001, the save passes over it.
  ClearTicket(*ctx);
  ctx->ticket.TicketStatus = kTicketPickedUp;
  ctx->ticket.TicketNumber = "1001";
  ctx->ticket.CustomerCode = "3426544OKB";
  ctx->ticket.NameKey = "OKAFOR BEN";
  ctx->ticket.DropInStamp = "1201260900";
  ASSERT_TRUE(InsertTicket(*ctx));
  EXPECT_EQ(Run(kOkafor + Keys{K(kCr)} + kTicket), 99);
  EXPECT_EQ(SavedTicket(2).TicketNumber, "  1002");
  EXPECT_EQ(Counter(kTicketCounterRecord), " 1003");
}

// --- Due date ---------------------------------------------------------------------------

TEST(DueStamp, OffsetsRoundToWholeDaysHalfAwayFromZero) {
  struct Case {
    const char* hours;
    int days;
    const char* stamp;
    const char* offsetAfter;
  } cases[] = {
      {"0", 0, "12222618", "0"},      {"12", 1, "12232618", "24"},  {"24", 1, "12232618", "24"},
      {"36", 2, "12242618", "48"},    {"60", 3, "12252618", "72"},  {"-12", 0, "12222618", "0"},
      {"-36", 0, "12222618", "0"},    {"744", 31, "01222718", "744"}, {"35.9", 1, "12232618", "24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    Decimal offset = *Decimal::Parse(c.hours);
    int days = -1;
    EXPECT_EQ(DueStampOf("122226", offset, "18", days), c.stamp);
    EXPECT_EQ(days, c.days);
    EXPECT_EQ(offset.ToText(), c.offsetAfter);
  }
}

TEST_F(DropInFlow, SetDueDateKeys) {
  struct Case {
    const char* name;
    const char* defaultHours;
    Keys keys;
    const char* stamp;
    const char* title;
  } cases[] = {
      {"36 hours is 2 days", "36", {K(kCr)}, "12242618", "2 Day Service"},
      {"12 hours is today", "12", {K(kCr)}, "12222618", "0 Day Service"},
      {"<-> on today changes nothing", "0", {K(kHyphen), K(kCr)}, "12222618", "0 Day Service"},
      {"up never goes before today", "24", {K(kUp), K(kUp), K(kUp), K(kCr)}, "12222618", "0 Day Service"},
      {"<-> and down by a day", "48", {K(kHyphen), K(kDown), K(kDown), K(kCr)}, "12252618", "3 Day Service"},
      {"<+> adds a day", "24", {T("+"), K(kCr)}, "12242618", "2 Day Service"},
      {"right adds a month", "0", {K(kRight), K(kCr)}, "01212718", "30 Day Service"},
      {"left never goes before today", "48", {K(kLeft), K(kCr)}, "12222618", "0 Day Service"},
      {"Tab for the morning and back", "24", {K(kTab), K(kCr)}, "12232606", "1 Day Service"},
      {"other keys do nothing", "24", {K(kSpace), T("x"), K(kCr)}, "12232618", "1 Day Service"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx->config.StationValues[2] = c.defaultHours;
    for (const Key& k : c.keys) {
      if (k.typed) console->Type(k.text);
      else console->PushKeys({k.text});
    }
    EXPECT_EQ(RunUntilEnd(SetDueDate).exitStatus, -1);
    EXPECT_EQ(ctx->screen.FieldResult, "");
    EXPECT_EQ(ctx->ticket.DueStamp, c.stamp);
    // The box's title line at row 7, column 7: six blanks, the days right-justified in four.
    const std::string days = std::string(c.title).substr(0, std::string(c.title).find(' '));
    EXPECT_EQ(console->Text(7, 7, 30), std::string(10 - days.size(), ' ') + c.title + std::string(8, ' '));
  }
  ctx->config.StationValues[2] = "24";
  console->PushKeys({kEsc});
  EXPECT_EQ(RunUntilEnd(SetDueDate).exitStatus, -1);
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  // Not asked at all: the default offset alone.
  ctx->config.StationFlags[7] = 1;
  EXPECT_EQ(RunUntilEnd(SetDueDate).exitStatus, -1);
  EXPECT_EQ(ctx->ticket.DueStamp, "12232618");
}

// --- Location and save confirmations ----------------------------------------------------

TEST_F(DropInFlow, LocationAndTheCompleteStamp) {
  struct Case {
    const char* name;
    int noLocation;
    Keys location;
    const char* stored;
    const char* completeStamp;
  } cases[] = {
      {"Enter stores no location but completes the ticket", 0, {K(kCr)}, "      ", "1222260930"},
      {"a typed location upper-cased", 0, {T("b7"), K(kCr)}, "B7    ", "1222260930"},
      {"a numeric location right-justified", 0, {T("42"), K(kCr)}, "    42", "1222260930"},
      {"not asked: not complete", 1, {}, "      ", "          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ctx->config.StationFlags[2] = c.noLocation;
    EXPECT_EQ(Run(kOkafor + Keys{K(kCr), T("1")} + kPants + Keys{K(kCr)} + c.location + Keys{T("+")}), 99);
    const std::string bytes = ReadRecord(*ctx, kTicketMasterFile, 1);
    EXPECT_EQ(bytes.substr(66, 6), c.stored);
    EXPECT_EQ(bytes.substr(42, 10), c.completeStamp);
    TearDown();
  }
}

// A ticket dropped in with a location is complete: its ready notice is in the outbox once the
// save is; without a location, or for a customer without a phone, there is none.
TEST_F(DropInFlow, ADropInWithALocationQueuesItsReadyNotice) {
  const Keys upToLocation = Keys{K(kCr), T("1")} + kPants + Keys{K(kCr)};
  EXPECT_EQ(Run(kOkafor + upToLocation + Keys{T("b7"), K(kCr), T("+")}), 99);
  const TicketRecord saved = SavedTicket(1);
  ASSERT_EQ(Trim(saved.Location), "B7");
  const std::string number = Trim(saved.TicketNumber);
  const std::string text = "R1\t" + number + "-1-1222260930\t3426544OKB\tBENJAMIN OKAFOR\t342-6544\t" + number +
                           "\t1\tDRY CLEANING\t1\t" + Trim(FormattedAmount(saved.TicketTotal, 1, 2)) +
                           "\tB7\t2026-12-22 09:30";
  EXPECT_EQ(FileBytes(kNoticeOutboxFile), text + "\t" + LineCheck(text) + "\n");
  EXPECT_FALSE(saved.TicketTotal.IsZero());
  struct Case {
    const char* name;
    Keys keys;
  } cases[] = {
      {"no location", kOkafor + upToLocation + Keys{K(kCr), T("+")}},
      {"a customer known by name alone", Keys{K(kPlus), T("DOE,JANE"), K(kCr), T("REF"), K(kCr), T("R1"), K(kCr)} +
                                             upToLocation + Keys{T("b7"), K(kCr), T("+")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(Run(c.keys), 99);
    EXPECT_EQ(TicketsInMaster(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + kNoticeOutboxFile));
    TearDown();
  }
}

TEST_F(DropInFlow, SaveConfirmationWithoutTheOptionsMenu) {
  // Each run starts the drop-in again with the keys so far.
  const Keys firstConfirm = kOkafor + Keys{T("2"), K(kCr), T("1")} + kPants + Keys{K(kCr), K(kCr)};
  // Not the last ticket: Esc or <+> only; Tab is not taken.
  EXPECT_EQ(Run(firstConfirm + Keys{K(kTab)}), 99);
  EXPECT_EQ(Row(22), "<Esc>");
  EXPECT_EQ(Row(25).rfind("Press <+> To Save", 0), 0u);
  EXPECT_EQ(TicketsInMaster(), 0);
  // Esc goes back to the due date.
  EXPECT_EQ(Run(firstConfirm + Keys{K(kEsc)}), 99);
  EXPECT_EQ(Row(25).rfind("Set Due Date, then press <Enter>", 0), 0u);
  // The last ticket offers Tab, which saves and goes to pick-up, then the next customer.
  const Keys lastConfirm = firstConfirm + Keys{T("+"), T("1")} + kPants + Keys{K(kCr), K(kCr)};
  EXPECT_EQ(Run(lastConfirm), 99);
  EXPECT_EQ(Row(22), "<Tab>= Go To Pick Up   <Esc>");
  SetUp();
  EXPECT_EQ(Run(lastConfirm + Keys{K(kTab)} + kPrepay), 99);
  EXPECT_NE(Row(6).find("CASH Tickets"), std::string::npos) << Row(6);  // the customer's pick-up list
  SetUp();
  EXPECT_EQ(Run(lastConfirm + Keys{K(kTab)} + kPrepay + Keys{K(kEsc)}), 99);
  EXPECT_EQ(TicketsInMaster(), 2);
  EXPECT_EQ(Row(25).rfind("PHONE #", 0), 0u);
}

TEST_F(DropInFlow, TheSaveOptionsMenuShowsOnlyItsFirstLineWhileTicketsAreToCome) {
  const Keys upToConfirm = Keys{T("1")} + kPants + Keys{K(kCr), K(kCr)};
  Keys keys = kOkafor + Keys{T("3"), K(kCr)};
  for (int ticket = 1; ticket <= 3; ++ticket) {
    SCOPED_TRACE("ticket " + std::to_string(ticket));
    SetUp();
    ctx->config.StationFlags[16] = 1;
    keys = keys + upToConfirm;
    EXPECT_EQ(Run(keys), 99);
    EXPECT_EQ(Row(25).rfind("Ready Printer with Paper, Select Option", 0), 0u);
    const std::string screen = console->Dump();
    EXPECT_NE(screen.find("Ticket Save Options"), std::string::npos);
    EXPECT_NE(screen.find("1  Print Ticket only     "), std::string::npos);
    EXPECT_EQ(screen.find("2  Print/Repeat customer ") != std::string::npos, ticket == 3) << screen;
    EXPECT_EQ(screen.find("4  Print/Pick-Up customer") != std::string::npos, ticket == 3);
    keys = keys + Keys{T("1")};
  }
  // Line 2 is found by its digit: the repeat, with the same customer's ticket count.
  keys.back() = T("2");
  SetUp();
  ctx->config.StationFlags[16] = 1;
  EXPECT_EQ(Run(keys), 99);
  EXPECT_EQ(TicketsInMaster(), 3);
  EXPECT_EQ(Row(25).rfind("HOW MANY TICKETS", 0), 0u);
  EXPECT_EQ(console->Text(3, 2, 16), "Code: 342-6544OK");
  // Line 1 on the last: with the options menu, leaving after one customer is turned off.
  keys.back() = T("1");
  SetUp();
  ctx->config.StationFlags[16] = 1;
  ctx->config.StationFlags[15] = 1;
  EXPECT_EQ(Run(keys), 99);
  EXPECT_EQ(Row(25).rfind("PHONE #", 0), 0u);
  EXPECT_EQ(ctx->config.StationFlags[15], 0);
}

TEST_F(DropInFlow, TicketsArePrintedInOrderOnceTheClerkHasReadiedThePrinter) {
  ctx->config.StationFlags[12] = 0;
  // Department 10 (PRESS ONLY) prints no tickets at drop-in.
  const Keys pressPants = {T("0"), T("1"), T("2"), K(kCr), K(kCr), K(kTab)};
  const Keys twoTickets = kOkafor + Keys{T("2"), K(kCr)} + kTicket + pressPants + kDueLocationSave;
  EXPECT_EQ(Run(twoTickets + kPrepay), 99);
  EXPECT_EQ(Row(25).rfind("Ready Printer....PRESS <->", 0), 0u) << Row(25);
  EXPECT_EQ(FileBytes("spool/station01.prn"), "");
  // Only <-> goes on (the drop-in again in a fresh shop).
  SetUp();
  ctx->config.StationFlags[12] = 0;
  EXPECT_EQ(Run(twoTickets + kPrepay + Keys{K(kCr), T("x"), K(kHyphen)}), 99);
  EXPECT_EQ(Row(25).rfind("PHONE #", 0), 0u);
  const std::string printed = FileBytes("spool/station01.prn");
  EXPECT_NE(printed.find("1001"), std::string::npos);
  EXPECT_EQ(printed.find("1002"), std::string::npos);
  // Single-ticket mode prints without asking; station switch 12 prints nothing.
  struct Case {
    int flag;
    bool printed;
  } cases[] = {{21, true}, {12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("station switch " + std::to_string(c.flag));
    SetUp();
    ctx->config.StationFlags[12] = 0;
    ctx->config.StationFlags[c.flag] = 1;
    EXPECT_EQ(Run((c.flag == 21 ? kOkafor : kOkafor + Keys{K(kCr)}) + kTicket + kPrepay), 99);
    EXPECT_EQ(Row(25).rfind("PHONE #", 0), 0u) << Row(25);
    EXPECT_EQ(FileBytes("spool/station01.prn").find("1001") != std::string::npos, c.printed);
  }
}

TEST_F(DropInFlow, MarkInTagsOfTheLastTicketUnlessItsDepartmentOrTheStationTakesNone) {
  // The test shop's station has no tag printer on a port: asking for tags says so.
  const Keys gown = {T("9"), T("777"), K(kCr), T("1"), T("1"), K(kCr), K(kCr), K(kTab)};
  struct Case {
    const char* name;
    int tagPrinterOff;
    Keys ticket;
    bool asked;
  } cases[] = {
      {"dry cleaning", 0, kTicket, true},
      {"wedding gowns take no tags", 0, gown + kDueLocationSave, false},
      {"tag printer switched off", 1, kTicket, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ctx->config.StationFlags[18] = c.tagPrinterOff;
    EXPECT_EQ(Run(kOkafor + Keys{K(kCr)} + c.ticket + kPrepay), 99);
    EXPECT_EQ(Row(22) == "* Tag Printer Not Assigned COM Port *", c.asked) << Row(22);
    EXPECT_EQ(Row(25).rfind("PHONE #", 0) == 0, !c.asked) << Row(25);
    EXPECT_EQ(TicketsInMaster(), 1);
  }
}

// --- Prepayment and hand-over -----------------------------------------------------------

TEST_F(DropInFlow, ThePrepaymentCanBeDeclinedAndTheDropInGoesOn) {
  // Tags and printing on: the station's missing tag printer is told (Esc goes on), then the
  // printer is readied with <->, then the next customer.
  auto prepare = [this] {
    ctx->config.StationFlags[12] = 0;
    ctx->config.StationFlags[18] = 0;
  };
  const Keys upToPayment = kOkafor + Keys{K(kCr)} + kTicket;
  const Keys tagsAndPrinting = {K(kEsc), K(kHyphen)};
  prepare();
  EXPECT_EQ(Run(upToPayment), 99);
  ASSERT_EQ(Row(25).rfind("PAYMENT? $$", 0), 0u) << Row(25);
  const std::string saved = FileBytes("OB04.TRN");
  const std::string customers = FileBytes("OB01.MAS");
  ASSERT_EQ(TransactionsInBytes(saved).size(), 1u);
  struct Case {
    const char* name;
    Keys atPayment;
    bool paid;
  } cases[] = {
      {"Esc, then N at the void question", {K(kEsc), T("N")}, false},
      {"a payment of 0", {T("0"), K(kCr)}, false},
      {"a payment of 0.00", {T("0.00"), K(kCr)}, false},
      {"the balance paid", kPrepay, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    prepare();
    EXPECT_EQ(Run(upToPayment + c.atPayment + tagsAndPrinting), 99);
    EXPECT_EQ(Row(25).rfind("PHONE #", 0), 0u) << Row(25);
    EXPECT_NE(FileBytes("spool/station01.prn").find("1001"), std::string::npos);
    EXPECT_EQ(TicketsInMaster(), 1);
    const CalendarDay day{2026, 12, 22};
    const Takings takings = SumTakings(TransactionsInBytes(FileBytes("OB04.TRN")), day, day);
    if (c.paid) {
      EXPECT_EQ(SavedTicket(1).PrepaidAmount, -SavedTicket(1).TicketTotal);
      EXPECT_EQ(takings.Method("1").prepayments.count, 1);
      EXPECT_EQ(takings.Method("1").Taken(), SavedTicket(1).TicketTotal);
      continue;
    }
    // Nothing posted, nothing counted in the takings, the ticket and customer untouched.
    EXPECT_EQ(FileBytes("OB04.TRN"), saved);
    EXPECT_EQ(FileBytes("OB01.MAS"), customers);
    EXPECT_TRUE(SavedTicket(1).PrepaidAmount.IsZero());
    EXPECT_EQ(takings.Method("1").prepayments.count, 0);
    EXPECT_TRUE(takings.Method("1").Taken().IsZero());
    EXPECT_TRUE(takings.stations.empty());
  }
  // Esc, then Y: the ticket is voided and asked for again.
  SetUp();
  EXPECT_EQ(Run(upToPayment + Keys{K(kEsc), T("Y")}), 99);
  EXPECT_EQ(Row(25).rfind("Select Ticketing Department", 0), 0u) << Row(25);
  EXPECT_EQ(Row(23), "DROP IN 1 OF 1 VOIDED");
  EXPECT_EQ(SavedTicket(1).TicketStatus, kTicketVoided);
  ExpectShopConsistent(dir);
}

TEST_F(DropInFlow, AfterAPickUpTheDropInIsItsOwnAgain) {
  // The pick-up of the customer before any ticket (none found, Esc), then Esc at the ticket
  // count; or the pick-up of the ticket just saved (its list, Esc).
  const Keys lastConfirm = kOkafor + Keys{K(kCr), T("1")} + kPants + Keys{K(kCr), K(kCr)};
  struct Before {
    const char* name;
    Keys keys;
  } befores[] = {
      {"a fresh drop-in", {}},
      {"after the pick-up before a ticket", kOkafor + Keys{K(kCr), K(kTab), K(kEsc), K(kEsc)}},
      {"after the pick-up of the ticket saved", lastConfirm + Keys{K(kTab)} + kPrepay + Keys{K(kEsc)}},
  };
  for (const Before& b : befores) {
    SCOPED_TRACE(b.name);
    // A new phone number: no "Not Found", the new customer's name is asked.
    SetUp();
    EXPECT_EQ(Run(b.keys + Keys{T("5559876")}), 99);
    EXPECT_EQ(Row(25).rfind("LAST,FIRST NAME", 0), 0u) << Row(25);
    EXPECT_EQ(console->Text(21, 32, 13), "NEW CUSTOMER?");
    EXPECT_EQ(Row(22), "<Esc>");
    EXPECT_EQ(console->Text(1, 33, 17), " DROP-IN TICKETS ");
    EXPECT_EQ(ctx->shell.ActivityCode, 1);
    // Name look-alikes offer to add the customer; Tab makes a new one.
    SetUp();
    EXPECT_EQ(Run(b.keys + Keys{K(kPlus), T("OKAFOR,"), K(kCr)}), 99);
    EXPECT_EQ(Row(22), "<Tab>=Add This Customer         <Esc>");
    SetUp();
    EXPECT_EQ(Run(b.keys + Keys{K(kPlus), T("OKAFOR,JOHN"), K(kCr)}), 99);
    EXPECT_EQ(Row(21), "NEW CUSTOMER");
  }
}

// --- Saved bytes ------------------------------------------------------------------------

TEST_F(DropInFlow, TheSavedTicketAndItsPostingHoldWhatTheClerkTyped) {
  // New customer DOE JANE, one ticket: pants in blue (code 2) with stripes (code 1), due in
  // the morning two days on, location a12; its balance prepaid in cash.
  EXPECT_EQ(Run(kNewByPhone + Keys{K(kCr), T("1"), T("2"), T("1"), T("5"), T("2"), K(kTab), K(kTab), T("+"), K(kCr),
                                   T("a12"), K(kCr), T("+")} + kPrepay + Keys{K(kEsc)}),
            -1);
  const std::string bytes = ReadRecord(*ctx, kTicketMasterFile, 1);
  ASSERT_EQ(bytes.size(), 256u);
  auto int16 = [](int value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; };
  const std::string dec4One = "\x41\x10\x00\x00"s, dec4Price = "\x41\x59\x50\x00"s, dec4Tax = "\x40\x49\x00\x00"s,
                    dec4Total = "\x41\x64\x40\x00"s, dec4Prepaid = "\xC1\x64\x40\x00"s;
  const std::string header = int16(1) + "5559876   " + "  1001" + "DOE    JAN" + int16(0) + "1222260930" + int16(1) +
                             "1222260930" + int16(1) + std::string(10, ' ') + int16(0) + "A12   " + "12242606" +
                             dec4Prepaid + dec4One + dec4Tax + dec4Total;
  EXPECT_EQ(bytes.substr(0, 96), header);
  const std::string slot1 = int16(2) + int16(2) + int16(2) + int16(1) + dec4Price + int16(1) + int16(1);
  EXPECT_EQ(bytes.substr(96, 16), slot1);
  EXPECT_EQ(bytes.substr(112), std::string(144, '\0'));
  // Its drop-in posting, every value of the record; the prepayment is posted beside it.
  ResolveFileParameters(*ctx, kTransactionEntry);
  OpenKeyedFile(*ctx, 0, kTransactionFile);
  const auto postings = testing::IndexEntries(*ctx, kTransactionFile, 1);
  ASSERT_EQ(postings.size(), 2u);
  const auto dropIn = std::find_if(postings.begin(), postings.end(), [](const auto& e) { return e.first == "10  1001"; });
  ASSERT_NE(dropIn, postings.end());
  const std::string posted = ReadRecord(*ctx, kTransactionFile, dropIn->second);
  const std::string values = "\"DOE    JAN\",\"10  1001\",\"1\",\"0\",\"  1001\",\"5559876   \",\"1222260930\",\"1\","
                             "\"A12\",\"1\",\"1\",\"0.49\",\"6.44\",\"0\",\"0\",\"1\",\"\",\"\",\"1\",\"\",\"\",\"\",\"0\"";
  EXPECT_EQ(posted.substr(0, values.size()), values);
  EXPECT_EQ(posted.find_first_not_of(' ', values.size()), std::string::npos);
  CloseDataFile(*ctx, kTransactionFile);
  FileCommand(*ctx, "K", kTransactionFile);
  ExpectShopConsistent(dir);
}

TEST_F(DropInFlow, TheNextCustomersDropInPostingCarriesNoPaymentOfTheCustomerBefore) {
  // The first customer prepays by check 123, 20.00 handed over; the drop-in goes on to the
  // next customer, whose ticket is saved (the script ends at that customer's payment).
  const Keys checkPrepay = {K(kCr), T("2"), T("123"), K(kCr), T("20"), K(kCr), K(kCr), K(kPlus)};
  EXPECT_EQ(Run(kOkafor + Keys{K(kCr)} + kTicket + checkPrepay + kOkafor + Keys{K(kCr)} + kTicket), 99);
  EXPECT_EQ(Row(25).rfind("PAYMENT? $$", 0), 0u) << Row(25);
  const auto postings = PostingsByKey();
  ASSERT_EQ(postings.size(), 3u);
  const TransactionRecord& prepaid = postings.at("60  1001");
  EXPECT_EQ(prepaid.PayMethod, "2");
  EXPECT_EQ(prepaid.PayReference, std::string(13, ' ') + "123");
  EXPECT_EQ(prepaid.AmountTendered, *Decimal::Parse("20"));
  EXPECT_EQ(prepaid.ChangeGiven, *Decimal::Parse("13.56")) << prepaid.ChangeGiven.ToText();
  for (const char* key : {"10  1001", "10  1002"}) {
    SCOPED_TRACE(key);
    const TransactionRecord& dropIn = postings.at(key);
    EXPECT_EQ(dropIn.PayMethod, "");
    EXPECT_EQ(dropIn.PayReference, "");
    EXPECT_TRUE(dropIn.AmountTendered.IsZero()) << dropIn.AmountTendered.ToText();
    EXPECT_TRUE(dropIn.ChangeGiven.IsZero()) << dropIn.ChangeGiven.ToText();
  }
}

TEST_F(DropInFlow, ACardNumberIsKeptOnlyMaskedAndACheckNumberAsTyped) {
  // The balance prepaid by card or by check, exact tender; then the ticket is printed and the
  // drop-in goes on to the next customer. Every screen after the number is taken is kept.
  const std::string number = "4111111111111111";
  struct Case {
    const char* method;
    std::string reference;
  } cases[] = {{"3", "************1111"}, {"2", number}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    SetUp();
    ctx->config.StationFlags[12] = 0;
    for (const Key& k : kOkafor + Keys{K(kCr)} + kTicket + Keys{K(kCr), T(c.method), T(number)}) {
      if (k.typed) console->Type(k.text);
      else console->PushKeys({k.text});
    }
    std::vector<std::string> screens;
    auto keep = [&] { screens.push_back(console->Dump()); };
    for (const char* key : {kCr, kCr, kCr, kPlus, kHyphen}) {
      console->PushWaitWithoutKey(keep);
      console->PushKeys({key});
    }
    console->PushWaitWithoutKey(keep);
    EXPECT_EQ(RunUntilEnd(DropInTickets).exitStatus, 99);
    ASSERT_EQ(screens.size(), 6u);
    EXPECT_EQ(Trim(screens.back().substr(24 * 81, 80)).rfind("PHONE #", 0), 0u);
    // The prepayment's posting, from the bytes of the transaction file.
    const std::string trn = FileBytes("OB04.TRN");
    EXPECT_NE(trn.find("\"" + c.reference + "\""), std::string::npos) << trn;
    EXPECT_EQ(PostingsByKey().at("60  1001").PayReference, c.reference);
    EXPECT_EQ(FileBytes("spool/station01.prn").find(number), std::string::npos);
    if (c.reference == number) continue;
    // A card number: nowhere whole, on no later screen and in no file of the shop.
    for (size_t i = 0; i < screens.size(); ++i) EXPECT_EQ(screens[i].find(number), std::string::npos) << i;
    for (const auto& file : std::filesystem::recursive_directory_iterator(dir)) {
      if (!file.is_regular_file()) continue;
      std::ifstream in(file.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(bytes.find(number), std::string::npos) << file.path();
    }
  }
}

TEST_F(DropInFlow, EveryDepartmentsTicketAgreesOnItsTaxWhereverItIsTotalled) {
  // The demo's tax codes 1 (8.25 %), 2 (6.25 %) and 3 (6.5 %), and 0 (none), spread over the
  // departments; each ticket is saved, prepaid in full, printed, and shown in detail again.
  struct DepartmentTax {
    int position, taxCode;
  } const codes[] = {{1, 1}, {2, 0}, {3, 2}, {5, 3}, {6, 2}};
  // At the hub: the department, then a line (from another department after Left).
  struct Case {
    const char* name;
    Keys keys;
    const char* tax;
    const char* total;
  } cases[] = {
      {"dry cleaning, code 1: pants 5.95", {T("1"), T("2"), T("1"), K(kCr), K(kCr), K(kTab)}, "0.49", "6.44"},
      {"shirt laundry, no tax: a shirt 2.95", {T("2"), T("1"), T("1"), K(kCr), K(kCr), K(kTab)}, "0", "2.95"},
      {"alterations, code 2: a hem 12.00", {T("3"), T("1"), T("1"), K(kCr), K(kCr), K(kTab)}, "0.75", "12.75"},
      {"household, code 3: a comforter 22.00", {T("5"), T("1"), T("1"), K(kCr), K(kCr), K(kTab)}, "1.43", "23.43"},
      {"leather, code 2: a jacket 45.00", {T("6"), T("1"), T("1"), K(kCr), K(kCr), K(kTab)}, "2.81", "47.81"},
      // A dry-cleaning line bears tax by its own department, at the rate of the ticket's.
      {"alterations with dry-cleaning pants", {T("3"), K(kLeft), T("1"), T("2"), T("1"), K(kCr), K(kCr), K(kTab)},
       "0.37", "6.32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const DepartmentTax& d : codes) {
      RecordValues v = Department(d.position);
      v.SetInteger(department_value::kTaxCode, d.taxCode);
      std::string error;
      ASSERT_TRUE(WriteRecordValues(*ctx, kDepartmentFile, d.position, v, error)) << error;
    }
    ctx->config.StationFlags[12] = 0;
    ASSERT_EQ(Run(kOkafor + Keys{K(kCr)} + c.keys + kDueLocationSave + kPrepay + Keys{K(kHyphen)}), 99);
    ASSERT_EQ(Row(25).rfind("PHONE #", 0), 0u) << Row(25);
    const Decimal tax = *Decimal::Parse(c.tax), total = *Decimal::Parse(c.total);
    // The stored record.
    const TicketRecord stored = SavedTicket(1);
    EXPECT_EQ(stored.SalesTax, tax) << stored.SalesTax.ToText();
    EXPECT_EQ(stored.TicketTotal, total) << stored.TicketTotal.ToText();
    EXPECT_EQ(stored.PrepaidAmount, -total);
    // The drop-in's posting and the prepayment's.
    const auto postings = PostingsByKey();
    ASSERT_EQ(postings.size(), 2u);
    for (const auto& [key, r] : postings) {
      SCOPED_TRACE("posting " + r.TransactionCode);
      EXPECT_EQ(r.PostedAmount, total) << r.PostedAmount.ToText();
      EXPECT_EQ(r.TaxPart, tax) << r.TaxPart.ToText();
    }
    // The printed ticket: its tax, and the whole total prepaid.
    const std::string printed = FileBytes("spool/station01.prn");
    EXPECT_EQ(printed.find("SALES TAX ") != std::string::npos, !tax.IsZero());
    if (!tax.IsZero()) {
      EXPECT_NE(printed.find("SALES TAX " + RightJustified(c.tax, 10)), std::string::npos) << printed;
    }
    EXPECT_NE(printed.find("PREPAID  " + RightJustified("-" + std::string(c.total), 10)), std::string::npos)
        << printed;
    // The ticket detail works the totals out again from the lines.
    ReadCustomer(*ctx, okafor);
    ReadTicket(*ctx, 1);
    ShowTicketDetail(*ctx, 0);
    EXPECT_EQ(ctx->ticket.SalesTax, tax) << ctx->ticket.SalesTax.ToText();
    EXPECT_EQ(ctx->ticket.TicketTotal, total) << ctx->ticket.TicketTotal.ToText();
    if (!tax.IsZero()) {
      const std::string& taxRow = ctx->menu.MenuText[13][1];
      EXPECT_EQ(taxRow.substr(taxRow.size() - 12), "Tax" + RightJustified(c.tax, 8) + " ") << taxRow;
    }
    TearDown();
  }
}

// --- The counter lock -------------------------------------------------------------------

class CounterLockFlow : public DropInFlow {
 protected:
  // The current ticket as item entry leaves it, for a save called on its own.
  void PrepareTicket() {
    ClearTicket(*ctx);
    ReadCustomer(*ctx, okafor);
    auto& line = ctx->ticket.ItemTable[1];
    line[CategoryNumber] = 2;
    line[ItemNumber] = 1;
    line[ItemPieces] = 1;
    line[ItemDepartment] = 1;
    ctx->ticket.ItemPrice[1] = *Decimal::Parse("5.95");
    ctx->ticket.DiscountRate = Decimal::FromInteger(1);
    ctx->dropIn.Department = 1;
  }
  // After a cut that stands for a kill: the station as it starts again, nothing of the
  // transaction it was in but what reached the files.
  void AsIfStartedAgain() {
    ctx->intent = IntentState{};
    ctx->files.inTransaction = false;
    ClearSet(*ctx);
  }
};

TEST_F(CounterLockFlow, ASaveWithoutTheLockFailsAndWritesNothing) {
  PrepareTicket();
  NetworkShell* network = ctx->os.network;
  ctx->os.network = nullptr;  // no lock service at all
  console->PushKeys({kEsc});
  EXPECT_EQ(RunUntilEnd(SaveTicket).exitStatus, -1);
  ctx->os.network = network;
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(Row(22), Trim(kCounterLockFailedMessage));
  EXPECT_EQ(TicketsInMaster(), 0);
  EXPECT_EQ(Counter(kTicketCounterRecord), " 1001");
  EXPECT_EQ(console->KeysLeft(), 0);  // the clerk read it and pressed Esc
}

TEST_F(CounterLockFlow, ATypedNumberSavedElsewhereMeanwhileIsNotSavedAgain) {
  // Another clerk's ticket 777 of WEDDING GOWNS went in after this one's number was checked.
  PrepareTicket();
  ctx->dropIn.Department = 9;
  ctx->ticket.TicketNumber = "777";
  RunUntilEnd(SaveTicket);
  ASSERT_EQ(ctx->screen.FieldResult, "");
  PrepareTicket();
  ctx->dropIn.Department = 9;
  ctx->ticket.TicketNumber = "777";
  console->PushKeys({kEsc});
  EXPECT_EQ(RunUntilEnd(SaveTicket).exitStatus, -1);
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(Row(22), "* WEDDING GOWNS Ticket 777 Already Dropped In - Ticket Not Saved *");
  EXPECT_EQ(TicketsInMaster(), 1);
  EXPECT_EQ(testing::CheckDropIns(*ctx, 9).problem, "");
}

TEST_F(CounterLockFlow, ASaveWaitsForAnotherStationsSaveWithTheStandByMessage) {
  PrepareTicket();
  testing::StationProcess other(dir, 2);
  ASSERT_TRUE(other.Started());
  ASSERT_EQ(other.Ask("open 13 256 C:OB13.MAS"), "ok");
  ASSERT_EQ(other.Ask("log 13 20"), "status 0");
  ASSERT_EQ(other.Ask("lock 0"), "status 0");
  std::thread save([&] { RunUntilEnd(SaveTicket); });
  // The other station lets go only once this one is asleep on the lock.
  ASSERT_TRUE(testing::WaitUntil([&] {
    return Row(22) == Trim(kCounterLockedMessage) && testing::LockWaiterOn(dir + "/locks/records/COB13----MAS.lock");
  }));
  EXPECT_EQ(TicketsInMaster(), 0);
  other.Send("clearset");
  save.join();
  EXPECT_EQ(ctx->screen.FieldResult, "");
  EXPECT_EQ(TicketsInMaster(), 1);
  EXPECT_EQ(Counter(kTicketCounterRecord), " 1002");
}

TEST_F(CounterLockFlow, WhatGoesWrongInASaveIsToldOnceTheOtherStationsMaySaveAgain) {
  // A transaction index that cannot be opened: the posting fails, and the save with it.
  PrepareTicket();
  std::ofstream(dir + "/OB04.MAP", std::ios::trunc) << "not a map\n";
  testing::StationProcess other(dir, 2);
  ASSERT_TRUE(other.Started());
  ASSERT_EQ(other.Ask("open 13 256 C:OB13.MAS"), "ok");
  std::string shown, otherLock;
  console->PushWaitWithoutKey([&] {
    // While the clerk reads the first message, another station takes the counter lock.
    shown = Row(22);
    ASSERT_EQ(other.Ask("log 13 20"), "status 0");
    otherLock = other.Ask("lock 0");
    other.Ask("clearset");
  });
  for (int i = 0; i < 6; ++i) console->PushKeys({kEsc});
  EXPECT_EQ(RunUntilEnd(SaveTicket).exitStatus, -1);
  // Told in the counter's own words, not as the index's code.
  EXPECT_EQ(shown, "* Disk Error - Ticket Not Saved *");
  EXPECT_EQ(otherLock, "status 0");
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(TicketsInMaster(), 0);
  EXPECT_TRUE(ctx->screen.held.texts.empty());
  EXPECT_EQ(ctx->screen.held.holds, 0);
}

// --- A save cut short -------------------------------------------------------------------

TEST_F(CounterLockFlow, ASaveCutShortAtAnyWriteOrSyncIsUndoneWhole) {
  // The save is cut at every write and sync of a record file in turn: killed there (the
  // station's next transaction undoes it), or that one operation refused by the disk (the
  // save undoes itself and says so). Either way no part of the ticket is left, the shop
  // holds together, and the next save is whole.
  for (RecordOperationCut::How how : {RecordOperationCut::How::kKill, RecordOperationCut::How::kFail}) {
    const bool kill = how == RecordOperationCut::How::kKill;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(kill ? "killed" : "refused") + " at operation " + std::to_string(at));
      SetUp();
      PrepareTicket();
      bool cut = false;
      {
        RecordOperationCut cutter(at, how);
        if (!kill) console->PushKeys({kEsc});
        const ProgramEnd end = RunUntilEnd(SaveTicket);
        cut = cutter.Cut();
        if (cut && kill) EXPECT_EQ(end.exitStatus, RecordOperationCut::kCutExitStatus);
      }
      if (!cut) {
        // Every operation of the save has had its turn.
        EXPECT_EQ(ctx->screen.FieldResult, "");
        TearDown();
        break;
      }
      // Cut once the commit mark had reached the log (at the done mark written after it): the
      // save is whole. A refused write is told: whole only when the clerk was told it is saved.
      const bool committed =
          kill ? FileBytes("TKXACT.001").rfind("D|", 0) == 0 : ctx->screen.FieldResult.empty();
      if (!kill && !committed) {
        // A counter that cannot be advanced gives no number; anything after that is a disk error.
        EXPECT_EQ(ctx->screen.FieldResult, "ESC");
        EXPECT_EQ(Row(22), at == 1 ? "* Error Sequential Ticket Number=0 *" : "* Disk Error - Ticket Not Saved *");
      }
      AsIfStartedAgain();
      CheckUnfinishedSave(*ctx);
      EXPECT_EQ(TicketsInMaster(), committed ? 1 : 0);
      EXPECT_EQ(testing::CheckDropIns(*ctx, 1).problem, "");
      ExpectShopConsistent(dir);
      // The next save is whole and takes a number never given before.
      PrepareTicket();
      EXPECT_EQ(RunUntilEnd(SaveTicket).message, "returned");
      EXPECT_EQ(ctx->screen.FieldResult, "");
      const testing::DropInCheck check = testing::CheckDropIns(*ctx, 1);
      EXPECT_EQ(check.problem, "");
      EXPECT_EQ(check.tickets, committed ? 2 : 1);
      ExpectShopConsistent(dir);
      TearDown();
    }
  }
}

TEST_F(CounterLockFlow, ASaveKilledPartWayIsUndoneAndToldOnce) {
  // Killed right after the ticket's keys and record went in: the next transaction of the
  // station says what it undid, once.
  for (int at = 1;; ++at) {
    SetUp();
    PrepareTicket();
    bool cut = false;
    {
      RecordOperationCut cutter(at, RecordOperationCut::How::kKill);
      RunUntilEnd(SaveTicket);
      cut = cutter.Cut();
    }
    AsIfStartedAgain();
    if (!cut) FAIL() << "the ticket record was never written";
    if (TicketsInMaster() == 0) {
      TearDown();
      continue;
    }
    CheckUnfinishedSave(*ctx);
    EXPECT_EQ(Row(22), "* Unfinished Drop-In Of Station 1 Undone *");
    EXPECT_EQ(TicketsInMaster(), 0);
    ShowMessage(*ctx, "");
    CheckUnfinishedSave(*ctx);
    EXPECT_EQ(Row(22), "");
    TearDown();
    break;
  }
}

// A save whose commit mark is on the disk, found by a station started again. Killed after
// its mark, in the same boot of the machine, it is kept whatever its records hold since;
// after a power cut (another boot), it is kept without a word when every change of it is on
// the disk, also when another station has changed one since, and undone and told when one
// is lost.
TEST_F(CounterLockFlow, ASaveFoundCommittingIsKeptUnlessAPowerCutTookAChangeOfIt) {
  enum class After { kNothing, kTicketChanged, kTicketLost, kPostingLost };
  struct Case {
    const char* name;
    bool sameBoot;
    After after;
    bool kept;
  };
  const Case cases[] = {
      {"killed: every change on the disk", true, After::kNothing, true},
      {"killed: the ticket's record blank since", true, After::kTicketLost, true},
      {"power cut: every change on the disk", false, After::kNothing, true},
      {"power cut: the ticket changed since by another station", false, After::kTicketChanged, true},
      {"power cut: the ticket's record lost", false, After::kTicketLost, false},
      {"power cut: the posting's record lost", false, After::kPostingLost, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PrepareTicket();
    ASSERT_EQ(RunUntilEnd(SaveTicket).message, "returned");
    // The log as the station left it when it stopped right after its commit mark.
    std::string header = FileBytes("TKXACT.001").substr(0, 4096);
    header.resize(header.find('\0'));
    ASSERT_EQ(header, "D|1|Drop-In|" + BootId());
    header = "D|1|Drop-In|" + (c.sameBoot ? BootId() : std::string("another-boot"));
    header.resize(4096, '\0');
    const int ticketRecord = ctx->ticket.CurrentTicketRecord;
    std::string file = "OB02.MAS", bytes(kTicketRecordLength, '\0');
    int record = ticketRecord;
    if (c.after == After::kTicketChanged) {
      TicketRecord changed = SavedTicket(ticketRecord);
      changed.Location = "C9";
      ASSERT_TRUE(EncodeTicket(changed, bytes));
    } else if (c.after == After::kPostingLost) {
      ResolveFileParameters(*ctx, kTransactionEntry);
      OpenKeyedFile(*ctx, 0, kTransactionFile);
      const auto keys = testing::IndexEntries(*ctx, kTransactionFile, 1);
      CloseDataFile(*ctx, kTransactionFile);
      FileCommand(*ctx, "K", kTransactionFile);
      ASSERT_EQ(keys.size(), 1u);
      file = "OB04.TRN";
      record = keys.front().second;
      bytes.assign(256, '\0');
    }
    auto overwrite = [&](const std::string& name, long at, const std::string& with) {
      std::fstream f(dir + "/" + name, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(at);
      f.write(with.data(), static_cast<std::streamsize>(with.size()));
    };
    overwrite("TKXACT.001", 0, header);
    if (c.after != After::kNothing) overwrite(file, static_cast<long>(record - 1) * static_cast<long>(bytes.size()), bytes);
    AsIfStartedAgain();
    ShowMessage(*ctx, "");
    CheckUnfinishedSave(*ctx);
    EXPECT_EQ(Row(22), c.kept ? "" : "* Unfinished Drop-In Of Station 1 Undone *");
    EXPECT_EQ(TicketsInMaster(), c.kept ? 1 : 0);
    EXPECT_EQ(PostingsByKey().size(), c.kept ? 1u : 0u);
    if (c.after == After::kTicketChanged) {
      EXPECT_EQ(Trim(SavedTicket(ticketRecord).Location), "C9");
    }
    EXPECT_EQ(FileBytes("TKXACT.001").substr(0, 2), "0|");
    if (c.after == After::kNothing || c.after == After::kTicketChanged || !c.kept) ExpectShopConsistent(dir);
    TearDown();
  }
}

// Another station killed part-way through a transaction leaves a record half made, and its
// locks go with it: a transaction of this station that begins after that undoes what the
// other left first and is refused, for what it read may be half made; the next one goes on.
TEST_F(CounterLockFlow, ATransactionLeftHalfMadeByAStationThatStoppedIsUndoneBeforeTheNextBegins) {
  PrepareTicket();
  ASSERT_EQ(RunUntilEnd(SaveTicket).message, "returned");
  const int record = ctx->ticket.CurrentTicketRecord;
  const std::string made = FileBytes("OB02.MAS").substr(static_cast<size_t>(record - 1) * kTicketRecordLength,
                                                        kTicketRecordLength);
  // Station 2 (not running) had racked the ticket at B7 when it stopped: its log in flight.
  TicketRecord racked = SavedTicket(record);
  racked.Location = "B7";
  std::string half;
  ASSERT_TRUE(EncodeTicket(racked, half));
  auto hex = [](const std::string& bytes) {
    std::string out;
    for (unsigned char ch : bytes) {
      out += "0123456789ABCDEF"[ch >> 4];
      out += "0123456789ABCDEF"[ch & 15];
    }
    return out;
  };
  std::string header = "1|5|Rack", entry = "5|W|2|" + std::to_string(record) + "|0|||" + hex(made) + "|" + hex(half);
  header.resize(4096, '\0');
  entry.resize(4096, '\0');
  std::ofstream(dir + "/TKXACT.002", std::ios::binary) << header << entry;
  std::fstream master(dir + "/OB02.MAS", std::ios::in | std::ios::out | std::ios::binary);
  master.seekp(static_cast<std::streamoff>(record - 1) * kTicketRecordLength);
  master.write(half.data(), static_cast<std::streamsize>(half.size()));
  master.close();
  ShowMessage(*ctx, "");
  console->PushKeys({kEsc});
  bool begun = true;
  EXPECT_EQ(RunUntilEnd([&](Context& c) { begun = BeginIntent(c, "Rack"); }).message, "returned");
  EXPECT_FALSE(begun);
  EXPECT_EQ(Row(22), "* Unfinished Rack Of Station 2 Undone *");
  EXPECT_EQ(console->KeysLeft(), 0);  // told, and Esc awaited
  EXPECT_EQ(Trim(SavedTicket(record).Location), "");
  EXPECT_EQ(FileBytes("TKXACT.002").substr(0, 2), "0|");
  ASSERT_TRUE(BeginIntent(*ctx, "Rack"));
  EXPECT_TRUE(UndoIntent(*ctx));
  ExpectShopConsistent(dir);
}

// A save of a ticket complete from its drop-in, killed at each of its writes: the save
// undone queues no ready notice (no customer is told of a ticket not kept); the save whole
// queues exactly one, with the ticket's number, location and balance.
TEST_F(CounterLockFlow, AReadyNoticeOnlyForASaveKeptWhole) {
  for (int at = 1;; ++at) {
    SCOPED_TRACE("killed at write " + std::to_string(at));
    SetUp();
    PrepareTicket();
    ctx->ticket.Location = "B7";
    ctx->ticket.CompleteStamp = "1222260930";
    bool cut = false;
    {
      RecordOperationCut cutter(at, RecordOperationCut::How::kKill);
      RunUntilEnd(SaveTicket);
      cut = cutter.Cut();
    }
    const std::string number = Trim(ctx->ticket.TicketNumber);
    // Killed at the done mark written after the commit and the notice: the save is whole.
    const bool committed = FileBytes("TKXACT.001").rfind("D|", 0) == 0;
    AsIfStartedAgain();
    CheckUnfinishedSave(*ctx);
    if (cut && !committed) {
      EXPECT_EQ(TicketsInMaster(), 0);
      EXPECT_FALSE(std::filesystem::exists(dir + "/" + kNoticeOutboxFile));
      TearDown();
      continue;
    }
    EXPECT_EQ(TicketsInMaster(), 1);
    CheckedLines lines;
    std::string error;
    ASSERT_TRUE(ReadCheckedLines(dir + "/" + kNoticeOutboxFile, lines, error)) << error;
    ASSERT_EQ(lines.lines.size(), 1u);
    ReadyNotice notice;
    ASSERT_TRUE(DecodeOutboxLine(lines.lines[0], notice));
    EXPECT_EQ(notice.id, number + "-1-1222260930");
    EXPECT_EQ(notice.location, "B7");
    EXPECT_EQ(notice.balance, "6.44");  // 5.95 and its tax
    EXPECT_EQ(notice.pieces, 1);
    TearDown();
    if (!cut) break;
  }
}

}  // namespace
}  // namespace tk
