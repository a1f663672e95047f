// Ticket look-up and display: the walk over ticket key 1 for an open number, the detail
// table of lines and money from the price file and the ticket totals, and the history table
// of stamps and operators.
#include "counter/ticket_detail.h"

#include <array>

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "data/ticket_texts.h"
#include "data/ticket_totals.h"
#include "platform/sequential_file.h"
#include "station/station.h"
#include "text/dates.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Key 1 of an open ticket begins with this status digit; its 8th character is the department index.
constexpr const char* kOpenStatus = "1";
constexpr int kNumberKeyLength = 7;
constexpr int kDepartmentDigit = 7;

constexpr int kDetailRows = 14;
constexpr int kDetailWidth = 42;
constexpr int kHistoryRows = 6;

// The department list of a number open in several departments: rows 8-17, columns 2-19.
constexpr int kListTop = 8;
constexpr int kListLeft = 2;
constexpr int kListBottom = kListTop + kDepartments - 1;
constexpr int kListRight = 19;
constexpr int kListSlot = 4;

// Characters [first, first + count) of a text, blank padded when it is shorter.
std::string Part(const std::string& text, size_t first, size_t count) {
  std::string part = first < text.size() ? text.substr(first, count) : std::string();
  part.resize(count, ' ');
  return part;
}

std::string Padded(const std::string& text, int width) { return FitText(text, width, Justify::kLeft); }

std::string Number(long value, int width) { return RightJustified(std::to_string(value), width); }

std::string DepartmentNameOf(const Context& ctx, int department) {
  return department >= 1 && department <= kDepartments ? ctx.departments.DepartmentName[department] : "";
}

// A one-column table of rows 1 to rows in a box under its title, drawn only.
void StartTable(MenuState& m, int rows, int topLine) {
  m.Reset();
  m.MenuFirstRow = m.MenuTopRow = 1;
  m.MenuLastRow = m.MenuBottomRow = rows;
  m.MenuHeading = 0;
  m.MenuSpacing = 1;
  m.MenuTopLine = topLine;
  m.MenuRow = 1;
}

// The first length characters of the key the last index command found; "" after a miss.
std::string FoundKeyText(Context& ctx, int length) {
  if (ctx.index.IndexStatus != 0) return "";
  int position = 1;
  ReadFoundKey(ctx, position, length);
  return ctx.index.FoundKey;
}

// The same number open in several departments: they are listed at row department + 7 and
// the clerk must name one of them. The list goes once the answer is given, so that the
// screen holds what it did before (the caller's windows show the ticket chosen, not the list).
void ChooseDepartment(Context& ctx, const std::string& number, const std::array<int, kDepartments + 1>& records) {
  SaveScreen(ctx, kListSlot, kListTop, kListLeft, kListBottom, kListRight);
  for (int d = 1; d <= kDepartments; ++d) {
    if (records[d] == 0) continue;
    ShowAt(ctx, d + 7, 2, Number(d, 2) + " ", 2);
    ShowAt(ctx, d + 7, 6, Padded(DepartmentNameOf(ctx, d), kDepartmentNameWidth), 0);
  }
  SoundBell(ctx);
  ShowMessage(ctx, " * Duplicate Ticket # " + Trim(number) + " In Above Depts * ");
  for (;;) {
    ShowPrompt(ctx, "DEPARTMENT?");
    InputField(ctx, 16, 25, "PI", 2, 0);
    const long department = IntegerValueOf(ctx.screen.FieldResult);
    if (department >= 1 && department <= kDepartments && records[department] != 0) {
      ctx.ticket.CurrentTicketRecord = records[department];
      RestoreScreen(ctx, kListSlot);
      return;
    }
    SoundBell(ctx);
  }
}

