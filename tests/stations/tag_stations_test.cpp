// Two real station processes printing mark-in tags on one tag printer (a pseudo-terminal
// both open as their COM1) at the same moment: the strips come out one after the other.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <string>

#include "serial/pseudo_terminal.h"
#include "station_process.h"
#include "station_shop.h"

namespace tk {
namespace {

using testing::StationProcess;

// Lock requests asleep on the shop's lock files.
int LockWaiters(const std::string& lockDirectory) {
  std::set<std::string> inodes;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(lockDirectory, ignored)) {
    struct stat st {};
    if (stat(entry.path().c_str(), &st) == 0) inodes.insert(":" + std::to_string(st.st_ino) + " ");
  }
  std::ifstream locks("/proc/locks");
  std::string line;
  int waiters = 0;
  while (std::getline(locks, line)) {
    if (line.find(" -> ") == std::string::npos) continue;
    for (const std::string& inode : inodes)
      if (line.find(inode) != std::string::npos) ++waiters;
  }
  return waiters;
}

class TagStations : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_tag_stations_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::string error;
    ASSERT_TRUE(testing::WriteStationShop(dir_, 3, error)) << error;
    std::ofstream(dir_ + "/tkhost.cfg", std::ios::trunc) << "serial.1 = " << printer_.Path() << "\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::unique_ptr<StationProcess> Station(int number) {
    auto station = std::make_unique<StationProcess>(dir_, number, "tag_station_helper");
    EXPECT_TRUE(station->Started());
    EXPECT_EQ(station->Reply(), "ready");
    return station;
  }

  PseudoTerminal printer_;
  std::string dir_;
};

TEST_F(TagStations, StripsOfTwoStationsNeverInterleave) {
  auto holder = Station(3);
  auto first = Station(1);
  auto second = Station(2);
  // Both start while a third station holds the printer, so they go at it together.
  ASSERT_EQ(holder->Ask("hold"), "held");
  first->Send("tags 300 111111");
  second->Send("tags 300 222222");
  ASSERT_TRUE(testing::WaitUntil([&] { return LockWaiters(dir_ + "/locks") >= 2; }));
  EXPECT_FALSE(printer_.MasterHasBytes());  // nothing is printed while the printer is held
  ASSERT_EQ(holder->Ask("release"), "released");
  // Each strip: the start record, then five records of 27 bytes per tag.
  const size_t strip = 27 + 300 * 5 * 27;
  const std::string all = printer_.Received(2 * strip);
  ASSERT_EQ(all.size(), 2 * strip);
  EXPECT_EQ(first->Reply(), "printed");
  EXPECT_EQ(second->Reply(), "printed");
  // Every record of each half belongs to one ticket.
  for (size_t half = 0; half < 2; ++half) {
    const std::string part = all.substr(half * strip, strip);
    const bool firstTicket = part.find("111111") != std::string::npos;
    const bool secondTicket = part.find("222222") != std::string::npos;
    EXPECT_NE(firstTicket, secondTicket) << "strip " << half << " holds records of both tickets";
    size_t numbers = 0;
    for (size_t at = part.find(firstTicket ? "\x0e" "111111" : "\x0e" "222222"); at != std::string::npos;
         at = part.find(firstTicket ? "\x0e" "111111" : "\x0e" "222222", at + 1))
      ++numbers;
    EXPECT_EQ(numbers, 300u);
  }
}

}  // namespace
}  // namespace tk
