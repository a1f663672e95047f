// Prepay and void, read top-down as their steps. The void rewrites the ticket with status 3,
// moves its three keys to the void range and posts it; a prepayment taken on the day of
// the drop-in is posted back out of the day's takings. Each is one logged transaction:
// the tickets, their keys, the postings and the customer's sales whole, or none of them.
#include "counter/prepay_void.h"

#include <algorithm>
#include <string>
#include <vector>

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "counter/payment.h"
#include "counter/posting.h"
#include "counter/ticket_detail.h"
#include "counter/ticket_lock.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "platform/sequential_file.h"
#include "station/station.h"
#include "text/format_amount.h"
#include "text/text_justify.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "values/dec4.h"

namespace tk {

namespace {

constexpr const char* kCashMethod = "1";
constexpr const char* kPrepayListTitle =
    "   Ticket   Department      Location   Pieces  Sales Tax      Total    ";
constexpr int kPrepayListRows = 10;
constexpr int kPaymentDigits = 5;
constexpr int kCents = 2;
constexpr const char* kVoidIntent = "Void";
constexpr const char* kVoidDiskError = " * Disk Error - Void Not Saved * ";
constexpr const char* kPrepayIntent = "Prepayment";
constexpr const char* kPrepayDiskError = " * Disk Error - Prepayment Not Saved * ";

void ReportDiskError(Context& ctx, const char* message) {
  SoundBell(ctx);
  ShowMessage(ctx, message);
  WaitEsc(ctx);
}

// Ends an open transaction: committed when everything in it was written, otherwise undone.
// True only when it is whole on the disk.
bool EndIntent(Context& ctx, bool written) {
  if (written) return CommitIntent(ctx);
  UndoIntent(ctx);
  return false;
}

// Whether an amount keeps its exact value in a dec4 field.
bool StoredExactly(const Decimal& value) { return FitsDec4(value) && RoundToDec4(value) == value; }

// --- Prepayment ------------------------------------------------------------------------

// Record numbers of rows 1 to count of the drop-in's list.
std::vector<int> DropInRecords(Context& ctx, int count) {
  const std::vector<std::string>& list = ctx.dropIn.DropInList;
  std::vector<int> records;
  for (int row = 1; row <= count && row < static_cast<int>(list.size()); ++row)
    records.push_back(static_cast<int>(IntegerValueOf(list[static_cast<size_t>(row)])));
  return records;
}

// A line of the prepay list for the current ticket.
std::string PrepayLine(Context& ctx) {
  const TicketState& t = ctx.ticket;
  const int department = t.DepartmentIndex + 1;
  const std::string name =
      department >= 1 && department <= kDepartments ? ctx.departments.DepartmentName[department] : "";
  return RightJustified(Trim(t.TicketNumber), 9) + "   " + LeftJustified(name, 16) +
         RightJustified(Trim(t.Location), 10) + RightJustified(std::to_string(t.TicketPieces), 7) + "   " +
         FormattedAmount(t.SalesTax, kPaymentDigits, kCents) + "   " +
         FormattedAmount(t.TicketTotal, kPaymentDigits, kCents);
}

// Whether a payment may be taken: the amounts it changes keep their exact stored value.
using PaymentCheck = bool (*)(Context& ctx, const Decimal& payment);

bool DropInPaymentFits(Context& ctx, const Decimal& payment) {
  return StoredExactly(ctx.customer.SalesToDate + payment);
}

// From the Helpers menu a payment may also take back money, but never more than was prepaid.
bool TicketPaymentFits(Context& ctx, const Decimal& payment) {
  const Decimal prepaid = ctx.ticket.PrepaidAmount - payment;
  return !(prepaid > Decimal()) && StoredExactly(prepaid) && DropInPaymentFits(ctx, payment);
}

// "PAYMENT? $$": Enter alone takes the balance due. A payment above the balance, or one the
// records could not hold, sounds the bell and is asked again. False on Esc.
bool AskPayment(Context& ctx, const Decimal& balance, const std::string& type, PaymentCheck fits,
                Decimal& payment) {
  for (;;) {
    payment = Decimal();
    ShowMessage(ctx, "<Enter>=Balance Due" + balance.ToNumberText() + "          <Esc>" + std::string(25, ' '));
    ShowPrompt(ctx, "PAYMENT? $$");
    ctx.screen.ExitKeys = "1004";
    InputField(ctx, 13, 24, type, kPaymentDigits, kCents);
    const std::string typed = ctx.screen.FieldResult;
    if (typed == "ESC") return false;
    payment = typed == "CR" ? balance : Decimal::ValueOf(typed);
    if (payment <= balance && fits(ctx, payment)) return true;
    SoundBell(ctx);
  }
}

// The payment method and the tender; Esc at the tender asks the method again. False on Esc
// at the method.
bool PaymentDialogue(Context& ctx, Decimal& payment) {
  std::string text;
  FormatAmount(text, kPaymentDigits, kCents, payment);
  TransactionState& x = ctx.transaction;
  for (;;) {
    x.AmountTendered = Decimal();
    x.ChangeGiven = Decimal();
    x.PayMethod = kCashMethod;
    x.PayReference.clear();
    ChoosePaymentMethod(ctx, payment);
    if (ctx.screen.FieldResult == "ESC") return false;
    TakeTender(ctx, "Amount Tendered", payment);
    if (ctx.screen.FieldResult != "ESC") return true;
  }
}

// The payment added to the customer's sales to date, on the record as it is on file now:
// another station may have changed it since the customer was read. False when it could
// not be written.
bool AddToSales(Context& ctx, const Decimal& amount) {
  if (amount.IsZero()) return true;
  return UpdateCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord,
                        [&](CustomerRecord& c) { c.SalesToDate += amount; });
}

// Each ticket's share of the payment written and posted, in the drop-in's order, then the
// customer's sales, inside the prepayment's transaction. False when any of it failed.
bool SpreadPayment(Context& ctx, const std::vector<int>& records, const std::vector<int>& held) {
  PrepayState& p = ctx.prepay;
  TicketState& t = ctx.ticket;
  for (const int record : records) {
    if (std::find(held.begin(), held.end(), record) == held.end()) continue;
    ReadTicket(ctx, record);
    t.CurrentTicketRecord = record;
    Decimal share = t.TicketTotal;
    if (share > p.Remaining) share = p.Remaining;
    p.Remaining -= share;
    t.PrepaidAmount = -share.Round(kCents);
    if (!WriteHeldTicket(ctx, record)) return false;
    ctx.transaction.TransactionCode = transaction_code::kPrepayment;
    if (!PostTransaction(ctx)) return false;
  }
  // What went on the tickets counts as the customer's sales.
  return AddToSales(ctx, p.Payment - p.Remaining);
}

// After a drop-in: one payment over the drop-in's tickets in order, each prepaid up to its
// total; every ticket is posted, also one that received nothing.
void PrepayDropIn(Context& ctx, int ticketCount) {
  ctx.shell.ActivityCode = 1;
  ctx.shell.ScreenTitle = "PREPAY DROP INS";
  ShowHeader(ctx, "Daily Transactions", ctx.shell.ScreenTitle, ctx.shell.TodayText);
  // 2-4. The list, the payment and its dialogue.
  ShowPrepayList(ctx, ticketCount);
  PrepayState& p = ctx.prepay;
  do {
    if (!AskPayment(ctx, p.ListTotal, "PF", DropInPaymentFits, p.Payment)) {
      ctx.screen.FieldResult = "ESC";
      return;
    }
    // Nothing paid: no payment dialogue, and nothing posted or counted in the takings.
    if (p.Payment.IsZero()) {
      ctx.screen.FieldResult.clear();
      return;
    }
  } while (!PaymentDialogue(ctx, p.Payment));
  // 5-7. The payment spread and the customer's sales, as one transaction. Every ticket's
  // lock first, in record order; a ticket closed at another station meanwhile gets nothing.
  p.Remaining = p.Payment;
  Now(ctx);
  const std::vector<int> records = DropInRecords(ctx, ticketCount);
  std::vector<int> ordered = records;
  std::sort(ordered.begin(), ordered.end());
  ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
  std::vector<int> held;
  for (const int record : ordered)
    if (LockOpenTicket(ctx, record)) held.push_back(record);
  bool saved = true;
  if (!held.empty()) saved = BeginIntent(ctx, kPrepayIntent) && EndIntent(ctx, SpreadPayment(ctx, records, held));
  for (const int record : held) ReleaseTicketLock(ctx, record);
  // Nothing of it kept: the tickets stay as they were, and the drop-in goes on without it.
  if (!saved) ReportDiskError(ctx, kPrepayDiskError);
  ctx.screen.FieldResult.clear();
}

// The Helpers payment on the locked ticket at record: its prepaid amount, the customer's
// sales and the posting of this payment alone, inside the prepayment's transaction.
bool SaveTicketPayment(Context& ctx, int record) {
  TicketState& t = ctx.ticket;
  PrepayState& p = ctx.prepay;
  ReadTicket(ctx, record);
  t.CurrentTicketRecord = record;
  t.PrepaidAmount -= p.Payment;
  if (!WriteHeldTicket(ctx, record) || !AddToSales(ctx, p.Payment)) return false;
  // The posted amount is -PrepaidAmount, so the ticket's earlier prepayments are left out.
  Now(ctx);
  t.PrepaidAmount = -p.Payment;
  ctx.transaction.TransactionCode = transaction_code::kPrepayment;
  return PostTransaction(ctx);
}

// From the Helpers menu: one ticket paid on (or paid back), ticket after ticket until Esc.
void PrepayOneTicket(Context& ctx) {
  TicketState& t = ctx.ticket;
  PrepayState& p = ctx.prepay;
  for (;;) {
    // 1-2. The ticket asked for and shown.
    ClearSet(ctx);
    AskTicket(ctx);
    if (ctx.screen.FieldResult == "ESC") break;
    ShowTicketDetail(ctx, 0);
    ctx.menu.MenuStyle = 8;
    ctx.menu.MenuScreenColumn = 2;
    MenuSelect(ctx, 5);
    const Decimal balance = t.PrepaidAmount + t.TicketTotal;
    // 3-4. The payment (negative: money paid back) and its dialogue; Esc asks for a ticket.
    bool paid = false;
    while (AskPayment(ctx, balance, "F", TicketPaymentFits, p.Payment))
      if ((paid = PaymentDialogue(ctx, p.Payment))) break;
    if (!paid) continue;
    // 5-7. The ticket read again under its lock, unless another station closed it; the
    // payment saved whole or not at all, the lock let go before the clerk is told.
    const int record = t.CurrentTicketRecord;
    if (!LockOpenTicket(ctx, record)) break;
    const bool saved = BeginIntent(ctx, kPrepayIntent) && EndIntent(ctx, SaveTicketPayment(ctx, record));
    ReleaseTicketLock(ctx, record);
    if (!saved) ReportDiskError(ctx, kPrepayDiskError);
    ctx.screen.FieldResult.clear();
    break;
  }
  ClearSet(ctx);
}

// --- Void ------------------------------------------------------------------------------

bool DroppedInToday(Context& ctx) { return ctx.ticket.DropInStamp.substr(0, 6) == ctx.date.Stamp.substr(0, 6); }

// "VERIFY VOID, Press <+>": true on <+>, false on Esc; other keys are not taken.
bool VerifyVoid(Context& ctx) {
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "VERIFY VOID, Press <+>");
  for (;;) {
    ctx.screen.ExitKeys = "12";
    InputField(ctx, 24, 24, "K", 1, 0);
    if (ctx.screen.FieldResult == "ESC") return false;
    if (ctx.screen.FieldResult == "PLUS") return true;
  }
}

