// Adjust ticket items, read top-down as its steps: the pass over the ticket's lines with the
// quantity and price of each line changed in a box beside the detail window, the save
// question and the reprint question, then under the ticket's lock the rewrite, the price
// change file and the posting of the differences as one logged transaction.
#include "counter/adjust.h"

#include <array>

#include "context/program_context.h"
#include "counter/posting.h"
#include "counter/ticket_detail.h"
#include "counter/ticket_lock.h"
#include "data/categories.h"
#include "data/intent_log.h"
#include "data/price_changes.h"
#include "data/ticket_record.h"
#include "data/ticket_totals.h"
#include "data/transaction_record.h"
#include "output/ticket_printing.h"
#include "platform/sequential_file.h"
#include "station/station.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kDetailColumn = 28;
// The line chosen must stand out: normal lines bright, the current one in reverse video.
constexpr int kDetailStyle = 6;
// The line choice ends on Esc, "+", "*", Enter, "-", the arrows, Tab and PgUp/PgDn.
constexpr const char* kLineChoiceKeys = "1234507891";
constexpr const char* kSaveHint = "   <Tab>=Save       ";
constexpr const char* kYesNo = " <Y>=Yes, <N>=No ";
constexpr int kCents = 2;
// The adjustment's name in the intent log, and what the clerk is told when it is not saved.
constexpr const char* kAdjustIntent = "Adjust";
constexpr const char* kAdjustDiskError = " * Disk Error - Adjustment Not Saved * ";

// The box of one line's changes, left of the detail window.
constexpr int kBoxTop = 8, kBoxLeft = 2, kBoxBottom = 12, kBoxRight = 26;
constexpr int kItemsRow = 9, kPriceRow = 11, kLabelColumn = 4, kFieldColumn = 11, kPiecesColumn = 16;
constexpr int kQuantityLength = 3;
constexpr int kPriceDigits = 5;

// The differences of one pass, all starting at 0: of the whole ticket, and per line; and the
// ticket's totals before the pass, which its totals after are posted against.
struct AdjustPass {
  int pieces = 0;
  Decimal price;
  TicketTotals before;
  std::array<int, kTicketItems + 1> linePieces{};
  std::array<Decimal, kTicketItems + 1> linePrice{};
  std::array<int, kTicketItems + 1> lineCategory{};

  bool Changed() const { return pieces != 0 || !price.IsZero(); }
};

enum class PassEnd { kSave, kEsc };

// The detail table of the ticket, drawn at column 28 for the line choice.
void ShowAdjustDetail(Context& ctx) {
  ShowTicketDetail(ctx, 0);
  ctx.menu.MenuScreenColumn = kDetailColumn;
  ctx.menu.MenuStyle = kDetailStyle;
  MenuSelect(ctx, 5);
}

bool HasLines(const TicketRecord& t) {
  for (int line = 1; line <= kTicketItems; ++line)
    if (t.ItemTable[line][ItemNumber] > 0) return true;
  return false;
}

// A one-letter answer, "Y" or "N", asked until it is one of them.
std::string AskYesNo(Context& ctx, const std::string& question, int column) {
  for (;;) {
    ShowMessage(ctx, kYesNo);
    ShowPrompt(ctx, question);
    InputField(ctx, column, 24, "L", 1, 0);
    const std::string answer = UpperCase(ctx.screen.FieldResult);
    if (answer == "Y" || answer == "N") return answer;
    SoundBell(ctx);
  }
}

// Whether the ticket still fits its record with a line's new pieces and price.
bool FitsWithLine(Context& ctx, int line, int pieces, const Decimal& price) {
  TicketRecord changed = ctx.ticket;
  changed.ItemTable[line][ItemPieces] = pieces;
  changed.ItemPrice[line] = price;
  return TicketFitsRecord(ctx, changed, ctx.customer.TaxCode);
}

// The new pieces of a line: asked when the line has a quantity; Enter keeps them. False on Esc.
bool AskPieces(Context& ctx, int quantity, int piecesPerUnit, int& pieces) {
  if (quantity == 0) return true;
  ShowMessage(ctx, "<Enter>=No Change" + std::string(20, ' ') + "<Esc>");
  ShowPrompt(ctx, "The Number of Line Items");
  ShowAt(ctx, kItemsRow, kLabelColumn, "Items:", 1);
  ctx.screen.ExitKeys = "1";
  InputField(ctx, kFieldColumn, kItemsRow, "PI", kQuantityLength, 0);
  const std::string typed = ctx.screen.FieldResult;
  if (typed == "ESC") return false;
  if (!typed.empty()) {
    const int count = static_cast<int>(IntegerValueOf(typed));
    pieces = piecesPerUnit == 0 ? count : count * piecesPerUnit;
  }
  ShowAt(ctx, kItemsRow, kPiecesColumn, RightJustified(std::to_string(pieces), 5) + " Pcs", 1);
  return true;
}

