// Price book export and import: the category file and "ObP0.Trn" as CSV rows, and the
// checked way back, all rows validated before a single record is written.
#include "price_book.h"

#include <array>
#include <fstream>
#include <iterator>
#include <optional>

#include "csv_text.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/record_values.h"
#include "platform/cp437.h"
#include "platform/file_replace.h"
#include "shop_context.h"
#include "station/data_files.h"
#include "station/station.h"
#include "text/text_justify.h"

namespace tk {

namespace {

constexpr int kColumns = 5;
constexpr const char* kColumnNames[kColumns] = {"Department", "Category", "Item", "Price", "Pieces"};
// Prices the item list can show (3 integer digits) and pieces it can show (2 columns).
constexpr const char* kHighestPrice = "999.99";
constexpr int kLowestPieces = -9;
constexpr int kHighestPieces = 99;
// Currency signs a spreadsheet may put before or after a price.
constexpr const char* kCurrencySigns[] = {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "\xC2\xA2"};

// --- The price files -------------------------------------------------------------------

// Opens the department file (file 13, tables loaded), the category file (file 4) and
// "ObP0.Trn" (file 20) of a shop; all three must exist.
bool OpenPriceFiles(ShopContext& shop, const std::string& directory, std::string& error) {
  if (!OpenShop(shop, directory, error)) return false;
  Context& ctx = shop.ctx;
  auto open = [&](int entry, const std::string& path, int fileNumber, int recordLength) {
    if (!ctx.os.files->Exists(path)) {
      error = "the shop has no " + path + (entry ? " (entry " + std::to_string(entry) + " of Ob1.Mas)" : "");
      return false;
    }
    if (recordLength < 1 || !OpenRandomFile(ctx, fileNumber, path, recordLength)) {
      error = "cannot open " + path;
      return false;
    }
    return true;
  };
  ResolveFileParameters(ctx, kDepartmentEntry);
  if (!open(kDepartmentEntry, ctx.config.DataPath, kDepartmentFile, ctx.config.RecordLength)) return false;
  ReadDepartmentTables(ctx);
  ResolveFileParameters(ctx, kCategoryEntry);
  if (!open(kCategoryEntry, ctx.config.DataPath, kCategoryFile, ctx.config.RecordLength)) return false;
  return open(0, CategoryNamePath(ctx), kCategoryNameFile, kCategoryNameRecordLength);
}

std::string CategoryName(Context& ctx, int department, int category) {
  return ReadRecordValues(ctx, kCategoryNameFile, CategoryRecordNumber(department, category))
      .Text(category_name_value::kName);
}

// --- CSV text --------------------------------------------------------------------------

void AddRow(std::string& csv, const std::array<std::string, kColumns>& fields) {
  for (int i = 0; i < kColumns; ++i) {
    if (i > 0) csv += ',';
    csv += CsvField(FromCp437(fields[i]));
  }
  csv += "\r\n";
}

// --- Values of a row -------------------------------------------------------------------

// A price as written in the file: "-", digits, ".", at most two decimals. Empty is 0.
std::optional<Decimal> ParsePrice(const std::string& text, std::string& reason) {
  if (text.empty()) return Decimal();
  const std::string quoted = "price " + Quoted(text);
  for (const char* sign : kCurrencySigns) {
    if (text.find(sign) != std::string::npos) {
      reason = quoted + " has a currency sign; write the number alone, such as 12.50";
      return std::nullopt;
    }
  }
  if (text.find(',') != std::string::npos) {
    reason = quoted + " has a comma; write a decimal point and no thousands separator, such as 12.50";
    return std::nullopt;
  }
  size_t p = text[0] == '-' ? 1 : 0;
  size_t digits = 0, decimals = 0;
  bool point = false;
  for (; p < text.size(); ++p) {
    char c = text[p];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? decimals : digits) += 1;
    } else {
      digits = decimals = 0;
      break;
    }
  }
  if (digits + decimals == 0) {
    reason = quoted + " is not a number";
    return std::nullopt;
  }
  if (decimals > 2) {
    reason = quoted + " has more than two decimals";
    return std::nullopt;
  }
  std::optional<Decimal> value = Decimal::Parse(text);
  if (!value || value->Abs() > *Decimal::Parse(kHighestPrice)) {
    reason = quoted + " is above " + kHighestPrice + ", more than the item list shows";
    return std::nullopt;
  }
  return value;
}

// Pieces per unit: a whole number from -9 to 99. Empty is 0.
std::optional<int> ParsePieces(const std::string& text, std::string& reason) {
  if (text.empty()) return 0;
  size_t p = text[0] == '-' ? 1 : 0;
  bool whole = p < text.size() && text.size() - p <= 3;
  for (size_t i = p; i < text.size(); ++i) whole = whole && text[i] >= '0' && text[i] <= '9';
  if (!whole) {
    reason = "pieces per unit " + Quoted(text) + " is not a whole number from -9 to 99";
    return std::nullopt;
  }
  int pieces = std::stoi(text);
  if (pieces < kLowestPieces || pieces > kHighestPieces) {
    reason = "pieces per unit " + Quoted(text) + " is not from -9 to 99";
    return std::nullopt;
  }
  return pieces;
}

