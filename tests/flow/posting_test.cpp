// Flow tests of posting in a started demo shop: the posted amount and tax part of each
// kind of transaction (a negative amount the mirror of a positive one), all 23 values read
// back from the bytes of the transaction file, typed texts that hold separators, charges to
// a customer's own and to a house account, and a posting whose index refuses the insert:
// nothing written, every lock let go.
#include "counter/posting.h"

#include <gtest/gtest.h>

#include <memory>

#include "customer_shop.h"
#include "data/account_tables.h"
#include "data/transaction_record.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/key_texts.h"
#include "platform/network_shell.h"
#include "shell/start_up.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {
namespace {

Decimal D(const char* text) { return *Decimal::Parse(text); }

class Posting : public CustomerShop {
 protected:
  void SetUp() override {
    CustomerShop::SetUp();
    Start();
    ctx->shell.OperatorId = 7;
    Now(*ctx);
  }
  // A ticket of a customer as a pick-up holds it.
  void SetTicket(const std::string& code, const std::string& number, const char* total, const char* prepaid,
                 const char* tax) {
    TicketState& t = ctx->ticket;
    t.TicketStatus = 2;
    t.CustomerCode = code;
    t.TicketNumber = number;
    t.NameKey = "OKAFOR BEN";
    t.DepartmentIndex = 2;
    t.Location = "A12";
    t.TicketPieces = 3;
    t.DiscountRate = D("1");
    t.TicketTotal = D(total);
    t.PrepaidAmount = D(prepaid);
    t.SalesTax = D(tax);
    t.CurrentTicketRecord = 42;
  }
  bool Post(const std::string& code) {
    ctx->transaction.TransactionCode = code;
    bool posted = false;
    EXPECT_EQ(RunUntilEnd([&](Context& c) { posted = PostTransaction(c); }).exitStatus, -1);
    return posted;
  }
  // The values of a record of a keyed entry, found by its key (empty when not there).
  RecordValues Find(int entry, int fileNumber, const std::string& key, int* record = nullptr) {
    ResolveFileParameters(*ctx, entry);
    OpenKeyedFile(*ctx, 0, fileNumber);
    ctx->index.IndexKeyNumber = "1";
    KeyedCommand(*ctx, "S", fileNumber, key);
    RecordValues values;
    if (ctx->index.IndexStatus == 0) values = ReadRecordValues(*ctx, fileNumber, ctx->index.IndexRecord);
    if (record) *record = ctx->index.IndexStatus == 0 ? ctx->index.IndexRecord : 0;
    CloseDataFile(*ctx, fileNumber);
    FileCommand(*ctx, "K", fileNumber);
    return values;
  }
  // Values of record n of the transaction file, decoded from its bytes on disk.
  std::vector<std::string> TransactionBytes(int n) {
    const std::string bytes = FileBytes("OB04.TRN");
    if (bytes.size() < static_cast<size_t>(n) * 256) return {};
    return DecodeRecordValues(bytes.substr(static_cast<size_t>(n - 1) * 256, 256)).texts;
  }
  bool HeldHere(int file, int record) {
    return seams->network->IsLocked(RecordLockName(*ctx, file, record).substr(1));
  }
  // The whole-file lock name of an entry's data file, open or not.
  std::string FileLockName(int entry) {
    ResolveFileParameters(*ctx, entry);
    std::string name = ctx->config.DataPath;
    NormalizeFileName(*ctx, name);
    return LogicalRecordName(FileControlBlock(ControlBlockText(name)), 0).substr(1);
  }
};

TEST_F(Posting, PostedAmountAndTaxPartOfEachKind) {
  struct Case {
    const char* code;
    const char* total;
    const char* prepaid;
    const char* tax;
    const char* amount;
    const char* taxPart;
  } cases[] = {
      {"3", "30.00", "-10.00", "2.00", "20", "1.33"},  // the balance paid, its share of the tax
      {"8", "30.00", "-10.00", "2.00", "20", "1.33"},
      {"6", "0", "-15.00", "1.10", "15", "1.1"},       // prepaid on a total of 0: the ticket's tax
      {"6", "30.00", "-15.00", "2.00", "15", "1"},
      {"1", "30.00", "0", "2.00", "30", "2"},
      {"5", "12.00", "0", "0.75", "12", "0.75"},
      {"4", "10.00", "-4.00", "0.70", "10", "0.7"},
      {"9", "0", "0", "0", "0", "0"},
      // Negative amounts mirror the positive ones: the tax part has the amount's sign.
      {"4", "1.95", "0", "0.15", "1.95", "0.15"},     // an adjustment up ...
      {"4", "-1.95", "0", "-0.15", "-1.95", "-0.15"},  // ... and down
      {"4", "0.50", "0", "-0.10", "0.5", "-0.1"},     // tax moved against the total: the tax difference
      {"4", "-0.50", "0", "0.10", "-0.5", "0.1"},
      {"1", "-5.00", "0", "-0.35", "-5", "-0.35"},     // a ticket of credits
      {"3", "10.00", "-5.00", "0.70", "5", "0.35"},    // balance paid ...
      {"3", "10.00", "-15.00", "0.70", "-5", "-0.35"},  // ... and overpaid money handed back
      {"8", "10.00", "-15.00", "0.70", "-5", "-0.35"},
      {"3", "20.00", "-10.00", "0.25", "10", "0.13"},   // an exact half away from zero ...
      {"3", "20.00", "-30.00", "0.25", "-10", "-0.13"},  // ... on both sides
      {"3", "10.00", "-10.00", "0.70", "0", "0"},        // nothing left to pay: no tax
      {"4", "0", "0", "0", "0", "0"},
      {"6", "30.00", "15.00", "2.00", "-15", "-1"},   // a prepayment taken back out (a void)
      {"6", "30.00", "2.00", "2.00", "-2", "-0.13"},  // part of a prepayment paid back
      {"5", "30.00", "-15.00", "2.00", "30", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.total + " " + c.prepaid + " " + c.tax);
    SetTicket("3426544OKB", "1501", c.total, c.prepaid, c.tax);
    ASSERT_TRUE(Post(c.code));
    std::vector<std::string> values = TransactionBytes(ctx->index.IndexRecord);
    ASSERT_EQ(values.size(), 23u);
    EXPECT_EQ(values[12], c.amount);
    EXPECT_EQ(values[11], c.taxPart);
  }
}

TEST_F(Posting, OnlyTransactionsThatTakeMoneyCarryThePaymentFields) {
  // Payment fields an earlier transaction of the same run left behind.
  struct Case {
    const char* code;
    bool carried;
  } cases[] = {{"1", false}, {"2", false}, {"3", true}, {"4", false},
               {"5", false}, {"6", true},  {"8", true}, {"9", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetTicket("3426544OKB", "1501", "30.00", "-10.00", "2.00");
    TransactionState& x = ctx->transaction;
    x.AmountTendered = D("25");
    x.ChangeGiven = D("5");
    x.PayMethod = "2";
    x.PayReference = "             123";
    ASSERT_TRUE(Post(c.code));
    const std::vector<std::string> values = TransactionBytes(ctx->index.IndexRecord);
    ASSERT_EQ(values.size(), 23u);
    const std::vector<std::string> payment = {values[13], values[14], values[16], values[17]};
    const std::vector<std::string> carried = {"25", "5", "2", "             123"}, none = {"0", "0", "", ""};
    EXPECT_EQ(payment, c.carried ? carried : none);
  }
}

TEST_F(Posting, TwentyThreeValuesFromTheBytesOfTheTransactionFile) {
  SetTicket("3426544OKB", "1501", "30.00", "-10.00", "2.00");
  ctx->ticket.Location = "A,1\"2";
  TransactionState& x = ctx->transaction;
  x.AmountTendered = D("25");
  x.ChangeGiven = D("5");
  x.PayMethod = "2";
  x.PayReference = "CHK,\"7\"\\9";
  ctx->date.Stamp = "1222260931";
  ASSERT_TRUE(Post("3"));
  const int record = ctx->index.IndexRecord;
  EXPECT_GT(record, 0);
  const std::vector<std::string> expected = {
      "OKAFOR BEN", "32  1501", "3", "2", "  1501", "3426544OKB", "1222260931", "7", "A,1\"2", "3", "2", "1.33",
      "20", "25", "5", "42", "2", "CHK,\"7\"\\9", "1", "", "", "", "0"};
  EXPECT_EQ(TransactionBytes(record), expected);
  // The transaction's key leads to the same record, and the message said what was recorded.
  int found = 0;
  Find(kTransactionEntry, kTransactionFile, "32  1501", &found);
  EXPECT_EQ(found, record);
  EXPECT_EQ(Trim(console->Row(22)), "RECORDING 1501");
}

TEST_F(Posting, TicketNumberIsJustifiedAndTheMastersAreOpenAgain) {
  SetTicket("", "", "0", "0", "0");
  ASSERT_TRUE(Post("9"));
  EXPECT_EQ(ctx->ticket.TicketNumber, "     0");
  const int first = ctx->index.IndexRecord;
  EXPECT_EQ(TransactionBytes(first)[1], "92     0");
  ASSERT_TRUE(Post("9"));
  EXPECT_EQ(ctx->index.IndexRecord, first + 1);  // as the transaction insert left it
  for (int file : {kCustomerMasterFile, kTicketMasterFile}) {
    SCOPED_TRACE(file);
    EXPECT_NE(DataFile(*ctx, file), nullptr);
    KeyedCommand(*ctx, "G", file, "");
    EXPECT_NE(ctx->index.IndexStatus, index_code::kNotOpen);
  }
  // Nothing of the section or the transaction file stays locked.
  for (auto [file, lockRecord] : {std::pair{kTicketMasterFile, 0}, std::pair{kDepartmentFile, 0}})
    EXPECT_FALSE(HeldHere(file, lockRecord));
}

// The masters stay open across postings: what another station writes to them afterwards
// is found and read through the same opens, their record counts follow, and a journal
// update still cannot take a master from a running counter (only once it has closed it).
TEST_F(Posting, MastersKeptOpenReadWhatAnotherStationWritesAndStayClaimed) {
  ClockReading reading;
  ASSERT_TRUE(ParseClockText("2026-12-22 09:30", reading));
  auto otherSeams = MakeSeams(dir, std::make_unique<HeadlessConsole>(), std::make_unique<FixedClock>(reading), 2);
  Context other;
  AttachSeams(other, *otherSeams);
  ASSERT_NO_THROW(StartUp(other));
  const int customersBefore = DataFile(*ctx, kCustomerMasterFile)->file.RecordCount();
  SetTicket("3426544OKB", "1501", "30.00", "0", "2.00");
  ASSERT_TRUE(Post("1"));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // The other station adds a customer after this station's posting.
    const std::string code = "555000" + std::to_string(round);
    CustomerRecord c = Customer(code, "MBEKI", "ROUND" + std::to_string(round));
    KeyedCommand(other, "I", kCustomerMasterFile, KeyList({code, "MBEKI RO" + std::to_string(round)}));
    ASSERT_EQ(other.index.IndexStatus, 0);
    const int record = other.index.IndexRecord;
    other.customer = c;
    ASSERT_TRUE(WriteCustomer(other, record));
    int status = 0;
    UpdateFileSize(other, status, kCustomerMasterFile);
    // This station finds it by its key and reads it, its masters untouched since the posting.
    ctx->index.IndexKeyNumber = "1";
    KeyedCommand(*ctx, "S", kCustomerMasterFile, code);
    ASSERT_EQ(ctx->index.IndexStatus, 0);
    EXPECT_EQ(ctx->index.IndexRecord, record);
    EXPECT_EQ(Trim(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, record)).FirstName), c.FirstName);
    EXPECT_EQ(DataFile(*ctx, kCustomerMasterFile)->file.RecordCount(), customersBefore + round);
    SetTicket("3426544OKB", std::to_string(1501 + round), "30.00", "0", "2.00");
    ASSERT_TRUE(Post("1"));
  }
  // A journal update takes the ticket master for itself: refused while this counter runs.
  ResolveFileParameters(other, kTicketMasterEntry);
  const std::string ticketMaster = other.config.DataPath;
  CloseFiles(other);
  int status = 0;
  SetFileAttributes(other, status, "NNNN", ticketMaster);
  EXPECT_EQ(status, 1);
  CloseFiles(*ctx);
  SetFileAttributes(other, status, "NNNN", ticketMaster);
  EXPECT_EQ(status, 0);
  SetFileAttributes(other, status, "SNNN", ticketMaster);
}

