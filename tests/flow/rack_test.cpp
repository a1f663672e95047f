// Flow tests of rack location recording over the demo shop: manual entry (<+> before a
// recorded location changes, blanks, Enter alone, one rack posting per ticket) and scanning
// with wand transmissions played into a pseudo-terminal that the station opens as COM2.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "counter/rack.h"
#include "data/intent_log.h"
#include "data/customer_record.h"
#include "data/intent_log.h"
#include "data/record_values.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "disk_refusal.h"
#include "devices/printer_texts.h"
#include "flow/shop_consistency.h"
#include "platform/key_texts.h"
#include "platform/network_shell.h"
#include "record_operation_cut.h"
#include "serial/pseudo_terminal.h"
#include "serial/wand_transmission.h"
#include "shell/start_up.h"
#include "station/station.h"
#include "stations/station_process.h"
#include "text/text_justify.h"

namespace tk {
namespace {

class RackFlow : public DeskShop {
 protected:
  // The demo shop with COM2 of every station on the pseudo-terminal (or on devicePath), the
  // wand dock assigned to COM2 and this station racking with a wand when wand is set.
  void Start(bool wand, const std::string& devicePath = "") {
    WriteFile("tkhost.cfg", "serial.2 = " + (devicePath.empty() ? pty.Path() : devicePath) + "\n");
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    ctx->config.ConfigurationTable[8] = "010021000000";
    ctx->config.StationFlags[kWandStationFlag] = wand ? 1 : 0;
    ctx->shell.OperatorId = 7;
    postedBefore = AllRackPostings().size();
  }
  // Puts an open ticket of the demo customer into the ticket master; its record number.
  int AddTicket(const std::string& number, int department, const std::string& location = "") {
    ClearTicket(*ctx);
    TicketState& t = ctx->ticket;
    t.TicketStatus = kTicketOpen;
    t.CustomerCode = "3426544OKB";
    t.NameKey = "OKAFOR BEN";
    t.TicketNumber = number;
    t.DepartmentIndex = department - 1;
    t.DropInStamp = "1220260930";
    t.DropInOperator = 1;
    t.DueStamp = "12242618";
    t.Location = location;
    t.DiscountRate = *Decimal::Parse("1");
    EXPECT_TRUE(InsertTicket(*ctx)) << ctx->index.IndexStatus;
    return t.CurrentTicketRecord;
  }
  TicketRecord OnFile(int record) {
    return DecodeTicket(FileBytes("OB02.MAS").substr(static_cast<size_t>(record - 1) * kTicketRecordLength,
                                                      kTicketRecordLength));
  }
  // Ticket numbers of the rack transactions posted since Start, in order.
  std::vector<std::string> RackPostings() {
    std::vector<std::string> all = AllRackPostings();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(postedBefore, all.size())), all.end());
  }
  // Ticket numbers of the rack transactions on file (the demo shop's among them), in order.
  std::vector<std::string> AllRackPostings() {
    const std::string bytes = FileBytes("OB04.TRN");
    std::vector<std::string> numbers;
    for (size_t at = 0; at + 256 <= bytes.size(); at += 256) {
      const auto texts = DecodeRecordValues(bytes.substr(at, 256)).texts;
      if (texts.size() > 4 && texts[2] == "2") numbers.push_back(Trim(texts[4]));
    }
    return numbers;
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) console->PushKeys({k});
  }
  // Runs the rack function; true when it returned before the keys were used up.
  bool Rack() { return RunUntilEnd(RackTickets).exitStatus == -1; }

  PseudoTerminal pty;
  size_t postedBefore = 0;
};

TEST_F(RackFlow, RecordedLocationChangesOnlyAfterPlus) {
  Start(false);
  const int record = AddTicket("123456", 1, "B7");
  // Esc at the question keeps the location; Esc at the ticket prompt ends.
  Answer("123456");
  ASSERT_FALSE(Rack());
  EXPECT_EQ(Trim(console->Row(22)), "* Ticket Already Recorded To Location B7 *   <Esc>=Cancel");
  Start(false);
  Answer("123456");
  Keys({kEsc, kEsc});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(record).Location), "B7");
  EXPECT_EQ(Trim(OnFile(record).CompleteStamp), "");
  EXPECT_EQ(console->Beeps(), 1);
  // <+> lets a new location be typed: stamped, but no second rack posting.
  Start(false);
  Answer("123456");
  Keys({kPlus});
  Answer("c9");
  Keys({kEsc});
  ASSERT_TRUE(Rack());
  const TicketRecord t = OnFile(record);
  EXPECT_EQ(Trim(t.Location), "C9");
  EXPECT_EQ(t.CompleteStamp, "1222260930");
  EXPECT_EQ(t.CompleteOperator, 7);
  EXPECT_EQ(t.TicketStatus, kTicketOpen);
  EXPECT_TRUE(RackPostings().empty());
}

