// Flow tests of the journal update through the headless console: the cut-off dialogue, the
// counters, the tickets that move into the journal byte for byte and the rebuilt ticket
// master, the journal's next free record, the refusals that change nothing (a station in
// the way, damaged or missing files, reads that fail, a full disk), a full journal, and the
// hand-over to jrnprn in every case.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "data/journal_update_log.h"
#include "data/record_fields.h"
#include "desk_shop.h"
#include "flow/file_size_limit.h"
#include "flow/journal_shop.h"
#include "flow/record_shop.h"
#include "flow/shop_consistency.h"
#include "journal/journal_update.h"
#include "platform/durable_files.h"
#include "platform/network_shell.h"
#include "platform/record_file.h"
#include "text/text_justify.h"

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

// Read faults of the ticket master's data file: the read calls of OB02.MAS counted, the
// ones numbered in failingReads failing with failingError, or every other one
// interrupted when interruptEveryOther is set.
int masterReads = 0;
std::set<int> failingReads;
int failingError = 0;
bool interruptEveryOther = false;
int MasterReadFault(const std::string& path) {
  if (path.size() < 8 || path.compare(path.size() - 8, 8, "OB02.MAS") != 0) return 0;
  ++masterReads;
  if (interruptEveryOther) return masterReads % 2 == 1 ? EINTR : 0;
  return failingReads.count(masterReads) ? failingError : 0;
}

