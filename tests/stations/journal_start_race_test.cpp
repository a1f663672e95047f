// A counter station starting while the journal update runs, as real processes: the update
// is stopped as it begins (writing its log), during its pass and while it puts the new
// ticket master in place, and the counter started meanwhile must see either no update (and
// open the ticket master) or one running (and say so) -- never a ticket master taken away
// without a word, which it could not save a ticket into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/configuration.h"
#include "data/journal_update_log.h"
#include "flow/journal_shop.h"
#include "flow/temp_shop.h"
#include "station_process.h"
#include "station_shop.h"

namespace tk {
namespace {

using testing::StationProcess;

constexpr const char* kHelper = "journal_start_helper";
constexpr int kUpdatingStation = 1;
constexpr int kStartingStation = 2;

class JournalStartRace : public TempShop {
 protected:
  // Twelve tickets: six open and six picked up before the cut-off.
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir, 2, error)) << error;
    Open();
    LoadFileParameterTable(*ctx);
    std::vector<std::string> numbers;
    for (int i = 0; i < 12; ++i) numbers.push_back(std::to_string(500 + i));
    std::vector<TicketRecord> tickets;
    for (int i = 0; i < 12; ++i)
      tickets.push_back(TicketOf({i % 2 ? kTicketPickedUp : kTicketOpen, "SMITH", "SMITJO", numbers[i].c_str(),
                                  i % 2 ? "0601940800" : "", "1.00"}));
    ASSERT_TRUE(BuildTicketMaster(*ctx, tickets));
    // No file of this process stays open in the shop while the stations run.
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
    pristine = dir + "-pristine";
    std::filesystem::copy(dir, pristine, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    std::filesystem::remove_all(pristine);
    TempShop::TearDown();
  }

  // What a counter starting now sees.
  std::string StartCounter() {
    StationProcess counter(dir, kStartingStation, kHelper, {"counter"});
    std::string seen = counter.Reply();
    counter.WaitForEnd();
    return seen;
  }

  std::string pristine;  // the shop as set up, for each case afresh
};

TEST_F(JournalStartRace, AStationStartingWhileTheUpdateRunsSeesNoUpdateOrOneRunning) {
  const std::string running = std::string("ended ") + kUpdateRunningMessage;
  struct Case {
    const char* moment;
    const char* pauseAt;  // the update stops at its first file operation on this name
  };
  const Case kCases[] = {
      {"the ticket master taken, the log being written", kUpdateLogName},
      {"the pass, writing the new ticket master", "TNewR1.MAS"},
      {"the new ticket master being put in place", "OB02.MAS"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.moment);
    std::filesystem::remove_all(dir);
    std::filesystem::copy(pristine, dir, std::filesystem::copy_options::recursive);
    {
      StationProcess update(dir, kUpdatingStation, kHelper, {"update", "063094", c.pauseAt});
      ASSERT_EQ(update.Reply(), "paused");
      // The update stands still here: the counter starts against it.
      const std::string seen = StartCounter();
      EXPECT_TRUE(seen == running || seen == "master open 12") << seen;
      update.Send("go");
      EXPECT_EQ(update.Reply(), "next JRNPRN");
      update.WaitForEnd();
    }
    // The update done, the counter starts on the new ticket master: the open tickets alone.
    EXPECT_EQ(StartCounter(), "master open 6");
  }
}

}  // namespace
}  // namespace tk
