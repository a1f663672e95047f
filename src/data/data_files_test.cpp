// Tests of when written records reach stable storage: at the end of each record update
// protocol, at the end of a group of writes, at close; and the saved hook after each.
#include "data/data_files.h"

#include <gtest/gtest.h>

#include "data/record_fields.h"
#include "devices/station.h"
#include "flow/test_context.h"

namespace tk {
namespace {

struct DataFileSyncs : testing::Test {
  TestContext shop;
  Context& ctx = shop.ctx;
  int saved = 0;  // times the saved hook was called

  void SetUp() override {
    ASSERT_TRUE(OpenRandomFile(ctx, 2, "C:OB02.MAS", 256));
    ASSERT_TRUE(OpenRandomFile(ctx, 4, "C:OB04.TRN", 64));
    ctx.files.afterSaved = [this] { ++saved; };
  }
  bool Unsynced(int fileNumber) { return DataFile(ctx, fileNumber)->file.HasUnsyncedWrites(); }
};

TEST_F(DataFileSyncs, EachRecordUpdateProtocolEndsWithTheRecordSaved) {
  struct Case {
    const char* protocol;
    std::function<bool()> write;
  };
  const Case cases[] = {
      {"write under lock", [&] { return WriteRecordUnderLock(ctx, 2, 1, "TICKET", 1); }},
      {"rewrite", [&] {
         return RewriteRecord(ctx, 2, 1, 1, [](std::string& bytes) {
           bytes.replace(0, 5, "AGAIN");
           return true;
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    saved = 0;
    ASSERT_TRUE(c.write());
    EXPECT_FALSE(Unsynced(2));
    EXPECT_EQ(saved, 1);
  }
  // A plain write is not saved until something syncs it.
  ASSERT_TRUE(WriteRecord(ctx, 4, 3, "POSTED"));
  EXPECT_TRUE(Unsynced(4));
  EXPECT_TRUE(SaveRecordWrites(ctx, 4));
  EXPECT_FALSE(Unsynced(4));
  EXPECT_FALSE(SaveRecordWrites(ctx, 9));  // no file open under that number
}

TEST_F(DataFileSyncs, AGroupSavesItsWritesOnceAtItsEnd) {
  {
    RecordSyncGroup group(ctx);
    ASSERT_TRUE(WriteRecordUnderLock(ctx, 2, 1, "TICKET", 1));
    {
      RecordSyncGroup inner(ctx);
      ASSERT_TRUE(WriteRecord(ctx, 4, 1, "POSTED"));
      ASSERT_TRUE(SaveRecordWrites(ctx, 4));
      EXPECT_TRUE(inner.End());
    }
    EXPECT_TRUE(Unsynced(2));
    EXPECT_TRUE(Unsynced(4));
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(group.End());
    EXPECT_FALSE(Unsynced(2));
    EXPECT_FALSE(Unsynced(4));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(group.End());  // a second End does nothing
    EXPECT_EQ(saved, 1);
  }
  // A group left without End still saves what it wrote.
  {
    RecordSyncGroup group(ctx);
    ASSERT_TRUE(WriteRecordUnderLock(ctx, 2, 2, "SECOND", 2));
  }
  EXPECT_FALSE(Unsynced(2));
  EXPECT_EQ(saved, 2);
  // After the groups, each protocol saves on its own again.
  ASSERT_TRUE(WriteRecordUnderLock(ctx, 2, 3, "THIRD", 3));
  EXPECT_FALSE(Unsynced(2));
  EXPECT_EQ(saved, 3);
}

TEST(RecordFile, ClosingSyncsWhatWasWrittenAndANewFileGetsItsName) {
  TestContext shop;
  RecordFile file;
  const std::string path = shop.dir + "/NEW.DAT";
  ASSERT_TRUE(file.Open(path, 16));
  EXPECT_FALSE(file.HasUnsyncedWrites());
  ASSERT_TRUE(file.Write(2, "RECORD"));
  EXPECT_TRUE(file.HasUnsyncedWrites());
  EXPECT_EQ(file.RecordCount(), 2);
  file.Close();
  ASSERT_TRUE(file.Open(path, 16));
  EXPECT_EQ(file.Read(2).substr(0, 6), "RECORD");
  EXPECT_EQ(file.Read(1), std::string(16, '\0'));
  EXPECT_TRUE(file.Sync());  // nothing written: nothing to do
}

}  // namespace
}  // namespace tk