// --- The plan an import builds ---------------------------------------------------------

struct ItemPlan {
  std::string name;  // empty: an empty position
  Decimal price;
  int pieces = 0;
};

struct CategoryPlan {
  std::string name;  // empty: an empty position
  std::vector<ItemPlan> items;
  int line = 0;      // first row of the category
};

struct DepartmentPlan {
  bool listed = false;
  std::vector<CategoryPlan> categories;
};

// What an import has read so far: the plan per department and where the rows are.
struct ImportState {
  Context& ctx;
  PriceBookImport& result;
  std::array<DepartmentPlan, kDepartments + 1> plan{};
  int line = 0;
};

void Fail(ImportState& s, const std::string& reason) {
  s.result.errors.Add("line " + std::to_string(s.line) + ": " + reason);
}

// The department position a row names: a used department of that name, matched without case.
bool FindDepartment(ImportState& s, const std::string& name, int& department) {
  department = 0;
  const std::string wanted = UpperCase(name);
  for (int d = 1; d <= kDepartments; ++d) {
    if (!IsDepartmentUsed(s.ctx, d) || UpperCase(Trim(s.ctx.departments.DepartmentName[d])) != wanted) continue;
    if (department != 0) {
      Fail(s, "department " + Quoted(name) + " is the name of departments " + std::to_string(department) + " and " +
           std::to_string(d) + "; give them different names in the department file");
      return false;
    }
    department = d;
  }
  if (department == 0) Fail(s, "unknown department " + Quoted(name));
  return department != 0;
}

// Checks one row and adds it to its department's categories.
void ReadRow(ImportState& s, const std::vector<std::string>& raw) {
  std::array<std::string, kColumns> f;
  auto digits = [](const std::string& t, size_t most) {
    return !t.empty() && t.size() <= most && t.find_first_not_of("0123456789") == std::string::npos;
  };
  // A price written with a decimal comma and no quotes reads as one value too many.
  if (raw.size() == kColumns + 1 && digits(raw[3], 3) && digits(raw[4], 2)) {
    Fail(s, "price " + Quoted(raw[3] + "," + raw[4]) + " has a comma; write a decimal point, such as 12.50");
    return;
  }
  for (size_t i = kColumns; i < raw.size(); ++i) {
    if (!raw[i].empty()) {
      Fail(s, "more than five values; the columns are " + std::string(kPriceBookHeader));
      return;
    }
  }
  std::array<std::string, kColumns> typed;  // the values as written, for the refusals
  for (int i = 0; i < kColumns && i < static_cast<int>(raw.size()); ++i) {
    typed[i] = raw[i];
    if (raw[i].find_first_of("\r\n") != std::string::npos) {
      Fail(s, std::string(kColumnNames[i]) + " holds a line break; a value must stay on one line");
      return;
    }
  }
  std::string reason;
  for (int i = 0; i < kColumns && i < static_cast<int>(raw.size()); ++i) {
    // Price and pieces are checked as typed, so a currency sign gets its own reason.
    if (i >= 3) {
      f[i] = raw[i];
    } else if (!ToCp437(raw[i], f[i], reason)) {
      Fail(s, std::string(kColumnNames[i]) + " holds " + reason);
      return;
    }
  }
  const std::string &departmentName = f[0], &categoryName = f[1], &itemName = f[2];
  if (departmentName.empty()) {
    Fail(s, "no department");
    return;
  }
  int department = 0;
  if (!FindDepartment(s, departmentName, department)) return;
  DepartmentPlan& d = s.plan[department];
  d.listed = true;

  // A category is its department and its name: a row joins the category of that name
  // wherever its earlier rows stand, or starts the department's next position. Every row
  // without a category name is a position of its own, left empty.
  CategoryPlan* known = nullptr;
  for (CategoryPlan& c : d.categories)
    if (!categoryName.empty() && c.name == categoryName) known = &c;
  if (categoryName.empty() && !(itemName.empty() && f[3].empty() && f[4].empty())) {
    Fail(s, "an item without a category name");
    return;
  }
  if (!known) {
    if (d.categories.size() == kCategories) {
      Fail(s, "more than ten categories in department " + Quoted(typed[0]));
      return;
    }
    if (categoryName.size() > kCategoryNameWidth) {
      Fail(s, "category name " + Quoted(typed[1]) + " is longer than " + std::to_string(kCategoryNameWidth) +
           " characters");
    }
    d.categories.push_back(CategoryPlan{categoryName, {}, s.line});
    known = &d.categories.back();
  }
  if (categoryName.empty()) return;  // an empty category position

  CategoryPlan& category = *known;
  ItemPlan item;
  item.name = itemName;
  if (itemName.empty()) {
    if (!f[3].empty() || !f[4].empty()) {
      Fail(s, "a price or pieces without an item name");
      return;
    }
  } else {
    if (itemName.size() > kItemNameWidth)
      Fail(s, "item name " + Quoted(typed[2]) + " is longer than " + std::to_string(kItemNameWidth) + " characters");
    std::optional<Decimal> price = ParsePrice(f[3], reason);
    if (!price) Fail(s, reason);
    std::optional<int> pieces = ParsePieces(f[4], reason);
    if (!pieces) Fail(s, reason);
    if (!price || !pieces) return;
    if (*pieces < 0 && (price->IsZero() || price->Abs() >= Decimal::FromInteger(1)))
      Fail(s, "a discount or surcharge item (negative pieces) needs a rate above -1 and below 1 that is not 0, "
           "such as 0.10 for 10% off or -0.15 for 15% more");
    item.price = *price;
    item.pieces = *pieces;
  }
  if (category.items.size() == kCategoryItems) {
    Fail(s, "more than ten items in category " + Quoted(typed[1]));
    return;
  }
  category.items.push_back(item);
}

