// Flow tests of Price Look Up in the demo shop through the headless console: reached as
// Helpers choice 2, the department/category list and the item list at their rows and
// columns, "0" for position 10, blank positions that cannot be chosen, Esc out.
#include <gtest/gtest.h>

#include <vector>

#include "counter/price_look_up.h"
#include "data/categories.h"
#include "desk_shop.h"
#include "platform/key_texts.h"
#include "shell/main_cycle.h"
#include "shell/start_up.h"
#include "station/data_files.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {
namespace {


// Drives the price look-up with scripted keys on a headless console and checks the screen cells
// and highlight it leaves. Start opens the shop and runs start-up, and has to come before a
// look-up; several tests call it again to begin afresh. LookUp queues keys and runs PriceLookUp
// directly, while two tests go through RunMainCycle to cover the way in and out. A run stops when
// its keys run out, so the screen can be checked as it stood while waiting for the next key.
class PriceLookUpFlow : public DeskShop {
 protected:
  void Start() {
    Open();
    ASSERT_EQ(RunUntilEnd(StartUp).message, "returned");
  }
  // Runs the look-up with a key script; true when it ended with the script used up.
  bool LookUp(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) console->PushKeys({key});
    // Status 99 marks a run stopped for want of keys; a look-up that returned by itself gives
    // false.
    return RunUntilEnd(PriceLookUp).exitStatus == 99;
  }
};

TEST_F(PriceLookUpFlow, HelpersChoice2ShowsTheListsUnderItsTitle) {
  Start();
  Answer("1");  // operator
  console->Type("52");
  RunUntilEnd(RunMainCycle);
  EXPECT_NE(console->Row(1).find("PRICE LOOK UP"), std::string::npos) << console->Row(1);
  EXPECT_EQ(Trim(console->Row(22)), "<Esc>");
  ExpectCells({{25, 1, "Select Department/Category"},
               {5, 2, "Garment Categories"},
               {5, 21, "DRY CLEANING           "},
               {7, 2, "1  DRY CLEANING   "},
               {7, 21, "1  SUITS & JACKETS     "}});
  // The run stopped inside the look-up, so its category file is still open.
  EXPECT_NE(DataFile(*ctx, kCategoryFile), nullptr);
}

TEST_F(PriceLookUpFlow, EscLeavesToTheNextSignOnAndClosesTheCategoryFile) {
  Start();
  Answer("1");
  console->Type("52");
  console->PushKeys({kEsc});
  // After Esc the main cycle runs on until it wants a key again, at the sign-on prompt.
  RunUntilEnd(RunMainCycle);
  EXPECT_EQ(console->Text(25, 1, 11), "OPERATOR ID");
  EXPECT_EQ(DataFile(*ctx, kCategoryFile), nullptr);
  EXPECT_TRUE(ctx->categories.ColorNames.empty());
  EXPECT_EQ(console->Text(7, 2, 18), Blanks(18));
}

TEST_F(PriceLookUpFlow, DepartmentsAndCategoriesAtTheirRowsAndColumns) {
  Start();
  // With no keys the run stops at the first wait, leaving the opening screen. Position n stands on
  // row 6 + n, so 1 is on row 7 and 10, shown as "0", on row 16.
  ASSERT_TRUE(LookUp({}));
  ExpectCells({{7, 2, "1  DRY CLEANING   "},
               {8, 2, "2  SHIRT LAUNDRY  "},
               {9, 2, "3  ALTERATIONS    "},
               {10, 2, "4" + Blanks(17)},
               {11, 2, "5  HOUSEHOLD      "},
               {12, 2, "6  LEATHER/SUEDE  "},
               {15, 2, "9  WEDDING GOWNS  "},
               {16, 2, "0  PRESS ONLY     "},
               {7, 21, "1  SUITS & JACKETS     "},
               {11, 21, "5  SWEATERS            "},
               {12, 21, "6" + Blanks(22)},
               {14, 21, "8  SPECIALS            "},
               {16, 21, "0" + Blanks(22)}});
  // The cursor starts on the first category.
  EXPECT_EQ(console->Attribute(7, 21), ColourAttribute(2));
  EXPECT_EQ(console->Attribute(8, 21), ColourAttribute(0));
  EXPECT_EQ(console->Attribute(7, 2), ColourAttribute(0));
}

