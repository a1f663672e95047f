// The rebuild, file by file: the shop's files taken for the tool alone, the old index's log
// folded in (or, for an index too damaged to open, what it left beside it removed), the new
// index built under a work name with every live record placed at its own number, read back
// and compared with what was placed, its map put in place, and the work file renamed over
// the old index with the folder synced: at any moment the old index or the new one is whole.
#include "shop_rebuild.h"

#include <strings.h>

#include <cstdio>
#include <algorithm>
#include <map>
#include <tuple>

#include "context/program_context.h"
#include "data/index_layer.h"
#include "data/journal_update_log.h"
#include "platform/durable_files.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "platform/network_shell.h"
#include "shop_context.h"
#include "shop_snapshot.h"
#include "station/station.h"

namespace tk {

namespace {

// The file name of a DOS path: after its drive and folders.
std::string NameOf(const std::string& dosPath) {
  const size_t cut = dosPath.find_last_of(":\\/");
  return cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(NameOf(a).c_str(), NameOf(b).c_str()) == 0; }

std::string Stations(const std::vector<int>& stations) {
  std::string text;
  for (size_t i = 0; i < stations.size(); ++i) text += (i ? ", " : "") + std::to_string(stations[i]);
  return text;
}

// What a rebuild holds for itself, given back when it ends however it ends.
class TakenFiles {
 public:
  explicit TakenFiles(Context& ctx) : ctx_(ctx) {}
  ~TakenFiles() {
    for (const std::string& path : taken_) {
      int status = 0;
      SetFileAttributes(ctx_, status, "SNNN", path);
    }
    if (updateClaim_) ShareUpdateClaim(ctx_);
  }
  TakenFiles(const TakenFiles&) = delete;
  TakenFiles& operator=(const TakenFiles&) = delete;

  // The update claim first: a program that starts meanwhile is told and stops.
  bool TakeUpdateClaim() { return updateClaim_ = tk::TakeUpdateClaim(ctx_); }
  // A file for the tool alone; false while another program has it open. A file that is
  // not there is no refusal.
  bool Take(const std::string& dosPath) {
    if (!ctx_.os.files->Exists(dosPath)) return true;
    int status = 0;
    SetFileAttributes(ctx_, status, "NNNN", dosPath);
    if (status != 0) return false;
    taken_.push_back(dosPath);
    return true;
  }

 private:
  Context& ctx_;
  std::vector<std::string> taken_;
  bool updateClaim_ = false;
};

// The keys placed, as (key number, key, record), for comparing with what the index reads back.
std::vector<IndexContents::Key> KeysPlaced(const std::map<int, std::vector<std::string>>& placed) {
  std::vector<IndexContents::Key> keys;
  for (const auto& [record, recordKeys] : placed)
    for (size_t k = 0; k < recordKeys.size(); ++k) keys.push_back({static_cast<int>(k) + 1, recordKeys[k], record});
  std::sort(keys.begin(), keys.end(), [](const IndexContents::Key& a, const IndexContents::Key& b) {
    return std::tie(a.keyNumber, a.key, a.record) < std::tie(b.keyNumber, b.key, b.record);
  });
  return keys;
}

bool SameKeys(const std::vector<IndexContents::Key>& a, const std::vector<IndexContents::Key>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].keyNumber != b[i].keyNumber || a[i].key != b[i].key || a[i].record != b[i].record) return false;
  return true;
}

// Rebuilds one index from what ReadShop read; a line for the report, or false with the reason.
bool RebuildOne(ShopContext& shop, const ShopData& data, const KeyedData& d, std::string& line, std::string& error) {
  Context& ctx = shop.ctx;
  IndexKit& kit = *shop.kit;
  const KeyedFile& f = d.file;
  const std::string indexHost = shop.files->HostPath(f.indexPath);
  const std::string mapHost = shop.files->HostPath(IndexMapPath(f.indexPath));
  const std::string work = SiblingPath(f.indexPath, kRebuildWorkName);
  const std::string workHost = shop.files->HostPath(work), workMapHost = shop.files->HostPath(IndexMapPath(work));
  const std::string number = std::to_string(f.fileNumber);
  const std::map<int, std::vector<std::string>> placed = KeysToBuild(ctx, data, f.kind);
  // An old index the kit opened had its log folded in when it was closed; one too damaged
  // to open may have left one beside it, which would be read into the new file.
  if (HasIndexCompanions(indexHost)) {
    for (const char* side : {"-wal", "-shm", "-journal"}) RemoveDurably(indexHost + side);
  }
  RemoveFileAndCompanions(workHost);
  RemoveFileAndCompanions(workMapHost);
  auto fail = [&](const std::string& why) {
    int r = 0, p = 0;
    kit.Run("K\\" + number, r, p);
    kit.CloseAll();
    RemoveFileAndCompanions(workHost);
    RemoveFileAndCompanions(workMapHost);
    error = why + "; " + f.indexPath + " was left as it was";
    return false;
  };
  int record = 0, position = 0;
  int code = kit.Run("C\\" + QuoteKey(work) + "\\" + f.keyDescription + "\\3\\A\\ " + number, record, position);
  if (code != 0) return fail("the new index " + work + " cannot be made (index kit code " + std::to_string(code) + ")");
  for (const auto& [r, keys] : placed) {
    code = kit.PlaceRecord(f.fileNumber, r, keys);
    if (code != 0)
      return fail("record " + std::to_string(r) + " of " + f.dataPath + " cannot be keyed (index kit code " +
                  std::to_string(code) + ")");
  }
  code = kit.Run("K\\" + number, record, position);
  if (code != 0) return fail("the new index " + work + " cannot be written (index kit code " + std::to_string(code) + ")");
  // The new index read back as a station opens it, before it takes the old one's place.
  IndexContents contents;
  code = kit.Run("O\\" + QuoteKey(work) + "\\" + number, record, position);
  if (code == 0) code = kit.ReadContents(f.fileNumber, contents);
  kit.Run("K\\" + number, record, position);
  if (code != 0 || !contents.problem.empty() || !SameKeys(contents.keys, KeysPlaced(placed)))
    return fail("the new index " + work + " did not read back as it was built" +
                (contents.problem.empty() ? "" : ": " + contents.problem));
  std::string workMap, oldMap;
  if (!ReadSmallFile(workMapHost, 4096, workMap)) return fail("the new map of " + work + " cannot be read");
  if (!IsExistingFile(mapHost) || !ReadSmallFile(mapHost, 4096, oldMap) || oldMap != workMap) {
    std::string why;
    if (ReplaceFileSynced(mapHost, workMap, why) != ReplaceOutcome::kReplaced) return fail(why);
  }
  // The one step that puts the new index in place.
  if (!RenameOver(workHost, indexHost) || !SyncDirectory(DirectoryOf(indexHost))) {
    error = "the new index could not be renamed over " + f.indexPath + " (or its folder synced): check " + f.indexPath +
            " with tkshop check";
    return false;
  }
  RemoveDurably(workMapHost);
  int records = 0;
  for (const std::string& bytes : d.data.records)
    if (!IsBlankRecord(bytes) && bytes.find_first_not_of('\0') != std::string::npos) ++records;
  line = f.indexPath + " rebuilt from " + f.dataPath + ": " + std::to_string(placed.size()) +
         (placed.size() == 1 ? " record" : " records") + " keyed";
  if (records > static_cast<int>(placed.size()))
    line += ", " + std::to_string(records - static_cast<int>(placed.size())) + " left without keys (" +
            (f.kind == KeyedKind::kTickets ? "copies, saves that never finished" : "no keys to build") + ")";
  return true;
}

}  // namespace