// Reads every line of the CSV into the plan; the first line must be the header.
void ReadAll(ImportState& s, const std::string& csv) {
  const std::vector<std::string> columns(std::begin(kColumnNames), std::end(kColumnNames));
  s.result.rows = ReadCsvRows(csv, columns, s.result.errors, [&](int line, const std::vector<std::string>& fields) {
    s.line = line;
    ReadRow(s, fields);
  });
}

// --- Applying the plan -----------------------------------------------------------------

// Sets a value when its meaning changes; a value that means the same keeps its text.
void EditText(RecordValues& values, int n, const std::string& text, bool& changed) {
  if (Trim(values.Text(n)) == text) return;
  values.SetText(n, text);
  changed = true;
}
void EditNumber(RecordValues& values, int n, const Decimal& value, bool& changed) {
  if (values.Number(n) == value) return;
  values.SetText(n, value.ToText());
  changed = true;
}

struct PendingWrite {
  int fileNumber;
  int recordNumber;
  std::string bytes;
};

// Encodes a changed record for writing later; a record its values do not fit is refused.
void Queue(Context& ctx, int fileNumber, int recordNumber, RecordValues& values, int valueCount, int line,
           const std::string& what, std::vector<PendingWrite>& writes, PriceBookImport& result) {
  if (values.texts.size() < static_cast<size_t>(valueCount)) values.texts.resize(static_cast<size_t>(valueCount));
  const int length = DataFile(ctx, fileNumber)->file.RecordLength();
  PendingWrite w{fileNumber, recordNumber, ""};
  std::string error;
  if (!EncodeRecordValues(values, length, w.bytes, error)) {
    result.errors.Add("line " + std::to_string(line) + ": " + what + " does not fit its record of " +
                            std::to_string(length) + " bytes; shorten its names");
    return;
  }
  writes.push_back(std::move(w));
}

void PlanCategory(Context& ctx, int department, int category, const CategoryPlan* plan,
                  std::vector<PendingWrite>& writes, PriceBookImport& result) {
  const int record = CategoryRecordNumber(department, category);
  const std::string name = plan ? plan->name : "";
  const int line = plan ? plan->line : 0;
  const std::string what = "category \"" + name + "\"";

  RecordValues names = ReadRecordValues(ctx, kCategoryNameFile, record);
  bool namesChanged = false;
  EditText(names, category_name_value::kName, name, namesChanged);
  if (namesChanged)
    Queue(ctx, kCategoryNameFile, record, names, category_name_value::kCount, line, what, writes, result);

  RecordValues values = ReadRecordValues(ctx, kCategoryFile, record);
  bool changed = false;
  EditText(values, category_value::kName, name, changed);
  for (int i = 1; i <= kCategoryItems; ++i) {
    ItemPlan item;
    if (plan && !name.empty() && i <= static_cast<int>(plan->items.size())) item = plan->items[i - 1];
    if (item.name.empty()) item = ItemPlan{};
    EditText(values, category_value::ItemName(i), item.name, changed);
    EditNumber(values, category_value::ItemPrice(i), item.price, changed);
    EditNumber(values, category_value::ItemPieces(i), Decimal::FromInteger(item.pieces), changed);
  }
  if (changed) Queue(ctx, kCategoryFile, record, values, category_value::kCount, line, what, writes, result);
}

