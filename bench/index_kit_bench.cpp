// Benchmark of the index kit against the same SQLite work done directly, with the same
// settings, in the same run: every command (insert, search hit and miss, get, first, after,
// next, replace, delete), runs of reads in one snapshot, the held-alone build of a new
// index; and one durable insert against one durable 256-byte record write. A walk of keys
// in one snapshot ("A" from the key found, or "N") is set against a plain SQLite cursor
// stepping the same rows in one read transaction; a read outside a snapshot, its own
// transaction in the kit, against the same one-row query in a transaction of its own. The sides
// alternate which goes first from block to block, and every measure is repeated: each
// ratio is shown as min / median / max over the runs.
//   index_kit_bench [records] [wal|rollback]   (default 32166, wal)
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "data/index_layer.h"
#include "measure.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"

namespace {

using bench::Clock;
using bench::Measure;
using bench::RatioOf;
using bench::Spread;
using bench::SpreadOf;
using bench::Times;
using bench::Us;
constexpr double kTargetRatio = 1.2;        // kit against direct SQLite, median of the runs
constexpr double kWalkTargetRatio = 1.5;   // a key of a walk against a stepping cursor
constexpr double kDurableTargetRatio = 1.2;  // durable insert against one durable record write
constexpr int kRuns = 5;
constexpr int kReadOps = 8192;   // reads per run
constexpr int kWriteOps = 120;   // durable writes per run
constexpr int kReadBlock = 256;  // sides alternate first place every block
constexpr int kWriteBlock = 10;
constexpr int kWalkLength = 16;  // reads of one snapshot: about a page of look-alikes
constexpr int kBuildRuns = 3;

// The three keys of record i, as the ticket master has them.
struct Keys {
  std::string k1, k2, k3;
};
Keys KeysOf(int i) {
  char k1[16], k2[24], k3[16];
  std::snprintf(k1, sizeof k1, "1%6d%d", i, i % 10);
  std::snprintf(k2, sizeof k2, "1%-10s%6d", ("C" + std::to_string(i % 4000)).c_str(), i);
  std::snprintf(k3, sizeof k3, "1%-10s", ("N" + std::to_string(i % 2500)).c_str());
  return {k1, k2, k3};
}


// The kit's work on an index of its layout, as direct SQLite calls.
class Direct {
 public:
  // Opens an existing index, or (build) makes a new one held alone for one transaction.
  Direct(const std::string& path, tk::IndexJournal journal, bool build) : journal_(journal) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (build ? SQLITE_OPEN_CREATE : 0);
    sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    if (build) {
      Exec(tk::IndexConnectionSettings(tk::IndexJournal::kRollback));
      Exec(std::string(tk::IndexNewFileSettings()) + "BEGIN;" + bench::kKitSchema + "COMMIT;");
      Exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-65536; BEGIN EXCLUSIVE");
    } else {
      Exec(tk::IndexConnectionSettings(journal));
      // The kit folds its log while the clerk is awaited, which this run never does, and
      // at a commit only past 4000 pages: the same here.
      sqlite3_wal_autocheckpoint(db_, tk::IndexKitOptions{}.foldAtCommitFrames);
    }
    building_ = build;
    const char* sql[kCount] = {
        "BEGIN IMMEDIATE", "BEGIN", "COMMIT",
        "SELECT rec FROM free_numbers WHERE rec<=?1 ORDER BY rec LIMIT 1",
        "DELETE FROM free_numbers WHERE rec=?1",
        "SELECT coalesce(max(rec), 0) + 1 FROM used_numbers",
        "INSERT INTO used_numbers(rec) VALUES(?1)",
        "DELETE FROM used_numbers WHERE rec=?1",
        "INSERT INTO free_numbers(rec) VALUES(?1)",
        "INSERT INTO keys(k, key, rec) VALUES(?1, ?2, ?3)",
        "DELETE FROM keys WHERE k=?1 AND key=?2 AND rec=?3",
        "SELECT 1 FROM keys WHERE k=?1 AND key=?2 AND rec=?3",
        "UPDATE keys SET key=?4 WHERE k=?1 AND key=?2 AND rec=?3",
        "SELECT rec FROM keys WHERE k=?1 AND key=?2 ORDER BY rec LIMIT 1",
        "SELECT key, rec FROM keys WHERE k=?1 AND key>=?2 ORDER BY key, rec LIMIT 1",
        "SELECT key, rec FROM keys WHERE k=?1 AND (key, rec)>(?2, ?3) ORDER BY key, rec LIMIT 1",
        "SELECT key, rec FROM keys WHERE k=?1 AND (key, rec)>(?2, ?3) ORDER BY key, rec",
    };
    for (int i = 0; i < kCount; ++i) sqlite3_prepare_v3(db_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &s_[i], nullptr);
  }
  ~Direct() {
    for (sqlite3_stmt* s : s_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  // Ends a build: its one commit, then the chosen journal mode (the file is closed after).
  void EndBuild() {
    Step(kCommit);
    if (journal_ == tk::IndexJournal::kWriteAhead) Exec(tk::IndexConnectionSettings(journal_));
  }

  int Insert(const Keys& keys) {
    if (!building_) Step(kBeginWrite);
    int number = 0;
    Bind(s_[kLowestFree], 1, tk::kIndexRecordLimit);
    if (sqlite3_step(s_[kLowestFree]) == SQLITE_ROW) {
      number = sqlite3_column_int(s_[kLowestFree], 0);
      sqlite3_reset(s_[kLowestFree]);
      Bind(s_[kTakeFree], 1, number);
      Step(kTakeFree);
    } else {
      sqlite3_reset(s_[kLowestFree]);
      sqlite3_step(s_[kHighestUsed]);
      number = sqlite3_column_int(s_[kHighestUsed], 0);
      sqlite3_reset(s_[kHighestUsed]);
    }
    Bind(s_[kUse], 1, number);
    Step(kUse);
    const std::string* k[] = {&keys.k1, &keys.k2, &keys.k3};
    for (int i = 0; i < 3; ++i) KeyStep(kInsertKey, i + 1, *k[i], number);
    if (!building_) Step(kCommit);
    return number;
  }
  int Delete(int record, const Keys& keys) {
    Step(kBeginWrite);
    const std::string* k[] = {&keys.k1, &keys.k2, &keys.k3};
    for (int i = 0; i < 3; ++i)
      if (KeyStep(kHasKey, i + 1, *k[i], record) != SQLITE_ROW) {
        Step(kCommit);
        return 0;
      }
    for (int i = 0; i < 3; ++i) KeyStep(kDeleteKey, i + 1, *k[i], record);
    Bind(s_[kUnuse], 1, record);
    Step(kUnuse);
    Bind(s_[kFree], 1, record);
    Step(kFree);
    Step(kCommit);
    return record;
  }
  int Replace(int keyNumber, int record, const std::string& oldKey, const std::string& newKey) {
    Step(kBeginWrite);
    sqlite3_stmt* s = s_[kUpdateKey];
    Bind(s, 1, keyNumber);
    Bind(s, 2, oldKey);
    Bind(s, 3, record);
    Bind(s, 4, newKey);
    sqlite3_step(s);
    sqlite3_reset(s);
    int changed = sqlite3_changes(db_);
    Step(kCommit);
    return changed ? record : 0;
  }
  int Search(int keyNumber, const std::string& key) { return Find(kFindExact, keyNumber, key, 0); }
  int Get(int keyNumber, const std::string& key) { return Find(kFindAtOrAfter, keyNumber, key, 0); }
  int After(int keyNumber, const std::string& key, int record) { return Find(kFindAfter, keyNumber, key, record); }
  const std::string& FoundKey() const { return found_; }
  // A run of reads in one read transaction.
  void BeginSnapshot() { Step(kBeginRead); }
  void EndSnapshot() { Step(kCommit); }
  // A plain cursor over one key number from after a key and record on, in the snapshot:
  // each Step the next row's record (its key in FoundKey), 0 at the end.
  void StartWalk(int keyNumber, const std::string& key, int record) {
    sqlite3_stmt* s = s_[kWalk];
    sqlite3_reset(s);
    Bind(s, 1, keyNumber);
    walkFrom_ = key;
    Bind(s, 2, walkFrom_);
    Bind(s, 3, record);
  }
  int StepWalk() {
    sqlite3_stmt* s = s_[kWalk];
    if (sqlite3_step(s) != SQLITE_ROW) {
      sqlite3_reset(s);
      return 0;
    }
    found_.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    return sqlite3_column_int(s, 1);
  }
  void EndWalk() { sqlite3_reset(s_[kWalk]); }

 private:
  enum {
    kBeginWrite, kBeginRead, kCommit, kLowestFree, kTakeFree, kHighestUsed, kUse, kUnuse, kFree, kInsertKey,
    kDeleteKey, kHasKey, kUpdateKey, kFindExact, kFindAtOrAfter, kFindAfter, kWalk, kCount
  };
  void Exec(const std::string& sql) { sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  static void Bind(sqlite3_stmt* s, int i, int value) { sqlite3_bind_int(s, i, value); }
  static void Bind(sqlite3_stmt* s, int i, const std::string& bytes) {
    sqlite3_bind_blob(s, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  }
  int Step(int which) {
    int rc = sqlite3_step(s_[which]);
    sqlite3_reset(s_[which]);
    return rc;
  }
  int KeyStep(int which, int keyNumber, const std::string& key, int record) {
    sqlite3_stmt* s = s_[which];
    Bind(s, 1, keyNumber);
    Bind(s, 2, key);
    Bind(s, 3, record);
    return Step(which);
  }
  int Find(int which, int keyNumber, const std::string& key, int record) {
    sqlite3_stmt* s = s_[which];
    Bind(s, 1, keyNumber);
    Bind(s, 2, key);
    if (which == kFindAfter) Bind(s, 3, record);
    int found = 0;
    if (sqlite3_step(s) == SQLITE_ROW) {
      if (which == kFindExact) {
        found = sqlite3_column_int(s, 0);
        found_ = key;
      } else {
        found_.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        found = sqlite3_column_int(s, 1);
      }
    }
    sqlite3_reset(s);
    return found;
  }

  tk::IndexJournal journal_;
  bool building_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* s_[kCount] = {};
  std::string found_;
  std::string walkFrom_;
};

// A key as it goes into a command text: "\\" and DLE quoted.
struct Quoted {
  const std::string& key;
};
// A record's three keys as a key list.
struct KeyList {
  const Keys& keys;
};
void Append(std::string& text, const char* part) { text += part; }
void Append(std::string& text, int number) {
  char digits[16];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}
void Append(std::string& text, Quoted part) {
  static const char kSpecial[] = {'\\', tk::kIndexQuote, '\0'};
  if (part.key.find_first_of(kSpecial) == std::string::npos) {
    text += part.key;
    return;
  }
  for (char c : part.key) {
    if (c == '\\' || c == tk::kIndexQuote) text += tk::kIndexQuote;
    text += c;
  }
}
void Append(std::string& text, KeyList list) {
  Append(text, Quoted{list.keys.k1});
  text += '\\';
  Append(text, Quoted{list.keys.k2});
  text += '\\';
  Append(text, Quoted{list.keys.k3});
}

// The kit driven by command texts, composed in one reused buffer as a careful caller would.
struct Kit {
  tk::IndexKit& kit;
  int record = 0, position = 0, code = 0;
  std::string command;
  template <typename... Parts>
  int Run(const Parts&... parts) {
    command.clear();
    (Append(command, parts), ...);
    code = kit.Run(command, record, position);
    return code == 0 ? record : 0;
  }
  // The key found by the last command, into a caller's string.
  void FoundKey(std::string& key) const { key.assign(kit.KeyArea().c_str() + position); }
};

// One line of the table: the kit (way 0) against another way.
struct Line {
  std::string what;
  Spread kitUs, otherUs, ratio;
  double target = kTargetRatio;
};
Line LineOf(const std::string& what, const Times& us, size_t other, double target = kTargetRatio) {
  return {what, SpreadOf(us[0]), SpreadOf(us[other]), RatioOf(us, 0, other), target};
}

void Print(const Line& line) {
  std::printf("%-30s %9.2f %10.2f   %5.2fx %5.2fx %5.2fx   %4.1fx%s\n", line.what.c_str(), line.kitUs.median,
              line.otherUs.median, line.ratio.min, line.ratio.median, line.ratio.max, line.target,
              line.ratio.median <= line.target ? "" : "  over target");
}

}  // namespace

int main(int argc, char** argv) {
  // The index starts as full as the durable inserts leave room for.
  const int most = tk::kIndexRecordLimit - kRuns * kWriteOps;
  int records = argc > 1 ? std::atoi(argv[1]) : most;
  if (records < kReadOps || records > most) records = most;
  tk::IndexKitOptions options;
  if (argc > 2 && !tk::IndexJournalFromText(argv[2], options.journal)) {
    std::fprintf(stderr, "usage: %s [records] [wal|rollback]\n", argv[0]);
    return 2;
  }
  const tk::IndexJournal journal = options.journal;
  char pattern[] = "/tmp/tk_index_bench_XXXXXX";
  std::string dir = mkdtemp(pattern);
  tk::FileSystem files(dir, tk::HostSettings{});
  tk::IndexKit kit(&files, nullptr, options);
  Kit k{kit};
  long checksum = 0;

  std::vector<Keys> keys;
  for (int i = 1; i <= records; ++i) keys.push_back(KeysOf(i));
  std::vector<int> order(static_cast<size_t>(records));
  for (int i = 0; i < records; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(1994));
  // Keys in a random order; for each also a key that is not there and a partial key 3.
  std::vector<std::string> missing, partial;
  for (const Keys& key : keys) {
    missing.push_back(key.k1 + "x");
    partial.push_back(key.k3.substr(0, 4));
  }
  auto at = [&](int run, int i) { return static_cast<size_t>(order[static_cast<size_t>((run * kReadOps + i) % records)]); };
  auto shuffled = [&](int run, int i) -> const Keys& { return keys[at(run, i)]; };

  std::printf("index kit benchmark: %d records, three keys each, index_journal = %s, %d runs, in %s\n\n", records,
              tk::IndexJournalText(journal), kRuns, dir.c_str());

  // 1. The held-alone build of a new index (the journal update's path), against the same
  //    work done directly; the last build of each side is the index measured below.
  Times buildMs(2);
  for (int run = 0; run < kBuildRuns; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      int side = (turn + run) % 2;
      std::string name = (side == 0 ? "BK" : "BD") + std::to_string(run) + ".IDX";
      auto t0 = Clock::now();
      if (side == 0) {
        k.Run("C\\G:", name.c_str(), "\\3\\3\\A\\ 9");
        for (const Keys& key : keys) checksum += k.Run("I\\9\\", KeyList{key});
        k.Run("K\\9");
        if (k.code != 0) checksum += 1000000;
      } else {
        Direct build(dir + "/" + name, journal, true);
        for (const Keys& key : keys) checksum -= build.Insert(key);
        build.EndBuild();
      }
      buildMs[static_cast<size_t>(side)].push_back(Us(Clock::now() - t0) / 1000);
    }
  }
  const std::string last = std::to_string(kBuildRuns - 1);
  k.Run("O\\G:BK", last.c_str(), ".IDX\\1");
  Direct direct(dir + "/BD" + last + ".IDX", journal, false);

  std::printf("%-30s %9s %10s   %6s %6s %6s   %5s\n", "command", "kit us", "direct us", "min", "median", "max",
              "target");
  std::vector<Line> lines;
  auto both = [&](const std::string& what, int ops, int block, std::function<void(int, int)> kitStep,
                  std::function<void(int, int)> directStep, double target = kTargetRatio) {
    lines.push_back(LineOf(what, Measure(kRuns, ops, block, {kitStep, directStep}), 1, target));
    Print(lines.back());
  };

  // 2. Reads over the full index.
  both("search (S, found)", kReadOps, kReadBlock,
       [&](int run, int i) { checksum += k.Run("S\\2\\1\\", Quoted{shuffled(run, i).k2}); },
       [&](int run, int i) { checksum -= direct.Search(2, shuffled(run, i).k2); });
  both("search (S, not found)", kReadOps, kReadBlock,
       [&](int run, int i) { checksum += k.Run("S\\1\\1\\", Quoted{missing[at(run, i)]}); },
       [&](int run, int i) { checksum -= direct.Search(1, missing[at(run, i)]); });
  both("get (G, at or after)", kReadOps, kReadBlock,
       [&](int run, int i) { checksum += k.Run("G\\3\\1\\", Quoted{partial[at(run, i)]}); },
       [&](int run, int i) { checksum -= direct.Get(3, partial[at(run, i)]); });
  both("first (F, at or after)", kReadOps, kReadBlock,
       [&](int run, int i) { checksum += k.Run("F\\3\\", Quoted{partial[at(run, i)]}); },
       [&](int run, int i) { checksum -= direct.Get(3, partial[at(run, i)]); });
  // Walks of key 3, each step from the key and record found before; round again at the end.
  // The kit's side walks as the programs do, through the index layer: NextKeyCommand from
  // the key read back with ReadFoundKey, FileCommand "N".
  tk::Context layer;
  layer.os.kit = &kit;
  layer.index.IndexKeyNumber = "3";
  struct Cursor {
    int record = 0;
    std::string key;
  } kitAt, directAt;
  auto layerFirst = [&] {
    tk::KeyedCommand(layer, "G", 1, "");
    int position = 1;
    tk::ReadFoundKey(layer, position, tk::kIndexMaxKeyLength);
  };
  auto kitAfter = [&] {
    layer.index.IndexRecord = kitAt.record;
    tk::NextKeyCommand(layer, "A", 1, kitAt.key);
    if (layer.index.IndexStatus != 0) layerFirst();
    int position = 1;
    tk::ReadFoundKey(layer, position, tk::kIndexMaxKeyLength);
    kitAt.key = layer.index.FoundKey;
    kitAt.record = layer.index.IndexRecord;
    checksum += kitAt.record;
  };
  auto kitNext = [&] {
    if (kitAt.record != 0) tk::FileCommand(layer, "N", 1);
    if (kitAt.record == 0 || layer.index.IndexStatus != 0) layerFirst();
    int position = 1;
    tk::ReadFoundKey(layer, position, tk::kIndexMaxKeyLength);
    kitAt.key = layer.index.FoundKey;
    kitAt.record = layer.index.IndexRecord;
    checksum += kitAt.record;
  };
  auto directAfter = [&] {
    directAt.record = direct.After(3, directAt.key, directAt.record);
    if (directAt.record == 0) directAt.record = direct.Get(3, "");
    directAt.key.assign(direct.FoundKey());
    checksum -= directAt.record;
  };
  // Outside a snapshot each read is a read transaction of its own on both sides.
  both("after (A), own transaction", kReadOps, kReadBlock, [&](int, int) { kitAfter(); },
       [&](int, int) { directAfter(); });
  kitAt = {};
  directAt = {};
  both("next (N), own transaction", kReadOps, kReadBlock, [&](int, int) { kitNext(); }, [&](int, int) { directAfter(); });
  // Walks in a snapshot, kWalkLength keys to one (about a page of look-alikes) and a long
  // one, against a plain cursor stepping the same rows in one read transaction: started
  // from the key and record the walk stands on, stepped once a key, round again at the end.
  auto kitWalk = [&](int walkLength, int i, const std::function<void()>& read) {
    if (i % walkLength == 0) kit.BeginRead(1);
    read();
    if (i % walkLength == walkLength - 1) kit.EndRead(1);
  };
  auto directWalk = [&](int walkLength, int i) {
    if (i % walkLength == 0) {
      direct.BeginSnapshot();
      direct.StartWalk(3, directAt.key, directAt.record);
    }
    directAt.record = direct.StepWalk();
    if (directAt.record == 0) {
      direct.StartWalk(3, "", 0);
      directAt.record = direct.StepWalk();
    }
    directAt.key.assign(direct.FoundKey());
    checksum -= directAt.record;
    if (i % walkLength == walkLength - 1) {
      direct.EndWalk();
      direct.EndSnapshot();
    }
  };
  for (int walkLength : {kWalkLength, 16 * kWalkLength}) {
    const std::string length = std::to_string(walkLength);
    kitAt = {};
    directAt = {};
    both("after (A), " + length + " to a snapshot", kReadOps, kReadBlock,
         [&](int, int i) { kitWalk(walkLength, i, kitAfter); }, [&](int, int i) { directWalk(walkLength, i); },
         kWalkTargetRatio);
    kitAt = {};
    directAt = {};
    // "N" goes on from the kit's own position: a snapshot starts where the last one ended.
    both("next (N), " + length + " to a snapshot", kReadOps, kReadBlock,
         [&](int, int i) { kitWalk(walkLength, i, kitNext); }, [&](int, int i) { directWalk(walkLength, i); },
         kWalkTargetRatio);
  }
  both("search, 16 to a snapshot", kReadOps, kReadBlock,
       [&](int run, int i) { kitWalk(kWalkLength, i, [&] { checksum += k.Run("S\\2\\1\\", Quoted{shuffled(run, i).k2}); }); },
       [&](int run, int i) {
         if (i % kWalkLength == 0) direct.BeginSnapshot();
         checksum -= direct.Search(2, shuffled(run, i).k2);
         if (i % kWalkLength == kWalkLength - 1) direct.EndSnapshot();
       });

  // 3. Durable writes: inserts of new records, a key of each replaced, then each deleted.
  //    The insert is also set against one 256-byte record write and fdatasync, at the
  //    next record number (the file grows, as for a new ticket) and in place.
  int data = ::open((dir + "/DATA.MAS").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
  const std::string record(256, 'T');
  int appended = 0;
  auto newKeys = [&](int run, int i) { return KeysOf(records + 1 + run * kWriteOps + i); };  // new to both
  std::vector<int> kitRecords(kRuns * kWriteOps), directRecords(kRuns * kWriteOps);
  Times inserts = Measure(kRuns, kWriteOps, kWriteBlock,
                          {[&](int run, int i) {
                             kitRecords[static_cast<size_t>(run * kWriteOps + i)] =
                                 k.Run("I\\1\\", KeyList{newKeys(run, i)});
                           },
                           [&](int run, int i) {
                             directRecords[static_cast<size_t>(run * kWriteOps + i)] = direct.Insert(newKeys(run, i));
                           },
                           [&](int, int) {
                             ::pwrite(data, record.data(), record.size(), static_cast<off_t>(appended++) * 256);
                             ::fdatasync(data);
                           },
                           [&](int, int) {
                             ::pwrite(data, record.data(), record.size(), 0);
                             ::fdatasync(data);
                           }});
  for (size_t i = 0; i < kitRecords.size(); ++i) checksum += kitRecords[i] - directRecords[i];
  lines.push_back(LineOf("insert (I)", inserts, 1));
  Print(lines.back());
  auto changedKey = [](const Keys& key) { return "2" + key.k2.substr(1); };
  both("replace (R)", kWriteOps, kWriteBlock,
       [&](int run, int i) {
         const Keys key = newKeys(run, i);
         int rec = kitRecords[static_cast<size_t>(run * kWriteOps + i)];
         checksum += k.Run("R\\2\\", rec, "\\1\\", Quoted{key.k2}, "\\", Quoted{changedKey(key)});
       },
       [&](int run, int i) {
         const Keys key = newKeys(run, i);
         checksum -= direct.Replace(2, directRecords[static_cast<size_t>(run * kWriteOps + i)], key.k2, changedKey(key));
       });
  both("delete (D)", kWriteOps, kWriteBlock,
       [&](int run, int i) {
         Keys key = newKeys(run, i);
         key.k2 = changedKey(key);
         int rec = kitRecords[static_cast<size_t>(run * kWriteOps + i)];
         k.Run("D\\", rec, "\\Y\\1\\", KeyList{key});
         k.Run("S\\1\\1\\", Quoted{key.k1});
         checksum += k.code;
       },
       [&](int run, int i) {
         Keys key = newKeys(run, i);
         key.k2 = changedKey(key);
         direct.Delete(directRecords[static_cast<size_t>(run * kWriteOps + i)], key);
         checksum -= direct.Search(1, key.k1) == 0 ? tk::index_code::kSearchMiss : 0;
       });
  k.Run("K\\1");
  ::close(data);

  Line build = LineOf("build held alone (C, I.., K)", buildMs, 1);
  std::printf("%-30s %7.1fms %8.1fms   %5.2fx %5.2fx %5.2fx   %4.1fx%s   (%d inserts)\n", build.what.c_str(),
              build.kitUs.median, build.otherUs.median, build.ratio.min, build.ratio.median, build.ratio.max,
              kTargetRatio, build.ratio.median <= kTargetRatio ? "" : "  over target", records);
  lines.push_back(build);
  bool withinTarget = true;
  for (const Line& line : lines) withinTarget = withinTarget && line.ratio.median <= line.target;
  std::printf("\ntarget: every command of the kit at most %.1fx direct SQLite, a key of a walk at most %.1fx a "
              "stepping cursor (median of the runs): %s\n",
              kTargetRatio, kWalkTargetRatio, withinTarget ? "met" : "NOT met");

  Line grows = LineOf("durable insert / append", inserts, 2, kDurableTargetRatio);
  Line inPlace = LineOf("durable insert / in place", inserts, 3, kDurableTargetRatio);
  std::printf("\n%-30s %9s %10s   %6s %6s %6s   %5s\n", "durable insert against", "kit us", "write us", "min",
              "median", "max", "target");
  Print(grows);
  Print(inPlace);
  std::printf("(a 256-byte record write and fdatasync: at the next record number, and over record 1)\n");
  bool durableMet = grows.ratio.median <= kDurableTargetRatio && inPlace.ratio.median <= kDurableTargetRatio;
  std::printf("target: a durable insert at most %.1fx one durable record write: %s\n", kDurableTargetRatio,
              durableMet ? "met" : "NOT met");
  std::printf("(results of kit and direct agree: %s)\n", checksum == 0 ? "yes" : "NO");
  std::filesystem::remove_all(dir);
  return checksum == 0 ? 0 : 1;
}
