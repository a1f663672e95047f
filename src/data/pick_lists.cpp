// Pick lists of departments, categories and items: the menu settings of each list, its
// lines, and the loop that shows the list again when a blank position was chosen.
#include "data/pick_lists.h"

#include <algorithm>
#include <array>

#include "data/record_layer.h"
#include "data/categories.h"
#include "data/departments.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kListRows = 10;
// Menu styles and headings of the lists, as the drop-in shows them.
constexpr int kDepartmentStyle = 5;
constexpr int kCategoryStyle = 3;
constexpr int kItemStyle = 3;
constexpr int kTitleOnly = 1;
constexpr int kColumnHeadings = 2;

// Text cut or blank padded to a width, kept as stored otherwise.
std::string Padded(std::string text, int width) {
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

// A title padded to at least the width of the lines under it.
std::string TitleOf(const std::string& title, int width) {
  return Padded(title, std::max(width, static_cast<int>(title.size())));
}

// Digit, two blanks and a name in a width.
std::string PositionLine(int position, const std::string& name, int nameWidth) {
  return PositionDigit(position) + "  " + Padded(name, nameWidth);
}

// Settings shared by the lists: rows 1-10 in one window, PgUp and PgDn going to the
// first and last line, a typed digit picking its line at once.
void SetListWindow(MenuState& m, int columns, int topLine, int screenColumn, int style, int heading) {
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = kListRows;
  m.MenuLeftColumn = 1;
  m.MenuRightColumn = m.MenuColumns = columns;
  m.MenuTopLine = topLine;
  m.MenuScreenColumn = screenColumn;
  m.MenuSpacing = 1;
  m.MenuStyle = style;
  m.MenuHeading = heading;
  m.MenuPaging = 1;
  m.MenuExitOnMatch = 1;
}

int StartRow(int position) { return position >= 1 && position <= kListRows ? position : 1; }

// Esc, Tab and Space end a list without a choice; any other ending picks the current line.
bool EndedWithoutChoice(const RecordLayer& ctx) {
  const std::string& r = ctx.screen.FieldResult;
  return r == "ESC" || r == "TAB" || r == "SPCBR";
}

void RunList(RecordLayer& ctx, const std::string& exitKeys) {
  ctx.screen.ExitKeys = exitKeys;
  MenuSelect(ctx, 2);
}

}  // namespace

std::string PositionDigit(int position) { return position == 10 ? "0" : std::to_string(position); }

std::string ItemPickLine(int item, const std::string& name, int pieces, const Decimal& price) {
  std::string line = PositionLine(item, name, kItemNameWidth);
  if (Trim(name).empty()) return line;
  std::string count = std::to_string(pieces);
  if (count.size() < 2) count.insert(0, 2 - count.size(), ' ');
  std::string amount;
  Decimal value = price;
  FormatAmount(amount, 3, 2, value);
  return line + " " + count + " " + amount;
}

void SelectDepartment(RecordLayer& ctx, const std::string& title, int topLine, int screenColumn,
                      const std::string& exitKeys, int& department) {
  MenuState& m = ctx.menu;
  int row = StartRow(department);
  for (;;) {
    m.Reset();
    m.MenuText[0][1] = TitleOf(title, kDepartmentLineWidth);
    for (int d = 1; d <= kDepartments; ++d)
      m.MenuText[d][1] = PositionLine(d, ctx.departments.DepartmentName[d], kDepartmentNameWidth);
    SetListWindow(m, 1, topLine, screenColumn, kDepartmentStyle, kTitleOnly);
    m.MenuRow = row;
    m.MenuColumn = 1;
    ShowPrompt(ctx, "Select Ticketing Department");
    RunList(ctx, exitKeys);
    if (EndedWithoutChoice(ctx)) {
      department = 0;
      return;
    }
    row = m.MenuRow;
    if (IsDepartmentUsed(ctx, row)) {
      department = row;
      return;
    }
  }
}

void SelectDepartmentCategory(RecordLayer& ctx, const std::string& title, int topLine, int screenColumn,
                              const std::string& exitKeys, int& department, int& category) {
  MenuState& m = ctx.menu;
  if (!IsDepartmentUsed(ctx, department)) {
    department = 1;
    for (int d = kDepartments; d >= 1; --d)
      if (IsDepartmentUsed(ctx, d)) department = d;
  }
  std::array<std::string, kCategories + 1> names;
  ReadCategoryNames(ctx, department, names);
  int row = 1, column = 2;
  for (;;) {
    m.Reset();
    m.MenuText[0][1] = TitleOf(title, kDepartmentColumnWidth);
    m.MenuText[0][2] = Padded(ctx.departments.DepartmentName[department], kCategoryColumnWidth);
    for (int r = 1; r <= kListRows; ++r) {
      m.MenuText[r][1] = PositionLine(r, ctx.departments.DepartmentName[r], kDepartmentColumnWidth - 3);
      m.MenuText[r][2] = PositionLine(r, names[r], kCategoryNameWidth);
    }
    SetListWindow(m, 2, topLine, screenColumn, kCategoryStyle, kColumnHeadings);
    m.MenuRow = row;
    m.MenuColumn = column;
    ShowPrompt(ctx, "Select Department/Category");
    RunList(ctx, exitKeys);
    if (EndedWithoutChoice(ctx)) {
      category = 0;
      return;
    }
    row = m.MenuRow;
    column = m.MenuColumn;
    if (column == 1) {
      // A department chosen: its categories, with the cursor on the first of them.
      if (IsDepartmentUsed(ctx, row)) {
        department = row;
        ReadCategoryNames(ctx, department, names);
        row = 1;
        column = 2;
      }
    } else if (!Trim(names[row]).empty()) {
      category = row;
      return;
    }
  }
}

void SelectItem(RecordLayer& ctx, const std::string& title, int topLine, int screenColumn, const std::string& exitKeys,
                int& item, int category, int department) {
  MenuState& m = ctx.menu;
  ReadCategory(ctx, category, department);
  const CategoryState& c = ctx.categories;
  int row = StartRow(item);
  for (;;) {
    m.Reset();
    m.MenuText[0][1] = TitleOf(title, kItemLineWidth);
    for (int i = 1; i <= kCategoryItems; ++i)
      m.MenuText[i][1] = ItemPickLine(i, c.ItemNames[i], c.ItemPieceCounts[i], c.ItemPrices[i]);
    SetListWindow(m, 1, topLine, screenColumn, kItemStyle, kTitleOnly);
    m.MenuRow = row;
    m.MenuColumn = 1;
    RunList(ctx, exitKeys);
    if (EndedWithoutChoice(ctx)) {
      item = 0;
      return;
    }
    row = m.MenuRow;
    if (!Trim(c.ItemNames[row]).empty()) {
      item = row;
      return;
    }
  }
}

}  // namespace tk
