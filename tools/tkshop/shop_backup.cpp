// The backup step by step: the copy's folder checked, every index opened as a station opens
// it, the moment taken under the counter lock, posting's section and the customer master's
// lock (the record files read and a snapshot of each index pinned, then the locks let go),
// the indexes copied from their snapshots, the rest of the shop's files copied, everything
// synced, and the copy checked; taken again while stations run when its check finds
// something (a transaction that no lock covers caught half way).
#include "shop_backup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "context/program_context.h"
#include "counter/ticket_save.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/ticket_record.h"
#include "platform/durable_files.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "platform/network_shell.h"
#include "shop_context.h"
#include "shop_snapshot.h"
#include "station/data_files.h"
#include "station/station.h"

namespace tk {

namespace {

namespace fs = std::filesystem;

// How long the backup waits for the stations to let its locks go (ticks of 1/18 s): a save
// or a posting holds them for a moment.
constexpr int kHoldTicks = 10 * kTicksPerSecond;
// Copies taken at most while stations run, when a copy does not pass the check.
constexpr int kAttempts = 3;
// The files whose lock names the moment is taken under: (department file, record 20) keeps
// saves out, (ticket master, record 0) and (department file, record 0) postings, and
// (customer master, record 0) the writes of customer records.
struct HeldLock {
  int fileNumber;
  int record;
};
constexpr HeldLock kHeldLocks[] = {{kDepartmentFile, kTicketCounterRecord},
                                   {kTicketMasterFile, 0},
                                   {kDepartmentFile, 0},
                                   {kCustomerMasterFile, 0}};
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether a path lies in a folder (or is it), both made absolute and normal.
bool IsInside(const fs::path& path, const fs::path& folder) {
  const fs::path p = fs::weakly_canonical(path), f = fs::weakly_canonical(folder);
  auto [end, at] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  return end == f.end();
}

// A whole file, read in one go (it is read while the stations wait).
std::string FileBytes(const std::string& hostPath, bool& ok) {
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  ok = static_cast<bool>(in);
  if (!ok) return "";
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ok = static_cast<bool>(in);
  return bytes;
}

// The host path in the copy of a file of the shop.
std::string InCopy(const fs::path& shop, const fs::path& out, const std::string& hostPath) {
  return (out / fs::path(hostPath).lexically_relative(shop)).string();
}

bool MakeParent(const std::string& hostPath) {
  std::error_code ignored;
  fs::create_directories(fs::path(hostPath).parent_path(), ignored);
  return fs::is_directory(fs::path(hostPath).parent_path());
}

// One copy of the shop into out (an empty folder).
bool TakeCopy(ShopContext& shop, const fs::path& out, Backup& backup, bool& stationsRan, std::string& error) {
  Context& ctx = shop.ctx;
  IndexKit& kit = *shop.kit;
  const fs::path root = shop.files->ShopDirectory();
  stationsRan = !shop.network->RunningStations().empty();
  std::vector<KeyedFile> keyed;
  for (const KeyedFile& f : ShopKeyedFiles(ctx))
    if (shop.files->Exists(f.dataPath) && shop.files->Exists(f.indexPath)) keyed.push_back(f);
  std::set<std::string> byIndexKit, held;  // host paths copied through the kit, read under the locks
  for (const KeyedFile& f : keyed) {
    byIndexKit.insert(shop.files->HostPath(f.indexPath));
    byIndexKit.insert(shop.files->HostPath(IndexMapPath(f.indexPath)));
    held.insert(shop.files->HostPath(f.dataPath));
  }
  ResolveFileParameters(ctx, kDepartmentEntry);
  const std::string departments = ctx.config.DataPath;
  const int departmentLength = ctx.config.RecordLength;
  held.insert(shop.files->HostPath(departments));
  if (shop.files->Exists(PendingSavePath(ctx))) held.insert(shop.files->HostPath(PendingSavePath(ctx)));
  // The stations' intent logs as of the same moment as the records: a transaction in flight
  // then is in flight in the copy, and undone by the first station started on it.
  for (int station = 1; station <= kHighestConnection; ++station)
    if (shop.files->Exists(IntentLogPath(ctx, station))) held.insert(shop.files->HostPath(IntentLogPath(ctx, station)));

  // Every index opened as a station opens it; the files the lock names are taken from.
  auto closeAll = [&] {
    ClearSet(ctx);
    for (const KeyedFile& f : keyed) {
      int r = 0, p = 0;
      kit.Run("K\\" + std::to_string(f.fileNumber), r, p);
    }
    CloseAllDataFiles(ctx);
  };
  for (const KeyedFile& f : keyed) {
    int record = 0, position = 0;
    const int code = kit.Run("O\\" + QuoteKey(f.indexPath) + "\\" + std::to_string(f.fileNumber), record, position);
    if (code != 0) {
      closeAll();
      error = f.indexPath + " cannot be opened (index kit code " + std::to_string(code) + ")" +
              (kit.Problem().empty() ? ": another program may hold it for itself (a journal update, a rebuild)"
                                     : ": " + kit.Problem());
      return false;
    }
  }
  const struct {
    int entry, fileNumber;
  } lockFiles[] = {{kCustomerMasterEntry, kCustomerMasterFile}, {kTicketMasterEntry, kTicketMasterFile},
                   {kDepartmentEntry, kDepartmentFile}};
  for (const auto& l : lockFiles) {
    ResolveFileParameters(ctx, l.entry);
    if (!OpenRandomFile(ctx, l.fileNumber, ctx.config.DataPath, l.entry == kDepartmentEntry ? departmentLength
                                                                                           : ctx.config.RecordLength)) {
      closeAll();
      error = ctx.config.DataPath + " cannot be opened: another program may hold it for itself";
      return false;
    }
  }

  // The moment: no save, posting or customer write under way while the record files are
  // read and each index's snapshot is pinned.
  int status = 0;
  for (const HeldLock& l : kHeldLocks) LogRecord(ctx, status, l.fileNumber, l.record);
  LockSet(ctx, status, kHoldTicks);
  const auto heldFrom = std::chrono::steady_clock::now();
  if (status != 0) {
    closeAll();
    error = "the stations kept the shop's locks for 10 seconds; back up again in a moment";
    return false;
  }
  std::map<std::string, std::string> bytesOf;
  bool read = true;
  for (const KeyedFile& f : keyed) read = kit.StartSnapshot(f.fileNumber) == 0 && read;
  for (const std::string& path : held) {
    bool ok = false;
    bytesOf[path] = FileBytes(path, ok);
    read = read && ok;
  }
  for (const HeldLock& l : kHeldLocks) ClearRecord(ctx, status, l.fileNumber, l.record);
  backup.heldMicroseconds = std::max(backup.heldMicroseconds, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                                  std::chrono::steady_clock::now() - heldFrom)
                                                                  .count()));
  if (!read) {
    closeAll();
    error = "the shop's files could not be read";
    return false;
  }

