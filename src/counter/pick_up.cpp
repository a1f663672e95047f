// PickUpTickets step by step: the entry and its menu, the customer pick-up, the selection
// screen with its keys (marks, undo, Pick Completes, pages, detail, save with payment), the
// commit that closes the marked tickets, and the location pick-up.
#include "counter/pick_up.h"

#include <vector>

#include "context/program_context.h"
#include "counter/customer_look_up.h"
#include "counter/payment.h"
#include "counter/posting.h"
#include "counter/ticket_detail.h"
#include "counter/ticket_lists.h"
#include "counter/ticket_lock.h"
#include "data/customer_record.h"
#include "data/index_layer.h"
#include "data/intent_log.h"
#include "data/record_fields.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "output/bin_requests.h"
#include "output/ticket_summary.h"
#include "platform/index_kit.h"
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

// Station switches of the pick-up (on: non-zero).
constexpr int kNoPrintFlag = 4;           // the print key is ignored
constexpr int kNoBinControllerFlag = 5;   // no "<*>=Get Bins", the key is ignored
constexpr int kNeverBillFlag = 9;         // only cash
constexpr int kCompleteAllFlag = 14;      // Pick Completes marks tickets without a location too
constexpr int kOneCustomerFlag = 15;      // back to the main menu after one customer
constexpr int kSkipMenuFlag = 24;         // straight to the customer prompt

constexpr int kPickUpActivity = 2;
constexpr const char* kTitle = "PICK-UP TICKETS";
constexpr const char* kNotice = " Pick-Up      <+>=Pick Completes        <->=Print     <*>=Get Bins   Inquire ";
constexpr const char* kNoticeWithoutBins =
    " Pick-Up      <+>=Pick Completes        <->=Print                    Inquire ";
constexpr const char* kLocationHeading = " Ticket  Department  Lctn     Cust Code1   Cust Code2    Pcs  Balance ";
constexpr const char* kPickupLocation = "Pickup";
// The pick-up's name in the intent log, and what the clerk is told when it could not be saved.
constexpr const char* kPickUpIntent = "Pick-Up";
constexpr const char* kPickUpDiskError = " * Disk Error - Pick-Up Not Saved * ";

// Kit codes of a disk that refuses writes.
bool IsDiskErrorCode(int code) { return code == index_code::kDiskFull || code == index_code::kWriteError; }
constexpr int kDetailSlot = 2;
constexpr int kLocationListRows = 15;
// A listed ticket whose customer is being served at another station: not picked up.
constexpr const char* kCustomerInUseRow = " IN USE   ";

bool On(const Context& ctx, int flag) { return ctx.config.StationFlags[flag] != 0; }

void ShowTitle(Context& ctx) { ShowHeader(ctx, "Daily Transactions", ctx.shell.ScreenTitle, ctx.shell.TodayText); }

// --- The selection screen ----------------------------------------------------------------

// What a pick-up keeps while its selection screen runs.
struct Selection {
  bool billingAllowed = false;
  bool billMode = false;
  std::string title;       // window title of the mode
  int page = 0, lastPage = 0;
  Decimal cashTotal, billTotal;
  int binsSent = 0;        // bin requests sent for this list
};

int RowOfLine(const Selection& s, int line) { return kListPageRows * s.page + line; }

// The sums of the balances of the cash and the billed rows, each rounded to cents.
void RecomputeTotals(Context& ctx, Selection& s) {
  s.cashTotal = Decimal();
  s.billTotal = Decimal();
  const TicketListState& l = ctx.ticketList;
  for (int r = 1; r <= l.TicketCount; ++r) {
    const TicketListRow& row = l.TicketList[r];
    if (row[ListMark] == kCashMark) s.cashTotal += Decimal::ValueOf(row[ListBalance]);
    if (row[ListMark] == kBillMark) s.billTotal += Decimal::ValueOf(row[ListBalance]);
  }
  std::string text;
  FormatAmount(text, 5, 2, s.cashTotal);
  FormatAmount(text, 5, 2, s.billTotal);
}

