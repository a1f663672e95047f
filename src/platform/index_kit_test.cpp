// Tests of the index kit: every command against a small index in a temporary shop, record
// numbers, key quoting, bad input, damaged files, two kits on one index, the held-alone build.
#include "platform/index_kit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "flow/file_size_limit.h"
#include "platform/durable_files.h"
#include "platform/file_claims.h"
#include "platform/file_system.h"
#include "platform/sync_batch.h"

namespace {

using tk::kIndexQuote;
namespace code = tk::index_code;

struct Result {
  int code = -1;
  int record = -1;
  int position = -1;
  std::string key;  // the key area at the returned position, up to its first zero byte
};

// A temporary shop directory with a kit over it.
class IndexKit : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_index_kit_XXXXXX";
    dir_ = mkdtemp(pattern);
    files_ = std::make_unique<tk::FileSystem>(dir_, tk::HostSettings{});
    kit_ = std::make_unique<tk::IndexKit>(files_.get());
  }
  void TearDown() override {
    kit_.reset();
    std::filesystem::remove_all(dir_);
  }

  static Result Run(tk::IndexKit& kit, const std::string& command) {
    Result r;
    r.code = kit.Run(command, r.record, r.position);
    if (r.position > 0) r.key = std::string(kit.KeyArea().c_str() + r.position);
    return r;
  }
  Result Run(const std::string& command) { return Run(*kit_, command); }

  // Creates G:TEST.IDX with three keys, inserts the records in order and opens it as file 2.
  void MakeIndex(const std::vector<std::vector<std::string>>& records) {
    ASSERT_EQ(Run("C\\G:TEST.IDX\\3\\3\\A\\ 1").code, 0);
    int expected = 1;
    for (const auto& keys : records) {
      Result r = Run("I\\1\\" + keys[0] + "\\" + keys[1] + "\\" + keys[2]);
      ASSERT_EQ(r.code, 0);
      ASSERT_EQ(r.record, expected++);
    }
    ASSERT_EQ(Run("K\\1").code, 0);
    ASSERT_EQ(Run("Y\\2").code, 0);
    ASSERT_EQ(Run("O\\G:TEST.IDX\\2").code, 0);
  }

  std::string Host(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  std::unique_ptr<tk::FileSystem> files_;
  std::unique_ptr<tk::IndexKit> kit_;
};

// Quotes the bytes of a key as a composer of commands does.
std::string Quote(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '\\' || c == kIndexQuote) out += kIndexQuote;
    out += c;
  }
  return out;
}

const std::vector<std::vector<std::string>> kFixture = {
    {"1  1010", "1AB  1010", "1SMITH"},
    {"1  1020", "1AB  1020", "1JONES"},
    {"1  1030", "1CD  1030", "1SMITH"},
    {"2  1005", "2AB  1005", "2SMITH"},
};

TEST_F(IndexKit, CreatesTheIndexAndItsMapBesideIt) {
  ASSERT_EQ(Run("C\\G:NEW.IDX\\2\\3\\A\\ 1").code, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("NEW.IDX")));
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("NEW.MAP")));
  EXPECT_EQ(Run("I\\1\\a\\b").code, 0);
  EXPECT_EQ(Run("K\\1").code, 0);
  EXPECT_FALSE(std::filesystem::exists(Host("NEW.IDX-journal")));
  // Opened again under another case of its name, it keeps its two keys.
  ASSERT_EQ(Run("O\\g:new.idx\\4").code, 0);
  EXPECT_EQ(Run("I\\4\\a\\b\\c").code, code::kWrongKeyCount);
  EXPECT_EQ(Run("I\\4\\c\\d").record, 2);
  EXPECT_EQ(Run("S\\2\\4\\b").record, 1);
}

TEST_F(IndexKit, AnswersEachCommandOnASmallIndex) {
  MakeIndex(kFixture);
  // Each row runs after the ones above it.
  struct Step {
    const char* command;
    int code;
    int record;
    const char* key;  // found key, "" for none
  };
  const Step steps[] = {
      {"S\\1\\2\\1  1020", 0, 2, "1  1020"},
      {"S\\\\2\\1  1030", 0, 3, "1  1030"},  // empty key number is key 1
      {"S\\1\\2\\1  1025", code::kSearchMiss, 0, ""},
      {"S\\1\\2\\1  102", code::kSearchMiss, 0, ""},  // a search wants the whole key
      {"S\\3\\2\\1SMITH", 0, 1, "1SMITH"},           // of equal keys, the lowest record
      {"G\\1\\2\\1  10", 0, 1, "1  1010"},           // partial key
      {"G\\1\\2\\1  1021", 0, 3, "1  1030"},
      {"G\\2\\2\\2", 0, 4, "2AB  1005"},
      {"G\\1\\2\\3", code::kGetMiss, 0, ""},
      {"A\\3\\1\\2\\1SMITH", 0, 3, "1SMITH"},
      {"A\\3\\3\\2\\1SMITH", 0, 4, "2SMITH"},
      {"A\\3\\4\\2\\2SMITH", code::kEndOfIndex, 0, ""},
      {"N\\2", code::kEndOfIndex, 0, ""},
      {"F\\2\\1AB", 0, 1, "1AB  1010"},
      {"N\\2", 0, 2, "1AB  1020"},
      {"N\\2", 0, 3, "1CD  1030"},
      {"F\\3\\", 0, 2, "1JONES"},  // empty key: the first key of the index
      {"F\\1\\3", code::kFirstMiss, 0, ""},
      {"R\\1\\2\\2\\1  1020\\2  1020", 0, 2, ""},
      {"S\\1\\2\\1  1020", code::kSearchMiss, 0, ""},
      {"S\\1\\2\\2  1020", 0, 2, "2  1020"},
      {"R\\1\\2\\2\\1  1020\\3  1020", code::kReplaceMiss, 0, ""},
      {"R\\3\\1\\2\\1JONES\\1BROWN", code::kReplaceMiss, 0, ""},  // key of another record
      {"D\\3\\Y\\2\\1  1030\\1CD  1030\\1SMITH", 0, 0, ""},
      {"S\\3\\2\\1SMITH", 0, 1, "1SMITH"},
      {"A\\3\\1\\2\\1SMITH", 0, 4, "2SMITH"},
      {"D\\3\\Y\\2\\1  1030\\1CD  1030\\1SMITH", code::kKeyNotFoundOnDelete, 0, ""},
      {"B\\2\\1  1040\\1EF  1040\\1GRAY", 0, 3, ""},  // the freed number again
      {"S\\2\\5\\1AB", code::kNotOpen, 0, ""},
      {"Y\\2", 0, 0, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    Result r = Run(step.command);
    EXPECT_EQ(r.code, step.code);
    EXPECT_EQ(r.record, step.record);
    EXPECT_EQ(r.key, step.key);
    if (*step.key == 0) {
      EXPECT_EQ(r.position, 0);
    }
  }
  EXPECT_EQ(kit_->CheckIndex(2), "");
}

TEST_F(IndexKit, WalksKeysInByteOrderThenRecordOrder) {
  // Keys inserted out of order, with duplicates and bytes above 127 (CP437 text).
  const std::vector<std::string> names = {"M", "B", "\x8e" "A", "B", "Z", "A", "B ", "M"};
  ASSERT_EQ(Run("C\\G:WALK.IDX\\1\\3\\A\\ 1").code, 0);
  for (const std::string& name : names) ASSERT_EQ(Run("I\\1\\" + name).code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  ASSERT_EQ(Run("O\\G:WALK.IDX\\3").code, 0);

  std::vector<std::pair<std::string, int>> expected;
  for (size_t i = 0; i < names.size(); ++i) expected.push_back({names[i], static_cast<int>(i) + 1});
  std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    int c = std::memcmp(a.first.data(), b.first.data(), std::min(a.first.size(), b.first.size()));
    if (c != 0) return c < 0;
    if (a.first.size() != b.first.size()) return a.first.size() < b.first.size();
    return a.second < b.second;
  });

  // By "G" then "A" with the last key and record, and by "F" then "N".
  for (const char* how : {"after", "next"}) {
    SCOPED_TRACE(how);
    std::vector<std::pair<std::string, int>> walked;
    Result r = std::string(how) == "after" ? Run("G\\1\\3\\") : Run("F\\1\\");
    while (r.code == 0) {
      walked.push_back({r.key, r.record});
      r = std::string(how) == "after" ? Run("A\\1\\" + std::to_string(r.record) + "\\3\\" + Quote(r.key))
                                      : Run("N\\3");
    }
    EXPECT_EQ(r.code, code::kEndOfIndex);
    EXPECT_EQ(walked, expected);
  }
}

TEST_F(IndexKit, HandsOutTheLowestFreeRecordNumber) {
  ASSERT_EQ(Run("C\\G:NUM.IDX\\1\\3\\A\\ 1").code, 0);
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(Run("I\\1\\k" + std::to_string(i)).record, i);
  ASSERT_EQ(Run("D\\4\\Y\\1\\k4").code, 0);
  ASSERT_EQ(Run("D\\2\\Y\\1\\k2").code, 0);
  ASSERT_EQ(Run("D\\5\\Y\\1\\k5").code, 0);
  const int expected[] = {2, 4, 5, 6};
  for (int number : expected) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Run("I\\1\\again").record, number);
  }
  EXPECT_EQ(kit_->CheckIndex(1), "");
}

