// Flow tests of the journal update through the headless console: the cut-off dialogue, the
// counters, the tickets that move into the journal byte for byte and the rebuilt ticket
// master, the journal's next free record, the refusals that change nothing, and the
// hand-over to jrnprn in every case.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "data/journal_update_log.h"
#include "desk_shop.h"
#include "flow/journal_shop.h"
#include "flow/record_shop.h"
#include "journal/journal_update.h"
#include "platform/durable_files.h"
#include "platform/network_shell.h"
#include "ui/text_justify.h"

namespace tk {
namespace {

// The screen at the update's commit point, when the counters are still on it.
HeadlessConsole* watched = nullptr;
std::string screenAtCommit;
void SnapScreenAtLogRename(const char* operation, const std::string& path) {
  if (watched && std::string(operation) == "rename" && path.size() >= 10 &&
      path.compare(path.size() - 10, 10, kUpdateLogName) == 0)
    screenAtCommit = watched->Dump();
}

class JournalUpdate : public DeskShop {
 protected:
  void TearDown() override {
    SetFileOperationHook(nullptr);
    watched = nullptr;
    DeskShop::TearDown();
  }

  // A context that knows where the shop's files are, as after start-up.
  void OpenShop() {
    Open();
    LoadFileParameterTable(*ctx);
  }
  // A ticket master holding these tickets alone (the demo shop's own tickets gone).
  void Put(const std::vector<TicketFields>& rows) {
    OpenShop();
    std::vector<TicketRecord> tickets;
    for (const TicketFields& s : rows) tickets.push_back(TicketOf(s));
    ASSERT_TRUE(BuildTicketMaster(*ctx, tickets));
  }

  // Runs jrnupd with the keys typed, watching the screen at the commit point.
  ProgramEnd Update(const std::string& typed, std::initializer_list<std::string> keys = {}) {
    Open();
    console->Type(typed);
    console->PushKeys(keys);
    screenAtCommit.clear();
    watched = console;
    SetFileOperationHook(SnapScreenAtLogRename);
    ProgramEnd end = RunUntilEnd([](Context& c) {
      JournalUpdateStartUp(c);
      RunJournalUpdate(c);
    });
    SetFileOperationHook(nullptr);
    return end;
  }

