// A void at one station while another picks the same ticket up, between real station
// processes: both have read the open ticket, then race for its record lock (held by the
// test until both have read it); exactly one of them happens, the other is refused, and the
// ticket's keys, record and postings show only the one that happened.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "flow/ticket_shop.h"
#include "station/station.h"
#include "station_process.h"
#include "station_shop.h"
#include "text/text_justify.h"

namespace tk {
namespace {

using testing::StationProcess;

class VoidPickUpStations : public TicketShop {
 protected:
  // The demo shop with a third station, for the test's own.
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir, 3, error)) << error;
  }
  std::unique_ptr<StationProcess> Station(int number) {
    auto station = std::make_unique<StationProcess>(dir, number, "ticket_station_helper");
    EXPECT_TRUE(station->Started());
    EXPECT_EQ(station->Reply(), "ready");
    return station;
  }
};

TEST_F(VoidPickUpStations, ExactlyOneOfThemHappens) {
  ServeCustomer();
  auto voiding = Station(2);
  auto picking = Station(3);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string number = std::to_string(1501 + round);
    const int record = AddTicket(number, "122226");
    int status = 0;
    LogRecord(*ctx, status, kTicketMasterFile, record);
    LockSet(*ctx, status, 0);
    ASSERT_EQ(status, 0);
    // Both stations read the open ticket, then wait for its lock; who asks first alternates.
    const std::string recordText = std::to_string(record);
    if (round % 2 == 0) {
      voiding->Send("void " + recordText);
      picking->Send("pickup " + recordText);
    } else {
      picking->Send("pickup " + recordText);
      voiding->Send("void " + recordText);
    }
    ASSERT_EQ(voiding->Reply(), "read");
    ASSERT_EQ(picking->Reply(), "read");
    ClearRecord(*ctx, status, kTicketMasterFile, record);
    const std::string voided = voiding->Reply(30000);
    const std::string picked = picking->Reply(30000);
    ASSERT_TRUE((voided == "voided" && picked == "refused") || (voided == "refused" && picked == "picked"))
        << voided << " / " << picked;
    // The keys and the record of the one that happened, none of the other or of an open ticket.
    const std::string digits = RightJustified(number, 6);
    const int won = voided == "voided" ? kTicketVoided : kTicketPickedUp;
    const int lost = won == kTicketVoided ? kTicketPickedUp : kTicketVoided;
    const int at = RecordOfKey(1, std::to_string(won) + digits + "0");
    ASSERT_NE(at, 0);
    EXPECT_EQ(RecordOfKey(2, std::to_string(won) + "3426544OKB" + digits), at);
    EXPECT_EQ(RecordOfKey(1, std::to_string(lost) + digits + "0"), 0);
    EXPECT_EQ(RecordOfKey(1, "1" + digits + "0"), 0);
    EXPECT_EQ(Stored(at).TicketStatus, won);
    EXPECT_EQ(Trim(Stored(at).TicketNumber), number);
    int postings = 0;
    for (const auto& p : Postings()) {
      if (Trim(p[4]) != number) continue;
      ++postings;
      EXPECT_EQ(p[2], won == kTicketVoided ? "5" : "3");
    }
    EXPECT_EQ(postings, 1);
  }
}

}  // namespace
}  // namespace tk
