// Benchmark of the journal print on a full journal (32765 tickets, a fifth of them voids),
// as jrnprn runs it from its menu with its screen drawn on a real terminal (a pseudo-
// terminal) and the report going to the station's spool file, against a baseline measured
// in the same run: a plain program doing the same work, which reads the journal once,
// sorts its records three ways in memory and writes a report of as many lines, headed
// pages included, through one buffered stream. The two sides alternate, each on a fresh
// copy of the same shop; min, median and max of the ratio of each round are shown.
//   journal_print_bench [runs]   (default 5)
//   journal_print_bench --make-shop DIR   only makes the benchmark's shop in DIR (to run the built program
//                        on it, under strace -f -c say)
// The path measured is the program's: `strace -f -c` of the built jrnprn printing this
// journal counts one read of the journal and of each tag file and a write per 8 KiB of
// report (see docs/benchmarks.md).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "data/journal_record.h"
#include "journal/journal_print.h"
#include "measure.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "pseudo_terminal.h"
#include "scripted_terminal.h"
#include "shop_files.h"
#include "text/text_justify.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetRatio = 1.3;
constexpr int kTickets = 32765;
constexpr const char* kSpool = "/spool/station01.prn";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool MakeShop(const std::string& dir) {
  std::string error;
  std::filesystem::create_directories(dir);
  if (!tk::WriteDemoConfiguration(dir, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  const char* names[] = {"ADAMAL", "BAKETO", "JONEMA", "LEEANN", "SMITJO", "ZEDZO", "ABLEAB", "KINGKI"};
  std::string bytes = tk::JournalHeaderBytes(2 + kTickets);
  for (int i = 0; i < kTickets; ++i) {
    tk::JournalRecord r;
    r.TicketStatus = i % 5 == 3 ? 3 : 2;
    r.NameKey = std::string(names[(i * 7) % 8]) + std::to_string((i * 13) % 400);
    r.CustomerCode = r.NameKey;
    r.TicketNumber = tk::RightJustified(std::to_string(100000 + (i * 7919) % 800000), 6);
    char date[8];
    std::snprintf(date, sizeof date, "9%d%02d%02d", 4 + i % 2, 1 + (i / 30) % 12, 1 + (i * 11) % 28);
    r.CloseDate = date;
    r.DepartmentIndex = i % 9;
    r.DiscountRate = tk::Decimal::FromInteger(1);
    r.TicketTotal = *tk::Decimal::Parse(std::to_string((i * 37) % 500) + "." + std::to_string(10 + i % 90));
    r.CloseOperator = 1 + i % 3;
    std::string record;
    if (!tk::EncodeJournalRecord(r, record)) return false;
    bytes += record;
  }
  std::ofstream(dir + "/OBJRNL.MAS", std::ios::binary) << bytes;
  return true;
}

// jrnprn from its start through "2 Print Journal" and <-> to Esc on its menu; the size
// of the report it printed.
double RunPrint(const std::string& shop, bench::Terminal& terminal, size_t& printed, bool& ok) {
  auto console = std::make_unique<bench::ScriptedTerminal>("journal_print_bench", terminal.slave, "2-\x1b");
  bench::ScriptedTerminal* screen = console.get();
  auto t0 = Clock::now();
  auto seams = tk::MakeSeams(shop, std::move(console),
                             std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}), 1);
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  try {
    tk::JournalPrintStartUp(ctx);
    tk::RunJournalPrint(ctx);
  } catch (const tk::ProgramEnd& end) {
    ok = end.nextProgram == "ENDMENU";
  }
  tk::CloseJournalPrintFiles(ctx);
  seams.reset();
  double ms = Ms(Clock::now() - t0);
  screen = nullptr;
  std::error_code error;
  printed = static_cast<size_t>(std::filesystem::file_size(shop + kSpool, error));
  return ms;
}

// The real day of a YYMMDD date with a two-digit year, as a number that sorts.
long RealDay(const std::string& date) {
  long yy = std::atol(date.substr(0, 2).c_str());
  return (yy < 80 ? 2000 + yy : 1900 + yy) * 10000 + std::atol(date.substr(2, 4).c_str());
}

