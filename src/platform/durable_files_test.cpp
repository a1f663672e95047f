// Tests of the durable file operations: copies, renames and removals, the hook that sees
// each operation in turn, a whole-file replacement's too, and the fault that refuses one.
#include "platform/durable_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/file_replace.h"
#include "platform/record_file.h"

namespace tk {
namespace {

// Runs the durable operations on real files in a fresh temporary directory for each test and
// judges them by what is left there. A hook given to the operations layer appends one text per
// operation to this list, which is how the first test checks order as well as outcome. The list
// outlives a single test, so the fixture empties it before installing the hook and takes the hook
// out again before deleting the directory.
std::vector<std::string> seen;
void Record(const char* operation, const std::string& path) {
  // Only the last path part is kept, so the expected texts need not contain the random directory.
  std::string name = std::filesystem::path(path).filename().string();
  // A replacement's temporary file has a unique tail.
  if (name.rfind(".A.MAS.tk-new-", 0) == 0) name = ".A.MAS.tk-new-*";
  seen.push_back(std::string(operation) + " " + name);
}

class DurableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name in place of the X's.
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
    // A file that cannot be opened reads as empty, so this alone does not tell a missing file from
    // an empty one.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes whole lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

TEST_F(DurableFiles, TheHookSeesEachOperationOfAReplacement) {
  std::ofstream(Path("A.MAS")) << "old";
  std::string error;
  ASSERT_TRUE(ReplaceFile(Path("A.MAS"), "new", error)) << error;
  std::string leaf = std::filesystem::path(dir).filename().string();
  // The temporary file is synced before the rename, so the new name never stands for contents not
  // yet on disk; the directory sync then makes the rename itself last.
  EXPECT_EQ(seen, (std::vector<std::string>{"write .A.MAS.tk-new-*", "sync .A.MAS.tk-new-*", "rename A.MAS",
                                            "sync " + leaf}));
  // What a replacement stopped half way leaves beside the file goes; the file stays.
  std::ofstream(Path(".A.MAS.tk-new-x1y2z3")) << "half";
  // The clean-up matches the prefix ".A.MAS.tk-new-", so this one has to survive.
  std::ofstream(Path(".B.MAS.tk-new-x1y2z3")) << "another file's";
  RemoveLeftAsideFiles(Path("A.MAS"));
  EXPECT_EQ(Names(), (std::vector<std::string>{".B.MAS.tk-new-x1y2z3", "A.MAS"}));
  EXPECT_EQ(Bytes("A.MAS"), "new");
}

TEST_F(DurableFiles, CopyRenameAndRemove) {
  std::ofstream(Path("J.MAS"), std::ios::binary) << "journal";
  ASSERT_TRUE(CopyFileDurably(Path("J.MAS"), Path("J.BAK")));
  EXPECT_EQ(Bytes("J.BAK"), "journal");
  EXPECT_FALSE(CopyFileDurably(Path("NONE.MAS"), Path("N.BAK")));
  EXPECT_FALSE(IsExistingFile(Path("N.BAK")));
  ASSERT_TRUE(CopyFile(Path("J.MAS"), Path("J.TMP")));
  EXPECT_EQ(Bytes("J.TMP"), "journal");
  EXPECT_FALSE(CopyFile(Path("NONE.MAS"), Path("N.TMP")));
  ASSERT_TRUE(RenameOver(Path("J.TMP"), Path("J.MAS")));
  ASSERT_TRUE(RemoveDurably(Path("J.BAK")));
  // J.TMP was renamed away and J.BAK removed. The full listing also shows that the failed copy
  // left no N.TMP.
  EXPECT_EQ(Names(), std::vector<std::string>{"J.MAS"});
  EXPECT_FALSE(RenameOver(Path("J.TMP"), Path("J.MAS")));
  EXPECT_TRUE(RemoveDurably(Path("J.MAS")));
  EXPECT_TRUE(RemoveDurably(Path("J.MAS")));  // already gone
  EXPECT_FALSE(IsExistingFile(Path("J.MAS")));
  // A directory exists but does not count as a file.
  EXPECT_FALSE(IsExistingFile(dir));
}

// The fault refuses the operations of one kind; everything before it is done.
std::string refusedKind;
int refusedError = 0;
std::vector<std::string> asked;
int Refuse(const char* operation, const std::string& path) {
  asked.push_back(std::string(operation) + " " + std::filesystem::path(path).filename().string());
  return refusedKind == operation ? refusedError : 0;
}

TEST_F(DurableFiles, AFaultRefusesTheOperationWithItsErrorAndLeavesTheFileAsItWas) {
  const struct {
    const char* kind;
    int error;
    const char* recordLeft;    // the record file after "new" written over "old" and synced
    bool recordSaved;          // whether that write and sync said so
    const char* replacedLeft;  // A.MAS after a replacement of "old" by "new"
    bool removeSaid;           // what the removal of R.MAS answered
    bool removed;              // whether R.MAS is gone
  } cases[] = {
      {"write", ENOSPC, "old", false, "old", true, true},
      {"sync", EIO, "new", false, "old", false, true},  // the directory's sync refused too
      {"rename", EIO, "new", true, "old", true, true},
      {"remove", EIO, "new", true, "new", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    refusedKind = c.kind;
    refusedError = c.error;
    asked.clear();
    std::ofstream(Path("R.MAS"), std::ios::binary | std::ios::trunc) << "old";
    std::ofstream(Path("A.MAS"), std::ios::binary | std::ios::trunc) << "old";
    SetFileOperationFault(Refuse);
    {
      RecordFile file;
      ASSERT_TRUE(file.Open(Path("R.MAS"), 3));
      errno = 0;
      const bool saved = file.Write(1, "new") && file.Sync();
      EXPECT_EQ(saved, c.recordSaved);
      if (!saved) {
        EXPECT_EQ(errno, c.error);
      }
    }
    std::string error;
    const bool replaced = ReplaceFile(Path("A.MAS"), "new", error);
    EXPECT_EQ(replaced, std::string(c.replacedLeft) == "new") << error;
    if (!replaced) {
      EXPECT_NE(error.find(std::strerror(c.error)), std::string::npos) << error;
    }
    SetFileOperationFault(nullptr);
    EXPECT_EQ(Bytes("R.MAS"), c.recordLeft);
    EXPECT_EQ(Bytes("A.MAS"), c.replacedLeft);
    SetFileOperationFault(Refuse);
    errno = 0;
    const bool removeSaid = RemoveDurably(Path("R.MAS"));
    SetFileOperationFault(nullptr);
    EXPECT_EQ(removeSaid, c.removeSaid);
    if (!removeSaid) {
      EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(IsExistingFile(Path("R.MAS")), !c.removed);
    // Nothing of a refused replacement is left beside the file.
    const std::vector<std::string> left =
        c.removed ? std::vector<std::string>{"A.MAS"} : std::vector<std::string>{"A.MAS", "R.MAS"};
    EXPECT_EQ(Names(), left);
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const std::string& a) { return a.rfind(c.kind, 0) == 0; }));
  }
}

}  // namespace
}  // namespace tk