bool AnyMarked(const Context& ctx, const char* mark = nullptr) {
  const TicketListState& l = ctx.ticketList;
  for (int r = 1; r <= l.TicketCount; ++r) {
    const std::string& m = l.TicketList[r][ListMark];
    if (mark ? m == mark : !m.empty()) return true;
  }
  return false;
}

// Marks a row with the current mode.
void MarkRow(Context& ctx, const Selection& s, int row) {
  ctx.ticketList.TicketList[row][ListMark] = s.billMode && s.billingAllowed ? kBillMark : kCashMark;
}

// Steps 3.1-3.3: the page, the message bar, the notice and the prompt.
void ShowSelection(Context& ctx, const Selection& s) {
  std::string hint;
  ShowTicketPage(ctx, kOpenTicketStatus, s.page, s.lastPage, hint, 1);
  ctx.menu.MenuText[0][1] = s.title;
  std::string space;
  if (s.billingAllowed) space = s.billMode ? "<Space>=CASH Tickets     " : "<Space>=BILL Tickets     ";
  ShowMessage(ctx, hint + std::string(9, ' ') + space + "<Esc>=Undo");
  ShowNotice(ctx, "\x11" + std::string(On(ctx, kNoBinControllerFlag) ? kNoticeWithoutBins : kNotice) + "\x10");
  ShowPrompt(ctx, "Select Tickets with <Enter>, then press <Tab> to Save");
}

// Step 4: the last marked row in list order loses its mark; false when none is marked.
bool Undo(Context& ctx, Selection& s) {
  TicketListState& l = ctx.ticketList;
  for (int r = l.TicketCount; r >= 1; --r) {
    if (l.TicketList[r][ListMark].empty()) continue;
    l.TicketList[r][ListMark].clear();
    l.ListCursor = r;
    ctx.screen.FieldResult.clear();
    s.page = (r - 1) / kListPageRows;
    ctx.menu.MenuRow = (r - 1) % kListPageRows + 1;
    return true;
  }
  return false;
}

// Step 5: every ticket with a location (every ticket with StationFlags 14 on) marked; the
// page of the last marked row shown.
void PickCompletes(Context& ctx, Selection& s) {
  TicketListState& l = ctx.ticketList;
  int lastMarked = 0;
  for (int r = 1; r <= l.TicketCount; ++r) {
    ReadTicket(ctx, static_cast<int>(IntegerValueOf(l.TicketList[r][ListRecord])));
    if (Trim(ctx.ticket.Location).empty() && !On(ctx, kCompleteAllFlag)) continue;
    MarkRow(ctx, s, r);
    lastMarked = r;
  }
  if (lastMarked == 0) return;
  s.page = (lastMarked - 1) / kListPageRows;
  ctx.menu.MenuRow = (lastMarked - 1) % kListPageRows + 1;
  RecomputeTotals(ctx, s);
}

// A line chosen in column 1: marked, the cursor on the next row (the next page after the
// last line of a page; on the list's last row it stays).
void ChooseLine(Context& ctx, Selection& s, int line) {
  const int row = RowOfLine(s, line);
  if (row < 1 || row > ctx.ticketList.TicketCount) return;
  MarkRow(ctx, s, row);
  if (row == ctx.ticketList.TicketCount) return;
  if (line == kListPageRows) {
    ++s.page;
    ctx.menu.MenuRow = 1;
  } else {
    ctx.menu.MenuRow = line + 1;
  }
}

