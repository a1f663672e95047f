// Tests of whole-file replacement: a replaced file has its new bytes and its old
// permissions, and a write refused part-way (a full disk) or a swap that fails leaves every
// old file as it was, with no temporary file behind.
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "flow/directory_sync_fault.h"
#include "flow/file_size_limit.h"
#include "flow/test_context.h"

namespace tk {
namespace {

// The names in a directory.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Sorted because directory order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFile, NewBytesOldPermissionsNothingLeftBeside) {
  TestContext t;
  t.WriteFile("Ob2.Mas", "old contents");
  // 0640 differs both from the 0600 that mkostemp gives the temporary file and from the 0644 a new
  // file gets under a umask of 022, so a mode that was not carried over would show.
  ASSERT_EQ(chmod(t.Path("Ob2.Mas").c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(ReplaceFile(t.Path("Ob2.Mas"), "new", error)) << error;
  EXPECT_EQ(t.ReadFile("Ob2.Mas"), "new");
  struct stat st;
  ASSERT_EQ(stat(t.Path("Ob2.Mas").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A file that was not there is created.
  ASSERT_TRUE(ReplaceFile(t.Path("NEW.MAS"), std::string(10000, 'x'), error)) << error;
  EXPECT_EQ(t.ReadFile("NEW.MAS"), std::string(10000, 'x'));
  EXPECT_EQ(Names(t.dir), (std::vector<std::string>{"NEW.MAS", "Ob2.Mas"}));
  // The temporary file cannot be made in a directory that does not exist; the error still names
  // the file asked for, not the temporary one.
  EXPECT_FALSE(ReplaceFile(t.Path("no/such/dir/X.MAS"), "x", error));
  EXPECT_NE(error.find("no/such/dir/X.MAS"), std::string::npos) << error;
}

TEST(ReplaceFile, AFolderThatCannotBeSyncedAfterTheRenameIsReported) {
  for (int failure : {EIO, ENOSPC}) {
    SCOPED_TRACE(failure);
    TestContext t;
    t.WriteFile("Ob2.Mas", "old");
    t.WriteFile("OB01.MAS", "old data");
    std::string error;
    {
      FailingDirectorySyncs failing(failure);
      // The new contents are in place; the error names the folder, the file and the failure.
      EXPECT_EQ(ReplaceFileSynced(t.Path("Ob2.Mas"), "new", error), ReplaceOutcome::kNotSynced);
      EXPECT_EQ(error, "cannot sync the folder " + t.dir + " after replacing " + t.Path("Ob2.Mas") + ": " +
                           std::strerror(failure));
      EXPECT_EQ(t.ReadFile("Ob2.Mas"), "new");
      EXPECT_EQ(ReplaceFilesSynced({{t.Path("Ob2.Mas"), "newer"}, {t.Path("OB01.MAS"), "new data"}}, error),
                ReplaceOutcome::kNotSynced);
      EXPECT_EQ(error, "cannot sync the folder " + t.dir + " after replacing " + t.Path("Ob2.Mas") + " and " +
                           t.Path("OB01.MAS") + ": " + std::strerror(failure));
      EXPECT_EQ(failing.Refused(), (std::vector<std::string>{t.dir, t.dir}));  // one sync a folder
      EXPECT_EQ(t.ReadFile("OB01.MAS"), "new data");
      EXPECT_EQ(Names(t.dir), (std::vector<std::string>{"OB01.MAS", "Ob2.Mas"}));
      // Callers that only ask whether the contents are in place are told they are.
      error.clear();
      EXPECT_TRUE(ReplaceFile(t.Path("Ob2.Mas"), "newest", error));
      EXPECT_EQ(error, "");
    }
    EXPECT_EQ(ReplaceFileSynced(t.Path("Ob2.Mas"), "sound", error), ReplaceOutcome::kReplaced);
    // Refused before the swap, the file is unchanged.
    EXPECT_EQ(ReplaceFileSynced(t.Path("no/such/dir/X.MAS"), "x", error), ReplaceOutcome::kUnchanged);
  }
}

TEST(ReplaceFile, AWriteRefusedPartWayLeavesTheOldFile) {
  TestContext t;
  const std::string old(300, 'o');
  t.WriteFile("Ob2.Mas", old);
  // The 200 new bytes pass the limit of 100, so writing the temporary file fails before any
  // rename. The old file's 300 bytes were written outside the limit.
  LimitedRun run = RunWithFileSizeLimit(100, [&](std::string& said) {
    return ReplaceFile(t.Path("Ob2.Mas"), std::string(200, 'n'), said);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.said.find(t.Path("Ob2.Mas") + ": File too large"), std::string::npos) << run.said;
  EXPECT_EQ(t.ReadFile("Ob2.Mas"), old);
  EXPECT_EQ(Names(t.dir), std::vector<std::string>{"Ob2.Mas"});
}

TEST(ReplaceFiles, AllOrNothing) {
  struct Case {
    const char* name;
    long long sizeLimit;  // 0: none
    // The backup name is first created as a plain file, and a directory cannot be renamed over it.
    // This fails only after A.MAS has been swapped, so undo must bring the old A.MAS back.
    bool secondIsADirectory;
    bool replaced;
  } cases[] = {
      {"both fit", 0, false, true},
      {"the second does not fit", 1000, false, false},
      {"the second cannot be swapped in", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext t;
    t.WriteFile("A.MAS", "old a");
    if (c.secondIsADirectory) std::filesystem::create_directory(t.Path("B.MAS"));
    else t.WriteFile("B.MAS", "old b");
    // Under the limit of 1000 the 5 bytes of "new a" fit and the 5000 of B.MAS do not, so the work
    // stops while writing aside, with one temporary file to remove.
    const std::vector<FileContents> files = {{t.Path("A.MAS"), "new a"}, {t.Path("B.MAS"), std::string(5000, 'b')}};
    auto replace = [&](std::string& said) { return ReplaceFiles(files, said); };
    LimitedRun run;
    if (c.sizeLimit > 0) {
      run = RunWithFileSizeLimit(c.sizeLimit, replace);
    } else {
      // Gives the unlimited run the same status as the limited one: 0 for success, 1 for failure.
      run.status = replace(run.said) ? 0 : 1;
    }
    EXPECT_EQ(run.status, c.replaced ? 0 : 1) << run.said;
    EXPECT_EQ(t.ReadFile("A.MAS"), c.replaced ? "new a" : "old a");
    if (!c.secondIsADirectory) {
      EXPECT_EQ(t.ReadFile("B.MAS"), c.replaced ? std::string(5000, 'b') : "old b");
    }
    if (!c.replaced) {
      // The reason must name the file that failed, not the first of the set.
      EXPECT_NE(run.said.find("B.MAS"), std::string::npos) << run.said;
    }
    // The exact listing shows that neither "tk-new" nor "tk-old" files remain, on success or
    // failure.
    EXPECT_EQ(Names(t.dir), (std::vector<std::string>{"A.MAS", "B.MAS"}));
  }
}

}  // namespace
}  // namespace tk
