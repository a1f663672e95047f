// The menu engine: draws a framed window of cells from the shared menu settings, moves a
// highlighted cell with the navigation keys, searches or edits on typed characters, and
// ends on the keys the caller allowed. Also the box styles and two prompt helpers.
#include "ui/menu.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ui/ui_layer.h"
#include "platform/memory_info.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Box-character sets in the order bottom-left, horizontal, top-left, vertical, top-right,
// bottom-right, left tee, right tee, top tee, bottom tee, cross.
constexpr std::array<std::array<uint8_t, 11>, 4> kBoxSets = {{
    {200, 205, 201, 186, 187, 188, 204, 185, 203, 202, 206},  // double lines
    {192, 196, 218, 179, 191, 217, 195, 180, 194, 193, 197},  // single lines
    {211, 196, 214, 186, 183, 189, 199, 182, 210, 208, 215},  // double vertical, single horizontal
    {212, 205, 213, 179, 184, 190, 198, 181, 209, 207, 216},  // single vertical, double horizontal
}};
enum BoxChar { kVertical = 3, kTopTee = 8, kBottomTee = 9, kCross = 10 };

// Colour codes of a style: frame, title, highlighted cell, other cells.
struct StyleColours {
  int frame, title, highlight, normal;
};
constexpr std::array<StyleColours, 12> kStyleColours = {{
    {0, 1, 2, 1},  // 0
    {0, 1, 2, 1},  // 1
    {0, 1, 2, 1},  // 2
    {0, 1, 2, 0},  // 3
    {0, 1, 1, 2},  // 4
    {2, 2, 1, 2},  // 5
    {0, 2, 2, 1},  // 6
    {2, 2, 1, 1},  // 7
    {0, 2, 1, 1},  // 8
    {0, 2, 0, 0},  // 9
    {0, 2, 1, 1},  // 10
    {2, 2, 2, 2},  // 11
}};

// Exit-key selection of a menu: Esc, Enter and the navigation tables 7 and 10.
constexpr const char* kMenuExitKeys = "1004007001";

// Key names the engine reacts to (Esc is handled before them).
constexpr std::array<const char*, 12> kMenuKeyNames = {"UP",   "DOWN", "LFT",  "RHT", "PLUS", "HYPHEN",
                                                       "PGUP", "PGDN", "STAR", "CR",  "TAB",  "SPCBR"};

// Separator characters between cells: even styles double, odd styles single.
constexpr uint8_t kSeparatorEven = 186;
constexpr uint8_t kSeparatorOdd = 179;

int Mod4(int style) { return ((style % 4) + 4) % 4; }

const StyleColours& ColoursOf(int style) {
  return style >= 0 && style < static_cast<int>(kStyleColours.size()) ? kStyleColours[style] : kStyleColours[0];
}

uint8_t SeparatorOf(int style) { return style % 2 == 0 ? kSeparatorEven : kSeparatorOdd; }

bool IsMenuKeyName(const std::string& text) {
  return std::any_of(kMenuKeyNames.begin(), kMenuKeyNames.end(), [&](const char* name) { return text == name; });
}

int Spacing(const MenuState& m) { return m.MenuSpacing > 0 ? m.MenuSpacing : 1; }
bool HasRowLabels(const MenuState& m) { return m.MenuHeading == 3 || m.MenuHeading == 4; }

// Cell text, empty for a cell outside the table.
std::string CellText(const MenuState& m, int row, int column) {
  if (row < 0 || row >= static_cast<int>(m.MenuText.size())) return "";
  const auto& cells = m.MenuText[row];
  if (column < 0 || column >= static_cast<int>(cells.size())) return "";
  return cells[column];
}

// Text cut or blank padded to a width.
std::string Fitted(std::string text, int width) {
  text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return text;
}

