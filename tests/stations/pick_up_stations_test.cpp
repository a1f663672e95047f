// Pick-up between real station processes: a customer being picked up at one station is
// refused at another, two stations closing the same tickets at once (one through the
// customer's list, one through a location pick-up) close and post each ticket exactly once,
// the money taken for tickets another station closed meanwhile is handed back, and a
// location pick-up leaves the tickets of a customer served at another station.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "counter/customer_look_up.h"
#include "counter/prepay_void.h"
#include "flow/counter_shop.h"
#include "flow/shop_consistency.h"
#include "platform/key_texts.h"
#include "platform/sequential_file.h"
#include "station_process.h"
#include "station_shop.h"
#include "takings_report.h"
#include "text/text_justify.h"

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

TEST_F(PickUpStations, TicketsClosedElsewhereAfterTheyWereMarkedAreHandedBackNotKept) {
  // Tickets 1001 and 1002 hang at R7, 1003 at R8, 10.00 each. The counter station lists and
  // marks all three and takes 30.00; meanwhile the other station picks R7 up.
  AddCustomer("4441234", "OKAFOR", "BEN");
  for (int n = 1; n <= 3; ++n)
    AddTicket("4441234", std::to_string(1000 + n), "10", [n](TicketState& t) {
      t.Location = n < 3 ? "R7" : "R8";
      t.CompleteStamp = "1221261600";
    });
  auto counter = Station(2);
  auto location = Station(3);
  ASSERT_EQ(counter->Ask("customer 4441234"), "found");
  ASSERT_EQ(counter->Ask("list"), "listed 3");
  ASSERT_EQ(location->Ask("location R7"), "listed 2");
  ASSERT_EQ(location->Ask("commit 2"), "closed 2 skipped 0");
  // The clerk is told the tickets' money goes back.
  EXPECT_EQ(counter->Ask("commit 1 30"),
            "closed 1 skipped 2 told * Tickets Not Picked Up - Hand Back 20.00 To Customer *");
  // Each ticket posted once; the counter's posting keeps 30.00 - 20.00 of change = 10.00.
  std::map<std::string, TransactionRecord> byTicket;
  for (const TransactionRecord& r : Transactions()) {
    EXPECT_EQ(byTicket.count(Trim(r.TicketNumber)), 0u) << r.TicketNumber;
    byTicket[Trim(r.TicketNumber)] = r;
  }
  ASSERT_EQ(byTicket.size(), 3u);
  const TransactionRecord& kept = byTicket.at("1003");
  EXPECT_EQ(kept.Station, "2");
  EXPECT_EQ(kept.TransactionCode, "3");
  EXPECT_EQ(kept.AmountTendered, Money("30"));
  EXPECT_EQ(kept.ChangeGiven, Money("20")) << kept.ChangeGiven.ToText();
  EXPECT_EQ(kept.PostedAmount, Money("10"));
  for (const char* number : {"1001", "1002"}) EXPECT_EQ(byTicket.at(number).Station, "3") << number;
  // The day's takings: 30.00 in all, 10.00 of it at the counter station.
  CalendarDay day;
  ASSERT_TRUE(DayOfShopDate(kept.Stamp, day));
  const Takings takings = SumTakings(Transactions(), day, day);
  EXPECT_EQ(takings.Method("1").pickUps.count, 3);
  EXPECT_EQ(takings.Method("1").Taken(), Money("30"));
  EXPECT_EQ(takings.stations.at("2").taken, Money("10"));
  EXPECT_EQ(takings.stations.at("3").taken, Money("20"));
  // Each drawer: the counter's took 30.00 and gave 20.00 back, the location's 20.00.
  EXPECT_EQ(takings.stations.at("2").cash, Money("10"));
  EXPECT_EQ(takings.stations.at("3").cash, Money("20"));
}

TEST_F(PickUpStations, APickUpByLocationLeavesACustomerServedElsewhereAndLosesNoSales) {
  // An account customer with 10.00 of sales: ticket 1001 of 6.44 hangs at R9, 1002 of
  // 20.00 was just dropped in at this station, which serves the customer and is about to
  // take a prepayment of 5.00. Meanwhile the other station picks R9 up by location: the
  // customer is in use here, so 1001 stays open, and the prepayment then adds to the
  // record as it is on file. The sales come to 15.00, and every figure agrees with the
  // postings; nothing one station wrote is written over by the other.
  CustomerRecord c = Customer("5550000", "ADEYEMI", "ADA");
  c.CustomerType = "A";
  c.SalesToDate = Money("10");
  const int customer = AddCustomer(c);
  const int racked = AddTicket("5550000", "1001", "6.44", [](TicketState& t) {
    t.Location = "R9";
    t.CompleteStamp = "1221261600";
  });
  const int prepaid = AddTicket("5550000", "1002", "20");
  const std::map<std::string, Decimal> opening = {{"5550000", Money("10")}};
  bool found = false;
  FindCustomer(*ctx, "5550000", false, found, true);
  ASSERT_TRUE(found);
  ctx->dropIn.DropInList = {"", std::to_string(prepaid)};
  auto location = Station(2);
  EXPECT_EQ(location->Ask("bylocation R9"), "done");
  console->Type("5");
  console->PushKeys({kCr});
  console->Type("1");
  console->PushKeys({kCr, kCr, kPlus});
  ASSERT_EQ(RunUntilEnd([](Context& ctx) { PrepayTickets(ctx, 1, 1); }).exitStatus, -1) << console->Dump();
  EXPECT_EQ(TicketOnFile(racked).TicketStatus, kTicketOpen);
  EXPECT_EQ(TicketOnFile(prepaid).PrepaidAmount, Money("-5"));
  EXPECT_EQ(DecodeCustomer(ReadRecord(*ctx, kCustomerMasterFile, customer)).SalesToDate, Money("15"));
  EXPECT_EQ(location->Ask("exit"), "bye");
  ExpectShopConsistent(dir, opening);
}

}  // namespace
}  // namespace tk
