// What a drop-in save costs and how it holds up between stations: one SaveTicket (counter
// lock, counter write, intent log, key insert, record write, posting, commit) against one
// 256-byte write made durable with fdatasync, and saves per second of four station
// processes saving at once against one station alone, all measured in the same run. Each
// station has saved once before its timed saves begin. The target is judged on the median
// of the rounds' ratios, each save rate against the synced write measured right after it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "counter/ticket_save.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "station_runs.h"

namespace {

constexpr int kStations = 4;
constexpr int kSavesAlone = 120;
constexpr int kSavesEach = kSavesAlone / kStations * 2;  // twice the work in all
constexpr int kRounds = 5;
constexpr double kSaveTarget = 3;  // one save against one synced write


// The ticket a clerk leaves for the save: one pair of pants in department 1.
void PrepareTicket(tk::Context& ctx) {
  tk::ClearTicket(ctx);
  auto& line = ctx.ticket.ItemTable[1];
  line[tk::CategoryNumber] = 2;
  line[tk::ItemNumber] = 1;
  line[tk::ItemPieces] = 1;
  line[tk::ItemDepartment] = 1;
  ctx.ticket.ItemPrice[1] = *tk::Decimal::Parse("5.95");
  ctx.ticket.DiscountRate = tk::Decimal::FromInteger(1);
  ctx.ticket.DueStamp = "12242618";
  ctx.dropIn.Department = 1;
}

// One station process: saves its tickets for a customer of its own.
int RunStation(const std::string& shop, int station, int saves, const std::function<bool()>& startTimed) {
  auto prepare = [station](tk::Context& ctx) {
    tk::ClearCustomer(ctx);
    ctx.customer.CustomerCode = "555000" + std::to_string(station) + "BN";
    ctx.customer.LastName = "BENCH";
    ctx.customer.FirstName = std::to_string(station);
    // One save before the timing starts, as a counter has made long before its busy hour:
    // what only a process's first save does (files opened and statements prepared for the
    // first time, each index log's first full sync with its directory) is not counted.
    PrepareTicket(ctx);
    tk::SaveTicket(ctx);
  };
  auto work = [saves](tk::Context& ctx) {
    int failed = 0;
    for (int i = 0; i < saves; ++i) {
      PrepareTicket(ctx);
      tk::SaveTicket(ctx);
      if (ctx.screen.FieldResult == "ESC") ++failed;
    }
    return failed == 0;
  };
  return bench::RunBenchStation(shop, station, startTimed, prepare, work);
}

}  // namespace

int main() {
  bench::Rates rates;
  if (!bench::MeasureRates("drop_in", kStations, kSavesAlone, kSavesEach, kRounds, RunStation, rates)) return 1;
  const double saveMicros = 1e6 / rates.alone;
  std::printf("%-46s %12s %8s\n", "measure", "value", "ratio");
  std::printf("%-46s %9.0f us %8.2f\n", "256-byte write + fdatasync", rates.syncedUs, 1.0);
  std::printf("%-46s %9.0f us %8.2f\n", "one SaveTicket (one station alone)", saveMicros, saveMicros / rates.syncedUs);
  std::printf("%-46s %9.1f /s %8.2f\n", "saves, one station alone", rates.alone, 1.0);
  std::printf("%-46s %9.1f /s %8.2f\n", "saves, four stations at once (in all)", rates.together,
              rates.together / rates.alone);
  const bench::Spread perRound = bench::SpreadOf(rates.itemRatios);
  std::printf("one SaveTicket against the synced write of its round: min %.2f  median %.2f  max %.2f\n",
              perRound.min, perRound.median, perRound.max);
  std::printf("one SaveTicket: %.1fx one synced write at the median of %d rounds (target at most %.0f) %s\n",
              perRound.median, kRounds, kSaveTarget, perRound.median <= kSaveTarget ? "met" : "NOT met");
  const bench::Spread stations = bench::SpreadOf(rates.rateRatios);
  std::printf("four stations at once against one alone, by round: min %.2f  median %.2f  max %.2f (no target)\n",
              stations.min, stations.median, stations.max);
  return 0;
}
