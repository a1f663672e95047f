// Item entry: the department/category picker and the item picker over the price file, the
// multiply, price, colour and pattern questions, adding and removing lines at the end, and
// the list of lines with its items, pieces and subtotal.
#include "counter/item_entry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "data/categories.h"
#include "data/departments.h"
#include "data/pick_lists.h"
#include "data/record_fields.h"
#include "data/ticket_totals.h"
#include "platform/sequential_file.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Colour menu lines and the codes they store.
struct ColourChoice {
  const char* text;
  int code;
};
constexpr std::array<ColourChoice, 13> kColourMenu = {{{"  *None* ", 0},
                                                       {"1  Orange", 4},
                                                       {"2  Red   ", 5},
                                                       {"3  Pink  ", 6},
                                                       {"4  Brown ", 7},
                                                       {"5  Blue  ", 2},
                                                       {"6  Yellow", 9},
                                                       {"7  White ", 10},
                                                       {"8  Grey  ", 11},
                                                       {"9  Purple", 3},
                                                       {"0  Black ", 12},
                                                       {"-  Green ", 1},
                                                       {"+  Tan   ", 8}}};
// Pattern menu lines; a line stores its number minus one.
constexpr std::array<const char*, 5> kPatternMenu = {"  *None* ", "1  Mix   ", "2  Stripe", "3  Print ", "4  Plaid "};

// Exit keys by key table position: the department/category picker takes Esc, Tab, Enter and
// the navigation keys; items and patterns Esc, <+>, Enter, <->, Space and navigation; colours
// Esc, Enter, Space and navigation, so that "-" and "+" are typed and find their lines.
constexpr const char* kPickerKeys = "1004007891";
constexpr const char* kItemKeys = "12045070912";
constexpr const char* kColourKeys = "10040070912";
constexpr const char* kEscOnly = "1";

// Where the pickers, the list and the colour and pattern menus sit.
constexpr int kPickerLine = 8;
constexpr int kPickerColumn = 2;
constexpr int kListColumn = 46;
constexpr int kListRows = 12;
constexpr int kListWidth = 34;
constexpr int kDescriptionWidth = 17;
constexpr int kItemsRow = 19;
constexpr int kSubtotalRow = 20;
constexpr int kColourSlot = 2;
constexpr int kPatternSlot = 3;

const std::string kWithLinesMessage = "<Tab>=Save/Set Due Date         <Esc>";

// One line about to be added: where it comes from and what it carries.
struct Candidate {
  int category = 0;
  int item = 0;
  std::string name;
  int pieces = 0;  // pieces per unit; below 0 a discount or surcharge item
  Decimal price;   // unit price, or the rate of a discount item
  int quantity = 1;
  int colour = 0;
  int pattern = 0;
};

// The work values of one item entry.
struct Entry {
  int department = 0;        // the ticket's department: its piece limit counts
  int pickerDepartment = 0;  // the department the picker shows: lines come from it
  int lines = 0;             // lines of the ticket, packed from 1
  std::array<std::string, kTicketItems + 1> descriptions{};  // item names of the lines, in 17
  std::string title;
};

std::string DepartmentNameOf(const Context& ctx, int department) {
  return department >= 1 && department <= kDepartments ? ctx.departments.DepartmentName[department] : "";
}

int PieceLimit(const Context& ctx, int department) {
  return department >= 1 && department <= kDepartments ? ctx.departments.TicketPieceLimit[department] : 0;
}

// A number right-justified in a width.
std::string Number(int64_t value, int width) { return RightJustified(std::to_string(value), width); }

// A number as written into a text, with its leading blank.
std::string NumberText(int64_t value) { return Decimal::FromInteger(value).ToNumberText(); }

// A price to cents in a width, or blanks when it is 0.
std::string PriceText(const Decimal& price, int width, int blanks) {
  return price.IsZero() ? std::string(static_cast<size_t>(blanks), ' ') : FormattedAmount(price, width, 2);
}

// The item name of a line already on the ticket, from its category record.
std::string DescriptionOf(Context& ctx, const std::array<int, kItemColumns>& row) {
  CategoryItems items;
  ReadCategoryInto(ctx, kCategoryFile, CategoryRecordNumber(row[ItemDepartment], row[CategoryNumber]), items);
  const int item = row[ItemNumber];
  return FitText(item >= 1 && item <= kCategoryItems ? items.ItemNames[item] : "", kDescriptionWidth, Justify::kLeft);
}

// Pieces of a line: quantity x pieces per unit.
int64_t PiecesOf(const Candidate& line) { return static_cast<int64_t>(line.quantity) * line.pieces; }

