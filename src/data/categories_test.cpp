// Tests of the category file and "ObP0.Trn": record numbering, reading a category's
// items, the category names of a department, and the tables the open and close manage.
#include "data/categories.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/configuration.h"
#include "data/record_values.h"
#include "flow/test_context.h"
#include "station/data_files.h"

namespace tk {
namespace {

// A category record: its name and items (name, price text, pieces); missing items blank.
struct Item {
  const char* name;
  const char* price;
  int pieces;
};
// Builds the 33 values in file order: three leading ones, ten name and price pairs, then ten piece
// counts. The list is taken by value because it is padded here to ten items.
RecordValues CategoryValuesOf(const std::string& name, std::vector<Item> items) {
  items.resize(kCategoryItems, Item{"", "0", 0});
  RecordValues v;
  v.AddText("x");
  v.AddInteger(7);
  v.AddText(name);
  for (const Item& i : items) {
    v.AddText(i.name);
    v.AddText(i.price);
  }
  // A second pass, since the pieces follow all ten pairs: item 1 has its count in value 24, not
  // beside its price.
  for (const Item& i : items) v.AddInteger(i.pieces);
  return v;
}
// ReadCategoryNames uses only the second value; the empty text in front keeps the name in that
// place.
RecordValues NameRecord(const std::string& name) {
  RecordValues v;
  v.AddText("");
  v.AddText(name);
  v.AddInteger(0);
  v.AddInteger(0);
  return v;
}

class Categories : public ::testing::Test {
 protected:
  explicit Categories(const HostSettings& settings = {}) : t(1, settings) {}
  // Runs before t is destroyed, so the files are closed while the context still exists.
  ~Categories() override { CloseAllDataFiles(ctx); }

  // Column 1 is the data drive, column 4 the record length and column 5 the file name; "0" in
  // column 6 means ResolveFileParameters makes no index or map path.
  void SetCategoryEntry(const std::string& drive) {
    ctx.config.FileParameterTable[kCategoryEntry] = {"", drive, drive, "0", "512", "OBP1.MAS", "0"};
  }
  // Writes record n of the category file and of "ObP0.Trn".
  void WriteCategory(int record, const std::string& name, const std::vector<Item>& items) {
    std::string error;
    ResolveFileParameters(ctx, kCategoryEntry);
    // Numbers 30 and 31 stay clear of 4 and 20, under which the tested code opens the same files.
    ASSERT_TRUE(OpenRandomFile(ctx, 30, ctx.config.DataPath, 512));
    ASSERT_TRUE(WriteRecordValues(ctx, 30, record, CategoryValuesOf(name, items), error)) << error;
    ASSERT_TRUE(OpenRandomFile(ctx, 31, CategoryNamePath(ctx), kCategoryNameRecordLength));
    ASSERT_TRUE(WriteRecordValues(ctx, 31, record, NameRecord(name), error)) << error;
    CloseDataFile(ctx, 30);
    CloseDataFile(ctx, 31);
  }