TEST_F(Posting, ChargesGoToTheOwnOrTheHouseAccount) {
  struct Case {
    const char* name;
    const char* customerClass;
    const char* group;
    bool houseFiles;
    const char* houseClass;
    const char* accountCode;
    const char* accountName;
    const char* reference;
    bool houseMessage;
  } cases[] = {
      {"own account", "NW", "", true, "HT", "5551234\"\\,", "PATEL  RAV", "  1501", false},
      {"house account", "HT", "HT", true, "HT", "5550100GHT", "GRAND H   ", "RP  1501", true},
      {"class not in the cross-reference", "HT", "HT", true, "CO", "5551234\"\\,", "PATEL  RAV", "  1501", false},
      {"no cross-reference files", "HT", "HT", false, "", "5551234\"\\,", "PATEL  RAV", "  1501", false},
      {"class and group differ", "HT", "CO", true, "HT", "5551234\"\\,", "PATEL  RAV", "  1501", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.houseFiles) AddHouseAccount(c.houseClass, "5550100GHT", "GRAND H");
    CustomerRecord patel = Customer("5551234\"\\,", "PATEL", "RAVI");
    patel.CustomerType = "A";
    patel.CustomerClass = c.customerClass;
    patel.AccountGroup = c.group;
    ctx->customer = patel;
    SetTicket(patel.CustomerCode, "1501", "30.00", "-10.00", "2.00");
    ctx->ticket.DiscountRate = D("0.9");
    ASSERT_TRUE(Post("8"));
    const int transactionRecord = ctx->index.IndexRecord;
    std::string key;
    MakeChargeKey(c.accountCode, "4", c.reference, key);
    ChargeRecord charge = ChargeFromValues(Find(kChargesEntry, kChargesFile, key));
    EXPECT_EQ(charge.CustomerCode, c.accountCode);
    EXPECT_EQ(charge.NameKey, c.accountName);
    EXPECT_EQ(charge.Reference, c.reference);
    EXPECT_EQ(charge.StoreNumber, "01");
    EXPECT_EQ(charge.EntryType, "4");
    EXPECT_EQ(charge.Date, "122226");
    EXPECT_EQ(charge.DepartmentIndex, 2);
    EXPECT_EQ(charge.OperatorNumber, 7);
    EXPECT_EQ(charge.Pieces, 3);
    EXPECT_EQ(charge.DiscountRate, D("0.9"));
    EXPECT_EQ(charge.SalesTax, D("1.33"));
    EXPECT_EQ(charge.Amount, D("20"));
    EXPECT_TRUE(charge.LastAmount.IsZero());
    EXPECT_EQ(console->Row(22).find("CHARGE POSTED TO: GRAND H") != std::string::npos, c.houseMessage);
    // The transaction itself is there too, its record number left in IndexRecord.
    EXPECT_EQ(TransactionBytes(transactionRecord)[2], "8");
    EXPECT_EQ(DataFile(*ctx, kCrossReferenceFile), nullptr);
  }
}

