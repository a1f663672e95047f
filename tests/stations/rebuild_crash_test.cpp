// The rebuild killed with SIGKILL after its Nth file operation (its own and those beneath
// SQLite), for N spread over its whole run: the ticket index at its name is always the old
// one (damaged as it was) or the new one, whole, and a rebuild run again puts the shop right.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "shop_check.h"
#include "stations/station_process.h"

namespace tk {
namespace {

constexpr int kKillPoints = 40;

// The keys of the ticket index as "number:key@record" lines, or what keeps it from opening.
std::string TicketIndex(const std::string& dir) {
  FileSystem files(dir, LoadHostSettings(dir));
  IndexKitOptions options;
  std::string problem;
  IndexJournalFromSettings(LoadHostSettings(dir), options.journal, problem);
  IndexKit kit(&files, nullptr, options);
  int record = 0, position = 0;
  const int opened = kit.Run("O\\C:OB02.IDX\\2", record, position);
  if (opened != 0) return "cannot be opened: code " + std::to_string(opened);
  IndexContents contents;
  const int read = kit.ReadContents(2, contents);
  std::string text = "read " + std::to_string(read) + " " + contents.problem + "\n";
  for (const auto& k : contents.keys) text += std::to_string(k.keyNumber) + ":" + k.key + "@" + std::to_string(k.record) + "\n";
  kit.CloseAll();
  return text;
}

std::string Findings(const std::string& dir) {
  ShopCheck check;
  std::string error;
  if (!CheckShop(dir, CheckOptions{}, check, error)) return error;
  std::string all;
  for (const Finding& f : check.findings) all += f.Text() + "\n";
  return all;
}

class RebuildCrash : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-rebuild-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base = pattern;
    helper = testing::HelperDirectory() + "/rebuild_helper";
    std::string output;
    ASSERT_EQ(testing::RunProgram({testing::HelperDirectory() + "/tkshop", "init", Pristine()}, output), 0) << output;
    std::ofstream(Pristine() + "/tkhost.cfg", std::ios::app) << "index_journal = " << GetParam() << "\n";
    sound = TicketIndex(Pristine());
    // The damage: a key of ticket 903 gone, behind the kit's back.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Pristine() + "/OB02.IDX").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM keys WHERE k=2 AND rec=3", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    damaged = TicketIndex(Pristine());
    ASSERT_NE(damaged, sound);
  }
  void TearDown() override { std::filesystem::remove_all(base); }

  std::string Pristine() const { return base + "/pristine"; }
  std::string Copy(const std::string& name) {
    std::string dir = base + "/" + name;
    std::filesystem::copy(Pristine(), dir, std::filesystem::copy_options::recursive);
    return dir;
  }

  std::string base, helper, sound, damaged;
};

TEST_P(RebuildCrash, KilledAtAnyFileOperationTheIndexIsTheOldOneOrTheNewOne) {
  std::string output;
  const std::string whole = Copy("whole");
  ASSERT_EQ(testing::RunProgram({helper, whole, "OB02.MAS"}, output), 0) << output;
  ASSERT_NE(output.find("\nrebuilt"), std::string::npos) << output;
  const long operations = std::stol(output.substr(output.find("operations ") + 11));
  ASSERT_GE(operations, 5) << output;
  ASSERT_EQ(TicketIndex(whole), sound);
  ASSERT_EQ(Findings(whole), "");

  std::map<std::string, int> outcomes;
  const int points = static_cast<int>(std::min<long>(kKillPoints, operations));
  for (int k = 0; k < points; ++k) {
    const long n = 1 + k * (operations - 1) / std::max(points - 1, 1);
    SCOPED_TRACE("killed after operation " + std::to_string(n) + " of " + std::to_string(operations));
    const std::string dir = Copy("kill" + std::to_string(n));
    const int status = testing::RunProgram({helper, dir, "OB02.MAS", std::to_string(n)}, output);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << output;
    const std::string left = TicketIndex(dir);
    const bool isOld = left == damaged, isNew = left == sound;
    EXPECT_TRUE(isOld || isNew) << left;
    outcomes[isNew ? "new" : "old"]++;
    // Run again, the rebuild finishes the job whatever the kill left.
    ASSERT_EQ(testing::RunProgram({helper, dir, "OB02.MAS"}, output), 0) << output;
    EXPECT_EQ(TicketIndex(dir), sound);
    EXPECT_EQ(Findings(dir), "");
    std::filesystem::remove_all(dir);
  }
  EXPECT_GT(outcomes["old"], 0);
  EXPECT_GT(outcomes["new"], 0);
  for (const auto& [outcome, count] : outcomes) std::printf("%s: %s %d\n", GetParam(), outcome.c_str(), count);
}

INSTANTIATE_TEST_SUITE_P(JournalModes, RebuildCrash, ::testing::Values("wal", "rollback"));

}  // namespace
}  // namespace tk
