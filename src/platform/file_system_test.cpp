// Tests of the files seam: DOS paths with drive letters mapped to directories, names
// found whatever their case, and the operations that go through the mapping.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "flow/test_context.h"

namespace tk {
namespace {

struct FileSystemTest : testing::Test {
  TestContext shop;      // the shop directory
  TestContext elsewhere; // a directory outside it, for an absolute drive mapping
  std::unique_ptr<FileSystem> files;

  FileSystemTest() {
    HostSettings settings;
    settings.values["drive.f"] = "data";
    settings.values["drive.g"] = elsewhere.dir;
    files = std::make_unique<FileSystem>(shop.dir, settings);
    std::filesystem::create_directories(shop.Path("data/Sub"));
    shop.WriteFile("ob01.mas", "x");
    shop.WriteFile("data/Sub/File.Txt", "x");
  }
};

TEST_F(FileSystemTest, DosPathsMapToHostPaths) {
  const struct {
    std::string dos, host;
  } cases[] = {
      {"NEW.MAS", shop.dir + "/NEW.MAS"},            // no drive: the current drive C, the shop
      {"C:NEW.MAS", shop.dir + "/NEW.MAS"},          // drives not mapped are the shop directory
      {"F:DATA.MAS", shop.dir + "/data/DATA.MAS"},   // relative mapping inside the shop
      {"f:DATA.MAS", shop.dir + "/data/DATA.MAS"},
      {"G:X.IDX", elsewhere.dir + "/X.IDX"},         // absolute mapping
      {"OB01.MAS", shop.dir + "/ob01.mas"},          // an existing file of another case
      {"C:Ob01.Mas", shop.dir + "/ob01.mas"},
      {"F:SUB\\FILE.TXT", shop.dir + "/data/Sub/File.Txt"},  // each part matched on its own
      {"F:sub/file.txt", shop.dir + "/data/Sub/File.Txt"},
      {"F:SUB\\NEW.TXT", shop.dir + "/data/Sub/NEW.TXT"},
      {"F:NODIR\\NEW.TXT", shop.dir + "/data/NODIR/NEW.TXT"},
      {"F:", shop.dir + "/data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(files->HostPath(c.dos), c.host);
  }
}

TEST_F(FileSystemTest, ExistsOnlyForRegularFilesWhateverTheCase) {
  const struct {
    std::string dos;
    bool exists;
  } cases[] = {{"OB01.MAS", true},        {"ob01.mas", true},  {"F:Sub\\FILE.TXT", true}, {"F:SUB", false},
               {"F:SUB\\NONE.TXT", false}, {"G:OB01.MAS", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(files->Exists(c.dos), c.exists);
  }
}

TEST_F(FileSystemTest, RemoveAndRenameFindTheFileWhateverTheCase) {
  EXPECT_TRUE(files->Rename("OB01.MAS", "F:MOVED.MAS"));
  EXPECT_FALSE(files->Exists("OB01.MAS"));
  EXPECT_TRUE(std::filesystem::exists(shop.Path("data/MOVED.MAS")));
  EXPECT_TRUE(files->Remove("f:moved.mas"));
  EXPECT_FALSE(files->Exists("F:MOVED.MAS"));
  EXPECT_FALSE(files->Remove("F:MOVED.MAS"));
  EXPECT_FALSE(files->Rename("NONE.MAS", "OTHER.MAS"));
}

TEST_F(FileSystemTest, CurrentDriveComesFromTheHostSettings) {
  EXPECT_EQ(files->CurrentDrive(), "C");
  EXPECT_EQ(files->DriveDirectory('c'), shop.dir);
  EXPECT_EQ(files->ShopDirectory(), shop.dir);

  HostSettings settings;
  settings.values["current_drive"] = "f";
  settings.values["drive.f"] = "data";
  FileSystem onF(shop.dir, settings);
  EXPECT_EQ(onF.CurrentDrive(), "F");
  EXPECT_EQ(onF.HostPath("SUB\\FILE.TXT"), shop.dir + "/data/Sub/File.Txt");
  EXPECT_EQ(onF.HostPath("C:OB01.MAS"), shop.dir + "/ob01.mas");
}

TEST_F(FileSystemTest, ARelativeShopDirectoryIsResolvedOnce) {
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(shop.dir);
  HostSettings settings;
  settings.values["drive.f"] = "data";
  FileSystem relative("data/", settings);
  FileSystem here(".", HostSettings{});
  std::filesystem::current_path(before);  // the paths hold wherever the program goes on
  EXPECT_EQ(relative.ShopDirectory(), shop.dir + "/data");
  EXPECT_EQ(relative.HostPath("C:NEW.MAS"), shop.dir + "/data/NEW.MAS");
  EXPECT_EQ(relative.HostPath("F:SUB\\FILE.TXT"), shop.dir + "/data/data/SUB/FILE.TXT");
  EXPECT_EQ(here.HostPath("OB01.MAS"), shop.dir + "/ob01.mas");
}

TEST(NetworkFileSystem, KnowsTheSharedFileSystemsByType) {
  const struct {
    long long type;
    bool network;
  } cases[] = {
      {0x6969, true},       // NFS
      {0xFF534D42, true},   // CIFS
      {0xFE534D42, true},   // SMB2
      {0x564C, true},       // NetWare
      {0x01021997, true},   // 9P
      {0xEF53, false},      // ext4
      {0x58465342, false},  // XFS
      {0x01021994, false},  // tmpfs
      {0x9123683E, false},  // Btrfs
      {static_cast<long long>(static_cast<int32_t>(0xFF534D42)), true},  // as a signed f_type
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(IsNetworkFileSystemType(c.type), c.network);
  }
}

}  // namespace
}  // namespace tk
