// A station that saves a ticket the way the counter does (keys inserted into the ticket
// master's index, the record written under its lock) and is killed at the saved point,
// for the durability tests. Beneath SQLite it keeps a ledger of the index files' writes
// and removals not yet synced, which with the data files' own unsynced writes is what a
// power cut at that point would lose; it prints the ledger before it dies.
//   durable_save_helper <shop> ticket <ticket number>   insert and write one ticket
//   durable_save_helper <shop> group <ticket number>    the same and a transaction record,
//                                                       saved together as one group
// Output: "record N" once the keys are in, then "saved unsynced: ..." ("none" when
// nothing is at risk); then the process ends itself with SIGKILL.
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "context/program_context.h"
#include "data/configuration.h"
#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/seam_set.h"
#include "station/data_files.h"

namespace {

// What is written and not yet synced, by file name; removals not synced as "removed NAME".
std::set<std::string> unsynced;

struct LedgerFile {
  sqlite3_file base;
  sqlite3_file* real;  // the system layer's file, right after this one
  const char* name;
};

sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs ledgerVfs;

LedgerFile* Ledger(sqlite3_file* f) { return reinterpret_cast<LedgerFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Ledger(f)->real; }
std::string NameOf(sqlite3_file* f) {
  const char* slash = std::strrchr(Ledger(f)->name, '/');
  return slash ? slash + 1 : Ledger(f)->name;
}

int LedgerClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int LedgerRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int LedgerWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  unsynced.insert(NameOf(f));
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int LedgerTruncate(sqlite3_file* f, sqlite3_int64 size) {
  unsynced.insert(NameOf(f));
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int LedgerSync(sqlite3_file* f, int flags) {
  int rc = Real(f)->pMethods->xSync(Real(f), flags);
  if (rc == SQLITE_OK) unsynced.erase(NameOf(f));
  return rc;
}
int LedgerFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int LedgerLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int LedgerUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int LedgerCheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int LedgerFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int LedgerSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int LedgerDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int LedgerShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int LedgerShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void LedgerShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int LedgerShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int LedgerFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int LedgerUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

constexpr sqlite3_io_methods kLedgerMethods = {
    3,          LedgerClose,    LedgerRead,   LedgerWrite,     LedgerTruncate,          LedgerSync,
    LedgerFileSize, LedgerLock, LedgerUnlock, LedgerCheckReservedLock, LedgerFileControl, LedgerSectorSize,
    LedgerDeviceCharacteristics, LedgerShmMap, LedgerShmLock, LedgerShmBarrier, LedgerShmUnmap, LedgerFetch,
    LedgerUnfetch,
};

int LedgerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  LedgerFile* ledger = Ledger(file);
  ledger->real = reinterpret_cast<sqlite3_file*>(ledger + 1);
  ledger->name = name ? name : "";
  int rc = systemVfs->xOpen(systemVfs, name, ledger->real, flags, outFlags);
  ledger->base.pMethods = rc == SQLITE_OK && ledger->real->pMethods ? &kLedgerMethods : nullptr;
  return rc;
}

// A removed file's contents no longer matter; its removal does until its directory is
// synced, where the removal is the commit itself (a rollback journal's).
int LedgerDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
  const char* slash = std::strrchr(name, '/');
  std::string base = slash ? slash + 1 : name;
  int rc = systemVfs->xDelete(systemVfs, name, syncDirectory);
  unsynced.erase(base);
  bool isJournal = base.size() > 8 && base.compare(base.size() - 8, 8, "-journal") == 0;
  if (rc == SQLITE_OK && isJournal && !syncDirectory) unsynced.insert("removed " + base);
  if (rc == SQLITE_OK && syncDirectory) unsynced.erase("removed " + base);
  return rc;
}

// Puts the ledger beneath every SQLite connection the process opens from now on.
void InstallLedger() {
  systemVfs = sqlite3_vfs_find(nullptr);
  ledgerVfs = *systemVfs;
  ledgerVfs.zName = "tk-ledger";
  ledgerVfs.szOsFile = static_cast<int>(sizeof(LedgerFile)) + systemVfs->szOsFile;
  ledgerVfs.xOpen = LedgerOpen;
  ledgerVfs.xDelete = LedgerDelete;
  ledgerVfs.pNext = nullptr;
  sqlite3_vfs_register(&ledgerVfs, 1);
}

// At the saved point: everything a power cut could lose now, then the end of the process.
[[noreturn]] void ReportAndDie(tk::Context& ctx) {
  std::set<std::string> atRisk = unsynced;
  for (auto& [number, file] : ctx.files.open)
    if (file->file.HasUnsyncedWrites()) atRisk.insert(file->dosPath);
  std::string list;
  for (const std::string& name : atRisk) list += " " + name;
  std::printf("saved unsynced:%s\n", list.empty() ? " none" : list.c_str());
  std::fflush(stdout);
  raise(SIGKILL);
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <shop> ticket|group <ticket number>\n", argv[0]);
    return 2;
  }
  const std::string shop = argv[1], mode = argv[2];
  std::string ticketNumber = argv[3];
  InstallLedger();
  auto seams = tk::MakeSeams(shop, std::make_unique<tk::HeadlessConsole>(),
                             std::make_unique<tk::FixedClock>(tk::ClockReading{2026, 12, 22, 9, 30, 0}), 1);
  tk::Context ctx;
  tk::AttachSeams(ctx, *seams);
  tk::LoadFileParameterTable(ctx);
  tk::OpenTicketMaster(ctx);
  if (ctx.index.IndexStatus != 0) return 3;
  if (mode == "group" && !tk::OpenRandomFile(ctx, 4, "C:OB04.TRN", 256)) return 3;
  ctx.files.afterSaved = [&ctx] { ReportAndDie(ctx); };

  // The ticket as a drop-in builds it.
  tk::TicketState& t = ctx.ticket;
  t.TicketStatus = tk::kTicketOpen;
  t.CustomerCode = "SMITH";
  t.NameKey = "SMITJO";
  t.TicketNumber = ticketNumber;
  t.DepartmentIndex = 2;
  t.DropInStamp = "1222260930";
  t.DropInOperator = 7;
  t.DueStamp = "12242617";
  t.DiscountRate = tk::Decimal::FromInteger(1);
  t.TicketTotal = tk::Decimal::ValueOf("12.95");
  t.ItemTable[1][tk::CategoryNumber] = 1;
  t.ItemTable[1][tk::ItemNumber] = 2;
  t.ItemTable[1][tk::ItemPieces] = 2;
  t.ItemTable[1][tk::ItemDepartment] = 3;
  t.ItemPrice[1] = tk::Decimal::ValueOf("12.95");
  tk::BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);

  std::unique_ptr<tk::RecordSyncGroup> group;
  if (mode == "group") group = std::make_unique<tk::RecordSyncGroup>(ctx);
  tk::KeyedCommand(ctx, "I", tk::kTicketMasterFile, t.TicketKey);
  if (ctx.index.IndexStatus != 0) return 4;
  const int record = ctx.index.IndexRecord;
  std::printf("record %d\n", record);
  std::fflush(stdout);
  if (!tk::WriteTicket(ctx, record)) return 5;
  if (group) {
    if (!tk::WriteRecord(ctx, 4, record, "1" + t.TicketNumber) || !tk::SaveRecordWrites(ctx, 4)) return 5;
    group->End();
  }
  std::printf("never saved\n");
  return 6;
}