// Keys 2, 1 and 3 of the open ticket at record moved to status 3, each logged in the
// void's transaction; the ticket stays in its record. False when one cannot be.
bool MoveToVoidKeys(Context& ctx, int record) { return MoveOpenTicketKeys(ctx, record, kTicketVoided); }

// The prepayment of a ticket voided on its drop-in day, posted back out: pieces and the
// money turned negative in memory (the tax part follows the money's sign), paid back in cash.
bool PostPrepaymentBack(Context& ctx) {
  TicketState& t = ctx.ticket;
  TransactionState& x = ctx.transaction;
  t.TicketPieces = -t.TicketPieces;
  t.PrepaidAmount = t.PrepaidAmount.Abs();
  x.AmountTendered = -t.PrepaidAmount;
  x.ChangeGiven = Decimal();
  x.PayMethod = kCashMethod;
  x.PayReference = kVoidPrepayReference;
  x.TransactionCode = transaction_code::kPrepayment;
  return PostTransaction(ctx);
}

// Steps 3-8 on the locked, open ticket at record inside the void's transaction: status 3
// and the close stamp written, the keys moved, a prepayment off the customer's sales, the
// void posted and, from the Helpers menu, a prepayment of today posted back. False when
// any of it could not be written.
bool SaveVoid(Context& ctx, int record, int origin) {
  TicketState& t = ctx.ticket;
  Now(ctx);
  t.CloseStamp = ctx.date.Stamp;
  t.TicketStatus = kTicketVoided;
  t.CloseOperator = ctx.shell.OperatorId;
  if (!WriteHeldTicket(ctx, record) || !MoveToVoidKeys(ctx, record)) return false;
  if (!t.PrepaidAmount.IsZero() && !AddToSales(ctx, t.PrepaidAmount)) return false;
  ctx.transaction.TransactionCode = transaction_code::kVoid;
  if (!PostTransaction(ctx)) return false;
  if (origin != 0 || t.PrepaidAmount.IsZero() || !DroppedInToday(ctx)) return true;
  return PostPrepaymentBack(ctx);
}

}  // namespace