TEST_F(RackFlow, FirstLocationPostsOnceAndBlanksClearIt) {
  Start(false);
  const int record = AddTicket("42", 2);
  // Enter alone is asked again with a beep; the first location posts a rack transaction.
  Answer("42");
  Keys({kCr});
  Answer("0012");
  Keys({kEsc});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(console->Beeps(), 1);
  EXPECT_EQ(Trim(OnFile(record).Location), "0012");
  EXPECT_EQ(RackPostings(), std::vector<std::string>{"42"});
  // Racked again (after <+>), with blanks: the location is cleared, nothing posted again.
  Start(false);
  Answer("42");
  Keys({kPlus});
  Answer("   ");
  Keys({kEsc});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(record).Location), "");
  EXPECT_EQ(OnFile(record).CompleteStamp, "1222260930");
  EXPECT_TRUE(RackPostings().empty());
  // Nothing of the ticket's lock is left behind.
  EXPECT_FALSE(seams->network->IsLocked(RecordLockName(*ctx, kTicketMasterFile, record).substr(1)));
  ExpectShopConsistent(dir);
}

TEST_F(RackFlow, AFirstLocationCutShortAtAnyWriteOrSyncIsUndoneWhole) {
  // The first location of a ticket and its rack posting, cut at every write and sync of a
  // record file: killed there (undone by the station's next transaction) or refused by the
  // disk (undone at once, the clerk told). The ticket is never left racked without its
  // posting, and racking it again is whole.
  for (RecordOperationCut::How how : {RecordOperationCut::How::kKill, RecordOperationCut::How::kFail}) {
    const bool kill = how == RecordOperationCut::How::kKill;
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(kill ? "killed" : "refused") + " at operation " + std::to_string(at));
      if (at > 1 || !kill) {
        TearDown();
        SetUp();
      }
      Start(false);
      const int record = AddTicket("42", 2);
      bool cut = false;
      {
        // The ticket is found before the cut starts counting.
        Answer("42");
        Answer("0012");
        if (!kill) Keys({kEsc});
        Keys({kEsc});
        RecordOperationCut cutter(at, how);
        Rack();
        cut = cutter.Cut();
      }
      if (!cut) {
        EXPECT_EQ(RackPostings(), std::vector<std::string>{"42"});
        break;
      }
      if (!kill) EXPECT_EQ(console->Beeps(), 1);  // the failure was told (and Esc taken)
      ctx->intent = IntentState{};
      ctx->files.inTransaction = false;
      ClearSet(*ctx);
      RecoverIntents(*ctx);
      EXPECT_EQ(Trim(OnFile(record).Location), "");
      EXPECT_TRUE(RackPostings().empty());
      ExpectShopConsistent(dir);
      console->DropKeys();
      Answer("42");
      Answer("0012");
      Keys({kEsc});
      ASSERT_TRUE(Rack());
      EXPECT_EQ(Trim(OnFile(record).Location), "0012");
      EXPECT_EQ(RackPostings(), std::vector<std::string>{"42"});
      ExpectShopConsistent(dir);
    }
  }
}

TEST_F(RackFlow, MethodMenuOnlyForAWandStation) {
  Start(true);
  ASSERT_FALSE(Rack());
  ExpectCells({{3, 4, "Rack Method"}, {5, 4, "1  Scan Bar Coded Tickets "}, {7, 4, "2  Manual Location Entry  "}});
  EXPECT_EQ(Trim(console->Row(25)).substr(0, 18), "Select Rack Method");
  // Manual entry from the menu asks for a ticket.
  Start(true);
  Keys({"50"});
  ASSERT_FALSE(Rack());
  EXPECT_EQ(console->Text(25, 1, 8), "TICKET #");
}

