// Tests of record files opened again after a close: whatever is at the path then is what
// the new open reads and writes, even though the closed file's descriptor is kept.
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
    std::string after;   // the file's bytes once that open wrote record 2
  } cases[] = {
      {"unchanged", [](const std::string&, const std::string&) {}, "AAAA", "AAAAZZZZ"},
      {"replaced by a rename",
       [](const std::string& path, const std::string& dir) {
         std::ofstream(dir + "/new", std::ios::binary) << "BBBB";
         std::filesystem::rename(dir + "/new", path);
       },
       "BBBB", "BBBBZZZZ"},
      {"removed", [](const std::string& path, const std::string&) { std::filesystem::remove(path); },
       std::string(4, '\0'), std::string(4, '\0') + "ZZZZ"},
      {"rewritten in place",
       [](const std::string& path, const std::string&) { std::ofstream(path, std::ios::binary) << "CCCC"; }, "CCCC",
       "CCCCZZZZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    WriteOne(path_, "AAAA");
    c.change(path_, dir_);
    RecordFile f;
    ASSERT_TRUE(f.Open(path_, 4));
    EXPECT_EQ(f.Read(1), c.before);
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
  EXPECT_EQ(again.Read(1), "AAAA");
  EXPECT_EQ(again.Read(2), "BBBB");
  EXPECT_EQ(again.RecordCount(), 2);
}

}  // namespace
}  // namespace tk