// The ticket with the line added after the last one.
TicketRecord WithLine(const TicketRecord& ticket, const Entry& e, const Candidate& line) {
  TicketRecord t = ticket;
  PutItemLine(t, e.lines + 1, e.pickerDepartment, line.category, line.item, line.pieces, line.price, line.quantity,
              line.colour, line.pattern);
  return t;
}

// Whether the ticket with the line still stores every count and amount exactly.
bool LineFits(Context& ctx, const Entry& e, const Candidate& line) {
  if (PiecesOf(line) < INT16_MIN || PiecesOf(line) > INT16_MAX) return false;
  return TicketFitsRecord(ctx, WithLine(ctx.ticket, e, line), ctx.customer.TaxCode);
}

// --- List and totals -------------------------------------------------------------------

std::string ListLine(const TicketRecord& t, int line, const std::string& description) {
  const auto& row = t.ItemTable[line];
  const std::string quantity = row[ItemQuantity] < 1 ? "   " : Number(row[ItemQuantity], 3);
  return quantity + " " + description + " " + FitText(ColorName(row[ColorCode]), 3, Justify::kLeft) +
         FitText(PatternName(row[PatternCode]), 2, Justify::kLeft) + PriceText(t.ItemPrice[line], 4, 7);
}

// Rows 19 and 20: items and the discount or surcharge, pieces and the subtotal (no tax).
void ShowTotals(Context& ctx) {
  TicketState& t = ctx.ticket;
  const TicketTotals totals = ItemTotals(t);
  t.TicketPieces = SumItemPieces(t);
  int items = 0;
  for (int n = 1; n <= kTicketItems; ++n) items += t.ItemTable[n][ItemQuantity];
  std::string kind(9, ' '), percent(3, ' ');
  if (HasDiscount(t)) {
    kind = t.DiscountRate > Decimal() ? " Discount" : "Surcharge";
    percent = Number((t.DiscountRate * Decimal::FromInteger(100)).Abs().ToInteger(), 2) + "%";
  }
  const std::string amount = FormattedAmount(totals.ItemTotal - totals.Discount, 5, 2);
  ShowAt(ctx, kItemsRow, kListColumn, Number(items, 4) + " Items       " + kind + " " + percent + "    ", 2);
  ShowAt(ctx, kSubtotalRow, kListColumn, Number(t.TicketPieces, 4) + " Pieces       Subtotal" + amount, 2);
}

// The list of lines under its title, drawn only, and the totals over its last two rows.
void ShowList(Context& ctx, const Entry& e) {
  MenuState& m = ctx.menu;
  m.Reset();
  m.MenuText[0][1] = e.title;
  for (int n = 1; n <= e.lines; ++n) m.MenuText[n][1] = ListLine(ctx.ticket, n, e.descriptions[n]);
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = kListRows;
  m.MenuTopLine = kPickerLine;
  m.MenuScreenColumn = kListColumn;
  m.MenuStyle = 8;
  m.MenuHeading = 1;
  MenuSelect(ctx, 5);
  ShowTotals(ctx);
}

// --- Lines -----------------------------------------------------------------------------

// Adding a line: refused past the department's piece limit (with its message) or when the
// ticket's record could not hold it (bell only).
bool AddLine(Context& ctx, Entry& e, int& discountLine, const Candidate& line) {
  const int limit = PieceLimit(ctx, e.department);
  if (line.pieces >= 0 && PiecesOf(line) + SumItemPieces(ctx.ticket) > limit) {
    ShowMessage(ctx, " * " + DepartmentNameOf(ctx, e.department) + "  Maximum Ticket Pieces set to" +
                         NumberText(limit) + " * ");
    SoundBell(ctx);
    WaitEsc(ctx);
    return false;
  }
  if (!LineFits(ctx, e, line)) {
    SoundBell(ctx);
    return false;
  }
  static_cast<TicketRecord&>(ctx.ticket) = WithLine(ctx.ticket, e, line);
  ++e.lines;
  if (line.pieces < 0) discountLine = e.lines;
  e.descriptions[e.lines] = FitText(line.name, kDescriptionWidth, Justify::kLeft);
  return true;
}

// Removing the last line; the discount line takes the rate back to none.
void RemoveLastLine(Context& ctx, Entry& e, int& discountLine) {
  TicketState& t = ctx.ticket;
  const int n = e.lines;
  if (n == discountLine) {
    t.DiscountRate = Decimal::FromInteger(1);
    discountLine = 0;
  }
  e.descriptions[n].clear();
  t.ItemTable[n] = {};
  t.ItemPrice[n] = Decimal();
  --e.lines;
}

