// Tests of tkshop notify with real commands (small scripts in the shop directory): every
// notice sent once in outbox order, a command that fails at once or half-way, field texts
// that reach the command only as data, two runs at once as real processes, and --watch.
#include "notify_command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "data/ready_notice.h"
#include "flow/desk_shop.h"
#include "platform/checked_lines.h"
#include "stations/station_process.h"

extern char** environ;

namespace tk {
namespace {

class TkshopNotify : public DeskShop {
 protected:
  // A notice of a ticket number for the demo customer, put into the outbox.
  ReadyNotice Queue(const std::string& ticket, const std::string& name = "BENJAMIN OKAFOR") {
    ReadyNotice n;
    n.id = ticket + "-1-1222260930";
    n.customerCode = "3426544OKB";
    n.customerName = name;
    n.phone = "342-6544";
    n.ticketNumber = ticket;
    n.department = 1;
    n.departmentName = "DRY CLEANING";
    n.pieces = 2;
    n.balance = "12.50";
    n.location = "B7";
    n.moment = "2026-12-22 09:30";
    std::string error;
    EXPECT_EQ(AppendCheckedLine(Outbox(), EncodeOutboxLine(n), nullptr, error), AppendOutcome::kAppended) << error;
    return n;
  }
  std::string Outbox() const { return dir + "/" + kNoticeOutboxFile; }
  void Settings(const std::string& command, const std::string& more = "") {
    WriteFile("tkhost.cfg", "notify = pipe:" + command + "\n" + more);
  }
  int Run(const std::vector<std::string>& arguments) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = NotifyCommand(arguments);
    told = ::testing::internal::GetCapturedStderr();
    said = ::testing::internal::GetCapturedStdout();
    return status;
  }
  std::vector<std::string> SentMarks() {
    CheckedLines marks;
    std::string error;
    EXPECT_TRUE(ReadCheckedLines(dir + "/" + kNoticesSentFile, marks, error)) << error;
    EXPECT_TRUE(marks.damaged.empty());
    return marks.lines;
  }
  // Starts tkshop with arguments, its output and errors into files of the shop; its pid.
  pid_t Start(const std::vector<std::string>& arguments, const std::string& logName) {
    std::vector<std::string> args = {testing::HelperDirectory() + "/tkshop"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = dir + "/" + logName;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) running.push_back(pid);
    return pid;
  }
  int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    running.erase(std::remove(running.begin(), running.end(), pid), running.end());
    return status;
  }
  // A test that stopped half way leaves no run of its own behind.
  void TearDown() override {
    for (pid_t pid : std::vector<pid_t>(running)) {
      kill(pid, SIGKILL);
      WaitFor(pid);
    }
    DeskShop::TearDown();
  }
  size_t LinesOf(const std::string& name) {
    const std::string bytes = FileBytes(name);
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  }
  std::string said, told;
  std::vector<pid_t> running;  // runs started and not yet waited for
};

TEST_F(TkshopNotify, EveryNoticeIsSentOnceInOutboxOrder) {
  const ReadyNotice a = Queue("101"), b = Queue("102"), c = Queue("103");
  Settings("cat >> got.txt");
  EXPECT_EQ(Run({dir}), 0) << told;
  EXPECT_EQ(FileBytes("got.txt"), NoticeTabLine(a) + NoticeTabLine(b) + NoticeTabLine(c));
  EXPECT_EQ(FileBytes("got.txt").substr(0, 48), "101-1-1222260930\t3426544OKB\tBENJAMIN OKAFOR\t342-");
  EXPECT_EQ(said, "sent 101-1-1222260930 (ticket 101, 342-6544)\nsent 102-1-1222260930 (ticket 102, 342-6544)\n"
                  "sent 103-1-1222260930 (ticket 103, 342-6544)\n");
  EXPECT_EQ(SentMarks(), (std::vector<std::string>{a.id, b.id, c.id}));
  // A run with nothing new sends nothing; a new notice goes alone.
  EXPECT_EQ(Run({dir}), 0);
  EXPECT_EQ(said, "");
  const ReadyNotice d = Queue("104");
  EXPECT_EQ(Run({dir}), 0);
  EXPECT_EQ(FileBytes("got.txt"), NoticeTabLine(a) + NoticeTabLine(b) + NoticeTabLine(c) + NoticeTabLine(d));
  // As JSON lines when the settings say so.
  const ReadyNotice e = Queue("105");
  Settings("cat >> got.json", "notify_format = json\n");
  EXPECT_EQ(Run({dir}), 0);
  EXPECT_EQ(FileBytes("got.json"), NoticeJsonLine(e));
}

