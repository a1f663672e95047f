// Tests of the demo tickets as init writes them, read back through the counter's own routines:
// every record decoded and found again by each of its three keys, its stored totals those of
// the one totals routine, the kinds of tickets the README points to, dates around an init day
// at the turn of a year, and the daily transactions that tell each ticket's history.
#include "demo_tickets.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "data/ticket_totals.h"
#include "data/transaction_record.h"
#include "platform/sequential_file.h"
#include "shop_context.h"
#include "shop_files.h"
#include "station/data_files.h"
#include "text/dates.h"
#include "text/text_justify.h"
#include "ui/date_time.h"

namespace tk {
namespace {

// The shop is written on 2 January 2027, so tickets of a few days before are of 2026.
constexpr const char* kInitMoment = "2027-01-02 08:00";
constexpr const char* kToday = "010227";

class DemoTickets : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-demo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const char* saved = std::getenv("TK_NOW");
    const std::string kept = saved ? saved : "";
    setenv("TK_NOW", kInitMoment, 1);
    std::string error;
    const bool written = WriteDemoConfiguration(dir, error);
    if (saved) setenv("TK_NOW", kept.c_str(), 1);
    else unsetenv("TK_NOW");
    ASSERT_TRUE(written) << error;
    ASSERT_TRUE(OpenShop(shop, dir, error)) << error;
    LoadDepartments(ctx);
    OpenTicketMaster(ctx);
    OpenCustomerMaster(ctx);
    ASSERT_EQ(ctx.index.IndexStatus, 0);
    for (int record = 1; record <= DataFile(ctx, kTicketMasterFile)->file.RecordCount(); ++record) {
      ReadTicket(ctx, record);
      tickets.push_back(ctx.ticket);
      tickets.back().CurrentTicketRecord = record;
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Reads the customer of a code; false when it is not on file.
  bool ReadCustomerOf(const std::string& code) {
    ctx.index.IndexKeyNumber = "1";
    KeyedCommand(ctx, "S", kCustomerMasterFile, code);
    if (ctx.index.IndexStatus != 0) return false;
    ReadCustomer(ctx, ctx.index.IndexRecord);
    return true;
  }
  // The records whose key of a key number is exactly a text (key 3, the name key, is shared
  // by a customer's tickets).
  std::set<int> RecordsOfKey(int keyNumber, const std::string& key) {
    std::set<int> records;
    ctx.index.IndexKeyNumber = std::to_string(keyNumber);
    KeyedCommand(ctx, "S", kTicketMasterFile, key);
    while (ctx.index.IndexStatus == 0) {
      int position = 1;
      ReadFoundKey(ctx, position, static_cast<int>(key.size()) + 1);
      if (ctx.index.FoundKey != key) break;
      records.insert(ctx.index.IndexRecord);
      NextKeyCommand(ctx, "A", kTicketMasterFile, key);
    }
    return records;
  }
  static std::string Sortable(const std::string& stamp) {
    std::string date;
    SortableDate(stamp.substr(0, 6), date);
    return date + stamp.substr(6);
  }
  static bool Set(const std::string& stamp) { return !Trim(stamp).empty() && stamp.substr(4, 2) != "00"; }

  std::string dir;
  ShopContext shop;
  Context& ctx = shop.ctx;
  std::vector<TicketState> tickets;
};

TEST_F(DemoTickets, EveryTicketIsFoundByEachOfItsKeysWithTheTotalsOfItsLines) {
  ASSERT_GE(tickets.size(), 8u);
  for (TicketState t : tickets) {
    SCOPED_TRACE("ticket " + t.TicketNumber + " record " + std::to_string(t.CurrentTicketRecord));
    for (int key = 1; key <= 3; ++key) {
      std::string code = t.CustomerCode, number = t.TicketNumber, nameKey = t.NameKey;
      BuildTicketKeys(ctx, key, t.TicketStatus, code, number, nameKey, t.DepartmentIndex);
      EXPECT_TRUE(RecordsOfKey(key, ctx.ticket.TicketKey).count(t.CurrentTicketRecord)) << "key " << key;
    }
    // The customer is on file under the ticket's code and name key.
    ASSERT_TRUE(ReadCustomerOf(t.CustomerCode));
    std::string nameKey;
    MakeNameKey(ctx.customer.LastName, ctx.customer.FirstName, nameKey);
    EXPECT_EQ(t.NameKey, nameKey);
    // Stored as the drop-in saves it: totals of the one routine, pieces of its lines.
    const TicketTotals totals = ComputeTicketTotals(ctx, t, ctx.customer.TaxCode);
    EXPECT_EQ(t.SalesTax, totals.SalesTax);
    EXPECT_EQ(t.TicketTotal, totals.TicketTotal);
    EXPECT_GT(totals.ItemTotal, Decimal());
    EXPECT_GT(t.TicketPieces, 0);
    EXPECT_GE(t.ItemTable[2][ItemNumber], 1) << "two lines at least";
    EXPECT_TRUE(IsDepartmentUsed(ctx, t.DepartmentIndex + 1));
    // A prepayment is never more than the ticket's total.
    EXPECT_LE(-t.PrepaidAmount, t.TicketTotal);
    EXPECT_FALSE(t.PrepaidAmount.IsNegative() && t.TicketStatus != kTicketOpen);
  }
}

TEST_F(DemoTickets, KindsOfTicketsAtDatesAroundTheInitDay) {
  int open = 0, completed = 0, prepaid = 0, pickedUp = 0, voided = 0, withDiscount = 0, surcharged = 0;
  int dueBefore = 0, dueToday = 0, dueAfter = 0;
  std::set<int> openDepartments, lineDepartments;
  std::map<std::string, std::set<int>> openNumbers;
  std::string today;
  SortableDate(kToday, today);
  for (const TicketState& t : tickets) {
    SCOPED_TRACE("ticket " + t.TicketNumber);
    // Every stamp names a real day, and they follow each other: drop-in, complete, close.
    std::string shown = t.DropInStamp.substr(0, 6);
    ShowDate(ctx, shown);
    EXPECT_NE(ctx.date.DateShown, "00/00/00");
    EXPECT_LE(Sortable(t.DropInStamp), today + "0800");
    const std::string& before = Set(t.CompleteStamp) ? t.CompleteStamp : t.DropInStamp;
    EXPECT_LE(Sortable(t.DropInStamp), Sortable(before));
    if (Set(t.CloseStamp)) {
      EXPECT_LE(Sortable(before), Sortable(t.CloseStamp));
    }
    EXPECT_EQ(Set(t.CloseStamp), t.TicketStatus != kTicketOpen);
    const bool located = !Trim(t.Location).empty();
    EXPECT_EQ(located, Set(t.CompleteStamp));
    if (t.TicketStatus == kTicketOpen) {
      ++open;
      openDepartments.insert(t.DepartmentIndex + 1);
      openNumbers[Trim(t.TicketNumber)].insert(t.DepartmentIndex + 1);
      std::string due;
      SortableDate(t.DueStamp.substr(0, 6), due);
      (due < today ? dueBefore : due == today ? dueToday : dueAfter) += 1;
      if (located) ++completed;
      if (t.PrepaidAmount.IsNegative()) ++prepaid;
    }
    if (t.TicketStatus == kTicketPickedUp) ++pickedUp;
    if (t.TicketStatus == kTicketVoided) ++voided;
    if (HasDiscount(t)) (t.DiscountRate.IsNegative() ? surcharged : withDiscount) += 1;
    for (int slot = 1; slot <= kTicketItems; ++slot)
      if (t.ItemTable[slot][ItemNumber] > 0) lineDepartments.insert(t.ItemTable[slot][ItemDepartment]);
  }
  EXPECT_GE(open, 4);
  EXPECT_GE(openDepartments.size(), 3u);
  EXPECT_GE(lineDepartments.size(), 4u);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(prepaid, 1);
  EXPECT_EQ(pickedUp, 1);
  EXPECT_EQ(voided, 1);
  EXPECT_GE(withDiscount, 1);
  EXPECT_GE(surcharged, 1);
  EXPECT_GE(dueBefore, 1);
  EXPECT_GE(dueToday, 1);
  EXPECT_GE(dueAfter, 1);
  // One number open in two departments: the counter asks which is meant.
  int twice = 0;
  for (const auto& [number, departments] : openNumbers) twice += departments.size() == 2 ? 1 : 0;
  EXPECT_EQ(twice, 1);
  // Past the turn of the year: some were dropped in during 2026.
  EXPECT_TRUE(std::any_of(tickets.begin(), tickets.end(),
                          [](const TicketState& t) { return t.DropInStamp.substr(4, 2) == "26"; }));
}

TEST_F(DemoTickets, CountersHandOutNoNumberADemoTicketHas) {
  std::set<std::string> numbers;
  for (const TicketState& t : tickets) numbers.insert(t.TicketNumber);
  for (int d = 1; d <= kDepartments; ++d) {
    SCOPED_TRACE(d);
    std::string number;
    if (!IsDepartmentUsed(ctx, d) || !HandOutTicketNumber(ctx, d, number)) continue;
    for (const std::string& taken : numbers) EXPECT_GT(IntegerValueOf(number), IntegerValueOf(taken));
  }
}

TEST_F(DemoTickets, DailyTransactionsTellEachTicketsHistory) {
  ResolveFileParameters(ctx, kTransactionEntry);
  OpenKeyedFile(ctx, 0, kTransactionFile);
  ASSERT_EQ(ctx.index.IndexStatus, 0);
  // Each ticket's postings: its drop-in; its rack location, prepayment, pick-up or void.
  size_t expected = 0;
  for (const TicketState& t : tickets) {
    SCOPED_TRACE("ticket " + t.TicketNumber + " department " + std::to_string(t.DepartmentIndex + 1));
    struct Posting {
      const char* code;
      bool posted;
      std::string stamp;  // empty: only its order is known
      Decimal amount;
      int status;
    } postings[] = {
        {transaction_code::kDropIn, true, t.DropInStamp, t.TicketTotal, kTicketOpen},
        {transaction_code::kPrepayment, t.PrepaidAmount.IsNegative(), "", -t.PrepaidAmount, kTicketOpen},
        {transaction_code::kRack, Set(t.CompleteStamp), t.CompleteStamp, t.TicketTotal, kTicketOpen},
        {transaction_code::kCashPickUp, t.TicketStatus == kTicketPickedUp, t.CloseStamp,
         t.TicketTotal + t.PrepaidAmount, kTicketPickedUp},
        {transaction_code::kVoid, t.TicketStatus == kTicketVoided, t.CloseStamp, t.TicketTotal, kTicketVoided},
    };
    for (const Posting& p : postings) {
      SCOPED_TRACE(std::string("code ") + p.code);
      ctx.index.IndexKeyNumber = "1";
      KeyedCommand(ctx, "S", kTransactionFile, MakeTransactionKey(p.code, t.DepartmentIndex, t.TicketNumber));
      EXPECT_EQ(ctx.index.IndexStatus == 0, p.posted);
      if (!p.posted || ctx.index.IndexStatus != 0) continue;
      ++expected;
      const TransactionRecord r = TransactionFromValues(ReadRecordValues(ctx, kTransactionFile, ctx.index.IndexRecord));
      EXPECT_EQ(r.CustomerCode, t.CustomerCode);
      EXPECT_EQ(r.NameKey, t.NameKey);
      EXPECT_EQ(r.TicketRecord, t.CurrentTicketRecord);
      EXPECT_EQ(r.TicketStatus, p.status);
      EXPECT_EQ(r.PostedAmount, p.amount);
      EXPECT_EQ(r.TicketPieces, t.TicketPieces);
      EXPECT_GE(r.OperatorId, 1);
      EXPECT_EQ(r.Station, "1");
      if (!p.stamp.empty()) {
        EXPECT_EQ(r.Stamp, p.stamp);
      } else {
        EXPECT_LE(Sortable(t.DropInStamp), Sortable(r.Stamp));
      }
      // Money taken: the prepayment and the balance at the pick-up, in cash.
      const bool paid = p.code == std::string(transaction_code::kPrepayment) ||
                        p.code == std::string(transaction_code::kCashPickUp);
      EXPECT_EQ(r.PayMethod, paid ? "1" : "");
      EXPECT_EQ(r.AmountTendered, paid ? p.amount : Decimal());
    }
    // The prepayment counts in its customer's sales to date.
    if (t.PrepaidAmount.IsNegative()) {
      ASSERT_TRUE(ReadCustomerOf(t.CustomerCode));
      EXPECT_EQ(ctx.customer.SalesToDate, -t.PrepaidAmount);
    }
  }
  // Nothing else was posted.
  EXPECT_EQ(DataFile(ctx, kTransactionFile)->file.RecordCount(), static_cast<int>(expected));
  EXPECT_GE(expected, tickets.size() + 4);
  CloseDataFile(ctx, kTransactionFile);
  FileCommand(ctx, "K", kTransactionFile);
}

}  // namespace
}  // namespace tk
