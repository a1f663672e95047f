// Garment categories: opening and closing the category file with its tables, reading a
// category's items, and the category names of a department from "ObP0.Trn".
#include "data/categories.h"

#include "data/record_layer.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {

namespace {

bool InRange(int value, int last) { return value >= 1 && value <= last; }

// Opens a file that already exists; a missing file is left missing (its records read blank)
// instead of being created by a program that only reads it.
void OpenExisting(RecordLayer& ctx, int fileNumber, const std::string& path, int recordLength) {
  // Closed even when nothing is reopened: with the path missing, a file left open under this
  // number would otherwise answer the reads meant for the missing one.
  CloseDataFile(ctx, fileNumber);
  if (ctx.os.files->Exists(path)) OpenRandomFile(ctx, fileNumber, path, recordLength);
}

}  // namespace

std::string ColorName(int colorCode) {
  return colorCode >= 0 && colorCode < static_cast<int>(kColorNames.size()) ? kColorNames[colorCode] : "";
}

std::string PatternName(int patternCode) {
  return patternCode >= 0 && patternCode < static_cast<int>(kPatternNames.size()) ? kPatternNames[patternCode] : "";
}

// Department 3, category 7 gives 10 x 2 + 7 = 27. Nothing is checked here: category 11 of
// department 1 would give 11, the first record of department 2.
int CategoryRecordNumber(int department, int category) { return 10 * (department - 1) + category; }

void OpenCategoryFile(RecordLayer& ctx, int fileNumber) {
  CategoryState& c = ctx.categories;
  c.ColorNames.assign(kColorNames.begin(), kColorNames.end());
  c.PatternNames.assign(kPatternNames.begin(), kPatternNames.end());
  // The cast limits the reset to the item tables; assigning a whole CategoryState would also wipe
  // the names just filled.
  static_cast<CategoryItems&>(c) = CategoryItems{};
  ResolveFileParameters(ctx, kCategoryEntry);
  OpenExisting(ctx, fileNumber, ctx.config.DataPath, ctx.config.RecordLength);
  // Set even when the file is missing, so ReadCategory still goes ahead and gets blank records.
  c.categoryFile = fileNumber;
}

void CloseCategoryFile(RecordLayer& ctx, int fileNumber) {
  CategoryState& c = ctx.categories;
  CloseDataFile(ctx, fileNumber);
  // ctx.config holds one resolved entry at a time, and another may have replaced this one since
  // the open.
  ResolveFileParameters(ctx, kCategoryEntry);
  ReleaseFile(ctx, ctx.config.DataPath);
  static_cast<CategoryItems&>(c) = CategoryItems{};
  c.ColorNames.clear();
  c.PatternNames.clear();
  if (c.categoryFile == fileNumber) c.categoryFile = 0;
}

// Takes category, then department, the reverse of CategoryRecordNumber.
void ReadCategory(RecordLayer& ctx, int category, int department) {
  CategoryState& c = ctx.categories;
  if (!InRange(category, kCategories) || !InRange(department, kDepartments) || c.categoryFile == 0) {
    static_cast<CategoryItems&>(c) = CategoryItems{};
    return;
  }
  ReadCategoryInto(ctx, c.categoryFile, CategoryRecordNumber(department, category), c);
}

void ReadCategoryInto(RecordLayer& ctx, int fileNumber, int recordNumber, CategoryItems& items) {
  items = recordNumber >= 1 ? ItemsOfValues(ReadRecordValues(ctx, fileNumber, recordNumber)) : CategoryItems{};
}

// Item 1 comes from values 4, 5 and 24, item 10 from values 22, 23 and 33; position 0 keeps its
// defaults.
CategoryItems ItemsOfValues(const RecordValues& values) {
  CategoryItems items;
  for (int item = 1; item <= kCategoryItems; ++item) {
    items.ItemNames[item] = values.Text(category_value::ItemName(item));
    items.ItemPrices[item] = values.Number(category_value::ItemPrice(item));
    items.ItemPieceCounts[item] = static_cast<int>(values.Integer(category_value::ItemPieces(item)));
  }
  return items;
}

// Takes the drive straight from the table, so the entry resolved in ctx.config stays as it was.
std::string CategoryNamePath(RecordLayer& ctx) {
  return Trim(ctx.config.FileParameterTable[kCategoryEntry][1]) + ":" + kCategoryNameFileName;
}

void ReadCategoryNames(RecordLayer& ctx, int department, std::array<std::string, kCategories + 1>& names) {
  // Done before the range check, so a department outside 1-10 returns blanks instead of the
  // caller's old names.
  names.fill("");
  if (!InRange(department, kDepartments)) return;
  const std::string path = CategoryNamePath(ctx);
  OpenExisting(ctx, kCategoryNameFile, path, kCategoryNameRecordLength);
  for (int category = 1; category <= kCategories; ++category)
    names[category] = ReadRecordValues(ctx, kCategoryNameFile, CategoryRecordNumber(department, category))
                          .Text(category_name_value::kName);
  CloseDataFile(ctx, kCategoryNameFile);
  ReleaseFile(ctx, path);
}

}  // namespace tk
