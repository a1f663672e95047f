// Benchmark of the journal update on a full ticket master (32766 tickets, half of them
// journalized), as jrnupd runs it with its counters drawn on a real terminal (a pseudo-
// terminal), against a baseline measured in the same run: copying the master file and
// bulk-loading its three keys into a new SQLite index in one transaction. The two sides
// alternate, each on a fresh copy of the same shop; min and median of the runs are shown.
//   journal_update_bench [runs] [wal|rollback]   (default 5 runs, the shop's default journal mode)
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "flow/journal_shop.h"
#include "journal/journal_update.h"
#include "measure.h"
#include "platform/headless_console.h"
#include "platform/host_settings.h"
#include "platform/program_end.h"
#include "platform/seam_set.h"
#include "platform/terminal_console.h"
#include "pseudo_terminal.h"
#include "scripted_terminal.h"
#include "shop_files.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetRatio = 1.5;
constexpr double kTargetMs = 1000;
constexpr int kTickets = tk::kIndexRecordLimit;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The full shop: a quarter open, a quarter picked up and a quarter voided before the
// cut-off, a quarter picked up after it.
bool MakeShop(const std::string& dir) {
  std::string error;
  std::filesystem::create_directories(dir);
  if (!tk::WriteDemoConfiguration(dir, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  auto seams = tk::MakeSeams(dir, std::make_unique<tk::HeadlessConsole>(),
                             std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}), 1);
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  tk::LoadFileParameterTable(ctx);
  const char* names[] = {"ADAMAL", "BAKETO", "JONEMA", "LEEANN", "SMITJO", "ZEDZO", "ABLEAB", "KINGKI"};
  std::vector<tk::TicketRecord> tickets;
  std::vector<std::string> numbers(kTickets);
  for (int i = 0; i < kTickets; ++i) {
    numbers[static_cast<size_t>(i)] = std::to_string(100000 + i);
    int kind = i % 4;
    int status = kind == 0 ? tk::kTicketOpen : kind == 2 ? tk::kTicketVoided : tk::kTicketPickedUp;
    const char* closed = kind == 0 ? "" : kind == 3 ? "0715941200" : "0615941200";
    tk::TicketFields fields{status, i % 3 == 0 ? "4441234567" : names[i % 8], names[(i / 4) % 8],
                        numbers[static_cast<size_t>(i)].c_str(), closed, "12.50", i % 10, 1 + i % 3};
    tickets.push_back(tk::TicketOf(fields));
  }
  return tk::BuildTicketMaster(ctx, tickets);
}

// jrnupd from its start to its hand-over, on a terminal; the refreshes it made.
double RunUpdate(const std::string& shop, bench::Terminal& terminal, int& refreshes, bool& ok) {
  auto console = std::make_unique<bench::ScriptedTerminal>("journal_update_bench", terminal.slave, "063094+");
  bench::ScriptedTerminal* screen = console.get();
  auto t0 = Clock::now();
  auto seams = tk::MakeSeams(shop, std::move(console),
                             std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}), 1);
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  try {
    tk::JournalUpdateStartUp(ctx);
    tk::RunJournalUpdate(ctx);
  } catch (const tk::ProgramEnd& end) {
    ok = end.nextProgram == "JRNPRN";
  }
  tk::CloseJournalUpdateFiles(ctx);
  double ms = Ms(Clock::now() - t0);
  refreshes = screen->refreshes;
  screen->Restore();
  return ms;
}

