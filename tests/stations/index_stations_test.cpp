// Index kit between station processes: two stations inserting at once, a station killed
// in the middle of its commands, and a station that runs out of file space; each with the
// write-ahead log and with the rollback journal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "platform/file_system.h"
#include "platform/index_kit.h"

extern char** environ;

namespace {

namespace code = tk::index_code;

std::string HelperPath() {
  const char* dir = std::getenv("TK_BIN_DIR");
  return std::string(dir ? dir : TK_BIN_DIR) + "/index_station_helper";
}

// A shop directory in one journal mode (its tkhost.cfg tells the helper stations), kits
// over it and helper station processes.
class IndexStations : public testing::TestWithParam<tk::IndexJournal> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_index_stations_XXXXXX";
    dir_ = mkdtemp(pattern);
    files_ = std::make_unique<tk::FileSystem>(dir_, tk::HostSettings{});
    std::ofstream(dir_ + "/tkhost.cfg") << tk::kIndexJournalSetting << " = " << tk::IndexJournalText(GetParam())
                                        << "\n";
    options_.journal = GetParam();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int Run(tk::IndexKit& kit, const std::string& command, std::string* key = nullptr) {
    int record = 0, position = 0;
    int status = kit.Run(command, record, position);
    if (key) *key = position > 0 ? std::string(kit.KeyArea().c_str() + position) : "";
    return status == 0 ? record : -status;
  }

  void CreateIndex(const std::string& name) {
    tk::IndexKit kit(files_.get(), nullptr, options_);
    ASSERT_EQ(Run(kit, "C\\G:" + name + "\\3\\3\\A\\ 1"), 0);
    ASSERT_EQ(Run(kit, "K\\1"), 0);
  }

