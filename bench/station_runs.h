// Shared by the multi-station benchmarks: station processes forked on one shop, each started
// up before a common go so that only the work itself is timed, and the baseline of one
// 256-byte write made durable with fdatasync.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "measure.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "shell/start_up.h"
#include "stations/station_shop.h"

namespace bench {

// What a station process runs: it calls startTimed() once it has started up (false: the
// benchmark is broken) and returns 0 when all its work went through.
using StationBody = std::function<int(int station, const std::function<bool()>& startTimed)>;

// Seconds from the common go until every one of `stations` processes has done its work;
// -1 when one of them failed.
inline double RunAtOnce(int stations, const StationBody& body) {
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return -1;
  std::vector<pid_t> children;
  for (int s = 1; s <= stations; ++s) {
    pid_t pid = fork();
    if (pid == 0) {
      auto startTimed = [&] {
        char byte = 'r';
        return write(ready[1], &byte, 1) == 1 && read(go[0], &byte, 1) == 1;
      };
      _exit(body(s, startTimed));
    }
    children.push_back(pid);
  }
  char byte;
  for (int s = 0; s < stations; ++s)
    if (read(ready[0], &byte, 1) != 1) return -1;
  const auto start = std::chrono::steady_clock::now();
  for (int s = 0; s < stations; ++s)
    if (write(go[1], "g", 1) != 1) return -1;
  bool allDone = true;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    allDone = allDone && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  return allDone ? seconds : -1;
}

// One station process of a benchmark: started up on the shop as a counter starts, signed
// on as operator 1 and readied by prepare; then work runs once startTimed() has let it go
// (false from work: something did not go through). Exits 0 when all went through, 1 when
// not, 2 when start-up ended the program, 3 when the go never came.
inline int RunBenchStation(const std::string& shop, int station, const std::function<bool()>& startTimed,
                           const std::function<void(tk::Context&)>& prepare,
                           const std::function<bool(tk::Context&)>& work) {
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
  prepare(ctx);
  if (!startTimed()) return 3;
  const bool allWent = work(ctx);
  tk::CloseFiles(ctx);
  return allWent ? 0 : 1;
}

// Microseconds of one 256-byte write at the start of a file in dir followed by fdatasync.
inline double SyncedWriteMicroseconds(const std::string& dir, int rounds) {
  int fd = open((dir + "/synced.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  const std::string record(256, 'T');
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    if (pwrite(fd, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()) || fdatasync(fd) != 0) {
      close(fd);
      return -1;
    }
  }
  const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  close(fd);
  return micros / rounds;
}

// What one station process does for a benchmark: `items` pieces of work on the shop once it
// has called startTimed(); 0 when all of them went through.
using StationWork =
    std::function<int(const std::string& shop, int station, int items, const std::function<bool()>& startTimed)>;

struct Rates {
  double alone = 0;     // items per second of one station alone
  double together = 0;  // items per second of all stations at once, in all
  double syncedUs = 0;  // one 256-byte write + fdatasync
  // Per round: one item of the station alone against the synced write measured right
  // after it, so that both sides of a ratio meet the disk in the same state.
  std::vector<double> itemRatios;
  // Per round: the rate of all stations at once against the rate of one alone.
  std::vector<double> rateRatios;
};

// In a fresh shop of `stations` stations: the best of `rounds` rounds (a busy machine slows
// single runs) of one station doing itemsAlone, of the synced write, and of every station
// doing itemsEach at once; each round's ratio of one item alone to the synced write
// measured right after it, and of the rate together to the rate alone. The station
// measures alternate which goes first from round to round. False when a station failed.
inline bool MeasureRates(const char* name, int stations, int itemsAlone, int itemsEach, int rounds,
                         const StationWork& work, Rates& rates) {
  std::string pattern = std::string("/tmp/tk_") + name + "_bench_XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  const std::string shop = pattern;
  std::string error;
  bool ok = tk::testing::WriteStationShop(shop, stations, error);
  auto atOnce = [&](int count, int items) {
    return RunAtOnce(count, [&](int station, const std::function<bool()>& startTimed) {
      return work(shop, station, items, startTimed);
    });
  };
  for (int round = 0; ok && round < rounds; ++round) {
    double alone = 0, together = 0, sync = 0;
    if (round % 2 == 0) {
      alone = atOnce(1, itemsAlone);
      sync = SyncedWriteMicroseconds(shop, 200);
      together = atOnce(stations, itemsEach);
    } else {
      together = atOnce(stations, itemsEach);
      alone = atOnce(1, itemsAlone);
      sync = SyncedWriteMicroseconds(shop, 200);
    }
    ok = alone > 0 && together > 0 && sync > 0;
    if (ok) rates.itemRatios.push_back(alone * 1e6 / itemsAlone / sync);
    if (ok) rates.rateRatios.push_back((stations * itemsEach / together) / (itemsAlone / alone));
    rates.alone = std::max(rates.alone, itemsAlone / alone);
    rates.together = std::max(rates.together, stations * itemsEach / together);
    rates.syncedUs = round == 0 ? sync : std::min(rates.syncedUs, sync);
  }
  std::filesystem::remove_all(shop);
  if (!ok) std::fprintf(stderr, "%s\n", error.empty() ? "a station failed" : error.c_str());
  return ok;
}

}  // namespace bench