// A whole scan: the method, format 1, <+>, the transmission, its display and the save.
TEST_F(RackFlow, FormatOneBatchSavesGoodLinesAndReportsTicketsNotOnFile) {
  Start(true);
  const int first = AddTicket("123456", 1);
  const int second = AddTicket("654321", 2, "9");
  pty.Send(FormOne({"12", "1234560A", "0099", "6543211A", "7", "5555550A", "12A", "1234560A"}));
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "49", kPlus, kCr, "51", "78", kEsc});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(first).Location), "12");
  EXPECT_EQ(OnFile(first).CompleteStamp, "1222260930");
  EXPECT_EQ(Trim(OnFile(second).Location), "99");
  // Only the ticket without a location before posts; the bin error line is never saved.
  EXPECT_EQ(RackPostings(), std::vector<std::string>{"123456"});
  ExpectCells({{3, 10, "  Loctn    Ticket    Department "},
               {4, 10, "      7   (555555    DRY CLEANIN) * Not On File * "}});
}

TEST_F(RackFlow, ResultsAreDisplayedWithTheirErrors) {
  Start(true);
  pty.Send(FormOne({"12", "1234560A", "12A", "1234560A", "7"}));
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "49", kPlus});
  ASSERT_FALSE(Rack());
  ExpectCells({{3, 5, "       Loctn    Ticket   Department     Error Scans "},
               {4, 5, "   1:     12    123456   DRY CLEANIN    "},
               {5, 5, "   2:    12A    123456" + Blanks(18) + "Bin?    12A  "},
               {6, 5, "   3:      7      None" + Blanks(18) + "Tk?  None=0  "},
               {25, 1, "No More Tickets...Press <Enter> "}});
}

// Print: the page header, a line per scan and the totals, at twelve characters per inch.
TEST_F(RackFlow, ScanResultsArePrintedWithTheirTotals) {
  Start(true);
  pty.Send(FormOne({"12", "1234560A", "12A", "1234560A"}));
  ASSERT_TRUE(pty.SlaveReadable());
  RemoveFile("spool/station01.prn");
  // Esc at the ready prompt prints nothing; <-> prints.
  Keys({"49", "49", kPlus, kCr, "50", kEsc, "50", kHyphen});
  ASSERT_FALSE(Rack());
  const PrinterTexts& p = ctx->printer;
  const std::string rule(49, '=');
  const std::string expected = p.FormLengthTicket + p.PitchTwelve + " 9:30 AM" + Blanks(10) + "SCAN RESULTS" +
                               Blanks(11) + "12/22/26\r\n" + "      Loctn   Ticket   Department   Error Scans\r\n" + rule +
                               "\r\n" + "  1:     12   123456   DRY CLEANI" + Blanks(16) + "\r\n" +
                               "  2:    12A   123456" + Blanks(16) + "Bin?    12A  \r\n" + rule + "\r\n" +
                               "TOTAL SCANS         2\r\nERROR SCANS IGNORED 1\r\n" + p.PitchNormal + "\f";
  EXPECT_EQ(FileBytes("spool/station01.prn"), expected);
  EXPECT_EQ(console->Text(25, 1, 13), "Select Option");  // back at the results menu
}

// Tickets not on file, printed on request, while the others are saved.
TEST_F(RackFlow, TicketsNotOnFileArePrintedWhenAskedFor) {
  Start(true);
  const int record = AddTicket("123456", 1);
  pty.Send(FormOne({"3", "5555550A", "12", "1234560A", "4", "6666661A"}));
  ASSERT_TRUE(pty.SlaveReadable());
  RemoveFile("spool/station01.prn");
  Keys({"49", "49", kPlus, kCr, "51", "89", kEsc});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(record).Location), "12");
  const PrinterTexts& p = ctx->printer;
  const std::string expected = p.FormLengthTicket + p.PitchTwelve + "    SCANS NOT FOUND - IGNORED   12/22/26\r\n" +
                               "  Loctn    Ticket    Department \r\n" +
                               "      3   (555555    DRY CLEANIN) * Not On File * \r\n" +
                               "      4   (666666    SHIRT LAUND) * Not On File * \r\n" + p.PitchNormal + "\f";
  EXPECT_EQ(FileBytes("spool/station01.prn"), expected);
}