  // Starts a helper with its output going to a file (or, with reports, to a pipe whose
  // reading end it gives); returns its process id.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& output, int* reports = nullptr) {
    std::vector<std::string> all = {HelperPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int channel[2] = {-1, -1};
    if (reports && pipe2(channel, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (channel[1] >= 0) ::close(channel[1]);
    if (reports) *reports = channel[0];
    EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
    return rc == 0 ? pid : -1;
  }
  // Reads a helper's report lines until one says "done N" with N at least round; false
  // when none comes within a generous limit (the helper is stuck or gone).
  bool WaitForRound(int reports, unsigned round) {
    std::string buffer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      for (size_t end; (end = buffer.find('\n')) != std::string::npos; buffer.erase(0, end + 1)) {
        unsigned done = 0;
        if (std::sscanf(buffer.c_str(), "done %u", &done) == 1 && done >= round) return true;
      }
      struct pollfd wait {reports, POLLIN, 0};
      if (poll(&wait, 1, 1000) <= 0) continue;
      char chunk[4096];
      ssize_t n = ::read(reports, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    return false;
  }
  void Go() { std::ofstream(dir_ + "/go") << "go"; }
  void NoGo() { std::filesystem::remove(dir_ + "/go"); }
  int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  std::string Output(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Every record number that a key of the open index points at, walking key 1.
  std::set<int> RecordsWithKeys(tk::IndexKit& kit, int fileNumber) {
    std::set<int> records;
    std::string key;
    std::string file = std::to_string(fileNumber);
    int record = Run(kit, "G\\1\\" + file + "\\", &key);
    while (record > 0) {
      records.insert(record);
      std::string quoted;
      for (char c : key) {
        if (c == '\\' || c == tk::kIndexQuote) quoted += tk::kIndexQuote;
        quoted += c;
      }
      record = Run(kit, "A\\1\\" + std::to_string(record) + "\\" + file + "\\" + quoted, &key);
    }
    EXPECT_EQ(record, -code::kEndOfIndex);
    return records;
  }

  std::string dir_;
  std::unique_ptr<tk::FileSystem> files_;
  tk::IndexKitOptions options_;
};

TEST_P(IndexStations, TwoStationsInsertingAtOnceGetDifferentNumbers) {
  CreateIndex("SHARED.IDX");
  constexpr int kEach = 300;
  pid_t a = Spawn({"insert", dir_, "G:SHARED.IDX", "A", std::to_string(kEach)}, dir_ + "/a.out");
  pid_t b = Spawn({"insert", dir_, "G:SHARED.IDX", "B", std::to_string(kEach)}, dir_ + "/b.out");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  Go();
  // A station that fails ends its output with the code of the command that failed.
  auto lastLine = [&](const std::string& out) {
    std::string text = Output(dir_ + out);
    size_t end = text.find_last_not_of('\n');
    return end == std::string::npos ? text : text.substr(text.find_last_of('\n', end) + 1);
  };
  EXPECT_EQ(Wait(a), 0) << "station a: " << lastLine("/a.out");
  EXPECT_EQ(Wait(b), 0) << "station b: " << lastLine("/b.out");

  // Each line: the record number the station was given and the key it inserted.
  std::map<int, std::string> given;
  for (const char* out : {"/a.out", "/b.out"}) {
    std::istringstream lines(Output(dir_ + out));
    int record = 0;
    std::string name;
    int count = 0;
    while (lines >> record >> name) {
      EXPECT_TRUE(given.emplace(record, name).second) << "record " << record << " given twice";
      ++count;
    }
    EXPECT_EQ(count, kEach) << out;
  }
  ASSERT_EQ(given.size(), 2u * kEach);
  EXPECT_EQ(given.begin()->first, 1);
  EXPECT_EQ(given.rbegin()->first, 2 * kEach);

  tk::IndexKit kit(files_.get(), nullptr, options_);
  ASSERT_EQ(Run(kit, "O\\G:SHARED.IDX\\1"), 0);
  for (const auto& [record, name] : given) ASSERT_EQ(Run(kit, "S\\2\\1\\C" + name), record) << name;
  EXPECT_EQ(kit.CheckIndex(1), "");
}

TEST_P(IndexStations, AStationKilledInTheMiddleLeavesASoundIndex) {
  CreateIndex("CRASH.IDX");
  // Each round the station is killed once it has finished a number of its rounds of
  // commands (a different number each time), in the middle of the commands that follow.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<unsigned> roundsDone(0, 60);
  int lastCount = -1;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    NoGo();
    int reports = -1;
    pid_t pid = Spawn({"churn", dir_, "G:CRASH.IDX"}, "", &reports);
    ASSERT_GT(pid, 0);
    ASSERT_GE(reports, 0);
    Go();
    const bool progressed = WaitForRound(reports, roundsDone(random));
    kill(pid, SIGKILL);
    int status = Wait(pid);
    ::close(reports);
    ASSERT_TRUE(progressed) << "the station did not get through its first rounds";
    ASSERT_TRUE(WIFSIGNALED(status));

    tk::IndexKit kit(files_.get(), nullptr, options_);
    ASSERT_EQ(Run(kit, "O\\G:CRASH.IDX\\1"), 0);
    ASSERT_EQ(kit.CheckIndex(1), "");
    std::set<int> used = RecordsWithKeys(kit, 1);
    EXPECT_GT(static_cast<int>(used.size()), lastCount) << "the station made no progress";
    lastCount = static_cast<int>(used.size());
    // A new record gets a number no key points at.
    int fresh = Run(kit, "I\\1\\FRESH" + std::to_string(round) + "\\CF" + std::to_string(round) + "\\NAME");
    ASSERT_GT(fresh, 0);
    EXPECT_EQ(used.count(fresh), 0u);
    ++lastCount;
  }
}

TEST_P(IndexStations, AFullDiskIsCode24AndLosesNothingCommitted) {
  CreateIndex("FULL.IDX");
  auto size = std::filesystem::file_size(dir_ + "/FULL.IDX");
  // Each commit adds whole pages to the write-ahead log, a few keys to a rolled-back index.
  auto room = GetParam() == tk::IndexJournal::kWriteAhead ? 3 * 1024 * 1024 : 96 * 1024;
  pid_t pid = Spawn({"fill", dir_, "G:FULL.IDX", std::to_string(size + room)}, dir_ + "/fill.out");
  ASSERT_GT(pid, 0);
  Go();
  EXPECT_EQ(Wait(pid), 0);
  std::istringstream out(Output(dir_ + "/fill.out"));
  std::string word1, word2;
  int inserted = -1, status = -1;
  out >> word1 >> inserted >> word2 >> status;
  ASSERT_EQ(word1, "inserted") << out.str();
  EXPECT_EQ(status, code::kDiskFull);
  EXPECT_GT(inserted, 100);

  // Every insert that succeeded is there, the one that failed is not.
  tk::IndexKit kit(files_.get(), nullptr, options_);
  ASSERT_EQ(Run(kit, "O\\G:FULL.IDX\\1"), 0);
  EXPECT_EQ(kit.CheckIndex(1), "");
  EXPECT_EQ(static_cast<int>(RecordsWithKeys(kit, 1).size()), inserted);
  EXPECT_EQ(Run(kit, "S\\1\\1\\K" + std::to_string(inserted)), -code::kSearchMiss);
}

TEST_P(IndexStations, ANewIndexThatDoesNotFitIsCode24AtClose) {
  pid_t pid = Spawn({"fill-new", dir_, "G:TNEWR1.IDX", std::to_string(64 * 1024)}, dir_ + "/new.out");
  ASSERT_GT(pid, 0);
  Go();
  EXPECT_EQ(Wait(pid), 0);
  std::string out = Output(dir_ + "/new.out");
  EXPECT_TRUE(out == "close 24\n" || out == "insert 24\n") << out;
  // The build was dropped whole: the index is still the empty one that was created.
  tk::IndexKit kit(files_.get(), nullptr, options_);
  ASSERT_EQ(Run(kit, "O\\G:TNEWR1.IDX\\1"), 0);
  EXPECT_EQ(kit.CheckIndex(1), "");
  EXPECT_EQ(Run(kit, "G\\1\\1\\"), -code::kGetMiss);
}

INSTANTIATE_TEST_SUITE_P(Journals, IndexStations,
                         testing::Values(tk::IndexJournal::kWriteAhead, tk::IndexJournal::kRollback),
                         [](const testing::TestParamInfo<tk::IndexJournal>& param) {
                           return std::string(tk::IndexJournalText(param.param));
                         });

}  // namespace
