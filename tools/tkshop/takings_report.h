// tkshop takings: what the counter sold, took and moved through the drawer over a day or a
// range of days, worked out from the postings of the daily transaction file, for the owner
// to count each drawer against: sales, tax and pieces by department; payments by method
// with prepayments, their reversals and short tenders; the drawer exchanges and the cash
// and checks each drawer should hold; the same per station and per operator. Over a range
// of days the tickets closed in it are added from the ticket master and the journal.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_dates.h"
#include "data/journal_record.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"
#include "values/money.h"

namespace tk {

// A count and an amount.
struct Tally {
  int count = 0;
  Decimal amount;
  void Add(const Decimal& value) {
    ++count;
    amount += value;
  }
};

// Postings of one kind in a department: how many, their pieces, their money before tax
// (posted amount less its tax part), their tax and their posted amount.
struct SalesTally {
  int count = 0;
  int pieces = 0;
  Decimal net, tax, total;
  void Add(const TransactionRecord& posting);
};

// The sales of a department: tickets dropped in, adjusted and voided.
struct DepartmentSales {
  SalesTally dropIns, adjustments, voids;
  // The drop-ins' money before tax split into items less discounts plus surcharges (a
  // discount as a negative amount). A drop-in whose split cannot be told has its money
  // under items and is counted in unsplit.
  Decimal items, discounts, surcharges;
  int unsplit = 0;
  // Drop-ins and adjustments less voids.
  int Pieces() const { return dropIns.pieces + adjustments.pieces - voids.pieces; }
  Decimal Net() const { return dropIns.net + adjustments.net - voids.net; }
  Decimal Tax() const { return dropIns.tax + adjustments.tax - voids.tax; }
};

// The money of one payment method.
struct MethodTakings {
  Tally pickUps;      // tickets picked up and paid: their balances
  Tally prepayments;  // tickets paid on in advance
  Tally paidBack;     // prepayments paid back from Prepay (negative)
  Tally takenBack;    // prepayments of tickets voided on their drop-in day, taken back (negative)
  Tally shorts;       // short tenders: what the customers handed over less than was due
  Tally handed;       // what customers handed over (before change)
  // The money taken: the balances and prepayments less what was paid back and not handed over.
  Decimal Taken() const {
    return pickUps.amount + prepayments.amount + paidBack.amount + takenBack.amount - shorts.amount;
  }
};

// A payment whose tender was less than was due (a negative change): not money taken.
struct ShortTender {
  std::string stamp, station, customerCode, method;
  int operatorId = 0;
  bool prepayment = false;
  std::vector<std::string> tickets;
  Decimal due, tendered, shortBy;
};

// What one station or one operator did.
struct TakerTotals {
  Decimal taken;        // money taken, every method
  Tally billed;         // tickets charged to accounts
  Decimal cash;         // the cash its drawer should hold beyond the float (an operator: moved)
  Decimal checks;       // the checks its drawer should hold
};

// The tickets of a department closed in a range, from the ticket master and the journal.
struct ClosedTickets {
  Tally pickedUp, voided;   // amounts: the tickets' totals
  Decimal pickedUpTax, prepaid;
  int fromJournal = 0;
};

struct Takings {
  CalendarDay from, to;
  int postings = 0;
  std::set<long> daysPosted;                   // serials of the days with postings
  std::map<int, DepartmentSales> sales;        // by department index
  std::map<std::string, MethodTakings> methods;  // "1" cash, "2" check, "3" card, others as posted
  Tally billed;                                // picked up and charged to accounts
  Tally changeGiven;                           // change handed back in cash
  Tally cashPaidBack;                          // cash paid back: prepayments paid or taken back
  Tally exchanges[6];                          // 1 Make Change .. 5 Cash Check (0 unused)
  std::vector<ShortTender> shortTenders;
  std::map<std::string, TakerTotals> stations;  // by station number
  std::map<int, TakerTotals> operators;         // by operator number
  std::map<int, ClosedTickets> closed;          // by department index, when closed tickets were added
  bool closedAdded = false;

  // The money of a payment method ("1" cash, "2" check, "3" card); nothing when none was posted.
  MethodTakings Method(const std::string& method) const {
    auto it = methods.find(method);
    return it == methods.end() ? MethodTakings{} : it->second;
  }
  // All departments together.
  DepartmentSales AllSales() const;
  // Money taken by every method, and charged.
  Decimal Taken() const;
  // The cash the drawers should hold beyond their float, and the checks.
  Decimal DrawerCash() const;
  Decimal DrawerChecks() const;
};

// The split of a drop-in's money before tax: its items and its discount (negative: a
// surcharge); none when it cannot be told.
struct DropInSplit {
  Decimal items, discount;
};
using DropInSplitter = std::function<std::optional<DropInSplit>(const TransactionRecord& dropIn)>;

// The totals of the postings (in the order they were posted) stamped from one day to
// another. The splitter tells each drop-in's discount; without one no drop-in is split.
Takings SumTakings(const std::vector<TransactionRecord>& postings, const CalendarDay& from, const CalendarDay& to,
                   const DropInSplitter& splitter = nullptr);
// Adds the tickets closed from one day to another: those still in the ticket master
// (picked up or voided) and those of the journal.
void AddClosedTickets(Takings& takings, const std::vector<TicketRecord>& tickets,
                      const std::vector<JournalRecord>& journal);

// How a report names things: operators and departments by name, the drawer's float.
struct TakingsNames {
  std::string shop;
  std::map<int, std::string> operators;
  std::function<std::string(int departmentIndex)> department;
  std::optional<Decimal> drawerFloat;
};
// The report as printed lines.
std::string TakingsText(const Takings& takings, const TakingsNames& names);
// The report as CSV rows "date,section,subject,figure,count,amount", each dated with
// the ISO date of its day (the takings of one day each); with the header when asked.
std::string TakingsCsv(const Takings& takings, const TakingsNames& names, bool header);

// Runs "tkshop takings DIR [--date DATE | --from DATE --to DATE] [--float AMOUNT] [--csv]"
// with the arguments after "takings"; the exit status: 0 done, 1 failed, 2 the arguments
// are wrong.
int TakingsCommand(const std::vector<std::string>& arguments);

}  // namespace tk
