// The notice sender: the outbox and the sent marks read under the notify claim, each unsent
// notice given to the owner's command, its mark appended and synced once the command ended 0.
#include "notify_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "data/ready_notice.h"
#include "platform/checked_lines.h"
#include "platform/command_input.h"
#include "platform/durable_files.h"
#include "platform/file_watch.h"
#include "platform/host_settings.h"
#include "platform/lock_files.h"
#include "shop_context.h"

namespace tk {

namespace {

constexpr const char* kPipePrefix = "pipe:";
constexpr const char* kClaimFile = "locks/notify.claim";
// The mark of a damaged outbox line already named, followed by its line number.
constexpr const char* kDamagedMark = "damaged line ";
// How long --watch waits before it looks at the outbox again without being told of a change
// (a change made from another host) and before it tries a failed notice again.
constexpr std::chrono::seconds kWatchLimit{60};

constexpr const char* kNotifyUsage = "usage: tkshop notify DIR [--watch]\n";
constexpr const char* kNotifyHelp =
    "tkshop notify DIR [--watch]\n"
    "\n"
    "Sends the ready-for-pick-up notices the counter queued (TKNOTICE.OUT) that are not sent\n"
    "yet, oldest first, through the command of the host setting \"notify = pipe:COMMAND\":\n"
    "one run of the command per notice, the notice as one line on its standard input\n"
    "(tab-separated, or JSON with \"notify_format = json\"). A notice is marked sent\n"
    "(TKNOTICE.SNT) only when its command ends with status 0; at the first failure that\n"
    "notice and the later ones are left for the next run.\n"
    "\n"
    "  --watch   keep running and send new notices as they come (for a service manager)\n"
    "\n"
    "Exit status 0 all sent, 1 some left or a file could not be read, 2 wrong arguments.\n";

int Usage(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  std::fputs(kNotifyUsage, stderr);
  return 2;
}

// The claim of one sending pass: an open-file-description lock, gone with the process.
class NotifyClaim {
 public:
  explicit NotifyClaim(const std::string& shopDirectory) {
    const std::string path = shopDirectory + "/" + kClaimFile;
    if (!MakeDirectories(DirectoryOf(path))) return;
    fd_ = OpenLockFile(path);
    held_ = fd_ >= 0 && WaitRangeLock(fd_, 0, RangeLock::kExclusive, std::nullopt) == LockWait::kTaken;
  }
  ~NotifyClaim() {
    if (fd_ >= 0) ::close(fd_);
  }
  NotifyClaim(const NotifyClaim&) = delete;
  NotifyClaim& operator=(const NotifyClaim&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace

bool NotifySettings(const std::string& shopDirectory, std::string& command, NoticeFormat& format, std::string& error) {
  const HostSettings settings = LoadHostSettings(shopDirectory);
  const std::string value = settings.Get("notify");
  const std::string prefix = kPipePrefix;
  if (value.compare(0, prefix.size(), prefix) != 0 || value.size() == prefix.size()) {
    error = value.empty() ? "no sending command: set \"notify = pipe:COMMAND\" in " + std::string(kHostSettingsFile)
                          : "notify = " + value + ": the sending command is written \"pipe:COMMAND\"";
    return false;
  }
  command = value.substr(prefix.size());
  const std::string form = settings.Get("notify_format", "tab");
  if (form == "tab") {
    format = NoticeFormat::kTab;
  } else if (form == "json") {
    format = NoticeFormat::kJson;
  } else {
    error = "notify_format = " + form + ": it is tab or json";
    return false;
  }
  return true;
}

NotifyPass SendReadyNotices(const std::string& shopDirectory, const std::string& command, NoticeFormat format) {
  NotifyPass pass;
  auto fail = [&pass](const std::string& line) {
    pass.lines.push_back(line);
    pass.failed = true;
  };
  NotifyClaim claim(shopDirectory);
  if (!claim.Held()) {
    fail("cannot take the notify claim " + shopDirectory + "/" + kClaimFile);
    return pass;
  }
  const std::string outboxPath = shopDirectory + "/" + kNoticeOutboxFile;
  const std::string sentPath = shopDirectory + "/" + kNoticesSentFile;
  CheckedLines outbox, sentMarks;
  std::string error;
  if (!ReadCheckedLines(outboxPath, outbox, error) || !ReadCheckedLines(sentPath, sentMarks, error)) {
    fail(error);
    return pass;
  }
  for (const std::string& d : sentMarks.damaged) fail(std::string(kNoticesSentFile) + " " + d);
  const std::set<std::string> sent(sentMarks.lines.begin(), sentMarks.lines.end());
  // A damaged line of the outbox is named once: its mark among the sent ones says it was.
  // The outbox is only appended to, so a line keeps its number.
  for (size_t i = 0; i < outbox.damaged.size(); ++i) {
    const std::string mark = kDamagedMark + std::to_string(outbox.damagedNumbers[i]);
    if (sent.count(mark)) continue;
    fail(std::string(kNoticeOutboxFile) + " " + outbox.damaged[i]);
    if (AppendCheckedLine(sentPath, mark, [&mark](std::string_view m) { return m == mark; }, error) ==
        AppendOutcome::kFailed)
      fail(error);
  }
  std::vector<ReadyNotice> unsent;
  std::set<std::string> seen;
  for (size_t i = 0; i < outbox.lines.size(); ++i) {
    ReadyNotice n;
    if (!DecodeOutboxLine(outbox.lines[i], n)) {
      fail(std::string(kNoticeOutboxFile) + ": a line that is no notice, left out");
      continue;
    }
    if (sent.count(n.id) == 0 && seen.insert(n.id).second) unsent.push_back(n);
  }
  for (size_t i = 0; i < unsent.size(); ++i) {
    const ReadyNotice& n = unsent[i];
    const std::string line = format == NoticeFormat::kJson ? NoticeJsonLine(n) : NoticeTabLine(n);
    const std::string left = " - it and " + std::to_string(unsent.size() - i - 1) + " after it are left for the next run";
    if (!RunCommandWithInput(command, shopDirectory, line, error)) {
      fail("notice " + n.id + ": the command " + error + left);
      pass.left = static_cast<int>(unsent.size() - i);
      return pass;
    }
    const AppendOutcome marked = AppendCheckedLine(
        sentPath, n.id, [&n](std::string_view mark) { return mark == n.id; }, error);
    if (marked == AppendOutcome::kFailed) {
      // Sent but not marked: it would go again, so nothing more goes until the marks can be written.
      fail("notice " + n.id + " was sent but its mark cannot be written (" + error + ")" + left);
      pass.left = static_cast<int>(unsent.size() - i);
      return pass;
    }
    ++pass.sent;
    pass.lines.push_back("sent " + n.id + " (ticket " + n.ticketNumber + ", " + n.phone + ")");
  }
  return pass;
}

int NotifyCommand(const std::vector<std::string>& arguments) {
  std::string directory;
  bool watch = false;
  for (const std::string& a : arguments) {
    if (a == "--help") {
      std::fputs(kNotifyHelp, stdout);
      return 0;
    }
    if (a == "--watch") {
      watch = true;
    } else if (directory.empty() && a.compare(0, 2, "--") != 0) {
      directory = a;
    } else {
      return Usage(a.compare(0, 2, "--") == 0 ? "unknown option " + a : "one shop directory, not two");
    }
  }
  if (directory.empty()) return Usage("");
  ShopContext shop;
  std::string error, command;
  NoticeFormat format = NoticeFormat::kTab;
  if (!OpenShop(shop, directory, error) || !NotifySettings(shop.directory, command, format, error)) {
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  // The watch begins before the first pass: a notice queued during it is not missed.
  FileWatch outbox(shop.directory + "/" + kNoticeOutboxFile);
  for (;;) {
    const NotifyPass pass = SendReadyNotices(shop.directory, command, format);
    for (const std::string& line : pass.lines) {
      std::fprintf(line.rfind("sent ", 0) == 0 ? stdout : stderr, "%s%s\n",
                   line.rfind("sent ", 0) == 0 ? "" : "tkshop: ", line.c_str());
    }
    std::fflush(stdout);
    if (!watch) return pass.failed ? 1 : 0;
    outbox.Wait(kWatchLimit);
  }
}

}  // namespace tk
