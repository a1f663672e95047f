// Tests of the department, department/category and item pick lists through the headless
// console: digits pick lines ("0" position 10), blank positions are refused, and the keys
// that end a list without a choice.
#include "data/pick_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/categories.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/record_values.h"
#include "flow/test_context.h"
#include "platform/key_texts.h"
#include "station/data_files.h"

namespace tk {
namespace {

// Esc, Enter, navigation, and Tab (table 8) / <+> (table 2) / Space (table 11).
constexpr const char* kWithTab = "1004007891";
// Differs from kPickListKeys only in its second character, 2 instead of 0.
constexpr const char* kWithPlus = "1204007091";
// This is kPickListKeys with an eleventh character added.
constexpr const char* kWithSpace = "10040070911";

// Each test gets a new context whose departments 1, 2, 3, 5 and 10 are named and whose others are
// blank. The cases inside one test share that context, so keys, files and screen contents carry
// over from one case to the next.
class PickLists : public ::testing::Test {
 protected:
  PickLists() {
    const char* names[] = {"", "DRY CLEANING", "SHIRTS", "ALTERATIONS", "", "HOUSEHOLD", "", "", "", "", "PRESS ONLY"};
    for (int d = 1; d <= kDepartments; ++d) ctx.departments.DepartmentName[d] = names[d];
    // The file name and the 512-byte record length agree with what WriteShirtCategory writes;
    // change them together.
    ctx.config.FileParameterTable[kCategoryEntry] = {"", "C", "C", "0", "512", "OBP1.MAS", "0"};
  }
  // Runs before the members are destroyed, so files a test left open, such as the category file of
  // the item test, are closed while the context still exists.
  ~PickLists() override { CloseAllDataFiles(ctx); }

  // Queues the keys before the list runs. A numeric text is a character code: "51" types the digit
  // 3, "48" the digit 0.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) t.console.PushKeys({k});
  }
  // Writes department 2, category 3: items 1-10 except a blank item 4, and its name.
  void WriteShirtCategory() {
    // Values are added in record order: two leading values, the category name, ten pairs of name
    // and price, then the ten piece counts. Moving a line shifts every value after it.
    RecordValues v;
    v.AddText("");
    v.AddInteger(0);
    v.AddText("COLLARED");
    for (int i = 1; i <= kCategoryItems; ++i) {
      // Item 4 has a price but no name, which shows that the name alone decides whether a line can
      // be picked.
      v.AddText(i == 4 ? "" : "Item " + std::to_string(i));
      v.AddText(std::to_string(i) + ".5");
    }
    // Item 10 has 12 pieces so that a two-digit count is drawn as well as the padded single
    // digits.
    for (int i = 1; i <= kCategoryItems; ++i) v.AddInteger(i == 10 ? 12 : 1);
    std::string error;
    ASSERT_TRUE(OpenRandomFile(ctx, 30, "C:OBP1.MAS", 512));
    ASSERT_TRUE(WriteRecordValues(ctx, 30, CategoryRecordNumber(2, 3), v, error)) << error;
    RecordValues name;
    name.SetText(category_name_value::kName, "COLLARED");
    ASSERT_TRUE(OpenRandomFile(ctx, 31, "C:ObP0.Trn", kCategoryNameRecordLength));
    // The name goes under the same record number as the items, because the category list and the
    // item list read department 2, category 3 from different files.
    ASSERT_TRUE(WriteRecordValues(ctx, 31, CategoryRecordNumber(2, 3), name, error)) << error;
    CloseDataFile(ctx, 30);
    CloseDataFile(ctx, 31);
  }

  // Must stay declared before ctx, which is a reference into it and is bound in declaration order.
  TestContext t;
  Context& ctx = t.ctx;
};

// Covers both ways of choosing, a digit without Enter and a key on the current line, and the
// endings that return 0. The blank case types 4, which is refused, then 2, which is taken from the
// list shown again.
TEST_F(PickLists, SelectDepartmentPicksByDigitAndRefusesBlankPositions) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* exitKeys;
    int department;  // in: line highlighted first; expected out below
    int chosen;
    const char* result;
  } cases[] = {
      {"digit", {"51"}, kPickListKeys, 1, 3, "3"},
      {"zero is position 10", {"48"}, kPickListKeys, 1, 10, "0"},
      {"blank position stays, then a named one", {"52", "50"}, kPickListKeys, 1, 2, "2"},
      {"Enter on the line highlighted first", {kCr}, kPickListKeys, 5, 5, "CR"},
      {"Esc", {kEsc}, kPickListKeys, 5, 0, "ESC"},
      {"Tab when allowed", {kTab}, kWithTab, 5, 0, "TAB"},
      {"Tab when not allowed is ignored", {kTab, kCr}, kPickListKeys, 5, 5, "CR"},
      {"<+> picks the current line", {kPlus}, kWithPlus, 3, 3, "PLUS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    int department = c.department;
    SelectDepartment(ctx, "Ticketing Departments ", 8, 22, c.exitKeys, department);
    EXPECT_EQ(department, c.chosen);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
    // A key left over would be read by the next case; none left also shows that the ignored Tab
    // was consumed before Enter.
    EXPECT_EQ(t.console.KeysLeft(), 0);
  }
  // The screen still holds the last case's list. With a top line of 8 the title is on row 7 and
  // position p on row 8 + p, so position 10 is on row 18. The title's 22 characters exceed the 17
  // of a line, so the lines are blank padded to 22.
  EXPECT_EQ(t.console.Text(7, 22, 22), "Ticketing Departments ");
  EXPECT_EQ(t.console.Text(9, 22, 22), "1  DRY CLEANING       ");
  EXPECT_EQ(t.console.Text(12, 22, 22), "4" + std::string(21, ' '));
  EXPECT_EQ(t.console.Text(18, 22, 17), "0  PRESS ONLY    ");
  EXPECT_EQ(t.console.Text(25, 1, 27), "Select Ticketing Department");
}

