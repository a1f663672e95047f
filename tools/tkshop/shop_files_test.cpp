// Tests of the shop tool's writers of configuration files under a full disk: the manager
// password and a new shop either land whole or leave the directory as it was.
#include "shop_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "data/manager_password.h"
#include "flow/file_size_limit.h"
#include "flow/temp_shop.h"

namespace tk {
namespace {

class ShopFiles : public TempShop {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ShopFiles, PasswordOnAFullDiskLeavesOb2MasAsItWas) {
  std::string error;
  ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  const std::string before = FileBytes("Ob2.Mas");
  ASSERT_EQ(before.size(), 3u * kStationFileRecordLength);
  LimitedRun run =
      RunWithFileSizeLimit(100, [&](std::string& said) { return SetManagerPassword(dir, "NEWPASS", said); });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.said.find("Ob2.Mas: File too large"), std::string::npos) << run.said;
  EXPECT_EQ(FileBytes("Ob2.Mas"), before);
  // With room it is replaced, the station count and device records kept.
  ASSERT_TRUE(SetManagerPassword(dir, "newpass", error)) << error;
  const std::string after = FileBytes("Ob2.Mas");
  EXPECT_NE(after.substr(0, kStationFileRecordLength), before.substr(0, kStationFileRecordLength));
  EXPECT_EQ(after.substr(0, 6), "2,$A2$");
  EXPECT_EQ(after.substr(kStationFileRecordLength), before.substr(kStationFileRecordLength));
}

TEST_F(ShopFiles, APasswordIsStoredAsTheCounterWillCompareIt) {
  std::string error;
  ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  auto stored = [&] {
    std::string record = FileBytes("Ob2.Mas").substr(0, kStationFileRecordLength);
    size_t first = record.find(',');
    return record.substr(first + 1, record.find(',', first + 1) - first - 1);
  };
  // Characters the counter's password field cannot take are refused; Ob2.Mas stays.
  const std::string before = FileBytes("Ob2.Mas");
  for (const char* untypeable : {"snow\xE2\x98\x83", "\xC5\x81" "ódź", "tilde~"}) {
    SCOPED_TRACE(untypeable);
    EXPECT_FALSE(SetManagerPassword(dir, untypeable, error));
    EXPECT_NE(error.find("could never be typed there"), std::string::npos) << error;
    EXPECT_EQ(FileBytes("Ob2.Mas"), before);
  }
  ASSERT_TRUE(SetManagerPassword(dir, " mop2 ", error)) << error;
  EXPECT_TRUE(CheckManagerPassword("MOP2", stored()));
  // Accented letters are typed in the code page and compared upper-cased there: é as É.
  ASSERT_TRUE(SetManagerPassword(dir, "caf\xC3\xA9", error)) << error;
  EXPECT_TRUE(CheckManagerPassword("CAF\x90", stored()));
  EXPECT_TRUE(CheckManagerPassword("caf\x82", stored()));
  EXPECT_FALSE(CheckManagerPassword("CAFE", stored()));
  // A plain value written by hand in lower case is hashed in the form it is compared in.
  std::string record;
  ASSERT_TRUE(StationFileRecord("2,secret,0", record));
  WriteFile("Ob2.Mas", record + before.substr(kStationFileRecordLength));
  ASSERT_TRUE(SetManagerPassword(dir, "", error)) << error;
  EXPECT_TRUE(CheckManagerPassword("Secret", stored()));
  // A damaged hash cannot be hashed again: the message says how to set a new password.
  ASSERT_TRUE(StationFileRecord("2,$A2$damaged,0", record));
  WriteFile("Ob2.Mas", record + before.substr(kStationFileRecordLength));
  EXPECT_FALSE(SetManagerPassword(dir, "", error));
  EXPECT_NE(error.find("is a damaged hash; set a new one with: tkshop password"), std::string::npos) << error;
  ASSERT_TRUE(SetManagerPassword(dir, "NEW", error)) << error;
  EXPECT_TRUE(CheckManagerPassword("new", stored()));
}

TEST_F(ShopFiles, InitOnAFullDiskLeavesNoHalfShopAndCanBeRunAgain) {
  WriteFile("notes.txt", "the owner's own file");
  // Room for the configuration files, not for the 51200 bytes of the category file.
  LimitedRun run = RunWithFileSizeLimit(40000, [&](std::string& said) { return WriteDemoConfiguration(dir, said); });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.said.find("OBP1.MAS"), std::string::npos) << run.said;
  EXPECT_EQ(Names(), std::vector<std::string>{"notes.txt"});
  std::string error;
  EXPECT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  EXPECT_EQ(FileBytes("notes.txt"), "the owner's own file");
  EXPECT_EQ(FileBytes("OBP1.MAS").size(), 100u * 512);
}

}  // namespace
}  // namespace tk