// A line of the detail table: quantity, name, colour, pattern and price, 42 characters.
std::string DetailLine(Context& ctx, const TicketRecord& t, int slot, int& quantities) {
  const auto& row = t.ItemTable[slot];
  if (row[ItemNumber] <= 0) return std::string(kDetailWidth, ' ');
  CategoryItems items;
  ReadCategoryInto(ctx, kCategoryFile, CategoryRecordNumber(row[ItemDepartment], row[CategoryNumber]), items);
  const int item = row[ItemNumber] <= kCategoryItems ? row[ItemNumber] : 0;
  const int quantity = LineQuantity(row[ItemPieces], item ? items.ItemPieceCounts[item] : 0);
  quantities += quantity;
  const std::string price = t.ItemPrice[slot].IsZero() ? std::string(8, ' ') : FormattedAmount(t.ItemPrice[slot], 5, 2);
  return (quantity > 0 ? Number(quantity, 4) : std::string(4, ' ')) + " " + Padded(item ? items.ItemNames[item] : "", 20) +
         " " + Padded(ColorName(row[ColorCode]), 3) + Padded(PatternName(row[PatternCode]), 3) + " " + price + " ";
}

// The date and time of a stamp as the history shows them; blanks for an unset stamp (year 00).
std::string StampText(Context& ctx, const std::string& stamp) {
  if (IntegerValueOf(Part(stamp, 4, 2)) == 0) return std::string(8, ' ') + "  " + std::string(5, ' ');
  std::string date = Part(stamp, 0, 6);
  ShowDate(ctx, date);
  return ctx.date.DateShown + "  " + ClockTextOf(stamp).substr(0, 5);
}

}  // namespace

void FindOpenTicket(Context& ctx, std::string& number, bool& found) {
  // 1. The first open key at or after the number.
  found = true;
  number = FitText(number, kTicketNumberWidth, Justify::kRight);
  const std::string prefix = kOpenStatus + number;
  IndexState& index = ctx.index;
  index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "G", kTicketMasterFile, prefix);
  // 2. None for this number.
  if (FoundKeyText(ctx, kNumberKeyLength) != prefix) {
    SoundBell(ctx);
    ShowMessage(ctx, "* No Drop-In " + Trim(number) + " (Never Created or has been Voided or Picked Up) *");
    WaitEsc(ctx);
    found = false;
    return;
  }
  // 3. Every department the number is open in, by key order.
  ctx.ticket.CurrentTicketRecord = index.IndexRecord;
  std::array<int, kDepartments + 1> records{};
  int departments = 0;
  for (;;) {
    const std::string key = FoundKeyText(ctx, kNumberKeyLength + 1);
    if (key.size() <= static_cast<size_t>(kDepartmentDigit) || key.compare(0, prefix.size(), prefix) != 0) break;
    const int department = key[kDepartmentDigit] - '0' + 1;
    if (department >= 1 && department <= kDepartments) {
      if (records[department] == 0) ++departments;
      records[department] = index.IndexRecord;
    }
    NextKeyCommand(ctx, "A", kTicketMasterFile, key);
  }
  // 4-5. One department is taken at once; several are chosen from.
  if (departments >= 2) ChooseDepartment(ctx, number, records);
}

void AskTicket(Context& ctx) {
  DrawCustomerBox(ctx);
  for (;;) {
    ctx.ticket.CurrentTicketRecord = 0;
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, "TICKET #");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 11, 25, "A", 8, 0);
    if (ctx.screen.FieldResult == "ESC") return;
    std::string number = Trim(ctx.screen.FieldResult.substr(0, kTicketNumberWidth));
    if (IntegerValueOf(number) < 1) {
      SoundBell(ctx);
      continue;
    }
    bool found = false;
    FindOpenTicket(ctx, number, found);
    if (!found) continue;
    ReadTicket(ctx, ctx.ticket.CurrentTicketRecord);
    // The customer by its exact code; refused when another station serves it.
    FindCustomer(ctx, ctx.ticket.CustomerCode, false, found, true);
    if (!found) continue;
    ShowExistingCustomer(ctx);
    return;
  }
}

bool AskAndShowTicket(Context& ctx) {
  ClearSet(ctx);
  AskTicket(ctx);
  if (ctx.screen.FieldResult == "ESC") {
    ClearSet(ctx);
    return false;
  }
  ShowTicketDetail(ctx, 1);
  return true;
}

