// What queuing a ready notice costs as the outbox grows: one append of a notice line (lock,
// read of the file for a repeat of its completion, write, fdatasync) into outboxes already
// holding 0, 1000, 10000 and 50000 notices (about a year of a busy shop), against one
// 256-byte write made durable with fdatasync, measured in the same run. No target is
// printed: read the ratios.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/ready_notice.h"
#include "measure.h"
#include "platform/checked_lines.h"

namespace {

constexpr int kRuns = 5;
constexpr int kSteps = 40;
constexpr int kBlock = 10;
constexpr int kSizes[] = {0, 1000, 10000, 50000};

tk::ReadyNotice NoticeOf(int number) {
  tk::ReadyNotice n;
  n.ticketNumber = std::to_string(100000 + number % 900000);
  n.id = tk::ReadyNoticeId(n.ticketNumber, number % 10, "1222260930");
  n.customerCode = "3426544OKB";
  n.customerName = "BENJAMIN OKAFOR";
  n.phone = "342-6544";
  n.department = number % 10 + 1;
  n.departmentName = "DRY CLEANING";
  n.pieces = 2;
  n.balance = "23.85";
  n.location = "B7";
  n.moment = "2026-12-22 09:30";
  return n;
}

// An outbox of count notices, written at once (as if appended one by one over time).
void Fill(const std::string& path, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const std::string text = tk::EncodeOutboxLine(NoticeOf(i));
    bytes += text + "\t" + tk::LineCheck(text) + "\n";
  }
  // On the disk before the timing starts, as an outbox filled over months is.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
    std::perror(path.c_str());
  if (fd >= 0) ::close(fd);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/tk-outbox-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;
  std::vector<std::string> outboxes;
  for (int size : kSizes) {
    outboxes.push_back(dir + "/outbox-" + std::to_string(size));
    Fill(outboxes.back(), size);
  }
  const int fd = ::open((dir + "/synced").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const std::string record(256, 'x');
  std::vector<std::function<void(int, int)>> ways;
  ways.push_back([&](int, int i) {
    if (::pwrite(fd, record.data(), record.size(), static_cast<off_t>(i % 16) * 256) < 0 || ::fdatasync(fd) != 0)
      std::perror("synced write");
  });
  int next = 1000000;
  for (const std::string& path : outboxes) {
    ways.push_back([&, path](int, int) {
      const tk::ReadyNotice n = NoticeOf(next++);
      const std::string line = tk::EncodeOutboxLine(n);
      const std::string start = line.substr(0, line.find('\t', line.find('\t') + 1) + 1);
      std::string error;
      if (tk::AppendCheckedLine(path, line, [&start](std::string_view other) {
            return other.compare(0, start.size(), start) == 0;
          }, error) != tk::AppendOutcome::kAppended)
        std::fprintf(stderr, "%s\n", error.c_str());
    });
  }
  const bench::Times us = bench::Measure(kRuns, kSteps, kBlock, ways);
  std::printf("%-44s %10s %8s\n", "measure (median of 5 runs)", "value", "ratio");
  std::printf("%-44s %7.0f us %8.2f\n", "256-byte write + fdatasync", bench::SpreadOf(us[0]).median, 1.0);
  for (size_t i = 0; i < outboxes.size(); ++i) {
    const std::string name = "one notice queued, outbox of " + std::to_string(kSizes[i]);
    std::printf("%-44s %7.0f us %8.2f\n", name.c_str(), bench::SpreadOf(us[i + 1]).median,
                bench::RatioOf(us, i + 1, 0).median);
  }
  ::close(fd);
  std::filesystem::remove_all(dir);
  return 0;
}
