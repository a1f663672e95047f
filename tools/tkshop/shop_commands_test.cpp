// Tests of the check, rebuild and backup commands as the owner runs them: --help, wrong
// arguments, a directory that holds no shop, and the exit status and report of each.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "flow/desk_shop.h"
#include "shop_backup.h"
#include "shop_check.h"
#include "shop_rebuild.h"

namespace tk {
namespace {

using Command = std::function<int(const std::vector<std::string>&)>;

class ShopCommands : public DeskShop {
 protected:
  void TearDown() override {
    DeskShop::TearDown();
    std::filesystem::remove_all(dir + "-copy");
  }
  // Runs a command; its exit status, with what it printed in said and its errors in told.
  int Run(const Command& command, const std::vector<std::string>& arguments) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = command(arguments);
    told = testing::internal::GetCapturedStderr();
    said = testing::internal::GetCapturedStdout();
    return status;
  }
  std::string said, told;
};

TEST_F(ShopCommands, EachCommandsHelpWrongArgumentsAndAFolderWithoutAShop) {
  const struct {
    const char* name;
    Command command;
    std::vector<std::string> wrong;
    std::vector<std::string> noShop;
  } cases[] = {
      {"check", CheckCommand, {}, {"/nowhere"}},
      {"rebuild", RebuildCommand, {}, {"/nowhere"}},
      {"backup", BackupCommand, {"/nowhere"}, {"/nowhere", "/tmp/never-made"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.command, {"--help"}), 0);
    EXPECT_EQ(said.rfind(std::string("usage: tkshop ") + c.name + " DIR", 0), 0u) << said;
    EXPECT_EQ(Run(c.command, c.wrong), 2);
    EXPECT_EQ(told.rfind(std::string("usage: tkshop ") + c.name, 0), 0u) << told;
    EXPECT_EQ(Run(c.command, {"--all", dir}), 2);
    EXPECT_EQ(Run(c.command, c.noShop), 1);
    EXPECT_EQ(told, "tkshop: /nowhere holds no shop (Ob1.Mas is missing)\n");
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/never-made"));
}

TEST_F(ShopCommands, ExitStatusAndReportOfASoundAndOfADamagedShop) {
  EXPECT_EQ(Run(CheckCommand, {dir}), 0);
  EXPECT_EQ(said.rfind("Shop check of " + dir + "\n", 0), 0u) << said;
  EXPECT_NE(said.find("  C:OB02.MAS  ticket master: 9 records, 9 keyed; index C:OB02.IDX sound\n"), std::string::npos)
      << said;
  EXPECT_EQ(said.substr(said.size() - 23), "Every invariant holds.\n");
  EXPECT_EQ(Run(BackupCommand, {dir, dir + "-copy"}), 0);
  EXPECT_EQ(said.rfind("Backup of " + dir + " written to " + dir + "-copy: 30 files (5 indexes and their maps)", 0), 0u)
      << said;
  EXPECT_EQ(Run(BackupCommand, {dir, dir + "-copy"}), 1);
  EXPECT_EQ(told, "tkshop: " + dir + "-copy exists and is not an empty folder: give a new folder for the copy\n");

  std::filesystem::resize_file(dir + "/OB04.TRN", 256 * 12);
  EXPECT_EQ(Run(CheckCommand, {dir}), 1);
  EXPECT_NE(said.find("3 findings:\n  C:OB04.IDX records 13-14: keys lead past the end of C:OB04.TRN"), std::string::npos)
      << said;
  EXPECT_EQ(said.substr(said.size() - 28), "The shop is not consistent.\n");
  EXPECT_EQ(Run(RebuildCommand, {dir, "OB99.MAS"}), 1);
  EXPECT_EQ(told.rfind("tkshop: OB99.MAS is no keyed file of the shop", 0), 0u) << told;
  EXPECT_EQ(Run(RebuildCommand, {dir, "ob04.trn"}), 0);
  EXPECT_EQ(said, "C:OB04.IDX rebuilt from C:OB04.TRN: 12 records keyed\ntkshop check " + dir +
                      " tells whether everything else holds\n");
  // The postings lost with the end of the file are still missing from their tickets' history.
  EXPECT_EQ(Run(CheckCommand, {dir}), 1);
  EXPECT_NE(said.find("has no drop-in posting"), std::string::npos) << said;
}

}  // namespace
}  // namespace tk