TEST_F(RackFlow, AllErrorBatchGoesBackToTheInstructions) {
  Start(true);
  const int record = AddTicket("123456", 1);
  pty.Send(FormOne({"12A", "1234560A", "0", "1234560A"}));
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "49", kPlus, kCr});
  ASSERT_FALSE(Rack());
  ExpectCells({{16, 19, "Total Scans= 2          Error Scans= 2"}, {25, 1, "Select Option"}});
  // Esc at the results menu: straight back to the instructions, no question asked.
  Start(true);
  pty.Send(FormOne({"12A", "1234560A", "0", "1234560A"}));
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "49", kPlus, kCr, kEsc});
  ASSERT_FALSE(Rack());
  EXPECT_EQ(console->Text(12, 2, 25), "Command Card Instructions");
  EXPECT_EQ(console->Text(25, 1, 29), "Press <+> to wait on Datawell");
  EXPECT_EQ(Trim(OnFile(record).Location), "");
}

TEST_F(RackFlow, EscWithAGoodBatchAsksBeforeItIsLost) {
  Start(true);
  const int record = AddTicket("123456", 1);
  const std::string batch = FormOne({"12", "1234560A"});
  pty.Send(batch);
  ASSERT_TRUE(pty.SlaveReadable());
  // N gives the batch up, back at the instructions; Esc there ends.
  Keys({"49", "49", kPlus, kCr, kEsc});
  ASSERT_FALSE(Rack());
  EXPECT_EQ(console->Text(25, 1, 27), "SAVE YOUR SCAN RESULTS NOW?");
  Start(true);
  pty.Send(batch);
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "49", kPlus, kCr, kEsc, "88", "78", kEsc});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(record).Location), "");
  // Y saves it.
  Start(true);
  pty.Send(batch);
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "49", kPlus, kCr, kEsc, "89"});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(record).Location), "12");
}

TEST_F(RackFlow, FormatTwoWithTheCustomerNameOption) {
  Start(true);
  const int first = AddTicket("123456", 1);
  const int second = AddTicket("777", 3);
  pty.Send(FormTwo({"1234560A", "   7772A"}));
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "50", "50", kPlus, kCr, "51"});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(first).Location), "OKAFOR");
  EXPECT_EQ(Trim(OnFile(second).Location), "OKAFOR");
  EXPECT_EQ(RackPostings(), (std::vector<std::string>{"123456", "777"}));
}

TEST_F(RackFlow, FormatTwoWithAPresetLocation) {
  // The instructions name the preset.
  Start(true);
  Keys({"49", "50", "49"});
  Answer("r5");
  ASSERT_FALSE(Rack());
  ExpectCells({{12, 2, "Command Card Instructions"}, {20, 2, "Preset location = R5"}});
  // Every line of the transmission read on <+> takes it as its location.
  Start(true);
  const int first = AddTicket("123456", 1);
  const int second = AddTicket("654321", 2, "B2");
  pty.Send(FormTwo({"1234560A", "6543211A"}));
  ASSERT_TRUE(pty.SlaveReadable());
  Keys({"49", "50", "49"});
  Answer("r5");
  Keys({kPlus, kCr, "51"});
  ASSERT_TRUE(Rack());
  EXPECT_EQ(Trim(OnFile(first).Location), "R5");
  EXPECT_EQ(Trim(OnFile(second).Location), "R5");
  EXPECT_EQ(RackPostings(), std::vector<std::string>{"123456"});
}

TEST_F(RackFlow, DockThatCannotBeOpenedIsNamedAndTheCounterGoesOn) {
  Start(true, "/dev/no-such-wand-dock");
  // The port's trouble is shown and Esc goes on; the empty result goes back to the
  // instructions, and Esc there ends the function.
  Keys({"49", "49", kPlus, kEsc, kCr, kEsc, kEsc});
  ASSERT_TRUE(Rack());
  Start(true, "/dev/no-such-wand-dock");
  Keys({"49", "49", kPlus});
  ASSERT_FALSE(Rack());
  EXPECT_NE(console->Row(23).find("/dev/no-such-wand-dock"), std::string::npos) << console->Row(23);
  // Not assigned at all: the scanner message, then Esc ends the function.
  Start(true);
  ctx->config.ConfigurationTable[8] = "010000000000";
  Keys({"49"});
  ASSERT_FALSE(Rack());
  EXPECT_EQ(Trim(console->Row(22)), "* Scanner Not Assigned A COM Port");
  Start(true);
  ctx->config.ConfigurationTable[8] = "010000000000";
  Keys({"49", kEsc});
  ASSERT_TRUE(Rack());
}