// The list starts in the category column, so Left comes before a department digit. Left, 2, 3
// moves to the departments, picks SHIRTS, returns to the first category and picks the third.
// Department 1 has no categories written, so its position 3 is refused.
TEST_F(PickLists, SelectDepartmentCategoryMovesToTheChosenDepartmentsCategories) {
  WriteShirtCategory();
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* exitKeys;
    int departmentOut, categoryOut;
    const char* result;
  } cases[] = {
      {"department then category", {kLeft, "50", "51"}, kPickListKeys, 2, 3, "3"},
      {"blank category of the first department", {"51", kEsc}, kPickListKeys, 1, 0, "ESC"},
      {"blank department stays in the department column", {kLeft, "52", kCr}, kPickListKeys, 1, 0, ""},
      {"Tab ends without a category", {kLeft, "50", kTab}, kWithTab, 2, 0, "TAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    // Starting from 9 proves that a list ended without a choice sets the category to 0 itself.
    int department = 1, category = 9;
    ProgramEnd end = RunUntilEnd([&] {
      SelectDepartmentCategory(ctx, "Departments", 8, 2, c.exitKeys, department, category);
    });
    if (std::string(c.result).empty()) {
      // Enter on the blank department keeps the list up, waiting for the next key.
      EXPECT_EQ(end.exitStatus, 99);
      // The call never returned, so the heading is checked instead: it still names department 1,
      // which the blank position 4 did not replace.
      EXPECT_EQ(t.console.Text(7, 21, 23), "DRY CLEANING           ");
      continue;
    }
    EXPECT_EQ(department, c.departmentOut);
    EXPECT_EQ(category, c.categoryOut);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
  }
  // The title pads to the department column; the categories are headed by the department.
  Keys({kLeft, "50", kEsc});
  // Run once more to leave a known screen. The second column starts at 21, after the first at
  // column 2, 18 wide, and one column of space.
  int department = 1, category = 0;
  SelectDepartmentCategory(ctx, "Departments", 8, 2, kPickListKeys, department, category);
  EXPECT_EQ(t.console.Text(7, 2, 18), "Departments       ");
  EXPECT_EQ(t.console.Text(7, 21, 23), "SHIRTS                 ");
  EXPECT_EQ(t.console.Text(11, 21, 23), "3  COLLARED            ");
}

TEST_F(PickLists, SelectItemPicksNamedItemsOnly) {
  WriteShirtCategory();
  // SelectItem reads the category through this file, so it has to be open before the first case.
  OpenCategoryFile(ctx, kCategoryFile);
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* exitKeys;
    int itemIn, itemOut;
    const char* result;
  } cases[] = {
      {"digit", {"50"}, kPickListKeys, 1, 2, "2"},
      {"zero is item 10", {"48"}, kPickListKeys, 1, 10, "0"},
      {"blank item stays", {"52", "53"}, kPickListKeys, 1, 5, "5"},
      {"Enter on the item highlighted first", {kCr}, kPickListKeys, 7, 7, "CR"},
      {"Space asks for a quantity", {kSpace}, kWithSpace, 1, 0, "SPCBR"},
      {"Esc", {kEsc}, kPickListKeys, 3, 0, "ESC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys(c.keys);
    int item = c.itemIn;
    // Category comes before department here, the reverse of CategoryRecordNumber(2, 3) above.
    SelectItem(ctx, "Category Items", 8, 46, c.exitKeys, item, 3, 2);
    EXPECT_EQ(item, c.itemOut);
    EXPECT_EQ(ctx.screen.FieldResult, c.result);
  }
  EXPECT_EQ(t.console.Text(7, 46, 34), "Category Items                    ");
  // The 34 columns are 3 for digit and blanks, 21 for the name, a blank, 2 for pieces, a blank and
  // 6 for the price, so the stored 1.5 appears as "  1.50".
  EXPECT_EQ(t.console.Text(9, 46, 34), "1  Item 1                 1   1.50");
  EXPECT_EQ(t.console.Text(12, 46, 34), "4" + std::string(33, ' '));
  EXPECT_EQ(t.console.Text(18, 46, 34), "0  Item 10               12  10.50");
  // The item tables stay filled after the list closes, so a caller can look up the chosen item
  // there.
  EXPECT_EQ(ctx.categories.ItemNames[10], "Item 10");
}

// The cases reach the edges of the fixed widths: -1 fills the two places for pieces unpadded,
// 249.00 fills all six of the price, and a blank name ends the line after 24 characters whatever
// its pieces and price are.
TEST(ItemPickLine, PiecesAndPriceOnlyForNamedItems) {
  struct Case {
    int item;
    const char* name;
    int pieces;
    const char* price;
    const char* line;
  } cases[] = {
      {1, "2-Pc Suit", 2, "12.95", "1  2-Pc Suit              2  12.95"},
      {2, "Rush +25%", -1, "-0.25", "2  Rush +25%             -1  -0.25"},
      {10, "Quoted", 0, "0", "0  Quoted                 0   0.00"},
      {3, "Gown Preservation", 1, "249", "3  Gown Preservation      1 249.00"},
      {4, "", 5, "3", "4                       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ItemPickLine(c.item, c.name, c.pieces, *Decimal::Parse(c.price)), c.line);
  }
}

}  // namespace
}  // namespace tk