  TestContext t;
  Context& ctx = t.ctx;
};

// Records 10 and 11 show the step from the last category of department 1 to the first of
// department 2.
TEST(CategoryRecord, NumberIsTenPerDepartment) {
  struct Case {
    int department, category, record;
  } cases[] = {{1, 1, 1}, {1, 10, 10}, {2, 1, 11}, {3, 7, 27}, {10, 10, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.department) + "/" + std::to_string(c.category));
    EXPECT_EQ(CategoryRecordNumber(c.department, c.category), c.record);
  }
}

// The neighbouring records 26 and 28 hold "Wrong" items, so a record number off by one shows up in
// the item checks.
TEST_F(Categories, Department3Category7ReadsRecord27OfBothFiles) {
  SetCategoryEntry("C");
  WriteCategory(26, "SIXTH", {{"Wrong", "1", 1}});
  WriteCategory(27, "SEVENTH", {{"Dress Shirt", "2.95", 1}, {"", "0", 0}, {"Rush +25%", "-0.25", -1}});
  WriteCategory(28, "EIGHTH", {{"Wrong", "1", 1}});
  OpenCategoryFile(ctx, kCategoryFile);
  ReadCategory(ctx, 7, 3);
  const CategoryState& c = ctx.categories;
  EXPECT_EQ(c.ItemNames[1], "Dress Shirt");
  EXPECT_EQ(c.ItemPrices[1], *Decimal::Parse("2.95"));
  EXPECT_EQ(c.ItemPieceCounts[1], 1);
  EXPECT_EQ(c.ItemNames[2], "");
  EXPECT_EQ(c.ItemNames[3], "Rush +25%");
  EXPECT_EQ(c.ItemPrices[3], *Decimal::Parse("-0.25"));
  EXPECT_EQ(c.ItemPieceCounts[3], -1);

  std::array<std::string, kCategories + 1> names;
  ReadCategoryNames(ctx, 3, names);
  EXPECT_EQ(names[6], "SIXTH");
  EXPECT_EQ(names[7], "SEVENTH");
  EXPECT_EQ(names[8], "EIGHTH");
  // Category 1 of department 3 is record 21, which was never written and so reads blank.
  EXPECT_EQ(names[1], "");
  // The name file is opened as file 20 only while it is read.
  EXPECT_EQ(DataFile(ctx, kCategoryNameFile), nullptr);
}

TEST_F(Categories, OpenFillsColoursAndPatternsAndCloseErasesEverything) {
  SetCategoryEntry("C");
  WriteCategory(1, "SUITS", {{"2-Pc Suit", "12.95", 2}});
  OpenCategoryFile(ctx, kCategoryFile);
  CategoryState& c = ctx.categories;
  ASSERT_EQ(c.ColorNames.size(), 13u);
  EXPECT_EQ(c.ColorNames[0], "");
  EXPECT_EQ(c.ColorNames[1], "Grn");
  EXPECT_EQ(c.ColorNames[12], "Blk");
  ASSERT_EQ(c.PatternNames.size(), 6u);
  EXPECT_EQ(c.PatternNames[5], "Spt");
  EXPECT_NE(DataFile(ctx, kCategoryFile), nullptr);
  ReadCategory(ctx, 1, 1);
  EXPECT_EQ(c.ItemNames[1], "2-Pc Suit");

  CloseCategoryFile(ctx, kCategoryFile);
  EXPECT_EQ(DataFile(ctx, kCategoryFile), nullptr);
  EXPECT_TRUE(c.ColorNames.empty());
  EXPECT_TRUE(c.PatternNames.empty());
  EXPECT_EQ(c.ItemNames[1], "");
  EXPECT_EQ(c.ItemPieceCounts[1], 0);
  // Reading with the file closed gives empty items rather than the last category.
  ReadCategory(ctx, 1, 1);
  EXPECT_EQ(c.ItemNames[1], "");
}

// Record 12 is category 2 of department 2, read while ctx.categories holds record 1.
TEST_F(Categories, ReadCategoryIntoFillsOnlyTheCallersTables) {
  SetCategoryEntry("C");
  WriteCategory(12, "SHIRTS", {{"Polo Shirt", "3.95", 1}});
  WriteCategory(1, "SUITS", {{"2-Pc Suit", "12.95", 2}});
  OpenCategoryFile(ctx, kCategoryFile);
  ReadCategory(ctx, 1, 1);
  CategoryItems mine;
  ReadCategoryInto(ctx, kCategoryFile, 12, mine);
  EXPECT_EQ(mine.ItemNames[1], "Polo Shirt");
  EXPECT_EQ(mine.ItemPrices[1], *Decimal::Parse("3.95"));
  EXPECT_EQ(ctx.categories.ItemNames[1], "2-Pc Suit");
}

TEST_F(Categories, MissingFilesReadBlankAndAreNotCreated) {
  SetCategoryEntry("C");
  OpenCategoryFile(ctx, kCategoryFile);
  ReadCategory(ctx, 1, 1);
  std::array<std::string, kCategories + 1> names;
  // Stale text that must be gone afterwards, even though there is no name file to read.
  names[3] = "left over";
  ReadCategoryNames(ctx, 1, names);
  EXPECT_EQ(ctx.categories.ItemNames[1], "");
  EXPECT_EQ(names[3], "");
  CloseCategoryFile(ctx, kCategoryFile);
  EXPECT_FALSE(t.files->Exists("C:OBP1.MAS"));
  EXPECT_FALSE(t.files->Exists("C:ObP0.Trn"));
}

class CategoriesOnDriveF : public Categories {
 protected:
  static HostSettings DriveF() {
    HostSettings s;
    s.values["drive.f"] = "prices";
    return s;
  }
  // The folder can be made only after the base has built t, which supplies its path, and must
  // exist before a file is opened on the drive.
  CategoriesOnDriveF() : Categories(DriveF()) { std::filesystem::create_directory(t.Path("prices")); }
};

TEST_F(CategoriesOnDriveF, NameFileLivesOnTheDriveOfEntry3) {
  SetCategoryEntry("F");
  EXPECT_EQ(CategoryNamePath(ctx), "F:ObP0.Trn");
  WriteCategory(1, "SUITS", {{"2-Pc Suit", "12.95", 2}});
  // Looks at the host's own file system, so the check shows that drive F led to the "prices"
  // folder, not just that the DOS path starts with F.
  EXPECT_TRUE(std::filesystem::exists(t.Path("prices/ObP0.Trn")));
  std::array<std::string, kCategories + 1> names;
  // No OpenCategoryFile comes first: ReadCategoryNames opens and closes its own file and needs
  // only the table entry.
  ReadCategoryNames(ctx, 1, names);
  EXPECT_EQ(names[1], "SUITS");
}

}  // namespace
}  // namespace tk
