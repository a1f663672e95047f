// Tests of the rebuild: a damaged or lost index built again from its data records passes the
// check with every record at its own number, records that hold no live ticket are left out,
// and nothing is rebuilt while a station runs or for a file that is not keyed.
#include "shop_rebuild.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/configuration.h"
#include "data/ticket_record.h"
#include "flow/desk_shop.h"
#include "platform/index_kit.h"
#include "shop_check.h"
#include "shop_context.h"
#include "station/station.h"

namespace tk {
namespace {

class ShopRebuild : public DeskShop {
 protected:
  // Every key of an index file, read through a kit of its own.
  std::vector<std::string> Keys(const std::string& index) {
    FileSystem files(dir, HostSettings{});
    IndexKit kit(&files);
    int record = 0, position = 0;
    std::vector<std::string> keys;
    if (kit.Run("O\\C:" + index + "\\9", record, position) != 0) return {"<cannot be opened>"};
    IndexContents contents;
    kit.ReadContents(9, contents);
    for (const auto& k : contents.keys) keys.push_back(std::to_string(k.keyNumber) + ":" + k.key + "@" + std::to_string(k.record));
    if (!contents.problem.empty()) keys.push_back("<" + contents.problem + ">");
    kit.CloseAll();
    return keys;
  }
  std::string Findings() {
    ShopCheck check;
    std::string error;
    EXPECT_TRUE(CheckShop(dir, CheckOptions{}, check, error)) << error;
    std::string all;
    for (const Finding& f : check.findings) all += f.Text() + "\n";
    return all;
  }
  void Sql(const std::string& index, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/" + index).c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
};

TEST_F(ShopRebuild, ADamagedOrLostIndexIsBuiltAgainWithEveryRecordAtItsOwnNumber) {
  const struct {
    const char* damage;
    const char* file;  // as the owner names it
    const char* index;
    std::function<void()> make;
  } cases[] = {
      {"a key removed", "OB02.MAS", "OB02.IDX",
       [&] { Sql("OB02.IDX", "DELETE FROM keys WHERE k=2 AND rec=3"); }},
      {"a key changed", "ob01.idx", "OB01.IDX",
       [&] { Sql("OB01.IDX", "UPDATE keys SET key=CAST('WRONG' AS BLOB) WHERE k=1 AND rec=5"); }},
      {"damaged pages", "C:OB04.IDX", "OB04.IDX",
       [&] {
         std::fstream f(dir + "/OB04.IDX", std::ios::in | std::ios::out | std::ios::binary);
         const std::string junk(4096, '\xA5');
         for (long page = 1; page < 5; ++page) {
           f.seekp(page * 4096);
           f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }
       }},
      {"the index file lost", "OB02.MAS", "OB02.IDX",
       [&] { std::filesystem::remove(dir + "/OB02.IDX"); }},
      {"its map lost", "OB02.MAS", "OB02.IDX",
       [&] { std::filesystem::remove(dir + "/OB02.MAP"); }},
      {"a log left beside a damaged index", "OB01.MAS", "OB01.IDX",
       [&] {
         std::ofstream(dir + "/OB01.IDX", std::ios::binary | std::ios::trunc) << std::string(9000, 'x');
         std::ofstream(dir + "/OB01.IDX-wal", std::ios::binary) << std::string(5000, 'y');
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    SetUp();
    const std::vector<std::string> sound = Keys(c.index);
    c.make();
    EXPECT_NE(Findings(), "");
    std::vector<std::string> report;
    std::string error;
    ASSERT_TRUE(RebuildIndexes(dir, c.file, report, error)) << error;
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].rfind(std::string("C:") + c.index + " rebuilt from", 0), 0u) << report[0];
    EXPECT_EQ(Keys(c.index), sound);
    EXPECT_EQ(Findings(), "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/TRbdR1.IDX"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/TRbdR1.MAP"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + c.index + "-wal"));
  }
}

TEST_F(ShopRebuild, EveryIndexAtOnceAndRecordsThatHoldNoLiveTicketLeftOut) {
  // The voided ticket 907 with a copy left at another record (as a void used to leave the
  // record it moved from), and an open ticket whose save never finished (no keys, no posting).
  Open();
  LoadFileParameterTable(*ctx);
  OpenTicketMaster(*ctx);
  std::string bytes = ReadRecord(*ctx, kTicketMasterFile, 7);
  TicketRecord copy = DecodeTicket(bytes);
  ASSERT_EQ(copy.TicketStatus, kTicketVoided);
  ASSERT_TRUE(WriteRecord(*ctx, kTicketMasterFile, 10, bytes));
  copy.TicketStatus = kTicketOpen;
  copy.TicketNumber = "  4242";
  copy.CloseStamp.clear();
  ASSERT_TRUE(EncodeTicket(copy, bytes));
  ASSERT_TRUE(WriteRecord(*ctx, kTicketMasterFile, 11, bytes));
  CloseAllDataFiles(*ctx);
  ctx.reset();
  seams.reset();
  EXPECT_EQ(Findings(), "");
  const std::vector<std::string> tickets = Keys("OB02.IDX");
  std::vector<std::string> report;
  std::string error;
  ASSERT_TRUE(RebuildIndexes(dir, "", report, error)) << error;
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[1], "C:OB02.IDX rebuilt from C:OB02.MAS: 9 records keyed, 2 left without keys (copies, saves that "
                       "never finished)");
  EXPECT_EQ(Keys("OB02.IDX"), tickets);
  EXPECT_EQ(Findings(), "");
}

TEST_F(ShopRebuild, NothingIsRebuiltWhileAStationRunsOrForAFileThatIsNotKeyed) {
  const std::vector<std::string> before = Keys("OB02.IDX");
  std::vector<std::string> report;
  std::string error;
  {
    Open(2);
    ASSERT_TRUE(ClaimStation(*ctx, 2));
    EXPECT_FALSE(RebuildIndexes(dir, "OB02.MAS", report, error));
    EXPECT_EQ(error, "station 2 is running: stop every program of the shop (tkdesk, jrnupd, jrnprn), then rebuild");
    ctx.reset();
    seams.reset();
  }
  {
    // A program with a file open that claims no station number still keeps the rebuild out.
    ShopContext other;
    ASSERT_TRUE(OpenShop(other, dir, error)) << error;
    ASSERT_TRUE(other.network->Claims().Claim(dir + "/OB02.IDX"));
    EXPECT_FALSE(RebuildIndexes(dir, "OB02.MAS", report, error));
    EXPECT_EQ(error, "a program has C:OB02.IDX open: stop every program of the shop, then rebuild");
  }
  EXPECT_FALSE(RebuildIndexes(dir, "OB13.MAS", report, error));
  EXPECT_EQ(error, "OB13.MAS is no keyed file of the shop (they are OB01.MAS, OB02.MAS, OB04.TRN, OB09.MAS, ObC3.Mas)");
  EXPECT_FALSE(RebuildIndexes(dir + "/nowhere", "", report, error));
  EXPECT_EQ(report, std::vector<std::string>{});
  EXPECT_EQ(Keys("OB02.IDX"), before);
}

}  // namespace
}  // namespace tk
