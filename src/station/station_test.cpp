// Tests of the station wrappers: file names in control-block form and their fatal
// messages, lock names, the station text, statuses, file attributes with the data files'
// claims, and the record update protocol. Two stations here are two contexts with their
// own network shells in one process (each shell's locks are its own open files).
#include "station/station.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "context/program_context.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/network_shell.h"
#include "platform/program_end.h"
#include "station/data_files.h"

namespace tk {
namespace {

// One station: a context over the shared shop with its own console and shell.
struct StationContext {
  StationContext(const std::string& shop, int connection)
      : files(shop, ParseHostSettings("current_drive = F\n")), network(shop, connection) {
    ctx.os.console = &console;
    ctx.os.files = &files;
    ctx.os.network = &network;
  }
  ~StationContext() { CloseAllDataFiles(ctx); }
  HeadlessConsole console;
  FileSystem files;
  NetworkShell network;
  Context ctx;
};

class Station : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_station_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    shop_ = pattern;
    a_ = std::make_unique<StationContext>(shop_, 1);
    b_ = std::make_unique<StationContext>(shop_, 2);
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    std::filesystem::remove_all(shop_);
  }
  std::string shop_;
  std::unique_ptr<StationContext> a_, b_;
};

struct NameCase {
  const char* given;
  const char* normalized;
};

TEST_F(Station, NormalizeFileNameGivesControlBlockForm) {
  const NameCase cases[] = {
      {"ob2.mas", "F:OB2     .MAS"},
      {"F:X", "F:X       .   "},
      {"   g:data.idx", "G:DATA    .IDX"},
      {"F:LONGNAME12.MASTER", "F:LONGNAME.MAS"},
      {"ab", "F:AB      .   "},
      {"TKDESK.Exe", "F:TKDESK  .EXE"},
      {"F:DATA\\OB01.MAS", "F:DATA\\OB0.MAS"},
      {"c:a.b.c", "C:A       .B.C"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.given);
    std::string name = c.given;
    NormalizeFileName(a_->ctx, name);
    EXPECT_EQ(name, c.normalized);
    EXPECT_EQ(name.size(), 14u);
  }
}

TEST_F(Station, NormalizeFileNameEndsTheProgramOnBadNames) {
  const NameCase cases[] = {
      {"F:", "Illegal FCB Passed In >F:        .   "},
      {"  F:.MAS", "Illegal FCB Passed In >F:        .MAS"},
      {"X", "Bad Length FCB Passed In >X"},
      {"   Y", "Bad Length FCB Passed In >Y"},
      {"", "Bad Length FCB Passed In >"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.given);
    StationContext station(shop_, 3);
    ShowAt(station.ctx, 12, 5, "something on the screen", 1);
    std::string name = c.given;
    try {
      NormalizeFileName(station.ctx, name);
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.message, c.normalized);
      EXPECT_NE(end.exitStatus, 0);
    }
    std::string row1 = station.console.Row(1);
    EXPECT_EQ(row1.substr(0, std::string(c.normalized).size()), c.normalized);
    EXPECT_EQ(station.console.Row(12), std::string(80, ' '));  // blanked from row 1
  }
}

TEST_F(Station, ControlBlockTextAndFileControlBlock) {
  EXPECT_EQ(ControlBlockText("F:OB2     .MAS"), "FOB2     MAS" + std::string(26, ' '));
  // Drive number A = 1, "_" as a blank, the tail as zero bytes.
  EXPECT_EQ(FileControlBlock(ControlBlockText("F:MY_FILE .M_S")),
            std::string("\x06") + "MY FILE M S" + std::string(26, '\0'));
  EXPECT_EQ(FileControlBlock(ControlBlockText("A:X       .   "))[0], '\x01');
}