void PrepayTickets(Context& ctx, int origin, int ticketCount) {
  if (origin == 0)
    PrepayOneTicket(ctx);
  else
    PrepayDropIn(ctx, ticketCount);
}

void ShowPrepayList(Context& ctx, int ticketCount) {
  ClearWindow(ctx, 6, 1, 21, kScreenColumns);
  MenuState& m = ctx.menu;
  m.Reset();
  m.MenuText[0][1] = kPrepayListTitle;
  PrepayState& p = ctx.prepay;
  p.ListPieces = 0;
  p.ListTax = Decimal();
  p.ListTotal = Decimal();
  const std::vector<int> records = DropInRecords(ctx, ticketCount);
  for (size_t i = 0; i < records.size(); ++i) {
    ReadTicket(ctx, records[i]);
    m.MenuText[i + 1][1] = PrepayLine(ctx);
    p.ListPieces += ctx.ticket.TicketPieces;
    p.ListTax += ctx.ticket.SalesTax;
    p.ListTotal += ctx.ticket.TicketTotal;
  }
  const int rows = std::max(static_cast<int>(records.size()), 1);
  m.MenuFirstRow = m.MenuTopRow = m.MenuRow = 1;
  m.MenuLastRow = rows;
  m.MenuBottomRow = std::min(rows, kPrepayListRows);
  m.MenuPaging = 1;
  m.MenuSpacing = 1;
  m.MenuStyle = 9;
  m.MenuTopLine = 8;
  m.MenuScreenColumn = 5;
  MenuSelect(ctx, 5);
}

