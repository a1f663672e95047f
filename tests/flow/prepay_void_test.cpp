// Flow tests of the void in the demo shop: the void of a ticket asked for by number and
// verified with <+>, with the reversal of a prepayment of the same day and without it on a
// later day, the customer's sales taken down only for a prepaid ticket, the drop-in's void,
// a ticket closed at another station meanwhile, the keys moved to status 3 pointing at the
// ticket's own record, and each cut short at any write or sync undone whole.
#include "counter/prepay_void.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "counter/customer_look_up.h"
#include "counter/posting.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "flow/shop_consistency.h"
#include "data/ticket_record.h"
#include "platform/key_texts.h"
#include "record_operation_cut.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ticket_shop.h"

namespace tk {
namespace {

// A ticket of two pieces: 25.00 with 1.50 tax, 10.00 of it prepaid.
void Prepaid(TicketState& t) {
  t.ItemTable[1] = {0, 0, 0, 1, 1, 2, 1};
  t.ItemPrice[1] = *Decimal::Parse("23.50");
  t.SalesTax = *Decimal::Parse("1.50");
  t.TicketTotal = *Decimal::Parse("25");
  t.PrepaidAmount = *Decimal::Parse("-10");
}

// Tickets with the postings the counter would have made for them, so that the shop check
// holds before a transaction is cut short.
class PostedTicketShop : public TicketShop {
 protected:
  // A posting of the ticket at record with a code and the amount tendered, stamped now.
  void Post(int record, const char* code, const char* tendered = "0") {
    ReadTicket(*ctx, record);
    ctx->ticket.CurrentTicketRecord = record;
    TransactionState& x = ctx->transaction;
    x.TransactionCode = code;
    x.PayMethod = "1";
    x.PayReference.clear();
    x.AmountTendered = D(tendered);
    x.ChangeGiven = Decimal();
    Now(*ctx);
    EXPECT_EQ(RunUntilEnd([](Context& c) { PostTransaction(c); }).exitStatus, -1);
    ReadTicket(*ctx, record);
    ctx->ticket.CurrentTicketRecord = record;
  }
  // A prepaid ticket of today with its drop-in and its prepayment posted, as the counter
  // leaves it: the customer's 50.00 of sales include the 10.00 prepaid.
  int AddPostedTicket() {
    const int record = AddTicket("1501", "122226", Prepaid);
    Post(record, transaction_code::kDropIn);
    Post(record, transaction_code::kPrepayment, "10");
    return record;
  }
  // What the customer's sales to date opened at before the postings of the shop.
  std::map<std::string, Decimal> Opening(const char* sales) const { return {{"3426544OKB", D(sales)}}; }
  // Runs a transaction of the counter cut at each write or sync of a record file in turn,
  // killed there or refused by the disk. prepare sets the shop up afresh; run is the
  // transaction with the keys it needs (esc: one Esc more for the disk error's message);
  // undone checks the shop after recovery, whole after the run that was never cut.
  void CutAtEveryOperation(const std::function<void()>& prepare, const std::function<void(bool)>& run,
                           const std::function<void(bool kill)>& undone, const std::function<void()>& whole) {
    for (RecordOperationCut::How how : {RecordOperationCut::How::kKill, RecordOperationCut::How::kFail}) {
      const bool kill = how == RecordOperationCut::How::kKill;
      for (int at = 1;; ++at) {
        SCOPED_TRACE(std::string(kill ? "killed" : "refused") + " at operation " + std::to_string(at));
        prepare();
        bool cut = false;
        {
          RecordOperationCut cutter(at, how);
          run(!kill);
          cut = cutter.Cut();
        }
        if (!cut) {
          whole();
          break;
        }
        cutMessage = Trim(console->Row(22));
        cutResult = ctx->screen.FieldResult;
        ctx->intent = IntentState{};
        ctx->files.inTransaction = false;
        ClearSet(*ctx);
        RecoverIntents(*ctx);
        undone(kill);
        // Done again, whole.
        run(false);
        whole();
      }
    }
  }
  // What the message bar and the field result showed when the cut transaction ended.
  std::string cutMessage, cutResult;
};

class VoidFlow : public PostedTicketShop {
 protected:
  // The customer, with 50.00 of sales to date, served.
  void Serve() {
    ServeCustomer();
    ctx->customer.SalesToDate = D("50");
    ASSERT_TRUE(WriteCustomer(*ctx, customerRecord));
  }
  bool RunVoid(int origin) { return RunUntilEnd([&](Context& c) { VoidTicket(c, origin); }).exitStatus == -1; }
};

TEST_F(VoidFlow, PrepaidTicketOfTodayIsVoidedAndItsPrepaymentPostedBack) {
  Serve();
  const int record = AddTicket("1501", "122226", Prepaid);
  ClearTicket(*ctx);
  // The number, then a key other than <+> that is not taken, then <+>.
  Keys({"1501", kCr, "X", kPlus});
  ASSERT_TRUE(RunVoid(0));
  const TicketRecord t = Stored(record);
  EXPECT_EQ(t.TicketStatus, kTicketVoided);
  EXPECT_EQ(t.CloseStamp, "1222260930");
  EXPECT_EQ(t.CloseOperator, 2);
  EXPECT_EQ(RecordOfKey(1, "3  15010"), record);
  EXPECT_EQ(RecordOfKey(2, "33426544OKB  1501"), record);
  EXPECT_EQ(RecordOfKey(3, "3OKAFOR BEN"), record);
  EXPECT_EQ(RecordOfKey(1, "1  15010"), 0);
  const auto postings = Postings();
  ASSERT_EQ(postings.size(), 2u);
  EXPECT_EQ(postings[0][2], "5");
  EXPECT_EQ(postings[0][12], "25");
  EXPECT_EQ(postings[0][10], "3");  // status
  EXPECT_EQ(postings[1][2], "6");
  EXPECT_EQ(postings[1][12], "-10");
  EXPECT_EQ(postings[1][11], "-0.6");  // the prepayment's share of the tax, taken back
  EXPECT_EQ(postings[1][9], "-2");
  EXPECT_EQ(postings[1][13], "-10");
  EXPECT_EQ(postings[1][14], "0");
  EXPECT_EQ(postings[1][16], "1");
  EXPECT_EQ(postings[1][17], "*VOID PREPAY*");
  EXPECT_EQ(StoredCustomer().SalesToDate, D("40"));
}

TEST_F(VoidFlow, PrepaidTicketOfAnEarlierDayPostsTheVoidOnly) {
  Serve();
  const int record = AddTicket("1501", "122126", Prepaid);
  ClearTicket(*ctx);
  Keys({"1501", kCr, kPlus});
  ASSERT_TRUE(RunVoid(0));
  EXPECT_EQ(Stored(record).TicketStatus, kTicketVoided);
  const auto postings = Postings();
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(postings[0][2], "5");
  EXPECT_EQ(StoredCustomer().SalesToDate, D("40"));
}

TEST_F(VoidFlow, TicketWithoutPrepaymentLeavesTheCustomerAsItWas) {
  Serve();
  AddTicket("1501", "122226", [](TicketState& t) { t.TicketTotal = *Decimal::Parse("12"); });
  const std::string before = FileBytes("OB01.MAS");
  ClearTicket(*ctx);
  Keys({"1501", kCr, kPlus});
  ASSERT_TRUE(RunVoid(0));
  EXPECT_EQ(FileBytes("OB01.MAS"), before);
  ASSERT_EQ(Postings().size(), 1u);
}

TEST_F(VoidFlow, EscAtTheVerificationAsksForAnotherTicket) {
  Serve();
  const int record = AddTicket("1501", "122226", Prepaid);
  const std::string before = FileBytes("OB02.MAS");
  ClearTicket(*ctx);
  Keys({"1501", kCr, kEsc, kEsc});
  ASSERT_TRUE(RunVoid(0));
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(FileBytes("OB02.MAS"), before);
  EXPECT_TRUE(Postings().empty());
  EXPECT_EQ(Stored(record).TicketStatus, kTicketOpen);
}

TEST_F(VoidFlow, DropInVoidPostsTheVoidOnlyAndKeepsTheLocks) {
  Serve();
  AddTicket("1501", "122226", Prepaid);
  ASSERT_TRUE(LockCustomer(*ctx, customerRecord));
  ASSERT_TRUE(RunVoid(1));
  const auto postings = Postings();
  ASSERT_EQ(postings.size(), 1u);
  EXPECT_EQ(postings[0][2], "5");
  EXPECT_TRUE(seams->network->IsLocked(RecordLockName(*ctx, kCustomerMasterFile, customerRecord).substr(1)));
}

TEST_F(VoidFlow, TicketClosedAtAnotherStationMeanwhileIsLeftAsItIs) {
  Serve();
  const int record = AddTicket("1501", "122226", Prepaid);
  ctx->ticket.TicketStatus = kTicketPickedUp;
  ASSERT_TRUE(WriteTicket(*ctx, record));
  const std::string before = FileBytes("OB02.MAS");
  const std::string customer = FileBytes("OB01.MAS");
  Keys({kEsc});
  ASSERT_TRUE(RunVoid(1));
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(Trim(console->Row(22)), "* Ticket No Longer Open - Nothing Saved *");
  EXPECT_EQ(FileBytes("OB02.MAS"), before);
  EXPECT_EQ(FileBytes("OB01.MAS"), customer);
  EXPECT_TRUE(Postings().empty());
}

TEST_F(VoidFlow, TheVoidLeavesTheTicketInItsOwnRecordWithItsKeysMovedThere) {
  Serve();
  const int first = AddTicket("1501", "122226");
  AddTicket("1502", "122226");
  const int third = AddTicket("1503", "122226", Prepaid);
  // Record 1 freed in the index (its ticket written off elsewhere): the void's keys still
  // point at the ticket's own record 3, and record 1 is left alone.
  ReadTicket(*ctx, first);
  TicketState& t = ctx->ticket;
  BuildTicketKeys(*ctx, 0, kTicketOpen, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
  ctx->index.IndexRecord = first;
  KeyedCommand(*ctx, "D", kTicketMasterFile, t.TicketKey);
  ASSERT_EQ(ctx->index.IndexStatus, 0);
  const std::string firstBytes = FileBytes("OB02.MAS").substr(0, kTicketRecordLength);
  ReadTicket(*ctx, third);
  ctx->ticket.CurrentTicketRecord = third;
  ASSERT_TRUE(RunVoid(1));
  EXPECT_EQ(RecordOfKey(1, "3  15030"), third);
  EXPECT_EQ(RecordOfKey(2, "33426544OKB  1503"), third);
  EXPECT_EQ(RecordOfKey(3, "3OKAFOR BEN"), third);
  EXPECT_EQ(RecordOfKey(1, "1  15030"), 0);
  EXPECT_EQ(Trim(Stored(third).TicketNumber), "1503");
  EXPECT_EQ(Stored(third).TicketStatus, kTicketVoided);
  EXPECT_EQ(FileBytes("OB02.MAS").substr(0, kTicketRecordLength), firstBytes);
  ASSERT_EQ(Postings().size(), 1u);
  EXPECT_EQ(Postings()[0][15], std::to_string(third));
}

TEST_F(VoidFlow, AVoidCutShortAtAnyWriteOrSyncIsUndoneWhole) {
  // A ticket prepaid today voided from the Helpers menu (its record, its three keys, the
  // customer's sales, the void and the prepayment posted back), cut at every write and sync
  // of a record file in turn: killed there (the station's next transaction undoes it) or
  // refused by the disk (the void undoes itself and says so). Either way the ticket stays
  // open under its keys, the sales and the postings are as they were, and the void done
  // again is whole.
  int record = 0;
  std::vector<std::vector<std::string>> postings;
  CutAtEveryOperation(
      [&] {
        Serve();
        record = AddPostedTicket();
        ExpectShopConsistent(dir, Opening("40"));
        postings = Postings();
      },
      [&](bool esc) {
        ClearTicket(*ctx);
        Keys({"1501", kCr, kPlus});
        if (esc) Keys({kEsc});
        RunVoid(0);
      },
      [&](bool kill) {
        if (!kill) {
          EXPECT_EQ(cutResult, "ESC");
          EXPECT_EQ(cutMessage, "* Disk Error - Void Not Saved *");
        }
        EXPECT_EQ(Stored(record).TicketStatus, kTicketOpen);
        EXPECT_EQ(RecordOfKey(1, "1  15010"), record);
        EXPECT_EQ(RecordOfKey(2, "13426544OKB  1501"), record);
        EXPECT_EQ(RecordOfKey(1, "3  15010"), 0);
        EXPECT_EQ(StoredCustomer().SalesToDate, D("50"));
        EXPECT_EQ(Postings(), postings);
        ExpectShopConsistent(dir, Opening("40"));
      },
      [&] {
        EXPECT_EQ(Stored(record).TicketStatus, kTicketVoided);
        EXPECT_EQ(RecordOfKey(1, "3  15010"), record);
        EXPECT_EQ(StoredCustomer().SalesToDate, D("40"));
        EXPECT_EQ(Postings().size(), postings.size() + 2);
        ExpectShopConsistent(dir, Opening("40"));
      });
}

// Keys of the payment dialogue for cash: the method, the exact amount, verify, finished.
const std::vector<std::string> kCashExact = {"1", kCr, kCr, kPlus};
// With nothing due no amount is asked: the method, verify, finished.
const std::vector<std::string> kNothingDue = {"1", kCr, kPlus};

class PrepayFlow : public PostedTicketShop {
 protected:
  void Serve(const char* sales = "50", const char* taxCode = "0") {
    ServeCustomer(taxCode);
    ctx->customer.SalesToDate = D(sales);
    ASSERT_TRUE(WriteCustomer(*ctx, customerRecord));
  }
  // Tickets of the given totals saved by a drop-in: their records in the drop-in's list.
  std::vector<int> DropIn(const std::vector<const char*>& totals) {
    std::vector<int> records;
    ctx->dropIn.DropInList = {""};
    for (size_t i = 0; i < totals.size(); ++i) {
      records.push_back(AddTicket(std::to_string(1501 + i), "122226", [&](TicketState& t) {
        t.TicketTotal = D(totals[i]);
        t.SalesTax = D("1.00");
        t.Location = "A" + std::to_string(i + 1);
      }));
      ctx->dropIn.DropInList.push_back(std::to_string(records.back()));
    }
    return records;
  }
  void Run(int origin, int count, std::vector<std::string> keys, const std::vector<std::string>& dialogue = {}) {
    keys.insert(keys.end(), dialogue.begin(), dialogue.end());
    Keys(keys);
    ASSERT_EQ(RunUntilEnd([&](Context& c) { PrepayTickets(c, origin, count); }).exitStatus, -1);
  }
};

TEST_F(PrepayFlow, OnePaymentSpreadOverTheDropInsTickets) {
  Serve();
  const auto records = DropIn({"20.00", "15.00"});
  // 35.01 is more than the balance of 35.00: the bell, and the payment asked again.
  Run(1, 2, {"35.01", kCr, "25", kCr}, kCashExact);
  EXPECT_EQ(console->Beeps(), 1);
  EXPECT_EQ(Stored(records[0]).PrepaidAmount, D("-20"));
  EXPECT_EQ(Stored(records[1]).PrepaidAmount, D("-5"));
  const auto postings = Postings();
  ASSERT_EQ(postings.size(), 2u);
  EXPECT_EQ(postings[0][2], "6");
  EXPECT_EQ(postings[0][12], "20");
  EXPECT_EQ(postings[1][2], "6");
  EXPECT_EQ(postings[1][12], "5");
  EXPECT_EQ(postings[1][13], "25");  // tendered: the payment
  EXPECT_EQ(postings[1][16], "1");
  EXPECT_EQ(StoredCustomer().SalesToDate, D("75"));
  EXPECT_EQ(ctx->shell.ScreenTitle, "PREPAY DROP INS");
}

TEST_F(PrepayFlow, APrepaymentAddsToTheSalesAnotherStationWroteMeanwhile) {
  // The customer was read with 10.00; another station then adds a billed pick-up of 6.44
  // to the record. The prepayment of 5.00 adds to the record as it is now: 21.44.
  Serve("10");
  const auto records = DropIn({"20.00"});
  CustomerRecord elsewhere = StoredCustomer();
  elsewhere.SalesToDate = D("16.44");
  std::string bytes = ReadRecord(*ctx, kCustomerMasterFile, customerRecord);
  ASSERT_TRUE(EncodeCustomer(elsewhere, bytes));
  ASSERT_TRUE(WriteRecord(*ctx, kCustomerMasterFile, customerRecord, bytes));
  Run(1, 1, {"5", kCr}, kCashExact);
  EXPECT_EQ(Stored(records[0]).PrepaidAmount, D("-5"));
  EXPECT_EQ(StoredCustomer().SalesToDate, D("21.44"));
  EXPECT_EQ(ctx->customer.SalesToDate, D("21.44"));
}

TEST_F(PrepayFlow, PrepayListAndTheWholeBalanceOnEnter) {
  Serve();
  const auto records = DropIn({"20.00", "15.00", "0"});
  Run(1, 3, {kCr}, kCashExact);
  EXPECT_EQ(console->Text(8, 5, 71), "   Ticket   Department      Location   Pieces  Sales Tax      Total    ");
  EXPECT_EQ(console->Text(9, 5, 67),
            "     1501   DRY CLEANING            A1      0       1.00      20.00");
  EXPECT_EQ(Stored(records[0]).PrepaidAmount, D("-20"));
  EXPECT_EQ(Stored(records[1]).PrepaidAmount, D("-15"));
  EXPECT_TRUE(Stored(records[2]).PrepaidAmount.IsZero());
  ASSERT_EQ(Postings().size(), 3u);  // also the ticket that received nothing
  EXPECT_EQ(Postings()[2][12], "0");
  EXPECT_EQ(StoredCustomer().SalesToDate, D("85"));
  EXPECT_EQ(ctx->prepay.ListTotal, D("35"));
}

TEST_F(PrepayFlow, EscAtThePaymentLeavesEverythingAsItWas) {
  Serve();
  DropIn({"20.00"});
  const std::string tickets = FileBytes("OB02.MAS");
  const std::string customers = FileBytes("OB01.MAS");
  // Esc at the payment method asks the payment again; Esc there ends the prepayment.
  Run(1, 1, {kCr, kEsc, kEsc});
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(FileBytes("OB02.MAS"), tickets);
  EXPECT_EQ(FileBytes("OB01.MAS"), customers);
  EXPECT_TRUE(Postings().empty());
}

TEST_F(PrepayFlow, SalesTheCustomerRecordCannotHoldAreRefusedWithTheBell) {
  // 12345.60 + 0.01 needs seven digits; 12345.60 + 0.40 does not.
  Serve("12345.6");
  const auto records = DropIn({"20.00"});
  Run(1, 1, {"0.01", kCr, "0.40", kCr}, kCashExact);
  EXPECT_EQ(console->Beeps(), 1);
  EXPECT_EQ(Stored(records[0]).PrepaidAmount, D("-0.4"));
  EXPECT_EQ(StoredCustomer().SalesToDate, D("12346"));
}

TEST_F(PrepayFlow, HelpersPaymentsAddToWhatWasPrepaidAndPostOnlyThemselves) {
  struct Case {
    const char* name;
    const char* payment;
    std::vector<std::string> dialogue;
    const char* prepaid, *posted, *sales;
  } cases[] = {
      {"a further 5.00", "5", kCashExact, "-15", "5", "55"},
      {"4.00 paid back", "-4", kNothingDue, "-6", "-4", "46"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve("50", "10");  // tax exempt: the balance is 30.00 - 10.00
    const int record = AddTicket("1501", "122126", [](TicketState& t) {
      t.ItemTable[1] = {0, 0, 0, 2, 1, 1, 1};
      t.ItemPrice[1] = *Decimal::Parse("30");
      t.TicketTotal = *Decimal::Parse("30");
      t.PrepaidAmount = *Decimal::Parse("-10");
    });
    // More back than was prepaid, and more than the balance, are refused with the bell.
    Run(0, 0, {"1501", kCr, "-10.01", kCr, "20.01", kCr, c.payment, kCr}, c.dialogue);
    EXPECT_EQ(console->Beeps(), 2);
    EXPECT_EQ(Stored(record).PrepaidAmount, D(c.prepaid));
    const auto postings = Postings();
    ASSERT_EQ(postings.size(), 1u);
    EXPECT_EQ(postings[0][2], "6");
    EXPECT_EQ(postings[0][12], c.posted);
    EXPECT_EQ(StoredCustomer().SalesToDate, D(c.sales));
  }
}

TEST_F(PrepayFlow, APaymentsTaxPartHasTheSignOfThePayment) {
  // Pants 12.00 of dry cleaning at 8.25 %: 0.99 tax on 12.99, 10.00 of it prepaid. 2.00 of it
  // paid back takes its share of the tax off the day; 2.00 more adds it.
  struct Case {
    const char* payment;
    std::vector<std::string> dialogue;
    const char *prepaid, *posted, *tax;
  } cases[] = {
      {"-2", kNothingDue, "-8", "-2", "-0.15"},
      {"2", kCashExact, "-12", "2", "0.15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payment);
    Serve();
    const int record = AddTicket("1501", "122126", [](TicketState& t) {
      t.ItemTable[1] = {0, 0, 0, 2, 1, 1, 1};
      t.ItemPrice[1] = *Decimal::Parse("12");
      t.SalesTax = *Decimal::Parse("0.99");
      t.TicketTotal = *Decimal::Parse("12.99");
      t.PrepaidAmount = *Decimal::Parse("-10");
    });
    Run(0, 0, {"1501", kCr, c.payment, kCr}, c.dialogue);
    EXPECT_EQ(Stored(record).PrepaidAmount, D(c.prepaid));
    const auto postings = Postings();
    ASSERT_EQ(postings.size(), 1u);
    EXPECT_EQ(postings[0][2], "6");
    EXPECT_EQ(postings[0][12], c.posted);
    EXPECT_EQ(postings[0][11], c.tax);
  }
}

TEST_F(PrepayFlow, ADropInPrepaymentCutShortAtAnyWriteOrSyncIsUndoneWhole) {
  // 25.00 over two tickets of a drop-in (each share, its posting, the customer's sales)
  // cut at every write and sync: after recovery, or at once on a disk error with the
  // clerk told, neither ticket holds a prepayment and nothing of it is posted or counted.
  std::vector<int> records;
  std::vector<std::vector<std::string>> postings;
  CutAtEveryOperation(
      [&] {
        Serve();
        records = DropIn({"20.00", "15.00"});
        for (const int record : records) Post(record, transaction_code::kDropIn);
        ExpectShopConsistent(dir, Opening("50"));
        postings = Postings();
      },
      [&](bool esc) {
        std::vector<std::string> keys = {"25", kCr};
        keys.insert(keys.end(), kCashExact.begin(), kCashExact.end());
        if (esc) keys.push_back(kEsc);
        Keys(keys);
        RunUntilEnd([](Context& c) { PrepayTickets(c, 1, 2); });
      },
      [&](bool kill) {
        if (!kill) EXPECT_EQ(cutMessage, "* Disk Error - Prepayment Not Saved *");
        for (const int record : records) EXPECT_TRUE(Stored(record).PrepaidAmount.IsZero());
        EXPECT_EQ(StoredCustomer().SalesToDate, D("50"));
        EXPECT_EQ(Postings(), postings);
        ExpectShopConsistent(dir, Opening("50"));
      },
      [&] {
        EXPECT_EQ(Stored(records[0]).PrepaidAmount, D("-20"));
        EXPECT_EQ(Stored(records[1]).PrepaidAmount, D("-5"));
        EXPECT_EQ(StoredCustomer().SalesToDate, D("75"));
        EXPECT_EQ(Postings().size(), postings.size() + 2);
        ExpectShopConsistent(dir, Opening("50"));
      });
}

TEST_F(PrepayFlow, AHelpersPaymentOrPayBackCutShortAtAnyWriteOrSyncIsUndoneWhole) {
  // A further 5.00 on a ticket prepaid 10.00, and 4.00 of it paid back, each cut at every
  // write and sync: the ticket keeps its 10.00, the sales and the postings are as they were.
  struct Case {
    const char* name;
    const char* payment;
    std::vector<std::string> dialogue;
    const char *prepaid, *sales;
  } cases[] = {
      {"a further 5.00", "5", kCashExact, "-15", "55"},
      {"4.00 paid back", "-4", kNothingDue, "-6", "46"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int record = 0;
    std::vector<std::vector<std::string>> postings;
    CutAtEveryOperation(
        [&] {
          Serve();
          record = AddPostedTicket();
          ExpectShopConsistent(dir, Opening("40"));
          postings = Postings();
        },
        [&](bool esc) {
          std::vector<std::string> keys = {"1501", kCr, c.payment, kCr};
          keys.insert(keys.end(), c.dialogue.begin(), c.dialogue.end());
          if (esc) keys.push_back(kEsc);
          Keys(keys);
          RunUntilEnd([](Context& run) { PrepayTickets(run, 0, 0); });
        },
        [&](bool kill) {
          if (!kill) EXPECT_EQ(cutMessage, "* Disk Error - Prepayment Not Saved *");
          EXPECT_EQ(Stored(record).PrepaidAmount, D("-10"));
          EXPECT_EQ(StoredCustomer().SalesToDate, D("50"));
          EXPECT_EQ(Postings(), postings);
          ExpectShopConsistent(dir, Opening("40"));
        },
        [&] {
          EXPECT_EQ(Stored(record).PrepaidAmount, D(c.prepaid));
          EXPECT_EQ(StoredCustomer().SalesToDate, D(c.sales));
          EXPECT_EQ(Postings().size(), postings.size() + 1);
          ExpectShopConsistent(dir, Opening("40"));
        });
  }
}

}  // namespace
}  // namespace tk