// Takes the two price files for this import alone; false while a station has one open.
bool TakePriceFiles(Context& ctx, PriceBookImport& result) {
  for (int fileNumber : {kCategoryFile, kCategoryNameFile}) {
    const std::string path = DataFile(ctx, fileNumber)->dosPath;
    int status = 0;
    SetFileAttributes(ctx, status, "NNNN", path);
    if (status != 0) {
      result.errors.Add("a station has " + path +
                              " open (a clerk is entering items or looking up prices); import again when no clerk "
                              "is entering items");
      return false;
    }
  }
  return true;
}

// Puts the changed records into new copies of their files and swaps both in together, so a
// write that fails (a full disk) leaves both files as they were.
bool WriteChanges(Context& ctx, const std::vector<PendingWrite>& writes, PriceBookImport& result) {
  std::vector<FileContents> files;
  for (int fileNumber : {kCategoryNameFile, kCategoryFile}) {
    const RecordFile& file = DataFile(ctx, fileNumber)->file;
    std::ifstream in(file.Path(), std::ios::binary);
    FileContents contents{file.Path(), std::string(std::istreambuf_iterator<char>(in), {})};
    const size_t length = static_cast<size_t>(file.RecordLength());
    bool changed = false;
    for (const PendingWrite& w : writes) {
      if (w.fileNumber != fileNumber) continue;
      const size_t at = static_cast<size_t>(w.recordNumber - 1) * length;
      if (contents.bytes.size() < at + length) contents.bytes.resize(at + length, '\0');
      contents.bytes.replace(at, length, w.bytes);
      changed = true;
    }
    if (changed) files.push_back(std::move(contents));
  }
  std::string error;
  const ReplaceOutcome outcome = ReplaceFilesSynced(files, error);
  if (outcome == ReplaceOutcome::kUnchanged) {
    result.errors.Add(error);
    return false;
  }
  result.recordsChanged = static_cast<int>(writes.size());
  if (outcome == ReplaceOutcome::kReplaced) return true;
  result.errors.Add(error);
  result.notSynced = true;
  return false;
}

}  // namespace

bool ExportPriceBook(const std::string& directory, std::string& csv, std::string& error) {
  ShopContext shop;
  if (!OpenPriceFiles(shop, directory, error)) return false;
  Context& ctx = shop.ctx;
  csv = std::string(kPriceBookHeader) + "\r\n";
  for (int d = 1; d <= kDepartments; ++d) {
    if (!IsDepartmentUsed(ctx, d)) continue;
    const std::string department = Trim(ctx.departments.DepartmentName[d]);
    int lastCategory = 0;
    for (int c = 1; c <= kCategories; ++c)
      if (!Trim(CategoryName(ctx, d, c)).empty()) lastCategory = c;
    if (lastCategory == 0) AddRow(csv, {department, "", "", "", ""});
    for (int c = 1; c <= lastCategory; ++c) {
      const std::string category = Trim(CategoryName(ctx, d, c));
      if (category.empty()) {
        AddRow(csv, {department, "", "", "", ""});
        continue;
      }
      CategoryItems items;
      ReadCategoryInto(ctx, kCategoryFile, CategoryRecordNumber(d, c), items);
      int lastItem = 0;
      for (int i = 1; i <= kCategoryItems; ++i)
        if (!Trim(items.ItemNames[i]).empty()) lastItem = i;
      if (lastItem == 0) AddRow(csv, {department, category, "", "", ""});
      for (int i = 1; i <= lastItem; ++i) {
        const std::string item = Trim(items.ItemNames[i]);
        if (item.empty())
          AddRow(csv, {department, category, "", "", ""});
        else
          AddRow(csv, {department, category, item, AmountText(items.ItemPrices[i]),
                       std::to_string(items.ItemPieceCounts[i])});
      }
    }
  }
  return true;
}

bool ImportPriceBook(const std::string& directory, const std::string& csv, PriceBookImport& result) {
  result = PriceBookImport{};
  ShopContext shop;
  std::string error;
  if (!OpenPriceFiles(shop, directory, error)) {
    result.errors.Add(error);
    return false;
  }
  Context& ctx = shop.ctx;
  if (!TakePriceFiles(ctx, result)) return false;
  ImportState reader{ctx, result};
  ReadAll(reader, csv);
  if (!result.errors.Empty()) return false;

  std::vector<PendingWrite> writes;
  for (int d = 1; d <= kDepartments; ++d) {
    const DepartmentPlan& plan = reader.plan[d];
    if (!plan.listed) continue;
    for (int c = 1; c <= kCategories; ++c) {
      const CategoryPlan* category = c <= static_cast<int>(plan.categories.size()) ? &plan.categories[c - 1] : nullptr;
      PlanCategory(ctx, d, c, category, writes, result);
    }
  }
  if (!result.errors.Empty()) return false;
  return WriteChanges(ctx, writes, result);
  return true;
}

}  // namespace tk
