// Benchmark of the journal update on a full ticket master (32766 tickets, half of them
// journalized), as jrnupd runs it from its start to its hand-over with its counters drawn
// on a real terminal (a pseudo-terminal), against a baseline measured in the same run: a
// plain program doing the same work (the master read in one go, the tickets kept copied
// to a new master and their three keys loaded into a new SQLite index in one transaction,
// the others written to the journal, both files synced and renamed into place). The two
// sides alternate, each on a fresh copy of the same shop; min, median and max of the ratio
// of each round are shown.
//   journal_update_bench [runs] [wal|rollback]   (default 5 runs, the shop's default journal mode)
//   journal_update_bench --make-shop DIR   only makes the benchmark's shop in DIR (to run the built program
//                        on it, under strace -f -c say)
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
#include "text/dates.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetRatio = 1.2;
constexpr long kCutOff = 19940630;  // 06/30/94, as typed below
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

// Writes bytes to a new file and makes it durable; false when it could not.
bool WriteDurably(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// The baseline: a plain program doing jrnupd's work. It reads the master in one go, and
// for each ticket in the file's order either adds its journal record to the journal (a
// ticket picked up or voided on or before the cut-off) or keeps it: its record copied to
// the new master and its three keys loaded into a new index of the kit's layout, in one
// transaction. The new master and the journal are written and synced, the new files
// renamed over the old ones and their folder synced.
double RunBaseline(const std::string& shop, long cutOff, long& checksum) {
  tk::Context ctx;
  auto t0 = Clock::now();
  std::string master, journal;
  {
    std::ifstream in(shop + "/OB02.MAS", std::ios::binary);
    master.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ifstream j(shop + "/OBJRNL.MAS", std::ios::binary);
    journal.assign(std::istreambuf_iterator<char>(j), std::istreambuf_iterator<char>());
  }
  int next = 2;
  if (journal.size() >= tk::kJournalRecordLength) next = tk::JournalNextFree(journal.substr(0, tk::kJournalRecordLength));
  journal.resize(static_cast<size_t>(next - 1) * tk::kJournalRecordLength, '\0');
  sqlite3* db = nullptr;
  const std::string newIndex = shop + "/BASE.IDX";
  sqlite3_open_v2(newIndex.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, (tk::IndexConnectionSettings(tk::IndexJournal::kRollback) + tk::IndexNewFileSettings() + ";BEGIN;" + bench::kKitSchema).c_str(),
               nullptr, nullptr, nullptr);
  sqlite3_stmt *use = nullptr, *key = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO used_numbers(rec) VALUES(?1)", -1, &use, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO keys(k, key, rec) VALUES(?1, ?2, ?3)", -1, &key, nullptr);
  std::string kept;
  int keptCount = 0;
  const size_t length = tk::kTicketRecordLength;
  for (size_t at = 0; at + length <= master.size(); at += length) {
    const std::string bytes = master.substr(at, length);
    tk::TicketRecord t = tk::DecodeTicketHeader(bytes);
    const bool closed = t.TicketStatus == tk::kTicketPickedUp || t.TicketStatus == tk::kTicketVoided;
    if (closed && tk::FullDateNumber(tk::CloseDateOf(t.CloseStamp)) <= cutOff) {
      std::string record;
      tk::EncodeJournalRecord(tk::JournalRecordOf(t), record);
      journal += record;
      ++next;
      checksum += 1;
      continue;
    }
    kept += bytes;
    const int r = ++keptCount;
    sqlite3_bind_int(use, 1, r);
    sqlite3_step(use);
    sqlite3_reset(use);
    for (int k = 1; k <= 3; ++k) {
      std::string code = t.CustomerCode, number = t.TicketNumber, name = t.NameKey;
      tk::BuildTicketKeys(ctx, k, t.TicketStatus, code, number, name, t.DepartmentIndex);
      const std::string& text = ctx.ticket.TicketKey;
      sqlite3_bind_int(key, 1, k);
      sqlite3_bind_blob(key, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      sqlite3_bind_int(key, 3, r);
      sqlite3_step(key);
      sqlite3_reset(key);
    }
    checksum -= 1;
  }
  sqlite3_finalize(use);
  sqlite3_finalize(key);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string header = tk::JournalHeaderBytes(next);
  header.resize(tk::kJournalRecordLength, '\0');
  journal.replace(0, tk::kJournalRecordLength, header);
  bool ok = WriteDurably(shop + "/BASE.MAS", kept) && WriteDurably(shop + "/BASEJ.MAS", journal);
  ok = ::rename((shop + "/BASE.MAS").c_str(), (shop + "/OB02.MAS").c_str()) == 0 && ok;
  ok = ::rename(newIndex.c_str(), (shop + "/OB02.IDX").c_str()) == 0 && ok;
  ok = ::rename((shop + "/BASEJ.MAS").c_str(), (shop + "/OBJRNL.MAS").c_str()) == 0 && ok;
  int folder = ::open(shop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = folder >= 0 && ::fsync(folder) == 0 && ok;
  if (folder >= 0) ::close(folder);
  if (!ok) checksum = -1000000000;
  return Ms(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--make-shop") return MakeShop(argv[2]) ? 0 : 1;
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
  std::vector<double> update, baseline, ratios;
  long checksum = 0;
  int refreshes = 0;
  bool allOk = true;
  for (int run = 0; run < runs; ++run) {
    double sides[2] = {0, 0};
    for (int turn = 0; turn < 2; ++turn) {
      const int side = (turn + run) % 2;
      const std::string shop = dir + "/run" + std::to_string(run) + "-" + std::to_string(side);
      std::filesystem::copy(pristine, shop, std::filesystem::copy_options::recursive);
      if (side == 0) {
        bool ok = false;
        sides[0] = RunUpdate(shop, terminal, refreshes, ok);
        allOk = allOk && ok;
      } else {
        sides[1] = RunBaseline(shop, kCutOff, checksum);
      }
      std::filesystem::remove_all(shop);
    }
    update.push_back(sides[0]);
    baseline.push_back(sides[1]);
    ratios.push_back(sides[0] / sides[1]);
  }
  std::filesystem::remove_all(dir);
  const bench::Spread u = bench::SpreadOf(update), b = bench::SpreadOf(baseline), r = bench::SpreadOf(ratios);
  std::printf("jrnupd, full master, counters on a terminal: min %8.1f ms, median %8.1f ms, max %8.1f ms (%d terminal refreshes)\n",
              u.min, u.median, u.max, refreshes);
  std::printf("baseline, a plain program doing the same work: min %8.1f ms, median %8.1f ms, max %8.1f ms\n", b.min,
              b.median, b.max);
  std::printf("ratio jrnupd / baseline: min %.2f  median %.2f  max %.2f (target at most %.1f at the median) %s; jrnupd %s one second%s\n",
              r.min, r.median, r.max, kTargetRatio, r.median <= kTargetRatio ? "met" : "NOT met",
              u.median < kTargetMs ? "under" : "NOT under", allOk ? "" : "; an update did not hand over to jrnprn");
  // The baseline journalized half of the tickets and kept the other half, as jrnupd does.
  return allOk && checksum == 0 ? 0 : 1;
}
