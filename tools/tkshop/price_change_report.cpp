// Reading the price change file beside the department and category names.
#include "price_change_report.h"

#include <array>

#include "data/categories.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/price_changes.h"
#include "shop_context.h"
#include "station/data_files.h"
#include "text/format_amount.h"
#include "text/text_justify.h"

namespace tk {

namespace {

constexpr int kAmountWidth = 7;  // integer digits of an amount column (10 characters in all)
constexpr int kCountWidth = 7;
// The headings end where the columns built by Line end: 14 + 1 + 20 characters of names, then 11
// for an amount and 8 for a count, so the first total ends at 46.
constexpr const char* kHeading =
    "Department     Category                Total 1    Total 2    Total 3  Pieces   Lines      Gross";

std::string Amount(const Decimal& value) { return " " + FormattedAmount(value, kAmountWidth, 2); }
std::string Count(const Decimal& value) { return " " + RightJustified(value.ToText(), kCountWidth); }

// Tests the numbers one by one, not their sum, so a record whose amounts cancel out still gets its
// line; values past kGross do not count.
bool AnyNumber(const PriceChangeRecord& record) {
  for (int n = 1; n <= price_change_number::kGross; ++n)
    if (!record[n].IsZero()) return true;
  return false;
}

std::string Line(const std::string& department, const std::string& category, const PriceChangeRecord& r) {
  using namespace price_change_number;
  std::string line = LeftJustified(department, 14) + " " + LeftJustified(category, 20);
  for (int n = kFirstTotal; n <= kLastTotal; ++n) line += Amount(r[n]);
  return line + Count(r[kPieces]) + Count(r[kLines]) + Amount(r[kGross]);
}

}  // namespace

bool PriceChangeReport(const std::string& directory, std::string& text, std::string& error) {
  ShopContext shop;
  if (!OpenShop(shop, directory, error)) return false;
  Context& ctx = shop.ctx;
  // Each call leaves its result in the shared ctx.config, so the department file must be opened
  // before the price change entry is resolved.
  ResolveFileParameters(ctx, kDepartmentEntry);
  if (!ctx.os.files->Exists(ctx.config.DataPath) ||
      !OpenRandomFile(ctx, kDepartmentFile, ctx.config.DataPath, ctx.config.RecordLength)) {
    error = "cannot open the department file " + ctx.config.DataPath;
    return false;
  }
  ReadDepartmentTables(ctx);
  ResolveFileParameters(ctx, kPriceChangeEntry);
  // A missing file or a zero record length is no error: the loop is skipped and the table says
  // that nothing is recorded.
  const bool recorded = ctx.config.RecordLength > 0 && ctx.os.files->Exists(ctx.config.DataPath);
  if (recorded && !OpenRandomFile(ctx, kPriceChangeFile, ctx.config.DataPath, ctx.config.RecordLength)) {
    error = "cannot open the price change file " + ctx.config.DataPath;
    return false;
  }
  text = std::string(kHeading) + "\n";
  PriceChangeRecord total{};
  int lines = 0;
  for (int d = 1; recorded && d <= kDepartments; ++d) {
    // Categories count from 1, hence the extra element.
    std::array<std::string, kCategories + 1> names;
    ReadCategoryNames(ctx, d, names);
    for (int c = 1; c <= kCategories; ++c) {
      const int record = CategoryRecordNumber(d, c);
      const PriceChangeRecord r = DecodePriceChange(ReadRecord(ctx, kPriceChangeFile, record));
      if (!AnyNumber(r)) continue;
      std::string category = Trim(names[c]);
      // A change in an unnamed category must still show: category 7 prints as "Category 7".
      if (category.empty()) category = "Category " + std::to_string(c);
      text += Line(Trim(ctx.departments.DepartmentName[d]), category, r) + "\n";
      // Only printed records are added: first totals of -1.50 and 10.00 give 8.50.
      for (int n = 1; n <= kPriceChangeNumbers; ++n) total[n] += r[n];
      ++lines;
    }
  }
  // Counts printed lines, because the totals of real changes can cancel to zero.
  if (lines == 0)
    text += "(no price changes recorded)\n";
  else
    text += Line("All categories", "", total) + "\n";
  return true;
}

}  // namespace tk