// A disk that refuses the ticket's record, the posting's record or the posting's index: the
// clerk is told the rack was not saved, in the counter's words and never by an index code,
// and nothing of it is kept, by hand or by a wand batch of two.
class RackOnAFullDisk : public RackFlow {
 protected:
  void SetUp() override {
    DiskRefusal::BeneathTheIndexes();
    RackFlow::SetUp();
  }
};

TEST_F(RackOnAFullDisk, ARefusedWriteSavesNothingAndTellsTheClerk) {
  const std::vector<std::vector<std::string>> refusals = {
      {"OB02.MAS"}, {"OB04.TRN"}, {"OB04.IDX", "OB04.IDX-wal", "OB04.IDX-journal"}};
  for (const std::vector<std::string>& refused : refusals) {
    for (bool wand : {false, true}) {
      SCOPED_TRACE(refused.front() + (wand ? " by wand" : " by hand"));
      Start(wand);
      const int first = AddTicket("123456", 1);
      const int second = AddTicket("654321", 2);
      const size_t postingsBefore = AllRackPostings().size();
      if (wand) {
        pty.Send(FormOne({"12", "1234560A", "0099", "6543211A"}));
        ASSERT_TRUE(pty.SlaveReadable());
        Keys({"49", "49", kPlus, kCr, "51"});
      } else {
        Answer("123456");
        Answer("0012");
      }
      {
        DiskRefusal disk(refused);
        ASSERT_FALSE(Rack());
        EXPECT_GT(disk.Refused(), 0);
      }
      EXPECT_EQ(console->Row(22).find("Command:"), std::string::npos) << console->Row(22);
      EXPECT_EQ(console->Text(22, 24, 33), " * Disk Error - Rack Not Saved * ") << console->Row(22);
      // What the full disk kept the undo from doing is done by the station's next recovery.
      RecoverIntents(*ctx);
      EXPECT_EQ(Trim(OnFile(first).Location), "");
      EXPECT_EQ(Trim(OnFile(second).Location), "");
      EXPECT_EQ(AllRackPostings().size(), postingsBefore);
      // Nothing left locked, and the shop holds together.
      EXPECT_FALSE(seams->network->IsLocked(RecordLockName(*ctx, kTicketMasterFile, first).substr(1)));
      ExpectShopConsistent(dir);
      SetUp();
    }
  }
}

// Another station holds the ticket's lock while it changes the ticket: the rack waits for
// it, reads the ticket again and keeps that change beside the location.
TEST_F(RackFlow, LocationIsWrittenUnderTheTicketsLockKeepingAnotherStationsChange) {
  Start(false);
  const int record = AddTicket("123456", 1);
  NetworkShell other(dir, 2);
  const std::string lock = RecordLockName(*ctx, kTicketMasterFile, record).substr(1);
  ASSERT_EQ(other.LogRecord(lock), 0);
  ASSERT_EQ(other.LockSet(0), 0);
  bool hadLocation = false, written = false;
  std::string failure;
  std::thread rack([&] { written = RecordLocation(*ctx, record, "12", "1222261015", hadLocation, failure); });
  EXPECT_TRUE(testing::WaitUntil([&] {
    std::error_code ignored;
    for (const auto& file : std::filesystem::recursive_directory_iterator(dir + "/locks", ignored))
      if (testing::LockWaiterOn(file.path().string())) return true;
    return false;
  }));
  // The other station's change, written while it holds the lock.
  TicketRecord changed = OnFile(record);
  changed.PrepaidAmount = *Decimal::Parse("-5");
  changed.Location = "A1";
  std::string bytes = FileBytes("OB02.MAS");
  std::string slot = bytes.substr(static_cast<size_t>(record - 1) * kTicketRecordLength, kTicketRecordLength);
  EXPECT_TRUE(EncodeTicket(changed, slot));
  bytes.replace(static_cast<size_t>(record - 1) * kTicketRecordLength, kTicketRecordLength, slot);
  WriteFile("OB02.MAS", bytes);
  other.ClearSet();
  rack.join();
  EXPECT_TRUE(written);
  EXPECT_TRUE(hadLocation);  // recorded meanwhile: no second rack posting will follow
  const TicketRecord t = OnFile(record);
  EXPECT_EQ(Trim(t.Location), "12");
  EXPECT_EQ(t.CompleteStamp, "1222261015");
  EXPECT_EQ(t.PrepaidAmount, *Decimal::Parse("-5"));
}

}  // namespace
}  // namespace tk
