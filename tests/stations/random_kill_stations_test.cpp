// Eight real counter stations of drop-ins, pick-ups, prepayments, voids, racking and location
// pick-ups, two to each customer (two of them accounts), killed with SIGKILL one at a time at moments chosen from a seed (after a chosen
// number of their transactions, so in the middle of the next one) and started again; once
// every station has been started again after the last kill, the shop passes the shop check,
// customers' sales to date included. The same stations left to finish without a kill tell
// what the stations do to each other from what a kill leaves. The seed is in the trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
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
#include "shop_check.h"
#include "shop_context.h"
#include "station_process.h"
#include "station_shop.h"

namespace tk {
namespace {

using testing::StationProcess;

constexpr int kStations = 8;
constexpr int kCustomers = 4;
constexpr int kKills = 40;

class RandomKillStations : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir, kStations, error)) << error;
    {
      ShopContext shop;
      ASSERT_TRUE(OpenShop(shop, dir, error)) << error;
      ASSERT_TRUE(OpenCustomerFiles(shop.ctx, error)) << error;
      for (int c = 1; c <= kCustomers; ++c) {
        ClearCustomer(shop.ctx);
        CustomerRecord customer = shop.ctx.customer;
        customer.CustomerCode = "555000" + std::to_string(c) + "ST";
        customer.LastName = "STATION";
        customer.FirstName = std::to_string(c);
        customer.CustomerType = c <= 2 ? "A" : "C";  // two accounts, billed at pick-up
        int record = 0;
        ASSERT_TRUE(AddCustomerRecord(shop.ctx, customer, record, error)) << error;
      }
      CloseCustomerFiles(shop.ctx);
    }
    Open(1);
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    EmptyTicketFiles(*ctx);
    CloseStation();
    ASSERT_TRUE(OpeningSales(dir, opening, error)) << error;
  }

  void CloseStation() {
    CloseFiles(*ctx);
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
  }

  std::map<std::string, Decimal> opening;
};

TEST_F(RandomKillStations, EightStationsLeftToFinishLeaveAShopThatPassesTheCheck) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr int kTransactions = 25;
  std::vector<std::unique_ptr<StationProcess>> stations;
  for (int s = 1; s <= kStations; ++s) {
    stations.push_back(std::make_unique<StationProcess>(dir, s, "counter_mix_station_helper"));
    ASSERT_TRUE(stations.back()->Started());
    ASSERT_EQ(stations.back()->Reply(), "ready");
  }
  for (auto& station : stations) station->Send("run " + std::to_string(random()) + " " + std::to_string(kTransactions));
  std::map<std::string, int> kinds;
  for (auto& station : stations) {
    for (int i = 0; i < kTransactions; ++i) {
      const std::string line = station->Reply();
      ASSERT_EQ(line.rfind("done ", 0), 0u) << line;
      const size_t kind = line.find(' ', 5);
      ++kinds[kind == std::string::npos ? line : line.substr(kind + 1)];
    }
    EXPECT_EQ(station->Reply(), "finished");
  }
  stations.clear();  // each leaves at the end of its input
  ExpectShopConsistent(dir, opening);
  for (const auto& [kind, count] : kinds) std::printf("%-24s %d\n", kind.c_str(), count);
}

TEST_F(RandomKillStations, EightStationsKilledAtRandomLeaveAShopThatPassesTheCheck) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::vector<std::unique_ptr<StationProcess>> stations(kStations);
  auto start = [&](int s) {
    stations[static_cast<size_t>(s)] = std::make_unique<StationProcess>(dir, s + 1, "counter_mix_station_helper");
    StationProcess& station = *stations[static_cast<size_t>(s)];
    ASSERT_TRUE(station.Started());
    const std::string ready = station.Reply();
    ASSERT_EQ(ready, "ready") << "station " << s + 1;
    station.Send("run " + std::to_string(random()));
  };
  for (int s = 0; s < kStations; ++s) {
    start(s);
    ASSERT_FALSE(HasFailure());
  }
  std::map<std::string, int> kinds;
  for (int kill = 0; kill < kKills; ++kill) {
    const int s = std::uniform_int_distribution<int>(0, kStations - 1)(random);
    const int more = std::uniform_int_distribution<int>(1, 4)(random);
    SCOPED_TRACE("kill " + std::to_string(kill) + " of station " + std::to_string(s + 1));
    // The station goes on to the next transaction once it has said it finished this one.
    for (int i = 0; i < more; ++i) {
      const std::string line = stations[static_cast<size_t>(s)]->Reply();
      ASSERT_EQ(line.rfind("done ", 0), 0u) << line;
      const size_t kind = line.find(' ', 5);
      ++kinds[kind == std::string::npos ? line : line.substr(kind + 1)];
    }
    stations[static_cast<size_t>(s)]->Kill();
    start(s);
    ASSERT_FALSE(HasFailure());
  }
  for (auto& station : stations) station->Kill();
  // Each station started again, as its clerk would, and its next save's settling done.
  for (int s = 1; s <= kStations; ++s) {
    Open(s);
    console->PushKeys({"27", "27", "27"});
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned") << "station " << s;
    console->DropKeys();
    ASSERT_EQ(RunUntilEnd(CheckUnfinishedSave).message, "returned");
    CloseStation();
  }
  ExpectShopConsistent(dir, opening);
  for (const auto& [kind, count] : kinds) std::printf("%-24s %d\n", kind.c_str(), count);
}

}  // namespace
}  // namespace tk
