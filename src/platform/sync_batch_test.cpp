// Tests of batches of syncs: record files synced once at the outermost end, closed ones
// too, files overwritten in place only written out while a full sync on their file system
// flushes them, and a sync that fails reported at the end.
#include "platform/sync_batch.h"

#include <fcntl.h>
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
  const std::string kind = operation;
  const std::string name = std::filesystem::path(path).filename().string();
  if (kind == "sync") synced.push_back(name);
  if (kind == "write-out") synced.push_back(name + " written out");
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

TEST_F(SyncBatches, AFileInPlaceRidesOnAFullSyncOnlyWhileItHasNotGrown) {
  const std::string dirName = std::filesystem::path(dir_).filename().string();
  // The log as an index kit keeps it: a descriptor of its own, written in 8-byte frames.
  int log = open(Path("LOG.IDX-wal").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(log, 0);
  auto writeFrame = [&](int frame) { return pwrite(log, "FRAMES..", 8, (frame - 1) * 8) == 8; };
  RecordFile master;
  ASSERT_TRUE(master.Open(Path("A.MAS"), 8));
  auto batch = [&](bool withMaster) {
    synced.clear();
    BeginSyncBatch();
    EXPECT_TRUE(GatherSync(log, Path("LOG.IDX-wal"), GatheredSync::kInPlace));
    if (withMaster) {
      EXPECT_TRUE(master.Write(5, "RECORD"));
      EXPECT_TRUE(master.Sync());
    }
    EXPECT_TRUE(EndSyncBatch());
    return synced;
  };
  struct Step {
    const char* name;
    int logRecord;  // written first; 0: none
    bool withMaster;
    std::vector<std::string> expected;
  } steps[] = {
      {"new to the process: synced in full, with its directory", 1, true, {"LOG.IDX-wal", dirName, "A.MAS"}},
      {"overwritten in place: written out, flushed by the master's sync", 1, true,
       {"LOG.IDX-wal written out", "A.MAS"}},
      {"no full sync on its file system: synced itself", 1, false, {"LOG.IDX-wal"}},
      {"grown: synced in full", 4, true, {"LOG.IDX-wal", "A.MAS"}},
      {"in place again at its new size", 2, true, {"LOG.IDX-wal written out", "A.MAS"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.logRecord) {
      ASSERT_TRUE(writeFrame(step.logRecord));
    }
    EXPECT_EQ(batch(step.withMaster), step.expected);
  }
  // Removed and made anew: new to the process again, and the old one is let go.
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  const auto before = openFiles();
  close(log);
  ASSERT_EQ(unlink(Path("LOG.IDX-wal").c_str()), 0);
  log = open(Path("LOG.IDX-wal").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(log, 0);
  ASSERT_TRUE(writeFrame(1));
  EXPECT_EQ(batch(true), (std::vector<std::string>{"LOG.IDX-wal", dirName, "A.MAS"}));
  EXPECT_EQ(openFiles(), before);  // the new file's descriptor in place of the old one's
  close(log);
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