void VoidTicket(Context& ctx, int origin) {
  TicketState& t = ctx.ticket;
  for (;;) {
    // 1. From the Helpers menu the ticket is asked for, shown and verified.
    if (origin == 0) {
      ClearSet(ctx);
      AskTicket(ctx);
      if (ctx.screen.FieldResult == "ESC") {
        ClearSet(ctx);
        return;
      }
      ShowTicketDetail(ctx, 1);
      if (!VerifyVoid(ctx)) continue;
    }
    // 2. The ticket read again under its lock, with its keys as they are.
    const int record = t.CurrentTicketRecord;
    if (!LockOpenTicket(ctx, record)) {
      if (origin == 0) ClearSet(ctx);
      ctx.screen.FieldResult = "ESC";
      return;
    }
    ReadTicket(ctx, record);
    t.CurrentTicketRecord = record;
    // 3-8. The void saved whole or not at all; the lock let go before the clerk is told.
    const bool saved = BeginIntent(ctx, kVoidIntent) && EndIntent(ctx, SaveVoid(ctx, record, origin));
    ReleaseTicketLock(ctx, record);
    if (!saved) {
      // The ticket stays open as it is on file.
      ReadTicket(ctx, record);
      t.CurrentTicketRecord = record;
      ReportDiskError(ctx, kVoidDiskError);
      if (origin == 0) ClearSet(ctx);
      ctx.screen.FieldResult = "ESC";
      return;
    }
    ctx.screen.FieldResult.clear();
    // 9.
    if (origin == 0) ClearSet(ctx);
    return;
  }
}

}  // namespace tk