// Writes text in a colour, clipped to the screen so it never runs on into the next row.
void Put(UiLayer& ctx, int row, int column, std::string text, int colour) {
  if (row < 1 || row > kScreenRows) return;
  if (column < 1) {
    const size_t cut = static_cast<size_t>(1 - column);
    text = cut < text.size() ? text.substr(cut) : "";
    column = 1;
  }
  if (column > kScreenColumns) return;
  if (static_cast<int>(text.size()) > kScreenColumns - column + 1) text.resize(kScreenColumns - column + 1);
  ShowAt(ctx, row, column, text, colour);
}

void PutChar(UiLayer& ctx, int row, int column, uint8_t character, int colour) {
  Put(ctx, row, column, std::string(1, static_cast<char>(character)), colour);
}

// --- Window geometry -------------------------------------------------------------------

// The shown columns, kept inside the table.
int FirstShownColumn(const MenuState& m) { return std::clamp(m.MenuLeftColumn, 1, kMenuMaxColumns); }
int LastShownColumn(const MenuState& m) {
  const int tableColumns = static_cast<int>(m.MenuText.empty() ? 0 : m.MenuText[0].size()) - 1;
  return std::min({m.MenuRightColumn, kMenuMaxColumns, tableColumns});
}

bool TitleOnly(const MenuState& m) { return m.MenuHeading == 0 || m.MenuHeading == 1 || m.MenuHeading == 5; }

// Widths from the headings of row 0, start columns of the shown columns. A one-column
// window under a title alone is as wide as the widest of its title and lines, as far as
// the screen allows, so that a title shorter than the lines does not cut them.
void MeasureColumns(MenuState& m) {
  for (int c = 0; c <= kMenuMaxColumns; ++c) m.columnWidth[c] = static_cast<int>(CellText(m, 0, c).size());
  const int only = FirstShownColumn(m);
  if (TitleOnly(m) && only == LastShownColumn(m)) {
    int widest = 0;
    for (int r = m.MenuFirstRow; r <= m.MenuLastRow; ++r)
      widest = std::max(widest, static_cast<int>(CellText(m, r, only).size()));
    widest = std::min(widest, kScreenColumns - m.MenuScreenColumn);
    m.columnWidth[only] = std::max(m.columnWidth[only], widest);
  }
  int start = m.MenuScreenColumn;
  for (int c = FirstShownColumn(m); c <= LastShownColumn(m); ++c) {
    m.columnStart[c] = start;
    start += m.columnWidth[c] + 1;
  }
}

int ShownColumnsWidth(const MenuState& m) {
  const int last = LastShownColumn(m);
  if (last < FirstShownColumn(m)) return 0;
  return m.columnStart[last] + m.columnWidth[last] - m.MenuScreenColumn;
}

int TitleWidth(const MenuState& m) { return static_cast<int>(CellText(m, 0, 1).size()); }

// Width of the window from MenuScreenColumn to its right edge.
int WindowWidth(const MenuState& m) {
  switch (m.MenuHeading) {
    case 2:
    case -1:
    case 4:
      return ShownColumnsWidth(m);
    case -2:
      return std::max(TitleWidth(m), ShownColumnsWidth(m));
    default:
      // A title alone; its one column may have been widened to its lines.
      return FirstShownColumn(m) == LastShownColumn(m) ? std::max(TitleWidth(m), ShownColumnsWidth(m))
                                                       : TitleWidth(m);
  }
}

int LabelColumn(const MenuState& m) { return m.MenuScreenColumn - (m.columnWidth[0] + 1); }
int LeftEdge(const MenuState& m) { return (HasRowLabels(m) ? LabelColumn(m) : m.MenuScreenColumn) - 1; }
int RightEdge(const MenuState& m) { return m.MenuScreenColumn + WindowWidth(m); }
int BottomLine(const MenuState& m) { return m.MenuTopLine + (m.MenuBottomRow - m.MenuTopRow) * Spacing(m) + 2; }
int ScreenRowOf(const MenuState& m, int row) { return m.MenuTopLine + 1 + (row - m.MenuTopRow) * Spacing(m); }