  // The indexes from their snapshots, then the record files read.
  for (const KeyedFile& f : keyed) {
    const std::string to = InCopy(root, out, shop.files->HostPath(f.indexPath));
    const int code = MakeParent(to) ? kit.BackupTo(f.fileNumber, to) : index_code::kCreateFailed;
    kit.EndRead(f.fileNumber);
    if (code != 0) {
      closeAll();
      error = "the copy of " + f.indexPath + " cannot be written (index kit code " + std::to_string(code) + ")";
      return false;
    }
    ++backup.indexes;
    backup.files += 2;  // with its map
  }
  closeAll();
  for (const auto& [path, bytes] : bytesOf) {
    const std::string to = InCopy(root, out, path);
    if (!MakeParent(to) || !ReplaceFile(to, bytes, error)) {
      if (error.empty()) error = "cannot write " + to;
      return false;
    }
    ++backup.files;
  }
  // Every other file of the shop, as it is: tables, configuration, the journal, output.
  std::error_code walk;
  for (auto it = fs::recursive_directory_iterator(root, walk); !walk && it != fs::recursive_directory_iterator();
       it.increment(walk)) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (it->is_directory() && p.parent_path() == root && name == "locks") {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    const std::string host = p.string();
    if (byIndexKit.count(host) || bytesOf.count(host)) continue;
    bool side = name.find(".tk-new-") != std::string::npos || name.find(".tk-old-") != std::string::npos;
    for (const char* suffix : kSideSuffixes) side = side || EndsWith(name, suffix);
    if (side) continue;
    const std::string to = InCopy(root, out, host);
    if (!MakeParent(to) || !CopyFileDurably(host, to)) {
      error = "cannot copy " + host + " to " + to;
      return false;
    }
    ++backup.files;
  }
  if (walk) {
    error = "cannot list " + root.string() + ": " + walk.message();
    return false;
  }
  for (auto it = fs::recursive_directory_iterator(out, walk); !walk && it != fs::recursive_directory_iterator();
       it.increment(walk))
    if (it->is_directory()) SyncDirectory(it->path().string());
  if (!SyncDirectory(out.string())) {
    error = "the folder " + out.string() + " cannot be synced";
    return false;
  }
  return true;
}

