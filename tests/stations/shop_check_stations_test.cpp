// The shop check and the backup beside real station processes: run while stations save
// drop-ins, the check finds nothing (a save under way is no damage), each backup passes the
// check and, put back, is a working shop, and the stations go on saving meanwhile; stations
// killed in the middle of a save leave a shop that passes the check once the next station
// has settled what they left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "counter/ticket_save.h"
#include "customer_book.h"
#include "data/customer_record.h"
#include "flow/empty_ticket_files.h"
#include "flow/shop_consistency.h"
#include "flow/temp_shop.h"
#include "shell/start_up.h"
#include "shop_backup.h"
#include "shop_check.h"
#include "shop_context.h"
#include "station_process.h"
#include "station_shop.h"

namespace tk {
namespace {

using testing::StationProcess;

constexpr int kSavingStations = 3;
constexpr int kSettlingStation = 5;

// A shop for the drop-in helpers: their customers (the helper of connection n serves
// 555000nST) on file, the ticket master and transactions empty.
class ShopCheckStations : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir, kSettlingStation, error)) << error;
    {
      ShopContext shop;
      ASSERT_TRUE(OpenShop(shop, dir, error)) << error;
      ASSERT_TRUE(OpenCustomerFiles(shop.ctx, error)) << error;
      for (int s = 1; s <= kSettlingStation; ++s) {
        ClearCustomer(shop.ctx);
        CustomerRecord c = shop.ctx.customer;
        c.CustomerCode = "555000" + std::to_string(s) + "ST";
        c.LastName = "STATION";
        c.FirstName = std::to_string(s);
        int record = 0;
        ASSERT_TRUE(AddCustomerRecord(shop.ctx, c, record, error)) << error;
      }
      CloseCustomerFiles(shop.ctx);
    }
    Open(kSettlingStation);
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    EmptyTicketFiles(*ctx);
    CloseFiles(*ctx);
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
    ASSERT_TRUE(OpeningSales(dir, opening, error)) << error;
  }
  // Tickets in the ticket master now (its whole records).
  int TicketRecords() const {
    return static_cast<int>(std::filesystem::file_size(dir + "/OB02.MAS") / kTicketRecordLength);
  }

  std::map<std::string, Decimal> opening;  // the customers' sales to date before the stations
};

