// What the station's locks cost, measured in the same run against baselines: the record
// update protocol (log, lock, write, sync, clear) against a bare durable record write, the
// posting section and a bare lock, an appended record made visible with UpdateFileSize
// against a bare append and fdatasync; and eight station processes waiting on one lock -- how
// fast it passes from one to the next and how often a waiting station wakes -- against
// eight processes waiting in a bare blocking fcntl.
//   station_lock_bench [rounds]   (default 10 rounds of eight hand-overs each way)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "context/program_context.h"
#include "measure.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/lock_files.h"
#include "platform/network_shell.h"
#include "station/data_files.h"
#include "station/station.h"

namespace {

using bench::Measure;
using bench::RatioOf;
using bench::Spread;
using bench::SpreadOf;
using bench::Times;

constexpr int kRuns = 5;
constexpr int kWaiters = 8;
constexpr auto kQuietWindow = std::chrono::milliseconds(500);  // waiting stations watched this long
const std::string kLockName = "FOB02    MAS0500";            // record 5 of F:OB02.MAS

long long NowNs() {
  struct timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Shared by the waiting processes: when the lock was last let go, and each hand-over.
struct HandOvers {
  std::atomic<long long> releasedNs;
  std::atomic<int> count;
  long long latencyNs[kWaiters];
};

// Processes asleep waiting for a lock on the file (lines "->" of /proc/locks on its inode).
int WaitersOn(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  std::ifstream locks("/proc/locks");
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  int waiters = 0;
  for (std::string line; std::getline(locks, line);)
    if (line.find(" -> ") != std::string::npos && line.find(inode) != std::string::npos) ++waiters;
  return waiters;
}

long long WakeUpsOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atoll(line.c_str() + 24);
  return 0;
}

// The lock taken, how long since the last holder let go, then let go for the next.
void TookIt(HandOvers& shared, const std::function<void()>& letGo) {
  long long now = NowNs();
  shared.latencyNs[shared.count.fetch_add(1)] = now - shared.releasedNs.load();
  shared.releasedNs.store(NowNs());
  letGo();
}

struct Round {
  std::vector<double> latencyUs;
  double wakeUpsPerSecond = 0;  // of one waiting station
};

// One round: this process holds the lock, eight processes start waiting for it, are
// watched asleep, then the lock goes round all eight. station: through the network shell
// (LockSet with a long timeout); otherwise a bare F_OFD_SETLKW on a lock file of its own.
Round HandOverRound(const std::string& shop, bool station, HandOvers& shared) {
  shared.count = 0;
  tk::NetworkShell holder(shop, 1);
  const std::string bareFile = shop + "/bare.lock";
  int bare = -1;
  if (station) {
    holder.LogRecord(kLockName);
    holder.LockSet(0);
  } else {
    bare = tk::OpenLockFile(bareFile);
    tk::SetRangeLock(bare, 5, tk::RangeLock::kExclusive);
  }
  std::vector<pid_t> children;
  for (int i = 0; i < kWaiters; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      if (station) {
        tk::NetworkShell shell(shop, 2 + i);
        shell.LogRecord(kLockName);
        if (shell.LockSet(60 * tk::kTicksPerSecond) == tk::kShellSuccess) TookIt(shared, [&] { shell.ClearSet(); });
      } else {
        int fd = tk::OpenLockFile(bareFile);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_start = 5;
        lock.l_len = 1;
        if (fcntl(fd, F_OFD_SETLKW, &lock) == 0) TookIt(shared, [&] { tk::SetRangeLock(fd, 5, tk::RangeLock::kNone); });
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  const std::string watched = station ? shop + "/locks/records/" + tk::LockFileNameOf(kLockName.substr(0, 12)) + ".lock"
                                      : bareFile;
  while (WaitersOn(watched) < kWaiters) usleep(1000);
  long long before = 0, after = 0;
  for (pid_t pid : children) before += WakeUpsOf(pid);
  std::this_thread::sleep_for(kQuietWindow);
  for (pid_t pid : children) after += WakeUpsOf(pid);
  Round round;
  round.wakeUpsPerSecond = static_cast<double>(after - before) / kWaiters /
                           std::chrono::duration<double>(kQuietWindow).count();
  shared.releasedNs.store(NowNs());
  if (station) holder.ClearSet();
  else tk::SetRangeLock(bare, 5, tk::RangeLock::kNone);
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  if (bare >= 0) ::close(bare);
  for (int i = 0; i < shared.count.load(); ++i) round.latencyUs.push_back(shared.latencyNs[i] / 1000.0);
  return round;
}

void PrintRow(const char* what, const Spread& us, const Spread& ratio) {
  std::printf("%-46s %9.2f %9.2f %9.2f   %6.2fx %6.2fx %6.2fx\n", what, us.min, us.median, us.max, ratio.min,
              ratio.median, ratio.max);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (rounds < 2) rounds = 10;
  char pattern[] = "/tmp/tk_lock_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::string shop = pattern;
  tk::FileSystem files(shop, tk::HostSettings{});
  tk::HeadlessConsole console;
  tk::NetworkShell network(shop, 1);
  tk::Context ctx;
  ctx.os.console = &console;
  ctx.os.files = &files;
  ctx.os.network = &network;
  if (!tk::OpenRandomFile(ctx, 2, "F:OB02.MAS", 256) || !tk::OpenRandomFile(ctx, 13, "F:OB13.MAS", 64)) return 1;
  const std::string record(256, 'T');
  int bareFd = ::open((shop + "/bare.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  int plainFd = ::open((shop + "/PLAIN.MAS").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  int status = 0;

  // 1. Single operations, each against its baseline, alternating, kRuns runs.
  Times locks = Measure(kRuns, 20000, 500,
                        {[&](int, int i) {
                           tk::SetRangeLock(bareFd, i % 32766 + 1, tk::RangeLock::kExclusive);
                           tk::SetRangeLock(bareFd, i % 32766 + 1, tk::RangeLock::kNone);
                         },
                         [&](int, int) {
                           tk::EnterExclusiveSection(ctx, 2, 13);
                           tk::LeaveExclusiveSection(ctx, 2, 13);
                         }});
  // Appends: a record written past the end, then the file size updated (its sync); the
  // baseline appends to a plain file and syncs it. Each file grows from its own end.
  int appended = 0, plainAppended = 0;
  int appendFd = ::open((shop + "/APPEND.MAS").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  if (!tk::OpenRandomFile(ctx, 3, "F:OB03.MAS", 256)) return 1;
  Times writes = Measure(kRuns, 200, 10,
                         {[&](int, int i) {
                            ::pwrite(plainFd, record.data(), record.size(), static_cast<off_t>(i % 1000) * 256);
                            ::fdatasync(plainFd);
                          },
                          [&](int, int i) {
                            int r = i % 1000 + 1;
                            tk::WriteRecordUnderLock(ctx, 2, r, record, r);
                          },
                          [&](int, int) {
                            ::pwrite(appendFd, record.data(), record.size(), static_cast<off_t>(plainAppended++) * 256);
                            ::fdatasync(appendFd);
                          },
                          [&](int, int) {
                            tk::WriteRecord(ctx, 3, ++appended, record);
                            tk::UpdateFileSize(ctx, status, 3);
                          }});
  std::printf("%-46s %9s %9s %9s   %7s %7s %7s\n", "operation (us)", "min", "median", "max", "ratio", "median",
              "max");
  PrintRow("bare OFD lock + unlock (floor)", SpreadOf(locks[0]), RatioOf(locks, 0, 0));
  PrintRow("posting section enter + leave / bare lock", SpreadOf(locks[1]), RatioOf(locks, 1, 0));
  PrintRow("256-byte write + fdatasync (durable floor)", SpreadOf(writes[0]), RatioOf(writes, 0, 0));
  PrintRow("update protocol (durable) / durable write", SpreadOf(writes[1]), RatioOf(writes, 1, 0));
  PrintRow("256-byte append + fdatasync (append floor)", SpreadOf(writes[2]), RatioOf(writes, 2, 2));
  PrintRow("append + UpdateFileSize / bare append", SpreadOf(writes[3]), RatioOf(writes, 3, 2));
  std::printf("(no targets: the ratios show what the locks and the protocol add to the floors)\n");

  // 2. Eight stations waiting on one lock, against eight bare blocking waits.
  auto* shared = static_cast<HandOvers*>(
      mmap(nullptr, sizeof(HandOvers), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (shared == MAP_FAILED) return 1;
  new (shared) HandOvers{};
  std::vector<double> stationUs, bareUs, stationWakes, bareWakes, medianRatios;
  for (int r = 0; r < rounds; ++r) {
    Round ways[2];
    for (int turn = 0; turn < 2; ++turn) {
      bool station = (turn + r) % 2 == 0;
      ways[station ? 0 : 1] = HandOverRound(shop, station, *shared);
    }
    stationUs.insert(stationUs.end(), ways[0].latencyUs.begin(), ways[0].latencyUs.end());
    bareUs.insert(bareUs.end(), ways[1].latencyUs.begin(), ways[1].latencyUs.end());
    stationWakes.push_back(ways[0].wakeUpsPerSecond);
    bareWakes.push_back(ways[1].wakeUpsPerSecond);
    medianRatios.push_back(SpreadOf(ways[0].latencyUs).median / SpreadOf(ways[1].latencyUs).median);
  }
  std::printf("\n%d processes waiting on one lock, %d rounds each way (hand-over: from the holder letting go\n"
              "to the next waiter holding it; ratio: median of a station round against a bare round)\n",
              kWaiters, rounds);
  PrintRow("hand-over, station LockSet (us)", SpreadOf(stationUs), SpreadOf(medianRatios));
  Spread none{1, 1, 1};
  PrintRow("hand-over, bare F_OFD_SETLKW (us)", SpreadOf(bareUs), none);
  Spread sw = SpreadOf(stationWakes), bw = SpreadOf(bareWakes);
  std::printf("%-46s %9.2f %9.2f %9.2f\n", "wake-ups a second of a waiting station", sw.min, sw.median, sw.max);
  std::printf("%-46s %9.2f %9.2f %9.2f\n", "wake-ups a second of a bare waiter", bw.min, bw.median, bw.max);
  std::printf("hand-overs seen: %zu station, %zu bare (of %d each)\n", stationUs.size(), bareUs.size(),
              rounds * kWaiters);

  ::close(bareFd);
  ::close(plainFd);
  ::close(appendFd);
  tk::CloseAllDataFiles(ctx);
  std::filesystem::remove_all(shop);
  return stationUs.size() == static_cast<size_t>(rounds * kWaiters) ? 0 : 1;
}
