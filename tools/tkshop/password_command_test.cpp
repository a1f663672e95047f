// Tests of the password command as the owner runs it: a new password read from standard
// input or the stored one hashed, and a disk that fails after Ob2.Mas was put in place
// reported with a non-zero exit and the file to check.
#include "password_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "data/manager_password.h"
#include "flow/directory_sync_fault.h"
#include "flow/temp_shop.h"
#include "shop_files.h"

namespace tk {
namespace {

class PasswordCommandTest : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  }
  // Runs the command with the given standard input; its exit status, standard error in said.
  int Run(bool hashExisting, const std::string& input, std::string& said) {
    std::istringstream typed(input);
    std::streambuf* saved = std::cin.rdbuf(typed.rdbuf());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = PasswordCommand(dir, hashExisting);
    std::fflush(stdout);
    said = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    std::cin.rdbuf(saved);
    return status;
  }
  // The password field of record 1 of Ob2.Mas.
  std::string Stored() const {
    const std::string record = FileBytes("Ob2.Mas").substr(0, kStationFileRecordLength);
    const size_t first = record.find(',');
    return record.substr(first + 1, record.find(',', first + 1) - first - 1);
  }
  // Ob2.Mas with a plain password in its first record, as a shop may have it from before.
  void StorePlain(const std::string& password) {
    std::string record;
    ASSERT_TRUE(StationFileRecord("2," + password + ",0", record));
    WriteFile("Ob2.Mas", record + FileBytes("Ob2.Mas").substr(kStationFileRecordLength));
  }
};

TEST_F(PasswordCommandTest, SetsTheHashOfTheTypedPasswordCountedInTheCountersCharacters) {
  std::string said;
  EXPECT_EQ(Run(false, "Jürgen12\n", said), 0) << said;  // eight characters, nine bytes of UTF-8
  EXPECT_TRUE(CheckManagerPassword("J\x9A" "RGEN12", Stored()));
  EXPECT_EQ(Run(false, "Jürgen123\n", said), 1);
  EXPECT_NE(said.find("longer than the 8 characters"), std::string::npos) << said;
  EXPECT_EQ(Run(false, "snow\xE2\x98\x83\n", said), 1);
  EXPECT_NE(said.find("could never be typed there; Ob2.Mas was left as it was"), std::string::npos) << said;
  EXPECT_TRUE(CheckManagerPassword("J\x9A" "RGEN12", Stored()));
}

TEST_F(PasswordCommandTest, AFolderThatCannotBeSyncedAfterwardsIsReportedWithTheFileToCheck) {
  const struct {
    const char* name;
    int failure;
    bool hashExisting;
  } cases[] = {{"new password, EIO", EIO, false},
               {"new password, ENOSPC", ENOSPC, false},
               {"stored password hashed, EIO", EIO, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    StorePlain("SECRET");
    std::string said;
    int status = 0;
    {
      FailingDirectorySyncs failing(c.failure);
      status = Run(c.hashExisting, "mop3\n", said);
    }
    EXPECT_EQ(status, 1) << said;
    const std::string file = dir + "/Ob2.Mas";
    EXPECT_NE(said.find("tkshop: cannot sync the folder " + dir + " after replacing " + file + ": " +
                        std::strerror(c.failure) + "; the new password is in place, but a power cut may bring "
                        "back the old one: check " + file),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("left as it was"), std::string::npos) << said;
    // The new one is in place meanwhile.
    EXPECT_TRUE(CheckManagerPassword(c.hashExisting ? "SECRET" : "MOP3", Stored()));
  }
}

}  // namespace
}  // namespace tk