// A line chosen in column 2: the ticket in full until Enter, then the list as it was.
void ShowTicketInFull(Context& ctx, const Selection& s, int line) {
  const int row = RowOfLine(s, line);
  if (row < 1 || row > ctx.ticketList.TicketCount) return;
  const int menuRow = ctx.menu.MenuRow, menuColumn = ctx.menu.MenuColumn;
  SaveScreen(ctx, kDetailSlot, 2, 1, 21, kScreenColumns);
  const int record = static_cast<int>(IntegerValueOf(ctx.ticketList.TicketList[row][ListRecord]));
  ReadTicket(ctx, record);
  ctx.ticket.CurrentTicketRecord = record;
  ShowTicketDetail(ctx, 1);
  ShowPrompt(ctx, "PRESS <Enter>");
  ctx.screen.ExitKeys = "0004";
  InputField(ctx, 17, 24, "K", 1, 0);
  RestoreScreen(ctx, kDetailSlot);
  ctx.menu.MenuRow = menuRow;
  ctx.menu.MenuColumn = menuColumn;
}

// The bin request of the marked tickets (<*>), counting what was sent before for this list.
void RequestBins(Context& ctx, int& sent) {
  std::vector<int> selected;
  const TicketListState& l = ctx.ticketList;
  for (int r = 1; r <= l.TicketCount; ++r)
    if (!l.TicketList[r][ListMark].empty()) selected.push_back(static_cast<int>(IntegerValueOf(l.TicketList[r][ListRecord])));
  SendBinRequests(ctx, selected, sent);
}

// Step 6: payment for the cash rows, then the commit. "ESC" when nothing is marked or the
// clerk backed out of the payment, "OK" when the tickets were closed.
std::string Save(Context& ctx, Selection& s) {
  if (!AnyMarked(ctx)) return "ESC";
  TransactionState& x = ctx.transaction;
  for (;;) {
    // 2. Totals and fresh payment fields.
    RecomputeTotals(ctx, s);
    x.AmountTendered = Decimal();
    x.ChangeGiven = Decimal();
    x.PayMethod = "1";
    x.PayReference.clear();
    // 3. How the cash is paid.
    if (AnyMarked(ctx, kCashMark)) {
      ChoosePaymentMethod(ctx, s.cashTotal);
      if (ctx.screen.FieldResult == "ESC") return "ESC";
    }
    // 4. The money handed over; with billed rows alone only verify and finish.
    TakeTender(ctx, "Amount Tendered", s.cashTotal);
    if (ctx.screen.FieldResult == "ESC") {
      if (s.cashTotal > Decimal()) continue;
      return "ESC";
    }
    // 5. The tickets closed.
    ctx.ticketList.ListCursor = 1;
    CommitPickUps(ctx, 1);
    return ctx.screen.FieldResult == "ESC" ? "ESC" : "OK";
  }
}

// Step 3: the selection screen until it is left with Esc or a completed save.
void SelectTickets(Context& ctx) {
  Selection s;
  s.billingAllowed = !On(ctx, kNeverBillFlag) && Trim(ctx.customer.CustomerType) == "A";
  s.billMode = s.billingAllowed;
  s.title = s.billMode ? " BILL Tickets    " : " CASH Tickets    ";
  LocateListRow(ctx, s.lastPage, s.page);
  MenuState& m = ctx.menu;
  m.MenuColumn = 1;
  for (;;) {
    ShowSelection(ctx, s);
    RecomputeTotals(ctx, s);
    ctx.screen.ExitKeys = "12345078912";
    MenuSelect(ctx, 2);
    const std::string key = ctx.screen.FieldResult;
    const int line = m.MenuRow;
    if (key == "ESC") {
      if (m.MenuColumn == 2) {
        m.MenuColumn = 1;
        m.MenuRow = 1;
        continue;
      }
      if (!Undo(ctx, s)) return;
      continue;
    }
    if (key == "PLUS") {
      PickCompletes(ctx, s);
    } else if (key == "HYPHEN") {
      if (!On(ctx, kNoPrintFlag)) PrintTicketSummary(ctx);
    } else if (key == "STAR") {
      if (!On(ctx, kNoBinControllerFlag)) RequestBins(ctx, s.binsSent);
    } else if (key == "TAB") {
      if (Save(ctx, s) == "OK") return;
    } else if (key == "PGDN" || key == "PGUP") {
      const int next = s.page + (key == "PGDN" ? 1 : -1);
      if (next >= 0 && next <= s.lastPage) {
        s.page = next;
        m.MenuRow = 1;
      }
    } else if (key == "SPCBR") {
      if (s.billingAllowed) {
        s.billMode = !s.billMode;
        s.title = s.billMode ? "BILL Tickets     " : "CASH Tickets     ";
      }
    } else if (key == "0") {
      m.MenuColumn = 1;
      ChooseLine(ctx, s, kListPageRows);
    } else if (m.MenuColumn == 2) {
      ShowTicketInFull(ctx, s, line);
    } else {
      ChooseLine(ctx, s, line);
    }
  }
}

