// Tests of the network shell: which names conflict, all-or-nothing set locks, timeouts,
// clearing, bad names, file attributes, and the connection number from TK_STATION.
// Two shells in one process stand for two stations (their locks are separate opens).
#include "platform/network_shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include "platform/cp437.h"
#include "platform/lock_files.h"
#include "stations/station_process.h"

#include "platform/program_end.h"

namespace tk {
namespace {

class NetworkShellLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_network_shell_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    shop_ = pattern;
    a_.emplace(shop_, 1);
    b_.emplace(shop_, 2);
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    std::filesystem::remove_all(shop_);
  }
  // Logs one name alone at a station and locks it without waiting.
  static int LockAlone(NetworkShell& shell, const std::string& name) {
    shell.ClearSet();
    int logged = shell.LogRecord(name);
    if (logged != kShellSuccess) return logged;
    return shell.LockSet(0);
  }
  std::string shop_;
  std::optional<NetworkShell> a_, b_;
};

// The 16-character names the wrappers pass: drive, 11 name characters, 4 hex digits.
const std::string kTicket0 = "FOB02    MAS0000";
const std::string kTicket1 = "FOB02    MAS0100";
const std::string kTicketMinus2 = "FOB02    MASFEFF";
const std::string kTicketMinus3 = "FOB02    MASFDFF";
const std::string kCustomer0 = "FOB01    MAS0000";
const std::string kOtherDrive0 = "GOB02    MAS0000";

TEST_F(NetworkShellLocks, OnlyTheSameNameConflicts) {
  struct Case {
    const std::string& held;
    const std::string& wanted;
    bool conflicts;
  };
  const Case cases[] = {
      {kTicket0, kTicket0, true},          {kTicket0, kTicket1, false},
      {kTicketMinus2, kTicketMinus3, false}, {kTicketMinus2, kTicket0, false},
      {kTicketMinus2, kTicketMinus2, true}, {kTicket0, kCustomer0, false},
      {kTicket0, kOtherDrive0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held + " held, " + c.wanted + " wanted");
    ASSERT_EQ(LockAlone(*a_, c.held), kShellSuccess);
    EXPECT_EQ(LockAlone(*b_, c.wanted) != kShellSuccess, c.conflicts);
    a_->ClearSet();
    b_->ClearSet();
  }
}

TEST_F(NetworkShellLocks, FailedLockSetHoldsNothingItTook) {
  ASSERT_EQ(LockAlone(*a_, kTicket0), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kCustomer0), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kTicket0), kShellSuccess);
  EXPECT_EQ(b_->LockSet(0), kShellTimeout);
  EXPECT_FALSE(b_->IsLocked(kCustomer0));
  EXPECT_TRUE(b_->IsLogged(kCustomer0));  // still logged for the next try
  // A third station gets the name B would otherwise be sitting on.
  NetworkShell c(shop_, 3);
  EXPECT_EQ(LockAlone(c, kCustomer0), kShellSuccess);
  c.ClearSet();
  // Once A lets go, B's next try takes both.
  a_->ClearSet();
  EXPECT_EQ(b_->LockSet(0), kShellSuccess);
  EXPECT_TRUE(b_->IsLocked(kCustomer0));
  EXPECT_TRUE(b_->IsLocked(kTicket0));
}

TEST_F(NetworkShellLocks, LockSetKeepsNamesLockedBeforeWhenALaterOneFails) {
  ASSERT_EQ(LockAlone(*a_, kTicket1), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kTicket0), kShellSuccess);
  ASSERT_EQ(b_->LockSet(0), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kTicket1), kShellSuccess);
  EXPECT_NE(b_->LockSet(0), kShellSuccess);
  EXPECT_TRUE(b_->IsLocked(kTicket0));
  EXPECT_NE(LockAlone(*a_, kTicket0), kShellSuccess);
}

TEST_F(NetworkShellLocks, TimeoutGivesUpAfterTheTicks) {
  ASSERT_EQ(LockAlone(*a_, kTicket0), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kTicket0), kShellSuccess);
  EXPECT_EQ(b_->LockSet(2), kShellTimeout);
  EXPECT_EQ(b_->LockSet(-1), kShellTimeout);  // a negative timeout is one try
  EXPECT_TRUE(a_->IsLocked(kTicket0));
}

