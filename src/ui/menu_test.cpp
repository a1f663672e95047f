// Tests of the menu engine through the headless console: drawing at exact cells, moving,
// paging, searching, editing, the keys that end a menu, and the two prompt helpers.
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <cctype>

#include "context/program_context.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/key_texts.h"
#include "ui/screen.h"

namespace tk {
namespace {


// Every key table active.
constexpr const char* kAllTables = "12345678911";

// Code page 437 codes of the double-line set. They equal kBoxSets[0], which SelectBoxStyle loads
// for styles 0, 4 and 8, so tests that leave MenuStyle at 0 can compare cells with them directly.
constexpr uint8_t kDoubleTopLeft = 201, kDoubleTopRight = 187, kDoubleBottomLeft = 200, kDoubleBottomRight = 188;
constexpr uint8_t kDoubleHorizontal = 205, kDoubleVertical = 186;

// Fixture for menu runs with scripted keys and a readable screen. The order of the members
// matters: ctx holds pointers to console and clock and so must be destroyed before them, and m
// refers into ctx and so must come after it.
struct Menu : testing::Test {
  HeadlessConsole console;
  FixedClock clock{ClockReading{2026, 12, 22, 9, 30, 0}};
  Context ctx;
  MenuState& m = ctx.menu;

  Menu() {
    ctx.os.console = &console;
    ctx.os.clock = &clock;
    // The position in this list is the table number that an ExitKeys string selects by: a
    // character other than 0 at position n switches table n on. The engine's default "1004007001"
    // therefore gives Esc, Enter, UP/DOWN and the page keys. LFT/RHT sit in table 9, which that
    // default leaves off, so tests that need them must set ExitKeys themselves.
    ctx.screen.keyTables.tables = {
        {{"27", "ESC"}},
        {{"43", "PLUS"}},
        {{"42", "STAR"}},
        {{"13", "CR"}},
        {{"45", "HYPHEN"}},
        {{"9", "TAB"}},
        {{"072", "UP"}, {"080", "DOWN"}},
        {{"32", "SPCBR"}},
        {{"075", "LFT"}, {"077", "RHT"}},
        {{"073", "PGUP"}, {"081", "PGDN"}},
        {},
    };
  }

  // A single-column list with its window at screen row topLine, text from column 31.
  void SetList(const std::string& title, const std::vector<std::string>& items, int windowRows, int topLine = 6) {
    // Reset comes first because tests call this repeatedly in a loop; text, fields and settings of
    // the previous case would otherwise leak into the next. It also leaves heading 0, no paging,
    // and MenuExitOnMatch 0, so a typed match moves the row without ending the menu.
    m.Reset();
    m.MenuText[0][1] = title;
    for (size_t i = 0; i < items.size(); ++i) m.MenuText[i + 1][1] = items[i];
    m.MenuFirstRow = 1;
    m.MenuLastRow = static_cast<int>(items.size());
    m.MenuTopRow = 1;
    m.MenuBottomRow = windowRows;
    m.MenuTopLine = topLine;
    m.MenuScreenColumn = 31;
    m.MenuRow = 1;
  }

  void SetCashDrawerMenu() {
    // The title is padded to 20 characters, and as the widest text it sets the window width: cells
    // span columns 31 to 50, with the frame at 30 and 51.
    SetList("    Cash Drawer     ", {"1  Open Drawer", "2  Add Cash", "3  Remove Cash", "4  Exchange"}, 4);
    m.MenuExitOnMatch = 1;
  }

  // Rows "Item 01" ... in a window of windowRows with paging.
  void SetLongList(int rows, int windowRows) {
    // Numbers are zero padded so that each text is seven characters long and can be compared with
    // a fixed-length read. The top line is 3, so the first row of the window appears on screen row
    // 4.
    std::vector<std::string> items;
    for (int i = 1; i <= rows; ++i) items.push_back(std::string("Item ") + (i < 10 ? "0" : "") + std::to_string(i));
    SetList("Items   ", items, windowRows, 3);
    m.MenuPaging = 1;
  }

