// Tests of the index layer through the headless console: the command texts it composes,
// the message bar text of every kit status, the fatal ends, and keys read back.
#include "data/index_layer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "context/program_context.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/index_kit.h"
#include "platform/key_texts.h"
#include "platform/program_end.h"
#include "station/data_files.h"
#include "ui/screen.h"

namespace tk {
namespace {


// A kit that records the commands it is given and answers as told.
class ScriptedKit : public IndexKit {
 public:
  // No file system is needed: the overrides below answer from the fields.
  ScriptedKit() : IndexKit(nullptr) {}
  // Record and position are handed out whatever the status, so a test can pair an error code with
  // a record number, a pairing TakeAnswer has to cope with.
  int Run(const std::string& command, int& recordNumber, int& keyPosition) override {
    commands.push_back(command);
    recordNumber = record;
    keyPosition = position;
    return status;
  }
  const std::string& KeyArea() const override { return area; }
  // The walk's calls are recorded as the command texts they stand for.
  int After(int keyNumber, int afterRecord, int fileNumber, const std::string& key, int& recordNumber,
            int& keyPosition) override {
    // The key is quoted as NextKeyCommand quotes it in a text, so one expected string serves
    // whether the step arrives as a call or as a text.
    return Run("A\\" + std::to_string(keyNumber) + "\\" + std::to_string(afterRecord) + "\\" +
                   std::to_string(fileNumber) + "\\" + QuoteKey(key),
               recordNumber, keyPosition);
  }
  int Next(int fileNumber, int& recordNumber, int& keyPosition) override {
    return Run("N\\" + std::to_string(fileNumber), recordNumber, keyPosition);
  }

  std::vector<std::string> commands;
  int status = 0, record = 0, position = 0;
  std::string area;
};

// A context over a temporary shop, the headless console and a real kit.
struct IndexLayer : testing::Test {
  std::string dir;
  HeadlessConsole console;
  FixedClock clock{ClockReading{2026, 12, 22, 9, 30, 0}};
  std::unique_ptr<FileSystem> files;
  // Holds a plain pointer to files, so it is declared after it and destroyed before it.
  std::unique_ptr<IndexKit> kit;
  ScriptedKit scripted;
  Context ctx;

  void SetUp() override {
    // mkdtemp writes the unique ending into the text it is given, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/tk_index_layer_XXXXXX";
    dir = mkdtemp(pattern);
    files = std::make_unique<FileSystem>(dir, HostSettings{});
    kit = std::make_unique<IndexKit>(files.get());
    ctx.os.console = &console;
    ctx.os.clock = &clock;
    ctx.os.files = files.get();
    // ctx.os holds plain pointers and owns nothing; whoever replaces kit has to set this one
    // again.
    ctx.os.kit = kit.get();
    // Key code 27 gets the text ESC here; kEsc is the one key these tests push.
    ctx.screen.keyTables.tables = {{{"27", "ESC"}}};
  }
  void TearDown() override {
    // Data files and index are closed before their directory is removed.
    CloseAllDataFiles(ctx);
    kit.reset();
    std::filesystem::remove_all(dir);
  }

  // Redirects the context alone; the real kit stays alive in its member until TearDown.
  void UseScriptedKit() { ctx.os.kit = &scripted; }

  // The ticket master of this shop: its index made empty with three keys, opened as file 2.
  void OpenTicketIndex(IndexKitOptions options = {}) {
    // The assignment destroys the kit made in SetUp, so ctx.os.kit is pointed at the new one
    // before anything uses the context.
    kit = std::make_unique<IndexKit>(files.get(), nullptr, options);
    ctx.os.kit = kit.get();
    int record = 0, position = 0;
    ASSERT_EQ(kit->Run("C\\G:OB02.IDX\\3\\3\\A\\ 1", record, position), 0);
    // Closes file number 1 again, so that the index is opened afresh as file 2 by OpenKeyedFile,
    // the way the program does it. Both commands go straight to the kit and leave ctx.index alone.
    ASSERT_EQ(kit->Run("K\\1", record, position), 0);
    // OpenKeyedFile takes its paths and record length from the configuration, where
    // ResolveFileParameters would have left them; here they are set by hand.
    ctx.config.DataPath = "F:OB02.MAS";
    ctx.config.IndexPath = "G:OB02.IDX";
    ctx.config.RecordLength = 256;
    OpenKeyedFile(ctx, 0, 2);
    // This is the status of the O command: the Y command runs before it, and TakeAnswer starts
    // every command from 0.
    ASSERT_EQ(ctx.index.IndexStatus, 0);
  }