// --- Choosing an item ------------------------------------------------------------------

void ShowItemPrompt(Context& ctx, int quantity, bool multiply) {
  if (multiply) {
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, NumberText(quantity) + " of what Item?");
  } else {
    ShowMessage(ctx, "<Space>=Multiply an Item      <Esc>");
    ShowPrompt(ctx, "Select Item");
  }
}

// "HOW MANY?": Esc leaves multiply mode; an empty answer or one below 1 multiplies by 1.
void AskHowMany(Context& ctx, int& quantity, bool& multiply) {
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "HOW MANY?");
  ctx.screen.ExitKeys = kEscOnly;
  InputField(ctx, 11, 25, "PI", 4, 0);
  if (ctx.screen.FieldResult == "ESC") {
    multiply = false;
    quantity = 1;
    return;
  }
  const long answer = IntegerValueOf(ctx.screen.FieldResult);
  quantity = answer < 1 ? 1 : static_cast<int>(answer);
  multiply = true;
}

// The price of an item without one; false on Esc. A price the ticket's record could not
// hold with this line is refused with the bell and asked again.
bool AskPrice(Context& ctx, const Entry& e, Candidate& line) {
  const std::string prompt = Trim(line.name) + " - PRICE $$";
  for (;;) {
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, prompt);
    ctx.screen.ExitKeys = kEscOnly;
    InputField(ctx, static_cast<int>(prompt.size()) + 2, 25, "F", 4, 2);
    const std::string answer = ctx.screen.FieldResult;
    if (answer == "ESC") return false;
    if (answer.empty()) continue;
    Candidate priced = line;
    priced.price = Decimal::ValueOf(answer);
    if (!LineFits(ctx, e, priced)) {
      SoundBell(ctx);
      continue;
    }
    line = priced;
    return true;
  }
}

// A colour or pattern menu: its lines, each padded, chosen by a typed character or the
// cursor. The row chosen, 0 on Esc.
int ChoiceMenu(Context& ctx, const std::string& title, const std::vector<std::string>& lines, int topLine,
               int screenColumn, const char* exitKeys, const std::string& prompt, int startRow) {
  MenuState& m = ctx.menu;
  m.Reset();
  m.MenuText[0][1] = title;
  for (size_t i = 0; i < lines.size(); ++i) m.MenuText[i + 1][1] = lines[i];
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = static_cast<int>(lines.size());
  m.MenuRow = startRow;
  m.MenuTopLine = topLine;
  m.MenuScreenColumn = screenColumn;
  m.MenuStyle = 4;
  m.MenuHeading = 1;
  m.MenuExitOnMatch = 1;
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, prompt);
  ctx.screen.ExitKeys = exitKeys;
  MenuSelect(ctx, 2);
  return m.MenuRow;
}

int ColourMenu(Context& ctx, int startRow) {
  std::vector<std::string> lines;
  for (const ColourChoice& c : kColourMenu) lines.push_back(std::string(c.text) + std::string(6, ' '));
  return ChoiceMenu(ctx, "Colors   " + std::string(6, ' '), lines, 7, 59, kColourKeys, "Select Color", startRow);
}

int PatternMenu(Context& ctx) {
  std::vector<std::string> lines;
  for (const char* text : kPatternMenu) lines.push_back(std::string(text) + " ");
  return ChoiceMenu(ctx, "Patterns  ", lines, 9, 68, kItemKeys, "Select Pattern", 1);
}

// Colour, then pattern, each over a saved piece of the screen that is put back after. Esc
// in the pattern menu goes back to the colours; Esc in the colours gives false.
bool AskColourAndPattern(Context& ctx, Candidate& line) {
  SaveScreen(ctx, kColourSlot, 5, 58, 21, 77);
  bool chosen = false;
  int colourRow = 1;
  for (;;) {
    colourRow = ColourMenu(ctx, colourRow);
    if (colourRow == 0) break;
    SaveScreen(ctx, kPatternSlot, 7, 67, 15, 79);
    const int patternRow = PatternMenu(ctx);
    RestoreScreen(ctx, kPatternSlot);
    if (patternRow == 0) continue;
    line.colour = kColourMenu[colourRow - 1].code;
    line.pattern = patternRow - 1;
    chosen = true;
    break;
  }
  RestoreScreen(ctx, kColourSlot);
  return chosen;
}