TEST_F(Station, LockNamesOfRecords) {
  ASSERT_TRUE(OpenRandomFile(a_->ctx, 2, "F:OB2.MAS", 64));
  ASSERT_TRUE(OpenRandomFile(a_->ctx, 5, "g:my_file.idx", 64));
  struct Case {
    int file, record;
    const char* name;
  };
  const Case cases[] = {
      {2, 0, "#FOB2     MAS0000"},
      {2, 258, "#FOB2     MAS0201"},
      {2, 4095, "#FOB2     MASFF0F"},
      {2, 1, "#FOB2     MAS0100"},
      {2, 32766, "#FOB2     MASFE7F"},
      {2, -2, "#FOB2     MASFEFF"},
      {2, -3, "#FOB2     MASFDFF"},
      {5, 20, "#GMY FILE IDX1400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file) + "/" + std::to_string(c.record));
    EXPECT_EQ(RecordLockName(a_->ctx, c.file, c.record), c.name);
  }
  EXPECT_EQ(RecordLockName(a_->ctx, 9, 0), "");  // no file 9 open
}

TEST_F(Station, NamesThatDoNotFitTheControlBlockGetLockNamesOfTheirOwn) {
  std::filesystem::create_directories(shop_ + "/DATA");
  std::filesystem::create_directories(shop_ + "/OLD");
  const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"F:DATA\\OB01.MAS", "F:DATA\\OB02.MAS"},   // cut at the first point both were F:DATA\OB0.MAS
      {"F:DATA\\OB01.MAS", "F:OLD\\OB01.MAS"},    // one name in two folders
      {"F:DATA\\OB01.MAS", "F:OB01.MAS"},          // a folder and the drive's own name
      {"F:CUSTOMERS.MAS", "F:CUSTOMERX.MAS"},       // long names alike in their first eight
      {"F:OB01.MASTER", "F:OB01.MASTERS"},          // long extensions
      {"F:DATA\\..\\OB02.MAS", "F:DATA\\OB02.MAS"},  // a way up out of a folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    StationContext a(shop_, 1), b(shop_, 2);
    ASSERT_TRUE(OpenRandomFile(a.ctx, 1, c.first, 64));
    ASSERT_TRUE(OpenRandomFile(a.ctx, 2, c.second, 64));
    ASSERT_TRUE(OpenRandomFile(b.ctx, 1, c.first, 64));
    ASSERT_TRUE(OpenRandomFile(b.ctx, 2, c.second, 64));
    const std::string first = RecordLockName(a.ctx, 1, 20);
    EXPECT_NE(first, RecordLockName(a.ctx, 2, 20));
    EXPECT_EQ(first.size(), 17u);
    EXPECT_EQ(first.substr(13), "1400");
    // The same file gives the same name at every station: b is refused while a holds it,
    // and takes the other file's record at once.
    EXPECT_EQ(RecordLockName(b.ctx, 1, 20), first);
    int status = 9;
    LogRecord(a.ctx, status, 1, 20);
    LockSet(a.ctx, status, 0);
    ASSERT_EQ(status, 0);
    LogRecord(b.ctx, status, 2, 20);
    LockSet(b.ctx, status, 0);
    EXPECT_EQ(status, 0);
    ClearSet(b.ctx);
    LogRecord(b.ctx, status, 1, 20);
    LockSet(b.ctx, status, 0);
    EXPECT_EQ(status, 1);
    // The shell checks and claims take such names without ending the program.
    ClearFile(a.ctx, status, c.first);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(Station, StationTextIsTheConnectionInHex) {
  struct Case {
    int connection;
    std::string before, after;
  };
  const Case cases[] = {
      {1, "", "01"}, {10, "", "0A"}, {26, "", "1A"}, {255, "", "FF"}, {16, "xyz", "10z"}, {10, "?", "0A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    StationContext station(shop_, c.connection);
    std::string text = c.before;
    GetStation(station.ctx, text);
    EXPECT_EQ(text, c.after);
  }
}

TEST_F(Station, StatusesAreZeroOrOne) {
  ASSERT_TRUE(OpenRandomFile(a_->ctx, 2, "F:OB02.MAS", 64));
  ASSERT_TRUE(OpenRandomFile(b_->ctx, 2, "F:OB02.MAS", 64));
  int status = 9;
  LogRecord(a_->ctx, status, 7, 1);  // file 7 is not open
  EXPECT_EQ(status, 1);
  EXPECT_EQ(a_->ctx.station.status, 1);
  LogRecord(a_->ctx, status, 2, 1);
  EXPECT_EQ(status, 0);
  LockSet(a_->ctx, status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a_->ctx.station.status, 0);
  LogRecord(b_->ctx, status, 2, 1);
  LockSet(b_->ctx, status, 1);  // the shell says timeout (FEh): status 1
  EXPECT_EQ(status, 1);
  ClearRecord(b_->ctx, status, 2, 1);
  EXPECT_EQ(status, 0);
  ClearRecord(b_->ctx, status, 2, 1);  // no longer logged
  EXPECT_EQ(status, 1);
  UpdateFileSize(a_->ctx, status, 2);
  EXPECT_EQ(status, 0);
  UpdateFileSize(a_->ctx, status, 7);
  EXPECT_EQ(status, 1);
}

TEST_F(Station, WithoutNetworkShellEveryLockFails) {
  StationContext station(shop_, 1);
  ASSERT_TRUE(OpenRandomFile(station.ctx, 2, "F:OB02.MAS", 64));
  station.ctx.os.network = nullptr;
  int status = 9;
  LogRecord(station.ctx, status, 2, 0);
  EXPECT_EQ(status, 1);
  LockSet(station.ctx, status, 0);
  EXPECT_EQ(status, 1);
  EXPECT_THROW(EnterExclusiveSection(station.ctx, 2, 2), ProgramEnd);  // a wait that could never end
  CloseAllDataFiles(station.ctx);
}

TEST_F(Station, ClearSetReleasesEveryName) {
  ASSERT_TRUE(OpenRandomFile(a_->ctx, 1, "F:OB01.MAS", 64));
  ASSERT_TRUE(OpenRandomFile(b_->ctx, 1, "F:OB01.MAS", 64));
  int status = 9;
  for (int record : {0, 5, -2}) LogRecord(a_->ctx, status, 1, record);
  LockSet(a_->ctx, status, 0);
  ASSERT_EQ(status, 0);
  ClearSet(a_->ctx);
  for (int record : {0, 5, -2}) {
    SCOPED_TRACE(record);
    ClearSet(b_->ctx);
    LogRecord(b_->ctx, status, 1, record);
    LockSet(b_->ctx, status, 0);
    EXPECT_EQ(status, 0);
  }
  ClearSet(b_->ctx);
  // A station whose set was cleared locks nothing on its next LockSet.
  LockSet(a_->ctx, status, 0);
  EXPECT_EQ(status, 0);
}

TEST_F(Station, FileAttributeBits) {
  struct Case {
    const char* attributes;
    int bits;
  };
  const Case cases[] = {{"NNNN", 0x00}, {"SNNN", 0x80}, {"SNNR", 0x81}, {"NSNN", 0x04},
                        {"NNHN", 0x02}, {"SSSS", 0x87}, {"", 0x00},     {"S", 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(FileAttributeBits(c.attributes), c.bits);
  }
}

TEST_F(Station, TakenFileRefusesOtherStationsOpens) {
  ASSERT_TRUE(OpenRandomFile(b_->ctx, 2, "F:OB02.MAS", 64));
  int status = 9;
  SetFileAttributes(a_->ctx, status, "NNNN", "F:ob02.mas");  // another spelling, the same file
  EXPECT_EQ(status, 1);
  CloseDataFile(b_->ctx, 2);
  SetFileAttributes(a_->ctx, status, "NNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(OpenRandomFile(b_->ctx, 2, "F:OB02.MAS", 64));
  EXPECT_EQ(DataFile(b_->ctx, 2), nullptr);
  // The station holding it opens it as often as it likes.
  EXPECT_TRUE(OpenRandomFile(a_->ctx, 2, "F:OB02.MAS", 64));
  EXPECT_TRUE(OpenRandomFile(a_->ctx, 3, "F:OB02.MAS", 64));
  SetFileAttributes(a_->ctx, status, "SNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 0);
  // Shared again, but still open at station A: B opens it, and cannot take it.
  EXPECT_TRUE(OpenRandomFile(b_->ctx, 2, "F:OB02.MAS", 64));
  SetFileAttributes(b_->ctx, status, "NNNN", "F:OB02.MAS");
  EXPECT_EQ(status, 1);
  SetFileAttributes(a_->ctx, status, "NNNN", "F:NOSUCH.MAS");  // no such file
  EXPECT_EQ(status, 1);
}

TEST_F(Station, ClearFileReleasesALeftoverClaim) {
  std::string host = a_->files.HostPath("F:OB02.IDX");
  { std::FILE* f = std::fopen(host.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  ASSERT_TRUE(a_->network.Claims().Claim(host));  // as the index kit would on open
  int status = 9;
  SetFileAttributes(b_->ctx, status, "NNNN", "F:OB02.IDX");
  EXPECT_EQ(status, 1);
  ClearFile(a_->ctx, status, "F:OB02.IDX");
  EXPECT_EQ(status, 0);
  SetFileAttributes(b_->ctx, status, "NNNN", "F:OB02.IDX");
  EXPECT_EQ(status, 0);
  // Clearing does not give up a file taken for this station.
  ClearFile(b_->ctx, status, "F:OB02.IDX");
  EXPECT_FALSE(a_->network.Claims().Claim(host));
}

TEST_F(Station, ClosingEveryFileReleasesEveryClaim) {
  ASSERT_TRUE(OpenRandomFile(b_->ctx, 1, "F:OB01.MAS", 64));
  ASSERT_TRUE(OpenRandomFile(b_->ctx, 2, "F:OB02.MAS", 64));
  CloseAllDataFiles(b_->ctx);
  for (const char* name : {"F:OB01.MAS", "F:OB02.MAS"}) {
    SCOPED_TRACE(name);
    int status = 9;
    SetFileAttributes(a_->ctx, status, "NNNN", name);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(Station, RecordUpdateProtocolWritesAndLeavesNoLock) {
  ASSERT_TRUE(OpenRandomFile(a_->ctx, 1, "F:OB01.MAS", 16));
  ASSERT_TRUE(OpenRandomFile(b_->ctx, 1, "F:OB01.MAS", 16));
  // A customer write locks the whole file (record 0) while writing record 4.
  EXPECT_TRUE(WriteRecordUnderLock(a_->ctx, 1, 4, "CUSTOMER", 0));
  EXPECT_EQ(ReadRecord(b_->ctx, 1, 4).substr(0, 8), "CUSTOMER");
  EXPECT_FALSE(a_->network.IsLogged(RecordLockName(a_->ctx, 1, 0).substr(1)));
  int status = 9;
  LogRecord(b_->ctx, status, 1, 0);
  LockSet(b_->ctx, status, 0);
  EXPECT_EQ(status, 0);
  // A write to a file that is not open fails, and still leaves nothing logged.
  EXPECT_FALSE(WriteRecordUnderLock(a_->ctx, 8, 1, "X", 1));
}

}  // namespace
}  // namespace tk