void ShowTicketDetail(Context& ctx, int mode) {
  // 1. The history first.
  if (mode == 1) ShowTicketHistory(ctx, 1);
  // 2. The table and its title.
  TicketState& t = ctx.ticket;
  MenuState& m = ctx.menu;
  StartTable(m, kDetailRows, 6);
  m.MenuText[0][1] = "   " + Padded(DepartmentNameOf(ctx, t.DepartmentIndex + 1), kDepartmentNameWidth) +
                     "              # " + Padded(t.TicketNumber, kTicketNumberWidth) + "   ";
  // 3-5. The lines from the price file, then the totals.
  OpenCategoryFile(ctx, kCategoryFile);
  t.TicketPieces = 0;
  int quantities = 0;
  for (int slot = 1; slot <= kTicketItems; ++slot) {
    m.MenuText[slot][1] = DetailLine(ctx, t, slot, quantities);
    if (t.ItemTable[slot][ItemNumber] > 0) t.TicketPieces += t.ItemTable[slot][ItemPieces];
  }
  CloseCategoryFile(ctx, kCategoryFile);
  const TicketTotals totals = TotalTicket(ctx);
  // 6-7. The texts of the money.
  std::string discount(9, ' '), kind(9, ' '), taxLabel(3, ' '), tax(8, ' ');
  if (!totals.Discount.IsZero()) {
    const Decimal shown = -totals.Discount;
    discount = FormattedAmount(shown, 6, 2);
    kind = shown.IsNegative() ? "Discount" : "Surcharge";
  }
  if (!t.SalesTax.IsZero()) {
    taxLabel = "Tax";
    tax = FormattedAmount(t.SalesTax, 5, 2);
  }
  const std::string itemTotal = totals.ItemTotal.IsZero() ? std::string(8, ' ') : FormattedAmount(totals.ItemTotal, 5, 2);
  const std::string prepaid = FormattedAmount(t.PrepaidAmount, 5, 2);
  const std::string balance = FormattedAmount(t.TicketTotal + t.PrepaidAmount, 5, 2);
  // 8. The four rows under the lines.
  m.MenuText[11][1] = std::string(25, '-') + "Subtotal" + itemTotal + "-";
  m.MenuText[12][1] = Number(quantities, 4) + " Items     " + kind + discount + std::string(9, ' ');
  m.MenuText[13][1] = Number(t.TicketPieces, 4) + " Pcs                      " + taxLabel + tax + " ";
  m.MenuText[14][1] = "        Prepaid " + prepaid + "    Total" + balance + " ";
  // 9. Mode 1 draws it beside the history.
  if (mode != 1) return;
  m.MenuScreenColumn = 38;
  m.MenuStyle = 7;
  MenuSelect(ctx, 5);
}

void ShowTicketHistory(Context& ctx, int mode) {
  const TicketState& t = ctx.ticket;
  MenuState& m = ctx.menu;
  StartTable(m, kHistoryRows, mode != 0 ? 6 : 8);
  m.MenuStyle = 7;
  m.MenuScreenColumn = mode != 0 ? 2 : 24;
  m.MenuText[0][1] = " #" + Padded(t.TicketNumber, kTicketNumberWidth) + "     Date     Time  Opr ";
  m.MenuText[1][1] = "  Drop-In  " + StampText(ctx, t.DropInStamp) + "  " + OperatorShortName(ctx, t.DropInOperator);
  m.MenuText[2][1] =
      " Complete  " + StampText(ctx, t.CompleteStamp) + "  " + OperatorShortName(ctx, t.CompleteOperator);
  const bool dueSet = IntegerValueOf(Part(t.DueStamp, 4, 2)) != 0;
  m.MenuText[3][1] = "      Due  " + StampText(ctx, t.DueStamp).substr(0, 8) + "    " +
                     (dueSet ? HalfDayOf(t.DueStamp) : std::string(2, ' '));
  m.MenuText[4][1] = std::string(t.TicketStatus == kTicketVoided ? "  Void    " : "  Pick Up ") + " " +
                     StampText(ctx, t.CloseStamp) + "  " + OperatorShortName(ctx, t.CloseOperator);
  m.MenuText[5][1] = std::string(32, ' ');
  m.MenuText[6][1] = " Location   " + RightJustified(t.Location, 6);
  MenuSelect(ctx, 5);
  PrintAt(ctx, 25, 80, "");
}

}  // namespace tk