// Choosing an item of a category, until a line is added or the clerk presses Esc.
void ChooseItem(Context& ctx, Entry& e, int& discountLine, int category) {
  Candidate line;
  line.category = category;
  bool multiply = false;
  int item = 1;
  for (;;) {
    ShowItemPrompt(ctx, line.quantity, multiply);
    SelectItem(ctx, "Category Items", kPickerLine, kListColumn, multiply ? kEscOnly : kItemKeys, item, category,
               e.pickerDepartment);
    const std::string key = ctx.screen.FieldResult;
    if (key == "ESC") return;
    if (key == "SPCBR") {
      AskHowMany(ctx, line.quantity, multiply);
      continue;
    }
    if (item == 0) continue;
    const CategoryItems& items = ctx.categories;
    line.item = item;
    line.name = items.ItemNames[item];
    line.pieces = items.ItemPieceCounts[item];
    line.price = items.ItemPrices[item];
    line.colour = line.pattern = 0;
    if (line.pieces < 0) {
      // One discount or surcharge per ticket, never multiplied, never at rate 0.
      if (line.price.IsZero() || HasDiscount(ctx.ticket) || multiply) {
        SoundBell(ctx);
        continue;
      }
    } else {
      if (line.price.IsZero() && !AskPrice(ctx, e, line)) continue;
      if (ctx.config.StationFlags[1] == 0 && !AskColourAndPattern(ctx, line)) continue;
    }
    if (AddLine(ctx, e, discountLine, line)) return;
  }
}

// --- Start, main loop, end -------------------------------------------------------------

// Start: the left half cleared, the price file open, the ticket made one of its department
// (whose tax rate its totals take), a fresh ticket's rate made "none", and the lines already
// on the ticket counted and named again from the price file.
Entry StartEntry(Context& ctx, int department, int& discountLine) {
  ClearWindow(ctx, 6, 1, 20, 44);
  OpenCategoryFile(ctx, kCategoryFile);
  TicketState& t = ctx.ticket;
  t.DepartmentIndex = department - 1;
  if (t.DiscountRate.IsZero()) {
    t.DiscountRate = Decimal::FromInteger(1);
    discountLine = 0;
  }
  Entry e;
  e.department = e.pickerDepartment = department;
  while (e.lines < kTicketItems && t.ItemTable[e.lines + 1][ItemNumber] != 0) {
    ++e.lines;
    e.descriptions[e.lines] = DescriptionOf(ctx, t.ItemTable[e.lines]);
  }
  e.title = FitText(FitText(DepartmentNameOf(ctx, department), kDepartmentNameWidth, Justify::kLeft) +
                        "      TICKET# " + t.TicketNumber,
                    kListWidth, Justify::kLeft);
  return e;
}

// The main loop; the FieldResult to end with.
std::string TakeLines(Context& ctx, Entry& e, int& discountLine) {
  for (;;) {
    ShowMessage(ctx, e.lines > 0 ? kWithLinesMessage : "<Esc>");
    int category = 0;
    SelectDepartmentCategory(ctx, "Departments", kPickerLine, kPickerColumn, kPickerKeys, e.pickerDepartment,
                             category);
    const std::string key = ctx.screen.FieldResult;
    if (category == 0) {
      if (key == "ESC") {
        if (e.lines == 0) return "ESC";
        RemoveLastLine(ctx, e, discountLine);
        ShowList(ctx, e);
      } else if (key == "TAB" && e.lines > 0) {
        return "TAB";
      }
      continue;
    }
    if (e.lines == kTicketItems) {
      SoundBell(ctx);
      continue;
    }
    ClearWindow(ctx, 6, 45, 21, 80);
    ChooseItem(ctx, e, discountLine, category);
    ShowList(ctx, e);
  }
}

void EndEntry(Context& ctx) {
  CloseCategoryFile(ctx, kCategoryFile);
  // The slots of the colour and pattern menus; a caller's own slots are left alone.
  for (int slot : {kColourSlot, kPatternSlot})
    if (slot < static_cast<int>(ctx.screen.ScreenSlots.size())) ctx.screen.ScreenSlots[slot].clear();
  ClearWindow(ctx, 6, 1, 20, 44);
}

}  // namespace

void EnterItems(Context& ctx, int department, int& discountLine) {
  Entry e = StartEntry(ctx, department, discountLine);
  std::string result = "TAB";
  if (PieceLimit(ctx, department) == 0) {
    ShowMessage(ctx, " * " + DepartmentNameOf(ctx, department) + "  Maximum Ticket Pieces Set to 0 * ");
    WaitEsc(ctx);
  } else {
    ShowList(ctx, e);
    result = TakeLines(ctx, e, discountLine);
  }
  EndEntry(ctx);
  ctx.screen.FieldResult = result;
}

}  // namespace tk