bool IsShown(const MenuState& m, int row, int column) {
  return row >= m.MenuTopRow && row <= m.MenuBottomRow && column >= FirstShownColumn(m) &&
         column <= LastShownColumn(m);
}

// --- Drawing ---------------------------------------------------------------------------

void DrawCell(UiLayer& ctx, int row, int column, bool highlighted) {
  MenuState& m = ctx.menu;
  if (!IsShown(m, row, column)) return;
  const StyleColours& colours = ColoursOf(m.MenuStyle);
  const int screenRow = ScreenRowOf(m, row);
  Put(ctx, screenRow, m.columnStart[column], Fitted(CellText(m, row, column), m.columnWidth[column]),
      highlighted ? colours.highlight : colours.normal);
  if (highlighted) {
    m.MenuCellRow = screenRow;
    m.MenuCellColumn = m.columnStart[column];
  }
}

void DrawCurrentCell(UiLayer& ctx, bool highlighted) { DrawCell(ctx, ctx.menu.MenuRow, ctx.menu.MenuColumn, highlighted); }

// Item lines: background, row labels, separators and cells, the current cell highlighted.
void DrawItems(UiLayer& ctx) {
  MenuState& m = ctx.menu;
  const StyleColours& colours = ColoursOf(m.MenuStyle);
  const int inner = RightEdge(m) - LeftEdge(m) - 1;
  if (colours.normal > 1)
    for (int r = m.MenuTopRow; r <= m.MenuBottomRow; ++r)
      Put(ctx, ScreenRowOf(m, r), LeftEdge(m) + 1, std::string(std::max(inner, 0), ' '), colours.normal);
  for (int r = m.MenuTopRow; r <= m.MenuBottomRow; ++r) {
    const int screenRow = ScreenRowOf(m, r);
    if (HasRowLabels(m)) Put(ctx, screenRow, LabelColumn(m), RightJustified(CellText(m, r, 0), m.columnWidth[0]), colours.normal);
    for (int c = FirstShownColumn(m); c <= LastShownColumn(m); ++c) {
      if (c != FirstShownColumn(m) && m.MenuHeading >= 0) {
        PutChar(ctx, screenRow, m.columnStart[c] - 1, SeparatorOf(m.MenuStyle), colours.normal);
        if (Spacing(m) == 2 && r != m.MenuTopRow)
          PutChar(ctx, screenRow - 1, m.columnStart[c] - 1, SeparatorOf(m.MenuStyle), colours.normal);
      }
      DrawCell(ctx, r, c, r == m.MenuRow && c == m.MenuColumn);
    }
  }
}

// Column headings on the heading line and dividers from the heading box down to the bottom.
void DrawColumnHeadings(UiLayer& ctx) {
  MenuState& m = ctx.menu;
  const StyleColours& colours = ColoursOf(m.MenuStyle);
  const auto& box = ctx.screen.boxChars;
  for (int c = FirstShownColumn(m); c <= LastShownColumn(m); ++c) {
    Put(ctx, m.MenuTopLine - 1, m.columnStart[c], Fitted(CellText(m, 0, c), m.columnWidth[c]), colours.title);
    if (c == FirstShownColumn(m)) continue;
    const int x = m.columnStart[c] - 1;
    PutChar(ctx, m.MenuTopLine - 2, x, box[kTopTee], colours.frame);
    PutChar(ctx, m.MenuTopLine - 1, x, box[kVertical], colours.frame);
    PutChar(ctx, m.MenuTopLine, x, box[kCross], colours.frame);
    for (int r = m.MenuTopLine + 1; r < BottomLine(m); ++r) PutChar(ctx, r, x, box[kVertical], colours.frame);
    PutChar(ctx, BottomLine(m), x, box[kBottomTee], colours.frame);
  }
}

