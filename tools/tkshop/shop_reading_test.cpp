// Tests of how the reports read a shop while stations run: with the rollback journal (where
// a read snapshot holds back every other station's writes) a station's inserts go through
// while a report reads the tickets, as they do not while a snapshot is held; a ticket
// master another program has taken for itself, a record that cannot be read and a record
// that holds no posting are told, and the commands say their output is not complete.
#include "shop_reading.h"

#include <gtest/gtest.h>

#include "flow/posting_shop.h"
#include "platform/file_system.h"
#include "platform/host_settings.h"
#include "platform/index_kit.h"
#include "platform/network_shell.h"
#include "platform/record_file.h"
#include "shop_context.h"

namespace tk {
namespace {

// The station whose writes go on while a report reads, and what its writes came to.
IndexKit* writingStation = nullptr;
std::vector<int> writeCodes;
int ticketReads = 0;
int failingTicketRead = 0;  // the read of the ticket master that fails with EIO (0: none)

bool IsTicketMaster(const std::string& hostPath) {
  return hostPath.size() >= 8 && hostPath.compare(hostPath.size() - 8, 8, "OB02.MAS") == 0;
}

// Before each read of a ticket record: the station inserts the keys of a voided ticket
// (a range the report's walk of open tickets never reaches), waiting for nobody.
int WriteWhileReading(const std::string& hostPath) {
  if (!IsTicketMaster(hostPath) || !writingStation) return 0;
  const std::string number = std::to_string(900000 + static_cast<int>(writeCodes.size()));
  int record = 0, position = 0;
  writeCodes.push_back(
      writingStation->Run("I\\2\\3" + number + "0\\35550000   " + number + "\\3ADEYEMI TO", record, position));
  return 0;
}

int FailOneTicketRead(const std::string& hostPath) {
  if (!IsTicketMaster(hostPath)) return 0;
  return ++ticketReads == failingTicketRead ? EIO : 0;
}

class ReadingShop : public PostingShop {
 protected:
  void TearDown() override {
    SetRecordReadFault(nullptr);
    writingStation = nullptr;
    PostingShop::TearDown();
  }
  // The test's own station ended, so that nothing of it holds the shop's files.
  void EndStation() {
    CloseAllDataFiles(*ctx);
    ctx.reset();
    seams.reset();
  }
};

TEST_F(ReadingShop, AStationWritesWhileAReportReadsTheTickets) {
  for (int i = 1; i <= 40; ++i) AddTicket("5550000", std::to_string(1000 + i), "10");
  EndStation();
  WriteFile("tkhost.cfg", "index_journal = rollback\n");
  const HostSettings settings = LoadHostSettings(dir);
  FileSystem files(dir, settings);
  NetworkShell station(dir, 4);
  IndexKitOptions options;
  options.journal = IndexJournal::kRollback;
  options.busyTimeoutMs = 0;  // a write that has to wait fails at once
  IndexKit kit(&files, &station.Claims(), options);
  int record = 0, position = 0;
  ASSERT_EQ(kit.Run("O\\C:OB02.IDX\\2", record, position), 0) << kit.Problem();

  ShopContext shop;
  std::string error;
  ASSERT_TRUE(OpenShop(shop, dir, error)) << error;
  // A snapshot held by the report would stop the station's write: the test can tell.
  ASSERT_EQ(shop.kit->Run("O\\C:OB02.IDX\\2", record, position), 0) << shop.kit->Problem();
  shop.kit->BeginRead(2);
  ASSERT_EQ(shop.kit->Run("G\\1\\2\\1", record, position), 0);
  EXPECT_EQ(kit.Run("I\\2\\3999999" "0\\35550000   999999\\3ADEYEMI TO", record, position), index_code::kBusy);
  shop.kit->EndRead(2);
  shop.kit->Run("K\\2", record, position);

  writingStation = &kit;
  writeCodes.clear();
  SetRecordReadFault(WriteWhileReading);
  ReadProblems problems;
  std::vector<FoundTicket> tickets;
  ASSERT_TRUE(ReadTickets(shop, TicketRange::kOpen, tickets, problems, error)) << error;
  SetRecordReadFault(nullptr);
  EXPECT_EQ(tickets.size(), 40u);
  EXPECT_TRUE(problems.Empty());
  ASSERT_GE(writeCodes.size(), 40u);
  for (size_t i = 0; i < writeCodes.size(); ++i) EXPECT_EQ(writeCodes[i], 0) << "write " << i;
  kit.Run("K\\2", record, position);
}

TEST_F(ReadingShop, ATicketMasterTakenForItselfIsTold) {
  AddTicket("5550000", "1001", "10");
  EndStation();
  NetworkShell update(dir, 5);
  ASSERT_TRUE(update.Claims().TakeExclusive(dir + "/OB02.IDX"));
  ASSERT_TRUE(update.Claims().TakeExclusive(dir + "/OB02.MAS"));
  for (const std::string& command : {"waiting " + dir, "tickets export " + dir + " -", "takings " + dir}) {
    SCOPED_TRACE(command);
    int status = 0;
    const std::string out = RunTool(command, status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("tkshop: cannot open the ticket master: its index C:OB02.IDX is missing, or another program "
                       "has it for itself (the journal update, an import); try again when it has finished"),
              std::string::npos)
        << out;
  }
  update.Claims().Share(dir + "/OB02.IDX");
  update.Claims().Share(dir + "/OB02.MAS");
  int status = 0;
  RunTool("waiting " + dir, status);
  EXPECT_EQ(status, 0);
}

TEST_F(ReadingShop, ATicketThatCannotBeReadIsLeftOutAndTold) {
  for (int i = 1; i <= 3; ++i) AddTicket("5550000", std::to_string(1000 + i), "10");
  EndStation();
  ShopContext shop;
  std::string error;
  ASSERT_TRUE(OpenShop(shop, dir, error)) << error;
  ticketReads = 0;
  failingTicketRead = 2;
  SetRecordReadFault(FailOneTicketRead);
  ReadProblems problems;
  std::vector<FoundTicket> tickets;
  ASSERT_TRUE(ReadTickets(shop, TicketRange::kOpen, tickets, problems, error)) << error;
  SetRecordReadFault(nullptr);
  ASSERT_EQ(tickets.size(), 2u);
  EXPECT_EQ(Trim(tickets[0].ticket.TicketNumber), "1001");
  EXPECT_EQ(Trim(tickets[1].ticket.TicketNumber), "1003");
  EXPECT_EQ(problems.lines,
            (std::vector<std::string>{"record 2 of C:OB02.MAS could not be read (a disk error): left out"}));
}

TEST_F(ReadingShop, ARecordThatHoldsNoPostingIsToldAndTheReportIsNotComplete) {
  Post({.code = "3", .number = "1001", .total = "30", .method = "1", .tendered = "30"});
  Post({.code = "3", .number = "1002", .total = "12", .method = "1", .tendered = "12"});
  // The first posting's record overwritten with two values.
  std::string bytes = FileBytes("OB04.TRN");
  const std::string damaged = "\"3\",\"1\"";
  bytes.replace(0, 256, damaged + std::string(256 - damaged.size(), ' '));
  WriteFile("OB04.TRN", bytes);
  int status = 0;
  std::string out = RunTool("takings " + dir, status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("    Pick-ups paid                             1                 12.00\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("NOT COMPLETE: what could not be read is left out of the figures above:\n"
                     "  record 1 of C:OB04.TRN holds no posting (2 values): left out\n"),
            std::string::npos)
      << out;
  out = RunTool("transactions export " + dir + " -", status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("tkshop: NOT COMPLETE"), std::string::npos) << out;
  EXPECT_NE(out.find(",1002,"), std::string::npos) << out;
}

TEST_F(ReadingShop, AMissingFileIsToldAndNotMade) {
  EndStation();
  RemoveFile("OB02.MAS");
  int status = 0;
  const std::string out = RunTool("waiting " + dir, status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("tkshop: the shop has no ticket master C:OB02.MAS"), std::string::npos) << out;
  EXPECT_FALSE(FileExists("OB02.MAS"));
}

}  // namespace
}  // namespace tk