// The baseline: the journal read in one go, its ticket records decoded, three sorted
// orders of them made in memory, and the report of the three side by side written.
double RunBaseline(const std::string& shop, size_t& printed) {
  auto t0 = Clock::now();
  std::string bytes;
  {
    std::ifstream in(shop + "/OBJRNL.MAS", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t length = tk::kJournalRecordLength;
  std::vector<tk::JournalRecord> records;
  for (size_t at = length; at + length <= bytes.size(); at += length) {
    tk::JournalRecord r = tk::DecodeJournalRecord(bytes.substr(at, length));
    if (r.TicketStatus == 2 || r.TicketStatus == 3) records.push_back(std::move(r));
  }
  std::vector<int> byCustomer(records.size()), byDate, byTicket;
  for (size_t i = 0; i < records.size(); ++i) byCustomer[i] = static_cast<int>(i);
  byDate = byTicket = byCustomer;
  std::vector<long> days(records.size());
  for (size_t i = 0; i < records.size(); ++i) days[i] = RealDay(records[i].CloseDate);
  std::stable_sort(byCustomer.begin(), byCustomer.end(), [&](int a, int b) {
    const tk::JournalRecord &x = records[a], &y = records[b];
    if (x.TicketStatus != y.TicketStatus) return x.TicketStatus < y.TicketStatus;
    if (int c = x.NameKey.compare(y.NameKey); c != 0) return c < 0;
    return x.TicketNumber < y.TicketNumber;
  });
  std::stable_sort(byDate.begin(), byDate.end(), [&](int a, int b) {
    const tk::JournalRecord &x = records[a], &y = records[b];
    if (x.TicketStatus != y.TicketStatus) return x.TicketStatus < y.TicketStatus;
    if (days[a] != days[b]) return days[a] < days[b];
    return x.TicketNumber < y.TicketNumber;
  });
  std::stable_sort(byTicket.begin(), byTicket.end(), [&](int a, int b) {
    const tk::JournalRecord &x = records[a], &y = records[b];
    if (x.TicketStatus != y.TicketStatus) return x.TicketStatus < y.TicketStatus;
    return x.TicketNumber < y.TicketNumber;
  });
  const std::string path = shop + kSpool;
  std::filesystem::create_directories(shop + "/spool");
  FILE* out = std::fopen(path.c_str(), "wb");
  static char buffer[65536];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  int lines = 0, page = 1;
  auto heading = [&] {
    std::fprintf(out, "%-111sDATE: 12/22/26\r\n%-111sPAGE: %d\r\n%s\r\n%s\r\n", "CRYSTAL CLEANERS", "PICK-UP JOURNAL",
                 page++, std::string(126, '-').c_str(), std::string(126, '=').c_str());
    lines = 4;
  };
  heading();
  for (size_t row = 0; row < records.size(); ++row) {
    const tk::JournalRecord &c = records[byCustomer[row]], &d = records[byDate[row]], &t = records[byTicket[row]];
    std::fprintf(out, "%-10s %-9s %-6s %-8s %-6d %10s |  %-8s %-6s   %-10s %10s  | %-6s %-6d %-6d %10s\r\n",
                 c.NameKey.c_str(), "DEPT", c.TicketNumber.c_str(), c.CloseDate.c_str(), c.CloseOperator,
                 c.TicketTotal.ToText().c_str(), d.CloseDate.c_str(), d.TicketNumber.c_str(), d.NameKey.c_str(),
                 d.TicketTotal.ToText().c_str(), t.TicketNumber.c_str(), t.DepartmentIndex, t.CloseOperator,
                 t.TicketTotal.ToText().c_str());
    if (++lines >= tk::kJournalPageLines) {
      std::fputs("\f", out);
      heading();
    }
  }
  std::fclose(out);
  std::error_code error;
  printed = static_cast<size_t>(std::filesystem::file_size(path, error));
  return Ms(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--make-shop") return MakeShop(argv[2]) ? 0 : 1;
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) runs = 5;
  char pattern[] = "/tmp/tk_journal_print_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string pristine = dir + "/pristine";
  std::printf("journal print benchmark: %d tickets in the journal, %d runs, in %s\n", kTickets, runs, dir.c_str());
  if (!MakeShop(pristine)) return 1;
  bench::Terminal terminal;
  if (terminal.slave < 0) {
    std::fprintf(stderr, "journal_print_bench: no pseudo-terminal\n");
    return 1;
  }
  std::vector<double> print, baseline, ratios;
  size_t printedBytes = 0, baselineBytes = 0;
  bool allOk = true;
  for (int run = 0; run < runs; ++run) {
    double sides[2] = {0, 0};
    for (int turn = 0; turn < 2; ++turn) {
      const int side = (turn + run) % 2;
      const std::string shop = dir + "/run" + std::to_string(run) + "-" + std::to_string(side);
      std::filesystem::copy(pristine, shop, std::filesystem::copy_options::recursive);
      if (side == 0) {
        bool ok = false;
        sides[0] = RunPrint(shop, terminal, printedBytes, ok);
        allOk = allOk && ok && printedBytes > 0;
      } else {
        sides[1] = RunBaseline(shop, baselineBytes);
      }
      std::filesystem::remove_all(shop);
    }
    print.push_back(sides[0]);
    baseline.push_back(sides[1]);
    ratios.push_back(sides[0] / sides[1]);
  }
  std::filesystem::remove_all(dir);
  const bench::Spread p = bench::SpreadOf(print), b = bench::SpreadOf(baseline), r = bench::SpreadOf(ratios);
  std::printf("jrnprn, full journal, screen on a terminal:  min %8.1f ms, median %8.1f ms, max %8.1f ms (%zu bytes)\n",
              p.min, p.median, p.max, printedBytes);
  std::printf("baseline, one read, sorts and a buffered report: min %8.1f ms, median %8.1f ms, max %8.1f ms (%zu bytes)\n",
              b.min, b.median, b.max, baselineBytes);
  std::printf("ratio jrnprn / baseline: min %.2f  median %.2f  max %.2f (target at most %.1f at the median) %s%s\n",
              r.min, r.median, r.max, kTargetRatio, r.median <= kTargetRatio ? "met" : "NOT met",
              allOk ? "" : "; a print did not end on the menu or printed nothing");
  return allOk ? 0 : 1;
}