TEST_F(ShopCheckStations, ACheckWhileStationsSaveAndPickUpFindsNothingAndTheyGoOn) {
  std::vector<std::unique_ptr<StationProcess>> stations;
  for (int s = 1; s <= kSavingStations; ++s) {
    stations.push_back(std::make_unique<StationProcess>(dir, s, "drop_in_station_helper"));
    ASSERT_TRUE(stations.back()->Started());
    ASSERT_EQ(stations.back()->Reply(), "ready");
  }
  // One more station picks up the tickets the first one drops in, during each check.
  StationProcess pickUp(dir, kSavingStations + 1, "pick_up_station_helper");
  ASSERT_TRUE(pickUp.Started());
  ASSERT_EQ(pickUp.Reply(), "ready");
  for (auto& station : stations) station->Send("save 100000 1");
  ASSERT_TRUE(testing::WaitUntil([&] { return TicketRecords() >= 20; }));
  constexpr int kChecks = 5;
  int pickedUp = 0;
  for (int i = 0; i < kChecks; ++i) {
    SCOPED_TRACE("check " + std::to_string(i));
    const int before = TicketRecords();
    pickUp.Send("customer 5550001ST");
    pickUp.Send("list");
    pickUp.Send("commit 1");
    ShopCheck check;
    std::string error;
    ASSERT_TRUE(CheckShop(dir, CheckOptions{}, check, error)) << error;
    std::string found;
    for (const Finding& f : check.findings) found += f.Text() + "\n";
    EXPECT_EQ(found, "");
    EXPECT_EQ(check.runningStations, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(pickUp.Reply(), "found");
    EXPECT_EQ(pickUp.Reply().rfind("listed ", 0), 0u);
    const std::string closed = pickUp.Reply();
    EXPECT_EQ(closed.rfind("closed ", 0), 0u) << closed;
    if (closed.rfind("closed ", 0) == 0) pickedUp += std::stoi(closed.substr(7));
    // The stations saved on while the check read their files.
    EXPECT_TRUE(testing::WaitUntil([&] { return TicketRecords() > before; }));
  }
  EXPECT_GT(pickedUp, 0);
  RecordProperty("tickets_picked_up", pickedUp);
  for (auto& station : stations) station->Kill();
}

TEST_F(ShopCheckStations, ABackupWhileStationsSavePassesTheCheckAndPutBackIsAWorkingShop) {
  std::vector<std::unique_ptr<StationProcess>> stations;
  for (int s = 1; s <= kSavingStations; ++s) {
    stations.push_back(std::make_unique<StationProcess>(dir, s, "drop_in_station_helper"));
    ASSERT_TRUE(stations.back()->Started());
    ASSERT_EQ(stations.back()->Reply(), "ready");
  }
  for (auto& station : stations) station->Send("save 100000 1");
  ASSERT_TRUE(testing::WaitUntil([&] { return TicketRecords() >= 20; }));
  constexpr int kBackups = 3;
  std::vector<std::string> copies;
  for (int i = 0; i < kBackups; ++i) {
    SCOPED_TRACE("backup " + std::to_string(i));
    const int before = TicketRecords();
    copies.push_back(dir + "-copy" + std::to_string(i));
    Backup backup;
    std::string error;
    ASSERT_TRUE(BackupShop(dir, copies.back(), backup, error)) << error;
    std::string found;
    for (const Finding& f : backup.check.findings) found += f.Text() + "\n";
    EXPECT_EQ(found, "");
    RecordProperty("backup_" + std::to_string(i) + "_held_microseconds", static_cast<int>(backup.heldMicroseconds));
    EXPECT_TRUE(testing::WaitUntil([&] { return TicketRecords() > before; }));
  }
  for (auto& station : stations) station->Kill();
  // Each copy, put back in the place of a shop, is one a counter starts on and saves in.
  for (const std::string& copy : copies) {
    SCOPED_TRACE(copy);
    const std::string shop = dir;
    dir = copy;
    Open(kSettlingStation);
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ctx->shell.OperatorId = 1;
    ClearCustomer(*ctx);
    ctx->customer.CustomerCode = "5550005ST";
    ctx->customer.LastName = "STATION";
    ctx->customer.FirstName = "5";
    ClearTicket(*ctx);
    ctx->ticket.ItemTable[1] = {1, 0, 0, 2, 1, 1, 1};
    ctx->ticket.ItemPrice[1] = *Decimal::Parse("5.95");
    ctx->ticket.DiscountRate = Decimal::FromInteger(1);
    ctx->ticket.DueStamp = "12242617";
    ctx->dropIn.Department = 1;
    EXPECT_EQ(RunUntilEnd(SaveTicket).message, "returned");
    EXPECT_NE(ctx->screen.FieldResult, "ESC");
    CloseFiles(*ctx);
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
    ExpectShopConsistent(copy, opening);
    dir = shop;
    std::filesystem::remove_all(copy);
  }
}

TEST_F(ShopCheckStations, StationsKilledInTheMiddleOfASaveLeaveAShopThatPassesOnceSettled) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, 40000);  // microseconds into the save loop
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      StationProcess station(dir, 1 + round % kSavingStations, "drop_in_station_helper");
      ASSERT_TRUE(station.Started());
      ASSERT_EQ(station.Reply(), "ready");
      ASSERT_EQ(station.Ask("die-after " + std::to_string(delay(random))), "armed");
      station.Send("loop 1");
      const int status = station.WaitForEnd();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    // The next station to take the counter lock settles what the killed one left.
    Open(kSettlingStation);
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    CheckUnfinishedSave(*ctx);
    CloseFiles(*ctx);
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
    ExpectShopConsistent(dir, opening);
  }
}

}  // namespace
}  // namespace tk