  // Inserts a ticket's three keys; returns its record number.
  int InsertTicket(const std::string& key1, const std::string& key2, const std::string& key3) {
    KeyedCommand(ctx, "I", 2, KeyList({key1, key2, key3}));
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns an int.
    EXPECT_EQ(ctx.index.IndexStatus, 0);
    return ctx.index.IndexRecord;
  }

  // The message bar as centred text.
  std::string MessageBar(size_t length) { return console.Text(22, CentredColumn(static_cast<int>(length)), static_cast<int>(length)); }
  // Looks at the whole row, so text of any length or place counts, where MessageBar reads just the
  // columns of a centred message of the given length.
  bool MessageBarBlank() { return console.Row(22) == std::string(80, ' '); }
};

TEST_F(IndexLayer, ShowsTheMessageOfEachStatusAndWaitsForEsc) {
  UseScriptedKit();
  struct Case {
    int status;
    const char* message;  // nullptr: nothing shown
  };
  // Four blanks and one more are joined before the number, which makes the five after the letter.
  // Codes 1, 17 and 21 have an empty text and so show two blanks before the star; above 27 there
  // is no blank before it. Codes 23 and 24 are left out because they end the program.
  const Case cases[] = {
      {-3, nullptr},
      {0, nullptr},
      {1, " * Command:I     1:Index  * "},
      {4, " * Command:I     4:Index Wrong Key For Integer File * "},
      {5, " * Command:I     5:Index Generic Integer * "},
      {6, " * Command:I     6:Index Key Not Found On Delete * "},
      {7, " * Command:I     7:Index Wrong # Primary Keys * "},
      {8, " * Command:I     8:Index Bad Command String * "},
      {9, " * Command:I     9:Index Key Space Full * "},
      {10, " * Command:I     10:Index Key Too Large * "},
      {11, " * Command:I     11:Index Access of UnOpened File * "},
      {12, nullptr},
      {13, nullptr},
      {14, nullptr},
      {15, nullptr},
      {16, nullptr},
      {17, " * Command:I     17:Index  * "},
      {21, " * Command:I     21:Index  * "},
      {22, " * Command:I     22:Index File Not Created on Open * "},
      {25, " * Command:I     25:Index Write Error * "},
      {26, " * Command:I     26:Index File Not Present When Closed * "},
      {27, " * Command:I     27:Index Read Error - End of File * "},
      {28, " * Command:I     28:Index Code Bad* "},
      {301, " * Command:I     301:Index Code Bad* "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Clears what the previous case left on the bar, or a silent status would seem to have shown
    // something.
    ShowMessage(ctx, "");
    scripted.status = c.status;
    // The record number must reach IndexRecord even when the status is an error.
    scripted.record = 5;
    // One Esc is queued in every pass: a shown message uses it up, a silent status leaves it
    // waiting.
    console.PushKeys({kEsc});
    ctx.index.IndexCommand = "I\\2\\a\\b\\c";
    RunIndexCommand(ctx);
    EXPECT_EQ(ctx.index.IndexStatus, c.status);
    EXPECT_EQ(ctx.index.IndexRecord, 5);
    if (c.message) {
      EXPECT_EQ(MessageBar(std::string(c.message).size()), c.message);
      EXPECT_EQ(console.KeysLeft(), 0);
    } else {
      EXPECT_TRUE(MessageBarBlank());
      EXPECT_EQ(console.KeysLeft(), 1);
      // Takes the unused Esc out, so that the next pass starts with an empty queue.
      console.ReadKey();
    }
  }
}

TEST_F(IndexLayer, DirectoryAndDiskFullEndTheProgram) {
  UseScriptedKit();
  const std::pair<int, const char*> cases[] = {
      {23, " * Command:C     23:Index Out Of Directory Space * "},
      {24, " * Command:C     24:Index Diskette Full * "},
  };
  for (const auto& [status, message] : cases) {
    SCOPED_TRACE(status);
    scripted.status = status;
    console.PushKeys({kEsc});
    // The letter in the message is the first character of IndexCommand, here C.
    ctx.index.IndexCommand = "C\\G:TNEWR1.IDX\\3\\3\\A\\ 1";
    EXPECT_THROW(RunIndexCommand(ctx), ProgramEnd);
    EXPECT_EQ(MessageBar(std::string(message).size()), message);
    // The Esc is gone, so the message was waited on before the end was thrown and the clerk had
    // time to read it.
    EXPECT_EQ(console.KeysLeft(), 0);
  }
}

TEST_F(IndexLayer, ADiskThatRefusesAWriteInsideATransactionFailsItQuietly) {
  // Inside a logged transaction the refusal is the transaction's to tell: no code on the
  // screen, no end of the program, and the transaction marked as missing a change. Other
  // codes are shown as outside one.
  UseScriptedKit();
  const struct {
    int status;
    bool refused;
    const char* message;
  } cases[] = {
      {index_code::kDiskFull, true, nullptr},
      {index_code::kWriteError, true, nullptr},
      {index_code::kKeyTooLarge, false, " * Command:I     10:Index Key Too Large * "},
  };
  // The row with a message has to stay last: nothing clears the bar between passes, and a quiet
  // row after it would not find it blank.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Starts every row with indexRefused false. Left true by the disk-full row, it would also hide
    // the message of the key that is too large.
    ctx.intent = IntentState{};
    ctx.intent.open = true;
    scripted.status = c.status;
    if (c.message) console.PushKeys({kEsc});
    ctx.index.IndexCommand = "I\\2\\KEY";
    // Disk full ends the program outside a transaction; with intent.open set the same code must
    // come back as a plain status.
    EXPECT_NO_THROW(RunIndexCommand(ctx));
    EXPECT_EQ(ctx.index.IndexStatus, c.status);
    EXPECT_EQ(ctx.intent.indexRefused, c.refused);
    if (c.message)
      EXPECT_EQ(MessageBar(std::string(c.message).size()), c.message);
    else
      EXPECT_TRUE(MessageBarBlank());
    EXPECT_EQ(console.KeysLeft(), 0);
  }
  // Once the disk has refused one, what follows from it in the same transaction (a file it
  // kept from opening) is not shown either.
  ctx.intent = IntentState{};
  ctx.intent.open = true;
  // This refusal sets indexRefused, which is what keeps the next code quiet.
  scripted.status = index_code::kDiskFull;
  ctx.index.IndexCommand = "O\\G:OB04.IDX\\4";
  RunIndexCommand(ctx);
  // "Access of UnOpened File" would normally be shown and wait for Esc; none is queued here, and
  // the status must still reach the caller.
  scripted.status = index_code::kNotOpen;
  ctx.index.IndexCommand = "I\\4\\KEY";
  EXPECT_NO_THROW(RunIndexCommand(ctx));
  EXPECT_EQ(ctx.index.IndexStatus, index_code::kNotOpen);
  EXPECT_EQ(console.KeysLeft(), 0);
  // Leaves no transaction marked open for TearDown, which still works on this context.
  ctx.intent = IntentState{};
}

TEST_F(IndexLayer, EndsTheProgramOnARecordNumberAbove32766) {
  UseScriptedKit();
  const std::string overflow = " * Index Overflow - Record 32766 Exceeded * ";
  struct Case {
    int record;
    bool ends;
  };
  // The kit's number is unsigned 16-bit: a negative value counts as 65536 more.
  const Case cases[] = {{32766, false}, {1, false}, {32767, true}, {65535, true}, {-1, true}, {-32768, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    ShowMessage(ctx, "");
    scripted.record = c.record;
    console.PushKeys({kEsc});
    ctx.index.IndexCommand = "I\\2\\a\\b\\c";
    if (c.ends) {
      try {
        RunIndexCommand(ctx);
        ADD_FAILURE() << "the program went on";
      } catch (const ProgramEnd& end) {
        EXPECT_NE(end.exitStatus, 0);
      }
      EXPECT_EQ(MessageBar(overflow.size()), overflow);
      // TakeAnswer sets the record to 0 before the call and stores the kit's number after the
      // limit check, so a caller that catches the end never sees the bad number.
      EXPECT_EQ(ctx.index.IndexRecord, 0);
      EXPECT_EQ(console.KeysLeft(), 0);
    } else {
      RunIndexCommand(ctx);
      EXPECT_EQ(ctx.index.IndexRecord, c.record);
      EXPECT_TRUE(MessageBarBlank());
      // No message was shown, so the queued Esc is removed for the next case.
      console.ReadKey();
    }
  }
}

TEST_F(IndexLayer, EndsTheProgramWhenTheKitRunsOutOfRecordNumbers) {
  IndexKitOptions options;
  // Two records fill this index, which brings on the overflow at the third insert without writing
  // 32766 tickets.
  options.recordLimit = 2;
  OpenTicketIndex(options);
  InsertTicket("1   1010", "1AB          101", "1SMITH     ");
  InsertTicket("1   1020", "1AB          102", "1SMITH     ");
  // First the kit's own message, then the overflow.
  console.PushKeys({kEsc, kEsc});
  EXPECT_THROW(KeyedCommand(ctx, "I", 2, KeyList({"1   1030", "1AB          103", "1SMITH     "})), ProgramEnd);
  // The status is stored before anything is shown or thrown, so it can still be read after the
  // end.
  EXPECT_EQ(ctx.index.IndexStatus, index_code::kKeySpaceFull);
  const std::string overflow = " * Index Overflow - Record 32766 Exceeded * ";
  // The bar holds the later of the two messages: TakeAnswer reports the status first, which takes
  // one Esc, and then tests the record number, which takes the other.
  EXPECT_EQ(MessageBar(overflow.size()), overflow);
  EXPECT_EQ(console.KeysLeft(), 0);
}

TEST_F(IndexLayer, ComposesTheCommandTextOfEachRoutine) {
  UseScriptedKit();
  struct Case {
    const char* name;
    std::string keyNumberBefore;
    // IndexRecord before the call: the record a delete names, and the place a step starts from,
    // where 0 is turned into 1.
    int recordBefore;
    std::function<void(Context&)> call;
    // The text as the scripted kit received it, whether it came as a text or as a call.
    std::string command;
    std::string keyNumberAfter;
    std::string indexCommand = "";  // empty: the command itself
  };
  const std::string dle(1, kIndexQuote);
  // One character over the limit, so NextKeyCommand hands the step over as a text and leaves the
  // judgement to the kit.
  const std::string longKey(kIndexMaxKeyLength + 1, 'K');
  // Lower-case letters must arrive in upper case. A keyed search turns an empty IndexKeyNumber
  // into "1", while inserts, deletes and steps leave it empty. In the hostile rows a DLE goes
  // before each backslash and DLE of a key: A\B becomes A, DLE, \, B, and a key ending in DLE ends
  // in two, so the number of command fields stays the same.
  const Case cases[] = {
      {"search, empty key number", "", 0, [](Context& c) { KeyedCommand(c, "s", 2, "1   1230"); },
       "S\\1\\2\\1   1230", "1"},
      {"get on key 3", "3", 0, [](Context& c) { KeyedCommand(c, "g", 1, "1SMI"); }, "G\\3\\1\\1SMI", "3"},
      {"insert", "2", 0, [](Context& c) { KeyedCommand(c, "i", 2, KeyList({"k1", "k2", "k3"})); },
       "I\\2\\k1\\k2\\k3", "2"},
      {"insert, second form", "", 0, [](Context& c) { KeyedCommand(c, "B", 3, KeyList({"k1"})); }, "B\\3\\k1", ""},
      {"delete", "", 17, [](Context& c) { KeyedCommand(c, "d", 2, KeyList({"k1", "k2", "k3"})); },
       "D\\17\\Y\\2\\k1\\k2\\k3", ""},
      {"close", "1", 0, [](Context& c) { FileCommand(c, "k", 2); }, "K\\2", "1"},
      // The walk's steps go to the kit as calls; IndexCommand holds their letter.
      {"next key", "3", 0, [](Context& c) { FileCommand(c, "n", 2); }, "N\\2", "3", "N"},
      {"after, no record yet", "3", 0, [](Context& c) { NextKeyCommand(c, "a", 2, "1SMITH"); },
       "A\\3\\1\\2\\1SMITH", "3", "A"},
      {"after a record", "2", 41, [](Context& c) { NextKeyCommand(c, "A", 2, "1AB"); }, "A\\2\\41\\2\\1AB", "2", "A"},
      {"after, empty key number", "", 7, [](Context& c) { NextKeyCommand(c, "A", 1, "A\\B"); },
       "A\\1\\7\\1\\A" + dle + "\\B", "", "A"},
      // What only the kit's parse can tell goes to it as the text.
      {"after, key number with a blank", " 2", 41, [](Context& c) { NextKeyCommand(c, "A", 2, "1AB"); },
       "A\\ 2\\41\\2\\1AB", " 2"},
      {"after, a key too long", "1", 41, [&](Context& c) { NextKeyCommand(c, "A", 2, longKey); },
       "A\\1\\41\\2\\" + longKey, "1"},
      {"replace", "", 0, [](Context& c) { ReplaceKeyCommand(c, 2, 9, 2, "1AB", "2AB"); }, "R\\2\\9\\2\\1AB\\2AB", "2"},
      {"first key", "", 0, [](Context& c) { KeyNumberCommand(c, "F", "3", "2"); }, "F\\3\\2", "3"},
      {"hostile search key", "1", 0, [](Context& c) { KeyedCommand(c, "S", 1, "O'B\\N\\2"); },
       "S\\1\\1\\O'B" + dle + "\\N" + dle + "\\2", "1"},
      {"hostile replace keys", "", 0, [](Context& c) { ReplaceKeyCommand(c, 1, 3, 1, "A\\B", "C\x10"); },
       "R\\1\\3\\1\\A" + dle + "\\B\\C" + dle + dle, "1"},
      {"hostile key list", "", 0, [](Context& c) { KeyedCommand(c, "I", 1, KeyList({"A\\B", "\"Q\""})); },
       "I\\1\\A" + dle + "\\B\\\"Q\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log, key number and record are set afresh for every case, because the call before has
    // changed them.
    scripted.commands.clear();
    ctx.index.IndexKeyNumber = c.keyNumberBefore;
    ctx.index.IndexRecord = c.recordBefore;
    c.call(ctx);
    // Exactly one command may reach the kit. ASSERT stops here otherwise, as the next line reads
    // the first entry.
    ASSERT_EQ(scripted.commands.size(), 1u);
    EXPECT_EQ(scripted.commands[0], c.command);
    // After a step made as a call IndexCommand holds the bare letter, which is enough for the
    // message of its status.
    EXPECT_EQ(ctx.index.IndexCommand, c.indexCommand.empty() ? c.command : c.indexCommand);
    EXPECT_EQ(ctx.index.IndexKeyNumber, c.keyNumberAfter);
  }
}

TEST_F(IndexLayer, OpensTheIndexAndTheDataFile) {
  OpenTicketIndex();
  ASSERT_NE(DataFile(ctx, 2), nullptr);
  EXPECT_EQ(DataFile(ctx, 2)->file.RecordLength(), 256);
  // The data file did not exist before; opening it created it. Drive letters F: and G: both lead
  // to the shop's one directory here.
  EXPECT_TRUE(std::filesystem::exists(dir + "/OB02.MAS"));
  EXPECT_EQ(InsertTicket("1   1010", "1AB          101", "1SMITH     "), 1);
  EXPECT_TRUE(MessageBarBlank());
}

TEST_F(IndexLayer, ShowsAMissingIndexOnOpen) {
  ctx.config.DataPath = "F:OB01.MAS";
  ctx.config.IndexPath = "G:OB01.IDX";
  ctx.config.RecordLength = 128;
  // A single Esc is enough: the Y command before the open answers without a message, and the one
  // shown carries the letter O.
  console.PushKeys({kEsc});
  OpenKeyedFile(ctx, 0, 1);
  EXPECT_EQ(ctx.index.IndexStatus, index_code::kNotPresentOnOpen);
  const std::string message = " * Command:O     22:Index File Not Created on Open * ";
  EXPECT_EQ(MessageBar(message.size()), message);
  EXPECT_EQ(console.KeysLeft(), 0);
}

TEST_F(IndexLayer, SearchesMissSilently) {
  OpenTicketIndex();
  InsertTicket("1   1010", "1AB          101", "1SMITH     ");
  ctx.index.IndexKeyNumber = "";
  KeyedCommand(ctx, "s", 2, "1   9990");
  // A miss gives a non-zero status that has no message text, so callers must test the status and
  // cannot count on the clerk being told.
  EXPECT_NE(ctx.index.IndexStatus, 0);
  EXPECT_EQ(ctx.index.IndexRecord, 0);
  EXPECT_TRUE(MessageBarBlank());
  EXPECT_EQ(console.KeysRead(), 0);
  // KeyedCommand stores the "1" it assumed for the empty key number, and later commands go on
  // using it.
  EXPECT_EQ(ctx.index.IndexKeyNumber, "1");
}

TEST_F(IndexLayer, ReadsTheDepartmentDigitOfAFoundTicketKey) {
  OpenTicketIndex();
  // A ticket with a lower key comes first, so the key read back must be the one searched for and
  // not just the first in the index.
  InsertTicket("1   1010", "1AB          101", "1SMITH     ");
  int record = InsertTicket("1   1234", "1AB          123", "1SMITH     ");
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "S", 2, "1   1234");
  ASSERT_EQ(ctx.index.IndexStatus, 0);
  ASSERT_EQ(ctx.index.IndexRecord, record);
  struct Case {
    int position, length;
    const char* found;
  };
  // Positions count from 1. In "1   1234" position 2 with length 6 takes characters 2 to 7, three
  // blanks and 123; position 8 is the last digit; position 9 starts in the zeros after the key and
  // gives an empty text.
  const Case cases[] = {
      {8, 1, "4"},
      {2, 6, "   123"},
      {1, 8, "1   1234"},
      {1, 40, "1   1234"},  // zero bytes past the key are skipped
      {9, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // ReadFoundKey lowers its argument by one, so it works on a copy and the case keeps its own
    // value for the comparison.
    int position = c.position;
    ReadFoundKey(ctx, position, c.length);
    EXPECT_EQ(ctx.index.FoundKey, c.found);
    EXPECT_EQ(position, c.position - 1);
  }
}

TEST_F(IndexLayer, WalksAnIndexWithGetAndAfter) {
  OpenTicketIndex();
  // Names out of order, two alike, one with a backslash and a quote as a clerk may type.
  const std::vector<std::string> names = {"1SMITH", "1JONES", "1O'B\\EN", "1ADAMS", "1SMITH", "2ZED"};
  for (size_t i = 0; i < names.size(); ++i) {
    std::string n = std::to_string(i + 1);
    InsertTicket("1   10" + n, "1AB          10" + n, names[i]);
  }
  std::vector<std::string> walked;
  ctx.index.IndexKeyNumber = "3";
  // Lands on 1ADAMS, the lowest key that begins with the 1 asked for, from where the loop steps
  // on.
  KeyedCommand(ctx, "G", 2, "1");
  while (ctx.index.IndexStatus == 0) {
    // Set to 1 in every pass: the read leaves it at 0, and a second read from there would go below
    // 0 and find nothing.
    int position = 1;
    ReadFoundKey(ctx, position, kIndexMaxKeyLength);
    walked.push_back(ctx.index.FoundKey + "#" + std::to_string(ctx.index.IndexRecord));
    // The step starts from the key and from IndexRecord together. That is how the walk gets from
    // 1SMITH of record 1 to 1SMITH of record 5 instead of meeting the first again, and why no
    // other command may run between reading the key and stepping.
    NextKeyCommand(ctx, "A", 2, ctx.index.FoundKey);
  }
  // The walk runs past the last key that begins with 1 and on to 2ZED; a caller who wants one
  // department has to check the key itself.
  const std::vector<std::string> expected = {"1ADAMS#4", "1JONES#2", "1O'B\\EN#3", "1SMITH#1", "1SMITH#5", "2ZED#6"};
  EXPECT_EQ(walked, expected);
  EXPECT_TRUE(MessageBarBlank());
}

// The walk's steps as calls leave the shared values as their command texts run through
// RunIndexCommand do: status, record, key position and the key read back, step by step to
// the end of the index, outside a read walk and inside one, with a key written meanwhile.
TEST_F(IndexLayer, AWalksStepsLeaveWhatTheirCommandTextsLeave) {
  OpenTicketIndex();
  for (const char* name : {"1SMITH", "1JONES", "1O'B\\EN", "1ADAMS", "1SMITH"})
    InsertTicket("1   10" + std::string(name).substr(1, 2), "1AB          101", name);
  struct Answer {
    int status, record, position;
    std::string key;
    bool operator==(const Answer& o) const {
      return status == o.status && record == o.record && position == o.position && key == o.key;
    }
  };
  // Collects all that a step leaves behind, including the key text, which ReadFoundKey takes from
  // the kit's key area at KeyPosition.
  auto answer = [&] {
    int position = 1;
    ReadFoundKey(ctx, position, kIndexMaxKeyLength);
    return Answer{ctx.index.IndexStatus, ctx.index.IndexRecord, ctx.index.KeyPosition, ctx.index.FoundKey};
  };
  // A walk of key 3 by "A" from each key found, then by "N"; asText: each step as its text.
  auto walk = [&](bool asText) {
    std::vector<Answer> answers;
    int written = 0;
    ctx.index.IndexKeyNumber = "3";
    KeyedCommand(ctx, "G", 2, "1");
    // The answer that ends the loop is stored too, so the status at the end of the index is
    // compared as well.
    for (int step = 0; ctx.index.IndexStatus == 0; ++step) {
      // Read before the insert below, which runs a command of its own and so replaces the shared
      // values.
      const std::string key = answer().key;
      // At step 2 the walk stands on 1O'B\EN, and the new key 1P sorts right after it, so the very
      // next step must find it, also inside a read walk, whose snapshot ends with this station's
      // own write.
      if (step == 2) {
        const int record = ctx.index.IndexRecord;
        written = InsertTicket("1   1099", "1AB          109", "1P");
        // The insert left its own record number in IndexRecord; the step has to start from the
        // record the walk stands on.
        ctx.index.IndexRecord = record;
      }
      // Even steps use A and odd ones N, so each kind also follows on from the other.
      const bool next = step % 2 == 1;
      if (asText) {
        ctx.index.IndexCommand = next ? "N\\2" : "A\\3\\" + std::to_string(ctx.index.IndexRecord) + "\\2\\" + QuoteKey(key);
        RunIndexCommand(ctx);
      } else if (next) {
        FileCommand(ctx, "N", 2);
      } else {
        NextKeyCommand(ctx, "A", 2, key);
      }
      answers.push_back(answer());
    }
    // The key written goes again, for the next walk to write it afresh.
    ctx.index.IndexRecord = written;
    KeyedCommand(ctx, "D", 2, KeyList({"1   1099", "1AB          109", "1P"}));
    EXPECT_EQ(ctx.index.IndexStatus, 0);
    return answers;
  };
  for (bool inWalk : {false, true}) {
    SCOPED_TRACE(inWalk ? "inside a read walk" : "outside");
    // ReadWalk cannot be copied, and it is wanted in one of the two passes; the optional builds it
    // in place and lets it go at the end of the pass.
    std::optional<ReadWalk> held;
    if (inWalk) held.emplace(ctx, 2);
    const std::vector<Answer> texts = walk(true);
    const std::vector<Answer> calls = walk(false);
    // Stops here if the lengths differ, since the loop below uses one index for both lists.
    ASSERT_EQ(texts.size(), calls.size());
    // Starting on 1ADAMS, the steps give 1JONES, 1O'B\EN, 1P, 1SMITH twice and the end of the
    // index: six answers. Five would mean that 1P was missed.
    EXPECT_GE(texts.size(), 6u);
    for (size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(texts[i] == calls[i]) << texts[i].key << "#" << texts[i].record << " / " << calls[i].key << "#"
                                        << calls[i].record;
    }
    EXPECT_EQ(calls.back().status, index_code::kEndOfIndex);
  }
  EXPECT_TRUE(MessageBarBlank());
}

TEST_F(IndexLayer, ReplacesAKeyThenFindsItUnderTheNewKey) {
  OpenTicketIndex();
  int record = InsertTicket("1   1010", "1AB          101", "1SMITH     ");
  ReplaceKeyCommand(ctx, 2, record, 2, "1AB          101", "2AB          101");
  EXPECT_EQ(ctx.index.IndexStatus, 0);
  // Searches key 2 without setting it: ReplaceKeyCommand left IndexKeyNumber at 2.
  KeyedCommand(ctx, "S", 2, "1AB          101");
  EXPECT_NE(ctx.index.IndexStatus, 0);
  KeyedCommand(ctx, "S", 2, "2AB          101");
  EXPECT_EQ(ctx.index.IndexStatus, 0);
  EXPECT_EQ(ctx.index.IndexRecord, record);
}

TEST_F(IndexLayer, DeletesARecordAndReusesItsNumber) {
  OpenTicketIndex();
  InsertTicket("1   1010", "1AB          101", "1SMITH     ");
  int second = InsertTicket("1   1020", "1AB          102", "1JONES     ");
  InsertTicket("1   1030", "1AB          103", "1BROWN     ");
  // The last insert left the third ticket's number here, and the delete would otherwise name that
  // record.
  ctx.index.IndexRecord = second;
  KeyedCommand(ctx, "D", 2, KeyList({"1   1020", "1AB          102", "1JONES     "}));
  EXPECT_EQ(ctx.index.IndexStatus, 0);
  // The freed number goes to the next insert, although its keys are different, so a record number
  // kept from before a delete may later mean another ticket.
  EXPECT_EQ(InsertTicket("3   1020", "3AB          102", "3JONES     "), second);
  // A delete with a key that is not the record's is shown and changes nothing.
  console.PushKeys({kEsc});
  ctx.index.IndexRecord = 1;
  // The second key is wrong while the first and third belong to record 1; the whole delete must be
  // refused, not done for the keys that match.
  KeyedCommand(ctx, "D", 2, KeyList({"1   1010", "1AB          999", "1SMITH     "}));
  EXPECT_EQ(ctx.index.IndexStatus, index_code::kKeyNotFoundOnDelete);
  const std::string message = " * Command:D     6:Index Key Not Found On Delete * ";
  EXPECT_EQ(MessageBar(message.size()), message);
  KeyedCommand(ctx, "S", 2, "1   1010");
  EXPECT_EQ(ctx.index.IndexRecord, 1);
}

TEST_F(IndexLayer, AReadWalkReadsOneSnapshotUntilTheClerkIsAwaited) {
  OpenTicketIndex();
  InsertTicket("1   1010", "1AB          101", "1SMITH     ");
  // Another station on the same index.
  IndexKit other(files.get());
  int record = 0, position = 0;
  // File number 1 belongs to this second kit's own numbering and has nothing to do with file 2 of
  // the context.
  ASSERT_EQ(other.Run("O\\G:OB02.IDX\\1", record, position), 0);
  auto otherInserts = [&](const std::string& n) {
    ASSERT_EQ(other.Run("I\\1\\1   " + n + "\\1AB          " + n + "\\1JONES" + n, record, position), 0);
  };
  auto found = [&](const std::string& key) {
    ctx.index.IndexKeyNumber = "1";
    KeyedCommand(ctx, "S", 2, key);
    return ctx.index.IndexStatus == 0;
  };
  {
    ReadWalk walk(ctx, 2);
    // The first read fixes the snapshot, not the building of the walk, so this search has to come
    // before the other station's insert.
    EXPECT_TRUE(found("1   1010"));
    otherInserts("202");
    EXPECT_FALSE(found("1   202"));  // the walk reads the index as it stood at its first read
    // Waiting for a key lets the snapshot go; the walk goes on in the index as it is now.
    console.PushKeys({kEsc});
    WaitEsc(ctx);
    // The first read after the wait takes a fresh snapshot, which holds 202 but not the 303
    // written after it.
    EXPECT_TRUE(found("1   202"));
    otherInserts("303");
    EXPECT_FALSE(found("1   303"));
  }
  // The walk ended with its block, so the search reads the index as it is now.
  EXPECT_TRUE(found("1   303"));
  // Without a walk every command reads the index as it is.
  otherInserts("404");
  EXPECT_TRUE(found("1   404"));
}

TEST_F(IndexLayer, JournalCheckEndsTheProgramWithTheReason) {
  IndexKitOptions onNetwork;
  // Reports every path as lying on a network share, so the journal mode alone decides the outcome.
  onNetwork.onNetworkShare = [](const std::string&) { return true; };
  ctx.config.FileParameterTable[1] = {"", "C", "C", "0", "128", "OB01.MAS", "0"};
  ctx.config.FileParameterTable[2] = {"", "C", "G", "0", "256", "OB02.MAS", "3"};
  for (IndexJournal journal : {IndexJournal::kRollback, IndexJournal::kWriteAhead}) {
    SCOPED_TRACE(IndexJournalText(journal));
    onNetwork.journal = journal;
    // A kit takes its options when it is built, so each journal mode gets one of its own.
    IndexKit shared(files.get(), nullptr, onNetwork);
    ctx.os.kit = &shared;
    if (journal == IndexJournal::kRollback) {
      // The rollback journal is accepted on a network share, and the check must then return
      // without ending the program.
      EXPECT_NO_THROW(CheckIndexJournals(ctx));
      continue;
    }
    try {
      CheckIndexJournals(ctx);
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnd& end) {
      // Entry 1 is looked at first, yet the reason names OB02.IDX: an entry that resolves to no
      // index path is passed over.
      EXPECT_NE(end.message.find("OB02.IDX is on a network file system"), std::string::npos) << end.message;
      // The problem text is cut at its first ": ", the reason going to row 10 and what to do to
      // row 11; the blanks after the setting show that the rest of that row is clear.
      EXPECT_EQ(console.Text(10, 1, 35), "The index OB02.IDX is on a network ");
      EXPECT_EQ(console.Text(11, 1, 50), "set index_journal = rollback in tkhost.cfg        ");
    }
  }
}

}  // namespace
}  // namespace tk
