// Customers and posting between real station processes: a customer served at one station
// is refused at another at once and free again when the first station's process is
// killed; postings of two and then eight stations at once all land exactly once, each
// waiting posting shows the "Stand By" message once, and a waiting station uses no CPU.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "counter/customer_look_up.h"
#include "data/record_values.h"
#include "data/transaction_record.h"
#include "flow/customer_shop.h"
#include "platform/index_kit.h"
#include "platform/key_texts.h"
#include "station/data_files.h"
#include "station_process.h"
#include "station_shop.h"
#include "text/text_justify.h"

namespace tk {
namespace {

using testing::StationProcess;

// Clock ticks a process has run on a processor (user and system), from /proc.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  size_t end = all.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(all.substr(end + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int n = 3; fields >> field; ++n) {
    if (n == 14) utime = std::stol(field);
    if (n == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

class CustomerLockStations : public CustomerShop {};

TEST_F(CustomerLockStations, CustomerServedElsewhereIsRefusedAtOnceUntilThatStationIsKilled) {
  Start();
  ctx->config.StationValues[4] = "7";
  ctx->shell.ActivityCode = 2;
  ctx->shell.ScreenTitle = "PICK UP";
  const int record = AddCustomer("3426544OKB", "OKAFOR", "BENJAMIN");
  StationProcess other(dir, 2);
  ASSERT_TRUE(other.Started());
  ASSERT_EQ(other.Ask("open 1 248 C:OB01.MAS"), "ok");
  ASSERT_EQ(other.Ask("log 1 " + std::to_string(record)), "status 0");
  ASSERT_EQ(other.Ask("lock 0"), "status 0");
  // The other station lets the customer go only after a minute: a look-up that waited
  // for the lock would get it.
  other.Send("sleep 60000");
  other.Send("clearset");

  bool found = true;
  auto find = [&](Context& c) { FindCustomer(c, "OKAFOR BEN", true, found, false); };
  EXPECT_EQ(RunUntilEnd(find).exitStatus, 99);  // waiting for Esc under the message
  EXPECT_EQ(Trim(console->Row(25)), "* Customer in Use - Locked * ...Press <Esc>   _");
  console->PushKeys({kEsc});
  EXPECT_EQ(RunUntilEnd(find).exitStatus, -1);
  EXPECT_FALSE(found);
  EXPECT_EQ(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(other.Reply(100), "<no answer>");  // still asleep, still holding

  other.Kill();
  EXPECT_EQ(RunUntilEnd(find).exitStatus, -1);
  EXPECT_TRUE(found);
  EXPECT_EQ(ctx->customerLookUp.CurrentCustomerRecord, record);
}

// Posting stations on a shop of eight stations.
class PostingStations : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_posting_stations_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir_, 8, error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<StationProcess> Station(int number) {
    auto station = std::make_unique<StationProcess>(dir_, number, "posting_station_helper");
    EXPECT_TRUE(station->Started());
    EXPECT_EQ(station->Reply(), "ready");
    return station;
  }

  // Every transaction record of the shop, decoded from the file's bytes.
  std::vector<TransactionRecord> Transactions() {
    std::ifstream in(dir_ + "/OB04.TRN", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<TransactionRecord> all;
    for (size_t at = 0; at + 256 <= bytes.size(); at += 256)
      all.push_back(TransactionFromValues(DecodeRecordValues(bytes.substr(at, 256))));
    return all;
  }
  // The transaction index is sound and every record's key leads back to it.
  void ExpectIndexMatches(const std::vector<TransactionRecord>& all) {
    FileSystem files(dir_, HostSettings{});
    IndexKit kit(&files);
    int record = 0, position = 0;
    ASSERT_EQ(kit.Run("O\\C:OB04.IDX\\3", record, position), 0);
    EXPECT_EQ(kit.CheckIndex(3), "");
    for (size_t i = 0; i < all.size(); ++i) {
      ASSERT_EQ(kit.Run("S\\1\\3\\" + all[i].TransactionKey, record, position), 0) << all[i].TransactionKey;
      EXPECT_EQ(record, static_cast<int>(i) + 1);
    }
    kit.Run("K\\3", record, position);
  }

  std::string dir_;
};

TEST_F(PostingStations, SecondStationWaitsWithTheMessageOnceWithoutUsingTheProcessor) {
  const size_t demoPostings = Transactions().size();
  auto first = Station(1);
  auto second = Station(2);
  ASSERT_EQ(first->Ask("hold"), "held");
  second->Send("post 1 2001 1");
  ASSERT_EQ(second->Reply(), "waiting");
  // Half a second of waiting costs a sleeping station next to nothing; one that kept
  // trying would use the processor all along.
  const long before = CpuTicks(second->Pid());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long used = CpuTicks(second->Pid()) - before;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  EXPECT_LE(used, ticksPerSecond / 10) << "ticks used while waiting";
  EXPECT_EQ(second->Reply(100), "<no answer>");  // still waiting
  ASSERT_EQ(first->Ask("release"), "released");
  EXPECT_EQ(second->Reply(), "posted 1 waits 1 shown 1");
  std::vector<TransactionRecord> all = Transactions();
  ASSERT_EQ(all.size(), demoPostings + 1);
  EXPECT_EQ(all.back().TicketNumber, "  2001");
  EXPECT_EQ(all.back().Station, "2");
}

TEST_F(PostingStations, EveryPostingOfStationsPostingAtOnceLandsExactlyOnce) {
  constexpr int kPostings = 25;
  // The demo shop's own postings come first.
  const int demoPostings = static_cast<int>(Transactions().size());
  int previous = demoPostings;
  for (int stations : {2, 8}) {
    SCOPED_TRACE(std::to_string(stations) + " stations");
    std::vector<std::unique_ptr<StationProcess>> all;
    for (int s = 1; s <= stations; ++s) all.push_back(Station(s));
    for (int s = 1; s <= stations; ++s)
      all[s - 1]->Send("post 1 " + std::to_string(stations * 10000 + s * 100) + " " + std::to_string(kPostings));
    for (int s = 1; s <= stations; ++s) {
      std::string reply;
      do reply = all[s - 1]->Reply(60000);
      while (reply == "waiting");
      std::istringstream fields(reply);
      std::string word;
      int posted = -1, waits = -1, shown = -1;
      fields >> word >> posted >> word >> waits >> word >> shown;
      EXPECT_EQ(posted, kPostings) << reply;
      EXPECT_LE(shown, 1) << reply;  // once per wait, however long it lasts
    }
    std::vector<TransactionRecord> records = Transactions();
    ASSERT_EQ(static_cast<int>(records.size()), previous + stations * kPostings);
    std::map<std::string, int> byTicket;
    std::set<std::string> keys;
    for (size_t i = static_cast<size_t>(demoPostings); i < records.size(); ++i) {
      const TransactionRecord& r = records[i];
      ++byTicket[Trim(r.TicketNumber)];
      keys.insert(r.TransactionKey);
      EXPECT_EQ(r.TransactionKey, "10" + r.TicketNumber);
      EXPECT_EQ(r.Station, std::to_string((std::stoi(Trim(r.TicketNumber)) % 10000) / 100));
    }
    EXPECT_EQ(keys.size(), records.size() - static_cast<size_t>(demoPostings));
    for (int s = 1; s <= stations; ++s)
      for (int i = 0; i < kPostings; ++i)
        EXPECT_EQ(byTicket[std::to_string(stations * 10000 + s * 100 + i)], 1) << s << "/" << i;
    ExpectIndexMatches(records);
    previous = static_cast<int>(records.size());
  }
}

}  // namespace
}  // namespace tk
