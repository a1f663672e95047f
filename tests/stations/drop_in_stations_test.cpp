// Drop-in saves between real station processes: four stations saving 200 tickets each at
// once give 800 distinct numbers, every ticket under its three keys with one posting and
// the counter advanced by exactly 800; stations killed with SIGKILL at random points of a
// save loop leave the ticket master, its keys, the counter and the transaction file in
// agreement once the next station has settled the unfinished save.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "counter/ticket_save.h"
#include "data/departments.h"
#include "data/record_values.h"
#include "drop_in_check.h"
#include "flow/empty_ticket_files.h"
#include "flow/temp_shop.h"
#include "shell/start_up.h"
#include "station_process.h"
#include "station_shop.h"

namespace tk {
namespace {

using testing::StationProcess;

constexpr int kSavingStations = 4;
constexpr int kCheckingStation = 5;
constexpr long kFirstNumber = 1001;  // the demo shop's shared counter

class DropInStations : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir, kCheckingStation, error)) << error;
    StartChecker();
    EmptyTicketFiles(*ctx, kFirstNumber);
    CloseFiles(*ctx);
    CloseAllDataFiles(*ctx);
    ctx.reset();
  }
  // A counter started afresh as the checking station, as the next clerk would start it.
  void StartChecker() {
    if (ctx) CloseAllDataFiles(*ctx);
    Open(kCheckingStation);
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
  }
  long Counter() {
    return static_cast<long>(
        ReadRecordValues(*ctx, kDepartmentFile, kTicketCounterRecord).Integer(department_value::kNextTicketNumber));
  }
};

TEST_F(DropInStations, FourStationsSavingAtOnceNeverGiveANumberTwice) {
  constexpr int kTicketsEach = 200;
  std::vector<std::unique_ptr<StationProcess>> stations;
  for (int s = 1; s <= kSavingStations; ++s) {
    stations.push_back(std::make_unique<StationProcess>(dir, s, "drop_in_station_helper"));
    ASSERT_TRUE(stations.back()->Started());
    ASSERT_EQ(stations.back()->Reply(), "ready");
  }
  for (auto& station : stations) station->Send("save " + std::to_string(kTicketsEach) + " 1");
  int waits = 0;
  for (auto& station : stations) {
    const std::string reply = station->Reply(300000);
    ASSERT_EQ(reply.rfind("saved 200 failed 0 waits ", 0), 0u) << reply;
    waits += std::stoi(reply.substr(reply.rfind(' ') + 1));
  }
  for (auto& station : stations) EXPECT_EQ(station->Ask("exit"), "bye");
  RecordProperty("counter_lock_waits", waits);

  StartChecker();
  const testing::DropInCheck check = testing::CheckDropIns(*ctx, 1);
  EXPECT_EQ(check.problem, "");
  EXPECT_EQ(check.tickets, kSavingStations * kTicketsEach);
  EXPECT_EQ(check.highestNumber, kFirstNumber + kSavingStations * kTicketsEach - 1);
  EXPECT_EQ(Counter(), kFirstNumber + kSavingStations * kTicketsEach);
}

TEST_F(DropInStations, StationsKilledInTheMiddleOfSavingLeaveTheFilesInAgreement) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, 40000);  // microseconds into the save loop
  constexpr int kRounds = 12;
  int unfinished = 0;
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
    StartChecker();
    if (FileBytes("TKSAVE.PND").rfind("\"1\"", 0) == 0) ++unfinished;
    CheckUnfinishedSave(*ctx);
    const testing::DropInCheck check = testing::CheckDropIns(*ctx, 1);
    ASSERT_EQ(check.problem, "");
    EXPECT_GE(Counter(), check.highestNumber + 1);
  }
  RecordProperty("rounds_with_a_save_in_flight", unfinished);
}

}  // namespace
}  // namespace tk
