// Record locks and file claims between real station processes on one shop: a second
// station refused at once, waiting (asleep) and timing out, a killed station's locks and
// claims gone, taking the ticket master for one station, and posting's waiting section.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "context/program_context.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/lock_files.h"
#include "platform/network_shell.h"
#include "station/data_files.h"
#include "station/station.h"
#include "station_process.h"
#include "text/text_justify.h"

namespace tk {
namespace {

using testing::ActivityOf;
using testing::LockWaiterOn;
using testing::ProcessActivity;
using testing::StationProcess;
using testing::WaitUntil;

// This test process as one more station on a fresh shop directory.
class StationLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_station_locks_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    shop_ = pattern;
    files_ = std::make_unique<FileSystem>(shop_, HostSettings{});
    network_ = std::make_unique<NetworkShell>(shop_, 1);
    ctx_.os.console = &console_;
    ctx_.os.files = files_.get();
    ctx_.os.network = network_.get();
  }

  void TearDown() override {
    CloseAllDataFiles(ctx_);
    std::filesystem::remove_all(shop_);
  }

  // Starts another station and opens the ticket master (2) and department file (13) there.
  std::unique_ptr<StationProcess> OtherStation(int connection = 2) {
    auto other = std::make_unique<StationProcess>(shop_, connection);
    EXPECT_TRUE(other->Started());
    EXPECT_EQ(other->Ask("open 2 256 F:OB02.MAS"), "ok");
    EXPECT_EQ(other->Ask("open 13 64 F:OB13.MAS"), "ok");
    return other;
  }

  void OpenHere() {
    ASSERT_TRUE(OpenRandomFile(ctx_, 2, "F:OB02.MAS", 256));
    ASSERT_TRUE(OpenRandomFile(ctx_, 13, "F:OB13.MAS", 64));
  }

  // Logs one (file, record) alone and locks it with a timeout; the set is cleared after.
  int LockAlone(int file, int record, int ticks) {
    int status = 9;
    ClearSet(ctx_);
    LogRecord(ctx_, status, file, record);
    EXPECT_EQ(status, 0);
    LockSet(ctx_, status, ticks);
    ClearSet(ctx_);
    return status;
  }

  // Logs one (file, record) alone and locks it without waiting, keeping the lock.
  int LockAloneKept(int file, int record) {
    int status = 9;
    ClearSet(ctx_);
    LogRecord(ctx_, status, file, record);
    LockSet(ctx_, status, 0);
    return status;
  }

  // The lock file of the records of file 2 (OB02.MAS on drive F), where waits on them sleep.
  std::string RecordLockFile(int file) {
    std::string name = "F:OB0" + std::to_string(file) + ".MAS";
    NormalizeFileName(ctx_, name);
    std::string lockName = LogicalRecordName(FileControlBlock(ControlBlockText(name)), 0);
    return shop_ + "/locks/records/" + LockFileNameOf(lockName.substr(1, 12)) + ".lock";
  }

  std::string shop_;
  HeadlessConsole console_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<NetworkShell> network_;
  Context ctx_;
};

TEST_F(StationLocks, SecondStationIsRefusedAtOnceWithoutWaiting) {
  auto other = OtherStation();
  ASSERT_EQ(other->Ask("log 2 5"), "status 0");
  ASSERT_EQ(other->Ask("lock 0"), "status 0");
  OpenHere();
  EXPECT_EQ(LockAlone(2, 5, 0), 1);
  // The lock is of that record of that file only.
  EXPECT_EQ(LockAlone(2, 6, 0), 0);
  EXPECT_EQ(LockAlone(13, 5, 0), 0);
  // Once the other station clears it, it is free at once.
  ASSERT_EQ(other->Ask("clear 2 5"), "status 0");
  EXPECT_EQ(LockAlone(2, 5, 0), 0);
}

TEST_F(StationLocks, WaitingLockSucceedsWhenTheOtherStationClears) {
  auto other = OtherStation();
  ASSERT_EQ(other->Ask("log 2 0"), "status 0");
  ASSERT_EQ(other->Ask("lock 0"), "status 0");
  OpenHere();
  int status = 9;
  LogRecord(ctx_, status, 2, 0);
  LockSet(ctx_, status, 0);
  ASSERT_EQ(status, 1);  // held: a wait is needed
  other->Send("sleep 150");
  other->Send("clearset");
  LockSet(ctx_, status, 60 * kTicksPerSecond);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(other->Reply(), "ok");
  EXPECT_EQ(other->Reply(), "ok");
  // Now this station holds it and the other one is refused.
  EXPECT_EQ(other->Ask("log 2 0"), "status 0");
  EXPECT_EQ(other->Ask("lock 0"), "status 1");
}

