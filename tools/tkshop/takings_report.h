// tkshop takings: the day's totals from the daily transaction file, for the owner to count
// the drawer against: money taken by cash, check and card, charges billed, drawer
// exchanges by kind, voids, and the same per station and per operator.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/transaction_record.h"
#include "values/money.h"

namespace tk {

// A count of transactions and their amount.
struct Tally {
  int count = 0;
  Decimal amount;
  void Add(const Decimal& value) {
    ++count;
    amount += value;
  }
};

// What one station or one operator did in the day.
struct TakerTotals {
  Tally taken;   // pick-ups paid and prepayments (reversals subtracted), every method
  Tally billed;  // pick-ups charged to accounts
  Tally drawer;  // drawer exchanges, by their effect on the drawer's cash
};

struct Takings {
  std::string day;            // MMDDYY
  Tally cash, checks, cards;  // money taken (pick-ups paid, prepayments less reversals)
  Tally otherMethods;         // money taken under a payment method the counter does not name
  Tally billed;
  Tally exchanges[6];         // drawer exchanges 1 Make Change .. 5 Cash Check (0 unused)
  Tally voids;
  Decimal drawerCash;         // the cash the drawer should hold beyond its float
  Decimal drawerChecks;       // the checks it should hold
  std::map<std::string, TakerTotals> stations;  // by station number
  std::map<int, TakerTotals> operators;         // by operator number
};

// The totals of the transactions of one day (MMDDYY) among all.
Takings SumTakings(const std::vector<TransactionRecord>& transactions, const std::string& day);
// The report as printed lines, and as CSV rows "section,name,count,amount".
std::string TakingsText(const Takings& takings);
std::string TakingsCsv(const Takings& takings);

// Runs "tkshop takings DIR [--date MM/DD/YY] [--csv]" with the arguments after "takings";
// the exit status: 0 done, 1 failed, 2 the arguments are wrong.
int TakingsCommand(const std::vector<std::string>& arguments);

}  // namespace tk