TEST_F(IndexKit, StopsHandingOutNumbersAtTheLimit) {
  tk::IndexKitOptions options;
  options.recordLimit = 3;
  tk::IndexKit kit(files_.get(), nullptr, options);
  ASSERT_EQ(Run(kit, "C\\G:LIM.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  ASSERT_EQ(Run(kit, "O\\G:LIM.IDX\\1").code, 0);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(Run(kit, "I\\1\\k" + std::to_string(i)).record, i);
  Result full = Run(kit, "I\\1\\k4");
  EXPECT_EQ(full.code, code::kKeySpaceFull);
  EXPECT_EQ(full.record, tk::kIndexNoRecordFree);
  EXPECT_EQ(Run(kit, "S\\1\\1\\k4").code, code::kSearchMiss);  // nothing of it stayed
  ASSERT_EQ(Run(kit, "D\\2\\Y\\1\\k2").code, 0);
  EXPECT_EQ(Run(kit, "I\\1\\k5").record, 2);
  EXPECT_EQ(kit.CheckIndex(1), "");
}

// The real limit, through the fast path a rebuild of the ticket master takes.
TEST_F(IndexKit, FillsAllRecordNumbersUpTo32766) {
  ASSERT_EQ(Run("C\\G:BIG.IDX\\3\\3\\A\\ 1").code, 0);
  for (int i = 1; i <= tk::kIndexRecordLimit; ++i) {
    std::string n = std::to_string(i);
    Result r = Run("I\\1\\1" + n + "\\1CUST" + n + "\\1NAME" + std::to_string(i % 97));
    ASSERT_EQ(r.code, 0) << i;
    ASSERT_EQ(r.record, i);
  }
  Result full = Run("I\\1\\x\\y\\z");
  EXPECT_EQ(full.code, code::kKeySpaceFull);
  EXPECT_EQ(full.record, tk::kIndexNoRecordFree);
  ASSERT_EQ(Run("K\\1").code, 0);
  ASSERT_EQ(Run("O\\G:BIG.IDX\\2").code, 0);
  EXPECT_EQ(Run("S\\2\\2\\1CUST32766").record, 32766);
  ASSERT_EQ(Run("D\\100\\Y\\2\\1100\\1CUST100\\1NAME3").code, 0);
  EXPECT_EQ(Run("I\\2\\x\\y\\z").record, 100);
  EXPECT_EQ(Run("I\\2\\x\\y\\z").record, tk::kIndexNoRecordFree);
  EXPECT_EQ(kit_->CheckIndex(2), "");
}

TEST_F(IndexKit, RefusesCommandsThatDoNotParse) {
  MakeIndex(kFixture);
  const std::string badCommands[] = {
      "",
      "X",
      "Q\\2",
      "SS\\1\\2\\k",
      "S",
      "S\\1\\2",
      "S\\one\\2\\k",
      "S\\1\\0\\k",
      "S\\1\\256\\k",
      "S\\-1\\2\\k",
      "S\\4\\2\\k",  // the index has three keys
      "G\\1\\2\\k\x10",  // a quote with nothing after it
      "I\\x\\a\\b\\c",
      "I\\2",
      "D\\1\\N\\2\\a\\b\\c",
      "D\\x\\Y\\2\\a\\b\\c",
      "R\\1\\2\\2\\old",
      "R\\1\\2\\2\\a\\b\\c",
      "A\\1\\99999999\\2\\k",
      "K\\2\\3",
      "K\\",
      "Y\\",
      "Y\\two",
      "O\\G:TEST.IDX",
      "C\\G:X.IDX\\3\\A\\ 1",
      "C\\G:X.IDX\\zero\\3\\A\\ 1",
      "N\\2\\3",
      std::string(5000, 'S'),
  };
  for (const std::string& command : badCommands) {
    SCOPED_TRACE(command.substr(0, 40));
    Result r = Run(command);
    EXPECT_EQ(r.code, code::kBadCommand);
    EXPECT_EQ(r.record, 0);
  }
  // "N" before any key was found in that index.
  ASSERT_EQ(Run("O\\G:TEST.IDX\\3").code, 0);
  EXPECT_EQ(Run("N\\3").code, code::kBadCommand);
  EXPECT_EQ(kit_->CheckIndex(2), "");
}

TEST_F(IndexKit, RefusesKeysLongerThan64Bytes) {
  MakeIndex(kFixture);
  const std::string longest(tk::kIndexMaxKeyLength, 'K');
  const std::string tooLong(tk::kIndexMaxKeyLength + 1, 'K');
  const std::string slashes(tk::kIndexMaxKeyLength, '\\');  // 128 bytes when quoted
  struct Case {
    std::string command;
    int code;
  };
  const Case cases[] = {
      {"I\\2\\" + longest + "\\b\\c", 0},
      {"I\\2\\a\\" + tooLong + "\\c", code::kKeyTooLarge},
      {"I\\2\\" + Quote(slashes) + "\\b\\c", 0},
      {"S\\1\\2\\" + longest, 0},
      {"S\\1\\2\\" + tooLong, code::kKeyTooLarge},
      {"G\\1\\2\\" + tooLong, code::kKeyTooLarge},
      {"R\\3\\1\\2\\1SMITH\\" + tooLong, code::kKeyTooLarge},
      {"D\\1\\Y\\2\\" + tooLong + "\\1AB  1010\\1SMITH", code::kKeyTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.substr(0, 20));
    EXPECT_EQ(Run(c.command).code, c.code);
  }
  EXPECT_EQ(Run("S\\1\\2\\" + Quote(slashes)).key, slashes);
  EXPECT_EQ(Run("S\\3\\2\\1SMITH").record, 1);  // the refused replace changed nothing
}

TEST_F(IndexKit, KeepsEveryByteOfAHostileKey) {
  MakeIndex(kFixture);
  const std::string hostile[] = {
      "O'BR\\EN",           // a backslash
      "\\2\\1\\K\\1",       // looks like more fields
      "\"QUOTED\" 'ONE'",   // quotes
      std::string("DLE\x10IN") + "\\",  // the quoting byte itself
      "\\",
  };
  for (const std::string& key : hostile) {
    SCOPED_TRACE(key);
    Result inserted = Run("I\\2\\" + Quote(key) + "\\" + Quote(key) + "2\\" + Quote(key) + "3");
    ASSERT_EQ(inserted.code, 0);
    for (const char* form : {"S\\1\\2\\", "G\\1\\2\\"}) {
      Result found = Run(form + Quote(key));
      EXPECT_EQ(found.code, 0);
      EXPECT_EQ(found.record, inserted.record);
      EXPECT_EQ(found.key, key);
    }
    EXPECT_EQ(Run("S\\2\\2\\" + Quote(key + "2")).record, inserted.record);
    EXPECT_EQ(Run("R\\3\\" + std::to_string(inserted.record) + "\\2\\" + Quote(key + "3") + "\\" + Quote(key + "4")).code, 0);
    EXPECT_EQ(Run("S\\3\\2\\" + Quote(key + "4")).record, inserted.record);
  }
  // Unquoted, a "\" in the key that ends a command is still part of that key; in a key
  // list it is one key too many and nothing is inserted.
  EXPECT_EQ(Run("S\\1\\2\\O'BR\\EN").key, "O'BR\\EN");
  EXPECT_EQ(Run("I\\2\\O'BR\\EN\\b\\c").code, code::kWrongKeyCount);
  EXPECT_EQ(Run("R\\1\\1\\2\\1  1010\\X\\Y").code, code::kBadCommand);
  EXPECT_EQ(Run("S\\1\\2\\1  1010").record, 1);
  EXPECT_EQ(kit_->CheckIndex(2), "");
}

TEST_F(IndexKit, ReportsMissingAndDamagedFiles) {
  MakeIndex(kFixture);
  ASSERT_EQ(Run("K\\2").code, 0);
  EXPECT_EQ(Run("O\\G:NONE.IDX\\2").code, code::kNotPresentOnOpen);
  EXPECT_EQ(Run("K\\2").code, code::kNotPresentOnClose);
  EXPECT_EQ(Run("S\\1\\2\\k").code, code::kNotOpen);
  EXPECT_EQ(Run("F\\1\\").code, code::kNotOpen);  // no index opened with "O"

  std::filesystem::copy_file(Host("TEST.IDX"), Host("NOMAP.IDX"));
  EXPECT_EQ(Run("O\\G:NOMAP.IDX\\2").code, code::kNotPresentOnOpen);

  std::ofstream(Host("JUNK.IDX")) << std::string(3000, 'x');
  std::ofstream(Host("JUNK.MAP")) << "TK INDEX MAP 1\nkeys 3\n";
  EXPECT_EQ(Run("O\\G:JUNK.IDX\\2").code, code::kReadError);

  // An SQLite database that is not an index.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Host("OTHER.IDX").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::filesystem::copy_file(Host("JUNK.MAP"), Host("OTHER.MAP"));
  EXPECT_EQ(Run("O\\G:OTHER.IDX\\2").code, code::kReadError);

  // An index beside the map of an index with another number of keys.
  std::filesystem::copy_file(Host("TEST.IDX"), Host("PAIR.IDX"));
  std::ofstream(Host("PAIR.MAP")) << "TK INDEX MAP 1\nkeys 2\n";
  EXPECT_EQ(Run("O\\G:PAIR.IDX\\2").code, code::kReadError);

  EXPECT_EQ(Run("O\\G:TEST.IDX\\2").code, 0);  // the good one still opens
}

TEST_F(IndexKit, ReportsAnIndexDamagedInsideWithoutCrashing) {
  ASSERT_EQ(Run("C\\G:HURT.IDX\\1\\3\\A\\ 1").code, 0);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(Run("I\\1\\KEY" + std::to_string(i) + std::string(40, '.')).code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  // Overwrite pages in the middle of the file with garbage.
  {
    std::fstream f(Host("HURT.IDX"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 6);
    std::string junk(4096 * 8, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  // It opens (the first pages are whole); walking it meets the damage as a read error.
  ASSERT_EQ(Run("O\\G:HURT.IDX\\1").code, 0);
  Result r = Run("G\\1\\1\\");
  for (int steps = 0; r.code == 0 && steps < 4000; ++steps)
    r = Run("A\\1\\" + std::to_string(r.record) + "\\1\\" + Quote(r.key));
  EXPECT_EQ(r.code, code::kReadError);
  EXPECT_NE(kit_->CheckIndex(1), "");
}

TEST_F(IndexKit, RecordNumbersNoIndexHandsOutAreDamageNeverPassedOn) {
  MakeIndex(kFixture);
  ASSERT_EQ(Run("K\\2").code, 0);
  // Keys on numbers outside 1-32766, and a number below 1 among the free ones.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Host("TEST.IDX").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO keys VALUES(1, CAST('1  0001' AS BLOB), -1), (1, CAST('1  0002' AS BLOB), 0),"
                         " (1, CAST('1  0003' AS BLOB), 32767), (1, CAST('1  0004' AS BLOB), 4294967297);"
                         "INSERT INTO free_numbers VALUES(-5);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(Run("O\\G:TEST.IDX\\2").code, 0);
  for (const char* command : {"S\\1\\2\\1  0001", "S\\1\\2\\1  0002", "S\\1\\2\\1  0003",
                              "S\\1\\2\\1  0004", "G\\1\\2\\1  0001", "A\\1\\0\\2\\1  0000"}) {
    SCOPED_TRACE(command);
    Result r = Run(command);
    EXPECT_EQ(r.code, code::kReadError);
    EXPECT_EQ(r.record, 0);
    EXPECT_EQ(r.position, 0);
  }
  EXPECT_EQ(Run("S\\1\\2\\1  1010").record, 1);  // sound keys still answer
  Result insert = Run("I\\2\\N1\\N2\\N3");
  EXPECT_EQ(insert.code, code::kReadError);
  EXPECT_EQ(insert.record, 0);
  EXPECT_EQ(Run("S\\1\\2\\N1").code, code::kSearchMiss);  // the refused insert left nothing
}

TEST_F(IndexKit, TwoKitsOnOneIndexSeeEachOthersKeys) {
  MakeIndex(kFixture);
  tk::IndexKit other(files_.get());
  ASSERT_EQ(Run(other, "O\\G:TEST.IDX\\2").code, 0);
  Result mine = Run("I\\2\\1  2000\\1XY  2000\\1MINE");
  EXPECT_EQ(Run(other, "S\\1\\2\\1  2000").record, mine.record);
  Result theirs = Run(other, "I\\2\\1  3000\\1XY  3000\\1THEIRS");
  EXPECT_NE(theirs.record, mine.record);
  EXPECT_EQ(Run("S\\1\\2\\1  3000").record, theirs.record);
  EXPECT_EQ(Run(other, "D\\" + std::to_string(mine.record) + "\\Y\\2\\1  2000\\1XY  2000\\1MINE").code, 0);
  EXPECT_EQ(Run("S\\1\\2\\1  2000").code, code::kSearchMiss);
}

TEST_F(IndexKit, HoldsANewIndexAloneUntilItIsClosed) {
  ASSERT_EQ(Run("C\\G:BUILD.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run("I\\1\\first").code, 0);
  tk::IndexKitOptions quick;
  quick.busyTimeoutMs = 50;
  tk::IndexKit other(files_.get(), nullptr, quick);
  EXPECT_EQ(Run(other, "O\\G:BUILD.IDX\\1").code, code::kBusy);
  ASSERT_EQ(Run("I\\1\\second").code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  ASSERT_EQ(Run(other, "O\\G:BUILD.IDX\\1").code, 0);
  EXPECT_EQ(Run(other, "S\\1\\1\\second").record, 2);

  // A build never closed with "K" is dropped back to an empty index that still opens.
  {
    tk::IndexKit builder(files_.get());
    ASSERT_EQ(Run(builder, "C\\G:LOST.IDX\\1\\3\\A\\ 1").code, 0);
    ASSERT_EQ(Run(builder, "I\\1\\gone").code, 0);
  }
  ASSERT_EQ(Run("O\\G:LOST.IDX\\3").code, 0);
  EXPECT_EQ(Run("G\\1\\3\\").code, code::kGetMiss);
  EXPECT_EQ(Run("I\\3\\k").record, 1);
}

TEST_F(IndexKit, CreateReplacesAnOldIndexOfTheSameName) {
  MakeIndex(kFixture);
  ASSERT_EQ(Run("K\\2").code, 0);
  ASSERT_EQ(Run("C\\G:TEST.IDX\\3\\3\\A\\ 1").code, 0);
  EXPECT_EQ(Run("I\\1\\a\\b\\c").record, 1);
  ASSERT_EQ(Run("K\\1").code, 0);
  EXPECT_EQ(Run("C\\G:NODIR\\X.IDX\\3\\3\\A\\ 1").code, code::kCreateFailed);
}

TEST_F(IndexKit, OpensPathsWithDirectoriesQuotedOrNot) {
  std::filesystem::create_directory(Host("SUB"));
  ASSERT_EQ(Run("C\\G:SUB\x10\\IN.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("SUB/IN.MAP")));
  EXPECT_EQ(Run("O\\G:SUB\\IN.IDX\\2").code, 0);
  EXPECT_EQ(Run("O\\G:SUB\x10\\IN.IDX\\3").code, 0);
}

TEST_F(IndexKit, RefusesAnIndexAnotherStationHoldsAlone) {
  tk::FileClaims mine(dir_ + "/claims", dir_);
  tk::FileClaims theirs(dir_ + "/claims", dir_);
  tk::IndexKit kit(files_.get(), &mine);
  ASSERT_EQ(Run(kit, "C\\G:HELD.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  EXPECT_EQ(mine.OpenCount(Host("HELD.IDX")), 0);
  ASSERT_EQ(Run(kit, "O\\G:HELD.IDX\\1").code, 0);
  EXPECT_EQ(mine.OpenCount(Host("HELD.IDX")), 1);
  EXPECT_FALSE(theirs.TakeExclusive(Host("HELD.IDX")));  // open here
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  EXPECT_EQ(mine.OpenCount(Host("HELD.IDX")), 0);
  ASSERT_TRUE(theirs.TakeExclusive(Host("HELD.IDX")));
  EXPECT_EQ(Run(kit, "O\\G:HELD.IDX\\1").code, code::kNotPresentOnOpen);
  theirs.Share(Host("HELD.IDX"));
  EXPECT_EQ(Run(kit, "O\\G:HELD.IDX\\1").code, 0);
}

// The journal mode recorded in an index file's header: "wal" or "rollback".
std::string JournalInHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  if (!in) return "unreadable";
  return header[18] == 2 && header[19] == 2 ? "wal" : header[18] == 1 && header[19] == 1 ? "rollback" : "other";
}

// The files in the shop directory beside the index files, by name.
std::set<std::string> SideFiles(const std::string& dir, const std::string& index) {
  std::set<std::string> found;
  for (const char* side : {"-wal", "-shm", "-journal"})
    if (std::filesystem::exists(dir + "/" + index + side)) found.insert(index + side);
  return found;
}

// The whole text of a small file.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

tk::IndexKitOptions InMode(tk::IndexJournal journal) {
  tk::IndexKitOptions options;
  options.journal = journal;
  return options;
}

bool AlwaysOnNetwork(const std::string&) { return true; }

TEST_F(IndexKit, EachJournalModeLeavesOneFileOnceClosed) {
  for (tk::IndexJournal journal : {tk::IndexJournal::kWriteAhead, tk::IndexJournal::kRollback}) {
    const std::string mode = tk::IndexJournalText(journal);
    SCOPED_TRACE(mode);
    tk::IndexKit kit(files_.get(), nullptr, InMode(journal));
    // A new index is written whole at "K", in the chosen mode.
    ASSERT_EQ(Run(kit, "C\\G:ONE.IDX\\1\\3\\A\\ 1").code, 0);
    ASSERT_EQ(Run(kit, "I\\1\\built").code, 0);
    ASSERT_EQ(Run(kit, "K\\1").code, 0);
    EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), std::set<std::string>{});
    EXPECT_EQ(JournalInHeader(Host("ONE.IDX")), mode);

    // Two stations writing; the last one to close folds the log back into the file.
    tk::IndexKit other(files_.get(), nullptr, InMode(journal));
    ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
    ASSERT_EQ(Run(other, "O\\G:ONE.IDX\\1").code, 0);
    ASSERT_EQ(Run(kit, "I\\1\\mine").code, 0);
    ASSERT_EQ(Run(other, "I\\1\\theirs").code, 0);
    if (journal == tk::IndexJournal::kWriteAhead) {
      EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), (std::set<std::string>{"ONE.IDX-shm", "ONE.IDX-wal"}));
    }
    ASSERT_EQ(Run(kit, "K\\1").code, 0);
    ASSERT_EQ(Run(other, "K\\1").code, 0);
    EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), std::set<std::string>{});
    EXPECT_EQ(JournalInHeader(Host("ONE.IDX")), mode);

    // The single file holds every commit, whatever mode opens it next.
    tk::IndexKit reader(files_.get(), nullptr, InMode(tk::IndexJournal::kRollback));
    ASSERT_EQ(Run(reader, "O\\G:ONE.IDX\\1").code, 0);
    for (const char* key : {"built", "mine", "theirs"}) EXPECT_EQ(Run(reader, std::string("S\\1\\1\\") + key).code, 0);
    EXPECT_EQ(reader.CheckIndex(1), "");
  }
}

TEST_F(IndexKit, AnOpenRefusedByAFullDiskLeavesNoLogBesideAnIndexNobodyElseHasOpen) {
  tk::FileClaims claims(dir_ + "/claims", dir_);
  {
    tk::IndexKit kit(files_.get(), &claims);
    ASSERT_EQ(Run(kit, "C\\G:ONE.IDX\\1\\3\\A\\ 1").code, 0);
    ASSERT_EQ(Run(kit, "I\\1\\kept").code, 0);
    ASSERT_EQ(Run(kit, "K\\1").code, 0);
  }
  // The log's shared memory cannot grow to its 32 KiB: the open is refused as a full disk.
  auto openOnAFullDisk = [&] {
    return tk::RunWithFileSizeLimit(16 * 1024, [&](std::string& said) {
      tk::FileClaims mine(dir_ + "/claims", dir_);
      tk::IndexKit kit(files_.get(), &mine);
      const int result = Run(kit, "O\\G:ONE.IDX\\1").code;
      said = std::to_string(result);
      return result == 0;
    });
  };
  tk::LimitedRun run = openOnAFullDisk();
  EXPECT_EQ(run.said, std::to_string(code::kDiskFull));
  EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), std::set<std::string>{});
  // While another station has the index open, what lies beside it may be that station's:
  // it stays, and is folded in and gone once an open succeeds and closes.
  tk::FileClaims theirs(dir_ + "/claims", dir_);
  ASSERT_TRUE(theirs.Claim(Host("ONE.IDX")));
  run = openOnAFullDisk();
  EXPECT_EQ(run.said, std::to_string(code::kDiskFull));
  EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), (std::set<std::string>{"ONE.IDX-shm", "ONE.IDX-wal"}));
  theirs.Release(Host("ONE.IDX"));
  tk::IndexKit kit(files_.get(), &claims);
  ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
  EXPECT_EQ(Run(kit, "S\\1\\1\\kept").code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), std::set<std::string>{});
}

TEST_F(IndexKit, TheWriteAheadLogGrowsInWholeChunksThatStationsShare) {
  ASSERT_EQ(Run("C\\G:LOG.IDX\\3\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  tk::IndexKit other(files_.get());
  ASSERT_EQ(Run("O\\G:LOG.IDX\\1").code, 0);
  ASSERT_EQ(Run(other, "O\\G:LOG.IDX\\1").code, 0);
  constexpr auto kChunk = 1u << 20;
  // Two stations in turn, well past the first chunk: neither's growth may cover the
  // other's commits with zeros. Keys spread over the index, so that a commit's pages stay
  // the latest of their kind in the log for a while.
  constexpr int kRecords = 600;
  auto key = [](int i) { return std::to_string(i * 7919 % 10007) + std::string(40, 'k'); };
  for (int i = 0; i < kRecords; ++i) {
    tk::IndexKit& kit = i % 2 == 0 ? *kit_ : other;
    ASSERT_EQ(Run(kit, "I\\1\\A" + key(i) + "\\B" + key(i) + "\\C" + key(i)).code, 0) << i;
    auto size = std::filesystem::file_size(Host("LOG.IDX-wal"));
    ASSERT_EQ(size % kChunk, 0u) << size;
  }
  EXPECT_GE(std::filesystem::file_size(Host("LOG.IDX-wal")), 2u * kChunk);
  EXPECT_EQ(other.CheckIndex(1), "");
  for (int i = 0; i < kRecords; ++i) ASSERT_EQ(Run(other, "S\\2\\1\\B" + key(i)).record, i + 1) << i;
  ASSERT_EQ(Run("K\\1").code, 0);
  ASSERT_EQ(Run(other, "K\\1").code, 0);
  EXPECT_EQ(SideFiles(dir_, "LOG.IDX"), std::set<std::string>{});
  // Reopened from the single file, everything is there.
  ASSERT_EQ(Run("O\\G:LOG.IDX\\1").code, 0);
  EXPECT_EQ(Run("S\\3\\1\\C" + key(kRecords - 1)).record, kRecords);
  EXPECT_EQ(kit_->CheckIndex(1), "");
}

// Pages the write-ahead log of an index holds: mxFrame of the wal-index header, at offset
// 16 of NAME-shm, in the host's byte order.
uint32_t LogFrames(const std::string& index) {
  std::ifstream in(index + "-shm", std::ios::binary);
  uint32_t frames = 0;
  in.seekg(16);
  in.read(reinterpret_cast<char*>(&frames), sizeof frames);
  return in ? frames : 0;
}

// The keys an index file holds by itself, without its log: read from a copy of it alone.
int KeysInTheFileAlone(const std::string& index) {
  const std::string copy = index + ".alone";
  std::filesystem::copy_file(index, copy, std::filesystem::copy_options::overwrite_existing);
  int keys = -1;
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT count(*) FROM keys", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    keys = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(copy + side);
  return keys;
}

TEST_F(IndexKit, TheLogIsFoldedWhileTheClerkIsAwaitedNotAtACommit) {
  ASSERT_EQ(Run("C\\G:LOG.IDX\\3\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  ASSERT_EQ(Run("O\\G:LOG.IDX\\1").code, 0);
  const std::string index = Host("LOG.IDX");
  const std::string built = FileText(index);
  // Keys spread over the index, so that each commit writes pages of its own. One batch of
  // syncs for a run of inserts keeps the test quick; the commits are the same.
  int records = 0;
  auto insert = [&](int count) {
    tk::BeginSyncBatch(tk::IndexCommits::kInBatch);
    for (int end = records + count; records < end;) {
      const std::string key = std::to_string(++records * 7919 % 10007) + std::string(40, 'k');
      ASSERT_EQ(Run("I\\1\\A" + key + "\\B" + key + "\\C" + key).record, records);
    }
    ASSERT_TRUE(tk::EndSyncBatch());
  };
  // Past the 1000 pages where SQLite folds the log at a commit, short of the kit's 4000:
  // the commits wrote the log alone.
  insert(300);
  ASSERT_GE(LogFrames(index), 1000u);
  ASSERT_LT(LogFrames(index), 4000u);
  EXPECT_EQ(FileText(index), built);
  // Awaiting the clerk, the program folds it: the index file alone holds every key.
  kit_->FoldGrownLogs();
  EXPECT_EQ(KeysInTheFileAlone(index), 3 * records);
  // The next commits write the log again from its start, at the same size.
  const auto logSize = std::filesystem::file_size(index + "-wal");
  insert(10);
  EXPECT_LT(LogFrames(index), 100u);
  EXPECT_EQ(std::filesystem::file_size(index + "-wal"), logSize);
  // A short log is left for a later wait.
  kit_->FoldGrownLogs();
  EXPECT_EQ(KeysInTheFileAlone(index), 3 * (records - 10));
  EXPECT_EQ(kit_->CheckIndex(1), "");
  ASSERT_EQ(Run("K\\1").code, 0);
  EXPECT_EQ(SideFiles(dir_, "LOG.IDX"), std::set<std::string>{});
  EXPECT_EQ(KeysInTheFileAlone(index), 3 * records);
}

TEST_F(IndexKit, ACommitFoldsTheLogOnceItIsLongForAProgramThatSeldomWaits) {
  tk::IndexKitOptions options;
  options.foldWhenIdleFrames = 10;
  options.foldAtCommitFrames = 40;
  tk::IndexKit kit(files_.get(), nullptr, options);
  ASSERT_EQ(Run(kit, "C\\G:LOG.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  ASSERT_EQ(Run(kit, "O\\G:LOG.IDX\\1").code, 0);
  const std::string index = Host("LOG.IDX");
  int folded = 0;
  uint32_t most = 0;
  for (int i = 1; i <= 60; ++i) {
    ASSERT_EQ(Run(kit, "I\\1\\key" + std::to_string(i)).record, i);
    const int alone = KeysInTheFileAlone(index);
    if (alone > 0) folded += alone == i;
    most = std::max(most, LogFrames(index));
  }
  // Every commit that reached 40 pages folded the log, which then began again.
  EXPECT_GT(folded, 0);
  EXPECT_LT(most, 40u + 10u);
  EXPECT_EQ(Run(kit, "S\\1\\1\\key60").record, 60);
  EXPECT_EQ(kit.CheckIndex(1), "");
}

TEST_F(IndexKit, ChangesTheModeOfAnIndexOnlyWhenNoOtherStationHasItOpen) {
  tk::FileClaims theirClaims(dir_ + "/claims", dir_);
  tk::FileClaims myClaims(dir_ + "/claims", dir_);
  tk::IndexKit theirs(files_.get(), &theirClaims, InMode(tk::IndexJournal::kWriteAhead));
  tk::IndexKit mine(files_.get(), &myClaims, InMode(tk::IndexJournal::kRollback));
  ASSERT_EQ(Run(theirs, "C\\G:MODE.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run(theirs, "K\\1").code, 0);
  ASSERT_EQ(Run(theirs, "O\\G:MODE.IDX\\1").code, 0);
  ASSERT_EQ(Run(theirs, "I\\1\\a").code, 0);

  // Open at a station in the other mode: refused with the reason, before and at "O".
  const std::string problem = mine.JournalProblem("G:MODE.IDX");
  EXPECT_NE(problem.find("MODE.IDX is in index_journal = wal mode and open at another station"), std::string::npos)
      << problem;
  EXPECT_EQ(Run(mine, "O\\G:MODE.IDX\\1").code, code::kNotPresentOnOpen);
  EXPECT_EQ(mine.Problem(), problem);
  EXPECT_EQ(JournalInHeader(Host("MODE.IDX")), "wal");
  EXPECT_EQ(Run(theirs, "I\\1\\b").code, 0);  // the other station goes on undisturbed

  // Once it has closed, the index is put in this station's mode, keeping every key.
  ASSERT_EQ(Run(theirs, "K\\1").code, 0);
  EXPECT_EQ(mine.JournalProblem("G:MODE.IDX"), "");
  ASSERT_EQ(Run(mine, "O\\G:MODE.IDX\\1").code, 0);
  EXPECT_EQ(mine.Problem(), "");
  EXPECT_EQ(JournalInHeader(Host("MODE.IDX")), "rollback");
  EXPECT_EQ(Run(mine, "S\\1\\1\\b").record, 2);
  EXPECT_EQ(myClaims.OpenCount(Host("MODE.IDX")), 1);
  EXPECT_FALSE(myClaims.HeldExclusively(Host("MODE.IDX")));  // taken only for the change
  // And now the other station is the one refused.
  EXPECT_EQ(Run(theirs, "O\\G:MODE.IDX\\1").code, code::kNotPresentOnOpen);
  EXPECT_NE(theirs.Problem().find("is in index_journal = rollback mode"), std::string::npos) << theirs.Problem();
}

TEST_F(IndexKit, RefusesTheWriteAheadLogOnANetworkFileSystem) {
  ASSERT_EQ(Run("C\\G:NET.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  tk::IndexKitOptions wal = InMode(tk::IndexJournal::kWriteAhead);
  wal.onNetworkShare = AlwaysOnNetwork;
  tk::IndexKit kit(files_.get(), nullptr, wal);
  const std::string problem = kit.JournalProblem("G:NET.IDX");
  EXPECT_NE(problem.find("NET.IDX is on a network file system"), std::string::npos) << problem;
  EXPECT_NE(problem.find("set index_journal = rollback in tkhost.cfg"), std::string::npos) << problem;
  EXPECT_EQ(Run(kit, "O\\G:NET.IDX\\1").code, code::kNotPresentOnOpen);
  EXPECT_EQ(kit.Problem(), problem);
  EXPECT_EQ(Run(kit, "C\\G:NEW.IDX\\1\\3\\A\\ 1").code, code::kCreateFailed);
  EXPECT_FALSE(std::filesystem::exists(Host("NEW.IDX")));

  tk::IndexKitOptions rollback = InMode(tk::IndexJournal::kRollback);
  rollback.onNetworkShare = AlwaysOnNetwork;
  tk::IndexKit shared(files_.get(), nullptr, rollback);
  EXPECT_EQ(shared.JournalProblem("G:NET.IDX"), "");
  EXPECT_EQ(Run(shared, "O\\G:NET.IDX\\1").code, 0);
  EXPECT_EQ(Run(shared, "I\\1\\k").code, 0);
}

TEST(IndexJournal, SettingTexts) {
  const struct {
    const char* text;
    bool known;
    tk::IndexJournal journal;
  } cases[] = {
      {"", true, tk::IndexJournal::kWriteAhead},        {"wal", true, tk::IndexJournal::kWriteAhead},
      {"WAL", true, tk::IndexJournal::kWriteAhead},     {"rollback", true, tk::IndexJournal::kRollback},
      {"Rollback", true, tk::IndexJournal::kRollback},  {"delete", false, tk::IndexJournal::kWriteAhead},
      {"wal2", false, tk::IndexJournal::kWriteAhead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tk::IndexJournal journal = tk::IndexJournal::kWriteAhead;
    EXPECT_EQ(tk::IndexJournalFromText(c.text, journal), c.known);
    if (c.known) {
      EXPECT_EQ(journal, c.journal);
      EXPECT_EQ(tk::IndexJournalFromText(tk::IndexJournalText(journal), journal), true);
    }
  }
}

TEST_F(IndexKit, ReadsBetweenBeginAndEndShareOneSnapshot) {
  MakeIndex(kFixture);
  tk::IndexKit other(files_.get());
  ASSERT_EQ(Run(other, "O\\G:TEST.IDX\\2").code, 0);
  EXPECT_EQ(kit_->BeginRead(5), code::kNotOpen);

  ASSERT_EQ(kit_->BeginRead(2), 0);
  ASSERT_EQ(kit_->BeginRead(2), 0);  // nested
  EXPECT_EQ(Run("G\\1\\2\\1  10").record, 1);
  ASSERT_EQ(Run(other, "I\\2\\1  1015\\1AB  1015\\1ADAMS").record, 5);
  ASSERT_EQ(Run(other, "D\\2\\Y\\2\\1  1020\\1AB  1020\\1JONES").code, 0);
  // The walk goes on in the index as it was at its first read.
  Result next = Run("A\\1\\1\\2\\1  1010");
  EXPECT_EQ(next.key, "1  1020");
  EXPECT_EQ(Run("S\\3\\2\\1ADAMS").code, code::kSearchMiss);
  EXPECT_EQ(Run("N\\2").key, "1  1030");
  kit_->EndRead(2);
  EXPECT_EQ(Run("S\\3\\2\\1ADAMS").code, code::kSearchMiss);  // still inside the outer one
  kit_->EndRead(2);
  EXPECT_EQ(Run("S\\3\\2\\1ADAMS").record, 5);
  EXPECT_EQ(Run("S\\1\\2\\1  1020").code, code::kSearchMiss);

  // A write of this station ends the snapshot: it and later reads see the index as it is.
  ASSERT_EQ(kit_->BeginRead(2), 0);
  EXPECT_EQ(Run("S\\3\\2\\1ADAMS").record, 5);
  ASSERT_EQ(Run(other, "R\\3\\5\\2\\1ADAMS\\1BAKER").code, 0);
  EXPECT_EQ(Run("S\\3\\2\\1ADAMS").record, 5);
  ASSERT_EQ(Run("R\\3\\5\\2\\1BAKER\\1CLARK").code, 0);
  EXPECT_EQ(Run("S\\3\\2\\1CLARK").record, 5);
  ASSERT_EQ(Run(other, "R\\3\\5\\2\\1CLARK\\1DAVIS").code, 0);
  EXPECT_EQ(Run("S\\3\\2\\1CLARK").record, 5);  // a fresh snapshot from the read after the write
  // Ending every snapshot (before a wait for the clerk) lets the walk see the index anew.
  kit_->EndSnapshots();
  EXPECT_EQ(Run("S\\3\\2\\1DAVIS").record, 5);
  kit_->EndRead(2);
  kit_->EndRead(2);  // one too many changes nothing
  EXPECT_EQ(kit_->CheckIndex(2), "");
}

// One script of reads and writes, run in two indexes alike: in the first every read is
// its own transaction (each key after another is sought), in the second the reads run in
// one snapshot (a key after the one the walk stands on is a step of its statement). Both
// must answer every command alike, whatever turns the script takes.
TEST_F(IndexKit, AWalkInASnapshotAnswersAsSeekingEachKeyDoes) {
  ASSERT_EQ(Run("C\\G:SEEK.IDX\\2\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run("C\\G:STEP.IDX\\2\\3\\A\\ 2").code, 0);
  for (int i = 1; i <= 30; ++i) {
    // Key 1 unique, key 2 with runs of duplicates.
    const std::string keys = "K" + std::to_string(100 + i * 2) + "\\D" + std::to_string(i % 4);
    ASSERT_EQ(Run("I\\1\\" + keys).record, i);
    ASSERT_EQ(Run("I\\2\\" + keys).record, i);
  }
  ASSERT_EQ(Run("K\\1").code, 0);
  ASSERT_EQ(Run("K\\2").code, 0);
  ASSERT_EQ(Run("O\\G:SEEK.IDX\\1").code, 0);
  ASSERT_EQ(Run("O\\G:STEP.IDX\\2").code, 0);

  // "@" in a command stands for the file number; "$" for the last key found, "#" for its record.
  const std::vector<std::string> script = {
      "G\\1\\@\\K1", "N\\@", "N\\@", "A\\1\\#\\@\\$", "A\\1\\#\\@\\$", "N\\@",
      "A\\1\\1\\@\\K102",                      // back to an earlier key
      "N\\@", "S\\1\\@\\K150", "N\\@",         // a search moves the walk
      "A\\1\\#\\@\\$", "A\\1\\0\\@\\$",        // the same key from a lower record
      "G\\2\\@\\D1", "N\\@", "N\\@", "A\\2\\#\\@\\$", "N\\@",  // the other key, duplicates
      "A\\1\\#\\@\\$",                         // key 1 with key 2's text and record
      "G\\1\\@\\K140", "I\\@\\K143\\D9", "N\\@", "N\\@",      // a key written ahead of the walk
      "A\\1\\#\\@\\$", "D\\23\\Y\\@\\K146\\D3", "N\\@", "N\\@",  // the key ahead deleted
      "G\\1\\@\\K156", "N\\@", "N\\@", "N\\@", "N\\@", "N\\@", "N\\@",  // off the end
      "A\\1\\#\\@\\$", "N\\@", "G\\1\\@\\K1", "N\\@",
  };
  auto runScript = [&](int file) {
    std::vector<Result> results;
    Result last;
    for (std::string command : script) {
      std::string text;
      for (char c : command) {
        if (c == '@') text += std::to_string(file);
        else if (c == '$') text += Quote(last.key);
        else if (c == '#') text += std::to_string(last.record);
        else text += c;
      }
      Result r = Run(text);
      results.push_back(r);
      if (r.code == 0 && command[0] != 'I' && command[0] != 'D') last = r;
    }
    return results;
  };
  const std::vector<Result> sought = runScript(1);
  ASSERT_EQ(kit_->BeginRead(2), 0);
  const std::vector<Result> stepped = runScript(2);
  kit_->EndRead(2);
  ASSERT_EQ(sought.size(), stepped.size());
  for (size_t i = 0; i < script.size(); ++i) {
    SCOPED_TRACE(script[i]);
    EXPECT_EQ(stepped[i].code, sought[i].code);
    EXPECT_EQ(stepped[i].record, sought[i].record);
    EXPECT_EQ(stepped[i].key, sought[i].key);
  }
  // The written key is walked over, the deleted one is not.
  EXPECT_EQ(stepped[20].key, "K142");
  EXPECT_EQ(stepped[21].key, "K143");
  EXPECT_EQ(stepped[24].key, "K148");
  EXPECT_EQ(stepped[31].code, code::kEndOfIndex);
}

// The walk's calls ("A" and "N" without a text) against their command texts, on two copies
// of one index opened under the same file number in two kits: every code, record number,
// key position and the whole key area the same, step by step, outside a snapshot and
// inside one, over hits, duplicates, writes ahead of the walk, the end of the index, and
// numbers out of their fields' range.
TEST_F(IndexKit, TheWalksCallsAnswerAsTheirCommandTexts) {
  for (const char* name : {"TEXT", "CALL"}) {
    ASSERT_EQ(Run(std::string("C\\G:") + name + ".IDX\\2\\3\\A\\ 1").code, 0);
    for (int i = 1; i <= 20; ++i)
      ASSERT_EQ(Run("I\\1\\K" + std::to_string(100 + i * 2) + "\\D" + std::to_string(i % 3)).record, i);
    ASSERT_EQ(Run("I\\1\\K\x10\\Q\\D1").record, 21);  // a key holding "\\"
    ASSERT_EQ(Run("K\\1").code, 0);
  }
  tk::IndexKit typed(files_.get());
  ASSERT_EQ(Run("O\\G:TEXT.IDX\\3").code, 0);
  ASSERT_EQ(Run(typed, "O\\G:CALL.IDX\\3").code, 0);
  // A step: a command text, "A" and "N" also made as calls; "#" the last record found, "$" its key.
  const std::vector<std::string> script = {
      "N\\3",                                    // no position yet
      "G\\1\\3\\K1", "N\\3", "A\\1\\#\\3\\$", "A\\1\\#\\3\\$", "N\\3",
      "A\\2\\#\\3\\D1", "A\\2\\#\\3\\$", "N\\3", "N\\3",  // key 2, duplicates
      "A\\1\\0\\3\\K110", "A\\1\\1\\3\\K", "N\\3",         // from a record 0, a partial key
      "G\\1\\3\\K120", "I\\3\\K121\\D7", "A\\1\\#\\3\\$", "N\\3",  // a key written ahead
      "A\\1\\#\\3\\$", "D\\22\\Y\\3\\K121\\D7", "N\\3",        // and deleted again
      "G\\1\\3\\K138", "N\\3", "N\\3", "N\\3", "A\\1\\#\\3\\$",  // off the end
      "A\\1\\5\\3\\Z", "N\\3", "G\\1\\3\\K", "A\\1\\#\\3\\$",
      // Numbers out of range, an index not open, a key too long.
      "A\\0\\1\\3\\K", "A\\3\\1\\3\\K", "A\\17\\1\\3\\K", "A\\1\\65536\\3\\K", "A\\1\\65535\\3\\K",
      "A\\1\\1\\0\\K", "A\\1\\1\\256\\K", "A\\1\\1\\4\\K", "N\\4", "N\\0", "N\\256",
      "A\\1\\1\\3\\" + std::string(tk::kIndexMaxKeyLength + 1, 'K'), "N\\3",
  };
  auto fields = [](const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
      if (c == '\\' && out.size() < 5) out.emplace_back();
      else out.back() += c;
    }
    return out;
  };
  auto runBoth = [&](const char* what) {
    SCOPED_TRACE(what);
    Result lastText, lastCall;
    for (const std::string& step : script) {
      SCOPED_TRACE(step);
      std::string text, call;  // the step for each kit, its "#" and "$" filled in
      for (char c : step) {
        if (c == '#') text += std::to_string(lastText.record), call += std::to_string(lastCall.record);
        else if (c == '$') text += Quote(lastText.key), call += "$";
        else text += c, call += c;
      }
      Result t = Run(text), r;
      if (call[0] == 'A' || call[0] == 'N') {
        const std::vector<std::string> f = fields(call);
        if (call[0] == 'N') {
          r.code = typed.Next(std::stoi(f[1]), r.record, r.position);
        } else {
          const std::string key = f[4] == "$" ? lastCall.key : f[4];
          r.code = typed.After(std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), key, r.record, r.position);
        }
        if (r.position > 0) r.key = std::string(typed.KeyArea().c_str() + r.position);
      } else {
        r = Run(typed, call);
      }
      EXPECT_EQ(r.code, t.code);
      EXPECT_EQ(r.record, t.record);
      EXPECT_EQ(r.position, t.position);
      EXPECT_EQ(typed.KeyArea(), kit_->KeyArea());
      if (t.code == 0 && step[0] != 'I' && step[0] != 'D') lastText = t, lastCall = r;
    }
  };
  runBoth("outside a snapshot");
  ASSERT_EQ(Run("K\\3").code, 0);
  ASSERT_EQ(Run(typed, "K\\3").code, 0);
  ASSERT_EQ(Run("O\\G:TEXT.IDX\\3").code, 0);
  ASSERT_EQ(Run(typed, "O\\G:CALL.IDX\\3").code, 0);
  ASSERT_EQ(kit_->BeginRead(3), 0);
  ASSERT_EQ(typed.BeginRead(3), 0);
  runBoth("inside a snapshot");
  kit_->EndRead(3);
  typed.EndRead(3);
}

// A walk's statement stays on its row only inside its snapshot: once the snapshot ends (at
// EndRead, at EndSnapshots before a wait for the clerk, at "K"), another station's commit
// goes through at once, even with the rollback journal.
TEST_F(IndexKit, AWalkHoldsNothingOnceItsSnapshotEnds) {
  tk::IndexKit kit(files_.get(), nullptr, InMode(tk::IndexJournal::kRollback));
  tk::IndexKitOptions impatient = InMode(tk::IndexJournal::kRollback);
  impatient.busyTimeoutMs = 0;
  tk::IndexKit other(files_.get(), nullptr, impatient);
  ASSERT_EQ(Run(kit, "C\\G:HOLD.IDX\\1\\3\\A\\ 1").code, 0);
  for (const char* key : {"a", "b", "c", "d"}) ASSERT_EQ(Run(kit, std::string("I\\1\\") + key).code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  ASSERT_EQ(Run(kit, "O\\G:HOLD.IDX\\1").code, 0);
  ASSERT_EQ(Run(other, "O\\G:HOLD.IDX\\1").code, 0);
  const struct {
    const char* name;
    std::function<void()> end;
  } ends[] = {
      {"EndRead", [&] { kit.EndRead(1); }},
      {"EndSnapshots", [&] { kit.EndSnapshots(); kit.EndRead(1); }},
      {"K", [&] { ASSERT_EQ(Run(kit, "K\\1").code, 0); }},
  };
  int written = 0;
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    ASSERT_EQ(Run(kit, "O\\G:HOLD.IDX\\1").code, 0);
    ASSERT_EQ(kit.BeginRead(1), 0);
    ASSERT_EQ(Run(kit, "G\\1\\1\\a").key, "a");
    ASSERT_EQ(Run(kit, "N\\1").key, "b");
    ASSERT_EQ(Run(kit, "A\\1\\2\\1\\b").key, "c");  // the walk stands on "c"
    EXPECT_EQ(Run(other, "I\\1\\e" + std::to_string(written)).code, code::kBusy);
    end.end();
    EXPECT_EQ(Run(other, "I\\1\\e" + std::to_string(written++)).code, 0);
  }
  // Walked again from where it was, the walk sees the other station's keys.
  ASSERT_EQ(Run(kit, "O\\G:HOLD.IDX\\1").code, 0);
  ASSERT_EQ(kit.BeginRead(1), 0);
  ASSERT_EQ(Run(kit, "G\\1\\1\\d").key, "d");
  EXPECT_EQ(Run(kit, "N\\1").key, "e0");
  EXPECT_EQ(Run(kit, "N\\1").key, "e1");
  kit.EndRead(1);
}

tk::IndexKitOptions Keeping(tk::IndexJournal journal) {
  tk::IndexKitOptions options = InMode(journal);
  options.keepConnections = true;
  return options;
}

TEST_F(IndexKit, KeptConnectionsFoldTheLogOnlyWhenTheProgramCloses) {
  tk::FileClaims claims(dir_ + "/claims", dir_);
  tk::IndexKit kit(files_.get(), &claims, Keeping(tk::IndexJournal::kWriteAhead));
  // A new index is still written whole at "K".
  ASSERT_EQ(Run(kit, "C\\G:ONE.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run(kit, "I\\1\\built").code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), std::set<std::string>{});
  // An open one ends at "K" (claim and position go) but its log stays beside it.
  ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
  ASSERT_EQ(Run(kit, "I\\1\\mine").code, 0);
  ASSERT_EQ(Run(kit, "S\\1\\1\\built").record, 1);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  EXPECT_EQ(claims.OpenCount(Host("ONE.IDX")), 0);
  EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), (std::set<std::string>{"ONE.IDX-shm", "ONE.IDX-wal"}));
  EXPECT_EQ(Run(kit, "N\\1").code, code::kNotOpen);
  // Another station reads the commit and writes; reopened, this one reads that at once.
  tk::IndexKit other(files_.get());
  ASSERT_EQ(Run(other, "O\\G:ONE.IDX\\1").code, 0);
  EXPECT_EQ(Run(other, "S\\1\\1\\mine").record, 2);
  ASSERT_EQ(Run(other, "I\\1\\theirs").record, 3);
  ASSERT_EQ(Run(other, "K\\1").code, 0);
  ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
  EXPECT_EQ(claims.OpenCount(Host("ONE.IDX")), 1);
  EXPECT_EQ(Run(kit, "N\\1").code, code::kBadCommand);  // no position carried over
  EXPECT_EQ(Run(kit, "S\\1\\1\\theirs").record, 3);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  // The program's end folds the log in: one file, holding every commit.
  kit.CloseAll();
  EXPECT_EQ(SideFiles(dir_, "ONE.IDX"), std::set<std::string>{});
  EXPECT_EQ(JournalInHeader(Host("ONE.IDX")), "wal");
  tk::IndexKit reader(files_.get(), nullptr, InMode(tk::IndexJournal::kRollback));
  ASSERT_EQ(Run(reader, "O\\G:ONE.IDX\\1").code, 0);
  for (const char* key : {"built", "mine", "theirs"}) EXPECT_EQ(Run(reader, std::string("S\\1\\1\\") + key).code, 0);
  EXPECT_EQ(reader.CheckIndex(1), "");
}

std::vector<std::string> loggedSyncs;
void LogSync(const char* operation, const std::string& path) {
  const std::string kind = operation;
  if (kind == "sync" || kind == "write-out") loggedSyncs.push_back(kind + " " + std::filesystem::path(path).filename().string());
}

TEST_F(IndexKit, ACommitInABatchThatTakesIndexCommitsIsSyncedAtTheBatchEnd) {
  ASSERT_EQ(Run("C\\G:ONE.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  ASSERT_EQ(Run("O\\G:ONE.IDX\\1").code, 0);
  tk::IndexKit other(files_.get());
  ASSERT_EQ(Run(other, "O\\G:ONE.IDX\\1").code, 0);
  tk::SetFileOperationHook(LogSync);
  loggedSyncs.clear();
  tk::BeginSyncBatch(tk::IndexCommits::kInBatch);
  ASSERT_EQ(Run("I\\1\\first").record, 1);
  // Committed: other stations read it at once; the log is synced only at the end.
  EXPECT_EQ(Run(other, "S\\1\\1\\first").record, 1);
  EXPECT_TRUE(loggedSyncs.empty());
  EXPECT_TRUE(tk::EndSyncBatch());
  EXPECT_EQ(loggedSyncs, (std::vector<std::string>{"sync ONE.IDX-wal", "sync " + std::filesystem::path(dir_).filename().string()}));
  // A batch that leaves index commits alone: the commit syncs its log itself.
  loggedSyncs.clear();
  tk::BeginSyncBatch();
  ASSERT_EQ(Run("I\\1\\second").record, 2);
  EXPECT_TRUE(tk::EndSyncBatch());
  EXPECT_TRUE(loggedSyncs.empty());
  tk::SetFileOperationHook(nullptr);
  EXPECT_EQ(Run(other, "S\\1\\1\\second").record, 2);
  EXPECT_EQ(other.CheckIndex(1), "");
}

TEST_F(IndexKit, AKeptConnectionHoldsNoTransactionForOtherStationsToWaitOn) {
  // With the rollback journal a station's read transaction holds back every other
  // station's commit; the other station here does not wait at all.
  tk::IndexKit kit(files_.get(), nullptr, Keeping(tk::IndexJournal::kRollback));
  tk::IndexKitOptions impatient = InMode(tk::IndexJournal::kRollback);
  impatient.busyTimeoutMs = 0;
  tk::IndexKit other(files_.get(), nullptr, impatient);
  ASSERT_EQ(Run(kit, "C\\G:HOLD.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run(kit, "I\\1\\first").code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  ASSERT_EQ(Run(other, "O\\G:HOLD.IDX\\1").code, 0);
  // A snapshot open here holds the other station back ...
  ASSERT_EQ(Run(kit, "O\\G:HOLD.IDX\\1").code, 0);
  ASSERT_EQ(kit.BeginRead(1), 0);
  ASSERT_EQ(Run(kit, "S\\1\\1\\first").record, 1);
  EXPECT_EQ(Run(other, "I\\1\\second").code, code::kBusy);
  // ... and "K" ends it, though EndRead never came.
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  EXPECT_EQ(Run(other, "I\\1\\second").record, 2);
  // Reopened, the kept connection reads from fresh transactions, each one read alone.
  ASSERT_EQ(Run(kit, "O\\G:HOLD.IDX\\1").code, 0);
  EXPECT_EQ(Run(kit, "S\\1\\1\\second").record, 2);
  EXPECT_EQ(Run(other, "I\\1\\third").record, 3);
  EXPECT_EQ(Run(kit, "S\\1\\1\\third").record, 3);
}

TEST_F(IndexKit, AFilePutInPlaceOfAKeptIndexIsOpenedAfresh) {
  tk::IndexKit kit(files_.get(), nullptr, Keeping(tk::IndexJournal::kRollback));
  tk::IndexKit builder(files_.get(), nullptr, InMode(tk::IndexJournal::kRollback));
  auto build = [&](const std::string& name, const std::string& key) {
    ASSERT_EQ(Run(builder, "C\\G:" + name + ".IDX\\1\\3\\A\\ 1").code, 0);
    ASSERT_EQ(Run(builder, "I\\1\\" + key).code, 0);
    ASSERT_EQ(Run(builder, "K\\1").code, 0);
  };
  build("ONE", "old");
  ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
  ASSERT_EQ(Run(kit, "S\\1\\1\\old").record, 1);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  // A rebuilt index renamed over the kept one (no journal beside either, as the
  // replacement steps require): the next open reads the new file.
  build("NEW", "new");
  std::filesystem::rename(Host("NEW.IDX"), Host("ONE.IDX"));
  std::filesystem::rename(Host("NEW.MAP"), Host("ONE.MAP"));
  ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
  EXPECT_EQ(Run(kit, "S\\1\\1\\new").record, 1);
  EXPECT_EQ(Run(kit, "S\\1\\1\\old").code, code::kSearchMiss);
  ASSERT_EQ(Run(kit, "I\\1\\more").record, 2);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  // A map of another layout is not served by the kept connection either.
  const std::string map = FileText(Host("ONE.MAP"));
  std::ofstream(Host("ONE.MAP"), std::ios::trunc) << "TK INDEX MAP 1\nkeys 2\ndescription 2\\3\\A\n";
  EXPECT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, code::kReadError);
  std::ofstream(Host("ONE.MAP"), std::ios::trunc) << map;
  ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
  EXPECT_EQ(Run(kit, "S\\1\\1\\more").record, 2);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  // "C" in place of a kept index starts it empty.
  ASSERT_EQ(Run(kit, "C\\G:ONE.IDX\\1\\3\\A\\ 1").code, 0);
  ASSERT_EQ(Run(kit, "K\\1").code, 0);
  ASSERT_EQ(Run(kit, "O\\G:ONE.IDX\\1").code, 0);
  EXPECT_EQ(Run(kit, "S\\1\\1\\new").code, code::kSearchMiss);
  EXPECT_EQ(Run(kit, "I\\1\\first").record, 1);
  EXPECT_EQ(kit.CheckIndex(1), "");
}

TEST(IndexMapPath, SitsBesideTheIndex) {
  const std::pair<const char*, const char*> cases[] = {
      {"G:OB02.IDX", "G:OB02.MAP"}, {"G:ToldR1.Idx", "G:ToldR1.MAP"}, {"G:IDX", "G:MAP"},
      {"G:DIR\\A.IDX", "G:DIR\\A.MAP"}, {"G:NAME.X", "G:NAME.MAP"}, {"G:DIR.D\\NAME", "G:DIR.D\\NAME.MAP"},
  };
  for (const auto& [index, map] : cases) {
    SCOPED_TRACE(index);
    EXPECT_EQ(tk::IndexMapPath(index), map);
  }
}

}  // namespace

namespace {

// The keys of contents as "number:key@record" texts, in their order.
std::vector<std::string> KeyTexts(const tk::IndexContents& contents) {
  std::vector<std::string> texts;
  for (const auto& k : contents.keys) texts.push_back(std::to_string(k.keyNumber) + ":" + k.key + "@" + std::to_string(k.record));
  return texts;
}

}  // namespace

TEST_F(IndexKit, ReadsAWholeIndexFromOneSnapshotWithItsCheck) {
  MakeIndex(kFixture);
  tk::IndexContents contents;
  EXPECT_EQ(kit_->ReadContents(7, contents), code::kNotOpen);
  ASSERT_EQ(kit_->ReadContents(2, contents), 0);
  EXPECT_EQ(contents.keyCount, 3);
  EXPECT_EQ(contents.problem, "");
  EXPECT_EQ(contents.usedRecords, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(contents.keys.size(), 12u);
  EXPECT_EQ(KeyTexts(contents)[0], "1:1  1010@1");
  EXPECT_EQ(KeyTexts(contents)[11], "3:2SMITH@4");
  int highest = -1;
  EXPECT_EQ(kit_->HighestRecordInUse(2, highest), 0);
  EXPECT_EQ(highest, 4);

  // Inside a snapshot another station's insert is not seen; outside it is.
  tk::IndexKit other(files_.get());
  ASSERT_EQ(Run(other, "O\\G:TEST.IDX\\2").code, 0);
  ASSERT_EQ(kit_->StartSnapshot(2), 0);
  ASSERT_EQ(Run(other, "I\\2\\1  2000\\1XY  2000\\1LATE").record, 5);
  ASSERT_EQ(kit_->ReadContents(2, contents), 0);
  EXPECT_EQ(contents.usedRecords.size(), 4u);
  kit_->EndRead(2);
  ASSERT_EQ(kit_->ReadContents(2, contents), 0);
  EXPECT_EQ(contents.usedRecords.size(), 5u);

  // A key taken out behind the kit's back is told, and the rest is still read.
  ASSERT_EQ(Run("K\\2").code, 0);
  ASSERT_EQ(Run(other, "K\\2").code, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Host("TEST.IDX").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM keys WHERE k=2 AND rec=3", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(Run("O\\G:TEST.IDX\\2").code, 0);
  ASSERT_EQ(kit_->ReadContents(2, contents), 0);
  EXPECT_EQ(contents.problem, "a record without exactly one key of each number");
  EXPECT_EQ(contents.keys.size(), 14u);
}

TEST_F(IndexKit, ReadingADamagedIndexTellsItsDamage) {
  ASSERT_EQ(Run("C\\G:HURT.IDX\\1\\3\\A\\ 1").code, 0);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(Run("I\\1\\KEY" + std::to_string(i) + std::string(40, '.')).code, 0);
  ASSERT_EQ(Run("K\\1").code, 0);
  {
    std::fstream f(Host("HURT.IDX"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 6);
    std::string junk(4096 * 8, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  ASSERT_EQ(Run("O\\G:HURT.IDX\\1").code, 0);
  tk::IndexContents contents;
  const int read = kit_->ReadContents(1, contents);
  EXPECT_TRUE(read == code::kOk || read == code::kReadError) << read;
  EXPECT_NE(contents.problem, "");
}

TEST_F(IndexKit, PlacesRecordsAtTheirOwnNumbersInANewIndex) {
  ASSERT_EQ(Run("C\\G:PLACE.IDX\\2\\3\\A\\ 1").code, 0);
  EXPECT_EQ(kit_->PlaceRecord(1, 5, {"e1", "e2"}), 0);
  EXPECT_EQ(kit_->PlaceRecord(1, 2, {"b1", "b2"}), 0);
  EXPECT_EQ(kit_->PlaceRecord(1, 9, {"i1", "i2"}), 0);
  EXPECT_EQ(kit_->PlaceRecord(1, 5, {"x1", "x2"}), code::kBadCommand);  // in use
  EXPECT_EQ(kit_->PlaceRecord(1, 0, {"x1", "x2"}), code::kBadCommand);
  EXPECT_EQ(kit_->PlaceRecord(1, 32767, {"x1", "x2"}), code::kBadCommand);
  EXPECT_EQ(kit_->PlaceRecord(1, 3, {"x1"}), code::kWrongKeyCount);
  EXPECT_EQ(kit_->PlaceRecord(1, 3, {"x1", std::string(65, 'k')}), code::kKeyTooLarge);
  ASSERT_EQ(Run("K\\1").code, 0);

  ASSERT_EQ(Run("O\\G:PLACE.IDX\\1").code, 0);
  EXPECT_EQ(kit_->CheckIndex(1), "");
  EXPECT_EQ(Run("S\\1\\1\\e1").record, 5);
  EXPECT_EQ(Run("S\\2\\1\\i2").record, 9);
  // The numbers passed over are free: an insert takes the lowest of them.
  EXPECT_EQ(Run("I\\1\\n1\\n2").record, 1);
  EXPECT_EQ(Run("I\\1\\m1\\m2").record, 3);
  // Only a new index is built this way.
  EXPECT_EQ(kit_->PlaceRecord(1, 20, {"y1", "y2"}), code::kBadCommand);
  EXPECT_EQ(kit_->PlaceRecord(4, 20, {"y1", "y2"}), code::kNotOpen);
}

TEST_F(IndexKit, BacksAnIndexUpAsOfItsSnapshotIntoOneFile) {
  for (tk::IndexJournal journal : {tk::IndexJournal::kWriteAhead, tk::IndexJournal::kRollback}) {
    const std::string mode = tk::IndexJournalText(journal);
    SCOPED_TRACE(mode);
    tk::IndexKit kit(files_.get(), nullptr, InMode(journal));
    tk::IndexKit other(files_.get(), nullptr, InMode(journal));
    ASSERT_EQ(Run(kit, "C\\G:LIVE.IDX\\1\\3\\A\\ 1").code, 0);
    ASSERT_EQ(Run(kit, "I\\1\\before").code, 0);
    ASSERT_EQ(Run(kit, "K\\1").code, 0);
    ASSERT_EQ(Run(kit, "O\\G:LIVE.IDX\\1").code, 0);
    ASSERT_EQ(Run(other, "O\\G:LIVE.IDX\\1").code, 0);
    ASSERT_EQ(kit.StartSnapshot(1), 0);
    // Another station writes on meanwhile (with the rollback journal the snapshot holds it
    // back until it ends).
    const bool writeAhead = journal == tk::IndexJournal::kWriteAhead;
    if (writeAhead) ASSERT_EQ(Run(other, "I\\1\\after").code, 0);
    ASSERT_EQ(kit.BackupTo(1, Host("COPY.IDX")), 0);
    kit.EndRead(1);
    if (!writeAhead) ASSERT_EQ(Run(other, "I\\1\\after").code, 0);
    EXPECT_EQ(SideFiles(dir_, "COPY.IDX"), std::set<std::string>{});
    EXPECT_EQ(JournalInHeader(Host("COPY.IDX")), mode);
    EXPECT_EQ(FileText(Host("COPY.MAP")), FileText(Host("LIVE.MAP")));

    tk::IndexKit reader(files_.get(), nullptr, InMode(journal));
    ASSERT_EQ(Run(reader, "O\\G:COPY.IDX\\1").code, 0);
    EXPECT_EQ(reader.CheckIndex(1), "");
    EXPECT_EQ(Run(reader, "S\\1\\1\\before").record, 1);
    EXPECT_EQ(Run(reader, "S\\1\\1\\after").code, code::kSearchMiss);
    ASSERT_EQ(Run(reader, "K\\1").code, 0);
    ASSERT_EQ(Run(kit, "K\\1").code, 0);
    ASSERT_EQ(Run(other, "K\\1").code, 0);
  }
}