  // The cast to unsigned matters: box characters lie above 127 and would be negative where char is
  // signed, so comparing them with the uint8_t codes would fail.
  uint8_t Char(int row, int column) const { return static_cast<uint8_t>(console.Text(row, column, 1)[0]); }
  uint8_t Attr(int row, int column) const { return console.Attribute(row, column); }
};

TEST_F(Menu, DrawsFrameTitleAndHighlightForStyleZero) {
  SetCashDrawerMenu();
  m.MenuRow = 2;
  // Mode 5 draws and returns without reading keys, so MenuRow stays 2. The bottom line is 6 + (4 -
  // 1) x 1 + 2 = 11. In the attributes checked below, colour code 0 shows as 0x02, 1 as 0x0F and 2
  // as 0x70.
  MenuSelect(ctx, 5);
  // Window: left edge one column left of the text, right edge at column + title width,
  // bottom line two below the last item's top line offset.
  EXPECT_EQ(Char(6, 30), kDoubleTopLeft);
  EXPECT_EQ(Char(6, 51), kDoubleTopRight);
  EXPECT_EQ(Char(11, 30), kDoubleBottomLeft);
  EXPECT_EQ(Char(11, 51), kDoubleBottomRight);
  EXPECT_EQ(Char(11, 31), kDoubleHorizontal);
  for (int row = 7; row <= 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Char(row, 30), kDoubleVertical);
    EXPECT_EQ(Char(row, 51), kDoubleVertical);
    EXPECT_EQ(Attr(row, 30), 0x02);
  }
  EXPECT_EQ(Attr(6, 30), 0x02);
  EXPECT_EQ(console.Text(6, 31, 20), "    Cash Drawer     ");
  EXPECT_EQ(Attr(6, 35), 0x0F);
  EXPECT_EQ(console.Text(7, 31, 20), "1  Open Drawer      ");
  EXPECT_EQ(console.Text(9, 31, 20), "3  Remove Cash      ");
  // The highlight covers the whole cell of the current row; other rows are bright.
  EXPECT_EQ(Attr(8, 31), 0x70);
  EXPECT_EQ(Attr(8, 50), 0x70);
  EXPECT_EQ(Attr(7, 31), 0x0F);
  EXPECT_EQ(Attr(9, 50), 0x0F);
  EXPECT_EQ(m.MenuCellRow, 8);
  EXPECT_EQ(m.MenuCellColumn, 31);
  // Nothing outside the window is touched.
  EXPECT_EQ(console.Text(7, 29, 1), " ");
  EXPECT_EQ(console.Text(7, 52, 1), " ");
}

TEST_F(Menu, DrawOnlyModesReadNoKeys) {
  for (int mode : {5, 6, 9}) {
    SCOPED_TRACE(mode);
    SetCashDrawerMenu();
    console.PushKeys({kEsc});
    // Read after the push and compared with itself, not with 1: the Esc of each earlier pass is
    // still queued, since no mode here reads it.
    const int left = console.KeysLeft();
    MenuSelect(ctx, mode);
    EXPECT_EQ(console.KeysRead(), 0);
    EXPECT_EQ(console.KeysLeft(), left);
    EXPECT_EQ(m.MenuRow, 1);
    EXPECT_EQ(Char(6, 30), kDoubleTopLeft);
  }
}

TEST_F(Menu, DrawOnlyWithoutFrameLeavesEchoOn) {
  SetCashDrawerMenu();
  // Heading -1 clears the item area without drawing a box. DrawFrame switches echo off before it
  // looks at the heading, so this case depends on the statement at its end that switches echo on
  // again.
  m.MenuHeading = -1;
  MenuSelect(ctx, 5);
  EXPECT_TRUE(ctx.screen.EchoOn);
  EXPECT_EQ(console.Text(6, 30, 1), " ");  // no frame
  EXPECT_EQ(console.Text(7, 31, 14), "1  Open Drawer");
}

TEST_F(Menu, TypedNumberPicksItsLineAtOnce) {
  SetCashDrawerMenu();
  // No Enter follows. Search returns true on a match when MenuExitOnMatch is set, so the one key
  // both moves the row and ends the menu, and FieldResult still holds the typed character instead
  // of a key name.
  console.Type("3");
  MenuSelect(ctx, 2);
  EXPECT_EQ(m.MenuRow, 3);
  EXPECT_EQ(ctx.screen.FieldResult, "3");
  EXPECT_EQ(console.KeysRead(), 1);
  EXPECT_EQ(Attr(9, 31), 0x70);
  EXPECT_EQ(Attr(7, 31), 0x0F);  // the first line is no longer highlighted
  // ReadKeys sets the cursor to 14,14 before each field and to 12,13 once its loop is left, so 12
  // shows that the loop's exit was reached.
  EXPECT_EQ(console.CursorStart(), 12);
}

TEST_F(Menu, ModeZeroIsModeTwo) {
  SetCashDrawerMenu();
  console.Type("4");
  MenuSelect(ctx, 0);
  EXPECT_EQ(m.MenuRow, 4);
  EXPECT_EQ(ctx.screen.FieldResult, "4");
}

TEST_F(Menu, CharacterBeginningNoLineChangesNothing) {
  // The blank is a case of its own: it is trimmed to an empty text, which every row would begin
  // with. Without the check for that in Search, the row would jump to 1.
  for (const char* typed : {"9", "x", " "}) {
    SCOPED_TRACE(std::string("'") + typed + "'");
    SetCashDrawerMenu();
    m.MenuRow = 2;
    console.Type(typed);
    console.PushKeys({kCr});
    MenuSelect(ctx, 2);
    EXPECT_EQ(m.MenuRow, 2);
    EXPECT_EQ(ctx.screen.FieldResult, "CR");
    EXPECT_EQ(Attr(8, 31), 0x70);
    EXPECT_EQ(Attr(7, 31), 0x0F);
  }
}

TEST_F(Menu, SearchIgnoresCaseAndLeadingBlanksWithoutExitOnMatch) {
  struct Case {
    const char* typed;
    int row;
  };
  // Each character is a search of its own, because the engine reads fields of length 1. "Bg"
  // therefore goes to row 1 and then to row 4 and does not look for "BG". No case expects the
  // starting row 3, so a search that does nothing fails.
  const Case cases[] = {{"B", 1}, {"b", 1}, {"g", 4}, {"Bg", 4}, {"gB", 1}, {"r", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetList("Colours ", {"  Black", " red", "Blue", "Green"}, 4);
    m.MenuRow = 3;
    console.Type(c.typed);
    console.PushKeys({kCr});
    MenuSelect(ctx, 2);
    EXPECT_EQ(m.MenuRow, c.row);
    EXPECT_EQ(ctx.screen.FieldResult, "CR");
  }
}

TEST_F(Menu, EscReturnsRowZero) {
  SetCashDrawerMenu();
  m.MenuRow = 3;
  // DOWN first moves the row from 3 to 4; Esc then overwrites it with 0, which is how a caller
  // tells a cancelled menu from a chosen row.
  console.PushKeys({kDown, kEsc});
  MenuSelect(ctx, 2);
  EXPECT_EQ(m.MenuRow, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "ESC");
  EXPECT_EQ(console.CursorStart(), 12);
}

// Each step presses one key, then Enter to leave the menu, and checks the window and row.
TEST_F(Menu, PagingTwentyRowsInAWindowOfTen) {
  SetLongList(20, 10);
  m.MenuRow = 3;
  struct Step {
    const char* name;
    const char* key;
    int top, bottom, row;
  };
  // The steps depend on their order: nothing is reset in between, so each starts from the window
  // and row the last one left. The first moves 1-10 to 11-20 and row 3 to 13, since 10 + 10 does
  // not pass 20. The second finds the window already at the end and just puts the row on 20.
  const Step steps[] = {
      {"PGDN from row 3", kPgDn, 11, 20, 13},
      {"PGDN at the last page", kPgDn, 11, 20, 20},
      {"DOWN at the last row", kDown, 11, 20, 20},
      {"PGUP a whole page", kPgUp, 1, 10, 10},
      {"PGUP at the first page", kPgUp, 1, 10, 1},
      {"UP at the first row", kUp, 1, 10, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    console.PushKeys({step.key, kCr});
    MenuSelect(ctx, 2);
    EXPECT_EQ(m.MenuTopRow, step.top);
    EXPECT_EQ(m.MenuBottomRow, step.bottom);
    EXPECT_EQ(m.MenuRow, step.row);
    EXPECT_EQ(ctx.screen.FieldResult, "CR");
    // The window shows the rows top..bottom, the current one highlighted.
    char first[8];
    // "Item 11" is seven characters and the terminating zero fills the eighth, so the buffer fits
    // two-digit rows exactly.
    std::snprintf(first, sizeof first, "Item %02d", step.top);
    EXPECT_EQ(console.Text(4, 31, 7), first);
    EXPECT_EQ(Attr(4 + step.row - step.top, 31), 0x70);
  }
}

TEST_F(Menu, PagingNearTheEndShowsTheLastPage) {
  SetLongList(25, 10);
  struct Case {
    const char* name;
    int top, row;
    const char* key;
    int expectedTop, expectedRow;
  };
  // The first two cases both end on 16-25, yet by different branches. From 8-17, 17 + 10 = 27
  // passes 25, so the last page is shown with row 25 current. From 6-15, 15 + 10 = 25 does not
  // pass it, so the row moves by a page too, from 12 to 22.
  const Case cases[] = {
      {"a page from 8-17 would pass row 25", 8, 12, kPgDn, 16, 25},
      {"a page from 6-15 ends exactly at row 25", 6, 12, kPgDn, 16, 22},
      {"a page from 1-10 fits", 1, 4, kPgDn, 11, 14},
      {"a page up from 8-17 would pass row 1", 8, 12, kPgUp, 1, 1},
      {"a page up from 12-21 fits", 12, 15, kPgUp, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.MenuTopRow = c.top;
    m.MenuBottomRow = c.top + 9;
    m.MenuRow = c.row;
    console.PushKeys({c.key, kCr});
    MenuSelect(ctx, 2);
    EXPECT_EQ(m.MenuTopRow, c.expectedTop);
    EXPECT_EQ(m.MenuBottomRow, c.expectedTop + 9);
    EXPECT_EQ(m.MenuRow, c.expectedRow);
  }
}

TEST_F(Menu, WindowRuleScrollsOneRowWithPagingAndHoldsWithout) {
  struct Case {
    const char* name;
    int paging;
    std::vector<std::string> keys;
    int top, bottom, row;
  };
  // In the first case the window is 1-4: three DOWN reach row 4, the fourth scrolls to 2-5 and the
  // fifth to 3-6. Without paging the row is held at 4 although the list goes on to row 8.
  const std::vector<Case> cases = {
      {"DOWN past the window scrolls", 1, {kDown, kDown, kDown, kDown, kDown}, 3, 6, 6},
      {"UP past the window scrolls back", 1, {kDown, kDown, kDown, kDown, kDown, kUp, kUp, kUp, kUp, kUp}, 1, 4, 1},
      {"DOWN at the window bottom is held", 0, {kDown, kDown, kDown, kDown, kDown}, 1, 4, 4},
      {"UP at the window top is held", 0, {kUp}, 1, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLongList(8, 4);
    m.MenuPaging = c.paging;
    for (const auto& key : c.keys) console.PushKeys({key});
    console.PushKeys({kCr});
    MenuSelect(ctx, 2);
    EXPECT_EQ(m.MenuTopRow, c.top);
    EXPECT_EQ(m.MenuBottomRow, c.bottom);
    EXPECT_EQ(m.MenuRow, c.row);
    char first[8];
    std::snprintf(first, sizeof first, "Item %02d", c.top);
    EXPECT_EQ(console.Text(4, 31, 7), first);
  }
}

TEST_F(Menu, WithoutPagingPageKeysEndTheMenu) {
  for (const char* key : {kPgDn, kPgUp}) {
    SCOPED_TRACE(key);
    SetLongList(20, 10);
    m.MenuPaging = 0;
    m.MenuRow = 3;
    console.PushKeys({key});
    MenuSelect(ctx, 2);
    // This compares pointers, not text. It works because the loop's values are copied from these
    // same constants.
    EXPECT_EQ(ctx.screen.FieldResult, key == kPgDn ? "PGDN" : "PGUP");
    EXPECT_EQ(m.MenuRow, 3);
    EXPECT_EQ(m.MenuTopRow, 1);
    EXPECT_EQ(m.MenuBottomRow, 10);
  }
}

TEST_F(Menu, TypedSearchScrollsTheWindowTheLeastToShowTheRow) {
  SetLongList(20, 5);
  // One row with a unique first letter, far below the window 1-5. The least move that shows row 17
  // makes it the bottom row: top = 17 - 4 = 13, which puts it on screen row 3 + 1 + 4 = 8.
  m.MenuText[17][1] = "Zipper";
  console.Type("z");
  console.PushKeys({kCr});
  MenuSelect(ctx, 2);
  EXPECT_EQ(m.MenuRow, 17);
  EXPECT_EQ(m.MenuTopRow, 13);
  EXPECT_EQ(m.MenuBottomRow, 17);
  EXPECT_EQ(console.Text(8, 31, 6), "Zipper");
  EXPECT_EQ(Attr(8, 31), 0x70);
}

TEST_F(Menu, ExitKeySelectionIsCompletedToTenTables) {
  struct Case {
    const char* name;
    const char* exitKeys;
    std::vector<std::string> keys;
    const char* result;
    int row;
  };
  // Selections shorter than nine characters take their missing positions from the default. A key
  // whose table is off does not arrive under its name: with "12", the star and hyphen keys count
  // as typed characters, match no row and leave the menu running.
  const std::vector<Case> cases = {
      // "12" is 1204007001: "+" ends, "*" and "-" are typed characters, arrows and Enter work.
      {"12 adds PLUS", "12", {kStar, kHyphen, kDown, kPlus}, "PLUS", 2},
      {"12 keeps CR", "12", {kDown, kDown, kCr}, "CR", 3},
      {"empty is 1004007001", "", {kPlus, kStar, kDown, kCr}, "CR", 2},
      {"empty has no TAB", "", {kTab, kSpace, kEsc}, "ESC", 0},
      {"a long selection is kept", kAllTables, {kDown, kStar}, "STAR", 2},
      {"a long selection has TAB", kAllTables, {kTab}, "TAB", 1},
      {"a long selection has SPCBR", kAllTables, {kSpace}, "SPCBR", 1},
      {"a long selection has HYPHEN", kAllTables, {kHyphen}, "HYPHEN", 1},
      // Nine characters are not completed: no arrows, no Enter.
      {"nine characters stay as given", "100000000", {kDown, kCr, kEsc}, "ESC", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetList("Items   ", {"Alpha", "Beta", "Gamma", "Delta"}, 4);
    ctx.screen.ExitKeys = c.exitKeys;
    for (const auto& key : c.keys) console.PushKeys({key});
    MenuSelect(ctx, 2);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    EXPECT_EQ(m.MenuRow, c.row);
    // An empty queue shows that the menu ended on the last key and not on an earlier one, which
    // the result alone might not reveal.
    EXPECT_EQ(console.KeysLeft(), 0);
    // The selection is used up by the run. A caller must set ExitKeys again before each menu, or
    // the default applies.
    EXPECT_EQ(ctx.screen.ExitKeys, "");
  }
}

TEST_F(Menu, LeftAndRightMoveBetweenShownColumns) {
  SetList("One  ", {"a1", "a2"}, 2);
  m.MenuText[0][2] = "Two  ";
  m.MenuText[0][3] = "Three";
  m.MenuText[1][2] = "b1";
  m.MenuText[1][3] = "c1";
  m.MenuColumns = 3;
  m.MenuRightColumn = 3;
  m.MenuHeading = 2;
  ctx.screen.ExitKeys = kAllTables;
  // Three presses for two steps: the third is held at MenuRightColumn. The three to the left below
  // test MenuLeftColumn in the same way.
  console.PushKeys({kRight, kRight, kRight, kCr});
  MenuSelect(ctx, 2);
  EXPECT_EQ(m.MenuColumn, 3);
  EXPECT_EQ(Attr(7, 43), 0x70);  // column 3 starts at 31 + 6 + 6
  EXPECT_EQ(Attr(7, 31), 0x0F);
  // Set again because the run above emptied it; the default would leave out the table with LFT and
  // RHT.
  ctx.screen.ExitKeys = kAllTables;
  console.PushKeys({kLeft, kLeft, kLeft, kCr});
  MenuSelect(ctx, 2);
  EXPECT_EQ(m.MenuColumn, 1);
}

TEST_F(Menu, EdgeSignallingShiftsAndEnds) {
  struct Case {
    const char* name;
    int mode;
    const char* key;
    int shift;
    const char* result;
  };
  // Which keys signal depends on the mode: LFT and RHT when selecting or editing, UP and DOWN when
  // browsing. The engine changes MenuShift by one, empties MenuEdge and ends, so a caller must
  // fill MenuEdge again before the next run if it wants another signal.
  const Case cases[] = {
      {"RHT in select mode", 2, kRight, 1, "RHT"},
      {"LFT in edit mode", 1, kLeft, -1, "LFT"},
      {"DOWN in browse mode", 4, kDown, 1, "DOWN"},
      {"UP in browse mode", 4, kUp, -1, "UP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetList("Items   ", {"Alpha", "Beta", "Gamma"}, 3);
    m.MenuRow = 2;
    m.MenuEdge = "Y";
    ctx.screen.ExitKeys = kAllTables;
    console.PushKeys({c.key});
    MenuSelect(ctx, c.mode);
    EXPECT_EQ(m.MenuShift, c.shift);
    EXPECT_EQ(m.MenuEdge, "");
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    EXPECT_EQ(m.MenuRow, 2);
    EXPECT_EQ(console.KeysLeft(), 0);
  }
}

TEST_F(Menu, BrowseModeIgnoresMovingAndChoosingKeys) {
  SetList("Items   ", {"Alpha", "Beta", "Gamma"}, 3);
  m.MenuRow = 2;
  // With paging on, page keys outside browse mode would move the row to 1 or 3 here. The unchanged
  // row 2 at the end shows that the mode is tested before the paging setting.
  m.MenuPaging = 1;
  ctx.screen.ExitKeys = kAllTables;
  // Without MenuEdge, arrows, page keys, Enter, "+" and letters do nothing; TAB ends.
  console.PushKeys({kUp, kDown, kLeft, kRight, kPgUp, kPgDn, kCr, kPlus});
  console.Type("g");
  console.PushKeys({kTab});
  MenuSelect(ctx, 4);
  EXPECT_EQ(ctx.screen.FieldResult, "TAB");
  EXPECT_EQ(m.MenuRow, 2);
  EXPECT_EQ(m.MenuShift, 0);
  EXPECT_EQ(console.KeysLeft(), 0);
}

TEST_F(Menu, EndingKeysLeaveRowAndHighlight) {
  for (const char* key : {kCr, kTab, kSpace, kStar, kHyphen, kPlus}) {
    SCOPED_TRACE(key);
    SetCashDrawerMenu();
    ctx.screen.ExitKeys = kAllTables;
    console.PushKeys({kDown, key});
    MenuSelect(ctx, 2);
    EXPECT_EQ(m.MenuRow, 2);
    // Key names have at least two characters and a typed character has one, so the length tells
    // that the key arrived by name through its table.
    EXPECT_TRUE(ctx.screen.FieldResult.size() > 1);
    EXPECT_EQ(Attr(8, 31), 0x70);
  }
}

TEST_F(Menu, ExclamationShowsFreeMemory) {
  SetCashDrawerMenu();
  console.Type("!");
  console.PushKeys({kEsc});
  MenuSelect(ctx, 2);
  // The amount of free memory differs between machines, so the test checks digits at column 1
  // followed by the unit, not a value. "!" is handled before the search, so it does not count as a
  // typed character.
  const std::string row1 = console.Row(1);
  size_t digits = 0;
  while (digits < row1.size() && std::isdigit(static_cast<unsigned char>(row1[digits]))) ++digits;
  EXPECT_GT(digits, 0u) << row1;
  EXPECT_EQ(row1.substr(digits, 7), " Bytes ");
  EXPECT_EQ(m.MenuRow, 0);
}

// Headings, colours and characters of every style, on a two-column window with headings.
TEST_F(Menu, StylesChooseBoxCharactersAndColours) {
  struct Expect {
    uint8_t topLeft, separator, frame, title, highlight, normal;
  };
  // Expected values per style: the corner follows the style modulo 4, the separator follows odd or
  // even, and the colours come from the style's own row. Style 6, for example, uses box set 2
  // (corner 214), separator 186 and colour codes 0, 2, 2, 1, which show as 0x02, 0x70, 0x70, 0x0F.
  const Expect styles[12] = {
      {201, 186, 0x02, 0x0F, 0x70, 0x0F}, {218, 179, 0x02, 0x0F, 0x70, 0x0F}, {214, 186, 0x02, 0x0F, 0x70, 0x0F},
      {213, 179, 0x02, 0x0F, 0x70, 0x02}, {201, 186, 0x02, 0x0F, 0x0F, 0x70}, {218, 179, 0x70, 0x70, 0x0F, 0x70},
      {214, 186, 0x02, 0x70, 0x70, 0x0F}, {213, 179, 0x70, 0x70, 0x0F, 0x0F}, {201, 186, 0x02, 0x70, 0x0F, 0x0F},
      {218, 179, 0x02, 0x70, 0x02, 0x02}, {214, 186, 0x02, 0x70, 0x0F, 0x0F}, {213, 179, 0x70, 0x70, 0x70, 0x70},
  };
  for (int style = 0; style < 12; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    const Expect& e = styles[style];
    // A reference, so after MenuSelect it shows the set loaded in this pass. The joints are
    // checked against it, and the corner and separator against fixed codes.
    const auto& set = ctx.screen.boxChars;
    // Clears the screen so that cells drawn for the previous style cannot satisfy this style's
    // checks.
    console.Video().fill(0);
    SetList("Name ", {"ab", "cd"}, 2);
    m.MenuText[0][2] = "Qty";
    m.MenuText[1][2] = "1";
    m.MenuText[2][2] = "2";
    m.MenuColumns = m.MenuRightColumn = 2;
    m.MenuHeading = 2;
    m.MenuStyle = style;
    m.MenuRow = 2;
    MenuSelect(ctx, 5);
    // Heading box rows 4-6, item box 6-9 joined under it; columns start at 31 and 37.
    EXPECT_EQ(Char(4, 30), e.topLeft);
    EXPECT_EQ(Attr(4, 30), e.frame);
    EXPECT_EQ(Char(6, 30), set[6]);   // left tee
    EXPECT_EQ(Char(6, 40), set[7]);   // right tee
    EXPECT_EQ(Char(9, 30), set[0]);   // bottom-left
    EXPECT_EQ(Char(4, 36), set[8]);   // divider: top tee
    EXPECT_EQ(Char(6, 36), set[10]);  // cross
    EXPECT_EQ(Char(9, 36), set[9]);   // bottom tee
    EXPECT_EQ(Char(7, 36), e.separator);
    EXPECT_EQ(console.Text(5, 31, 5), "Name ");
    EXPECT_EQ(console.Text(5, 37, 3), "Qty");
    EXPECT_EQ(Attr(5, 31), e.title);
    EXPECT_EQ(Attr(5, 37), e.title);
    EXPECT_EQ(console.Text(8, 31, 2), "cd");
    EXPECT_EQ(Attr(8, 31), e.highlight);
    EXPECT_EQ(Attr(7, 31), e.normal);
    EXPECT_EQ(Attr(7, 37), e.normal);
  }
}

TEST_F(Menu, RowLabelsSitLeftOfTheColumnsRightJustified) {
  SetList("Price ", {" 1.00", "12.50"}, 2);
  m.MenuText[0][0] = "Sz";
  m.MenuText[1][0] = "S";
  m.MenuText[2][0] = "XL";
  m.MenuHeading = 4;
  MenuSelect(ctx, 5);
  // Labels two wide start at 31 - 3 = 28; the window's left edge is one column further left.
  EXPECT_EQ(Char(4, 27), kDoubleTopLeft);
  EXPECT_EQ(console.Text(5, 28, 3), "Sz ");
  EXPECT_EQ(console.Text(7, 28, 2), " S");
  EXPECT_EQ(console.Text(8, 28, 2), "XL");
  EXPECT_EQ(console.Text(7, 31, 6), " 1.00 ");
  // Heading 4 takes the width of the shown columns: "Price " is six wide, so the right edge is 31
  // + 6 = 37. The labels widen the window to the left only.
  EXPECT_EQ(Char(4, 37), kDoubleTopRight);
}

TEST_F(Menu, DoubleSpacingLeavesALineBetweenItems) {
  SetList("Code  ", {"A", "B", "C"}, 3);
  m.MenuText[0][2] = "Name   ";
  m.MenuText[1][2] = "Apron";
  m.MenuText[2][2] = "Blazer";
  m.MenuText[3][2] = "Coat";
  m.MenuColumns = m.MenuRightColumn = 2;
  m.MenuSpacing = 2;
  m.MenuHeading = 2;
  MenuSelect(ctx, 5);
  // Items on rows 7, 9, 11; the bottom line at 6 + 2 x 2 + 2 = 12.
  EXPECT_EQ(console.Text(7, 31, 1), "A");
  EXPECT_EQ(console.Text(9, 38, 6), "Blazer");
  EXPECT_EQ(console.Text(11, 38, 4), "Coat");
  EXPECT_EQ(Char(12, 30), kDoubleBottomLeft);
  EXPECT_EQ(Char(12, 37), 202);  // divider's bottom tee
  EXPECT_EQ(Char(6, 37), 206);   // divider's cross on the item box's top line
  // Separators (normal colour) on the item lines and the blank lines between them; the
  // divider (frame colour) only on the line above the first item.
  for (int row = 7; row <= 11; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Char(row, 37), kDoubleVertical);
  }
  EXPECT_EQ(Attr(7, 37), 0x0F);
  // Double spacing draws the separator on the line above every item but the first as well. Without
  // that, this cell would keep the divider's frame colour 0x02.
  EXPECT_EQ(Attr(8, 37), 0x0F);
  EXPECT_EQ(Attr(10, 37), 0x0F);
  EXPECT_EQ(Char(5, 37), kDoubleVertical);
  EXPECT_EQ(Attr(5, 37), 0x02);
}

TEST_F(Menu, NormalColourAboveOnePaintsTheWholeItemLine) {
  for (int style : {0, 4}) {
    SCOPED_TRACE(style);
    console.Video().fill(0);
    SetList("Price ", {" 1.00"}, 1);
    m.MenuText[0][0] = "Sz";
    m.MenuText[1][0] = "S";
    m.MenuHeading = 3;
    m.MenuStyle = style;
    // Row 0 survives because a draw-only mode skips BringCurrentIntoView; modes 0 to 4 would clamp
    // it to the first selectable row and highlight that.
    m.MenuRow = 0;  // draw only, nothing highlighted
    MenuSelect(ctx, 5);
    // Column 30 lies between the row label and the first column: only the painting reaches it.
    EXPECT_EQ(Attr(7, 30), style == 4 ? 0x70 : 0x02);
    EXPECT_EQ(Attr(7, 31), style == 4 ? 0x70 : 0x0F);
  }
}

// A one-column window under a title alone is as wide as the widest of its title and lines,
// up to the screen's edge; its title and the rest of its rows stay as they are.
TEST_F(Menu, TitleShorterThanItsLinesWidensTheWindowWithinTheScreen) {
  struct Case {
    const char* name;
    int heading, screenColumn;
    int rightEdge;          // column of the window's right frame
    const char* firstLine;  // what row 7 shows from the screen column up to the frame
  } cases[] = {
      {"title on the box", 0, 31, 58, "Much longer than the column"},
      {"title in a heading box", 1, 31, 58, "Much longer than the column"},
      {"cut at the screen's edge", 0, 60, 80, "Much longer than the "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.Video().fill(0);
    // The first line is 27 characters, so from column 31 the frame lands on 31 + 27 = 58. From
    // column 60 the width is limited to 80 - 60 = 20, which puts the frame on the last screen
    // column.
    SetList("Short", {"Much longer than the column", "Mid"}, 2);
    m.MenuHeading = c.heading;
    m.MenuScreenColumn = c.screenColumn;
    m.MenuRow = 2;
    MenuSelect(ctx, 5);
    const int width = c.rightEdge - c.screenColumn;
    EXPECT_EQ(console.Text(7, c.screenColumn, width), std::string(c.firstLine).substr(0, width));
    EXPECT_EQ(console.Text(8, c.screenColumn, width), "Mid" + std::string(width - 3, ' '));
    EXPECT_EQ(Attr(8, c.rightEdge - 1), 0x70);  // the highlight spans the widened line
    for (int row = 7; row <= 8; ++row) EXPECT_EQ(Char(row, c.rightEdge), kDoubleVertical);
    EXPECT_EQ(Char(9, c.rightEdge), kDoubleBottomRight);
    // Heading 0 writes the title into the window's top line, row 6; heading 1 puts it in a box of
    // its own, one row higher.
    EXPECT_EQ(console.Text(c.heading == 0 ? 6 : 5, c.screenColumn, 5), "Short");
  }
  // A title as wide as its lines or wider keeps the window at the title's width.
  console.Video().fill(0);
  SetList("Title wider than a line", {"Line"}, 1);
  MenuSelect(ctx, 5);
  EXPECT_EQ(Char(7, 31 + 23), kDoubleVertical);
  EXPECT_EQ(console.Text(7, 31, 23), "Line" + std::string(19, ' '));
}

// With more than one column shown each cell keeps to the width of its column's heading.
TEST_F(Menu, LongCellTextStaysInsideItsColumnOfSeveral) {
  SetList("Short", {"Much longer than the column"}, 1);
  m.MenuText[0][2] = "Two";
  m.MenuText[1][2] = "2nd";
  m.MenuRightColumn = m.MenuColumns = 2;
  // Heading 2 together with two shown columns rules out the widening for long lines, so the cell
  // is cut to the five characters of "Short" and column 2 starts at 31 + 5 + 1 = 37.
  m.MenuHeading = 2;
  m.MenuRow = 0;
  MenuSelect(ctx, 5);
  EXPECT_EQ(console.Text(7, 31, 5), "Much ");
  EXPECT_EQ(Char(7, 36), kDoubleVertical);  // the separator before column 2
  EXPECT_EQ(console.Text(7, 37, 3), "2nd");
}

// Editing mode 1: per-column field definitions, the value stored formatted, then one row down.
TEST_F(Menu, EditModeStoresFormattedValuesAndMovesDown) {
  struct Case {
    const char* name;
    const char* type;
    int length, decimals;
    const char* justify;
    const char* typed;
    const char* stored;
  };
  // The stored width depends on the type: those beginning with P use the given length for the
  // integer part, while F gets one place more. So 12.5 becomes four places plus ".50", and -3
  // becomes five plus ".00". With length 0 everything before the decimal point is cut off, leaving
  // ".50".
  const Case cases[] = {
      {"amount", "PF", 4, 2, "", "12.5\r", "  12.50"},
      {"signed amount", "F", 4, 2, "", "-3\r", "   -3.00"},
      {"amount without integer width", "PF", 0, 2, "", ".5\r", ".50"},
      {"integer", "PI", 4, 0, "", "42\r", "  42"},
      {"date", "D", 6, 0, "", "123190", "12/31/90"},
      {"text right", "A", 6, 0, "R", "ab\r", "    ab"},
      {"text centred", "A", 6, 0, "C", "ab\r", "  ab  "},
      {"text left", "A", 6, 0, "", "ab\r", "ab    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetList("Item    ", {"Shirt", "Pants", "Coat"}, 3);
    m.MenuText[0][2] = "Value   ";
    m.MenuColumns = m.MenuRightColumn = 2;
    m.MenuColumn = 2;
    m.MenuEditAxis = 2;
    // Edit axis 2 picks the definition by column, hence index 2. Element 0 is left empty because
    // the engine reads elements 1 to 4.
    m.MenuFields[2] = {"", c.type, std::to_string(c.length), std::to_string(c.decimals), c.justify};
    console.Type(c.typed);
    console.PushKeys({kEsc});
    MenuSelect(ctx, 1);
    EXPECT_EQ(m.MenuText[1][2], c.stored);
    // The stored text shows in its cell, in the normal colour; the row below is current.
    EXPECT_EQ(console.Text(7, 40, 8), (std::string(c.stored) + "        ").substr(0, 8));
    // Esc sets MenuRow to 0, so the move down cannot be read from it; the normal colour on row 1
    // shows that the highlight has left the edited cell.
    EXPECT_EQ(Attr(7, 40), 0x0F);
    EXPECT_EQ(m.MenuRow, 0);  // Esc
    EXPECT_EQ(console.KeysLeft(), 0);
  }
}

TEST_F(Menu, EditModeMovesDownAfterEachCellAndOnEnter) {
  SetList("Qty ", {"", "", ""}, 3);
  m.MenuEditAxis = 1;
  for (int row = 1; row <= 3; ++row) m.MenuFields[row] = {"", "PI", "3", "0", ""};
  // A cell beginning with the character 1 is refused by EditCell. The blank after the escape is
  // needed: a directly following "f" would be read as another hexadecimal digit.
  m.MenuText[2][1] = "\x01 fixed";  // cannot be edited
  ctx.screen.ExitKeys = kAllTables;
  console.Type("5\r");  // row 1 gets 5, on to row 2
  console.Type("7");    // row 2 is fixed: nothing stored, on to row 3
  console.PushKeys({kUp, kCr, kTab});
  MenuSelect(ctx, 1);
  EXPECT_EQ(m.MenuText[1][1], "  5");
  EXPECT_EQ(m.MenuText[2][1], "\x01 fixed");
  EXPECT_EQ(m.MenuText[3][1], "");
  EXPECT_EQ(m.MenuRow, 3);  // UP from 3 to 2, then CR moves down again
  EXPECT_EQ(ctx.screen.FieldResult, "TAB");
}

TEST_F(Menu, EditThenSearchMode) {
  SetList("Name    ", {"ADAMS", "SMITH", "SMYTHE", "YOUNG"}, 4);
  m.MenuRow = 4;
  m.MenuEditAxis = 2;
  m.MenuFields[1] = {"", "A", "8", "0", ""};
  m.MenuExitOnMatch = 1;
  // The first character opens the field and Enter closes it. The cell is stored before the search
  // runs, so row 4 itself now begins with "sm"; SMITH is still found because the search starts at
  // the first row, not at the current one.
  console.Type("sm\r");
  MenuSelect(ctx, 3);
  // Row 4 now holds the typed text, and the search found the first row beginning with it.
  EXPECT_EQ(m.MenuText[4][1], "sm      ");
  EXPECT_EQ(m.MenuRow, 2);
  EXPECT_EQ(ctx.screen.FieldResult, "sm");
  EXPECT_EQ(Attr(8, 31), 0x70);
}

TEST_F(Menu, CurrentRowOutsideTheWindowIsBroughtIntoView) {
  SetLongList(20, 5);
  // Paging is on, so the window moves to the row: bottom 14, top 14 - 4 = 10. Without paging the
  // row would be pulled into the window instead, to 5.
  m.MenuRow = 14;
  console.PushKeys({kCr});
  MenuSelect(ctx, 2);
  EXPECT_EQ(m.MenuRow, 14);
  EXPECT_EQ(m.MenuTopRow, 10);
  EXPECT_EQ(m.MenuBottomRow, 14);
  EXPECT_EQ(Attr(8, 31), 0x70);
}

TEST_F(Menu, StateResetClearsTextAndSettings) {
  m.MenuText[3][2] = "x";
  m.MenuRow = 7;
  m.MenuStyle = 5;
  m.MenuEdge = "Y";
  m.MenuFields[1][1] = "PF";
  // The last elements of both tables, so that a clearing loop that stops short is noticed.
  m.MenuText[kMenuMaxRows][kMenuMaxColumns] = "last";
  m.MenuFields[kMenuMaxRows][4] = "R";
  m.MenuCellRow = 4;
  m.MenuShift = 2;
  m.columnWidth[3] = 12;
  m.columnStart[2] = 30;
  // Address of the row's storage before the reset. Finding the same address afterwards shows that
  // the row was emptied in place and not allocated again.
  const std::string* row = m.MenuText[3].data();
  m.Reset();
  EXPECT_EQ(m.MenuText[3][2], "");
  EXPECT_EQ(m.MenuRow, 1);
  EXPECT_EQ(m.MenuStyle, 0);
  EXPECT_EQ(m.MenuEdge, "");
  EXPECT_EQ(m.MenuFields[1][1], "");
  EXPECT_EQ(static_cast<int>(m.MenuText.size()), kMenuMaxRows + 1);
  // Every setting as a fresh menu has it, every text empty, the tables kept in place.
  EXPECT_TRUE(static_cast<const MenuSettings&>(m) == MenuSettings{});
  for (const auto& texts : m.MenuText) {
    ASSERT_EQ(static_cast<int>(texts.size()), kMenuMaxColumns + 1);
    for (const std::string& text : texts) EXPECT_EQ(text, "");
  }
  ASSERT_EQ(static_cast<int>(m.MenuFields.size()), kMenuMaxRows + 1);
  for (const auto& field : m.MenuFields)
    for (const std::string& text : field) EXPECT_EQ(text, "");
  EXPECT_EQ(m.MenuText[3].data(), row);
}

TEST_F(Menu, SelectBoxStyleRepeatsEveryFourStyles) {
  const uint8_t topLeft[4] = {201, 218, 214, 213};
  for (int style = 0; style < 12; ++style) {
    SCOPED_TRACE(style);
    SelectBoxStyle(ctx, style);
    // Index 2 is the top-left corner in the order of the box sets.
    EXPECT_EQ(ctx.screen.boxChars[2], topLeft[style % 4]);
  }
}

TEST_F(Menu, BoxedInputDrawsPromptBoxAndReadsTheField) {
  console.Type("y");
  // The prompt is 16 characters, so the right edge is 30 + 16 + 2 + 1 + 4 = 53 and the field
  // starts at 30 + 16 + 4 = 50.
  BoxedInput(ctx, "EXIT MENU? (Y,N)", 18, 30, "L", 1, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "Y");
  EXPECT_EQ(Char(17, 29), kDoubleTopLeft);
  EXPECT_EQ(Char(17, 53), kDoubleTopRight);
  EXPECT_EQ(Char(19, 29), kDoubleBottomLeft);
  EXPECT_EQ(Char(19, 53), kDoubleBottomRight);
  EXPECT_EQ(console.Text(18, 30, 18), " EXIT MENU? (Y,N) ");
  EXPECT_EQ(Attr(18, 31), 0x70);
  EXPECT_EQ(console.Text(18, 50, 1), "Y");
}

TEST_F(Menu, PromptInputAsksOnRowTwentyFive) {
  // Fills the row so that the extent of the clearing shows: columns 2 to 78 are blanked, while 1,
  // 79 and 80 keep their mark. The field starts at 14 + 3 = 17.
  PrintAt(ctx, 25, 1, std::string(80, '#'));
  console.Type("AB12\r");
  PromptInput(ctx, "Ticket Number:", "A", 6, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "AB12");
  EXPECT_EQ(console.Text(25, 1, 1), "#");
  EXPECT_EQ(console.Text(25, 2, 14), "Ticket Number:");
  EXPECT_EQ(Attr(25, 2), 0x0F);
  EXPECT_EQ(console.Text(25, 17, 6), "AB12  ");
  EXPECT_EQ(console.Text(25, 23, 56), std::string(56, ' '));
  EXPECT_EQ(console.Text(25, 79, 2), "##");
}

}  // namespace
}  // namespace tk
