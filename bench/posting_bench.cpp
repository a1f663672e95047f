// What posting costs and how it holds up between stations: postings per second of eight
// station processes posting at once against one station alone, and one posting against
// one 256-byte write made durable with fdatasync, all measured in the same run.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "counter/posting.h"
#include "data/program_context.h"
#include "data/ticket_record.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "stations/station_shop.h"

namespace {

constexpr int kStations = 8;
constexpr int kPostingsAlone = 240;
constexpr int kPostingsEach = kPostingsAlone / kStations * 2;  // twice the work in all
constexpr int kSyncRounds = 200;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

// One station process: starts up on the shop, says it is ready, waits for the go, posts
// its tickets and exits 0 when every posting was recorded.
int RunStation(const std::string& shop, int station, int postings, int readyFd, int goFd) {
  setenv("TK_STATION", std::to_string(station).c_str(), 1);
  auto seams = tk::MakeSeams(shop, std::make_unique<tk::HeadlessConsole>(), std::make_unique<tk::SystemClock>(),
                             station);
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  try {
    tk::StartUp(ctx);
  } catch (const tk::ProgramEnd&) {
    return 2;
  }
  ctx.shell.OperatorId = 1;
  char byte = 'r';
  if (write(readyFd, &byte, 1) != 1 || read(goFd, &byte, 1) != 1) return 3;
  int failed = 0;
  for (int i = 0; i < postings; ++i) {
    tk::ClearTicket(ctx);
    ctx.ticket.TicketStatus = tk::kTicketOpen;
    ctx.ticket.TicketNumber = std::to_string(station * 10000 + i);
    ctx.ticket.TicketTotal = tk::Decimal::FromInteger(10);
    ctx.transaction.TransactionCode = "1";
    tk::Now(ctx);
    if (!tk::PostTransaction(ctx)) ++failed;
  }
  tk::CloseFiles(ctx);
  return failed == 0 ? 0 : 1;
}

// Seconds for a number of stations, all started up first, to post their tickets at once.
double PostAtOnce(const std::string& shop, int stations, int postingsEach) {
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return -1;
  std::vector<pid_t> children;
  for (int s = 1; s <= stations; ++s) {
    pid_t pid = fork();
    if (pid == 0) _exit(RunStation(shop, s, postingsEach, ready[1], go[0]));
    children.push_back(pid);
  }
  char byte;
  for (int s = 0; s < stations; ++s)
    if (read(ready[0], &byte, 1) != 1) return -1;
  const Clock::time_point start = Clock::now();
  for (int s = 0; s < stations; ++s)
    if (write(go[1], "g", 1) != 1) return -1;
  bool allPosted = true;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    allPosted = allPosted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  return allPosted ? seconds : -1;
}

// Microseconds of one 256-byte write at the start of a file followed by fdatasync.
double SyncedWriteMicroseconds(const std::string& shop) {
  int fd = open((shop + "/synced.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  const std::string record(256, 'T');
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kSyncRounds; ++i) {
    if (pwrite(fd, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()) || fdatasync(fd) != 0) {
      close(fd);
      return -1;
    }
  }
  const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kSyncRounds;
  close(fd);
  return micros;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/tk_posting_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string shop = pattern;
  std::string error;
  if (!tk::testing::WriteStationShop(shop, kStations, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Rounds alternate, and each kind keeps its best: a busy machine slows single runs.
  double rateAlone = 0, rateTogether = 0, synced = 0;
  for (int round = 0; round < kRounds; ++round) {
    const double alone = PostAtOnce(shop, 1, kPostingsAlone);
    const double together = PostAtOnce(shop, kStations, kPostingsEach);
    const double sync = SyncedWriteMicroseconds(shop);
    if (alone <= 0 || together <= 0 || sync <= 0) {
      std::fprintf(stderr, "a station failed to post\n");
      std::filesystem::remove_all(shop);
      return 1;
    }
    rateAlone = std::max(rateAlone, kPostingsAlone / alone);
    rateTogether = std::max(rateTogether, kStations * kPostingsEach / together);
    synced = round == 0 ? sync : std::min(synced, sync);
  }
  std::filesystem::remove_all(shop);
  const double postingMicros = 1e6 / rateAlone;
  std::printf("%-46s %12s %8s\n", "measure", "value", "ratio");
  std::printf("%-46s %9.1f /s %8.2f\n", "postings, one station alone", rateAlone, 1.0);
  std::printf("%-46s %9.1f /s %8.2f\n", "postings, eight stations at once (in all)", rateTogether,
              rateTogether / rateAlone);
  std::printf("%-46s %9.0f us %8.2f\n", "256-byte write + fdatasync", synced, 1.0);
  std::printf("%-46s %9.0f us %8.2f\n", "one posting (one station alone)", postingMicros, postingMicros / synced);
  std::printf("eight stations at once: %.2fx the rate of one alone (target at least 0.80)\n",
              rateTogether / rateAlone);
  return 0;
}
