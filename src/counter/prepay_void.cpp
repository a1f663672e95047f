// Prepay and void, read top-down as their steps. The void rewrites the ticket with status 3,
// moves its three keys to the void range and posts it; a prepayment taken on the day of
// the drop-in is posted back out of the day's takings.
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
// another station may have changed it since the customer was read.
void AddToSales(Context& ctx, const Decimal& amount) {
  if (amount.IsZero()) return;
  UpdateCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord, [&](CustomerRecord& c) { c.SalesToDate += amount; });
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
  // 5-6. The payment spread; a ticket closed at another station meanwhile gets nothing.
  p.Remaining = p.Payment;
  Now(ctx);
  TicketState& t = ctx.ticket;
  for (const int record : DropInRecords(ctx, ticketCount)) {
    if (!LockOpenTicket(ctx, record)) continue;
    ReadTicket(ctx, record);
    t.CurrentTicketRecord = record;
    Decimal share = t.TicketTotal;
    if (share > p.Remaining) share = p.Remaining;
    p.Remaining -= share;
    t.PrepaidAmount = -share.Round(kCents);
    WriteTicket(ctx, record);
    ctx.transaction.TransactionCode = transaction_code::kPrepayment;
    PostTransaction(ctx);
  }
  // 7. What went on the tickets counts as the customer's sales.
  AddToSales(ctx, p.Payment - p.Remaining);
  ctx.screen.FieldResult.clear();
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
    // 5. The ticket read again under its lock, unless another station closed it.
    const int record = t.CurrentTicketRecord;
    if (!LockOpenTicket(ctx, record)) break;
    ReadTicket(ctx, record);
    t.PrepaidAmount -= p.Payment;
    WriteTicket(ctx, record);
    // 6-7. The customer's sales and the posting of this payment: the posted amount is
    // -PrepaidAmount, so the ticket's earlier prepayments are left out of it.
    AddToSales(ctx, p.Payment);
    Now(ctx);
    t.PrepaidAmount = -p.Payment;
    ctx.transaction.TransactionCode = transaction_code::kPrepayment;
    PostTransaction(ctx);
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

// The keys of the ticket written at record moved from its old status to status 3: the old
// keys deleted, the new ones inserted and the ticket written where the insert put it. No
// other station inserts a ticket while this one holds the ticket-number lock, so when the
// insert gives another record number the old one is still free, and the copy of the ticket
// left there is cleared: the ticket stays in one record, the one its keys point at.
void MoveToVoidKeys(Context& ctx, int record, const std::string& oldKeys) {
  TicketState& t = ctx.ticket;
  int status = 0;
  LogRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
  LockSetWaiting(ctx, status);
  ctx.index.IndexRecord = record;
  KeyedCommand(ctx, "D", kTicketMasterFile, oldKeys);
  if (ctx.index.IndexStatus == 0) {
    BuildTicketKeys(ctx, 0, kTicketVoided, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
    KeyedCommand(ctx, "I", kTicketMasterFile, t.TicketKey);
    if (ctx.index.IndexStatus == 0) {
      const int moved = ctx.index.IndexRecord;
      WriteTicket(ctx, moved);
      if (moved != record)
        WriteRecordUnderLock(ctx, kTicketMasterFile, record, std::string(kTicketRecordLength, '\0'), record);
      t.CurrentTicketRecord = moved;
    }
  }
  ClearRecord(ctx, status, kDepartmentFile, kTicketCounterRecord);
}

// The prepayment of a ticket voided on its drop-in day, posted back out: pieces and the
// money turned negative in memory (the tax part follows the money's sign), paid back in cash.
void PostPrepaymentBack(Context& ctx) {
  TicketState& t = ctx.ticket;
  TransactionState& x = ctx.transaction;
  t.TicketPieces = -t.TicketPieces;
  t.PrepaidAmount = t.PrepaidAmount.Abs();
  x.AmountTendered = -t.PrepaidAmount;
  x.ChangeGiven = Decimal();
  x.PayMethod = kCashMethod;
  x.PayReference = kVoidPrepayReference;
  x.TransactionCode = transaction_code::kPrepayment;
  PostTransaction(ctx);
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
    BuildTicketKeys(ctx, 0, t.TicketStatus, t.CustomerCode, t.TicketNumber, t.NameKey, t.DepartmentIndex);
    const std::string oldKeys = t.TicketKey;
    // 3. Status 3 and the close stamp, written where the ticket is.
    Now(ctx);
    t.CloseStamp = ctx.date.Stamp;
    t.TicketStatus = kTicketVoided;
    t.CloseOperator = ctx.shell.OperatorId;
    WriteTicket(ctx, record);
    // 4. The keys moved to the void range.
    MoveToVoidKeys(ctx, record, oldKeys);
    // 5. A prepayment comes off the customer's sales.
    if (!t.PrepaidAmount.IsZero()) AddToSales(ctx, t.PrepaidAmount);
    // 6-7. The void posted; the drop-in's void ends here.
    ctx.transaction.TransactionCode = transaction_code::kVoid;
    PostTransaction(ctx);
    ctx.screen.FieldResult.clear();
    if (origin != 0) return;
    // 8. A prepayment of today taken back out of the day's takings.
    if (!t.PrepaidAmount.IsZero() && DroppedInToday(ctx)) PostPrepaymentBack(ctx);
    // 9.
    ClearSet(ctx);
    return;
  }
}

}  // namespace tk