// The new price of a line: Enter keeps it; a price the record could not hold sounds the
// bell and is asked again. False on Esc.
bool AskPrice(Context& ctx, int line, int pieces, Decimal& price) {
  for (;;) {
    ShowMessage(ctx, "<Enter>=No Change           <Esc>");
    ShowPrompt(ctx, "Enter New Sales Price");
    ShowAt(ctx, kPriceRow, kLabelColumn, "Price:", 1);
    ctx.screen.ExitKeys = "1";
    InputField(ctx, kFieldColumn, kPriceRow, "F", kPriceDigits, kCents);
    const std::string typed = ctx.screen.FieldResult;
    if (typed == "ESC") return false;
    const Decimal typedPrice = typed.empty() ? price : Decimal::ValueOf(typed);
    if (FitsWithLine(ctx, line, pieces, typedPrice)) {
      price = typedPrice;
      return true;
    }
    SoundBell(ctx);
  }
}

// Changes the quantity and price of one line and adds its differences to the pass.
void AdjustLine(Context& ctx, AdjustPass& pass, int line) {
  TicketState& t = ctx.ticket;
  auto& row = t.ItemTable[line];
  // 1. The item's pieces per unit; a rate item cannot be adjusted.
  const int category = CategoryRecordNumber(row[ItemDepartment], row[CategoryNumber]);
  CategoryItems items;
  ReadCategoryInto(ctx, kCategoryFile, category, items);
  const int item = row[ItemNumber] <= kCategoryItems ? row[ItemNumber] : 0;
  const int piecesPerUnit = item ? items.ItemPieceCounts[item] : 0;
  if (piecesPerUnit < 0) return;
  const int oldPieces = row[ItemPieces];
  const Decimal oldPrice = t.ItemPrice[line];
  const int quantity = piecesPerUnit == 0 ? oldPieces : oldPieces / piecesPerUnit;
  int pieces = oldPieces;
  Decimal price = oldPrice;
  // 2-4. The box, the quantity, the price; Esc at the price asks the quantity again.
  for (;;) {
    SelectBoxStyle(ctx, 0);
    DrawBox(ctx, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, 0);
    pieces = oldPieces;
    if (!AskPieces(ctx, quantity, piecesPerUnit, pieces)) {
      ClearWindow(ctx, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight);
      return;
    }
    price = oldPrice;
    if (AskPrice(ctx, line, pieces, price)) break;
  }
  // 5-7. The differences, and the line's new values. The discount and the tax are not
  // summed line by line: they are the change of the ticket's own totals, worked out at save.
  pass.price += price - oldPrice;
  pass.pieces += pieces - oldPieces;
  pass.linePrice[line] += price - oldPrice;
  pass.linePieces[line] += pieces - oldPieces;
  pass.lineCategory[line] = category;
  t.ItemPrice[line] = price;
  row[ItemPieces] = pieces;
  // 8. The ticket shown again with its new totals.
  ClearWindow(ctx, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight);
  CloseCategoryFile(ctx, kCategoryFile);
  ShowAdjustDetail(ctx);
  OpenCategoryFile(ctx, kCategoryFile);
}

// The line choice: lines are adjusted until Esc or Tab; Tab saves once something changed.
PassEnd RunAdjustmentPass(Context& ctx, AdjustPass& pass) {
  int current = 1;
  for (;;) {
    // 1. The lines offered; a ticket without lines has nothing to adjust.
    ShowAt(ctx, 25, 1, "Select line Item to Adjust", 1);
    if (!HasLines(ctx.ticket)) return PassEnd::kEsc;
    // 2. Lines chosen and adjusted until Esc or Tab.
    std::string ended;
    for (;;) {
      ShowMessage(ctx, std::string(pass.Changed() ? kSaveHint : "") + "<Esc>");
      ShowAt(ctx, 25, 1, "Select line Item to Adjust", 1);
      ctx.menu.MenuRow = current;
      ctx.screen.ExitKeys = kLineChoiceKeys;
      MenuSelect(ctx, 2);
      ended = ctx.screen.FieldResult;
      if (ended == "ESC" || ended == "TAB") break;
      const int line = ended == "0" ? 10 : ctx.menu.MenuRow;
      if (line < 1 || line > kTicketItems || ctx.ticket.ItemTable[line][ItemNumber] <= 0) continue;
      current = line;
      AdjustLine(ctx, pass, line);
    }
    // 3. Nothing changed: Tab offers the lines again, Esc leaves. Changes: Tab saves, Esc asks.
    if (!pass.Changed()) {
      if (ended == "ESC") return PassEnd::kEsc;
      continue;
    }
    if (ended == "TAB") return PassEnd::kSave;
    if (AskYesNo(ctx, "Save Changes?", 16) == "N") return PassEnd::kEsc;
  }
}

bool DroppedInToday(Context& ctx) {
  Now(ctx);
  return ctx.ticket.DropInStamp.substr(0, 6) == ctx.date.Stamp.substr(0, 6);
}