TEST_F(Posting, RefusedInsertWritesNothingAndLetsEveryLockGo) {
  // The transaction file's index is gone: its open, the insert and the close are refused.
  RemoveFile("OB04.IDX");
  SetTicket("3426544OKB", "1501", "30.00", "0", "2.00");
  console->PushKeys({kEsc});
  ctx->transaction.TransactionCode = "1";
  RunUntilEnd([](Context& c) { PostTransaction(c); });  // stops at the insert's message
  EXPECT_EQ(Trim(console->Row(22)), "* Command:I     11:Index Access of UnOpened File *");

  // After one posting that went through, the next one leaves the file as it was.
  SetUp();
  SetTicket("3426544OKB", "1500", "30.00", "0", "2.00");
  const size_t demoPostings = FileBytes("OB04.TRN").size();
  ASSERT_TRUE(Post("1"));
  const std::string before = FileBytes("OB04.TRN");
  ASSERT_EQ(before.size(), demoPostings + 256u);
  RemoveFile("OB04.IDX");
  SetTicket("3426544OKB", "1501", "30.00", "0", "2.00");
  console->PushKeys({kEsc, kEsc, kEsc});
  EXPECT_FALSE(Post("1"));
  EXPECT_EQ(FileBytes("OB04.TRN"), before);
  for (auto [file, lockRecord] : {std::pair{kTicketMasterFile, 0}, std::pair{kDepartmentFile, 0}})
    EXPECT_FALSE(HeldHere(file, lockRecord)) << file;
  // Another station passes the section at once.
  NetworkShell other(dir, 2);
  for (int entry : {kTicketMasterEntry, kDepartmentEntry, kTransactionEntry})
    ASSERT_EQ(other.LogRecord(FileLockName(entry)), kShellSuccess);
  EXPECT_EQ(other.LockSet(0), kShellSuccess);
}

}  // namespace
}  // namespace tk
