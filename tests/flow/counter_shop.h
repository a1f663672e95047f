// Flow-test fixture of the money transactions (pick-up, payment, the cash drawer): the
// customer fixture with a recording fake drawer on COM3, tickets put into the ticket master
// through InsertTicket, and the daily transactions read back from the bytes of their file.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customer_shop.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "platform/fake_serial_port.h"
#include "platform/key_texts.h"
#include "text/text_justify.h"

namespace tk {

inline Decimal Money(const char* text) { return *Decimal::Parse(text); }

// Every transaction in the bytes of a daily transaction file, in record order.
inline std::vector<TransactionRecord> TransactionsInBytes(const std::string& bytes) {
  std::vector<TransactionRecord> all;
  for (size_t at = 0; at + 256 <= bytes.size(); at += 256) {
    RecordValues values = DecodeRecordValues(bytes.substr(at, 256));
    if (values.texts.size() == static_cast<size_t>(kTransactionValues)) all.push_back(TransactionFromValues(values));
  }
  return all;
}

// The pulse the fake drawer port is given when the drawer opens.
inline const std::vector<std::string>& DrawerPulse() {
  static const std::vector<std::string> pulse = {"open /dev/drawer", "rts on", "hold 100 ms", "rts off"};
  return pulse;
}

class CounterShop : public CustomerShop {
 protected:
  // The counter started at a station with operator 7 signed on and the drawer on COM3.
  void StartCounter(int connection = 1) {
    Start(connection);
    EmptyTicketFiles();
    ctx->shell.OperatorId = 7;
    drawerEvents.clear();
    drawer = std::make_unique<SerialPorts>(ParseHostSettings("serial.3 = /dev/drawer"), dir, FakeSerialOpener(drawerEvents));
    ctx->os.serial = drawer.get();
    ctx->config.ConfigurationTable[8] = "010000200000";
    ctx->config.StationFlags[11] = 0;
  }

  // An open ticket of a customer put into the ticket master; its record number.
  int AddTicket(const std::string& customerCode, const std::string& number, const char* total,
                const std::function<void(TicketState&)>& fill = nullptr) {
    TicketState saved = ctx->ticket;
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = kTicketOpen;
    t.CustomerCode = customerCode;
    std::string nameKey = "OKAFOR BEN";
    t.NameKey = nameKey;
    t.TicketNumber = number;
    t.DepartmentIndex = 0;
    t.DropInStamp = "1221260930";
    t.DropInOperator = 1;
    t.DueStamp = "12232617";
    t.DiscountRate = Money("1");
    t.TicketTotal = Money(total);
    t.ItemTable[1][ItemNumber] = 1;
    t.ItemTable[1][CategoryNumber] = 1;
    t.ItemTable[1][ItemDepartment] = 1;
    t.ItemTable[1][ItemPieces] = 2;
    t.ItemPrice[1] = Money(total);
    if (fill) fill(t);
    EXPECT_TRUE(InsertTicket(*ctx)) << ctx->index.IndexStatus;
    const int record = t.CurrentTicketRecord;
    ctx->ticket = saved;
    return record;
  }
  // The ticket of a record as the ticket master holds it.
  TicketRecord TicketOnFile(int record) {
    return DecodeTicket(ReadRecord(*ctx, kTicketMasterFile, record));
  }

  // Every transaction of the daily transaction file, in record order, from its bytes.
  std::vector<TransactionRecord> Transactions() { return TransactionsInBytes(FileBytes("OB04.TRN")); }
  // Queues typed texts; a text in braces is a key ({CR}, {ESC}, {TAB}, {PLUS}, ...).
  void Keys(const std::vector<std::string>& keys) {
    static const std::vector<std::pair<std::string, std::string>> named = {
        {"{CR}", kCr},     {"{ESC}", kEsc},   {"{TAB}", kTab},   {"{PLUS}", kPlus},   {"{HYPHEN}", kHyphen},
        {"{STAR}", kStar}, {"{SPACE}", kSpace}, {"{PGUP}", kPgUp}, {"{PGDN}", kPgDn}, {"{UP}", kUp},
        {"{DOWN}", kDown}, {"{LEFT}", kLeft}, {"{RIGHT}", kRight}};
    for (const std::string& k : keys) {
      bool isName = false;
      for (const auto& [name, key] : named)
        if (k == name) {
          console->PushKeys({key});
          isName = true;
        }
      if (!isName) console->Type(k);
    }
  }

  // The demo shop's ticket master and daily transactions replaced by empty ones, the ticket
  // master opened again as at start-up.
  void EmptyTicketFiles() {
    FileCommand(*ctx, "K", kTicketMasterFile);
    CloseDataFile(*ctx, kTicketMasterFile);
    for (auto [entry, fileNumber] : {std::pair{kTicketMasterEntry, kTicketMasterFile}, {kTransactionEntry, kTransactionFile}}) {
      ResolveFileParameters(*ctx, entry);
      const std::string index = ctx->config.IndexPath, keys = Trim(ctx->config.KeyCountText);
      for (const std::string& path : {ctx->config.DataPath, index, ctx->config.MapPath})
        std::filesystem::remove(ctx->os.files->HostPath(path));
      int record = 0, position = 0;
      const std::string number = " " + std::to_string(fileNumber);
      ASSERT_EQ(ctx->os.kit->Run("C\\" + index + "\\" + keys + "\\3\\A\\" + number, record, position), 0);
      ASSERT_EQ(ctx->os.kit->Run("K\\" + number, record, position), 0);
    }
    OpenTicketMaster(*ctx);
    ASSERT_EQ(ctx->index.IndexStatus, 0);
  }

  std::vector<std::string> drawerEvents;
  std::unique_ptr<SerialPorts> drawer;
};

}  // namespace tk