// The differences of every changed line added to its category's record; false when one
// could not be written.
bool RecordPriceChanges(Context& ctx, const AdjustPass& pass) {
  if (DroppedInToday(ctx)) return true;
  if (!OpenPriceChangeFile(ctx)) return true;
  bool all = true;
  for (int line = 1; line <= kTicketItems && all; ++line) {
    if (pass.linePieces[line] == 0 && pass.linePrice[line].IsZero()) continue;
    all = RecordPriceChange(ctx, pass.lineCategory[line], pass.linePrice[line], pass.linePieces[line]);
  }
  ClosePriceChangeFile(ctx);
  return all;
}

// The differences posted as a type "4" transaction of the ticket: its totals after the pass
// less its totals before, as its department's rate gives them, so that the drop-in's posting
// and those of its adjustments add up to the totals the ticket holds.
bool PostDifferences(Context& ctx, const AdjustPass& pass) {
  TicketState& t = ctx.ticket;
  const TicketTotals after = ComputeTicketTotals(ctx, t, ctx.customer.TaxCode);
  t.TicketPieces = pass.pieces;
  t.DiscountRate = pass.before.Discount - after.Discount;
  t.SalesTax = after.SalesTax - pass.before.SalesTax;
  t.TicketTotal = after.TicketTotal - pass.before.TicketTotal;
  Now(ctx);
  ctx.transaction.TransactionCode = transaction_code::kAdjust;
  return PostTransaction(ctx);
}

// With the ticket's lock held: the ticket read again (another station may have racked or
// prepaid it since it was chosen), the pass's differences applied to its lines, and the
// ticket, the price changes and the posting saved as one logged transaction. False when
// any of it could not be written: nothing of it is kept then.
bool SaveAdjustment(Context& ctx, AdjustPass& pass, int record) {
  TicketState& t = ctx.ticket;
  ReadTicket(ctx, record);
  t.CurrentTicketRecord = record;
  pass.before = ComputeTicketTotals(ctx, t, ctx.customer.TaxCode);
  t.TicketPieces = 0;
  for (int line = 1; line <= kTicketItems; ++line) {
    t.ItemTable[line][ItemPieces] += pass.linePieces[line];
    t.ItemPrice[line] += pass.linePrice[line];
    if (t.ItemTable[line][ItemNumber] > 0) t.TicketPieces += t.ItemTable[line][ItemPieces];
  }
  TotalTicket(ctx);
  if (!BeginIntent(ctx, kAdjustIntent)) return false;
  const bool whole = WriteHeldTicket(ctx, record) && RecordPriceChanges(ctx, pass) && PostDifferences(ctx, pass);
  if (!whole) {
    UndoIntent(ctx);
    return false;
  }
  return CommitIntent(ctx);
}

}  // namespace

void Adjust(Context& ctx) {
  for (;;) {
    // 1. A ticket chosen by number, its customer locked; Esc ends the helper.
    ClearSet(ctx);
    AskTicket(ctx);
    if (ctx.screen.FieldResult == "ESC") break;
    AdjustCurrentTicket(ctx);
  }
  ClearSet(ctx);
}

bool AdjustCurrentTicket(Context& ctx) {
  // 2. The detail window beside the customer box.
  ShowAdjustDetail(ctx);
  // 3-4. The adjustment pass over the lines, with the category file open.
  AdjustPass pass;
  pass.before = ComputeTicketTotals(ctx, ctx.ticket, ctx.customer.TaxCode);
  OpenCategoryFile(ctx, kCategoryFile);
  const PassEnd end = RunAdjustmentPass(ctx, pass);
  CloseCategoryFile(ctx, kCategoryFile);
  if (end == PassEnd::kEsc) return false;
  // 5. A ticket another station closed meanwhile is told at once; otherwise the reprint
  // question, unless the station never prints tickets, asked with no lock held so that no
  // other station waits on the clerk's answer.
  const int record = ctx.ticket.CurrentTicketRecord;
  if (!LockOpenTicket(ctx, record)) return false;
  ReleaseTicketLock(ctx, record);
  std::string reprint = "N";
  if (ctx.config.StationFlags[12] == 0) reprint = AskYesNo(ctx, "Reprint This Ticket?", 22);
  // 6. Unless closed since, the ticket rewritten, the price changes and the differences
  // posted, whole or not at all; the lock is let go before anything can wait for the clerk.
  if (!LockOpenTicket(ctx, record)) return false;
  const bool saved = SaveAdjustment(ctx, pass, record);
  ReleaseTicketLock(ctx, record);
  // 7. The ticket as saved (or as it stayed), read again; printed when asked for.
  ReadTicket(ctx, record);
  ctx.ticket.CurrentTicketRecord = record;
  if (!saved) {
    SoundBell(ctx);
    ShowMessage(ctx, kAdjustDiskError);
    WaitEsc(ctx);
    return false;
  }
  if (reprint == "Y") PrintTicket(ctx, 1);
  return true;
}

}  // namespace tk