TEST_F(NetworkShellLocks, AWaitingSetHoldsNoneOfItsNamesWhileAsleep) {
  ASSERT_EQ(LockAlone(*a_, kTicket0), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kCustomer0), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kTicket0), kShellSuccess);
  // Station B waits in a thread of its own (its timer wakes that thread alone).
  std::promise<int> waited;
  std::thread waiter([&] { waited.set_value(b_->LockSet(10 * kTicksPerSecond)); });
  std::future<int> outcome = waited.get_future();
  const std::string lockFile = shop_ + "/locks/records/" + LockFileNameOf(kTicket0.substr(0, 12)) + ".lock";
  ASSERT_TRUE(testing::WaitUntil([&] { return testing::LockWaiterOn(lockFile); }));
  // Asleep, B holds nothing of its set: a third station takes the name B also wants.
  NetworkShell c(shop_, 3);
  EXPECT_EQ(LockAlone(c, kCustomer0), kShellSuccess);
  c.ClearSet();
  a_->ClearSet();
  EXPECT_EQ(outcome.get(), kShellSuccess);
  waiter.join();
  EXPECT_TRUE(b_->IsLocked(kCustomer0));
  EXPECT_TRUE(b_->IsLocked(kTicket0));
  // A wait in another thread times out as well.
  ASSERT_EQ(LockAlone(*a_, kTicket1), kShellSuccess);
  ASSERT_EQ(b_->LogRecord(kTicket1), kShellSuccess);
  std::thread timesOut([&] { EXPECT_EQ(b_->LockSet(1), kShellTimeout); });
  timesOut.join();
  EXPECT_TRUE(b_->IsLocked(kTicket0));  // what B held before is kept
}

TEST_F(NetworkShellLocks, LockingAgainWhatTheStationHoldsSucceeds) {
  ASSERT_EQ(LockAlone(*a_, kTicket0), kShellSuccess);
  EXPECT_EQ(a_->LogRecord(kTicket0), kShellSuccess);  // logged once
  EXPECT_EQ(a_->LockSet(0), kShellSuccess);
  EXPECT_EQ(a_->ClearRecord(kTicket0), kShellSuccess);
  EXPECT_FALSE(a_->IsLogged(kTicket0));
  EXPECT_EQ(LockAlone(*b_, kTicket0), kShellSuccess);
}

TEST_F(NetworkShellLocks, ClearRecordFreesOneNameOnly) {
  ASSERT_EQ(a_->LogRecord(kTicket0), kShellSuccess);
  ASSERT_EQ(a_->LogRecord(kTicket1), kShellSuccess);
  ASSERT_EQ(a_->LockSet(0), kShellSuccess);
  EXPECT_EQ(a_->ClearRecord(kTicket0), kShellSuccess);
  EXPECT_EQ(a_->ClearRecord(kTicket0), kShellFailure);  // not logged any more
  EXPECT_EQ(LockAlone(*b_, kTicket0), kShellSuccess);
  EXPECT_NE(LockAlone(*b_, kTicket1), kShellSuccess);
}

TEST_F(NetworkShellLocks, BadNamesAreRefused) {
  for (const char* name : {"", "FOB02    MAS000", "FOB02    MAS00000", "FOB02    MAS00G0", "FOB02    MAS00a0"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a_->LogRecord(name), kShellFailure);
    EXPECT_FALSE(a_->IsLogged(name));
  }
  EXPECT_EQ(a_->LockSet(0), kShellSuccess);  // nothing logged, nothing to lock
}

TEST_F(NetworkShellLocks, DestroyedShellLeavesNothingLocked) {
  ASSERT_EQ(a_->LogRecord(kTicket0), kShellSuccess);
  ASSERT_EQ(a_->LogRecord(kTicketMinus2), kShellSuccess);
  ASSERT_EQ(a_->LockSet(0), kShellSuccess);
  a_.reset();
  EXPECT_EQ(LockAlone(*b_, kTicket0), kShellSuccess);
  EXPECT_EQ(LockAlone(*b_, kTicketMinus2), kShellSuccess);
}

TEST_F(NetworkShellLocks, FileAttributesTakeAndShareAFile) {
  std::string path = shop_ + "/OB02.IDX";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ASSERT_TRUE(b_->Claims().Claim(path));
  EXPECT_EQ(a_->SetFileAttributes(path, 0x00), kShellFailure);
  b_->Claims().Release(path);
  EXPECT_EQ(a_->SetFileAttributes(path, 0x00), kShellSuccess);
  EXPECT_FALSE(b_->Claims().Claim(path));
  EXPECT_EQ(a_->SetFileAttributes(path, 0x80), kShellSuccess);
  EXPECT_TRUE(b_->Claims().Claim(path));
  EXPECT_EQ(a_->SetFileAttributes(shop_ + "/MISSING.IDX", 0x80), kShellFailure);
  EXPECT_EQ(a_->SetFileAttributes(shop_, 0x00), kShellFailure);  // a directory is not a file
}