  std::vector<TicketRecord> Master() {
    OpenShop();
    std::string problem;
    std::vector<TicketRecord> tickets = MasterTickets(*ctx, problem);
    EXPECT_EQ(problem, "");
    return tickets;
  }
  std::vector<JournalRecord> Journal(int& nextFree) {
    OpenShop();
    return JournalTickets(*ctx, nextFree);
  }
  std::string Row(const std::string& screen, int row) const {
    return screen.substr(static_cast<size_t>(row - 1) * 81, 80);
  }
  void ExpectNoWorkFiles() {
    for (const char* name : {"TNewR1.MAS", "TNewR1.IDX", "TNewR1.MAP", "TNewJ1.MAS", kUpdateLogName})
      EXPECT_FALSE(FileExists(name)) << name;
  }
};

TEST_F(JournalUpdate, CutOffIsRefusedAfterTodayOnOrBeforeTheFirstOf1980OrOffTheCalendar) {
  struct Case {
    const char* typed;  // MMDDYY; today is 12/22/26
    bool accepted;
  };
  const Case kCases[] = {
      {"063094", true},  {"122226", true},  {"010126", true},  {"123199", true}, {"010100", true},
      {"010280", true},  {"122326", false}, {"010180", false}, {"123179", false}, {"010127", false},
      // Days that are not on the calendar, though their YYMMDD lies between the bounds.
      {"130125", false}, {"003125", false}, {"120025", false}, {"023025", false}, {"022925", false},
      {"043125", false}, {"022924", true},  {"022900", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    Open();
    console->Type(c.typed);
    ProgramEnd end = RunUntilEnd([](Context& run) {
      JournalUpdateStartUp(run);
      RunJournalUpdate(run);
    });
    EXPECT_EQ(end.exitStatus, 99);  // the script ran out at the next question
    std::string shown = std::string(c.typed).substr(0, 2) + "/" + std::string(c.typed).substr(2, 2) + "/" +
                        std::string(c.typed).substr(4, 2);
    if (c.accepted) {
      EXPECT_EQ(console->Text(18, 20, 32), "Update Pick Ups Before: " + shown);
      EXPECT_EQ(console->Text(25, 1, 28), "Press <+> To Update Pick Ups");
      EXPECT_EQ(console->Beeps(), 0);
    } else {
      std::string message = std::string(" Invalid Date ") + c.typed + " ";
      EXPECT_NE(console->Row(22).find(message), std::string::npos) << console->Row(22);
      EXPECT_EQ(console->Beeps(), 1);
    }
  }
}

TEST_F(JournalUpdate, StartScreenWarnsOfOtherStationsAndEscHandsBackToJournalPrint) {
  ProgramEnd end = Update("", {"27"});
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  EXPECT_EQ(console->Text(1, 2, 14), "Update Journal");
  EXPECT_EQ(console->Text(4, 27, 26), "      Update Journal      ");
  EXPECT_EQ(console->Text(7, 27, 25), "    **** WARNING ****    ");
  EXPECT_EQ(console->Text(9, 23, 35), "EXIT ALL OTHER STATIONS TO DOS NOW!");
  EXPECT_EQ(console->Attribute(9, 23), 0x02);
  EXPECT_NE(console->Row(22).find("Please Stand By..."), std::string::npos);
  // Esc at <+> asks for the date again.
  end = Update("063094", {"27"});
  EXPECT_EQ(end.exitStatus, 99);
  EXPECT_EQ(console->Text(25, 1, 39), "Update Journal On or Before What Date ?");
  EXPECT_EQ(console->Text(18, 20, 10), std::string(10, ' '));
}

TEST_F(JournalUpdate, CutOffDayIsJournalizedWholeAndTheNextDayStays) {
  Put({{2, "SMITH", "SMITJO", "101", "0630941745", "10.00"},
       {2, "SMITH", "SMITJO", "102", "0701940900", "5.00"}});
  ProgramEnd end = Update("063094+");
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  EXPECT_EQ(console->Text(10, 27, 17), " Journal Updated ");
  EXPECT_EQ(console->Attribute(10, 27), 0x70);
  int next = 0;
  std::vector<JournalRecord> journal = Journal(next);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].TicketNumber, "   101");
  EXPECT_EQ(journal[0].CloseDate, "940630    ");
  std::vector<TicketRecord> master = Master();
  ASSERT_EQ(master.size(), 1u);
  EXPECT_EQ(Trim(master[0].TicketNumber), "102");
  ExpectNoWorkFiles();
}

TEST_F(JournalUpdate, CountersRecordsAndTheRebuiltMaster) {
  // 3 open, 5 picked up before the cut-off, 2 after it; a phone code and name codes.
  Put({{1, "4441234XYZ", "ADAMAL", "1", "", "1.00"},
       {2, "4441234XYZ", "BAKETO", "2", "0601941200", "2.00", 4, 3},
       {1, "SMITH", "SMITJO", "3", "", "3.00"},
       {2, "SMITH", "SMITJO", "4", "0615940800", "4.00"},
       {2, "JONES", "JONEMA", "5", "0701940800", "5.00"},
       {2, "JONES", "JONEMA", "6", "0620940800", "6.00"},
       {1, "ZED", "ZEDZO", "7", "", "7.00"},
       {2, "ZED", "ZEDZO", "8", "0629942359", "8.00"},
       {2, "ZED", "ZEDZO", "9", "0630940000", "9.00"},
       {2, "ADAMS", "ADAMAL", "10", "0702940800", "10.00"}});
  ProgramEnd end = Update("063094+");
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  ASSERT_FALSE(screenAtCommit.empty());
  EXPECT_EQ(Row(screenAtCommit, 4).substr(21, 27), "Working....Do Not Interrupt");
  // The last ticket counted in each: index 3 runs by status, then name key.
  EXPECT_EQ(Row(screenAtCommit, 8).substr(19, 38), "      Retained Drop Ins:         3   Z");
  EXPECT_EQ(Row(screenAtCommit, 10).substr(19, 38), "Retained Pick Ups/Voids:         2   J");
  EXPECT_EQ(Row(screenAtCommit, 13).substr(19, 38), "   Journalized Pick Ups:         5   Z");
  EXPECT_EQ(Row(screenAtCommit, 14).substr(19, 38), "      Journalized Voids:         0    ");

  std::vector<TicketRecord> master = Master();
  ASSERT_EQ(master.size(), 5u);
  std::set<std::string> kept;
  for (const TicketRecord& t : master) kept.insert(Trim(t.TicketNumber));
  EXPECT_EQ(kept, (std::set<std::string>{"1", "3", "7", "5", "10"}));

  int next = 0;
  std::vector<JournalRecord> journal = Journal(next);
  EXPECT_EQ(next, 7);
  ASSERT_EQ(journal.size(), 5u);
  // In index 3 order: BAKETO, JONEMA, SMITJO, ZEDZO, ZEDZO.
  EXPECT_EQ(journal[0].CustomerCode, "4441234XYZ");
  EXPECT_EQ(journal[0].TicketNumber, "     2");
  EXPECT_EQ(journal[0].DepartmentIndex, 4);
  EXPECT_EQ(journal[0].CloseOperator, 3);
  EXPECT_EQ(journal[1].CustomerCode, "JONEMA    ");
  EXPECT_EQ(journal[2].CustomerCode, "SMITJO    ");
  EXPECT_EQ(journal[4].CloseDate, "940630    ");
  // Record 2 of the journal file, every byte.
  std::string expected(58, '\0');
  Place(expected, 0, std::string("\x02\x00", 2));
  Place(expected, 2, "4441234XYZ     2BAKETO    ");
  Place(expected, 28, std::string("\x04\x00", 2));
  Place(expected, 30, "940601    ");
  Place(expected, 44, std::string("\x41\x10\x00\x00", 4));  // discount rate 1
  Place(expected, 52, std::string("\x41\x20\x00\x00", 4));  // total 2.00
  Place(expected, 56, std::string("\x03\x00", 2));
  EXPECT_EQ(FileBytes("OBJRNL.MAS").substr(58, 58), expected);
  ExpectNoWorkFiles();
}

TEST_F(JournalUpdate, JournalHeaderOfSevenTakesTheFirstTicketAtRecordSeven) {
  std::string journal = JournalHeaderBytes(7);
  for (int r = 2; r <= 6; ++r) journal += std::string(58, static_cast<char>('a' + r));
  WriteFile("OBJRNL.MAS", journal);
  Put({{2, "SMITH", "SMITJO", "11", "0601940800", "1.00"}, {3, "SMITH", "SMITJO", "12", "0602940800", "2.00"}});
  ASSERT_EQ(Update("063094+").nextProgram, "JRNPRN");
  std::string bytes = FileBytes("OBJRNL.MAS");
  ASSERT_EQ(bytes.size(), 58u * 8);
  EXPECT_EQ(GetInt16(bytes, 0), 9);  // 7 + the two written
  EXPECT_EQ(bytes.substr(58, 58 * 5), journal.substr(58));  // records 2-6 as they were
  EXPECT_EQ(DecodeJournalRecord(bytes.substr(58 * 6, 58)).TicketNumber, "    11");
  EXPECT_EQ(DecodeJournalRecord(bytes.substr(58 * 7, 58)).TicketStatus, 3);
}

TEST_F(JournalUpdate, AFullJournalKeepsTheTicketsItCannotTakeInTheMaster) {
  // The header's next free record can go no higher than the last record number: the
  // journal takes one more ticket, the other two stay in the ticket master and are counted.
  WriteFile("OBJRNL.MAS", JournalHeaderBytes(kLastJournalTicket));
  Put({{2, "SMITH", "SMITJO", "51", "0601940800", "1.00"},
       {2, "SMITH", "SMITJO", "52", "0602940800", "2.00"},
       {3, "SMITH", "SMITJO", "53", "0603940800", "3.00"}});
  ASSERT_EQ(Update("063094+").nextProgram, "JRNPRN");
  EXPECT_EQ(Row(screenAtCommit, 10).substr(19, 38), "Retained Pick Ups/Voids:         2   S");
  EXPECT_EQ(Row(screenAtCommit, 13).substr(19, 38), "   Journalized Pick Ups:         1   S");
  const std::string bytes = FileBytes("OBJRNL.MAS");
  ASSERT_EQ(bytes.size(), 58u * kLastJournalTicket);
  EXPECT_EQ(GetInt16(bytes, 0), kLastJournalTicket + 1);
  EXPECT_EQ(DecodeJournalRecord(bytes.substr(58u * (kLastJournalTicket - 1), 58)).TicketNumber, "    51");
  std::set<std::string> kept;
  for (const TicketRecord& t : Master()) kept.insert(Trim(t.TicketNumber));
  EXPECT_EQ(kept, (std::set<std::string>{"52", "53"}));
  ExpectNoWorkFiles();
}

TEST_F(JournalUpdate, OnlyOpenAndVoidedTicketsChangeNothing) {
  Put({{1, "SMITH", "SMITJO", "21", "", "1.00"}, {3, "JONES", "JONEMA", "22", "0601940800", "2.00"}});
  const std::string data = FileBytes("OB02.MAS"), index = FileBytes("OB02.IDX"), journal = FileBytes("OBJRNL.MAS");
  ProgramEnd end = Update("063094+", {"27"});
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  EXPECT_NE(console->Row(22).find("Please Stand By..."), std::string::npos);
  EXPECT_EQ(console->KeysLeft(), 0);  // the message waited for Esc
  EXPECT_EQ(FileBytes("OB02.MAS"), data);
  EXPECT_EQ(FileBytes("OB02.IDX"), index);
  EXPECT_EQ(FileBytes("OBJRNL.MAS"), journal);
  ExpectNoWorkFiles();
  // The same shop again, stopped at the message: it is the one shown.
  end = Update("063094+");
  EXPECT_EQ(end.exitStatus, 99);
  EXPECT_NE(console->Row(22).find(" * No Tickets To Journalize * "), std::string::npos);
}

TEST_F(JournalUpdate, NothingBeforeTheDateStillRebuildsTheMaster) {
  // A ticket of a status the counter never writes is kept and counted, not dropped.
  Put({{2, "SMITH", "SMITJO", "31", "0701940800", "1.00"}, {4, "ODD", "ODDONE", "32", "0601940800", "2.00"},
       {1, "SMITH", "SMITJO", "33", "", "3.00"}});
  const std::string journal = FileBytes("OBJRNL.MAS");
  ProgramEnd end = Update("063094+", {"27"});
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  EXPECT_EQ(Row(screenAtCommit, 10).substr(19, 38), "Retained Pick Ups/Voids:         2   O");
  EXPECT_EQ(FileBytes("OBJRNL.MAS"), journal);
  std::vector<TicketRecord> master = Master();
  ASSERT_EQ(master.size(), 3u);
  // The records are numbered anew in index 3 order.
  EXPECT_EQ(FileBytes("OB02.MAS").size(), 3u * 256);
  ExpectNoWorkFiles();
  end = Update("063094+");
  EXPECT_EQ(console->Text(10, 15, 53), " * No Tickets could be Journalized From Date Given * ");
}

// The demo shop as tkshop init writes it on the day of the test's clock, its tickets dated
// from that day.
class JournalUpdateOfTheDemoShop : public JournalUpdate {
 protected:
  void SetUp() override {
    setenv("TK_NOW", "2026-12-22 09:30", 1);
    JournalUpdate::SetUp();
    unsetenv("TK_NOW");
  }
};

TEST_F(JournalUpdateOfTheDemoShop, TodayAsCutOffMovesThePickedUpAndTheVoidedTicket) {
  std::vector<std::string> before;
  for (const TicketRecord& t : Master()) before.push_back(TicketIdentity(t));
  ASSERT_EQ(Update("122226+").nextProgram, "JRNPRN");
  EXPECT_EQ(Row(screenAtCommit, 13).substr(19, 38), "   Journalized Pick Ups:         1   N");
  EXPECT_EQ(Row(screenAtCommit, 14).substr(19, 38), "      Journalized Voids:         1   B");
  int next = 0;
  std::vector<JournalRecord> journal = Journal(next);
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(next, 4);
  std::set<std::string> moved, kept;
  for (const JournalRecord& r : journal) moved.insert(Trim(r.TicketNumber) + "/" + std::to_string(r.TicketStatus));
  EXPECT_EQ(moved, (std::set<std::string>{"906/2", "907/3"}));
  // Every other demo ticket stays, under keys the index finds.
  for (const TicketRecord& t : Master()) kept.insert(TicketIdentity(t));
  for (const JournalRecord& r : journal) kept.insert(TicketIdentity(r));
  EXPECT_EQ(kept, std::set<std::string>(before.begin(), before.end()));
  EXPECT_EQ(Master().size(), before.size() - 2);
  ExpectNoWorkFiles();
}

TEST_F(JournalUpdate, TicketMasterOrJournalOpenAtAnotherStationIsRefused) {
  struct Case {
    const char* file;  // held open at station 2
    const char* message;
  };
  const Case kCases[] = {
      {"OB02.IDX", " * Another Station USING Ticket Master * "},
      {"OBJRNL.MAS", " * Another Station USING Journal * "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    SetUp();
    Put({{2, "SMITH", "SMITJO", "41", "0601940800", "1.00"}});
    const std::string data = FileBytes("OB02.MAS"), journal = FileBytes("OBJRNL.MAS");
    NetworkShell other(dir, 2);
    ASSERT_TRUE(other.Claims().Claim(dir + "/" + c.file));
    ProgramEnd end = Update("063094+", {"27"});
    EXPECT_EQ(end.exitStatus, 99);  // asked for the date again
    EXPECT_EQ(console->Text(25, 1, 39), "Update Journal On or Before What Date ?");
    EXPECT_EQ(console->Beeps(), 1);
    end = Update("063094+");
    EXPECT_NE(console->Row(22).find(c.message), std::string::npos) << console->Row(22);
    EXPECT_EQ(FileBytes("OB02.MAS"), data);
    EXPECT_EQ(FileBytes("OBJRNL.MAS"), journal);
    // Whatever the update had taken is shared again: the other station can open all of it.
    for (const char* name : {"OB02.IDX", "OB02.MAS", "OB02.MAP", "OBJRNL.MAS"}) {
      if (std::string(name) == c.file) continue;
      EXPECT_TRUE(other.Claims().Claim(dir + "/" + name)) << name;
      other.Claims().Release(dir + "/" + name);
    }
    // Once the other station lets go, the update runs.
    other.Claims().Release(dir + "/" + c.file);
    EXPECT_EQ(Update("063094+").nextProgram, "JRNPRN");
    EXPECT_TRUE(Master().empty());
  }
}

TEST_F(JournalUpdate, AWorkFileThatCannotBeMadeChangesNothing) {
  Put({{2, "SMITH", "SMITJO", "51", "0601940800", "1.00"}});
  const std::string data = FileBytes("OB02.MAS"), journal = FileBytes("OBJRNL.MAS");
  std::filesystem::create_directory(dir + "/TNewJ1.MAS");
  ProgramEnd end = Update("063094+", {"27"});
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  EXPECT_EQ(FileBytes("OB02.MAS"), data);
  EXPECT_EQ(FileBytes("OBJRNL.MAS"), journal);
  EXPECT_EQ(Master().size(), 1u);
  for (const char* name : {"TNewR1.MAS", "TNewR1.IDX", "TNewR1.MAP", kUpdateLogName}) EXPECT_FALSE(FileExists(name));
  end = Update("063094+");
  EXPECT_EQ(end.exitStatus, 99);
  EXPECT_NE(console->Row(22).find(" * Journal Update Failed - Nothing Changed * "), std::string::npos);
  EXPECT_EQ(console->Beeps(), 1);
}

}  // namespace
}  // namespace tk