// --- The customer pick-up ----------------------------------------------------------------

// Step 2: customers found and served until Esc (flag 1 and StationFlags 15: one customer).
void CustomerPickUp(Context& ctx, int directEntry) {
  for (;;) {
    // 1. The customer and the open tickets.
    if (directEntry == 1) {
      SelectBoxStyle(ctx, 0);
      DrawCustomerBox(ctx);
      LoadCustomerTickets(ctx, kOpenTicketStatus);
      ctx.screen.FieldResult.clear();
    } else {
      FindCustomerTickets(ctx, kOpenTicketStatus);
    }
    // 2. Nothing to serve.
    if (ctx.screen.FieldResult == "ESC" || ctx.ticketList.TicketCount == 0) {
      ClearSet(ctx);
      return;
    }
    // 3. The selection screen; then the next customer, the previous one let go.
    SelectTickets(ctx);
    if (directEntry == 1 || On(ctx, kOneCustomerFlag)) return;
    ClearSet(ctx);
  }
}

// --- The commit --------------------------------------------------------------------------

// The ticket in memory is read again, under the record lock the caller holds, and is open.
bool StillOpen(Context& ctx, int record) {
  ReadTicket(ctx, record);
  ctx.ticket.CurrentTicketRecord = record;
  return ctx.ticket.TicketStatus == kTicketOpen;
}

void Report(Context& ctx, const std::string& message) {
  SoundBell(ctx);
  ShowMessage(ctx, message);
  WaitEsc(ctx);
}

// Step 2.5: keys 2, 1 and 3 of the ticket moved from status 1 to status 2, each logged in
// the pick-up's transaction (which puts back those moved when one cannot be). False then.
bool MoveKeysToPickedUp(Context& ctx, int record) { return MoveOpenTicketKeys(ctx, record, kTicketPickedUp); }

// Step 2.6: a billed ticket of an account customer added to the account's figures, on the
// customer's record as it is on file at that moment.
bool UpdateAccount(Context& ctx, const std::string& stamp) {
  const TicketState& t = ctx.ticket;
  return UpdateCustomer(ctx, ctx.customerLookUp.CurrentCustomerRecord, [&](CustomerRecord& c) {
    if (Trim(c.CustomerType) != "A") return;
    c.SalesToDate += t.TicketTotal + t.PrepaidAmount;
    c.PiecesToDate += Decimal::FromInteger(t.TicketPieces);
    c.LastVisit = stamp.substr(0, 6);
  });
}

// Step 2.1 for one marked row: its ticket locked and read again, since another station may
// have closed it meanwhile. True with the lock held and the ticket open; otherwise the lock
// is let go and the clerk told.
bool LockRow(Context& ctx, int record) {
  if (record <= 0) return false;
  int status = 0;
  LogRecord(ctx, status, kTicketMasterFile, record);
  LockSetWaiting(ctx, status);
  if (status == 0 && StillOpen(ctx, record)) return true;
  ClearRecord(ctx, status, kTicketMasterFile, record);
  Report(ctx, " * Ticket " + Trim(ctx.ticket.TicketNumber) + " Already Closed - Not Picked Up * ");
  return false;
}

