// Tests of field input through scripted keys: what each field type takes and refuses,
// when a field ends, exit keys, hidden entry, the redisplay, and the key tables.
#include "ui/field_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/test_context.h"
#include "platform/index_kit.h"
#include "ui/screen.h"

namespace tk {
namespace {

// Drives InputField through a headless console: a test scripts keys, sets the shared switches in
// ctx.screen, runs the field, then checks FieldResult, the screen cells, the cursor and the keys
// left unread. A field that gets its exit key, Enter or last character returns normally. A script
// that runs dry while the field still waits ends with exit status 99 under RunUntilEnd, and the
// screen can then be examined in mid-entry. The key tables are also searched directly, without a
// field.
constexpr int kRow = 5, kColumn = 10;
// The attribute that colour 1 leaves on the screen; fields are drawn, echoed and redisplayed in
// it.
constexpr uint8_t kBright = 0x0F;
// Must match the text in TableLookup character for character, the leading blank included.
constexpr const char* kUndefinedTable = " TABLE STRING REFERS TO UNDEFINED TABLE";

// Typed keys are written as text: "\b" is Backspace, "\r" Enter, "\x1b" Esc, each
// becoming its decimal key text as the console gives it.
struct FieldInput : testing::Test {
  // Declared first because ctx and console are references into it.
  TestContext t;
  Context& ctx = t.ctx;
  HeadlessConsole& console = t.console;

