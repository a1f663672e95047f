// The demo tickets: each one's lines priced from the shop's own price book, totalled, keyed and
// written as a saved drop-in is (InsertTicket), then its history posted with PostTransaction at
// the moments it records, so the daily transaction file tells the same story as the tickets.
#include "demo_tickets.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "context/program_context.h"
#include "counter/posting.h"
#include "data/categories.h"
#include "data/configuration.h"
#include "data/customer_record.h"
#include "data/departments.h"
#include "data/index_layer.h"
#include "data/ticket_record.h"
#include "data/ticket_totals.h"
#include "data/transaction_record.h"
#include "platform/program_end.h"
#include "shell/start_up.h"
#include "ui/date_time.h"

namespace tk {

namespace {

// A moment of a ticket's history: days from today (negative: before), the time, the operator.
// An operator of 0 means the moment never came.
struct DemoMoment {
  int day = 0, hour = 0, minute = 0, operatorId = 0;
};

// A garment line: the department and category it comes from, its item, quantity, colour and
// pattern codes. Department 0 ends the lines.
struct DemoLine {
  int department = 0, category = 0, item = 0, quantity = 0, colour = 0, pattern = 0;
};

struct DemoTicket {
  const char* number;
  int department;
  const char* customerCode;
  DemoMoment dropIn;
  int dueDay, dueHour;
  std::array<DemoLine, 5> lines;
  const char* location = "";  // hung on the rack at completed
  DemoMoment completed;
  const char* prepaid = "";   // paid in advance at prepaidAt
  DemoMoment prepaidAt;
  int closedStatus = 0;       // picked up or voided at closed
  DemoMoment closed;
};

// Colour and pattern codes the lines use.
constexpr int kBlue = 2, kRed = 5, kBrown = 7, kWhite = 10, kGrey = 11, kBlack = 12;
constexpr int kStripes = 2, kPrint = 3, kPlaid = 4;

// Ticket numbers stay below the departments' counters (1001, 7001, 8001), so the counter never
// hands out one of them again. 908 is open in dry cleaning and, typed by hand, in wedding gowns.
constexpr DemoTicket kDemoTickets[] = {
    {.number = "901", .department = 1, .customerCode = "5550199ONM", .dropIn = {-2, 9, 15, 1},
     .dueDay = 0, .dueHour = 17,
     .lines = {{{1, 1, 1, 1, kBlue, kStripes}, {1, 2, 1, 2, kGrey, 0}, {1, 3, 4, 1, kWhite, 0},
                {2, 1, 1, 3, kWhite, 0}}}},
    {.number = "902", .department = 2, .customerCode = "5550123SJA", .dropIn = {-1, 10, 40, 2},
     .dueDay = 1, .dueHour = 8,
     .lines = {{{2, 1, 1, 5, kWhite, 0}, {2, 1, 4, 2, kBlue, 0}, {2, 1, 3, 1, kWhite, 0}}}},
    {.number = "903", .department = 5, .customerCode = "5550145VDB", .dropIn = {0, 8, 5, 3},
     .dueDay = 3, .dueHour = 12,
     .lines = {{{5, 1, 2, 1, kWhite, 0}, {5, 1, 6, 2, kWhite, 0}, {1, 8, 1, 1, 0, 0}}}},
    {.number = "904", .department = 1, .customerCode = "5550178DLR", .dropIn = {-3, 16, 30, 1},
     .dueDay = -1, .dueHour = 17,
     .lines = {{{1, 3, 1, 1, kRed, kPrint}, {1, 3, 2, 1, kBlack, 0}, {1, 8, 3, 1, 0, 0}}},
     .location = "A12", .completed = {-1, 15, 10, 2}},
    {.number = "905", .department = 1, .customerCode = "5551234WGR", .dropIn = {-1, 11, 20, 1},
     .dueDay = 2, .dueHour = 17,
     .lines = {{{1, 4, 1, 1, kBrown, 0}, {1, 4, 5, 1, kRed, kPlaid}, {1, 8, 2, 1, 0, 0}}},
     .prepaid = "10", .prepaidAt = {-1, 11, 24, 1}},
    {.number = "906", .department = 2, .customerCode = "NGUYEN LIN", .dropIn = {-4, 9, 5, 2},
     .dueDay = -2, .dueHour = 17,
     .lines = {{{2, 1, 1, 4, kWhite, 0}, {2, 3, 1, 1, kWhite, 0}}},
     .location = "B3", .completed = {-2, 14, 0, 3},
     .closedStatus = kTicketPickedUp, .closed = {-1, 17, 45, 1}},
    {.number = "907", .department = 3, .customerCode = "5558877BHE", .dropIn = {-2, 13, 0, 2},
     .dueDay = 5, .dueHour = 17,
     .lines = {{{3, 1, 1, 2, kGrey, 0}, {3, 3, 1, 1, kGrey, 0}}},
     .closedStatus = kTicketVoided, .closed = {-2, 13, 10, 3}},
    {.number = "908", .department = 1, .customerCode = "5553030PRV", .dropIn = {0, 7, 50, 1},
     .dueDay = 1, .dueHour = 17,
     .lines = {{{1, 1, 3, 1, kGrey, 0}, {1, 2, 1, 1, kBlack, 0}}}},
    {.number = "908", .department = 9, .customerCode = "5550123SJA", .dropIn = {-1, 15, 0, 3},
     .dueDay = 7, .dueHour = 12,
     .lines = {{{9, 1, 1, 1, kWhite, 0}, {9, 1, 3, 1, kWhite, 0}}}},
};

// The station the demo history was recorded at.
constexpr const char* kDemoStation = " 1";
// How the prepayment and the pick-up were paid: cash.
constexpr const char* kCash = "1";

std::string TwoDigits(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// MMDDYY of the day so many days after today.
std::string DateAfter(const ClockReading& today, int days) {
  using namespace std::chrono;
  const year_month_day date{sys_days{year{today.year} / today.month / today.day} + std::chrono::days{days}};
  return TwoDigits(static_cast<int>(static_cast<unsigned>(date.month()))) +
         TwoDigits(static_cast<int>(static_cast<unsigned>(date.day()))) + TwoDigits(static_cast<int>(date.year()));
}

// The stamp of a moment; a moment later today than now is taken as now.
std::string StampOf(const ClockReading& now, const DemoMoment& m) {
  const bool later = m.day == 0 && m.hour * 60 + m.minute > now.hour * 60 + now.minute;
  return DateAfter(now, m.day) + TwoDigits(later ? now.hour : m.hour) + TwoDigits(later ? now.minute : m.minute);
}

bool Happened(const DemoMoment& m) { return m.operatorId != 0; }

// Reads the customer of a code into the current customer; its record number, 0 when not on file.
int ReadCustomerOf(Context& ctx, const std::string& code) {
  ctx.index.IndexKeyNumber = "1";
  KeyedCommand(ctx, "S", kCustomerMasterFile, code);
  if (ctx.index.IndexStatus != 0) return 0;
  const int record = ctx.index.IndexRecord;
  ReadCustomer(ctx, record);
  return record;
}

// A line in a slot of the current ticket, as item entry puts it there: pieces and price from
// the price book, or the rate of a discount or surcharge item. False for an item not on sale.
bool PutLine(Context& ctx, int slot, const DemoLine& line) {
  CategoryItems items;
  ReadCategoryInto(ctx, kCategoryFile, CategoryRecordNumber(line.department, line.category), items);
  if (line.item < 1 || line.item > kCategoryItems || items.ItemNames[line.item].find_first_not_of(' ') == std::string::npos)
    return false;
  PutItemLine(ctx.ticket, slot, line.department, line.category, line.item, items.ItemPieceCounts[line.item],
              items.ItemPrices[line.item], line.quantity, line.colour, line.pattern);
  return true;
}

// The current ticket as it stands now, totalled for its customer as the drop-in saved it.
bool BuildTicket(Context& ctx, const ClockReading& today, const DemoTicket& d, std::string& error) {
  ClearTicket(ctx);
  TicketState& t = ctx.ticket;
  const CustomerRecord& c = ctx.customer;
  t.TicketStatus = d.closedStatus != 0 ? d.closedStatus : kTicketOpen;
  t.CustomerCode = c.CustomerCode;
  MakeNameKey(c.LastName, c.FirstName, t.NameKey);
  t.TicketNumber = d.number;
  t.DepartmentIndex = d.department - 1;
  t.DropInStamp = StampOf(today, d.dropIn);
  t.DropInOperator = d.dropIn.operatorId;
  t.DueStamp = DateAfter(today, d.dueDay) + TwoDigits(d.dueHour);
  t.DiscountRate = Decimal::FromInteger(1);
  for (size_t i = 0; i < d.lines.size() && d.lines[i].department != 0; ++i) {
    if (!PutLine(ctx, static_cast<int>(i) + 1, d.lines[i])) {
      error = std::string("demo ticket ") + d.number + ": line " + std::to_string(i + 1) + " names no item";
      return false;
    }
  }
  t.TicketPieces = SumItemPieces(t);
  TotalTicket(ctx);
  if (Happened(d.completed)) {
    t.Location = d.location;
    t.CompleteStamp = StampOf(today, d.completed);
    t.CompleteOperator = d.completed.operatorId;
  }
  if (*d.prepaid) t.PrepaidAmount = -*Decimal::Parse(d.prepaid);
  if (Happened(d.closed)) {
    t.CloseStamp = StampOf(today, d.closed);
    t.CloseOperator = d.closed.operatorId;
  }
  return true;
}

// Posts the current ticket with a transaction code at a moment, paid with an amount (0: none).
bool Post(Context& ctx, const ClockReading& today, const char* code, const DemoMoment& at, const Decimal& paid) {
  TransactionState& x = ctx.transaction;
  x = TransactionState{};
  x.TransactionCode = code;
  if (!paid.IsZero()) {
    x.PayMethod = kCash;
    x.AmountTendered = paid;
  }
  ctx.date.Stamp = StampOf(today, at);
  ctx.shell.OperatorId = at.operatorId;
  return PostTransaction(ctx);
}

// The postings of a ticket's history, each with the ticket as it stood then; the ticket in
// memory is as it stands now at the end.
bool PostHistory(Context& ctx, const ClockReading& today, const DemoTicket& d, int customerRecord) {
  TicketState& t = ctx.ticket;
  const TicketState now = t;
  const TicketState blank;
  t.TicketStatus = kTicketOpen;
  t.Location = blank.Location;
  t.CompleteStamp = blank.CompleteStamp;
  t.CompleteOperator = blank.CompleteOperator;
  t.PrepaidAmount = blank.PrepaidAmount;
  t.CloseStamp = blank.CloseStamp;
  t.CloseOperator = blank.CloseOperator;
  bool ok = Post(ctx, today, transaction_code::kDropIn, d.dropIn, Decimal());
  if (ok && !now.PrepaidAmount.IsZero()) {
    t.PrepaidAmount = now.PrepaidAmount;
    ok = Post(ctx, today, transaction_code::kPrepayment, d.prepaidAt, -now.PrepaidAmount);
    // The prepayment counts in the customer's sales to date.
    if (ok) {
      ReadCustomer(ctx, customerRecord);
      ctx.customer.SalesToDate = ctx.customer.SalesToDate - now.PrepaidAmount;
      ok = WriteCustomer(ctx, customerRecord);
    }
  }
  if (ok && Happened(d.completed)) {
    t.Location = now.Location;
    t.CompleteStamp = now.CompleteStamp;
    t.CompleteOperator = now.CompleteOperator;
    ok = Post(ctx, today, transaction_code::kRack, d.completed, Decimal());
  }
  if (ok && Happened(d.closed)) {
    t.TicketStatus = now.TicketStatus;
    t.CloseStamp = now.CloseStamp;
    t.CloseOperator = now.CloseOperator;
    if (now.TicketStatus == kTicketPickedUp)
      ok = Post(ctx, today, transaction_code::kCashPickUp, d.closed, now.TicketTotal + now.PrepaidAmount);
    else
      ok = Post(ctx, today, transaction_code::kVoid, d.closed, Decimal());
  }
  return ok;
}

bool WriteTickets(Context& ctx, std::string& error) {
  const ClockReading today = ctx.os.clock->Now();
  OpenCategoryFile(ctx, kCategoryFile);
  bool ok = true;
  for (const DemoTicket& d : kDemoTickets) {
    const int customerRecord = ReadCustomerOf(ctx, d.customerCode);
    if (customerRecord == 0) {
      error = std::string("demo ticket ") + d.number + ": no customer " + d.customerCode;
      ok = false;
    }
    ok = ok && BuildTicket(ctx, today, d, error);
    if (ok && !InsertTicket(ctx)) {
      error = std::string("cannot write demo ticket ") + d.number + " (index status " +
              std::to_string(ctx.index.IndexStatus) + ")";
      ok = false;
    }
    if (ok && !PostHistory(ctx, today, d, customerRecord)) {
      error = std::string("cannot post the history of demo ticket ") + d.number;
      ok = false;
    }
    if (!ok) break;
  }
  CloseCategoryFile(ctx, kCategoryFile);
  return ok;
}

}  // namespace

bool WriteDemoTickets(Context& ctx, std::string& error) {
  try {
    ctx.config.ConfigurationTable[7] = kDemoStation;
    LoadDepartments(ctx);
    OpenTicketMaster(ctx);
    OpenCustomerMaster(ctx);
    const bool ok = WriteTickets(ctx, error);
    CloseFiles(ctx);
    return ok;
  } catch (const ProgramEnd& end) {
    // A message the counter would have shown on its screen.
    error = "demo tickets: " + end.message;
    return false;
  }
}

}  // namespace tk