// Frame, title and headings as MenuHeading asks.
void DrawFrame(UiLayer& ctx) {
  MenuState& m = ctx.menu;
  const StyleColours& colours = ColoursOf(m.MenuStyle);
  const int left = LeftEdge(m), right = RightEdge(m), bottom = BottomLine(m);
  const std::string title = CellText(m, 0, 1).substr(0, static_cast<size_t>(std::max(WindowWidth(m), 0)));
  SelectBoxStyle(ctx, m.MenuStyle);
  SetColour(ctx, colours.frame);
  ctx.screen.EchoOn = false;  // DrawBox keeps the frame colour
  switch (m.MenuHeading) {
    case -1:
      ClearWindow(ctx, m.MenuTopLine + 1, left + 1, bottom - 1, right - 1);
      break;
    case 0:
      DrawBox(ctx, m.MenuTopLine, left, bottom, right, 0);
      if (!Trim(title).empty()) Put(ctx, m.MenuTopLine, m.MenuScreenColumn, title, colours.title);
      break;
    case -2:
      DrawBox(ctx, m.MenuTopLine - 2, left, m.MenuTopLine, right, 0);
      Put(ctx, m.MenuTopLine - 1, m.MenuScreenColumn, title, colours.title);
      break;
    default:
      DrawBox(ctx, m.MenuTopLine - 2, left, m.MenuTopLine, right, 0);
      SetColour(ctx, colours.frame);
      ctx.screen.EchoOn = false;
      DrawBox(ctx, m.MenuTopLine, left, bottom, right, 1);
      Put(ctx, m.MenuTopLine - 1, m.MenuScreenColumn, title, colours.title);
      if (HasRowLabels(m)) Put(ctx, m.MenuTopLine - 1, LabelColumn(m), CellText(m, 0, 0) + " ", colours.title);
      break;
  }
  if (m.MenuHeading == 2 || m.MenuHeading == 4) DrawColumnHeadings(ctx);
  // Without a box nothing has set it back, and the next field must echo.
  ctx.screen.EchoOn = true;
}

void DrawWindow(UiLayer& ctx) {
  MeasureColumns(ctx.menu);
  DrawFrame(ctx);
  DrawItems(ctx);
}

// --- Moving the current cell -----------------------------------------------------------

// Keeps the window's size and moves it the least so that it shows the row.
bool ScrollToShow(MenuState& m, int row) {
  const int size = m.MenuBottomRow - m.MenuTopRow;
  if (row < m.MenuTopRow) {
    m.MenuTopRow = row;
    m.MenuBottomRow = row + size;
    return true;
  }
  if (row > m.MenuBottomRow) {
    m.MenuBottomRow = row;
    m.MenuTopRow = row - size;
    return true;
  }
  return false;
}

// Rows outside the selectable range are never current.
void KeepRowSelectable(MenuState& m) { m.MenuRow = std::clamp(m.MenuRow, m.MenuFirstRow, std::max(m.MenuFirstRow, m.MenuLastRow)); }

// Before keys are read: the current cell inside the table and shown in the window.
void BringCurrentIntoView(MenuState& m) {
  KeepRowSelectable(m);
  m.MenuColumn = std::clamp(m.MenuColumn, FirstShownColumn(m), std::max(FirstShownColumn(m), LastShownColumn(m)));
  if (m.MenuPaging) ScrollToShow(m, m.MenuRow);
  else m.MenuRow = std::clamp(m.MenuRow, m.MenuTopRow, std::max(m.MenuTopRow, m.MenuBottomRow));
}

// "UP"/"DOWN": one row, then the window rule.
void MoveRow(UiLayer& ctx, int delta) {
  MenuState& m = ctx.menu;
  m.MenuRow += delta;
  if (m.MenuRow > m.MenuBottomRow) {
    if (m.MenuPaging && m.MenuBottomRow < m.MenuLastRow) {
      ++m.MenuTopRow;
      ++m.MenuBottomRow;
      DrawItems(ctx);
    } else {
      m.MenuRow = m.MenuBottomRow;
    }
  } else if (m.MenuRow < m.MenuTopRow) {
    if (m.MenuPaging && m.MenuTopRow > m.MenuFirstRow) {
      --m.MenuTopRow;
      --m.MenuBottomRow;
      DrawItems(ctx);
    } else {
      m.MenuRow = m.MenuTopRow;
    }
  }
  KeepRowSelectable(m);
}