  // Takes the decimal key texts the key loop works on, so that extended keys can be scripted:
  // "072" is the up arrow, while "72" is the letter H.
  void Push(const std::vector<std::string>& keys) {
    for (const auto& key : keys) console.PushKeys({key});
  }
  // Reads away the keys a field left unread.
  void Drain() {
    while (console.KeysLeft() > 0) console.ReadKey();
  }
  // The shared input switches are back at their defaults.
  void ExpectDefaultsRestored() {
    EXPECT_EQ(ctx.screen.ExitKeys, "");
    EXPECT_TRUE(ctx.screen.EchoOn);
    EXPECT_TRUE(ctx.screen.AutoEnd);
  }
};

TEST_F(FieldInput, EachTypeTakesItsCharactersAndEndsWhenFullOrOnEnter) {
  const struct {
    const char* name;
    std::string type;
    int length, decimals;
    std::string keys;
    std::string result;
    int keysLeft;
  } cases[] = {
      {"A takes codes 32 to 125 only", "A", 5, 0, " a}~\x1f\r", " a}", 0},
      {"A ends by itself when full", "A", 3, 0, "ABCD", "ABC", 1},
      {"A Backspace drops the last character", "A", 5, 0, "AB\bC\r", "AC", 0},
      {"A Backspace on an empty field is ignored", "A", 5, 0, "\b\bA\r", "A", 0},
      {"Enter on an empty field gives an empty result", "A", 5, 0, "\r", "", 0},
      {"L stores lower case as upper case", "L", 1, 0, "y", "Y", 0},
      {"L refuses everything but Y and N", "L", 1, 0, "xa1 n", "N", 0},
      {"D takes six digits and ends", "D", 0, 0, "12a3/190x", "123190", 1},
      {"D ignores Enter before the sixth digit", "D", 0, 0, "12319\r0", "123190", 0},
      {"D Backspace after the third digit", "D", 0, 0, "123\b0190", "120190", 0},
      {"PI refuses a sign and a point, ends at length", "PI", 3, 0, "-1.23x", "123", 1},
      {"I takes a minus then three digits", "I", 3, 0, "-1234", "-123", 1},
      {"I refuses a minus after a digit", "I", 3, 0, "1-2\r", "12", 0},
      {"I refuses a fourth digit and is not yet full", "I", 3, 0, "1234\r", "123", 0},
      {"I refuses a second minus and a point", "I", 3, 0, "--1.\r", "-1", 0},
      {"PF refuses a 4th integer digit, ends after 123.45", "PF", 3, 2, "1234.456", "123.45", 1},
      {"PF refuses a third decimal", "PF", 3, 2, "1.234\r", "1.23", 0},
      {"PF refuses a minus and a second point", "PF", 3, 2, "-1..5\r", "1.5", 0},
      {"PF integer digits count again after the point is erased", "PF", 3, 2, "12.\b34\r", "123", 0},
      {"PR behaves as PF", "PR", 3, 2, "1234.456", "123.45", 1},
      {"F takes a minus, three digits and two decimals", "F", 3, 2, "-123.459", "-123.45", 1},
      {"F without a sign is not full at 123.45", "F", 3, 2, "123.45\r", "123.45", 0},
      {"F refuses a minus after a digit", "F", 3, 2, "1-.5\r", "1.5", 0},
      {"R behaves as F", "R", 3, 2, "-1.5\r", "-1.5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console.Type(c.keys);
    InputField(ctx, kColumn, kRow, c.type, c.length, c.decimals);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    EXPECT_EQ(console.KeysLeft(), c.keysLeft);
    EXPECT_EQ(console.Beeps(), 0);  // refused characters are ignored silently
    ExpectDefaultsRestored();
    // A key left over, such as the D of "ABCD", would otherwise be the first keystroke of the next
    // case.
    Drain();
  }
}

TEST_F(FieldInput, TextFieldsTakeTheCodePageAndRefuseAloudWhatItLacks) {
  // Two kinds of refusal are told apart. A character with no code in the page rings the bell
  // before any other test, so Ł, €, ź and ☃ give four beeps and only ó and d remain. A character
  // that has a code but does not suit the field is dropped silently: ~ is 126 and the no-break
  // space 255, both outside what IsTextFieldCharacter takes, and ü is no digit for a PI field.
  const struct {
    const char* name;
    std::string type;
    std::string exitKeys;
    std::string typed;  // UTF-8, as at a terminal
    std::string result;
    int beeps;
  } cases[] = {
      {"accented letters as their CP437 codes", "A", "", "Müller,Jürgen\r", "M\x81ller,J\x81rgen", 0},
      {"signs and box characters of the code page", "A", "", "£5 ½ ╔═╗ ñÑ\r", "\x9C" "5 \xAB \xC9\xCD\xBB \xA4\xA5", 0},
      {"characters the code page lacks: a bell each", "A", "", "Ł€ódź☃\r", "\xA2" "d", 4},
      {"the no-break space and ~ refused silently", "A", "", "a\u00A0~b\r", "ab", 0},
      {"a lacking character does not end an empty field", "A", "1", "☃x\r", "x", 1},
      {"numbers refuse letters silently, lacking ones aloud", "PI", "", "1ü☃2\r", "12", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The console's bell count runs on from case to case, so only the difference belongs to this
    // one.
    const int beepsBefore = console.Beeps();
    ctx.screen.ExitKeys = c.exitKeys;
    console.TypeUtf8(c.typed);
    // Length 20 is more than any case types, so each field ends on its Enter and not by filling
    // up.
    InputField(ctx, kColumn, kRow, c.type, 20, 0);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    EXPECT_EQ(console.Beeps() - beepsBefore, c.beeps);
    // The screen holds the same CP437 bytes.
    if (c.type == "A") EXPECT_EQ(console.Text(kRow, kColumn, static_cast<int>(c.result.size())), c.result);
    EXPECT_EQ(console.KeysLeft(), 0);
    Drain();
  }
}

TEST_F(FieldInput, ExitKeysEndOnlyAnEmptyFieldAndOnlyFromActiveTables) {
  // The place of a character in ExitKeys names the table and the character itself matters only in
  // being "0" or not. "1004007001" therefore switches on tables 1, 4, 7 and 10, "0000001" table 7
  // alone, and "12345678911" all of 1 to 11. The tables are searched only while the buffer is
  // empty: after 65 has been taken, 27 is just a code below 32, which an A field refuses. A K
  // field passes over every key that no active table holds, Enter included.
  const struct {
    const char* name;
    std::string exitKeys;
    std::string type;
    std::vector<std::string> keys;
    std::string result;
  } cases[] = {
      {"Esc in an empty field", "1", "A", {"27"}, "ESC"},
      {"Esc after one character does nothing", "1", "A", {"65", "27", "13"}, "A"},
      {"Esc after a digit does nothing", "1", "PI", {"49", "27", "13"}, "1"},
      {"no exit keys: Esc is a refused character", "", "A", {"27", "65", "13"}, "A"},
      {"no exit keys: arrows ignored in an empty field", "", "A", {"072", "080", "65", "13"}, "A"},
      {"no exit keys: arrow then Enter", "", "PI", {"072", "13"}, ""},
      {"an arrow after a character is ignored", "0000001", "A", {"65", "072", "13"}, "A"},
      {"an extended key of no active table leaves the field empty", "1", "A", {"072", "27"}, "ESC"},
      {"H is not the up arrow", "0000001", "A", {"72", "13"}, "H"},
      {"plus after a character is a character", "2", "A", {"65", "43", "13"}, "A+"},
      {"menu selection: up", "1004007001", "A", {"072"}, "UP"},
      {"menu selection: PgUp", "1004007001", "A", {"073"}, "PGUP"},
      {"menu selection: Enter is an exit key", "1004007001", "A", {"13"}, "CR"},
      {"menu selection: table 2 is off, + is typed", "1004007001", "A", {"43", "13"}, "+"},
      {"all tables: +", "12345678911", "A", {"43"}, "PLUS"},
      {"all tables: *", "12345678911", "A", {"42"}, "STAR"},
      {"all tables: -", "12345678911", "I", {"45"}, "HYPHEN"},
      {"all tables: Home", "12345678911", "A", {"071"}, "HOME"},
      {"all tables: End", "12345678911", "A", {"079"}, "END"},
      {"all tables: down", "12345678911", "A", {"080"}, "DOWN"},
      {"all tables: Tab", "12345678911", "A", {"9"}, "TAB"},
      {"all tables: left", "12345678911", "A", {"075"}, "LFT"},
      {"all tables: right", "12345678911", "A", {"077"}, "RHT"},
      {"all tables: PgDn", "12345678911", "A", {"081"}, "PGDN"},
      {"all tables: space", "12345678911", "A", {"32"}, "SPCBR"},
      {"single-key field ignores all but the exit key", "1", "K", {"65", "13", "072", "8", "27"}, "ESC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for every case, because a field clears ExitKeys when it ends.
    ctx.screen.ExitKeys = c.exitKeys;
    Push(c.keys);
    InputField(ctx, kColumn, kRow, c.type, 5, 0);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    EXPECT_EQ(console.KeysLeft(), 0);
    ExpectDefaultsRestored();
    Drain();
  }
}

// An exit key leaves the loop with the result already set and skips the closing redisplay, so the
// underscores stay. An empty PI field ended by Enter would show "    0" instead.
TEST_F(FieldInput, FieldEndedByAnExitKeyIsNotRedisplayed) {
  ctx.screen.ExitKeys = "1";
  Push({"27"});
  InputField(ctx, kColumn, kRow, "PI", 5, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "ESC");
  EXPECT_EQ(console.Text(kRow, kColumn, 6), "_____ ");
}

TEST_F(FieldInput, EndedFieldIsRedisplayedFormatted) {
  // The result keeps the characters as typed and only the screen is formatted: " ab" is shown from
  // the first column but returned with its blank. Signed types are shown one column wider, so F
  // 3.2 takes 4 + 1 + 2 = 7 columns and -1.2 appears as "  -1.20". With no decimals the digits are
  // only right-justified, which is why "007" keeps its zeros.
  const struct {
    std::string type;
    int length, decimals;
    std::string keys;
    std::string result;
    std::string shown;
  } cases[] = {
      {"A", 5, 0, " ab\r", " ab", "ab   "},
      {"A", 5, 0, "\r", "", "     "},
      {"A", 1, 0, "x", "x", "x"},
      {"L", 1, 0, "y", "Y", "Y"},
      {"D", 0, 0, "123190", "123190", "12/31/90"},
      {"PI", 5, 0, "42\r", "42", "   42"},
      {"PI", 5, 0, "007\r", "007", "  007"},
      {"PI", 5, 0, "\r", "", "    0"},
      {"I", 3, 0, "-5\r", "-5", "  -5"},
      {"PF", 3, 2, "2.5\r", "2.5", "  2.50"},
      {"PF", 3, 2, ".5\r", ".5", "  0.50"},
      {"PF", 3, 2, "\r", "", "  0.00"},
      {"PF", 3, 2, "123.45", "123.45", "123.45"},
      {"PF", 3, 0, "12\r", "12", " 12"},
      {"F", 3, 2, "-1.2\r", "-1.2", "  -1.20"},
      {"F", 3, 0, "-12\r", "-12", " -12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + std::to_string(c.length) + "." + std::to_string(c.decimals) + " '" + c.result +
                 "'");
    // Without a blank screen the eight columns of a date would leave their tail beside the
    // five-column number after it, and the check of one column past the value would fail.
    ClearToEnd(t.ctx, 1, 1);
    console.Type(c.keys);
    InputField(ctx, kColumn, kRow, c.type, c.length, c.decimals);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    int width = static_cast<int>(c.shown.size());
    EXPECT_EQ(console.Text(kRow, kColumn, width + 1), c.shown + " ");
    for (int col = kColumn; col < kColumn + width; ++col) EXPECT_EQ(console.Attribute(kRow, col), kBright);
    EXPECT_EQ(console.CursorRow(), kRow);
    EXPECT_EQ(console.CursorColumn(), kColumn + width);  // just after the redisplayed value
    Drain();
  }
}

TEST_F(FieldInput, EmptyFieldsShowTheirUnderscores) {
  // I, F and R show one more underscore than their length, for the sign. The point and the decimal
  // places appear only when decimals is above zero, so PR 3.0 is plain "___".
  const struct {
    std::string type;
    int length, decimals;
    std::string shown;
  } cases[] = {
      {"A", 4, 0, "____"},       {"L", 1, 0, "_"},       {"K", 1, 0, "_"},
      {"D", 0, 0, "__/__/__"},   {"PI", 3, 0, "___"},    {"I", 3, 0, "____"},
      {"PF", 3, 2, "___.__"},    {"PR", 3, 0, "___"},    {"F", 3, 2, "____.__"},
      {"R", 2, 0, "___"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ClearToEnd(ctx, 1, 1);
    // Another colour is set first, so that bright cells can only come from the field's own
    // drawing.
    SetColour(ctx, 2);
    // No key is scripted: the field is drawn, asks for its first key and the run ends there.
    EXPECT_EQ(RunUntilEnd([&] { InputField(ctx, kColumn, kRow, c.type, c.length, c.decimals); }).exitStatus, 99);
    int width = static_cast<int>(c.shown.size());
    EXPECT_EQ(console.Text(kRow, kColumn, width + 1), c.shown + " ");
    for (int col = kColumn; col < kColumn + width; ++col) EXPECT_EQ(console.Attribute(kRow, col), kBright);
    EXPECT_EQ(console.CursorColumn(), kColumn);  // waiting on the first position
  }
}

TEST_F(FieldInput, DateFieldWritesItsSlashesAndBackspaceSkipsThem) {
  // Digit i sits at offset i + i / 2, so the six digits use offsets 0, 1, 3, 4, 6 and 7. After the
  // second and fourth digits the cursor goes one further, over the slash: after "12" it is at
  // offset 3. Backspace in "123" leaves two digits and blanks offset 3; in "12" it blanks offset 1
  // and the slash stays where it was drawn.
  const struct {
    std::string keys;
    std::string shown;
    int cursorColumn;
  } cases[] = {
      {"1", "1_/__/__", kColumn + 1},
      {"12", "12/__/__", kColumn + 3},  // past the slash
      {"123", "12/3_/__", kColumn + 4},
      {"123\b", "12/__/__", kColumn + 3},  // the digit at offset 3 goes, not the slash
      {"12\b", "1_/__/__", kColumn + 1},
      {"1231", "12/31/__", kColumn + 6},
      {"12319", "12/31/9_", kColumn + 7},
      {"12319\r", "12/31/9_", kColumn + 7},  // Enter before six digits is ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.keys + "'");
    ClearToEnd(ctx, 1, 1);
    console.Type(c.keys);
    EXPECT_EQ(RunUntilEnd([&] { InputField(ctx, kColumn, kRow, "D", 6, 0); }).exitStatus, 99);
    EXPECT_EQ(console.Text(kRow, kColumn, 8), c.shown);
    EXPECT_EQ(console.CursorColumn(), c.cursorColumn);
  }
  console.Type("123190");
  // The length of 6 has no effect here, since a D field is full at six digits whatever the caller
  // passes; other cases pass 0.
  InputField(ctx, kColumn, kRow, "D", 6, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "123190");
  EXPECT_EQ(console.Text(kRow, kColumn, 8), "12/31/90");
}

TEST_F(FieldInput, FieldAskedForOnRow24SitsOnRow25) {
  // Row 24 is filled so that anything the field wrote there would show as a gap in the stars.
  ShowAt(ctx, 24, 1, std::string(80, '*'), 0);
  console.Type("AB\r");
  InputField(ctx, kColumn, 24, "A", 3, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "AB");
  EXPECT_EQ(console.Row(24), std::string(80, '*'));
  EXPECT_EQ(console.Text(25, kColumn, 3), "AB ");
  EXPECT_EQ(console.CursorRow(), 25);
}

TEST_F(FieldInput, TypedCharactersAreBrightWhateverTheColourBefore) {
  SetColour(ctx, 2);
  console.Type("ab");
  // The run ends before the field's closing SetColour, so the bright attribute checked below comes
  // from drawing the field and echoing its characters.
  EXPECT_EQ(RunUntilEnd([&] { InputField(ctx, kColumn, kRow, "A", 5, 0); }).exitStatus, 99);
  EXPECT_EQ(console.Text(kRow, kColumn, 5), "ab___");
  for (int col = kColumn; col < kColumn + 5; ++col) EXPECT_EQ(console.Attribute(kRow, col), kBright);
  EXPECT_EQ(console.CursorColumn(), kColumn + 2);
  EXPECT_EQ(ctx.screen.attribute, kBright);
}

TEST_F(FieldInput, HiddenEntryShowsNothingAndTheNextFieldEchoesAgain) {
  // EchoOn holds for one field only, as the end of a field turns it on again; a caller must switch
  // it off before each hidden entry.
  ctx.screen.EchoOn = false;
  console.Type("abc\r");
  InputField(ctx, kColumn, kRow, "A", 5, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "abc");
  // Neither the echo nor the closing redisplay writes anything, so the empty field's underscores
  // remain although the result holds "abc".
  EXPECT_EQ(console.Text(kRow, kColumn, 5), "_____");

  console.Type("xy\r");
  InputField(ctx, kColumn, kRow + 1, "A", 5, 0);
  EXPECT_EQ(console.Text(kRow + 1, kColumn, 5), "xy   ");

  // While hidden, only the cursor moves.
  ctx.screen.EchoOn = false;
  console.Type("12");
  EXPECT_EQ(RunUntilEnd([&] { InputField(ctx, kColumn, kRow + 2, "PI", 4, 0); }).exitStatus, 99);
  EXPECT_EQ(console.Text(kRow + 2, kColumn, 4), "____");
  EXPECT_EQ(console.CursorColumn(), kColumn + 2);
}

TEST_F(FieldInput, WithoutAutoEndAFullFieldWaitsOnItsLastCharacterForEnter) {
  ctx.screen.AutoEnd = false;
  // The 5 is the sixth and last character of a PF 3.2 field. It fills the field, and the cursor is
  // put back on it at offset 5; the 9 is then refused because the buffer is full.
  console.Type("123.459");
  EXPECT_EQ(RunUntilEnd([&] { InputField(ctx, kColumn, kRow, "PF", 3, 2); }).exitStatus, 99);
  EXPECT_EQ(console.Text(kRow, kColumn, 7), "123.45 ");
  EXPECT_EQ(console.CursorColumn(), kColumn + 5);

  // The field above was cut off before it could restore the switches, so this second half sets its
  // own.
  ctx.screen.AutoEnd = false;
  console.Type("123.459\r");
  InputField(ctx, kColumn, kRow, "PF", 3, 2);
  EXPECT_EQ(ctx.screen.FieldResult, "123.45");
  EXPECT_TRUE(ctx.screen.AutoEnd);
}

TEST_F(FieldInput, AwaitingAKeyFoldsAnIndexLogThatHasGrown) {
  IndexKitOptions options;
  // One frame in the log is enough for a fold while waiting, and the commit threshold is far out
  // of reach, so a change in the file must come from the wait and not from the commit.
  options.foldWhenIdleFrames = 1;
  options.foldAtCommitFrames = 1 << 30;
  IndexKit kit(t.files.get(), nullptr, options);
  int record = 0, position = 0;
  ASSERT_EQ(kit.Run("C\\G:LOG.IDX\\1\\3\\A\\ 1", record, position), 0);
  ASSERT_EQ(kit.Run("K\\1", record, position), 0);
  ASSERT_EQ(kit.Run("O\\G:LOG.IDX\\1", record, position), 0);
  ASSERT_EQ(kit.Run("I\\1\\key", record, position), 0);
  // The commit is in the log only; the wait for the first key folds it into the file.
  const std::string committed = t.ReadFile("LOG.IDX");
  // The kit is attached only after the log has grown. Without a kit EndReadSnapshots returns at
  // once.
  ctx.os.kit = &kit;
  console.Type("A\r");
  InputField(ctx, kColumn, kRow, "A", 5, 0);
  // The kit is local to this test while the context belongs to the fixture and outlives it, so the
  // pointer must not stay behind.
  ctx.os.kit = nullptr;
  EXPECT_EQ(ctx.screen.FieldResult, "A");
  EXPECT_NE(t.ReadFile("LOG.IDX"), committed);
  // The entry must still be found once it has moved from the log into the file.
  ASSERT_EQ(kit.Run("S\\1\\1\\key", record, position), 0);
  EXPECT_EQ(record, 1);
}

TEST_F(FieldInput, KeyAlreadyInFieldResultIsTheFirstKeystroke) {
  // Only the first character of FieldResult is taken, and it is turned into its decimal key text:
  // "7" enters the loop as "55", just as the console would give it.
  ctx.screen.FieldResult = "7";
  console.Type("8\r");
  InputFieldTyped(ctx, kColumn, kRow, "PI", 3, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "78");

  // The pending key goes through the exit-key search like a typed one.
  ctx.screen.FieldResult = "\x1b";
  ctx.screen.ExitKeys = "1";
  // The pending Esc is found in table 1 and ends the field before the console is asked for a key,
  // so the count of keys read must not move.
  int read = console.KeysRead();
  InputFieldTyped(ctx, kColumn, kRow, "A", 3, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "ESC");
  EXPECT_EQ(console.KeysRead(), read);

  // InputField starts from an empty result.
  ctx.screen.FieldResult = "ESC";
  console.Type("5\r");
  InputField(ctx, kColumn, kRow, "PI", 3, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "5");
}

TEST(TableLookup, FindsKeysRightJustifiedInThree) {
  Context ctx;
  ctx.screen.keyTables = ShopKeyTables();
  // Both sides are right-justified to three characters before they are compared, so "9" and " 9"
  // are the same key, while "72" becomes " 72" and never meets "072". A key in another table does
  // not count: 27 is in table 1 but is not found through table 2.
  const struct {
    std::string key;
    int table;
    bool found;
    std::string value;
  } cases[] = {
      {"27", 1, true, "ESC"},   {"13", 4, true, "CR"},     {"071", 6, true, "HOME"},
      {"079", 6, true, "END"},  {"072", 7, true, "UP"},    {"080", 7, true, "DOWN"},
      {"9", 8, true, "TAB"},    {" 9", 8, true, "TAB"},    {"081", 10, true, "PGDN"},
      {"32", 11, true, "SPCBR"}, {"72", 7, false, ""},     {"27", 2, false, ""},
      {"075", 10, false, ""},   {"", 1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("key '" + c.key + "' table " + std::to_string(c.table));
    // The lookup empties value before it searches, so a miss gives an empty text and not the old
    // one.
    std::string value = "stale";
    bool found = false;
    TableLookup(ctx, c.key, value, c.table, found);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(value, c.value);
  }
}

TEST(TableLookup, NotFoundLeavesFoundAsItWas) {
  Context ctx;
  ctx.screen.keyTables = ShopKeyTables();
  std::string value = "stale";
  // The search sets found on a hit and never clears it. A caller must start from false, as
  // InputFieldTyped does before it goes through the active tables.
  bool found = true;
  TableLookup(ctx, "65", value, 1, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(value, "");
}

// Every entry of tables of every size is found and no absent key is: the search has no
// off-by-one at either end.
TEST(TableLookup, BinarySearchReachesEveryEntry) {
  Context ctx;
  // Size 0 belongs to the range: high starts at 0, below low, and the loop is not entered.
  for (int size = 0; size <= 40; ++size) {
    SCOPED_TRACE("table of " + std::to_string(size));
    std::vector<std::pair<std::string, std::string>> table;
    // Keys are the multiples of 3, which leaves absent keys before, between and after the entries.
    // Numeric order is also the order of the right-justified texts, because a blank sorts before a
    // digit: "  9" comes before " 12". The largest key tried is 123, which still fits in three
    // characters.
    for (int i = 1; i <= size; ++i) table.emplace_back(std::to_string(i * 3), "V" + std::to_string(i * 3));
    ctx.screen.keyTables.tables = {table};
    for (int k = 0; k <= size * 3 + 3; ++k) {
      std::string value;
      bool found = false;
      TableLookup(ctx, std::to_string(k), value, 1, found);
      // 0 is divisible by 3 but is no entry, hence the separate test for k above 0.
      bool present = k > 0 && k % 3 == 0 && k <= size * 3;
      ASSERT_EQ(found, present) << "key " << k;
      ASSERT_EQ(value, present ? "V" + std::to_string(k) : "") << "key " << k;
    }
  }
}

TEST(TableLookup, UndefinedTableEndsTheProgramWithItsMessage) {
  // The range is closed at both ends: 0 and -1 lie below the first table, and 12 is just past the
  // last of the eleven.
  for (int table : {0, -1, 12, 99}) {
    SCOPED_TRACE("table " + std::to_string(table));
    // A fresh console for each number, so that the message found on the screen cannot be left from
    // the one before.
    TestContext t;
    std::string value;
    bool found = false;
    ProgramEnd end = RunUntilEnd([&] { TableLookup(t.ctx, "27", value, table, found); });
    EXPECT_EQ(end.message, kUndefinedTable);
    EXPECT_NE(end.exitStatus, -1);
    EXPECT_NE(t.console.Dump().find(kUndefinedTable), std::string::npos);
  }
}

TEST_F(FieldInput, ExitKeysNamingAnUndefinedTableEndTheProgram) {
  // Esc is found in table 1 before table 12 is searched.
  ctx.screen.ExitKeys = "100000000001";
  Push({"27"});
  InputField(ctx, kColumn, kRow, "A", 3, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "ESC");

  ctx.screen.ExitKeys = "100000000001";
  // A is not in table 1, so the search goes on to table 12 and the program ends before the letter
  // can be typed into the field.
  Push({"65"});
  ProgramEnd end = RunUntilEnd([&] { InputField(ctx, kColumn, kRow, "A", 3, 0); });
  EXPECT_EQ(end.message, kUndefinedTable);
}

TEST(IsKeyName, KnowsTheNamesCallersTestFor) {
  for (const char* name :
       {"ESC", "UP", "DOWN", "LFT", "RHT", "PLUS", "HYPHEN", "PGUP", "PGDN", "STAR", "CR", "TAB", "SPCBR"})
    EXPECT_TRUE(IsKeyName(name)) << name;
  // The whole text must match exactly: lower case, a trailing blank or the spelling "LEFT" for
  // "LFT" makes it an ordinary typed result.
  for (const char* text : {"", "Y", "esc", "ESC ", "123", "LEFT"}) EXPECT_FALSE(IsKeyName(text)) << text;
}

}  // namespace
}  // namespace tk
