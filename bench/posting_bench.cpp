// What posting costs and how it holds up between stations: postings per second of eight
// station processes posting at once against one station alone, and one posting against
// one 256-byte write made durable with fdatasync, all measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "counter/posting.h"
#include "data/ticket_record.h"
#include "station_runs.h"

namespace {

constexpr int kStations = 8;
constexpr int kPostingsAlone = 240;
constexpr int kPostingsEach = kPostingsAlone / kStations * 2;  // twice the work in all
constexpr int kRounds = 3;
constexpr double kPostingTarget = 2.0;   // one posting against one synced write
constexpr double kStationsTarget = 2.0;  // eight stations' rate against one station's


// One station process: posts drop-ins of tickets numbered apart from the other stations'.
int RunStation(const std::string& shop, int station, int postings, const std::function<bool()>& startTimed) {
  auto work = [station, postings](tk::Context& ctx) {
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
    return failed == 0;
  };
  return bench::RunBenchStation(shop, station, startTimed, [](tk::Context&) {}, work);
}

}  // namespace

int main() {
  bench::Rates rates;
  if (!bench::MeasureRates("posting", kStations, kPostingsAlone, kPostingsEach, kRounds, RunStation, rates)) return 1;
  const double postingMicros = 1e6 / rates.alone;
  std::printf("%-46s %12s %8s\n", "measure", "value", "ratio");
  std::printf("%-46s %9.1f /s %8.2f\n", "postings, one station alone", rates.alone, 1.0);
  std::printf("%-46s %9.1f /s %8.2f\n", "postings, eight stations at once (in all)", rates.together,
              rates.together / rates.alone);
  std::printf("%-46s %9.0f us %8.2f\n", "256-byte write + fdatasync", rates.syncedUs, 1.0);
  std::printf("%-46s %9.0f us %8.2f\n", "one posting (one station alone)", postingMicros,
              postingMicros / rates.syncedUs);
  const bench::Spread posting = bench::SpreadOf(rates.itemRatios), stations = bench::SpreadOf(rates.rateRatios);
  std::printf("one posting against the synced write of its round: min %.2f  median %.2f  max %.2f (target at most %.1f) %s\n",
              posting.min, posting.median, posting.max, kPostingTarget, posting.median <= kPostingTarget ? "met" : "NOT met");
  std::printf("eight stations at once against one alone, by round: min %.2f  median %.2f  max %.2f (target at least %.1f) %s\n",
              stations.min, stations.median, stations.max, kStationsTarget,
              stations.median >= kStationsTarget ? "met" : "NOT met");
  return 0;
}
