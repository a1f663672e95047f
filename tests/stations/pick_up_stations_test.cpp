// Pick-up between real station processes: a customer being picked up at one station is
// refused at another, and two stations closing the same tickets at once (one through the
// customer's list, one through a location pick-up) close and post each ticket exactly once.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "flow/counter_shop.h"
#include "platform/sequential_file.h"
#include "station_process.h"
#include "station_shop.h"
#include "ui/text_justify.h"

namespace tk {
namespace {

using testing::StationProcess;

class PickUpStations : public CounterShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir, 3, error)) << error;
    StartCounter();
  }
  std::unique_ptr<StationProcess> Station(int number) {
    auto station = std::make_unique<StationProcess>(dir, number, "pick_up_station_helper");
    EXPECT_TRUE(station->Started());
    EXPECT_EQ(station->Reply(), "ready");
    return station;
  }
  // The count a reply "closed C skipped S" gives for a word.
  static int CountOf(const std::string& reply, const std::string& word) {
    const size_t at = reply.find(word + " ");
    return at == std::string::npos ? -1 : static_cast<int>(IntegerValueOf(reply.substr(at + word.size() + 1)));
  }
};

TEST_F(PickUpStations, SecondStationIsRefusedTheCustomerBeingPickedUp) {
  AddCustomer("4441234", "OKAFOR", "BEN");
  AddTicket("4441234", "1001", "10");
  auto first = Station(2);
  auto second = Station(3);
  EXPECT_EQ(first->Ask("customer 4441234"), "found");
  EXPECT_EQ(second->Ask("customer 4441234"), "refused");
  EXPECT_EQ(first->Ask("list"), "listed 1");
  EXPECT_EQ(first->Ask("commit 1"), "closed 1 skipped 0");
  EXPECT_EQ(first->Ask("exit"), "bye");
  first.reset();  // its process ends, and with it the customer's lock
  EXPECT_EQ(second->Ask("customer 4441234"), "found");
  EXPECT_EQ(second->Ask("list"), "listed 0");
}

TEST_F(PickUpStations, SameTicketsClosedAtOnceAreClosedAndPostedOnce) {
  AddCustomer("4441234", "OKAFOR", "BEN");
  std::vector<int> records;
  for (int n = 1; n <= 14; ++n)
    records.push_back(AddTicket("4441234", std::to_string(1000 + n), "10", [](TicketState& t) {
      t.Location = "R7";
      t.CompleteStamp = "1221261600";
    }));
  auto counter = Station(2);
  auto location = Station(3);
  ASSERT_EQ(counter->Ask("customer 4441234"), "found");
  ASSERT_EQ(counter->Ask("list"), "listed 14");
  ASSERT_EQ(location->Ask("location R7"), "listed 14");
  // Both save together.
  counter->Send("commit 1");
  location->Send("commit 2");
  const std::string a = counter->Reply(60000), b = location->Reply(60000);
  ASSERT_NE(CountOf(a, "closed"), -1) << a;
  ASSERT_NE(CountOf(b, "closed"), -1) << b;
  EXPECT_EQ(CountOf(a, "closed") + CountOf(b, "closed"), 14) << a << " / " << b;
  EXPECT_EQ(CountOf(a, "skipped") + CountOf(b, "skipped"), 14) << a << " / " << b;
  // One posting per ticket, each ticket closed once, its keys moved.
  std::map<std::string, int> postings;
  for (const TransactionRecord& r : Transactions()) ++postings[r.TransactionCode + Trim(r.TicketNumber)];
  EXPECT_EQ(postings.size(), 14u);
  for (const auto& [key, count] : postings) EXPECT_EQ(count, 1) << key;
  for (int n = 1; n <= 14; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(TicketOnFile(records[n - 1]).TicketStatus, kTicketPickedUp);
    const std::string number = RightJustified(std::to_string(1000 + n), 6);
    for (const char* status : {"1", "2"}) {
      ctx->index.IndexKeyNumber = "1";
      KeyedCommand(*ctx, "S", kTicketMasterFile, status + number + "0");
      EXPECT_EQ(ctx->index.IndexStatus == 0, std::string(status) == "2");
    }
  }
}

}  // namespace
}  // namespace tk
