// CashDrawer step by step: the exchange menu, the amount, the check number and name or the
// reference, then the posting and the drawer. The exchange rides on the current ticket's
// fields (no ticket is read or written) and the payment fields.
#include "counter/cash_drawer.h"

#include <array>
#include <vector>

#include "context/program_context.h"
#include "counter/posting.h"
#include "data/intent_log.h"
#include "data/transaction_record.h"
#include "output/cash_drawer_kick.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

namespace {

enum Exchange { kMakeChange = 1, kAddCash = 2, kRemoveCash = 3, kRefund = 4, kCashCheck = 5 };
constexpr std::array<const char*, 5> kExchangeLines = {"1  Make Change", "2  Add Cash   ", "3  Remove Cash",
                                                       "4  Refund     ", "5  Cash Check "};
constexpr int kCheckNumberWidth = 16;
// The exchange's name in the intent log, and what the clerk is told when it is not saved.
constexpr const char* kExchangeIntent = "Drawer Exchange";
constexpr const char* kExchangeDiskError = " * Disk Error - Exchange Not Saved * ";

// The posting of the exchange, whole or not at all.
bool PostExchange(Context& ctx) {
  if (!BeginIntent(ctx, kExchangeIntent)) return false;
  if (!PostTransaction(ctx)) {
    UndoIntent(ctx);
    return false;
  }
  return CommitIntent(ctx);
}

// Step 1: the exchange chosen, 0 on Esc.
int ChooseExchange(Context& ctx) {
  std::vector<std::string> lines;
  for (const char* line : kExchangeLines) lines.push_back(std::string(line) + std::string(5, ' '));
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "Select Drawer Exchange");
  LineMenu(ctx, "Cash Drawer   " + std::string(5, ' '), lines, 5, 0, 2, 22, 8, 2);
  return ctx.menu.MenuRow;
}

// One prompt and its field on the prompt line; false on Esc. An empty answer is asked again
// when required.
bool Ask(Context& ctx, const char* prompt, int column, const char* type, int length, int decimals, bool required,
         std::string& answer) {
  for (;;) {
    ShowMessage(ctx, "<Esc>");
    ShowPrompt(ctx, prompt);
    ctx.screen.ExitKeys = "1";
    InputField(ctx, column, 24, type, length, decimals);
    if (ctx.screen.FieldResult == "ESC") return false;
    answer = ctx.screen.FieldResult;
    if (!required || !Trim(answer).empty()) return true;
  }
}

// Step 6: the check cashed, its number and the name on it; false when the clerk backs out
// to the amount.
bool AskCheck(Context& ctx) {
  TicketState& t = ctx.ticket;
  TransactionState& x = ctx.transaction;
  x.ChangeGiven = t.TicketTotal;
  t.TicketTotal = Decimal();
  for (;;) {
    std::string number, name;
    if (!Ask(ctx, "CHECK #", 9, "A", kCheckNumberWidth, 0, true, number)) return false;
    x.PayReference = RightJustified(number, kCheckNumberWidth);
    if (!Ask(ctx, "NAME ON CHECK?", 17, "A", 10, 0, true, name)) continue;
    t.NameKey = name;
    return true;
  }
}

// Steps 2-7 for one exchange; false when the clerk backs out to the menu.
bool TakeExchange(Context& ctx, int exchange) {
  TicketState& t = ctx.ticket;
  TransactionState& x = ctx.transaction;
  for (;;) {
    // 2. The exchange in the ticket and payment fields.
    x.PayMethod = std::to_string(exchange);
    t.DepartmentIndex = exchange;
    t.TicketNumber = std::to_string(exchange);
    t.TicketTotal = Decimal();
    x.PayReference.clear();
    x.AmountTendered = Decimal();  // nothing is tendered in an exchange
    x.ChangeGiven = Decimal();
    t.NameKey.clear();
    // 3. The amount.
    std::string amount;
    if (!Ask(ctx, "AMOUNT $", 10, "PF", 5, 2, false, amount)) return false;
    // 4. Change made moves no money in or out.
    if (exchange == kMakeChange) {
      x.PayReference = "CHANGE MADE $" + amount;
      return true;
    }
    // 5-7. The others, by amount and reference.
    t.TicketTotal = Decimal::ValueOf(amount);
    if (exchange == kCashCheck) {
      if (AskCheck(ctx)) return true;
      continue;
    }
    std::string reference;
    if (!Ask(ctx, "REFERENCE", 11, "A", 20, 0, true, reference)) continue;
    if (exchange == kRemoveCash || exchange == kRefund) t.TicketTotal = -t.TicketTotal;
    x.PayReference = reference;
    return true;
  }
}

}  // namespace

void CashDrawer(Context& ctx) {
  for (;;) {
    const int exchange = ChooseExchange(ctx);
    if (exchange < kMakeChange || exchange > kCashCheck) return;
    if (!TakeExchange(ctx, exchange)) continue;
    // 8. The exchange is posted as one logged transaction, its key and record together;
    // the drawer opens only once it is saved, so no money moves that the day does not show.
    ctx.transaction.TransactionCode = transaction_code::kDrawerExchange;
    Now(ctx);
    if (!PostExchange(ctx)) {
      SoundBell(ctx);
      ShowMessage(ctx, kExchangeDiskError);
      WaitEsc(ctx);
      return;
    }
    OpenCashDrawer(ctx);
    return;
  }
}

}  // namespace tk