TEST_F(TkshopNotify, AFailedCommandLeavesItsNoticeAndTheLaterOnes) {
  const ReadyNotice a = Queue("101"), b = Queue("102"), c = Queue("103");
  Settings("cat >> tried.txt; exit 5");
  EXPECT_EQ(Run({dir}), 1);
  EXPECT_EQ(told, "tkshop: notice 101-1-1222260930: the command ended with status 5 - it and 2 after it are left "
                  "for the next run\n");
  EXPECT_EQ(FileBytes("tried.txt"), NoticeTabLine(a));  // nothing after the failure is tried
  EXPECT_TRUE(SentMarks().empty());
  // Half-way: the command takes the first notice and fails on the second.
  WriteFile("half.sh", "line=$(cat)\ncase \"$line\" in 102-*) exit 1;; esac\nprintf '%s\\n' \"$line\" >> got.txt\n");
  Settings("sh half.sh");
  EXPECT_EQ(Run({dir}), 1);
  EXPECT_NE(told.find("notice 102-1-1222260930: the command ended with status 1 - it and 1 after it"),
            std::string::npos)
      << told;
  EXPECT_EQ(SentMarks(), std::vector<std::string>{a.id});
  // Mended, the next run sends the rest, and nothing twice.
  Settings("cat >> got.txt");
  EXPECT_EQ(Run({dir}), 0) << told;
  EXPECT_EQ(FileBytes("got.txt"), NoticeTabLine(a) + NoticeTabLine(b) + NoticeTabLine(c));
  EXPECT_EQ(SentMarks(), (std::vector<std::string>{a.id, b.id, c.id}));
}

TEST_F(TkshopNotify, FieldTextsReachTheCommandOnlyAsData) {
  const std::string hostile = std::string("O'BRIEN \"Q\" $(touch pwned) `touch pwned2`\t; touch pwned3\n");
  const ReadyNotice n = Queue("101", hostile);
  for (const char* form : {"tab", "json"}) {
    SCOPED_TRACE(form);
    RemoveFile(kNoticesSentFile);
    RemoveFile("got.txt");
    Settings("cat > got.txt", std::string("notify_format = ") + form + "\n");
    EXPECT_EQ(Run({dir}), 0) << told;
    const std::string got = FileBytes("got.txt");
    if (std::string(form) == "tab") {
      EXPECT_EQ(got, "101-1-1222260930\t3426544OKB\tO'BRIEN \"Q\" $(touch pwned) `touch pwned2` ; touch pwned3 \t"
                     "342-6544\t101\t1\tDRY CLEANING\t2\t12.50\tB7\t2026-12-22 09:30\n");
    } else {
      EXPECT_NE(got.find("\"name\":\"O'BRIEN \\\"Q\\\" $(touch pwned) `touch pwned2`\\t; touch pwned3\\n\""),
                std::string::npos)
          << got;
      EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 1);
    }
  }
  for (const char* made : {"pwned", "pwned2", "pwned3"}) EXPECT_FALSE(std::filesystem::exists(dir + "/" + made));
  EXPECT_EQ(NoticeIdOfLine(EncodeOutboxLine(n)), n.id);
}

TEST_F(TkshopNotify, HelpWrongArgumentsAndSettings) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(said.rfind("tkshop notify DIR [--watch]\n", 0), 0u) << said;
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(told, "usage: tkshop notify DIR [--watch]\n");
  EXPECT_EQ(Run({dir, "--all"}), 2);
  EXPECT_EQ(Run({dir, dir}), 2);
  EXPECT_EQ(Run({"/nowhere"}), 1);
  EXPECT_EQ(told, "tkshop: /nowhere holds no shop (Ob1.Mas is missing)\n");
  const struct {
    const char* settings;
    const char* told;
  } cases[] = {
      {"", "tkshop: no sending command: set \"notify = pipe:COMMAND\" in tkhost.cfg\n"},
      {"notify = mail owner\n", "tkshop: notify = mail owner: the sending command is written \"pipe:COMMAND\"\n"},
      {"notify = pipe:cat\nnotify_format = xml\n", "tkshop: notify_format = xml: it is tab or json\n"},
  };
  Queue("101");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteFile("tkhost.cfg", c.settings);
    EXPECT_EQ(Run({dir}), 1);
    EXPECT_EQ(told, c.told);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/" + kNoticesSentFile));
}

TEST_F(TkshopNotify, DamagedOutboxLinesAreNamedAndTheOthersSent) {
  const ReadyNotice a = Queue("101");
  std::ofstream(Outbox(), std::ios::app | std::ios::binary) << "R1\ttorn";
  const ReadyNotice b = Queue("102");
  Settings("cat >> got.txt");
  EXPECT_EQ(Run({dir}), 1);
  EXPECT_EQ(told, "tkshop: TKNOTICE.OUT line 2: fails its check, left out\n");
  EXPECT_EQ(FileBytes("got.txt"), NoticeTabLine(a) + NoticeTabLine(b));
  // Named once: the next runs send on without naming it again; a new damage is named.
  EXPECT_EQ(Run({dir}), 0);
  EXPECT_EQ(told, "");
  const ReadyNotice c = Queue("103");
  std::ofstream(Outbox(), std::ios::app | std::ios::binary) << "R1\tcut";
  EXPECT_EQ(Run({dir}), 1);
  EXPECT_EQ(told, "tkshop: TKNOTICE.OUT line 5: cut short (no line end), left out\n");
  EXPECT_EQ(FileBytes("got.txt"), NoticeTabLine(a) + NoticeTabLine(b) + NoticeTabLine(c));
  EXPECT_EQ(Run({dir}), 0);
  EXPECT_EQ(told, "");
  EXPECT_EQ(SentMarks(), (std::vector<std::string>{"damaged line 2", a.id, b.id, "damaged line 5", c.id}));
}