// Empties a folder of what an earlier attempt copied into it.
void Empty(const fs::path& folder) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

}  // namespace

bool BackupShop(const std::string& directory, const std::string& out, Backup& backup, std::string& error) {
  backup = Backup{};
  ShopContext shop;
  if (!OpenShop(shop, directory, error)) return false;
  const fs::path root = shop.files->ShopDirectory();
  std::error_code failed;
  const fs::path copy = fs::absolute(out, failed).lexically_normal();
  if (fs::exists(copy) && (!fs::is_directory(copy) || !fs::is_empty(copy))) {
    error = out + " exists and is not an empty folder: give a new folder for the copy";
    return false;
  }
  if (IsInside(copy, root) || IsInside(root, copy)) {
    error = out + " lies inside the shop (or the shop inside it): give a folder outside " + root.string();
    return false;
  }
  // Each drive letter of the shop must map to the shop's folder or one inside it.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string drive = shop.files->DriveDirectory(letter);
    if (!IsInside(drive, root)) {
      error = std::string("drive ") + letter + " maps to " + drive +
              ", outside the shop's folder: the backup copies the shop's folder alone";
      return false;
    }
  }
  fs::create_directories(copy, failed);
  if (!fs::is_directory(copy)) {
    error = "cannot make the folder " + out;
    return false;
  }
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (attempt > 1) Empty(copy);
    backup.files = backup.indexes = 0;
    backup.attempts = attempt;
    bool stationsRan = false;
    if (!TakeCopy(shop, copy, backup, stationsRan, error)) return false;
    if (!CheckShop(copy.string(), CheckOptions{}, backup.check, error)) return false;
    fs::remove_all(copy / "locks", failed);  // the check's own claims
    if (backup.check.findings.empty() || !stationsRan) break;
  }
  return true;
}

int BackupCommand(const std::vector<std::string>& arguments) {
  constexpr const char* kUsage =
      "usage: tkshop backup DIR OUT\n"
      "  copies the shop in DIR to the new (or empty) folder OUT while its stations work: every record\n"
      "  file and index as of one moment, then checks the copy as tkshop check does. To restore, stop\n"
      "  every station and copy OUT back in place of DIR.\n";
  if (!arguments.empty() && arguments[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arguments.size() != 2 || arguments[0].compare(0, 2, "--") == 0 || arguments[1].compare(0, 2, "--") == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  Backup backup;
  std::string error;
  if (!BackupShop(arguments[0], arguments[1], backup, error)) {
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  std::printf("Backup of %s written to %s: %d files (%d indexes and their maps); saves and postings held back for "
              "%.1f ms\n",
              arguments[0].c_str(), arguments[1].c_str(), backup.files, backup.indexes,
              static_cast<double>(backup.heldMicroseconds) / 1000.0);
  std::fputs(CheckReport(arguments[1], backup.check).c_str(), stdout);
  if (!backup.check.findings.empty()) {
    std::fprintf(stderr, "tkshop: the copy in %s does not pass the check; tkshop check %s tells whether the shop "
                         "itself does\n",
                 arguments[1].c_str(), arguments[0].c_str());
    return 1;
  }
  return 0;
}

}  // namespace tk