bool RebuildIndexes(const std::string& directory, const std::string& file, std::vector<std::string>& report,
                    std::string& error) {
  ShopContext shop;
  if (!OpenShop(shop, directory, error)) return false;
  Context& ctx = shop.ctx;
  const std::vector<int> running = shop.network->RunningStations();
  if (!running.empty()) {
    error = std::string(running.size() == 1 ? "station " : "stations ") + Stations(running) +
            (running.size() == 1 ? " is" : " are") +
            " running: stop every program of the shop (tkdesk, jrnupd, jrnprn), then rebuild";
    return false;
  }
  std::vector<KeyedFile> chosen;
  std::string names;
  for (const KeyedFile& f : ShopKeyedFiles(ctx)) {
    if (f.kind == KeyedKind::kCrossReference && !ctx.os.files->Exists(f.dataPath)) continue;
    names += (names.empty() ? "" : ", ") + NameOf(f.dataPath);
    if (file.empty() || SameName(file, f.dataPath) || SameName(file, f.indexPath)) chosen.push_back(f);
  }
  if (chosen.empty()) {
    error = file + " is no keyed file of the shop (they are " + names + ")";
    return false;
  }
  TakenFiles taken(ctx);
  if (!taken.TakeUpdateClaim()) {
    error = "a program of the shop is starting or a journal update is running: rebuild once it is done";
    return false;
  }
  for (const KeyedFile& f : chosen) {
    for (const std::string& path : {f.dataPath, f.indexPath, IndexMapPath(f.indexPath)}) {
      if (!taken.Take(path)) {
        error = "a program has " + path + " open: stop every program of the shop, then rebuild";
        return false;
      }
    }
    if (!ctx.os.files->Exists(f.dataPath)) {
      error = f.dataPath + " is missing: its index cannot be rebuilt without it";
      return false;
    }
  }
  ShopData data;
  if (!ReadShop(shop, data, error)) return false;
  for (const KeyedFile& f : chosen) {
    const KeyedData* d = nullptr;
    for (const KeyedData& k : data.keyed)
      if (k.file.kind == f.kind) d = &k;
    if (!d || !d->dataRead) {
      error = f.dataPath + " cannot be read" + (d && !d->problem.empty() ? ": " + d->problem : std::string());
      return false;
    }
    std::string line;
    if (!RebuildOne(shop, data, *d, line, error)) return false;
    report.push_back(line);
  }
  return true;
}

int RebuildCommand(const std::vector<std::string>& arguments) {
  constexpr const char* kUsage =
      "usage: tkshop rebuild DIR [FILE]\n"
      "  rebuilds the index of FILE (a keyed file of the shop, such as OB02.MAS or OB02.IDX), or of\n"
      "  every keyed file, from its data records, while no station runs: the new index is built beside\n"
      "  the old one, checked, and only then put in its place.\n";
  if (!arguments.empty() && arguments[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arguments.empty() || arguments.size() > 2 || arguments[0].compare(0, 2, "--") == 0 ||
      (arguments.size() == 2 && arguments[1].compare(0, 2, "--") == 0)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<std::string> report;
  std::string error;
  const bool ok = RebuildIndexes(arguments[0], arguments.size() == 2 ? arguments[1] : "", report, error);
  for (const std::string& line : report) std::printf("%s\n", line.c_str());
  if (!ok) {
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  std::printf("tkshop check %s tells whether everything else holds\n", arguments[0].c_str());
  return 0;
}

}  // namespace tk