// "PGUP"/"PGDN" with paging. A page that would run past the list's end shows the last
// (or first) page with the last (or first) row current; otherwise window and row move by a page.
void Page(UiLayer& ctx, int direction) {
  MenuState& m = ctx.menu;
  const int p = m.MenuBottomRow - m.MenuTopRow + 1;
  if (direction < 0) {
    if (m.MenuTopRow <= m.MenuFirstRow) {
      m.MenuRow = m.MenuTopRow;
    } else if (m.MenuTopRow - p < m.MenuFirstRow || m.MenuRow - p < m.MenuFirstRow) {
      m.MenuTopRow = m.MenuFirstRow;
      m.MenuBottomRow = m.MenuFirstRow + p - 1;
      m.MenuRow = m.MenuFirstRow;
    } else {
      m.MenuTopRow -= p;
      m.MenuBottomRow -= p;
      m.MenuRow -= p;
    }
  } else {
    if (m.MenuBottomRow >= m.MenuLastRow) {
      m.MenuRow = m.MenuBottomRow;
    } else if (m.MenuBottomRow + p > m.MenuLastRow || m.MenuRow + p > m.MenuLastRow) {
      m.MenuBottomRow = m.MenuLastRow;
      m.MenuTopRow = m.MenuLastRow - p + 1;
      m.MenuRow = m.MenuLastRow;
    } else {
      m.MenuTopRow += p;
      m.MenuBottomRow += p;
      m.MenuRow += p;
    }
  }
  KeepRowSelectable(m);
  DrawItems(ctx);
}

// Edge signalling: the caller shifts its data and calls again.
bool SignalEdge(MenuState& m, int direction) {
  m.MenuShift += direction;
  m.MenuEdge.clear();
  return true;
}

// --- Keys ------------------------------------------------------------------------------

// A navigation or ending key; true when the menu ends.
bool HandleKeyName(UiLayer& ctx, int mode, const std::string& key) {
  MenuState& m = ctx.menu;
  const bool browse = mode == 4;
  if (key == "UP" || key == "DOWN") {
    const int direction = key == "UP" ? -1 : 1;
    if (browse) return !m.MenuEdge.empty() && SignalEdge(m, direction);
    MoveRow(ctx, direction);
    return false;
  }
  if (key == "PGUP" || key == "PGDN") {
    if (browse) return false;
    if (!m.MenuPaging) return true;
    Page(ctx, key == "PGUP" ? -1 : 1);
    return false;
  }
  if (key == "LFT" || key == "RHT") {
    const int direction = key == "LFT" ? -1 : 1;
    if (browse) return false;
    if (!m.MenuEdge.empty()) return SignalEdge(m, direction);
    m.MenuColumn = std::clamp(m.MenuColumn + direction, m.MenuLeftColumn, std::max(m.MenuLeftColumn, m.MenuRightColumn));
    return false;
  }
  if (key == "CR" && mode == 1) {
    MoveRow(ctx, 1);
    return false;
  }
  if (browse && (key == "CR" || key == "PLUS")) return false;
  return true;  // CR, TAB, SPCBR, STAR, HYPHEN, PLUS
}

// Search of the current column for the first row beginning with the typed text; true when
// a row was found and the menu ends on a match.
bool Search(UiLayer& ctx, const std::string& typed) {
  MenuState& m = ctx.menu;
  // A blank typed text would match every row: it finds nothing.
  const std::string wanted = UpperCase(Trim(typed));
  if (wanted.empty()) return false;
  for (int r = m.MenuFirstRow; r <= m.MenuLastRow; ++r) {
    if (UpperCase(Trim(CellText(m, r, m.MenuColumn))).compare(0, wanted.size(), wanted) != 0) continue;
    m.MenuRow = r;
    if (ScrollToShow(m, r)) DrawItems(ctx);
    return m.MenuExitOnMatch != 0;
  }
  return false;
}

