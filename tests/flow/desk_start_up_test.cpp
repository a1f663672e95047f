// Flow tests of the counter program's start-up, sign-on and menus through the headless console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "data/customer_record.h"
#include "data/ticket_record.h"
#include "desk_shop.h"
#include "journal/journal_print.h"
#include "journal/journal_update.h"
#include "platform/file_claims.h"
#include "platform/network_shell.h"
#include "platform/seam_set.h"
#include "shell/main_cycle.h"
#include "shell/start_up.h"
#include "shop_files.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {
namespace {

// Plain fixture for the start-up cases. A test changes files in dir, calls Open to get a console
// and context over them, runs StartUp to its end, then reads the ProgramEnd and the screen. The
// message "returned" means the function came back by itself; a refusal carries its own message and
// a non-zero status. DeskFileTable adds edits of the file table, and DeskMenus queues a sign-on
// for the main cycle.
class DeskStartUp : public DeskShop {};

TEST_F(DeskStartUp, MissingConfigurationFileEndsWithItsName) {
  for (const char* name : {"Ob1.Mas", "Ob2.Mas", "ObB1.MAS"}) {
    SCOPED_TRACE(name);
    // A fresh shop for each name brings back the file the case before removed; otherwise the
    // second case would lack two files.
    SetUp();
    RemoveFile(name);
    Open();
    ProgramEnd end = RunUntilEnd(StartUp);
    std::string expected = std::string("File ") + name + " Not Found";
    EXPECT_EQ(console->Text(10, 10, static_cast<int>(expected.size())), expected);
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_TRUE(end.nextProgram.empty());
  }
}

// The passing dates include both ends of the accepted span, 1986-01-01 and 2079-12-31, and the
// refused ones include the days just outside it. A year before the span is shown with two digits,
// a year after it with four.
TEST_F(DeskStartUp, DateCheckTakesTheYearsTheTwoDigitYearsHoldByTheFullYear) {
  struct Case {
    const char* now;
    const char* refusal;  // null: the date passes
  } cases[] = {{"1985-12-31 10:00", " Invalid System Date 12/31/85"},
               {"1986-01-01 10:00", nullptr},
               {"2026-12-22 09:30", nullptr},
               {"2000-01-01 00:00", nullptr},
               {"2079-12-31 23:59", nullptr},
               // Past 2079 the two digits would stand for a year gone by: refused, the year whole.
               {"2080-01-01 00:00", " Invalid System Date 01/01/2080"},
               {"2100-02-28 10:00", " Invalid System Date 02/28/2100"},
               {"9999-12-31 10:00", " Invalid System Date 12/31/9999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    Open(1, c.now);
    ProgramEnd end = RunUntilEnd(StartUp);
    if (!c.refusal) {
      EXPECT_EQ(end.message, "returned");
      continue;
    }
    const int length = static_cast<int>(std::string(c.refusal).size());
    // One column more than the text is read, so the blank that closes the message is checked too:
    // 29 characters and a blank for 12/31/85, 31 and a blank for 01/01/2080.
    EXPECT_EQ(console->Text(10, 28, length + 1), std::string(c.refusal) + " ");
    EXPECT_EQ(console->Attribute(10, 28), 0x70);
    EXPECT_EQ(console->Text(18, 1, 18), " Reenter The Date ");
    EXPECT_NE(end.exitStatus, 0);
    // The end message has no leading blank; on the screen that blank only pads the text.
    EXPECT_EQ(end.message, std::string(c.refusal).substr(1) + " - Reenter The Date");
    // Closing the files at the end leaves the screen as it is.
    EXPECT_EQ(RunUntilEnd(CloseFiles).message, "returned");
    EXPECT_EQ(console->Text(10, 28, length), c.refusal);
  }
}

TEST_F(DeskStartUp, EveryProgramRefusesAClockPastTheTwoDigitYears) {
  struct Case {
    const char* program;
    std::function<void(Context&)> startUp;
  } cases[] = {{"tkdesk", StartUp}, {"jrnupd", JournalUpdateStartUp}, {"jrnprn", JournalPrintStartUp}};
  for (const Case& c : cases) {
    // Each program also runs on a date that passes, so one that refused any clock at all would
    // fail here.
    for (const auto& [now, passes] : {std::pair{"2100-02-28 10:00", false}, std::pair{"2026-12-22 09:30", true}}) {
      SCOPED_TRACE(std::string(c.program) + " at " + now);
      SetUp();
      Open(1, now);
      ProgramEnd end = RunUntilEnd(c.startUp);
      if (passes) {
        EXPECT_EQ(end.message, "returned");
        continue;
      }
      EXPECT_NE(end.exitStatus, 0);
      EXPECT_EQ(end.message, "Invalid System Date 02/28/2100 - Reenter The Date");
      EXPECT_EQ(console->Text(10, 28, 31), " Invalid System Date 02/28/2100");
    }
  }
}

// Two stations are configured, so connection 3 is refused. The blank first row shows that the
// title bar was not drawn before the check.
TEST_F(DeskStartUp, StationAboveTheStationCountEndsBeforeAnyScreen) {
  Open(3);
  ProgramEnd end = RunUntilEnd(StartUp);
  EXPECT_EQ(end.message, "ERROR STATION # 3 > 2");
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_EQ(console->Row(1), std::string(80, ' '));
}

// Entry 7 of the table holds the station as two characters. With Ob5.Mas present, connection 2
// gives station 2; without it the same connection gives station 1.
TEST_F(DeskStartUp, StationComesFromTheConnectionWhenOb5Exists) {
  Open(2);
  RunUntilEnd(StartUp);
  EXPECT_EQ(ctx->config.ConfigurationTable[7], " 2");
  RemoveFile("Ob5.Mas");
  Open(2);
  RunUntilEnd(StartUp);
  EXPECT_EQ(ctx->config.ConfigurationTable[7], " 1");
}

TEST_F(DeskStartUp, ASecondProgramAsARunningStationIsRefused) {
  Open(2);
  ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
  // Another terminal given the same connection number while station 2 runs.
  auto startSecond = [&] {
    // The seams are declared before the context attached to them, so they are destroyed after it.
    auto seams2 = MakeSeams(dir, std::make_unique<HeadlessConsole>(),
                            std::make_unique<FixedClock>(ClockReading{2026, 12, 22, 9, 31, 0}), 2);
    Context second;
    AttachSeams(second, *seams2);
    // Preset to the values RunUntilEnd gives for a function that returned, so a start-up that
    // throws nothing reads the same way.
    ProgramEnd end{-1, "returned", "", ""};
    try {
      StartUp(second);
    } catch (const ProgramEnd& thrown) {
      end = thrown;
    }
    // Runs after a refusal as well as after a start, so neither leaves files open when the lambda
    // returns.
    CloseAllDataFiles(second);
    return end;
  };
  ProgramEnd end = startSecond();
  EXPECT_EQ(end.message, "Station 2 is already running at another terminal");
  EXPECT_NE(end.exitStatus, 0);
  // Once the first program has ended, the station starts again.
  CloseAllDataFiles(*ctx);
  // The context goes before the seams it is attached to. Only with both gone is the first program
  // fully ended, and the second start may then take station 2.
  ctx.reset();
  seams.reset();
  EXPECT_EQ(startSecond().message, "returned");
}

TEST_F(DeskStartUp, ALocksFolderThatIsNoFolderIsToldAsSuch) {
  // A file in place of the locks folder, or of the station folder inside it.
  for (const char* blocked : {"locks", "locks/stations"}) {
    SCOPED_TRACE(blocked);
    SetUp();
    // The folder has to go first, as a file cannot be written under the name of an existing
    // folder.
    std::filesystem::remove_all(dir + "/" + blocked);
    WriteFile(blocked, "not a folder");
    Open();
    ProgramEnd end = RunUntilEnd(StartUp);
    const std::string expected =
        "The locks folder " + dir + "/" + blocked + " is not a folder: move that file away, then start again";
    EXPECT_EQ(end.message, expected);
    EXPECT_NE(end.exitStatus, 0);
    // The full message is longer than an 80-column row, so only its first 57 characters are looked
    // for: 17 of text and 40 of the path.
    EXPECT_NE(console->Dump().find("The locks folder " + dir.substr(0, 40)), std::string::npos) << console->Dump();
  }
}

TEST_F(DeskStartUp, ADamagedPasswordHashEndsStartUpSayingHowToMendIt) {
  std::string record;
  // The "$A2$" prefix marks a stored hash, so this text is taken as a hash with unreadable parts
  // and not as a plain password that happens to look odd.
  ASSERT_TRUE(StationFileRecord("2,$A2$notbase64$either,0", record));
  // Only the first record is replaced; the rest of the file follows from its old offset.
  WriteFile("Ob2.Mas", record + FileBytes("Ob2.Mas").substr(kStationFileRecordLength));
  Open();
  ProgramEnd end = RunUntilEnd(StartUp);
  EXPECT_NE(end.exitStatus, 0);
  // Finding the text at position 0 makes this a test of how the message begins; what follows it is
  // left open.
  EXPECT_EQ(end.message.rfind("Ob2.Mas: the manager password is stored as a damaged hash", 0), 0u) << end.message;
  EXPECT_NE(end.message.find("tkshop password"), std::string::npos) << end.message;
  EXPECT_EQ(console->Text(10, 10, 8), "Ob2.Mas:");
}

TEST_F(DeskStartUp, ShortOperatorFileEndsWithAClearMessage) {
  WriteFile("OBOPER.MAS", "MARY JONES,1\r\n");
  Open();
  ProgramEnd end = RunUntilEnd(StartUp);
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_NE(end.message.find("OBOPER.MAS"), std::string::npos) << end.message;
}

TEST_F(DeskStartUp, JournalModeOfTheHostSettingsMustBeInForce) {
  // Reads the journal mode from the index file itself, at byte 18: 2 for the write-ahead log, 1
  // for rollback. A file of 19 bytes or fewer gives -1, which matches neither.
  auto journalInHeader = [&](const std::string& name) {
    std::string bytes = FileBytes(name);
    return bytes.size() > 19 ? static_cast<int>(bytes[18]) : -1;
  };
  // The demo shop's indexes keep the write-ahead log; a host set to rollback puts each
  // one in that mode as it opens, no other station having it open.
  EXPECT_EQ(journalInHeader("OB02.IDX"), 2);
  // Written before Open, because the host settings are read while the seams are made.
  WriteFile("tkhost.cfg", "index_journal = rollback\n");
  Open();
  EXPECT_EQ(RunUntilEnd(StartUp).message, "returned");
  EXPECT_EQ(journalInHeader("OB02.IDX"), 1);
  EXPECT_EQ(journalInHeader("OB01.IDX"), 1);
  // The counter lets go of its indexes here, context first, so that the only other holder in the
  // next part is the kit made below.
  ctx.reset();
  seams.reset();

  // Back to the write-ahead log while another station still has the index open the old way.
  FileClaims theirClaims(dir + "/locks/files", dir);
  IndexKitOptions rollback;
  rollback.journal = IndexJournal::kRollback;
  FileSystem theirFiles(dir, HostSettings{});
  // Plays another station: its own claims over the shop's own lock folder, and its own rollback
  // option in place of tkhost.cfg. It stays in scope to the end of the test, so the index is still
  // open when the counter asks for the write-ahead log.
  IndexKit theirs(&theirFiles, &theirClaims, rollback);
  int record = 0, position = 0;
  ASSERT_EQ(theirs.Run("O\\C:OB02.IDX\\2", record, position), 0);
  WriteFile("tkhost.cfg", "index_journal = wal\n");
  Open();
  ProgramEnd end = RunUntilEnd(StartUp);
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_NE(end.message.find("OB02.IDX is in index_journal = rollback mode and open at another station"),
            std::string::npos)
      << end.message;
  EXPECT_EQ(console->Text(11, 1, 52), "stop every station before changing index_journal    ");
  // The refused change leaves the file in its old mode, still 1, so the station that has it open
  // is not disturbed.
  EXPECT_EQ(journalInHeader("OB02.IDX"), 1);

  // A mode the settings name wrongly stops the program before anything opens.
  WriteFile("tkhost.cfg", "index_journal = sometimes\n");
  // The settings are refused while the seams are made, before there is a context to run anything
  // in, so the end is caught here directly. The failure line covers the case where nothing is
  // thrown.
  try {
    MakeSeams(dir, std::make_unique<HeadlessConsole>(), std::make_unique<FixedClock>(ClockReading{}), 1);
    ADD_FAILURE() << "the seams were made";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.message, "tkhost.cfg: index_journal = sometimes is neither wal nor rollback");
  }
}

// Ob1.Mas of the demo shop with one text replaced.
class DeskFileTable : public DeskStartUp {
 protected:
  // Replaces the first occurrence of the text and moves the rest of the table if the new text is
  // longer. A text that is not found stops only this helper, with a failure recorded; the calling
  // test goes on with the table as it was.
  void EditFileTable(const std::string& from, const std::string& to) {
    std::string table = FileBytes("Ob1.Mas");
    size_t at = table.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    WriteFile("Ob1.Mas", table.replace(at, from.size(), to));
  }
};

TEST_F(DeskFileTable, MasterRecordsTooShortForTheirLayoutEndStartUp) {
  // Each size is below what the layout needs, 200 against 256 and 242 against 248. The message
  // gives the entry's number, its path with the drive, and both sizes.
  const struct {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"256,OB02.MAS", "200,OB02.MAS",
       "Ob1.Mas entry 2 gives C:OB02.MAS records of 200 bytes; a ticket record needs 256"},
      {"248,OB01.MAS", "242,OB01.MAS",
       "Ob1.Mas entry 1 gives C:OB01.MAS records of 242 bytes; a customer record needs 248"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    SetUp();
    EditFileTable(c.from, c.to);
    Open();
    ProgramEnd end = RunUntilEnd(StartUp);
    EXPECT_EQ(end.message, c.message);
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_EQ(console->Text(10, 10, 12), "Ob1.Mas entr");
    EXPECT_EQ(console->Row(1), std::string(80, ' '));
  }
}

TEST_F(DeskStartUp, AMasterCutShortIsNamedAtStartUpAndTheCounterEnds) {
  // The message names the first record that is not whole. Ten customers of 248 bytes leave record
  // 11 missing; 21 customers and 100 bytes leave record 22 incomplete. The master has 22
  // customers, so in the last case only the final record is gone, and that is let through.
  const struct {
    const char* cut;
    const char* file;
    std::uintmax_t size;  // bytes left
    const char* message;  // empty: the counter starts
  } cases[] = {
      {"customers lost from the end", "OB01.MAS", 248 * 10, " * C:OB01.MAS Cut Short At Record 11 * "},
      {"a customer record cut in two", "OB01.MAS", 248 * 21 + 100, " * C:OB01.MAS Cut Short At Record 22 * "},
      {"tickets lost from the end", "OB02.MAS", 256 * 5, " * C:OB02.MAS Cut Short At Record 6 * "},
      {"a ticket record cut in two", "OB02.MAS", 256 * 8 + 17, " * C:OB02.MAS Cut Short At Record 9 * "},
      // The last record alone may be one another station keyed a moment ago and is writing.
      {"the last customer not yet written", "OB01.MAS", 248 * 21, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    SetUp();
    // Only the master is shortened. Its index keeps the keys of the lost records, which is what
    // the shorter file disagrees with.
    std::filesystem::resize_file(dir + "/" + c.file, c.size);
    Open();
    // The Esc that answers the message bar is queued ahead. In the case that starts normally
    // nothing asks for it.
    console->PushKeys({"27"});
    ProgramEnd end = RunUntilEnd(StartUp);
    if (*c.message == '\0') {
      EXPECT_EQ(end.message, "returned");
      continue;
    }
    EXPECT_EQ(end.message, c.message);
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_EQ(Trim(console->Row(22)), Trim(c.message));  // on the message bar
    EXPECT_EQ(console->KeysLeft(), 0);  // Esc awaited
  }
}

TEST_F(DeskFileTable, MastersInFoldersStartWithLockNamesOfTheirOwn) {
  const struct {
    const char* name;
    const char* customers;  // Ob1.Mas values 1-5 of entries 1 and 2, and where the files go
    const char* tickets;
    const char* customerFolder;
    const char* ticketFolder;
  } cases[] = {
      {"one folder", "C,C,0,248,DATA\\OB01.MAS", "C,C,0,256,DATA\\OB02.MAS", "DATA", "DATA"},
      {"a way up from a drive's folder", "C,C,0,248,OB01.MAS", "D,D,0,256,..\\OTHER\\OB02.MAS", "", "OTHER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Drive D becomes the data folder, so the path "..\OTHER\OB02.MAS" on it leads up to the
    // shop's directory and down into OTHER.
    WriteFile("tkhost.cfg", "drive.d = data\n");
    std::filesystem::create_directories(dir + "/data");
    const std::pair<const char*, const char*> moves[] = {{"OB01", c.customerFolder}, {"OB02", c.ticketFolder}};
    for (const auto& [stem, folder] : moves) {
      // An empty folder name means this master stays where it is.
      if (!*folder) continue;
      std::filesystem::create_directories(dir + "/" + folder);
      for (const char* extension : {".MAS", ".IDX", ".MAP"})
        std::filesystem::rename(dir + "/" + stem + extension, dir + "/" + folder + "/" + stem + extension);
    }
    EditFileTable("C,C,0,248,OB01.MAS", c.customers);
    EditFileTable("C,C,0,256,OB02.MAS", c.tickets);
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned") << console->Dump();
    // Record 20 of the tickets is held here; another station takes record 20 of the customers.
    const std::string tickets = RecordLockName(*ctx, kTicketMasterFile, 20);
    const std::string customers = RecordLockName(*ctx, kCustomerMasterFile, 20);
    EXPECT_NE(tickets, customers);
    // Starts at a value other than 0, so the check below passes only if the lock calls report
    // success.
    int status = 9;
    LogRecord(*ctx, status, kTicketMasterFile, 20);
    LockSet(*ctx, status, 0);
    ASSERT_EQ(status, 0);
    NetworkShell other(dir, 2);
    // The shell is called directly here and takes the lock name without its first character. The
    // customer lock must be free to the other station; if the two masters shared a name, this set
    // would time out.
    ASSERT_EQ(other.LogRecord(customers.substr(1)), kShellSuccess);
    EXPECT_EQ(other.LockSet(0), kShellSuccess);
    ASSERT_EQ(other.LogRecord(tickets.substr(1)), kShellSuccess);
    // The timeout shows that the ticket lock is really held, so the success on the customer lock
    // means something.
    EXPECT_EQ(other.LockSet(0), kShellTimeout);
  }
}

class DeskMenus : public DeskShop {
 protected:
  // Only queues operator 1 and Enter after start-up; the sign-on itself happens when Cycle runs
  // and reads them. Keys a test adds afterwards come behind them.
  void StartAndSignOn(int connection = 1) {
    Open(connection);
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
    Answer("1");
  }
  ProgramEnd Cycle() { return RunUntilEnd(RunMainCycle); }
  // The main menu is up when its prompt and title are on screen.
  bool MainMenuShown() {
    return console->Text(25, 1, 13) == "Select Option" && console->Text(4, 3, 18) == "Daily Transactions";
  }
  bool OperatorPromptShown() { return console->Text(25, 1, 11) == "OPERATOR ID"; }
};

TEST_F(DeskMenus, SignOnAsksAgainForAnUnknownOperator) {
  Open();
  RunUntilEnd(StartUp);
  Answer("9");
  ProgramEnd end = Cycle();
  EXPECT_EQ(end.exitStatus, 99);  // waiting for a key at the prompt again
  EXPECT_TRUE(OperatorPromptShown());
  EXPECT_EQ(console->Text(1, 2, 18), "Daily Transactions");
  EXPECT_EQ(console->Text(1, 72, 8), "12/22/26");
  EXPECT_EQ(console->Text(25, 64, 16), "Stn: 1   9:30 AM");
  // The typed number is not shown.
  EXPECT_EQ(console->Text(25, 14, 3), "___");
  Answer("2");
  Cycle();
  EXPECT_TRUE(MainMenuShown());
  EXPECT_EQ(ctx->shell.OperatorId, 2);
  EXPECT_EQ(ctx->shell.OperatorInitials, "TOM ");
}

TEST_F(DeskMenus, MainMenuOffersPunchTheClockOnlyWithBothClockPrograms) {
  for (bool clock : {false, true}) {
    SCOPED_TRACE(clock);
    if (clock) {
      // Empty files are enough, since the menu only needs both programs to be there. The
      // lower-case name has to be found as well.
      WriteFile("RTCLOCK.EXE", "");
      WriteFile("rtc.exe", "");
    }
    StartAndSignOn();
    Cycle();
    ASSERT_TRUE(MainMenuShown());
    EXPECT_EQ(console->Text(22, 32, 16), "<Esc>=Exit Menu ");
    EXPECT_EQ(console->Text(5, 3, 24), "1  Drop-In tickets      ");
    EXPECT_EQ(console->Attribute(5, 3), 0x70);  // the first line is highlighted
    EXPECT_EQ(console->Text(9, 3, 18), "5  Helpers        ");
    // Without the clock line the box's bottom frame follows line 5.
    EXPECT_EQ(console->Text(10, 3, 18), clock ? "P  Punch the Clock" : std::string(18, '\xCD'));
  }
}

TEST_F(DeskMenus, HelpersMenuAndEscBackToSignOn) {
  StartAndSignOn();
  console->Type("5");
  Cycle();
  EXPECT_EQ(console->Text(8, 26, 7), "Helpers");
  EXPECT_EQ(console->Text(9, 26, 34), std::string("1  Inquire Tickets ") + std::string(15, ' '));
  EXPECT_EQ(console->Text(15, 26, 19), "7  Mark-In Tags    ");
  EXPECT_EQ(console->Text(22, 38, 5), "<Esc>");
  console->PushKeys({"27"});
  Cycle();
  EXPECT_TRUE(OperatorPromptShown());
}

TEST_F(DeskMenus, ManagerCheck) {
  struct Case {
    const char* name;
    int connection;
    std::string keys;      // menu keys before the password
    const char* password;  // typed password, or null when none is asked
    bool passes;
    int reprintFlag = 0;   // StationFlags 22
    std::vector<std::string> after = {};  // keys of the function let in, to leave it
  } cases[] = {
      // Esc twice leaves the drawer's menu: a password that fills its field leaves its Enter to
      // the menu, which opens the amount; an Esc left over is ignored at the operator prompt.
      {"cash drawer, right password in lower case with blanks", 1, "4", "clean  ", true, 0, {"27", "27"}},
      {"cash drawer, wrong password returns to the main menu", 1, "4", "DIRTY", false},
      {"adjust asks on station 1, left at its ticket prompt", 1, "53", "CLEAN", true, 0, {"27"}},
      {"adjust waived on station 2, left at its ticket prompt", 2, "53", nullptr, true, 0, {"27"}},
      {"void still asks on station 2", 2, "56", "NOPE", false},
      {"reprint asks without its switch", 1, "55", "NOPE", false},
      {"reprint waived by its station switch, left at its ticket prompt", 1, "55", nullptr, true, 1, {"27"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAndSignOn(c.connection);
    // Set after start-up, which fills the configuration, and before the cycle that reads the
    // switch.
    ctx->config.StationFlags[22] = c.reprintFlag;
    console->Type(c.keys);
    if (c.password) {
      // This blank counts toward the field: with "clean  " it makes eight characters, the width of
      // the field, which is the case where Enter is left over for the drawer's menu.
      console->Type(" ");  // a leading blank is trimmed too
      Answer(c.password);
    }
    for (const std::string& key : c.after) console->PushKeys({key});
    Cycle();
    if (c.password) {
      // The stored password is still a hash after the check; typing the right or wrong text does
      // not replace it with plain text.
      EXPECT_EQ(ctx->config.ConfigurationTable[10].substr(0, 4), "$A2$");
    }
    // Keys that pass lead into the function and, after its leaving keys, back to the operator
    // prompt. A wrong password goes back to the menu the choice came from: the main menu for "4",
    // Helpers for a choice that began with "5".
    if (c.passes) {
      EXPECT_TRUE(OperatorPromptShown()) << console->Dump();
    } else if (c.keys == "4") {
      EXPECT_TRUE(MainMenuShown()) << console->Dump();
    } else {
      EXPECT_EQ(console->Text(8, 26, 7), "Helpers") << console->Dump();
    }
  }
}

TEST_F(DeskMenus, ManagerPasswordPromptHidesTheTypedText) {
  StartAndSignOn();
  console->Type("4");
  // No Enter follows, so the cycle stops with three letters typed and the field still shows its
  // eight underscores.
  console->Type("CLE");
  Cycle();
  EXPECT_EQ(console->Text(25, 1, 17), "MANAGER PASSWORD:");
  EXPECT_EQ(console->Text(25, 18, 8), "________");
}

TEST_F(DeskMenus, PlainPasswordWrittenByHandStillPasses) {
  std::string record;
  ASSERT_TRUE(StationFileRecord("2,SECRET,0", record));
  std::ifstream in(dir + "/Ob2.Mas", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The record is laid over the first 64 bytes, so the length of the file and what follows stay as
  // they were.
  bytes.replace(0, 64, record);
  WriteFile("Ob2.Mas", bytes);
  StartAndSignOn();
  console->Type("4");
  // The stored text is upper case, so a plain password is compared without regard to case, as a
  // hashed one is.
  Answer("secret");
  console->PushKeys({"27"});  // Esc at the drawer's menu
  Cycle();
  EXPECT_TRUE(OperatorPromptShown());
}

TEST_F(DeskMenus, ExitAnsweredNoSignsOnAgainAndYesHandsOver) {
  StartAndSignOn();
  console->PushKeys({"27"});
  Cycle();
  EXPECT_EQ(console->Text(18, 30, 18), " EXIT MENU? (Y,N) ");
  EXPECT_EQ(console->Row(22), std::string(80, ' '));
  // Every key is scripted up front: the cycle starts over after each answer.
  StartAndSignOn();
  console->PushKeys({"27"});
  console->Type("n");
  Cycle();
  EXPECT_TRUE(OperatorPromptShown());
  StartAndSignOn();
  console->PushKeys({"27"});
  // The no leads back to the operator prompt, so the script has to sign on again before its second
  // Esc can reach the exit question.
  console->Type("n");
  Answer("1");
  console->PushKeys({"27"});
  console->Type("y");
  // Checked open before the cycle; otherwise the null results afterwards would not show that the
  // exit closed them.
  for (int fileNumber : {1, 2, 13}) EXPECT_NE(DataFile(*ctx, fileNumber), nullptr) << fileNumber;
  ProgramEnd end = Cycle();
  // The masters and the department file are closed before the hand-over.
  for (int fileNumber : {1, 2, 13}) EXPECT_EQ(DataFile(*ctx, fileNumber), nullptr) << fileNumber;
  int record = 0, position = 0;
  EXPECT_EQ(seams->kit->Run("S\\1\\2\\X", record, position), 11);  // ticket index closed
  // The hand-over is a normal end, status 0, with the next program named in the result.
  EXPECT_EQ(end.nextProgram, "E$ORB");
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(console->Text(22, 31, 18), "Please Stand By...");
}

TEST_F(DeskMenus, PunchTheClockHandsTheTimeClockItsCommandLine) {
  WriteFile("RTCLOCK.EXE", "");
  WriteFile("RTC.EXE", "");
  StartAndSignOn();
  console->Type("p");
  ProgramEnd end = Cycle();
  EXPECT_EQ(end.nextProgram, "RTCORB");
  // The program name is followed by two blanks, filling eight columns, and they are part of what
  // is compared. The blank row below shows that this hand-over, unlike the exit, puts up no
  // stand-by message.
  EXPECT_EQ(end.commandLine, "RTCLOCK TKDESK  ");
  EXPECT_EQ(console->Row(22), std::string(80, ' '));
}

}  // namespace
}  // namespace tk
