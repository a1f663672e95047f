// Prepay and void, read top-down as their steps. The void rewrites the ticket with status 3,
// moves its three keys to the void range and posts it; a prepayment taken on the day of
// the drop-in is posted back out of the day's takings.
#include "counter/prepay_void.h"

#include <string>

#include "counter/customer_look_up.h"
#include "counter/posting.h"
#include "counter/ticket_detail.h"
#include "counter/ticket_lock.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/program_context.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "devices/station.h"
#include "ui/date_time.h"
#include "ui/field_input.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr const char* kVoidPrepayReference = "*VOID PREPAY*";
constexpr const char* kCashMethod = "1";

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

// The prepayment of a ticket voided on its drop-in day, posted back out: pieces, tax and
// the money turned negative in memory, paid back in cash.
void PostPrepaymentBack(Context& ctx) {
  TicketState& t = ctx.ticket;
  TransactionState& x = ctx.transaction;
  t.TicketPieces = -t.TicketPieces;
  t.SalesTax = -t.SalesTax;
  t.PrepaidAmount = t.PrepaidAmount.Abs();
  x.AmountTendered = -t.PrepaidAmount;
  x.ChangeGiven = Decimal();
  x.PayMethod = kCashMethod;
  x.PayReference = kVoidPrepayReference;
  x.TransactionCode = transaction_code::kPrepayment;
  PostTransaction(ctx);
}

}  // namespace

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
    if (!t.PrepaidAmount.IsZero()) {
      ctx.customer.SalesToDate += t.PrepaidAmount;
      WriteCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord);
    }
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

void PrepayTickets(Context&, int, int) {}

}  // namespace tk