class JournalUpdate : public DeskShop {
 protected:
  void TearDown() override {
    SetFileOperationHook(nullptr);
    SetRecordReadFault(nullptr);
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
    masterReads = 0;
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
  // The bytes of the ticket master's files and the journal, to tell that nothing changed.
  std::vector<std::string> ShopFiles() const {
    std::vector<std::string> bytes;
    for (const char* name : {"OB02.MAS", "OB02.IDX", "OB02.MAP", "OBJRNL.MAS"}) bytes.push_back(FileBytes(name));
    return bytes;
  }
  // An update that must change nothing: it says why with a bell, waits for Esc, hands over
  // to jrnprn, and leaves every file as it was and no work file behind.
  void ExpectRefusedUnchanged(const std::string& message, const std::string& notice = "") {
    const std::vector<std::string> before = ShopFiles();
    ProgramEnd end = Update("063094+", {"27"});
    EXPECT_EQ(end.nextProgram, "JRNPRN");
    EXPECT_EQ(console->KeysLeft(), 0);  // the message waited for Esc
    EXPECT_TRUE(ShopFiles() == before) << "a file changed";
    ExpectNoWorkFiles();
    // Once more, stopped at the message: it is the one shown.
    end = Update("063094+");
    EXPECT_EQ(end.exitStatus, 99);
    EXPECT_EQ(Trim(console->Row(22)), Trim(message));
    EXPECT_EQ(console->Beeps(), 1);
    EXPECT_EQ(Trim(console->Row(23)), Trim(notice));
    EXPECT_TRUE(ShopFiles() == before) << "a file changed";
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
  ProgramEnd end = Update("063094+");
  // The clerk is told how many stayed and why, and reads it before jrnprn follows.
  EXPECT_EQ(end.exitStatus, 99);
  EXPECT_EQ(console->Text(10, 27, 17), " Journal Updated ");
  EXPECT_EQ(Trim(console->Row(22)), "* Journal Full - 2 Tickets Stayed In Ticket Master - Print And Initialize *");
  EXPECT_EQ(console->Beeps(), 1);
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
  // A journal already full takes none: the update says so rather than that none was due.
  end = Update("063094+");
  EXPECT_EQ(end.exitStatus, 99);
  EXPECT_EQ(console->Text(10, 15, 53), std::string(53, ' '));
  EXPECT_EQ(Trim(console->Row(22)), "* Journal Full - 2 Tickets Stayed In Ticket Master - Print And Initialize *");
  EXPECT_EQ(Master().size(), 2u);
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
  ExpectShopConsistent(dir);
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

// Three tickets, records 1-3 in this order; index 3 (status, then name) walks them as 103
// (the open one), 101, 102.
const std::vector<TicketFields> kThreeTickets = {{2, "ADAMS", "ADAMAL", "101", "0601940800", "1.00"},
                                                 {2, "BAKER", "BAKETO", "102", "0602940800", "2.00"},
                                                 {1, "CLARK", "CLARJO", "103", "", "3.00"}};

TEST_F(JournalUpdate, ATicketThatCannotBeReadWholeChangesNothingAndIsNamed) {
  struct Case {
    const char* name;
    std::function<void(const std::string& shop)> damage;
    const char* message;
  };
  const Case kCases[] = {
      {"the ticket master cut 512 bytes short",
       [](const std::string& shop) { std::filesystem::resize_file(shop + "/OB02.MAS", 256); },
       " * OB02.MAS Damaged - Ticket 103 Missing - Nothing Changed * "},
      {"the last record cut in the middle",
       [](const std::string& shop) { std::filesystem::resize_file(shop + "/OB02.MAS", 2 * 256 + 100); },
       " * OB02.MAS Damaged - Ticket 103 Missing - Nothing Changed * "},
      {"an empty ticket master under a full index",
       [](const std::string& shop) { std::filesystem::resize_file(shop + "/OB02.MAS", 0); },
       " * OB02.MAS Damaged - Ticket 103 Missing - Nothing Changed * "},
      {"a read of the ticket master that fails",
       [](const std::string&) {
         // The read of the whole master fails (the second read: the first looks for a cut
         // record after the whole ones), and so does the second ticket of the walk when the
         // tickets are then read one by one.
         failingReads = {2, 4};
         failingError = EIO;
         SetRecordReadFault(MasterReadFault);
       },
       " * Ticket 101 Cannot Be Read From OB02.MAS - Nothing Changed * "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Put(kThreeTickets);
    c.damage(dir);
    ExpectRefusedUnchanged(c.message);
    SetRecordReadFault(nullptr);
    failingReads.clear();
  }
  // The read that failed was the only fault: the ticket master is whole, its tickets there.
  EXPECT_EQ(Master().size(), 3u);
}

TEST_F(JournalUpdate, AnInterruptedReadIsReadAgain) {
  Put(kThreeTickets);
  masterReads = 0;
  interruptEveryOther = true;
  SetRecordReadFault(MasterReadFault);
  ProgramEnd end = Update("063094+");
  interruptEveryOther = false;
  SetRecordReadFault(nullptr);
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  EXPECT_EQ(console->Text(10, 27, 17), " Journal Updated ");
  EXPECT_GE(masterReads, 4);  // the two reads of the master, each made twice
  int next = 0;
  std::vector<JournalRecord> journal = Journal(next);
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].TicketNumber, "   101");
  EXPECT_EQ(journal[0].TicketTotal, *Decimal::Parse("1.00"));
  EXPECT_EQ(journal[1].TicketNumber, "   102");
  std::vector<TicketRecord> master = Master();
  ASSERT_EQ(master.size(), 1u);
  EXPECT_EQ(Trim(master[0].TicketNumber), "103");
}

TEST_F(JournalUpdate, AFailedReadOfTheWholeMasterIsMadeTicketByTicket) {
  Put(kThreeTickets);
  failingReads = {2};  // the read of the whole master, once
  failingError = EIO;
  SetRecordReadFault(MasterReadFault);
  ProgramEnd end = Update("063094+");
  SetRecordReadFault(nullptr);
  failingReads.clear();
  EXPECT_EQ(end.nextProgram, "JRNPRN");
  EXPECT_EQ(console->Text(10, 27, 17), " Journal Updated ");
  EXPECT_GE(masterReads, 5);  // the two of the master, then each ticket's own
  int next = 0;
  ASSERT_EQ(Journal(next).size(), 2u);
  std::vector<TicketRecord> master = Master();
  ASSERT_EQ(master.size(), 1u);
  EXPECT_EQ(Trim(master[0].TicketNumber), "103");
}

// FNV-1a of a file's bytes: a large update compared with a known one without keeping it.
uint64_t BytesHash(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TEST_F(JournalUpdate, ALargeUpdateWritesTheKnownFiles) {
  // 3000 tickets: open ones, and ones picked up and voided before and after the cut-off,
  // over customers with one ticket and with many, on a journal that already holds some.
  const char* names[] = {"ADAMAL", "BAKETO", "JONEMA", "LEEANN", "SMITJO", "ZEDZO", "ABLEAB", "KINGKI"};
  std::vector<std::string> numbers, codes, stamps;
  for (int i = 0; i < 3000; ++i) {
    numbers.push_back(std::to_string(100000 + (i * 7919) % 800000));
    codes.push_back(i % 3 == 0 ? "444" + std::to_string(1000000 + i % 97) : std::string(names[i % 8]));
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d%02d941200", 1 + (i / 7) % 12, 1 + (i * 11) % 28);
    stamps.push_back(stamp);
  }
  std::vector<TicketFields> rows;
  for (int i = 0; i < 3000; ++i) {
    const int kind = i % 4;
    const int status = kind == 0 ? 1 : kind == 2 ? 3 : 2;
    rows.push_back({status, codes[i].c_str(), names[(i / 4) % 8], numbers[i].c_str(), kind == 0 ? "" : stamps[i].c_str(),
                    kind == 1 ? "12.50" : "3.75", i % 10, 1 + i % 3});
  }
  Put(rows);
  ASSERT_EQ(Update("063094+").nextProgram, "JRNPRN");
  OpenShop();
  IndexContents contents;
  ResolveFileParameters(*ctx, kTicketMasterEntry);
  int record = 0, position = 0;
  ASSERT_EQ(ctx->os.kit->Run("O\\" + QuoteKey(ctx->config.IndexPath) + "\\9", record, position), 0);
  ASSERT_EQ(ctx->os.kit->ReadContents(9, contents), 0);
  std::string keys;
  for (const IndexContents::Key& key : contents.keys)
    keys += std::to_string(key.keyNumber) + ":" + key.key + ":" + std::to_string(key.record) + "\n";
  const std::string master = FileBytes("OB02.MAS"), journal = FileBytes("OBJRNL.MAS");
  EXPECT_EQ(master.size(), 482304u);
  EXPECT_EQ(BytesHash(master), 87027090049182608ull);
  EXPECT_EQ(journal.size(), 64786u);
  EXPECT_EQ(BytesHash(journal), 6054234584543546227ull);
  EXPECT_EQ(contents.keys.size(), 5652u);
  EXPECT_EQ(BytesHash(keys), 6733083253016788657ull);
  ctx->os.kit->Run("K\\9", record, position);
}

TEST_F(JournalUpdate, AnAmountThatIsNoAmountIsNotJournalizedAsZero) {
  struct Case {
    int record;  // whose amount is damaged
    int offset;  // of the amount in the record
    const char* message;  // empty: the update goes on
  };
  const Case kCases[] = {
      {2, 92, " * Ticket 102 Damaged - Total Not An Amount - Nothing Changed * "},
      {1, 80, " * Ticket 101 Damaged - Prepaid Not An Amount - Nothing Changed * "},
      {2, 84, " * Ticket 102 Damaged - Discount Not An Amount - Nothing Changed * "},
      {1, 88, " * Ticket 101 Damaged - Tax Not An Amount - Nothing Changed * "},
      // A ticket that stays goes across byte for byte: nothing of it is lost.
      {3, 92, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    SetUp();
    Put(kThreeTickets);
    std::string master = FileBytes("OB02.MAS");
    master.replace(static_cast<size_t>(256 * (c.record - 1) + c.offset), 4, std::string("\x41\xFF\xFF\xFF", 4));
    WriteFile("OB02.MAS", master);
    if (*c.message) {
      ExpectRefusedUnchanged(c.message);
      continue;
    }
    ASSERT_EQ(Update("063094+").nextProgram, "JRNPRN");
    EXPECT_EQ(FileBytes("OB02.MAS"), master.substr(512, 256));
  }
}

TEST_F(JournalUpdate, AJournalHeaderThatWouldHaveTicketsOverwrittenChangesNothing) {
  std::string tickets;
  for (int r = 2; r <= 6; ++r) tickets += std::string(58, static_cast<char>('a' + r));
  struct Case {
    const char* name;
    std::string journal;
    const char* message;
  };
  const Case kCases[] = {
      {"next free record among the tickets", JournalHeaderBytes(3) + tickets,
       " * OBJRNL.MAS Header Damaged - Next Record 3 In Use - Nothing Changed * "},
      {"next free record the last ticket", JournalHeaderBytes(6) + tickets,
       " * OBJRNL.MAS Header Damaged - Next Record 6 In Use - Nothing Changed * "},
      {"a header never written before tickets", std::string(58, '\0') + tickets,
       " * OBJRNL.MAS Header Damaged - Next Record 2 In Use - Nothing Changed * "},
      {"a last ticket cut short at the free record", JournalHeaderBytes(7) + tickets + "partial",
       " * OBJRNL.MAS Header Damaged - Next Record 7 In Use - Nothing Changed * "},
      {"a header cut short", JournalHeaderBytes(2).substr(0, 30),
       " * OBJRNL.MAS Header Damaged - Nothing Changed * "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteFile("OBJRNL.MAS", c.journal);
    Put(kThreeTickets);
    ExpectRefusedUnchanged(c.message);
    EXPECT_EQ(Master().size(), 3u);
  }
  // A journal file not made yet takes its first ticket at record 2.
  SetUp();
  Put(kThreeTickets);
  RemoveFile("OBJRNL.MAS");
  ASSERT_EQ(Update("063094+").nextProgram, "JRNPRN");
  int next = 0;
  EXPECT_EQ(Journal(next).size(), 2u);
  EXPECT_EQ(next, 4);
}

TEST_F(JournalUpdate, AMissingFileOfTheTicketMasterIsNamedNotTakenForAnotherStation) {
  for (const char* name : {"OB02.MAP", "OB02.IDX", "OB02.MAS"}) {
    SCOPED_TRACE(name);
    SetUp();
    Put(kThreeTickets);
    RemoveFile(name);
    const std::vector<std::string> before = ShopFiles();
    ProgramEnd end = Update("063094+", {"27"});
    EXPECT_EQ(end.exitStatus, 99);  // asked for the date again
    EXPECT_EQ(console->Text(25, 1, 39), "Update Journal On or Before What Date ?");
    end = Update("063094+");
    EXPECT_EQ(Trim(console->Row(22)), "* Ticket Master File " + std::string(name) + " Missing - Nothing Changed *");
    EXPECT_EQ(console->Beeps(), 1);
    EXPECT_TRUE(ShopFiles() == before);
    ExpectNoWorkFiles();
  }
}

TEST_F(JournalUpdate, ADamagedIndexIsSaidToBeDamagedNotEmpty) {
  struct Case {
    const char* name;
    size_t from;  // the bytes from here on garbage (0: from the second page)
    const char* notice;  // the index's own words, on the notice line
  };
  // A few tickets' keys lie on the last page, after the pages that an open reads.
  const Case kCases[] = {
      {"the page of its keys", 1, " * Command:G     27:Index Read Error - End of File * "},
      {"every page after its first", 0, " * Command:O     27:Index Read Error - End of File * "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Put(kThreeTickets);
    std::string index = FileBytes("OB02.IDX");
    ASSERT_GT(index.size(), 18u);
    // The page size of the file, from its header (bytes 16 and 17, big-endian).
    const size_t page = static_cast<unsigned char>(index[16]) << 8 | static_cast<unsigned char>(index[17]);
    ASSERT_GT(index.size(), 2 * page);
    const size_t from = c.from ? index.size() - page : page;
    index.replace(from, index.size() - from, std::string(index.size() - from, '\xA5'));
    WriteFile("OB02.IDX", index);
    ExpectRefusedUnchanged(" * Ticket Master Index OB02.IDX Damaged - Nothing Changed * ", c.notice);
  }
}

TEST_F(JournalUpdate, AStationStartingHoldsTheUpdateOff) {
  // A station between its check for an update and the opening of the ticket master holds
  // the update's claim shared: the update must not take the ticket master from under it.
  Put(kThreeTickets);
  const std::vector<std::string> before = ShopFiles();
  NetworkShell starting(dir, 2);
  const std::string claim = dir + "/" + kUpdateLogName;
  ASSERT_TRUE(starting.Claims().Claim(claim));
  ProgramEnd end = Update("063094+");
  EXPECT_EQ(end.exitStatus, 99);  // waiting at the message
  EXPECT_NE(console->Row(22).find(" * Another Station USING Ticket Master * "), std::string::npos);
  EXPECT_TRUE(ShopFiles() == before);
  // Nothing of the ticket master was taken: the starting station opens it.
  for (const char* name : {"OB02.IDX", "OB02.MAS", "OB02.MAP"}) {
    EXPECT_TRUE(starting.Claims().Claim(dir + "/" + name)) << name;
    starting.Claims().Release(dir + "/" + name);
  }
  starting.Claims().Release(claim);
  EXPECT_EQ(Update("063094+").nextProgram, "JRNPRN");
  EXPECT_EQ(Master().size(), 1u);
}

// The disk fills at the close of the new index: after the last write of the new data file,
// the process may grow no file past the size the new index was created with.
int newDataWrites = 0;
int lastNewDataWrite = 0;
std::string newIndexPath;
void FillTheDiskAfterTheLastDataWrite(const char* operation, const std::string& path) {
  if (std::string(operation) != "write" || path.size() < 10 || path.compare(path.size() - 10, 10, "TNewR1.MAS") != 0 ||
      ++newDataWrites != lastNewDataWrite)
    return;
  struct stat st {};
  if (::stat(newIndexPath.c_str(), &st) != 0) return;
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(st.st_size);
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(JournalUpdate, AFullDiskAtTheCloseOfTheNewIndexChangesNothingAndSaysSo) {
  // A hundred and twenty tickets that stay and one that goes: the new index needs more
  // pages at its close than it was created with.
  std::vector<std::string> numbers;
  for (int i = 0; i < 120; ++i) numbers.push_back(std::to_string(200 + i));
  std::vector<TicketFields> rows = {{2, "ADAMS", "ADAMAL", "101", "0601940800", "1.00"}};
  for (const std::string& n : numbers) rows.push_back({1, "BAKER", "BAKETO", n.c_str(), "", "2.00"});
  Put(rows);
  const std::vector<std::string> before = ShopFiles();
  CloseAllDataFiles(*ctx);
  ctx.reset();
  seams.reset();  // no index connection of this process goes into the run
  newDataWrites = 0;
  lastNewDataWrite = 1;  // the records kept go to the new master in one write
  newIndexPath = dir + "/TNewR1.IDX";
  LimitedRun run = RunWithFileSizeLimit(RLIM_INFINITY, [&](std::string& said) {
    Open();
    console->Type("063094+");
    SetFileOperationHook(FillTheDiskAfterTheLastDataWrite);
    ProgramEnd end = RunUntilEnd([](Context& c) {
      JournalUpdateStartUp(c);
      RunJournalUpdate(c);
    });
    for (int row : {8, 22, 23}) said += Trim(console->Row(row)) + "\n";
    return end.exitStatus == 99;  // waiting at the message
  });
  EXPECT_EQ(run.status, 0) << run.said;
  // The counters are gone: nothing on the screen says the update happened.
  EXPECT_EQ(run.said, "\n* Disk Full - Journal Update Failed - Nothing Changed *\n"
                      "* Command:K     24:Index Diskette Full *\n");
  EXPECT_TRUE(ShopFiles() == before) << "a file changed";
  ExpectNoWorkFiles();
  // With room on the disk the update goes through.
  EXPECT_EQ(Update("063094+").nextProgram, "JRNPRN");
  EXPECT_EQ(Master().size(), 120u);
}

}  // namespace
}  // namespace tk