TEST_F(StationLocks, WaitingLockTimesOutWhileTheOtherStationHolds) {
  auto other = OtherStation();
  ASSERT_EQ(other->Ask("log 13 20"), "status 0");
  ASSERT_EQ(other->Ask("lock 0"), "status 0");
  OpenHere();
  EXPECT_EQ(LockAlone(13, 20, 2), 1);
  // Timing out takes nothing from the holder.
  EXPECT_EQ(other->Ask("lock 0"), "status 0");
  EXPECT_EQ(LockAlone(13, 20, 0), 1);
}

TEST_F(StationLocks, KilledStationLeavesNoLockOrClaimBehind) {
  auto other = OtherStation();
  ASSERT_EQ(other->Ask("open 1 128 F:OB01.MAS"), "ok");
  ASSERT_EQ(other->Ask("attr NNNN F:OB13.MAS"), "status 0");
  for (const char* record : {"log 1 0", "log 1 7", "log 1 -2", "log 1 -3", "log 2 32766"})
    ASSERT_EQ(other->Ask(record), "status 0") << record;
  ASSERT_EQ(other->Ask("lock 0"), "status 0");
  ASSERT_TRUE(OpenRandomFile(ctx_, 1, "F:OB01.MAS", 128));
  ASSERT_TRUE(OpenRandomFile(ctx_, 2, "F:OB02.MAS", 256));
  const int held[][2] = {{1, 0}, {1, 7}, {1, -2}, {1, -3}, {2, 32766}};
  for (const auto& h : held) EXPECT_EQ(LockAlone(h[0], h[1], 0), 1) << h[0] << "," << h[1];
  EXPECT_FALSE(OpenRandomFile(ctx_, 13, "F:OB13.MAS", 64));  // taken by the other station
  int status = 9;
  SetFileAttributes(ctx_, status, "NNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 1);  // open at the other station

  other->Kill();

  for (const auto& h : held) EXPECT_EQ(LockAlone(h[0], h[1], 0), 0) << h[0] << "," << h[1];
  EXPECT_TRUE(OpenRandomFile(ctx_, 13, "F:OB13.MAS", 64));
  SetFileAttributes(ctx_, status, "NNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 0);
}

TEST_F(StationLocks, TakingAFileIsRefusedWhileOpenElsewhereThenKeepsOthersOut) {
  auto other = OtherStation();
  int status = 9;
  SetFileAttributes(ctx_, status, "NNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 1);
  ASSERT_EQ(other->Ask("close 2"), "ok");
  SetFileAttributes(ctx_, status, "NNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(other->Ask("open 2 256 F:OB02.MAS"), "refused");
  EXPECT_EQ(other->Ask("attr NNNN F:OB02.MAS"), "status 1");
  // The station that took it opens it itself, closes it, and it stays taken.
  ASSERT_TRUE(OpenRandomFile(ctx_, 2, "F:OB02.MAS", 256));
  CloseDataFile(ctx_, 2);
  ClearFile(ctx_, status, "F:OB02.MAS");
  EXPECT_EQ(other->Ask("open 2 256 F:OB02.MAS"), "refused");
  SetFileAttributes(ctx_, status, "SNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(other->Ask("open 2 256 F:OB02.MAS"), "ok");
}

TEST_F(StationLocks, PostingWaitsWithMessageUntilTheOtherStationLeaves) {
  auto other = OtherStation();
  OpenHere();
  EnterExclusiveSection(ctx_, 2, 13);
  // The other station waits for this one's section, saying so once, and enters when it ends.
  other->Send("section 2 13");
  EXPECT_EQ(other->Reply(), "message " + Trim(kPostingLockedMessage));
  LeaveExclusiveSection(ctx_, 2, 13);
  EXPECT_EQ(other->Reply(), "entered");
  // Inside its section this station is held off from both names.
  for (int file : {2, 13}) EXPECT_EQ(LockAlone(file, 0, 0), 1) << file;
  ASSERT_EQ(other->Ask("leave 2 13"), "ok");
  EXPECT_EQ(LockAlone(13, 0, 0), 0);
}

TEST_F(StationLocks, PostingWithoutContentionShowsNoMessage) {
  OpenHere();
  EnterExclusiveSection(ctx_, 2, 13);
  EXPECT_EQ(console_.Row(22), std::string(80, ' '));
  LeaveExclusiveSection(ctx_, 2, 13);
  auto other = OtherStation();
  EXPECT_EQ(other->Ask("section 2 13"), "entered");
}

TEST_F(StationLocks, RecordUpdateGoesOnWhenTheLockStaysTaken) {
  auto other = OtherStation();
  ASSERT_EQ(other->Ask("log 2 3"), "status 0");
  ASSERT_EQ(other->Ask("lock 0"), "status 0");
  OpenHere();
  EXPECT_TRUE(WriteRecordUnderLock(ctx_, 2, 3, "TICKET", 3));
  EXPECT_EQ(ReadRecord(ctx_, 2, 3).substr(0, 6), "TICKET");
  EXPECT_FALSE(network_->IsLogged(RecordLockName(ctx_, 2, 3).substr(1)));
  // And with the lock free, the other station can take it right after this write.
  ASSERT_EQ(other->Ask("clearset"), "ok");
  EXPECT_TRUE(WriteRecordUnderLock(ctx_, 2, 3, "AGAIN", 3));
  EXPECT_EQ(other->Ask("log 2 3"), "status 0");
  EXPECT_EQ(other->Ask("lock 0"), "status 0");
}

TEST_F(StationLocks, AWaitingStationSleepsUntilTheLockIsLetGo) {
  struct Case {
    const char* wait;
    int record;  // the record of file 2 waited for
    std::function<void()> hold, letGo;
    std::string notice;  // what the waiting station reports as it starts to wait ("": nothing)
    const char* answer;
  };
  const Case cases[] = {
      {"lock 1080", 5, [&] { ASSERT_EQ(LockAloneKept(2, 5), 0); }, [&] { ClearSet(ctx_); }, "", "status 0"},
      {"section 2 13", 0, [&] { EnterExclusiveSection(ctx_, 2, 13); }, [&] { LeaveExclusiveSection(ctx_, 2, 13); },
       "message " + Trim(kPostingLockedMessage), "entered"},
  };
  OpenHere();
  const std::string lockFile = RecordLockFile(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    c.hold();
    auto other = OtherStation();
    if (c.record != 0) {
      ASSERT_EQ(other->Ask("log 2 " + std::to_string(c.record)), "status 0");
    }
    other->Send(c.wait);
    if (!c.notice.empty()) {
      EXPECT_EQ(other->Reply(), c.notice);
    }
    ASSERT_TRUE(WaitUntil([&] { return LockWaiterOn(lockFile); })) << "the other station never waited";
    // A quarter of a second of waiting: a station that looked again every few
    // milliseconds would wake dozens of times; one asleep in the kernel does not wake.
    ProcessActivity before = ActivityOf(other->Pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ProcessActivity during = ActivityOf(other->Pid());
    EXPECT_LE(during.wakeUps - before.wakeUps, 2);
    EXPECT_LT(during.cpuNs - before.cpuNs, 1000000);
    EXPECT_EQ(other->Reply(0), "<no answer>");  // still waiting
    // Let go, and the lock is the waiter's at once.
    c.letGo();
    EXPECT_EQ(other->Reply(), c.answer);
    EXPECT_EQ(LockAlone(2, c.record, 0), 1);
    EXPECT_EQ(other->Ask("clearset"), "ok");
  }
}

TEST_F(StationLocks, AWaiterTakesTheLockWhenItsHolderIsKilled) {
  auto holder = OtherStation(2);
  auto waiter = OtherStation(3);
  ASSERT_EQ(holder->Ask("log 2 5"), "status 0");
  ASSERT_EQ(holder->Ask("lock 0"), "status 0");
  ASSERT_EQ(waiter->Ask("log 2 5"), "status 0");
  waiter->Send("lock 1080");
  ASSERT_TRUE(WaitUntil([&] { return LockWaiterOn(RecordLockFile(2)); }));
  holder->Kill();
  EXPECT_EQ(waiter->Reply(), "status 0");
  OpenHere();
  EXPECT_EQ(LockAlone(2, 5, 0), 1);
}

TEST_F(StationLocks, AStationClaimEndsWithItsProcess) {
  auto other = OtherStation();
  ASSERT_EQ(other->Ask("claim 2"), "claimed");
  EXPECT_FALSE(ClaimStation(ctx_, 2));
  EXPECT_TRUE(ClaimStation(ctx_, 1));
  other->Kill();
  EXPECT_TRUE(ClaimStation(ctx_, 2));
}

TEST_F(StationLocks, StationNumberComesFromTheConnection) {
  struct Case {
    int connection;  // 0: TK_STATION not set
    const char* answer;
  };
  const Case cases[] = {{0, "station 01"}, {1, "station 01"}, {10, "station 0A"}, {26, "station 1A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("connection " + std::to_string(c.connection));
    StationProcess station(shop_, c.connection);
    EXPECT_EQ(station.Ask("station"), c.answer);
  }
}

}  // namespace
}  // namespace tk
