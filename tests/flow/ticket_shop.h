// Flow-test fixture of the transactions on tickets: a started demo shop whose ticket master
// and transaction file are emptied of the demo tickets and their postings, its customer
// served (read and in memory) and tickets of that customer put into the ticket master
// through InsertTicket; the ticket records and transactions read back from the files' bytes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "customer_shop.h"
#include "data/record_values.h"
#include "data/transaction_record.h"
#include "data/ticket_record.h"
#include "platform/key_texts.h"

namespace tk {

class TicketShop : public CustomerShop {
 protected:
  static Decimal D(const char* text) { return *Decimal::Parse(text); }

  // A fresh shop (a new one for every call in a test), the counter started as operator 2
  // and the customer 3426544OKB of a tax code served.
  void ServeCustomer(const char* taxCode = "0") {
    if (prepared_) SetUp();
    prepared_ = true;
    Start();
    FileCommand(*ctx, "K", kTicketMasterFile);
    CloseDataFile(*ctx, kTicketMasterFile);
    EmptyKeyedFile(kTicketMasterEntry, kTicketMasterFile, 3);
    OpenTicketMaster(*ctx);
    EmptyKeyedFile(kTransactionEntry, kTransactionFile, 1);
    ctx->shell.OperatorId = 2;
    CustomerRecord c = Customer("3426544OKB", "OKAFOR", "BEN");
    c.TaxCode = taxCode;
    customerRecord = AddCustomer(c);
    ReadCustomer(*ctx, customerRecord);
    ctx->customerLookUp.CurrentCustomerRecord = customerRecord;
  }
  // An open ticket of the customer in department 1, dropped in on a day (MMDDYY); fill sets
  // its lines and amounts. Its record number; the ticket is left read as the current one.
  int AddTicket(const std::string& number, const std::string& droppedIn,
                const std::function<void(TicketState&)>& fill = nullptr) {
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = kTicketOpen;
    t.CustomerCode = "3426544OKB";
    t.NameKey = "OKAFOR BEN";
    t.TicketNumber = number;
    t.DropInStamp = droppedIn + "0930";
    t.DropInOperator = 1;
    t.DueStamp = "12242618";
    t.DiscountRate = D("1");
    if (fill) fill(t);
    EXPECT_TRUE(InsertTicket(*ctx)) << ctx->index.IndexStatus;
    const int record = t.CurrentTicketRecord;
    ReadTicket(*ctx, record);
    ctx->ticket.CurrentTicketRecord = record;
    return record;
  }
  // Key names are pushed, other texts typed.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      if (k == kCr || k == kEsc || k == kTab || k == kUp || k == kDown || k == kPlus || k == kPgUp || k == kPgDn)
        console->PushKeys({k});
      else
        console->Type(k);
    }
  }
  // The ticket of a record as stored.
  TicketRecord Stored(int record) {
    const std::string bytes = FileBytes("OB02.MAS");
    const size_t at = static_cast<size_t>(record - 1) * kTicketRecordLength;
    return DecodeTicket(at < bytes.size() ? bytes.substr(at, kTicketRecordLength) : std::string());
  }
  CustomerRecord StoredCustomer() {
    const std::string bytes = FileBytes("OB01.MAS");
    return DecodeCustomer(bytes.substr(static_cast<size_t>(customerRecord - 1) * kCustomerRecordLength,
                                       kCustomerRecordLength));
  }
  // The record a key of the ticket master leads to; 0 when the key is not there.
  int RecordOfKey(int keyNumber, const std::string& key) {
    ctx->index.IndexKeyNumber = std::to_string(keyNumber);
    KeyedCommand(*ctx, "S", kTicketMasterFile, key);
    return ctx->index.IndexStatus == 0 ? ctx->index.IndexRecord : 0;
  }
  // The values of every transaction record on file, in record order.
  std::vector<std::vector<std::string>> Postings() {
    constexpr size_t kLength = 256;
    const std::string bytes = FileBytes("OB04.TRN");
    std::vector<std::vector<std::string>> all;
    for (size_t at = 0; at + kLength <= bytes.size(); at += kLength) {
      auto values = DecodeRecordValues(bytes.substr(at, kLength)).texts;
      if (!values.empty()) all.push_back(values);
    }
    return all;
  }

  int customerRecord = 0;

 private:
  // A closed keyed file of the shop replaced by an empty one with an empty index.
  void EmptyKeyedFile(int entry, int fileNumber, int keys) {
    ResolveFileParameters(*ctx, entry);
    const std::string index = ctx->config.IndexPath;
    for (const std::string& path : {ctx->config.DataPath, index, ctx->config.MapPath})
      std::filesystem::remove(ctx->os.files->HostPath(path));
    int record = 0, position = 0;
    const std::string number = " " + std::to_string(fileNumber);
    ASSERT_EQ(ctx->os.kit->Run("C\\" + index + "\\" + std::to_string(keys) + "\\3\\A\\" + number, record, position), 0);
    ASSERT_EQ(ctx->os.kit->Run("K\\" + number, record, position), 0);
  }

  bool prepared_ = false;
};

}  // namespace tk