// The customer of a ticket's code, read into memory; false when not on file.
bool ReadTicketCustomer(Context& ctx) {
  std::string code = ctx.ticket.CustomerCode;
  if (IsPositiveNumber(code.substr(0, 7))) code = Trim(code);
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "S", kCustomerMasterFile, code);
  if (ctx.index.IndexStatus != 0) return false;
  ctx.customerLookUp.CurrentCustomerRecord = ctx.index.IndexRecord;
  ReadCustomer(ctx, ctx.index.IndexRecord);
  return true;
}

// Steps 2.2-2.7 for one locked ticket, inside the pick-up's transaction: completed on the way
// when never racked, closed in its record, its keys moved, a billed ticket put on the
// account, its pick-up posted. False when any of it could not be written; failure is then
// what the clerk is told.
bool CloseTicket(Context& ctx, int record, const std::string& mark, const std::string& stamp, int mode,
                 std::string& failure) {
  failure = kPickUpDiskError;
  ctx.date.Stamp = stamp;
  ReadTicket(ctx, record);
  ctx.ticket.CurrentTicketRecord = record;
  // A location pick-up closes the tickets of several customers: each with its own.
  if (mode == 2 && !ReadTicketCustomer(ctx)) return false;
  TicketState& t = ctx.ticket;
  TransactionState& x = ctx.transaction;
  if (Decimal::ValueOf(t.CompleteStamp).IsZero()) {
    t.Location = kPickupLocation;
    t.CompleteStamp = stamp;
    x.TransactionCode = transaction_code::kRack;
    if (!PostTransaction(ctx)) return false;
    ctx.date.Stamp = stamp;
  }
  t.TicketStatus = kTicketPickedUp;
  t.CloseOperator = ctx.shell.OperatorId;
  t.CloseStamp = stamp;
  if (!WriteHeldTicket(ctx, record)) return false;
  if (!MoveKeysToPickedUp(ctx, record)) {
    // Keys that do not say what the record says are no disk error.
    if (!IsDiskErrorCode(ctx.index.IndexStatus))
      failure = " * Ticket " + Trim(t.TicketNumber) + " Keys Not Moved - Pick-Up Not Saved * ";
    return false;
  }
  if (mark == kBillMark && !UpdateAccount(ctx, stamp)) return false;
  ctx.date.Stamp = stamp;
  if (mode == 2) x.AmountTendered = t.TicketTotal;
  x.TransactionCode = mark == kCashMark ? transaction_code::kCashPickUp : transaction_code::kBilledPickUp;
  return PostTransaction(ctx);
}

// What the clerk is told when cash tickets paid for were not closed: their money is not
// kept, so it goes back to the customer (or, when what the shop owed on them was paid out
// in the change, it is collected from the customer).
std::string NotPickedUpMessage(const Decimal& notClosed) {
  const std::string amount = Trim(FormattedAmount(notClosed.Abs(), 7, 2));
  return notClosed.IsNegative() ? " * Tickets Not Picked Up - Collect " + amount + " From Customer * "
                                : " * Tickets Not Picked Up - Hand Back " + amount + " To Customer * ";
}

// --- The location pick-up ----------------------------------------------------------------

// Step 7.1: the warning screen.
void ShowLocationWarning(Context& ctx) {
  DrawTicketListFrame(ctx, kLocationHeading);
  ClearTicket(ctx);
  ShowAt(ctx, 7, 13, "                *** WARNING ***", 1);
  ShowAt(ctx, 8, 13, "All Tickets With Location Code Will Be Picked Up.", 1);
  ShowMessage(ctx, " <Esc> ");
}

// Step 7.2: the location, upper-cased; empty on Esc.
std::string AskLocation(Context& ctx) {
  for (;;) {
    ShowPrompt(ctx, "Enter Location Code");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 21, 24, "A", 6, 0);
    if (ctx.screen.FieldResult == "ESC") return "";
    const std::string location = UpperCase(Trim(ctx.screen.FieldResult));
    if (!location.empty()) return location;
  }
}

