// Tests of the backup: the copy of a quiet shop holds the same records and keys and passes
// the check, a copy put back is a working shop, and a folder that is not new, or that lies
// inside the shop, is refused.
#include "shop_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "counter/ticket_save.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "flow/desk_shop.h"
#include "flow/shop_consistency.h"
#include "platform/file_system.h"
#include "platform/index_kit.h"
#include "shell/start_up.h"
#include "text/text_justify.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Builds on the DeskShop fixture to back up its shop into a folder beside it, then looks at the
// result from outside: record files byte by byte, indexes key by key. NewFolder chooses the target
// and remembers it in out, which the tests use for their comparisons and TearDown removes. One
// test replaces the shop with its copy and saves a ticket there; the last one checks that a
// refused backup leaves the disk as it was.
class ShopBackup : public DeskShop {
 protected:
  void TearDown() override {
    // The base class lets go of its shop first; out stays empty in a test that never asked for a
    // folder, and then there is nothing to remove.
    DeskShop::TearDown();
    if (!out.empty()) fs::remove_all(out);
  }
  // A new folder name beside the shop's.
  std::string NewFolder(const std::string& name) {
    out = dir + "-" + name;
    // Only a leftover of an earlier run is removed here. The folder itself is not made, so a test
    // can tell whether BackupShop made it.
    fs::remove_all(out);
    return out;
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> Keys(const std::string& shop, const std::string& index) {
    FileSystem files(shop, HostSettings{});
    IndexKit kit(&files);
    int record = 0, position = 0;
    if (kit.Run("O\\C:" + index + "\\9", record, position) != 0) return {"<cannot be opened>"};
    IndexContents contents;
    kit.ReadContents(9, contents);
    std::vector<std::string> keys;
    // Key number, key text and record go into one string, so a key that leads to another record
    // counts as a difference too.
    for (const auto& k : contents.keys) keys.push_back(std::to_string(k.keyNumber) + k.key + "@" + std::to_string(k.record));
    kit.CloseAll();
    return keys;
  }

  std::string out;
};

TEST_F(ShopBackup, TheCopyOfAQuietShopHoldsItsRecordsAndKeysAndPassesTheCheck) {
  Backup backup;
  std::string error;
  ASSERT_TRUE(BackupShop(dir, NewFolder("copy"), backup, error)) << error;
  EXPECT_EQ(backup.check.findings.size(), 0u);
  // No station is at work here, so the first copy has to pass without being taken again.
  EXPECT_EQ(backup.attempts, 1);
  EXPECT_EQ(backup.indexes, 5);
  for (const char* name : {"OB01.MAS", "OB02.MAS", "OB04.TRN", "OB09.MAS", "OB13.MAS", "ObC3.Mas", "Ob1.Mas",
                           "OBJRNL.MAS", "tkhost.cfg", "OB01.MAP"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Bytes(out + "/" + name), Bytes(dir + "/" + name));
  }
  // Indexes are compared by their keys, not their bytes: a database written by SQLite's backup may
  // differ in bytes and still hold the same rows.
  for (const char* index : {"OB01.IDX", "OB02.IDX", "OB04.IDX", "OB09.IDX", "ObC3.Idx"}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Keys(out, index), Keys(dir, index));
    // These are the side files SQLite keeps next to a database; the copied index must be complete
    // without them.
    for (const char* side : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(out + "/" + index + side));
  }
  EXPECT_FALSE(fs::exists(out + "/locks"));
}

TEST_F(ShopBackup, ACopyPutBackIsAWorkingShop) {
  Backup backup;
  std::string error;
  ASSERT_TRUE(BackupShop(dir, NewFolder("copy"), backup, error)) << error;
  // The shop lost; the copy put in its place, as the manual says.
  fs::remove_all(dir);
  fs::copy(out, dir, fs::copy_options::recursive);
  Open();
  ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
  ctx->shell.OperatorId = 1;
  ctx->index.IndexKeyNumber = "1";
  // Finds the customer by key through the copied index; the record number it yields is what
  // ReadCustomer loads next.
  KeyedCommand(*ctx, "S", kCustomerMasterFile, "3426544OKB");
  ASSERT_EQ(ctx->index.IndexStatus, 0);
  ReadCustomer(*ctx, ctx->index.IndexRecord);
  ClearTicket(*ctx);
  ctx->ticket.ItemTable[1][ItemQuantity] = 1;
  ctx->ticket.ItemTable[1][CategoryNumber] = 2;
  ctx->ticket.ItemTable[1][ItemNumber] = 1;
  ctx->ticket.ItemTable[1][ItemPieces] = 1;
  ctx->ticket.ItemTable[1][ItemDepartment] = 1;
  ctx->ticket.ItemPrice[1] = *Decimal::Parse("5.95");
  ctx->ticket.DiscountRate = Decimal::FromInteger(1);
  ctx->ticket.DueStamp = "12242617";
  ctx->dropIn.Department = 1;
  EXPECT_EQ(RunUntilEnd(SaveTicket).message, "returned");
  EXPECT_NE(ctx->screen.FieldResult, "ESC");
  EXPECT_EQ(Trim(ctx->ticket.TicketNumber), "1001");
  CloseFiles(*ctx);
  CloseAllDataFiles(*ctx);
  // The files are closed and the context and seams dropped before the consistency check, so it
  // reads what the save left on disk.
  ctx.reset();
  seams.reset();
  ExpectShopConsistent(dir);
}

TEST_F(ShopBackup, AFolderInUseOrInsideTheShopIsRefused) {
  Backup backup;
  std::string error;
  fs::create_directories(NewFolder("used"));
  // A single file is enough to make the folder count as used, and it must survive the refusal
  // unchanged.
  std::ofstream(out + "/something") << "kept";
  EXPECT_FALSE(BackupShop(dir, out, backup, error));
  EXPECT_EQ(error, out + " exists and is not an empty folder: give a new folder for the copy");
  EXPECT_EQ(Bytes(out + "/something"), "kept");
  EXPECT_FALSE(BackupShop(dir, dir + "/inside", backup, error));
  EXPECT_EQ(error.rfind(dir + "/inside lies inside the shop", 0), 0u) << error;
  EXPECT_FALSE(fs::exists(dir + "/inside"));
  EXPECT_FALSE(BackupShop(dir + "/nowhere", NewFolder("copy"), backup, error));
  EXPECT_EQ(error, dir + "/nowhere holds no shop (Ob1.Mas is missing)");
  // NewFolder made no folder, so this holds only if the refusal came before BackupShop created
  // one.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace tk
