// Tests of the screen library on the headless console: colours, text and its blanking,
// the fixed screen lines, boxes and saved rectangles, checked cell by cell.
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "flow/test_context.h"
#include "platform/program_end.h"
#include "text/text_justify.h"
#include "ui/field_input.h"

namespace tk {
namespace {

constexpr uint8_t kNormal = 0x02, kBright = 0x0F, kReverse = 0x70, kSecond = 0x01;

// The double-line box set in the shared order: bottom-left, horizontal, top-left,
// vertical, top-right, bottom-right, left tee, right tee, top tee, bottom tee, cross.
constexpr std::array<uint8_t, 11> kDoubleLine = {200, 205, 201, 186, 187, 188, 204, 185, 203, 202, 206};

struct Screen : testing::Test {
  TestContext t;
  Context& ctx = t.ctx;
  HeadlessConsole& console = t.console;

  // Every cell gets a character and attribute that differ from its neighbours'.
  void FillScreen() {
    auto& video = console.Video();
    for (size_t cell = 0; cell < video.size() / 2; ++cell) {
      video[cell * 2] = static_cast<uint8_t>('A' + cell % 26);
      video[cell * 2 + 1] = static_cast<uint8_t>(0x10 + cell % 7);
    }
  }
  // Writes one cell directly.
  void Put(int row, int column, uint8_t character, uint8_t attribute) {
    size_t offset = static_cast<size_t>(((row - 1) * kScreenColumns + column - 1) * 2);
    console.Video()[offset] = character;
    console.Video()[offset + 1] = attribute;
  }
  uint8_t Char(int row, int column) { return static_cast<uint8_t>(console.Text(row, column, 1)[0]); }
  // Whether every cell of a rectangle is a blank of the attribute.
  bool Blank(int top, int left, int bottom, int right, uint8_t attribute) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        if (Char(r, c) != ' ' || console.Attribute(r, c) != attribute) return false;
    return true;
  }
  // Whether every cell of columns left..right of a row has the attribute.
  bool AttributeRun(int row, int left, int right, uint8_t attribute) {
    for (int c = left; c <= right; ++c)
      if (console.Attribute(row, c) != attribute) return false;
    return true;
  }
};

TEST_F(Screen, ColourCodesGiveTheirAttributes) {
  const struct {
    int code;
    uint8_t attribute;
  } cases[] = {{0, 0x02}, {1, 0x0F}, {2, 0x70}, {3, 0x01}, {4, 0x09}, {5, 0x82}, {6, 0xF0},
               {7, 0x81}, {8, 0x8A}, {9, 0x89}, {10, 0x00}, {-1, 0x00}, {99, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE("colour code " + std::to_string(c.code));
    ShowAt(ctx, 3, 5, "XY", c.code);
    EXPECT_EQ(console.Attribute(3, 5), c.attribute);
    EXPECT_EQ(console.Attribute(3, 6), c.attribute);
    // The colour stays current for the next text.
    PrintAt(ctx, 4, 1, "Z");
    EXPECT_EQ(console.Attribute(4, 1), c.attribute);
  }
}

TEST_F(Screen, PrintAtWritesInTheCurrentAttributeAndLeavesTheCursorAfterTheText) {
  FillScreen();
  SetColour(ctx, 2);
  PrintAt(ctx, 5, 10, "ABC");
  EXPECT_EQ(Char(5, 9), 'A' + (4 * 80 + 8) % 26);  // neighbours untouched
  EXPECT_EQ(console.Text(5, 10, 3), "ABC");
  EXPECT_EQ(Char(5, 13), 'A' + (4 * 80 + 12) % 26);
  EXPECT_TRUE(AttributeRun(5, 10, 12, kReverse));
  EXPECT_NE(console.Attribute(5, 9), kReverse);
  EXPECT_NE(console.Attribute(5, 13), kReverse);
  EXPECT_EQ(console.CursorRow(), 5);
  EXPECT_EQ(console.CursorColumn(), 13);
}

TEST_F(Screen, PrintAtSoundsTheBellInsteadOfStoringIt) {
  FillScreen();
  SetColour(ctx, 1);
  PrintAt(ctx, 3, 1, "A\aB");
  EXPECT_EQ(console.Beeps(), 1);
  // The text's cells are blanked first, so the cell the bell would have taken is a blank
  // in the current attribute; the characters close up.
  EXPECT_EQ(console.Text(3, 1, 3), "AB ");
  EXPECT_TRUE(AttributeRun(3, 1, 3, kBright));
  EXPECT_EQ(Char(3, 4), static_cast<uint8_t>('A' + (2 * 80 + 3) % 26));
  EXPECT_EQ(console.CursorColumn(), 3);

  PrintAt(ctx, 4, 1, "\a\a");
  EXPECT_EQ(console.Beeps(), 3);
  EXPECT_TRUE(Blank(4, 1, 4, 2, kBright));
}

TEST_F(Screen, PrintAtWithEmptyTextOnlyMovesTheCursor) {
  FillScreen();
  auto before = console.Video();
  PrintAt(ctx, 7, 33, "");
  EXPECT_EQ(console.Video(), before);
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_EQ(console.CursorColumn(), 33);
}

TEST_F(Screen, TextPastTheLastCellIsDroppedAndTheCursorStaysOnTheScreen) {
  SetColour(ctx, 1);
  PrintAt(ctx, 1, 79, "WXYZ");  // runs on into row 2, as video memory is linear
  EXPECT_EQ(console.Text(1, 79, 2), "WX");
  EXPECT_EQ(console.Text(2, 1, 2), "YZ");
  PrintAt(ctx, 25, 79, "ABCDEF");
  EXPECT_EQ(console.Text(25, 79, 2), "AB");
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CursorColumn(), 80);
}

TEST_F(Screen, ShowCenteredPutsTheTextAtFortyLessHalfItsLength) {
  const struct {
    std::string text;
    int column;
  } cases[] = {
      {"A", 40},                      // 39.5 rounds up
      {"AB", 39},
      {"ABC", 39},                    // 38.5 rounds up
      {std::string(10, 'M'), 35},
      {std::string(79, 'L'), 1},
      {std::string(80, 'W'), 1},      // a full row starts at column 1, never on the row above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.text.size()) + " characters");
    ClearToEnd(ctx, 1, 1);
    ShowCentered(ctx, 10, c.text, 2);
    EXPECT_EQ(console.Text(10, c.column, static_cast<int>(c.text.size())), c.text);
    if (c.column > 1) {
      EXPECT_EQ(Char(10, c.column - 1), ' ');
    }
    EXPECT_TRUE(Blank(9, 1, 9, 80, kNormal));
    EXPECT_EQ(console.Attribute(10, c.column), kReverse);
  }
}

TEST_F(Screen, ClearingBlanksWithTheNormalAttributeWhateverTheColour) {
  FillScreen();
  SetColour(ctx, 2);
  ClearWindow(ctx, 2, 3, 4, 5);
  EXPECT_TRUE(Blank(2, 3, 4, 5, kNormal));
  EXPECT_NE(Char(2, 2), ' ');
  EXPECT_NE(Char(2, 6), ' ');
  EXPECT_NE(Char(1, 3), ' ');
  EXPECT_NE(Char(5, 5), ' ');

  ClearToEnd(ctx, 24, 79);
  EXPECT_TRUE(Blank(24, 79, 25, 80, kNormal));
  EXPECT_NE(Char(24, 78), ' ');
  EXPECT_NE(Char(25, 1), ' ');  // a rectangle to the corner, not the rest of the screen
  EXPECT_EQ(ctx.screen.attribute, kReverse);  // the current colour is not changed
}

TEST_F(Screen, DrawBoxFramesWithTheBoxSetAndJoinedTopCornersAsTees) {
  ctx.screen.boxChars = kDoubleLine;
  const struct {
    int joined;
    uint8_t topLeft, topRight;
  } cases[] = {{0, 201, 187}, {1, 204, 185}, {7, 204, 185}};
  for (const auto& c : cases) {
    SCOPED_TRACE("joined " + std::to_string(c.joined));
    FillScreen();
    SetColour(ctx, 1);
    DrawBox(ctx, 5, 10, 9, 30, c.joined);
    EXPECT_EQ(Char(5, 10), c.topLeft);
    EXPECT_EQ(Char(5, 30), c.topRight);
    EXPECT_EQ(Char(9, 10), 200);
    EXPECT_EQ(Char(9, 30), 188);
    for (int col = 11; col <= 29; ++col) {
      EXPECT_EQ(Char(5, col), 205);
      EXPECT_EQ(Char(9, col), 205);
    }
    for (int row = 6; row <= 8; ++row) {
      EXPECT_EQ(Char(row, 10), 186);
      EXPECT_EQ(Char(row, 30), 186);
    }
    // The inside is blanked; with echo on the frame is drawn in colour 0.
    EXPECT_TRUE(Blank(6, 11, 8, 29, kNormal));
    EXPECT_TRUE(AttributeRun(5, 10, 30, kNormal));
    EXPECT_NE(Char(5, 9), ' ');
    EXPECT_NE(Char(10, 10), ' ');
  }
}

TEST_F(Screen, DrawBoxWithEchoOffKeepsTheCallersColourThenTurnsEchoOn) {
  ctx.screen.boxChars = kDoubleLine;
  SetColour(ctx, 2);
  ctx.screen.EchoOn = false;
  DrawBox(ctx, 2, 2, 4, 6, 0);
  EXPECT_TRUE(AttributeRun(2, 2, 6, kReverse));
  EXPECT_EQ(console.Attribute(3, 2), kReverse);
  EXPECT_TRUE(Blank(3, 3, 3, 5, kNormal));  // the inside is always blanked in 02h
  EXPECT_TRUE(ctx.screen.EchoOn);
}

TEST_F(Screen, HeaderLaysOutRowOneAndColoursTheShopNameAsTheBar) {
  ctx.config.ConfigurationTable[1] = "CLEAN CO";
  const struct {
    std::string title;
    uint8_t titleAttribute;
  } cases[] = {{"CLEAN CO", kReverse}, {"Drop-In", kBright}, {"CLEAN CO ", kBright}};
  for (const auto& c : cases) {
    SCOPED_TRACE("title '" + c.title + "'");
    FillScreen();
    SetColour(ctx, 3);
    ShowHeader(ctx, "12/22/26", c.title, "Op: MARY");
    std::string padded = " " + c.title + " ";
    // The padded title's centre sits on the screen's centre: column 40 less half the title.
    int column = 40 - static_cast<int>(c.title.size()) / 2;
    std::string row(80, ' ');
    row.replace(1, 8, "12/22/26");
    row.replace(71, 8, "Op: MARY");
    row.replace(column - 1, padded.size(), padded);
    EXPECT_EQ(console.Row(1), row);
    for (int col = 1; col <= 80; ++col) {
      bool inTitle = col >= column && col < column + static_cast<int>(padded.size());
      EXPECT_EQ(console.Attribute(1, col), inTitle ? c.titleAttribute : kReverse) << "column " << col;
    }
    EXPECT_EQ(ctx.screen.attribute, kBright);
    EXPECT_NE(Char(2, 1), ' ');  // only row 1 changes
  }
}

TEST_F(Screen, MessageIsCentredOnRow22AndBlanksTheRowsBelow) {
  FillScreen();
  ShowMessage(ctx, "TICKET SAVED");
  std::string row(80, ' ');
  row.replace(40 - 6 - 1, 12, "TICKET SAVED");
  EXPECT_EQ(console.Row(22), row);
  EXPECT_TRUE(AttributeRun(22, 1, 80, kReverse));
  EXPECT_TRUE(Blank(23, 1, 25, 80, kNormal));
  EXPECT_NE(Char(21, 80), ' ');
  EXPECT_EQ(ctx.screen.attribute, kBright);
}

TEST_F(Screen, NoticeFillsRow23InColourThree) {
  FillScreen();
  ShowNotice(ctx, "Rack 12");
  EXPECT_EQ(console.Row(23), "Rack 12" + std::string(73, ' '));
  EXPECT_TRUE(AttributeRun(23, 1, 80, kSecond));
  EXPECT_NE(Char(22, 1), ' ');
  EXPECT_NE(Char(24, 1), ' ');
  EXPECT_EQ(ctx.screen.attribute, kBright);
}

TEST_F(Screen, StatusShowsStationAndClockAtRow25Column64) {
  const struct {
    std::string station;
    int hour, minute;
    std::string shown;
  } cases[] = {
      {" 1", 9, 30, "Stn: 1   9:30 AM"},
      {"12", 13, 5, "Stn:12   1:05 PM"},
      {" 2", 0, 5, "Stn: 2   0:05 AM"},  // the hour after midnight is hour 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    FillScreen();
    ctx.config.ConfigurationTable[7] = c.station;
    t.SetClock(2026, 12, 22, c.hour, c.minute);
    ShowStatus(ctx);
    EXPECT_EQ(console.Text(25, 64, 16), c.shown);
    EXPECT_TRUE(AttributeRun(25, 64, 79, kNormal));
    EXPECT_TRUE(Blank(24, 71, 24, 80, kNormal));
    EXPECT_NE(Char(24, 70), ' ');
    EXPECT_NE(Char(25, 63), ' ');
  }
}

TEST_F(Screen, StatusClockKeepsTheMinuteWhileAFieldWaitsForAKey) {
  ctx.config.ConfigurationTable[7] = " 1";
  t.clock.Set(ClockReading{2026, 12, 22, 9, 30, 45});
  ShowPrompt(ctx, "OPERATOR ID");
  // The wait gives up at the next minute; the status line then shows it.
  int firstWait = 0;
  std::string shownAfterFirst;
  console.PushWaitWithoutKey([&] {
    firstWait = console.LastWait();
    t.clock.Set(ClockReading{2026, 12, 22, 9, 31, 0});
  });
  console.PushWaitWithoutKey([&] {
    shownAfterFirst = console.Text(25, 64, 16);
    t.clock.Set(ClockReading{2026, 12, 22, 13, 0, 0});
  });
  console.PushKeys({"49", "13"});
  InputField(ctx, 14, 24, "PI", 3, 0);
  EXPECT_EQ(ctx.screen.FieldResult, "1");
  EXPECT_EQ(firstWait, 15000);  // 9:30:45 is fifteen seconds from the next minute
  EXPECT_EQ(shownAfterFirst, "Stn: 1   9:31 AM");
  EXPECT_EQ(console.Text(25, 64, 16), "Stn: 1   1:00 PM");
  EXPECT_EQ(console.LastWait(), 60000);  // from 13:00:00 the next minute is a minute away
  EXPECT_TRUE(AttributeRun(25, 64, 79, kNormal));
  EXPECT_EQ(console.Text(25, 1, 11), "OPERATOR ID");

  // The cursor and the colour stay as the field left them while the clock moves.
  t.clock.Set(ClockReading{2026, 12, 22, 9, 30, 0});
  ShowPrompt(ctx, "OPERATOR ID");
  int row = 0, column = 0;
  console.PushWaitWithoutKey([&] {
    t.clock.Set(ClockReading{2026, 12, 22, 9, 31, 0});
    row = console.CursorRow();
    column = console.CursorColumn();
  });
  console.PushKeys({"13"});
  InputField(ctx, 14, 24, "PI", 3, 0);
  EXPECT_EQ(console.Text(25, 64, 16), "Stn: 1   9:31 AM");
  EXPECT_EQ(row, 25);
  EXPECT_EQ(column, 14);
  EXPECT_EQ(ctx.screen.attribute, kBright);

  // Where something else has been written over the status line, it stays.
  ShowPrompt(ctx, "OPERATOR ID");
  ShowAt(ctx, 25, 60, "A MESSAGE OVER IT", 2);
  console.PushWaitWithoutKey([&] { t.clock.Set(ClockReading{2026, 12, 22, 9, 45, 0}); });
  console.PushKeys({"13"});
  InputField(ctx, 14, 24, "PI", 3, 0);
  EXPECT_EQ(console.Text(25, 60, 17), "A MESSAGE OVER IT");
}

TEST_F(Screen, PromptBlanksRow25AndWritesTheTextBeforeTheStatus) {
  FillScreen();
  ctx.config.ConfigurationTable[7] = " 1";
  ShowPrompt(ctx, "Operator ID:");
  std::string row = "Operator ID:" + std::string(51, ' ') + "Stn: 1   9:30 AM ";
  EXPECT_EQ(console.Row(25), row);
  EXPECT_TRUE(AttributeRun(25, 1, 12, kBright));
  EXPECT_EQ(console.Attribute(25, 64), kNormal);
  EXPECT_EQ(ctx.screen.attribute, kBright);
}

// What row 25 shows while a wait for Esc is still waiting: the key script ends the wait.
TEST_F(Screen, MessageWaitEscLayoutWhileWaiting) {
  console.PushKeys({"65", "13", "072"});  // not Esc: ignored by the single-key field
  ProgramEnd end = RunUntilEnd([&] { MessageWaitEsc(ctx, "SAVED"); });
  EXPECT_EQ(end.exitStatus, 99);  // still waiting when the keys ran out
  EXPECT_EQ(console.Text(25, 1, 24), " SAVED...Press <Esc>   _");
  EXPECT_TRUE(AttributeRun(25, 1, 6, kReverse));
  EXPECT_TRUE(AttributeRun(25, 7, 20, kBright));
  EXPECT_EQ(console.Attribute(25, 24), kBright);
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CursorColumn(), 24);
}

