// Tests of when written records reach stable storage: at the end of each record update
// protocol, at the end of a group of writes, at close; and the saved hook after each. And
// of reads: a record not in the file yet is none, a read that fails ends the program or
// refuses the rewrite, never an empty record.
#include "station/data_files.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "flow/test_context.h"
#include "station/station.h"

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
  std::string bytes;
  EXPECT_EQ(file.Read(2, bytes), RecordRead::kWhole);
  EXPECT_EQ(bytes.substr(0, 6), "RECORD");
  EXPECT_EQ(file.Read(1, bytes), RecordRead::kWhole);
  EXPECT_EQ(bytes, std::string(16, '\0'));
  EXPECT_TRUE(file.Sync());  // nothing written: nothing to do
}

int FailEveryRead(const std::string&) { return EIO; }

struct DataFileReads : testing::Test {
  TestContext shop;
  Context& ctx = shop.ctx;
  void SetUp() override {
    shop.WriteFile("OB02.MAS", "TICKET ONE" + std::string(246, ' '));
    ASSERT_TRUE(OpenRandomFile(ctx, 2, "C:OB02.MAS", 256));
  }
  void TearDown() override { SetRecordReadFault(nullptr); }
};

TEST_F(DataFileReads, ARecordNotYetInTheFileIsNoneAndAFailedReadEndsTheProgram) {
  EXPECT_EQ(ReadRecord(ctx, 2, 1).substr(0, 10), "TICKET ONE");
  EXPECT_EQ(ReadRecord(ctx, 2, 2), std::string(256, '\0'));  // about to be appended
  EXPECT_EQ(ReadRecord(ctx, 7, 1), "");                      // no file 7 open
  SetRecordReadFault(FailEveryRead);
  shop.console.PushKeys({"27"});
  ProgramEnd end = RunUntilEnd([&] { ReadRecord(ctx, 2, 1); });
  EXPECT_EQ(end.exitStatus, 1);
  EXPECT_EQ(end.message, " * Read Error In C:OB02.MAS Record 1 * ");
  EXPECT_NE(shop.console.Row(22).find(" * Read Error In C:OB02.MAS Record 1 * "), std::string::npos);
  EXPECT_EQ(shop.console.KeysLeft(), 0);  // Esc was awaited
  // The readers of the masters go the same way: a ticket is never read as an empty one.
  shop.console.PushKeys({"27"});
  end = RunUntilEnd([&] { ReadTicket(ctx, 1); });
  EXPECT_EQ(end.message, " * Read Error In C:OB02.MAS Record 1 * ");
}

TEST_F(DataFileReads, ARewriteOfARecordThatCannotBeReadWritesNothing) {
  const auto fill = [](std::string& bytes) {
    bytes.replace(0, 6, "AGAIN ");
    return true;
  };
  SetRecordReadFault(FailEveryRead);
  EXPECT_FALSE(RewriteRecord(ctx, 2, 1, 1, fill));
  SetRecordReadFault(nullptr);
  CloseDataFile(ctx, 2);
  EXPECT_EQ(shop.ReadFile("OB02.MAS"), "TICKET ONE" + std::string(246, ' '));
  // A record past the end is a new one: it is written from zero bytes.
  ASSERT_TRUE(OpenRandomFile(ctx, 2, "C:OB02.MAS", 256));
  EXPECT_TRUE(RewriteRecord(ctx, 2, 2, 2, fill));
  CloseDataFile(ctx, 2);
  EXPECT_EQ(shop.ReadFile("OB02.MAS").substr(256), "AGAIN " + std::string(250, '\0'));
}

}  // namespace
}  // namespace tk
