// tkshop statement: the statement of an account customer (or a house account) as a shop
// mails it: the shop's name and address, the customer's, the period, one line per charge
// or credit of the customer charges file with the running balance, the totals, the credit
// limit and the amount due. Printed on a station's receipt printer through its control
// texts, drawn as a picture of that paper, or written as plain text.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_dates.h"
#include "data/account_tables.h"
#include "data/customer_record.h"
#include "values/money.h"

namespace tk {

struct PrinterTexts;

// One line of a statement: a charge (a positive amount) or a credit (a negative one).
struct StatementEntry {
  std::string date;         // MMDDYY
  std::string reference;    // initials and ticket number, or the ticket number
  std::string description;  // the department, or the entry's type
  std::string guest;        // a house account's guest the charge was for ("" when none)
  int pieces = 0;
  Decimal amount;
  Decimal balance;          // after this line
};

struct Statement {
  std::vector<std::string> shop;  // name, address lines and town line (CP437)
  std::string accountCode;
  CustomerRecord customer;
  CalendarDay today;
  std::optional<CalendarDay> from;
  std::string houseAccount;       // "" or "GRAND HOTEL (5550100GHT)": where this customer's charges go
  Decimal broughtForward;         // the balance of the entries before from
  std::vector<StatementEntry> entries;
  Decimal charges, credits;       // of the period; credits as a positive amount
  Decimal balance;                // the amount due
  std::optional<Decimal> creditLimit;  // none: unlimited
  // The balance the customer record holds (kept by the accounts program, not the counter),
  // told when it holds one that is not the balance of the charges on file.
  std::optional<Decimal> recordBalance;
};

// The entries of the charges of an account (ordered by date) into a statement, from a day
// on (all when none): earlier entries make up the balance brought forward. A ticket charge
// is described by its department's name (department gives it for an index).
void AddStatementEntries(Statement& statement, const std::vector<ChargeRecord>& charges,
                         const std::optional<CalendarDay>& from,
                         const std::function<std::string(int departmentIndex)>& department);

// The statement's printed lines (CP437, at most 80 columns): the heading every page
// repeats, the entry lines, and the closing lines.
struct StatementLayout {
  std::vector<std::string> heading, body, closing;
};
StatementLayout LayOutStatement(const Statement& statement);
// The bytes a receipt printer is sent: pages of the layout with the printer's form length,
// pitch and bold texts, each page ended by a form feed.
std::string StatementPrinterBytes(const StatementLayout& layout, const PrinterTexts& texts);
// The statement as plain text (UTF-8), its lines once, without pages.
std::string StatementText(const StatementLayout& layout);

// Runs "tkshop statement DIR CODE [--from DATE] [--station N] [OUT.png|OUT.txt]" with the
// arguments after "statement"; the exit status: 0 done, 1 failed, 2 the arguments are wrong.
int StatementCommand(const std::vector<std::string>& arguments);

}  // namespace tk