TEST_F(Screen, WaitEscLayoutWhileWaiting) {
  ProgramEnd end = RunUntilEnd([&] { WaitEsc(ctx); });
  EXPECT_EQ(end.exitStatus, 99);
  EXPECT_EQ(console.Text(25, 1, 16), "Press  <Esc>   _");
  EXPECT_TRUE(AttributeRun(25, 1, 5, kBright));
  EXPECT_TRUE(AttributeRun(25, 7, 13, kReverse));
  EXPECT_EQ(console.CursorColumn(), 16);
}

TEST_F(Screen, WaitsEndOnEscAndBlankRow25) {
  const struct {
    const char* name;
    std::function<void()> wait;
    std::string result;
  } cases[] = {
      {"MessageWaitEsc", [&] { MessageWaitEsc(ctx, "Printer not ready"); }, "ESC"},
      {"WaitEsc", [&] { WaitEsc(ctx); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillScreen();
    console.PushKeys({"13", "32", "080", "27", "65"});
    c.wait();
    EXPECT_EQ(console.KeysLeft(), 1);  // ended by the Esc, not before
    console.ReadKey();
    EXPECT_TRUE(Blank(25, 1, 25, 80, kNormal));
    EXPECT_NE(Char(24, 1), ' ');
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    EXPECT_EQ(ctx.screen.ExitKeys, "");
  }
}

TEST_F(Screen, SavedRectangleComesBackExactly) {
  const struct {
    int top, left, bottom, right;
  } cases[] = {{5, 10, 8, 20}, {1, 1, 1, 1}, {1, 1, 25, 80}, {25, 80, 25, 80}, {12, 1, 14, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + "," + std::to_string(c.left) + "," + std::to_string(c.bottom) + "," +
                 std::to_string(c.right));
    FillScreen();
    // Digits in the first cells: the header's numbers must not run into them.
    Put(c.top, c.left, '7', 0x0F);
    if (c.right > c.left) Put(c.top, c.left + 1, '3', 0x70);
    auto saved = console.Video();
    SaveScreen(ctx, 3, c.top, c.left, c.bottom, c.right);

    ClearToEnd(ctx, 1, 1);
    SetColour(ctx, 2);
    for (int row = 1; row <= 25; ++row) PrintAt(ctx, row, 1, std::string(80, '9'));
    auto overwritten = console.Video();
    RestoreScreen(ctx, 3);

    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        bool inside = row >= c.top && row <= c.bottom && col >= c.left && col <= c.right;
        size_t offset = static_cast<size_t>(((row - 1) * 80 + col - 1) * 2);
        const auto& expected = inside ? saved : overwritten;
        ASSERT_EQ(console.Video()[offset], expected[offset]) << row << "," << col;
        ASSERT_EQ(console.Video()[offset + 1], expected[offset + 1]) << row << "," << col;
      }
  }
}

TEST_F(Screen, SaveRegionHeaderHoldsZeroBasedCornersAndTheCornersAreDecremented) {
  FillScreen();
  Put(5, 10, '4', 0x0F);
  int top = 5, left = 10, bottom = 6, right = 12;
  std::string buffer;
  SaveRegion(ctx, top, left, bottom, right, buffer);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(left, 9);
  EXPECT_EQ(bottom, 5);
  EXPECT_EQ(right, 11);
  ASSERT_EQ(buffer.size(), 12u + 2 * 3 * 2);
  EXPECT_EQ(buffer.substr(0, 12), "  4  9  5 11");
  EXPECT_EQ(buffer.substr(12, 2), std::string("4\x0F"));

  // All four corners 0: the buffer is put back where it came from.
  ClearToEnd(ctx, 1, 1);
  int z1 = 0, z2 = 0, z3 = 0, z4 = 0;
  SaveRegion(ctx, z1, z2, z3, z4, buffer);
  EXPECT_EQ(console.Text(5, 10, 1), "4");
  EXPECT_EQ(console.Attribute(5, 10), 0x0F);
  EXPECT_TRUE(Blank(5, 13, 5, 13, kNormal));
  EXPECT_TRUE(Blank(7, 10, 7, 12, kNormal));
}

TEST_F(Screen, SlotsAreIndependentAndAnUnusedSlotRestoresNothing) {
  FillScreen();
  SaveScreen(ctx, 1, 1, 1, 1, 5);
  Put(1, 1, '#', 0x0F);
  SaveScreen(ctx, 2, 1, 1, 1, 5);
  ClearToEnd(ctx, 1, 1);
  RestoreScreen(ctx, 1);
  EXPECT_EQ(console.Text(1, 1, 5), "ABCDE");
  RestoreScreen(ctx, 2);
  EXPECT_EQ(console.Text(1, 1, 5), "#BCDE");
  auto before = console.Video();
  RestoreScreen(ctx, 7);    // never saved
  RestoreScreen(ctx, 500);  // no such slot
  RestoreScreen(ctx, -1);
  EXPECT_EQ(console.Video(), before);
}

TEST_F(Screen, GetDriveGivesTheCurrentDriveLetter) {
  HostSettings settings;
  settings.values["current_drive"] = "f";
  TestContext other(1, settings);
  const struct {
    std::string letter, expected;
  } cases[] = {{"X", "F"}, {"XYZ", "FYZ"}, {"", "F"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.letter + "'");
    std::string letter = c.letter;
    GetDrive(other.ctx, letter);
    EXPECT_EQ(letter, c.expected);
  }
  std::string letter = " ";
  GetDrive(ctx, letter);
  EXPECT_EQ(letter, "C");
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST_F(Screen, OutputEscapeSequencesActAsAttributes) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
    std::vector<uint8_t> attributes;  // of the shown cells, in order
    uint8_t after;                    // the output attribute left for the next output
  } cases[] = {
      {"normal, text, bright", "\x1b[mAB\x1b[1m", "AB", {0x07, 0x07}, 0x0F},
      {"bright text then normal", "\x1b[1mX\x1b[mY", "XY", {0x0F, 0x07}, 0x07},
      {"bright reverse", "\x1b[m\x1b[1m\x1b[7mR\x1b[m", "R", {0x78}, 0x07},
      {"parameters in one sequence", "\x1b[0;1mZ", "Z", {0x0F}, 0x0F},
      {"other sequences dropped", "\x1b[2JQ\x1b[99mW", "QW", {0x07, 0x07}, 0x07},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.screen.outputAttribute = 0x07;
    SetColour(ctx, 3);
    ClearWindow(ctx, 20, 1, 20, 80);
    OutputAt(ctx, 20, 50, c.text);
    EXPECT_EQ(console.Text(20, 50, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
    for (size_t i = 0; i < c.attributes.size(); ++i) EXPECT_EQ(console.Attribute(20, 50 + static_cast<int>(i)), c.attributes[i]);
    EXPECT_EQ(ctx.screen.outputAttribute, c.after);
    EXPECT_EQ(ctx.screen.attribute, ColourAttribute(3));  // the current colour is not output's
    EXPECT_EQ(console.CursorColumn(), 50 + static_cast<int>(c.shown.size()));
  }
}

TEST_F(Screen, HeldMessagesAreToldInTurnWhenTheOutermostHoldLetsGo) {
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    console.PushWaitWithoutKey([&] { seen.push_back(Trim(console.Row(22))); });
    console.PushKeys({"27"});
  }
  {
    HoldMessages outer(ctx);
    {
      HoldMessages inner(ctx);
      ReportToClerk(ctx, " * FIRST * ");
      inner.Release();
    }
    ReportToClerk(ctx, " * SECOND * ");
    EXPECT_EQ(console.KeysRead(), 0);  // nobody asked to press Esc yet
    outer.Release();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"* FIRST *", "* SECOND *"}));
  EXPECT_EQ(console.KeysLeft(), 0);
  // A program end on the way drops what was held; the next hold starts empty.
  try {
    HoldMessages held(ctx);
    ReportToClerk(ctx, " * LOST * ");
    throw ProgramEnd{1, "end", "", ""};
  } catch (const ProgramEnd&) {
  }
  EXPECT_FALSE(MessagesHeld(ctx));
  EXPECT_TRUE(ctx.screen.held.texts.empty());
}

}  // namespace
}  // namespace tk