// A typed value as it is stored into a cell.
std::string CellValue(UiLayer& ctx, const std::string& type, int length, int decimals, const std::string& justify,
                      const std::string& typed) {
  if (type == "D") {
    std::string date = typed;
    ShowDate(ctx, date);
    return ctx.date.DateShown;
  }
  if (type == "K" || type == "L" || type == "A") {
    if (justify == "R") return RightJustified(typed, length);
    if (justify == "C") {
      std::string text = Trim(typed);
      CenterText(length, text);
      return text;
    }
    return LeftJustified(typed, length);
  }
  const bool integer = type == "PI" || type == "I";
  const bool decimal = type == "PF" || type == "PR" || type == "F" || type == "R";
  if (!integer && !decimal) return typed;
  const int width = length + (type[0] == 'P' ? 0 : 1);
  std::string text;
  Decimal value = Decimal::ValueOf(typed);
  FormatAmount(text, width, integer ? 0 : decimals, value);
  if (decimal && length == 0) {
    const size_t point = text.find('.');
    text = point == std::string::npos ? "" : text.substr(point);
  }
  return text;
}

// Edits the current cell with the typed character as first key; the typed result, or empty
// when the cell cannot be edited or nothing was typed.
std::string EditCell(UiLayer& ctx) {
  MenuState& m = ctx.menu;
  const std::string cell = Trim(CellText(m, m.MenuRow, m.MenuColumn));
  if (!cell.empty() && cell[0] == '\x01') return "";
  const int k = m.MenuEditAxis == 2 ? m.MenuColumn : m.MenuRow;
  if (k < 0 || k >= static_cast<int>(m.MenuFields.size())) return "";
  const auto& field = m.MenuFields[k];
  const int length = std::atoi(field[2].c_str());
  const int decimals = std::atoi(field[3].c_str());
  // FieldResult still holds the typed character: the field takes it as its first key.
  InputFieldTyped(ctx, m.MenuCellColumn, m.MenuCellRow, field[1], length, decimals);
  const std::string typed = ctx.screen.FieldResult;
  if (!typed.empty()) m.MenuText[m.MenuRow][m.MenuColumn] = CellValue(ctx, field[1], length, decimals, field[4], typed);
  DrawCurrentCell(ctx, false);
  return typed;
}

// A typed character: search (mode 2), edit (mode 1), or edit then search (mode 3); true
// when the menu ends.
bool HandleCharacter(UiLayer& ctx, int mode, const std::string& typed) {
  if (mode == 2) return Search(ctx, typed);
  if (mode == 1) {
    EditCell(ctx);
    MoveRow(ctx, 1);
    return false;
  }
  if (mode == 3) {
    const std::string cell = Trim(CellText(ctx.menu, ctx.menu.MenuRow, ctx.menu.MenuColumn));
    if (!cell.empty() && cell[0] == '\x01') return Search(ctx, typed);
    const std::string edited = EditCell(ctx);
    if (!edited.empty()) return Search(ctx, edited);
    MoveRow(ctx, 1);
  }
  return false;  // browse mode: typed characters do nothing
}

// The caller's exit-key selection, completed with the menu's own.
std::string PreparedExitKeys(const std::string& callers) {
  const std::string defaults = kMenuExitKeys;
  if (callers.empty()) return defaults;
  if (callers.size() < 9) return callers + defaults.substr(callers.size());
  return callers;
}

void ShowFreeMemory(UiLayer& ctx) { PrintAt(ctx, 1, 1, std::to_string(AvailableMemoryBytes()) + " Bytes "); }

