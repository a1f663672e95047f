// Tests of batches of syncs: record files synced once at the outermost end, closed ones
// too, and a sync that fails reported at the end.
#include "platform/sync_batch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/durable_files.h"
#include "platform/record_file.h"

namespace tk {
namespace {

std::vector<std::string> synced;
void Record(const char* operation, const std::string& path) {
  if (std::string(operation) == "sync") synced.push_back(std::filesystem::path(path).filename().string());
}

class SyncBatches : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-sync-batch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Files that exist already: a new one would have its directory synced as well.
    for (const char* name : {"A.MAS", "B.MAS"}) {
      RecordFile f;
      ASSERT_TRUE(f.Open(Path(name), 8));
      ASSERT_TRUE(f.Write(1, "FIRST"));
    }
    synced.clear();
    SetFileOperationHook(Record);
  }
  void TearDown() override {
    SetFileOperationHook(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(SyncBatches, TheOutermostEndSyncsEachFileOnceEvenAfterItsClose) {
  RecordFile a, b;
  ASSERT_TRUE(a.Open(Path("A.MAS"), 8));
  ASSERT_TRUE(b.Open(Path("B.MAS"), 8));
  BeginSyncBatch();
  ASSERT_TRUE(a.Write(2, "TICKET"));
  ASSERT_TRUE(a.Sync());
  BeginSyncBatch();
  ASSERT_TRUE(b.Write(2, "POSTED"));
  b.Close();  // closing syncs: left to the batch too
  ASSERT_TRUE(a.Write(3, "AGAIN"));
  ASSERT_TRUE(a.Sync());
  EXPECT_TRUE(EndSyncBatch());
  EXPECT_TRUE(synced.empty());
  EXPECT_TRUE(a.HasUnsyncedWrites());  // a power cut now would lose it
  EXPECT_TRUE(EndSyncBatch());
  EXPECT_EQ(synced, (std::vector<std::string>{"A.MAS", "B.MAS"}));
  EXPECT_FALSE(a.HasUnsyncedWrites());
  // Outside a batch a sync is done at once again.
  ASSERT_TRUE(a.Write(4, "ALONE"));
  ASSERT_TRUE(a.Sync());
  EXPECT_EQ(synced.back(), "A.MAS");
  EXPECT_FALSE(SyncBatchOpen());
}

TEST_F(SyncBatches, ANewFileHasItsDirectorySyncedAtTheEnd) {
  BeginSyncBatch();
  RecordFile f;
  ASSERT_TRUE(f.Open(Path("NEW.MAS"), 8));
  ASSERT_TRUE(f.Write(1, "NEW"));
  f.Close();
  EXPECT_TRUE(synced.empty());
  EXPECT_TRUE(EndSyncBatch());
  EXPECT_EQ(synced, (std::vector<std::string>{"NEW.MAS", std::filesystem::path(dir_).filename().string()}));
}

TEST_F(SyncBatches, ASyncThatFailsIsReportedAtTheEnd) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_FALSE(GatherSync(pipeEnds[0], "pipe"));  // no batch open
  BeginSyncBatch();
  EXPECT_TRUE(GatherSync(pipeEnds[0], "pipe"));  // a pipe cannot be synced
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_FALSE(EndSyncBatch());
  EXPECT_TRUE(EndSyncBatch());  // no batch open: nothing to do
}

}  // namespace
}  // namespace tk