// Two runs at once, real processes: the first holds the claim while its command waits for a
// go; the second waits for the claim; each notice reaches the command exactly once.
TEST_F(TkshopNotify, TwoRunsAtOnceSendEachNoticeOnce) {
  std::vector<ReadyNotice> queued;
  for (int i = 0; i < 6; ++i) queued.push_back(Queue(std::to_string(201 + i)));
  WriteFile("slow.sh",
            "line=$(cat)\ntouch started\nwhile [ ! -e go ] && [ -e slow.sh ]; do sleep 0.01; done\n"
            "printf '%s\\n' \"$line\" >> got.txt\n");
  Settings("sh slow.sh");
  const pid_t first = Start({"notify", dir}, "first.log");
  ASSERT_TRUE(testing::WaitUntil([&] { return std::filesystem::exists(dir + "/started"); }));
  const pid_t second = Start({"notify", dir}, "second.log");
  ASSERT_TRUE(testing::WaitUntil([&] { return testing::LockWaiterOn(dir + "/locks/notify.claim"); }));
  WriteFile("go", "");
  const int a = WaitFor(first), b = WaitFor(second);
  EXPECT_TRUE(WIFEXITED(a) && WEXITSTATUS(a) == 0) << FileBytes("first.log");
  EXPECT_TRUE(WIFEXITED(b) && WEXITSTATUS(b) == 0) << FileBytes("second.log");
  std::string expected;
  for (const ReadyNotice& n : queued) expected += NoticeTabLine(n);
  EXPECT_EQ(FileBytes("got.txt"), expected);
  EXPECT_EQ(FileBytes("second.log"), "");  // all had gone when it had the claim
  EXPECT_EQ(SentMarks().size(), queued.size());
}

// A run killed while its command is sending: nothing was marked, so the next run sends
// every notice; none is lost.
TEST_F(TkshopNotify, ARunKilledWhileSendingLosesNoNotice) {
  std::vector<ReadyNotice> queued;
  for (int i = 0; i < 3; ++i) queued.push_back(Queue(std::to_string(301 + i)));
  // It ends once told to go (or once the shop is gone), and says so by removing "started".
  WriteFile("slow.sh",
            "cat > /dev/null\ntouch started\nwhile [ ! -e go ] && [ -e slow.sh ]; do sleep 0.01; done\nrm -f started\n");
  Settings("sh slow.sh");
  const pid_t run = Start({"notify", dir}, "run.log");
  ASSERT_TRUE(testing::WaitUntil([&] { return std::filesystem::exists(dir + "/started"); }));
  kill(run, SIGKILL);
  const int status = WaitFor(run);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  WriteFile("go", "");  // the orphaned command ends too
  EXPECT_TRUE(testing::WaitUntil([&] { return !std::filesystem::exists(dir + "/started"); }));
  EXPECT_TRUE(SentMarks().empty());
  Settings("cat >> got.txt");
  EXPECT_EQ(Run({dir}), 0) << told;
  EXPECT_EQ(FileBytes("got.txt"), NoticeTabLine(queued[0]) + NoticeTabLine(queued[1]) + NoticeTabLine(queued[2]));
}

// --watch sends what is there, then each new notice as it comes, until it is stopped.
TEST_F(TkshopNotify, WatchSendsNewNoticesAsTheyCome) {
  const ReadyNotice a = Queue("101");
  Settings("cat >> got.txt");
  const pid_t watch = Start({"notify", dir, "--watch"}, "watch.log");
  ASSERT_TRUE(testing::WaitUntil([&] { return LinesOf("got.txt") == 1; })) << FileBytes("watch.log");
  const ReadyNotice b = Queue("102");
  ASSERT_TRUE(testing::WaitUntil([&] { return LinesOf("got.txt") == 2; })) << FileBytes("watch.log");
  const ReadyNotice c = Queue("103");
  ASSERT_TRUE(testing::WaitUntil([&] { return SentMarks().size() == 3; })) << FileBytes("watch.log");
  kill(watch, SIGTERM);
  const int status = WaitFor(watch);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(FileBytes("got.txt"), NoticeTabLine(a) + NoticeTabLine(b) + NoticeTabLine(c));
}

}  // namespace
}  // namespace tk
