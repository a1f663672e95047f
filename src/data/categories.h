// Garment categories: the category file (entry 3) with the items, prices and pieces of each
// category, the category name file "ObP0.Trn" beside it, and the colour and pattern names.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "data/record_values.h"
#include "values/money.h"

namespace tk {

struct RecordLayer;

// Entry of the file parameter table of the category file, and the file number the
// programs open it under.
constexpr int kCategoryEntry = 3;
constexpr int kCategoryFile = 4;
// The category name file: its name on the drive of entry 3, file number and record length.
constexpr const char* kCategoryNameFileName = "ObP0.Trn";
constexpr int kCategoryNameFile = 20;
constexpr int kCategoryNameRecordLength = 48;
// Categories of a department and items of a category.
constexpr int kCategories = 10;
constexpr int kCategoryItems = 10;
// Widest names the pick lists show.
constexpr int kCategoryNameWidth = 20;
constexpr int kItemNameWidth = 21;

// Values of a category record: a text, an integer, the name, ten pairs (item name, unit
// price), then the pieces per unit of items 1-10 (33 values).
namespace category_value {
constexpr int kName = 3;
constexpr int ItemName(int item) { return 2 * item + 2; }
constexpr int ItemPrice(int item) { return 2 * item + 3; }
constexpr int ItemPieces(int item) { return 23 + item; }
constexpr int kCount = 33;
}  // namespace category_value

// Values of a record of "ObP0.Trn": a text, the category name, an integer and a number.
namespace category_name_value {
constexpr int kName = 2;
constexpr int kCount = 4;
}  // namespace category_name_value

// Colour codes 1-12 and pattern codes 1-5 as three-letter names; 0 is none.
constexpr std::array<const char*, 13> kColorNames = {"",    "Grn", "Blu", "Pur", "Org", "Red", "Pnk",
                                                     "Brn", "Tan", "Yel", "Whi", "Gry", "Blk"};
constexpr std::array<const char*, 6> kPatternNames = {"", "Mix", "Str", "Prn", "Pld", "Spt"};
// The three-letter name of a colour or pattern code; "" for 0 and for codes outside the tables.
std::string ColorName(int colorCode);
std::string PatternName(int patternCode);

// The items of one category, 1-10 (0 is not used). A blank name is an empty position; a
// negative pieces count makes the item a rate item whose price is the discount rate.
struct CategoryItems {
  std::array<std::string, kCategoryItems + 1> ItemNames{};
  std::array<Decimal, kCategoryItems + 1> ItemPrices{};
  std::array<int, kCategoryItems + 1> ItemPieceCounts{};
};

// The category last read, and the colour and pattern names while the category file is open.
struct CategoryState : CategoryItems {
  std::vector<std::string> ColorNames;    // codes 0-12
  std::vector<std::string> PatternNames;  // codes 0-5
  int categoryFile = 0;                   // file number the category file is open under; 0 none
};

// Record number of category c (1-10) of department d (1-10): 10 x (d - 1) + c.
int CategoryRecordNumber(int department, int category);
// Fills the colour and pattern tables, empties the item tables, resolves entry 3 and opens
// the category file under a file number.
void OpenCategoryFile(RecordLayer& ctx, int fileNumber);
// Closes the category file, releases it and erases the item, colour and pattern tables.
void CloseCategoryFile(RecordLayer& ctx, int fileNumber);
// Reads a category of a department from the open category file into the item tables.
void ReadCategory(RecordLayer& ctx, int category, int department);
// Reads a category record of an open file into the caller's own item tables.
void ReadCategoryInto(RecordLayer& ctx, int fileNumber, int recordNumber, CategoryItems& items);
// The items held in the values of a category record.
CategoryItems ItemsOfValues(const RecordValues& values);
// DOS path of "ObP0.Trn": on the data drive of entry 3.
std::string CategoryNamePath(RecordLayer& ctx);
// The ten category names of a department (1-10 in names), read from "ObP0.Trn" opened as
// file 20 and released again.
void ReadCategoryNames(RecordLayer& ctx, int department, std::array<std::string, kCategories + 1>& names);

}  // namespace tk