void ReadKeys(UiLayer& ctx, int mode) {
  MenuState& m = ctx.menu;
  ScreenState& s = ctx.screen;
  const std::string exitKeys = PreparedExitKeys(s.ExitKeys);
  for (bool ended = false; !ended;) {
    s.EchoOn = false;
    s.ExitKeys = exitKeys;
    SetCursorShape(ctx, 14, 14);
    InputField(ctx, 80, 25, "A", 1, 0);
    const std::string key = s.FieldResult;
    if (key == "!") {
      ShowFreeMemory(ctx);
      continue;
    }
    if (key == "ESC") {
      m.MenuRow = 0;
      break;
    }
    // Empty (Enter without a CR table) or a key name the menus do not know: nothing to do.
    if (!IsMenuKeyName(key) && key.size() != 1) continue;
    DrawCurrentCell(ctx, false);
    ended = IsMenuKeyName(key) ? HandleKeyName(ctx, mode, key) : HandleCharacter(ctx, mode, key);
    DrawCurrentCell(ctx, true);
  }
  SetCursorShape(ctx, 12, 13);
}

}  // namespace

void MenuState::Reset() {
  static_cast<MenuSettings&>(*this) = MenuSettings();
  MenuText.resize(kMenuMaxRows + 1);
  for (std::vector<std::string>& row : MenuText) {
    row.resize(kMenuMaxColumns + 1);
    for (std::string& text : row) text.clear();
  }
  MenuFields.resize(kMenuMaxRows + 1);
  for (std::array<std::string, 5>& field : MenuFields)
    for (std::string& text : field) text.clear();
}

void SelectBoxStyle(UiLayer& ctx, int style) { ctx.screen.boxChars = kBoxSets[Mod4(style)]; }

void LineMenu(UiLayer& ctx, const std::string& title, const std::vector<std::string>& lines, int style, int heading,
              int spacing, int screenColumn, int topLine, int mode) {
  MenuState& m = ctx.menu;
  m.Reset();
  m.MenuText[0][1] = title;
  for (size_t i = 0; i < lines.size(); ++i) m.MenuText[i + 1][1] = lines[i];
  m.MenuRow = m.MenuColumn = 1;
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = static_cast<int>(lines.size());
  m.MenuLeftColumn = m.MenuRightColumn = m.MenuColumns = 1;
  m.MenuTopLine = topLine;
  m.MenuScreenColumn = screenColumn;
  m.MenuSpacing = spacing;
  m.MenuStyle = style;
  m.MenuHeading = heading;
  m.MenuPaging = 0;
  m.MenuExitOnMatch = 1;
  MenuSelect(ctx, mode);
}

void MenuSelect(UiLayer& ctx, int mode) {
  const bool interactive = mode >= 0 && mode <= 4;
  if (mode == 0) mode = 2;
  if (interactive) BringCurrentIntoView(ctx.menu);
  DrawWindow(ctx);
  if (interactive) ReadKeys(ctx, mode);
}

void NumberedMenu(UiLayer& ctx, int topLine, int screenColumn, const std::string& title,
                  const std::vector<std::string>& lines) {
  LineMenu(ctx, title, lines, 0, 0, 1, screenColumn, topLine, 2);
}

void BoxedInput(UiLayer& ctx, const std::string& prompt, int row, int column, const std::string& type, int length,
                int decimals) {
  const int promptLength = static_cast<int>(prompt.size());
  SelectBoxStyle(ctx, 0);
  DrawBox(ctx, row - 1, column - 1, row + 1, column + promptLength + 2 + length + 4, 0);
  ShowAt(ctx, row, column, " " + prompt + " ", 2);
  InputField(ctx, column + promptLength + 4, row, type, length, decimals);
}

void PromptInput(UiLayer& ctx, const std::string& prompt, const std::string& type, int length, int decimals) {
  ClearWindow(ctx, 25, 2, 25, 78);
  ShowAt(ctx, 25, 2, prompt, 1);
  InputField(ctx, static_cast<int>(prompt.size()) + 3, 25, type, length, decimals);
}

}  // namespace tk
