// Tests of the import commands as the owner runs them: a disk that fails after the new
// files were put in place gives a non-zero exit and a message that names the files to
// check, never a report of success.
#include "book_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "flow/directory_sync_fault.h"
#include "flow/temp_shop.h"
#include "price_book.h"
#include "shop_files.h"

namespace tk {
namespace {

class BookCommands : public TempShop {
 protected:
  void SetUp() override {
    TempShop::SetUp();
    std::string error;
    ASSERT_TRUE(WriteDemoConfiguration(dir, error)) << error;
  }
  // Runs a command; its exit status, and what it wrote to standard error in said (what it
  // reports on standard output is dropped).
  int Run(const std::function<int()>& command, std::string& said) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = command();
    std::fflush(stdout);
    said = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return status;
  }
};

TEST_F(BookCommands, AFolderThatCannotBeSyncedAfterAnImportIsReportedWithTheFilesToCheck) {
  std::string prices, error;
  ASSERT_TRUE(ExportPriceBook(dir, prices, error)) << error;
  const size_t price = prices.find(",12.95,");
  ASSERT_NE(price, std::string::npos);
  prices.replace(price, 7, ",13.95,");
  const std::string customers = std::string("Code,Last Name,First Name,Address 1,Address 2,City,State,Postal Code,"
                                            "Route,Type,Account Group,Class,Rep,Store,Tax Code,Credit Code,"
                                            "Reference,Last Visit,Balance,Charges,Sales To Date,Pieces To Date\r\n") +
                                "5551000NEW,NEWMAN,ANN,,,,,,,C,,,,,,,,,,,,\r\n";
  struct Case {
    const char* name;
    int failure;
    std::string csv;
    std::function<int(const std::string& dir, const std::string& file)> command;
    std::vector<std::string> files;  // replaced, to be checked
    std::string done;
  } cases[] = {
      {"prices, EIO", EIO, prices, ImportPricesCommand, {"OBP1.MAS"}, "1 records changed"},
      {"prices, ENOSPC", ENOSPC, prices, ImportPricesCommand, {"OBP1.MAS"}, "1 records changed"},
      {"customers, EIO", EIO, customers, ImportCustomersCommand, {"OB01.MAS", "OB01.IDX"}, "1 customers added"},
      {"customers, ENOSPC", ENOSPC, customers, ImportCustomersCommand, {"OB01.MAS", "OB01.IDX"},
       "1 customers added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteFile("import.csv", c.csv);
    std::string said;
    int status = 0;
    {
      FailingDirectorySyncs failing(c.failure);
      status = Run([&] { return c.command(dir, dir + "/import.csv"); }, said);
    }
    EXPECT_EQ(status, 1) << said;
    std::string replaced;
    for (const std::string& file : c.files) replaced += (replaced.empty() ? "" : " and ") + dir + "/" + file;
    EXPECT_NE(said.find("cannot sync the folder " + dir + " after replacing " + replaced + ": " +
                        std::strerror(c.failure)),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(c.done), std::string::npos) << said;
    EXPECT_NE(said.find("a power cut may yet bring back the old"), std::string::npos) << said;
    EXPECT_NE(said.find("check the files named above"), std::string::npos) << said;
    EXPECT_EQ(said.find("nothing was changed"), std::string::npos) << said;
    // The same import on a sound disk changes nothing more and is told as done.
    EXPECT_EQ(Run([&] { return c.command(dir, dir + "/import.csv"); }, said), 0) << said;
    EXPECT_EQ(said, "");
  }
}

TEST_F(BookCommands, AnExportWhoseFolderCannotBeSyncedSaysSo) {
  for (auto command : {ExportPricesCommand, ExportCustomersCommand}) {
    const std::string file = dir + "/export.csv";
    std::string said;
    int status = 0;
    {
      FailingDirectorySyncs failing(EIO);
      status = Run([&] { return command(dir, file); }, said);
    }
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("cannot sync the folder " + dir + " after replacing " + file + ": " + std::strerror(EIO) +
                        "; a power cut may yet take the new " + file + " away: check it once the disk is sound"),
              std::string::npos)
        << said;
    EXPECT_EQ(Run([&] { return command(dir, file); }, said), 0) << said;
  }
}

}  // namespace
}  // namespace tk