// Step 7.5: "Y", "N", or "ESC".
std::string AskPickUpThese(Context& ctx) {
  for (;;) {
    ShowMessage(ctx, " <Esc> ");
    ShowPrompt(ctx, "Pick Up These Tickets? (Y,N)");
    ctx.screen.ExitKeys = "1";
    InputField(ctx, 30, 24, "L", 1, 0);
    const std::string answer = UpperCase(ctx.screen.FieldResult);
    if (answer == "ESC" || answer == "Y" || answer == "N") return answer;
  }
}

// Step 7.7: every listed row whose customer is on file and free, closed together as one
// pick-up: whole, or none of it (the rows' marks are taken off again).
void PickUpListed(Context& ctx) {
  TicketListState& l = ctx.ticketList;
  TransactionState& x = ctx.transaction;
  const int count = l.TicketCount;
  std::vector<int> lockedCustomers;
  std::vector<int> marked;
  for (int i = 1; i <= count; ++i) {
    const int record = static_cast<int>(IntegerValueOf(l.TicketList[i][ListRecord]));
    if (record == 0) continue;
    ReadTicket(ctx, record);
    if (!ReadTicketCustomer(ctx)) continue;
    // The customer is changed too: its lock, as any transaction on a customer takes it,
    // without waiting; a customer being served at another station keeps its tickets.
    const int customerRecord = ctx.customerLookUp.CurrentCustomerRecord;
    if (std::find(lockedCustomers.begin(), lockedCustomers.end(), customerRecord) == lockedCustomers.end()) {
      int status = 0;
      LogRecord(ctx, status, kCustomerMasterFile, customerRecord);
      LockSet(ctx, status, 0);
      if (status != 0) {
        ClearRecord(ctx, status, kCustomerMasterFile, customerRecord);
        ShowAt(ctx, i + 5, 36, kCustomerInUseRow, 2);
        continue;
      }
      lockedCustomers.push_back(customerRecord);
    }
    if (Trim(ctx.customer.CustomerType) == "C") {
      ShowAt(ctx, i + 5, 36, " CASHED   ", 2);
      l.TicketList[i][ListMark] = kCashMark;
    } else {
      ShowAt(ctx, i + 5, 36, " BILLED   ", 4);
      l.TicketList[i][ListMark] = kBillMark;
    }
    marked.push_back(i);
  }
  if (!marked.empty()) {
    x.ChangeGiven = Decimal();
    x.PayMethod = "1";
    x.PayReference.clear();
    l.ListCursor = 1;
    l.TicketCount = count;
    CommitPickUps(ctx, 2);
    if (ctx.screen.FieldResult == "ESC") {
      for (int i : marked) {
        ShowAt(ctx, i + 5, 36, std::string(10, ' '), 2);
        l.TicketList[i][ListMark].clear();
      }
    }
  }
  for (int customerRecord : lockedCustomers) {
    int status = 0;
    ClearRecord(ctx, status, kCustomerMasterFile, customerRecord);
  }
  l.TicketCount = count;
}

}  // namespace

void PickUpTickets(Context& ctx, int directEntry) {
  // 1. Title and activity.
  ctx.shell.ScreenTitle = kTitle;
  ctx.shell.ActivityCode = kPickUpActivity;
  ShowTitle(ctx);
  // 2. Straight to the customer.
  if (directEntry == 1 || On(ctx, kSkipMenuFlag)) {
    CustomerPickUp(ctx, directEntry);
    return;
  }
  // 3. The pick-up menu.
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, "Select Pick-Up");
  LineMenu(ctx, "Pick-Up Tickets    " + std::string(6, ' '),
           {"1  For a Customer  " + std::string(6, ' '), "2  By Location Code" + std::string(6, ' ')}, 5, 0, 2, 23, 12, 2);
  if (ctx.menu.MenuRow == 1) CustomerPickUp(ctx, 0);
  if (ctx.menu.MenuRow == 2) PickUpByLocation(ctx);
}

