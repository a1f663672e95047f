// Tests of record files: what a read of a record finds (whole, absent, cut short, failed,
// an interrupted read retried), and opens again after a close, where whatever is at the
// path then is what the new open reads and writes, even though the closed file's
// descriptor is kept.
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tk {
namespace {

class RecordFileReopen : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-record-file-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/OB02.MAS";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A file of one 4-byte record written through a record file and closed.
  void WriteOne(const std::string& path, const std::string& record) {
    RecordFile f;
    ASSERT_TRUE(f.Open(path, 4));
    ASSERT_TRUE(f.Write(1, record));
  }
  std::string dir_, path_;
};

TEST_F(RecordFileReopen, ReadsAndWritesWhatIsAtThePathNow) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path, const std::string& dir);
    std::string before;  // record 1 as the next open reads it
    RecordRead found;    // and what the read finds
    std::string after;   // the file's bytes once that open wrote record 2
  } cases[] = {
      {"unchanged", [](const std::string&, const std::string&) {}, "AAAA", RecordRead::kWhole, "AAAAZZZZ"},
      {"replaced by a rename",
       [](const std::string& path, const std::string& dir) {
         std::ofstream(dir + "/new", std::ios::binary) << "BBBB";
         std::filesystem::rename(dir + "/new", path);
       },
       "BBBB", RecordRead::kWhole, "BBBBZZZZ"},
      {"removed", [](const std::string& path, const std::string&) { std::filesystem::remove(path); },
       std::string(4, '\0'), RecordRead::kAbsent, std::string(4, '\0') + "ZZZZ"},
      {"rewritten in place",
       [](const std::string& path, const std::string&) { std::ofstream(path, std::ios::binary) << "CCCC"; }, "CCCC",
       RecordRead::kWhole, "CCCCZZZZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    WriteOne(path_, "AAAA");
    c.change(path_, dir_);
    RecordFile f;
    ASSERT_TRUE(f.Open(path_, 4));
    std::string bytes;
    EXPECT_EQ(f.Read(1, bytes), c.found);
    EXPECT_EQ(bytes, c.before);
    ASSERT_TRUE(f.Write(2, "ZZZZ"));
    f.Close();
    EXPECT_EQ(Bytes(path_), c.after);
  }
}

TEST_F(RecordFileReopen, TwoOpensOfOneFileEachCloseCleanly) {
  RecordFile a, b;
  ASSERT_TRUE(a.Open(path_, 4));
  ASSERT_TRUE(b.Open(path_, 4));
  ASSERT_TRUE(a.Write(1, "AAAA"));
  ASSERT_TRUE(b.Write(2, "BBBB"));
  a.Close();
  b.Close();
  RecordFile again;
  ASSERT_TRUE(again.Open(path_, 4));
  std::string bytes;
  EXPECT_EQ(again.Read(1, bytes), RecordRead::kWhole);
  EXPECT_EQ(bytes, "AAAA");
  EXPECT_EQ(again.Read(2, bytes), RecordRead::kWhole);
  EXPECT_EQ(bytes, "BBBB");
  EXPECT_EQ(again.RecordCount(), 2);
}

// Read faults for the tests below: the errors the next read calls fail with, in turn.
std::vector<int> faults;
int NextFault(const std::string&) {
  if (faults.empty()) return 0;
  int error = faults.front();
  faults.erase(faults.begin());
  return error;
}

class RecordFileRead : public RecordFileReopen {
 protected:
  void TearDown() override {
    SetRecordReadFault(nullptr);
    faults.clear();
    RecordFileReopen::TearDown();
  }
};

TEST_F(RecordFileRead, TellsAWholeRecordFromAnAbsentOneACutOneAndAFailedRead) {
  // Two whole records and half of a third.
  std::ofstream(path_, std::ios::binary) << "AAAABBBBCC";
  struct Case {
    const char* name;
    int record;
    std::vector<int> faults;  // errors of the read calls, in turn
    RecordRead found;
    std::string bytes;
  } cases[] = {
      {"whole", 2, {}, RecordRead::kWhole, "BBBB"},
      {"cut short by the end of the file", 3, {}, RecordRead::kPartial, std::string("CC\0\0", 4)},
      {"past the end", 4, {}, RecordRead::kAbsent, std::string(4, '\0')},
      {"no such record number", 0, {}, RecordRead::kAbsent, std::string(4, '\0')},
      {"an I/O error", 1, {EIO}, RecordRead::kFailed, std::string(4, '\0')},
      {"interrupted, then read", 1, {EINTR, EINTR}, RecordRead::kWhole, "AAAA"},
      {"interrupted, then an I/O error", 2, {EINTR, EIO}, RecordRead::kFailed, std::string(4, '\0')},
  };
  RecordFile f;
  ASSERT_TRUE(f.Open(path_, 4));
  SetRecordReadFault(NextFault);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    faults = c.faults;
    std::string bytes = "left from before";
    EXPECT_EQ(f.Read(c.record, bytes), c.found);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_TRUE(faults.empty());  // every fault was met by a read call
  }
  f.Close();
  std::string bytes;
  EXPECT_EQ(f.Read(1, bytes), RecordRead::kFailed);  // not open
}

TEST_F(RecordFileRead, ReadsARunOfRecordsInOneGoAsEachAlone) {
  std::ofstream(path_, std::ios::binary) << "AAAABBBBCC";
  struct Case {
    const char* name;
    int first, count;
    std::vector<int> faults;
    RecordRead found;
    std::string bytes;
  } cases[] = {
      {"every whole record", 1, 2, {}, RecordRead::kWhole, "AAAABBBB"},
      {"from the second on", 2, 1, {}, RecordRead::kWhole, "BBBB"},
      {"into the cut record", 2, 2, {}, RecordRead::kPartial, std::string("BBBBCC\0\0", 8)},
      {"past the end", 4, 3, {}, RecordRead::kAbsent, std::string(12, '\0')},
      {"none", 1, 0, {}, RecordRead::kAbsent, ""},
      {"interrupted, then read", 1, 2, {EINTR}, RecordRead::kWhole, "AAAABBBB"},
      {"an I/O error", 1, 2, {EIO}, RecordRead::kFailed, std::string(8, '\0')},
  };
  RecordFile f;
  ASSERT_TRUE(f.Open(path_, 4));
  SetRecordReadFault(NextFault);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    faults = c.faults;
    std::string bytes = "left from before";
    EXPECT_EQ(f.ReadRun(c.first, c.count, bytes), c.found);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_TRUE(faults.empty());
  }
}

TEST_F(RecordFileRead, WritesARunOfWholeRecordsInOneGoAndRefusesAnyOtherLength) {
  std::ofstream(path_, std::ios::binary) << "AAAABBBB";
  RecordFile f;
  ASSERT_TRUE(f.Open(path_, 4));
  for (const char* refused : {"", "CCC", "CCCCD", "CCCCDDDDE"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(f.WriteRun(2, refused));
  }
  EXPECT_FALSE(f.WriteRun(0, "CCCC"));
  EXPECT_TRUE(f.WriteRun(2, "CCCCDDDDEEEE"));
  std::string bytes;
  EXPECT_EQ(f.ReadRun(1, 4, bytes), RecordRead::kWhole);
  EXPECT_EQ(bytes, "AAAACCCCDDDDEEEE");
  EXPECT_TRUE(f.HasUnsyncedWrites());
}

}  // namespace
}  // namespace tk