TEST(NetworkShell, ConnectionNumberFromEnvironment) {
  struct Case {
    const char* value;  // null: not set
    int connection;     // 0: refused
  };
  const Case cases[] = {{nullptr, 1}, {"", 1},   {"1", 1},   {"10", 10},  {"26", 26},  {"255", 255},
                        {"02", 2},    {"256", 0}, {"0", 0},   {"-1", 0},   {"+2", 0},   {" 2", 0},
                        {"2 ", 0},    {"abc", 0}, {"7a", 0},  {"99999999999", 0}};
  const char* saved = std::getenv("TK_STATION");
  std::string keep = saved ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    if (c.value) setenv("TK_STATION", c.value, 1);
    else unsetenv("TK_STATION");
    if (c.connection > 0) {
      EXPECT_EQ(ConnectionNumberFromEnvironment(), c.connection);
      continue;
    }
    try {
      ConnectionNumberFromEnvironment();
      ADD_FAILURE() << "taken as a connection number";
    } catch (const ProgramEnd& end) {
      EXPECT_NE(end.exitStatus, 0);
      EXPECT_EQ(end.message, std::string("TK_STATION \"") + c.value +
                                 "\" is not a connection number: give a whole number from 1 to 255 in digits "
                                 "alone, such as TK_STATION=2");
    }
  }
  if (saved) setenv("TK_STATION", keep.c_str(), 1);
  else unsetenv("TK_STATION");
}

TEST(NetworkShell, AWrongConnectionNumberIsEchoedAsTypedNotAsMojibake) {
  // The message is CP437, shown on the host as UTF-8 again: what was typed reads as typed,
  // and what no screen can show is a "?".
  struct Case {
    const char* value;
    const char* shown;  // CP437
    const char* onHost;
  } cases[] = {
      {"\xD9\xA3", "?", "?"},                         // an Arabic-Indic three: a digit, but not 0-9
      {"2\xC3\xBC", "2\x81", "2ü"},
      {"\xEF\xBC\x92", "?", "?"},                     // a full-width two
      {"1\xFF", "1?", "1?"},                           // a byte that is not UTF-8
      {"12345678901234567890123", "12345678901234567890...", "12345678901234567890..."},
  };
  const char* saved = std::getenv("TK_STATION");
  std::string keep = saved ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onHost);
    setenv("TK_STATION", c.value, 1);
    try {
      ConnectionNumberFromEnvironment();
      ADD_FAILURE() << "taken as a connection number";
    } catch (const ProgramEnd& end) {
      const std::string start = std::string("TK_STATION \"") + c.shown + "\" is not a connection number";
      EXPECT_EQ(end.message.substr(0, start.size()), start);
      EXPECT_EQ(Cp437ToUtf8(end.message).substr(0, 13 + std::string(c.onHost).size()),
                std::string("TK_STATION \"") + c.onHost + "\"");
    }
  }
  if (saved) setenv("TK_STATION", keep.c_str(), 1);
  else unsetenv("TK_STATION");
}

TEST_F(NetworkShellLocks, AStationNumberIsClaimedByOneShellAtATime) {
  EXPECT_TRUE(a_->ClaimStation(2));
  EXPECT_TRUE(a_->ClaimStation(2));  // claiming again what it holds
  EXPECT_FALSE(b_->ClaimStation(2));
  EXPECT_EQ(b_->ClaimProblem(), "");  // another station has it: no problem of the folder
  EXPECT_TRUE(b_->ClaimStation(3));
  a_.reset();  // the process of station 2 ends
  EXPECT_TRUE(b_->ClaimStation(2));
}

TEST_F(NetworkShellLocks, TellsWhichStationsOtherProcessesRunAs) {
  NetworkShell owner(shop_, 0);
  EXPECT_EQ(owner.RunningStations(), std::vector<int>{});
  ASSERT_TRUE(a_->ClaimStation(2));
  ASSERT_TRUE(b_->ClaimStation(12));
  EXPECT_EQ(owner.RunningStations(), (std::vector<int>{2, 12}));
  EXPECT_EQ(a_->RunningStations(), std::vector<int>{12});  // its own claim is not another's
  // Asking takes no claim: the station can still be started.
  b_.reset();
  NetworkShell starting(shop_, 12);
  EXPECT_TRUE(starting.ClaimStation(12));
  a_.reset();
  EXPECT_EQ(owner.RunningStations(), std::vector<int>{12});
}

TEST_F(NetworkShellLocks, ALocksFolderThatCannotBeUsedIsToldApartFromARunningStation) {
  std::filesystem::remove_all(shop_ + "/locks");
  { std::ofstream(shop_ + "/locks") << "a file"; }
  EXPECT_FALSE(a_->ClaimStation(1));
  EXPECT_EQ(a_->ClaimProblem(),
            "The locks folder " + shop_ + "/locks is not a folder: move that file away, then start again");
  std::filesystem::remove(shop_ + "/locks");
  EXPECT_TRUE(a_->ClaimStation(1));
  EXPECT_EQ(a_->ClaimProblem(), "");
}

}  // namespace
}  // namespace tk