void CommitPickUps(Context& ctx, int mode) {
  // 1. One stamp for the whole commit.
  Now(ctx);
  const std::string stamp = ctx.date.Stamp;
  // 2.1 Every marked row from the cursor on locked and read again; the balances of the cash
  // rows that could not be (another station closed the ticket meanwhile, say) summed.
  TicketListState& l = ctx.ticketList;
  struct Held {
    int record;
    std::string mark;
  };
  std::vector<Held> held;
  Decimal notClosed, cashTaken;
  for (int r = std::max(l.ListCursor, 1); r <= l.TicketCount; ++r) {
    const TicketListRow row = l.TicketList[r];
    if (row[ListMark].empty()) continue;
    const Decimal balance = row[ListMark] == kCashMark ? Decimal::ValueOf(row[ListBalance]) : Decimal();
    cashTaken += balance;
    const int record = static_cast<int>(IntegerValueOf(row[ListRecord]));
    if (LockRow(ctx, record))
      held.push_back({record, row[ListMark]});
    else
      notClosed += balance;
  }
  // The change posted is the tender less what the closed tickets came to, the same on every
  // posting of the commit. A location pick-up takes each ticket's total.
  TransactionState& x = ctx.transaction;
  if (mode == 1) x.ChangeGiven = (x.ChangeGiven + notClosed).Round(2);
  // 2.2-2.7 The tickets closed and posted as one transaction: whole, or none of it.
  bool whole = true;
  std::string failure = kPickUpDiskError;
  if (!held.empty()) {
    whole = BeginIntent(ctx, kPickUpIntent);
    for (const Held& h : held) {
      if (!whole) break;
      whole = CloseTicket(ctx, h.record, h.mark, stamp, mode, failure);
    }
    if (whole) {
      whole = CommitIntent(ctx);
      if (!whole) failure = kPickUpDiskError;
    } else {
      UndoIntent(ctx);
    }
  }
  int status = 0;
  for (const Held& h : held) ClearRecord(ctx, status, kTicketMasterFile, h.record);
  ctx.date.Stamp = stamp;
  if (!whole) {
    // Nothing of it is kept: every ticket stays open, and the money taken goes back.
    Report(ctx, failure);
    if (mode == 1 && !cashTaken.IsZero()) Report(ctx, NotPickedUpMessage(cashTaken));
    ctx.screen.FieldResult = "ESC";
    return;
  }
  // The money taken for the tickets not closed is the customer's again.
  if (mode == 1 && !notClosed.IsZero()) Report(ctx, NotPickedUpMessage(notClosed));
  // 3. Done.
  ctx.screen.FieldResult = "OK";
}

void PickUpByLocation(Context& ctx) {
  for (;;) {
    // 1-2. The warning and the location.
    ShowLocationWarning(ctx);
    const std::string location = AskLocation(ctx);
    if (location.empty()) return;
    std::string start = "1";
    for (;;) {
      // 3. The next page of the location's open tickets.
      TicketListState& l = ctx.ticketList;
      l.TicketList.assign(kLocationListRows + 1, TicketListRow{});
      l.TicketCount = 0;
      ListTicketRange(ctx, kOpenTicketStatus, 2, location, start);
      // 4. None.
      if (l.TicketCount == 0) {
        ShowMessage(ctx, " * No More Tickets - End of File Encountered * ");
        WaitEsc(ctx);
        break;
      }
      // 5-7. Picked up or not; the next page while the numbers last.
      const std::string answer = AskPickUpThese(ctx);
      if (answer == "ESC") break;
      if (answer == "Y") PickUpListed(ctx);
      if (start.empty()) break;
    }
  }
}

}  // namespace tk
