// Tests of the durable file operations: whole replacement leaving nothing aside, copies,
// renames and removals, and the hook that sees each operation in turn.
#include "platform/durable_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tk {
namespace {

std::vector<std::string> seen;
void Record(const char* operation, const std::string& path) {
  seen.push_back(std::string(operation) + " " + std::filesystem::path(path).filename().string());
}

class DurableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-durable-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    seen.clear();
    SetFileOperationHook(Record);
  }
  void TearDown() override {
    SetFileOperationHook(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

TEST_F(DurableFiles, ReplaceWritesAsideThenRenamesKeepingTheMode) {
  std::ofstream(Path("A.MAS")) << "old";
  chmod(Path("A.MAS").c_str(), 0640);
  ASSERT_TRUE(ReplaceFileDurably(Path("A.MAS"), std::string("new\0bytes", 9)));
  EXPECT_EQ(Bytes("A.MAS"), std::string("new\0bytes", 9));
  struct stat st;
  ASSERT_EQ(stat(Path("A.MAS").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"A.MAS"});
  std::string leaf = std::filesystem::path(dir).filename().string();
  EXPECT_EQ(seen, (std::vector<std::string>{"write A.MAS.tk-new", "sync A.MAS.tk-new", "rename A.MAS", "sync " + leaf}));
  // A directory that is not there: nothing is written and false comes back.
  EXPECT_FALSE(ReplaceFileDurably(Path("NONE/B.MAS"), "x"));
}

TEST_F(DurableFiles, CopyRenameAndRemove) {
  std::ofstream(Path("J.MAS"), std::ios::binary) << "journal";
  ASSERT_TRUE(CopyFileDurably(Path("J.MAS"), Path("J.BAK")));
  EXPECT_EQ(Bytes("J.BAK"), "journal");
  EXPECT_FALSE(CopyFileDurably(Path("NONE.MAS"), Path("N.BAK")));
  EXPECT_FALSE(IsExistingFile(Path("N.BAK")));
  ASSERT_TRUE(RenameDurably(Path("J.BAK"), Path("J.MAS")));
  EXPECT_EQ(Names(), std::vector<std::string>{"J.MAS"});
  EXPECT_FALSE(RenameDurably(Path("J.BAK"), Path("J.MAS")));
  EXPECT_TRUE(RemoveDurably(Path("J.MAS")));
  EXPECT_TRUE(RemoveDurably(Path("J.MAS")));  // already gone
  EXPECT_FALSE(IsExistingFile(Path("J.MAS")));
  EXPECT_FALSE(IsExistingFile(dir));
}

}  // namespace
}  // namespace tk
