// Benchmark of the index kit: insert, search, get and after over a full index through the
// command texts, against the same SQLite work done directly with the same settings, in the
// same run; and the time to build a new index held alone, as the journal update does.
//   index_kit_bench [records]   (default 32766)
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/index_kit.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetRatio = 1.3;
constexpr int kBlock = 512;  // kit and direct work alternate in blocks, so drift hits both

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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

// The same work as the kit's commands, as direct SQLite calls on an index of the same layout.
class Direct {
 public:
  explicit Direct(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, tk::IndexConnectionSettings(tk::IndexJournal::kWriteAhead).c_str(), nullptr, nullptr, nullptr);
    const char* sql[] = {
        "BEGIN IMMEDIATE", "COMMIT",
        "SELECT rec FROM free_numbers WHERE rec<=?1 ORDER BY rec LIMIT 1",
        "SELECT coalesce(max(rec), 0) + 1 FROM used_numbers",
        "INSERT INTO used_numbers(rec) VALUES(?1)",
        "INSERT INTO keys(k, key, rec) VALUES(?1, ?2, ?3)",
        "SELECT rec FROM keys WHERE k=?1 AND key=?2 ORDER BY rec LIMIT 1",
        "SELECT key, rec FROM keys WHERE k=?1 AND key>=?2 ORDER BY key, rec LIMIT 1",
        "SELECT key, rec FROM keys WHERE k=?1 AND (key, rec)>(?2, ?3) ORDER BY key, rec LIMIT 1",
    };
    for (int i = 0; i < kCount; ++i) sqlite3_prepare_v3(db_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &s_[i], nullptr);
  }
  ~Direct() {
    for (sqlite3_stmt* s : s_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  int Insert(const Keys& keys) {
    Step(kBegin);
    int number = 0;
    sqlite3_bind_int(s_[kLowestFree], 1, tk::kIndexRecordLimit);
    if (sqlite3_step(s_[kLowestFree]) != SQLITE_ROW) {
      sqlite3_reset(s_[kLowestFree]);
      sqlite3_step(s_[kHighestUsed]);
      number = sqlite3_column_int(s_[kHighestUsed], 0);
      sqlite3_reset(s_[kHighestUsed]);
    }
    sqlite3_reset(s_[kLowestFree]);
    sqlite3_bind_int(s_[kUse], 1, number);
    Step(kUse);
    const std::string* k[] = {&keys.k1, &keys.k2, &keys.k3};
    for (int i = 0; i < 3; ++i) {
      sqlite3_bind_int(s_[kInsertKey], 1, i + 1);
      sqlite3_bind_blob(s_[kInsertKey], 2, k[i]->data(), static_cast<int>(k[i]->size()), SQLITE_STATIC);
      sqlite3_bind_int(s_[kInsertKey], 3, number);
      Step(kInsertKey);
    }
    Step(kCommit);
    return number;
  }
  int Search(int keyNumber, const std::string& key) { return Find(kFindExact, keyNumber, key, 0); }
  int Get(int keyNumber, const std::string& key) { return Find(kFindAtOrAfter, keyNumber, key, 0); }
  int After(int keyNumber, const std::string& key, int record) { return Find(kFindAfter, keyNumber, key, record); }
  const std::string& FoundKey() const { return found_; }

 private:
  enum { kBegin, kCommit, kLowestFree, kHighestUsed, kUse, kInsertKey, kFindExact, kFindAtOrAfter, kFindAfter, kCount };
  void Step(int which) {
    sqlite3_step(s_[which]);
    sqlite3_reset(s_[which]);
  }
  int Find(int which, int keyNumber, const std::string& key, int record) {
    sqlite3_stmt* s = s_[which];
    sqlite3_bind_int(s, 1, keyNumber);
    sqlite3_bind_blob(s, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (which == kFindAfter) sqlite3_bind_int(s, 3, record);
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

  sqlite3* db_ = nullptr;
  sqlite3_stmt* s_[kCount] = {};
  std::string found_;
};

struct Kit {
  tk::IndexKit& kit;
  int record = 0, position = 0;
  int Run(const std::string& command) {
    kit.Run(command, record, position);
    return record;
  }
  std::string FoundKey() const { return std::string(kit.KeyArea().c_str() + position); }
};

std::string Quote(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '\\' || c == tk::kIndexQuote) out += tk::kIndexQuote;
    out += c;
  }
  return out;
}

struct Row {
  const char* operation;
  int count;
  double kitMs, directMs;
};

// Runs count steps of the kit and of the direct work, alternating in blocks.
Row Measure(const char* name, int count, const std::function<void(int)>& kitStep,
            const std::function<void(int)>& directStep) {
  Row row{name, count, 0, 0};
  for (int start = 0; start < count; start += kBlock) {
    int end = std::min(count, start + kBlock);
    auto t0 = Clock::now();
    for (int i = start; i < end; ++i) kitStep(i);
    auto t1 = Clock::now();
    for (int i = start; i < end; ++i) directStep(i);
    auto t2 = Clock::now();
    row.kitMs += Ms(t1 - t0);
    row.directMs += Ms(t2 - t1);
  }
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  int records = argc > 1 ? std::atoi(argv[1]) : tk::kIndexRecordLimit;
  if (records < 1 || records > tk::kIndexRecordLimit) records = tk::kIndexRecordLimit;
  char pattern[] = "/tmp/tk_index_bench_XXXXXX";
  std::string dir = mkdtemp(pattern);
  tk::FileSystem files(dir, tk::HostSettings{});
  tk::IndexKit kit(&files);
  Kit k{kit};
  // Both indexes start empty with the kit's layout.
  for (const char* name : {"KIT.IDX", "DIRECT.IDX"}) {
    k.Run(std::string("C\\G:") + name + "\\3\\3\\A\\ 9");
    k.Run("K\\9");
  }
  k.Run("O\\G:KIT.IDX\\1");
  Direct direct(dir + "/DIRECT.IDX");

  std::vector<Keys> keys;
  for (int i = 1; i <= records; ++i) keys.push_back(KeysOf(i));
  std::vector<int> order(records);
  for (int i = 0; i < records; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(1994));

  std::printf("index kit benchmark: %d records, three keys each, in %s\n\n", records, dir.c_str());
  std::vector<Row> rows;
  long checksum = 0;
  rows.push_back(Measure(
      "insert", records,
      [&](int i) { checksum += k.Run("I\\1\\" + Quote(keys[i].k1) + "\\" + Quote(keys[i].k2) + "\\" + Quote(keys[i].k3)); },
      [&](int i) { checksum -= direct.Insert(keys[i]); }));
  rows.push_back(Measure(
      "search", records, [&](int i) { checksum += k.Run("S\\2\\1\\" + Quote(keys[order[i]].k2)); },
      [&](int i) { checksum -= direct.Search(2, keys[order[i]].k2); }));
  rows.push_back(Measure(
      "get", records, [&](int i) { checksum += k.Run("G\\3\\1\\" + Quote(keys[order[i]].k3.substr(0, 4))); },
      [&](int i) { checksum -= direct.Get(3, keys[order[i]].k3.substr(0, 4)); }));
  // A walk of all of key 3, each step from the key and record found before.
  int kitRecord = k.Run("G\\3\\1\\");
  std::string kitKey = k.FoundKey();
  int directRecord = direct.Get(3, "");
  std::string directKey = direct.FoundKey();
  rows.push_back(Measure(
      "after", records - 1,
      [&](int) {
        kitRecord = k.Run("A\\3\\" + std::to_string(kitRecord) + "\\1\\" + Quote(kitKey));
        kitKey = k.FoundKey();
        checksum += kitRecord;
      },
      [&](int) {
        directRecord = direct.After(3, directKey, directRecord);
        directKey = direct.FoundKey();
        checksum -= directRecord;
      }));
  k.Run("K\\1");

  // The journal update's path: a new index held alone, filled, then closed.
  auto t0 = Clock::now();
  k.Run("C\\G:TNEWR1.IDX\\3\\3\\A\\ 1");
  int last = 0;
  for (int i = 0; i < records; ++i)
    last = k.Run("I\\1\\" + Quote(keys[i].k1) + "\\" + Quote(keys[i].k2) + "\\" + Quote(keys[i].k3));
  int closed = kit.Run("K\\1", k.record, k.position);
  double buildMs = Ms(Clock::now() - t0);

  std::printf("%-8s %8s %12s %12s %10s %10s %7s\n", "command", "count", "kit ms", "direct ms", "kit us/op",
              "direct us", "ratio");
  bool withinTarget = true;
  for (const Row& row : rows) {
    double ratio = row.kitMs / row.directMs;
    withinTarget = withinTarget && ratio <= kTargetRatio;
    std::printf("%-8s %8d %12.1f %12.1f %10.2f %10.2f %6.2fx%s\n", row.operation, row.count, row.kitMs, row.directMs,
                1000 * row.kitMs / row.count, 1000 * row.directMs / row.count, ratio,
                ratio <= kTargetRatio ? "" : "  over target");
  }
  std::printf("\ntarget: kit at most %.1fx the direct calls: %s\n", kTargetRatio, withinTarget ? "met" : "NOT met");
  std::printf("new index held alone: %d inserts of three keys and the close in %.1f ms (%.2f us/insert)%s\n",
              records, buildMs, 1000 * buildMs / records,
              last == records && closed == 0 ? "" : "  (the build did not complete!)");
  std::printf("(results agree: %s)\n", checksum == 0 ? "yes" : "NO");
  std::filesystem::remove_all(dir);
  return checksum == 0 && last == records && closed == 0 ? 0 : 1;
}