TEST_F(PriceLookUpFlow, ZeroChoosesPosition10) {
  Start();
  // Keys are given as character codes, 48 being "0". Left is needed first because the cursor
  // starts among the categories, where the same key would pick category 10.
  ASSERT_TRUE(LookUp({kLeft, "48"}));  // "0" in the department column
  ExpectCells({{5, 21, "PRESS ONLY             "}, {7, 21, "1  PRESSING            "}, {8, 21, "2" + Blanks(22)}});
  EXPECT_EQ(console->Attribute(7, 21), ColourAttribute(2));

  // Category 10 of department 1, given a name, is chosen by "0" as well.
  Start();
  // The demo shop leaves this category blank, so a name is written straight into its record before
  // the look-up runs.
  ResolveFileParameters(*ctx, kCategoryEntry);
  ASSERT_TRUE(OpenRandomFile(*ctx, 30, CategoryNamePath(*ctx), kCategoryNameRecordLength));
  RecordValues tenth;
  tenth.SetText(category_name_value::kName, "TENTH");
  std::string error;
  ASSERT_TRUE(WriteRecordValues(*ctx, 30, CategoryRecordNumber(1, 10), tenth, error)) << error;
  CloseDataFile(*ctx, 30);
  ASSERT_TRUE(LookUp({"48"}));
  ExpectCells({{16, 21, "0  TENTH               "}, {5, 46, "Items" + Blanks(29)}, {7, 46, "1" + Blanks(33)}});
}

TEST_F(PriceLookUpFlow, BlankPositionsCannotBeChosen) {
  // The highlight still moves to a blank position, but the lists stay as they were. Code 54 is
  // "6", so the highlight lands on row 12; three downs (080) from row 7 reach row 10.
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<Cell> cells;
    int highlightRow, highlightColumn;
  } cases[] = {
      {"blank department", {kLeft, "52"}, {{5, 21, "DRY CLEANING           "}, {7, 21, "1  SUITS & JACKETS"}}, 10, 2},
      {"blank department by Enter", {kLeft, "080", "080", "080", kCr}, {{5, 21, "DRY CLEANING           "}}, 10, 2},
      {"blank category", {"54"}, {{5, 46, Blanks(34)}, {25, 1, "Select Department/Category"}}, 12, 21},
      {"then a named one", {"54", "55"}, {{5, 46, "Items"}, {7, 46, "1  Tie                    1   4.25"}}, 7, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ASSERT_TRUE(LookUp(c.keys));
    ExpectCells(c.cells);
    EXPECT_EQ(console->Attribute(c.highlightRow, c.highlightColumn), ColourAttribute(2));
  }
}

TEST_F(PriceLookUpFlow, ItemsShowPiecesAndPricesAtTheirRowsAndColumns) {
  Start();
  ASSERT_TRUE(LookUp({"56"}));  // "8": SPECIALS
  // Percentage items show their rate as a fraction with -1 pieces: +25% appears as -0.25, the 10%
  // discount as 0.10.
  ExpectCells({{25, 1, "Press <Enter>"},
               {5, 46, "Items" + Blanks(29)},
               {7, 46, "1  Rush Service +25%     -1  -0.25"},
               {8, 46, "2  Senior Discount 10%   -1   0.10"},
               {9, 46, "3  Stain Treatment        0   3.00"},
               {10, 46, "4  Button Replace         0   1.00"},
               {11, 46, "5  Repair (quoted)        1   0.00"},
               {12, 46, "6" + Blanks(33)},
               {16, 46, "0" + Blanks(33)}});
  // The category list stays beside the items.
  ExpectCells({{14, 21, "8  SPECIALS            "}});
}

TEST_F(PriceLookUpFlow, EscInTheItemsClearsThemAndGoesBackToTheCategories) {
  Start();
  ASSERT_TRUE(LookUp({"56", kEsc}));
  for (int row = 4; row <= 19; ++row) {
    SCOPED_TRACE(row);
    // The item list fills columns 46 to 79; 36 columns from 45 also cover one column on either
    // side.
    EXPECT_EQ(console->Text(row, 45, 36), Blanks(36));
  }
  ExpectCells({{25, 1, "Select Department/Category"}, {14, 21, "8  SPECIALS            "}});
  // Enter on an item also goes back; a second Esc ends the look-up.
  Start();
  // False shows that the look-up returned instead of waiting for more keys.
  EXPECT_FALSE(LookUp({"56", kCr, kEsc, kEsc}));
  EXPECT_EQ(DataFile(*ctx, kCategoryFile), nullptr);
  Start();
  ASSERT_TRUE(LookUp({"56", kCr}));
  EXPECT_EQ(console->Text(7, 46, 34), Blanks(34));
}

}  // namespace
}  // namespace tk