// The baseline: the master file copied (and synced), and the three keys of its records
// loaded into a new index of the kit's layout in one transaction.
double RunBaseline(const std::string& shop, long& checksum) {
  tk::Context ctx;
  auto t0 = Clock::now();
  const std::string from = shop + "/OB02.MAS", to = shop + "/COPY.MAS";
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
  fdatasync(fd);
  tk::RecordFile copy;
  copy.Open(to, tk::kTicketRecordLength);
  sqlite3* db = nullptr;
  sqlite3_open_v2((shop + "/COPY.IDX").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, (std::string("BEGIN;") + bench::kKitSchema).c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt *use = nullptr, *key = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO used_numbers(rec) VALUES(?1)", -1, &use, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO keys(k, key, rec) VALUES(?1, ?2, ?3)", -1, &key, nullptr);
  const int records = copy.RecordCount();
  for (int r = 1; r <= records; ++r) {
    std::string bytes;
    if (copy.Read(r, bytes) != tk::RecordRead::kWhole) break;
    tk::TicketRecord t = tk::DecodeTicket(bytes);
    std::string keys[3];
    for (int k = 1; k <= 3; ++k) {
      std::string code = t.CustomerCode, number = t.TicketNumber, name = t.NameKey;
      tk::BuildTicketKeys(ctx, k, t.TicketStatus, code, number, name, t.DepartmentIndex);
      keys[k - 1] = ctx.ticket.TicketKey;
    }
    sqlite3_bind_int(use, 1, r);
    sqlite3_step(use);
    sqlite3_reset(use);
    for (int k = 1; k <= 3; ++k) {
      sqlite3_bind_int(key, 1, k);
      sqlite3_bind_blob(key, 2, keys[k - 1].data(), static_cast<int>(keys[k - 1].size()), SQLITE_STATIC);
      sqlite3_bind_int(key, 3, r);
      sqlite3_step(key);
      sqlite3_reset(key);
    }
    checksum += t.TicketStatus;
  }
  sqlite3_finalize(use);
  sqlite3_finalize(key);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ::close(fd);
  return Ms(Clock::now() - t0);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (runs < 1) runs = 5;
  const std::string journal = argc > 2 ? argv[2] : "";
  char pattern[] = "/tmp/tk_journal_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string pristine = dir + "/pristine";
  std::printf("journal update benchmark: %d tickets (half journalized), %d runs, index journal %s, in %s\n", kTickets,
              runs, journal.empty() ? "as the shop's default" : journal.c_str(), dir.c_str());
  if (!MakeShop(pristine)) return 1;
  // The index journal mode of the shop's host settings, when one is asked for.
  if (!journal.empty()) std::ofstream(pristine + "/" + tk::kHostSettingsFile, std::ios::app) << "index_journal = " << journal << "\n";
  bench::Terminal terminal;
  if (terminal.slave < 0) {
    std::fprintf(stderr, "journal_update_bench: no pseudo-terminal\n");
    return 1;
  }
  std::vector<double> update, baseline;
  long checksum = 0;
  int refreshes = 0;
  bool allOk = true;
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const std::string shop = dir + "/run" + std::to_string(run) + "-" + std::to_string(turn);
      std::filesystem::copy(pristine, shop, std::filesystem::copy_options::recursive);
      if ((turn + run) % 2 == 0) {
        bool ok = false;
        update.push_back(RunUpdate(shop, terminal, refreshes, ok));
        allOk = allOk && ok;
      } else {
        baseline.push_back(RunBaseline(shop, checksum));
      }
      std::filesystem::remove_all(shop);
    }
  }
  std::filesystem::remove_all(dir);
  const double u = Median(update), b = Median(baseline);
  const double ratio = u / b;
  std::printf("jrnupd, full master, counters on a terminal: min %8.1f ms, median %8.1f ms (%d terminal refreshes)\n",
              *std::min_element(update.begin(), update.end()), u, refreshes);
  std::printf("baseline, copy and bulk-load of the keys:    min %8.1f ms, median %8.1f ms\n",
              *std::min_element(baseline.begin(), baseline.end()), b);
  std::printf("ratio jrnupd / baseline: %.2f (target at most %.1f) %s; jrnupd %s one second%s\n", ratio, kTargetRatio,
              ratio <= kTargetRatio ? "OK" : "SLOWER THAN TARGET", u < kTargetMs ? "under" : "NOT under",
              allOk ? "" : "; an update did not hand over to jrnprn");
  return checksum < 0 ? 1 : 0;
}
