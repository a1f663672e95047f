// The journal update killed with SIGKILL after its Nth file operation, for 50 values of N
// spread over its whole run (the pass, the commit, the renames, the journal's header):
// the next start of jrnprn or of the counter must leave the old state (every ticket in the
// ticket master, the journal as it was) or the new one (exactly the tickets that left the
// ticket master in the journal), say which when it had something to do, and leave no work
// file behind; no ticket is ever in neither place or in both.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "context/program_context.h"
#include "data/journal_update_log.h"
#include "flow/journal_shop.h"
#include "journal/journal_print.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "stations/station_process.h"

extern char** environ;

namespace tk {
namespace {

constexpr int kKillPoints = 50;

// What a shop holds: the tickets of the ticket master and those of the journal.
struct ShopState {
  std::vector<std::string> master;   // identities, sorted
  std::vector<std::string> journal;  // identities, in journal order
  int nextFree = 0;
  bool operator==(const ShopState& o) const {
    return master == o.master && journal == o.journal && nextFree == o.nextFree;
  }
};

// Run in each journal mode of the index files: the replacement must not depend on it.
class JournalUpdateCrash : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base = pattern;
    helper = testing::HelperDirectory() + "/journal_update_helper";
    std::string output;
    ASSERT_EQ(testing::RunProgram({testing::HelperDirectory() + "/tkshop", "init", Pristine()}, output), 0) << output;
    // 12 tickets: 3 open, 3 picked up and 3 voided before the cut-off, 3 picked up after;
    // the journal already holds 2.
    std::ofstream(Pristine() + "/tkhost.cfg", std::ios::app) << "index_journal = " << GetParam() << "\n";
    ASSERT_EQ(testing::RunProgram({helper, "fill", Pristine(), "12", "2"}, output), 0) << output;
  }
  void TearDown() override { std::filesystem::remove_all(base); }

  std::string Pristine() const { return base + "/pristine"; }
  std::string Copy(const std::string& name) {
    std::string dir = base + "/" + name;
    std::filesystem::copy(Pristine(), dir, std::filesystem::copy_options::recursive);
    return dir;
  }

  // Starts jrnprn or the counter on a shop as the next start after the kill (its messages
  // answered with Esc), then reads what the shop holds; the message row in `message`.
  ShopState StartAndRead(const std::string& dir, bool counter, std::string& message, std::string& problem) {
    auto console = std::make_unique<HeadlessConsole>();
    HeadlessConsole* screen = console.get();
    screen->PushKeys({"27", "27", "27"});
    auto seams = MakeSeams(dir, std::move(console), std::make_unique<FixedClock>(ClockReading{2026, 12, 22, 9, 30, 0}), 1);
    ShopState state;
    {
      Context ctx;
      AttachSeams(ctx, *seams);
      try {
        if (counter) StartUp(ctx);
        else JournalPrintStartUp(ctx);
      } catch (const ProgramEnd& end) {
        problem = "start-up ended: " + end.message;
      }
      message = screen->Row(22);
      if (counter) CloseFiles(ctx);
      CloseAllDataFiles(ctx);
      seams->kit->CloseAll();
      std::string masterProblem;
      for (const TicketRecord& t : MasterTickets(ctx, masterProblem)) state.master.push_back(TicketIdentity(t));
      if (problem.empty()) problem = masterProblem;
      for (const JournalRecord& r : JournalTickets(ctx, state.nextFree)) state.journal.push_back(TicketIdentity(r));
      CloseAllDataFiles(ctx);
    }
    std::sort(state.master.begin(), state.master.end());
    return state;
  }

  std::vector<std::string> LeftOver(const std::string& dir) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("TNew", 0) == 0 || name == kUpdateLogName || name.find(".tk-") != std::string::npos ||
          name.find("-journal") != std::string::npos || name.find("-wal") != std::string::npos)
        left.push_back(name);
    }
    return left;
  }

  std::string base;
  std::string helper;
};

TEST_P(JournalUpdateCrash, KilledAtAnyFileOperationTheNextStartLeavesTheOldOrTheNewState) {
  std::string output, message, problem;
  // The old state, and the new one an uninterrupted update leaves.
  ShopState before = StartAndRead(Copy("before"), false, message, problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(before.master.size(), 12u);
  ASSERT_EQ(before.journal.size(), 2u);
  const std::string whole = Copy("whole");
  ASSERT_EQ(testing::RunProgram({helper, "update", whole, "063094"}, output), 0);
  ASSERT_NE(output.find("next JRNPRN"), std::string::npos) << output;
  const long operations = std::stol(output.substr(output.find("operations ") + 11));
  ASSERT_GE(operations, kKillPoints) << output;
  ShopState after = StartAndRead(whole, false, message, problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(after.master.size(), 6u);   // the open tickets and those picked up after the cut-off
  ASSERT_EQ(after.journal.size(), 8u);  // the 2 there before and the 6 that left the ticket master
  ASSERT_EQ(after.nextFree, 10);
  // No ticket in neither place, none in both: what left the master is what joined the journal.
  std::vector<std::string> moved(after.journal.begin() + 2, after.journal.end());
  for (const std::string& m : moved) EXPECT_FALSE(std::binary_search(after.master.begin(), after.master.end(), m));
  EXPECT_EQ(after.master.size() + moved.size(), before.master.size());

  std::map<std::string, int> outcomes;
  for (int k = 0; k < kKillPoints; ++k) {
    const long n = 1 + k * (operations - 1) / (kKillPoints - 1);
    SCOPED_TRACE("killed after operation " + std::to_string(n) + " of " + std::to_string(operations));
    const std::string dir = Copy("kill" + std::to_string(n));
    int status = testing::RunProgram({helper, "update", dir, "063094", std::to_string(n)}, output);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << output;
    // The next start: jrnprn for one half, the counter for the other.
    ShopState state = StartAndRead(dir, k % 2 == 1, message, problem);
    EXPECT_EQ(problem, "");
    bool isOld = state == before, isNew = state == after;
    EXPECT_TRUE(isOld || isNew) << "master " << state.master.size() << ", journal " << state.journal.size();
    const bool finished = message.find(kUpdateFinishedMessage) != std::string::npos;
    const bool undone = message.find(kUpdateUndoneMessage) != std::string::npos;
    if (finished) {
      EXPECT_TRUE(isNew);
    }
    if (undone) {
      EXPECT_TRUE(isOld);
    }
    EXPECT_EQ(LeftOver(dir), std::vector<std::string>{});
    outcomes[isNew ? (finished ? "new, finished at the start" : "new") : (undone ? "old, undone at the start" : "old")]++;
    // A second start finds nothing more to do.
    ShopState again = StartAndRead(dir, false, message, problem);
    EXPECT_TRUE(again == state);
    EXPECT_EQ(message.find("Interrupted"), std::string::npos);
    std::filesystem::remove_all(dir);
  }
  // The kills fell before the first work file, during the pass, between the commit and the
  // last rename: every outcome was met.
  EXPECT_GT(outcomes["old, undone at the start"], 0);
  EXPECT_GT(outcomes["new, finished at the start"], 0);
  EXPECT_GT(outcomes["new"], 0);
  for (const auto& [outcome, count] : outcomes) std::printf("%s: %-28s %d\n", GetParam(), outcome.c_str(), count);
}

INSTANTIATE_TEST_SUITE_P(JournalModes, JournalUpdateCrash, ::testing::Values("wal", "rollback"));

}  // namespace
}  // namespace tk
