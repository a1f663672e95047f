// The shop's files as the owner's reports read them while stations run: the daily
// postings, the tickets, the journal, the customers, the charges, the operator and
// department names. Every file is opened under a station's shared claim and closed again;
// an index is walked a few keys at a time, each run under a read snapshot of its own that
// ends before the records are read, so no station's write waits on a report for longer
// than those few reads. What could not be read is told, never taken for nothing.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "data/account_tables.h"
#include "data/categories.h"
#include "data/customer_record.h"
#include "data/journal_record.h"
#include "data/ticket_record.h"
#include "data/transaction_record.h"

namespace tk {

struct ShopContext;

// What a report could not read, one line each; the report goes on without it.
struct ReadProblems {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  bool Empty() const { return lines.empty(); }
};

// One posting of the daily transaction file, with its record number.
struct Posting {
  int record = 0;
  TransactionRecord r;
};

// The postings a key of the daily transaction file leads to, in the order they were
// posted (by stamp, then record). None when the file does not exist yet. A record that
// cannot be read, or holds no posting, goes to problems; false with a reason when the file
// cannot be opened at all.
bool ReadPostings(ShopContext& shop, std::vector<Posting>& postings, ReadProblems& problems, std::string& error);

// One ticket of the ticket master, with its record number.
struct FoundTicket {
  int record = 0;
  TicketRecord ticket;
};
enum class TicketRange { kOpen, kClosed, kAll };  // status 1; 2 and 3; all three

// The tickets of a range in key order (status, ticket number, department). A ticket that
// changes while it is read is listed once, as it was read last; a record that cannot be
// read or whose amounts are damaged goes to problems. False with a reason when the ticket
// master cannot be opened (the journal update has it, say).
bool ReadTickets(ShopContext& shop, TicketRange range, std::vector<FoundTicket>& tickets, ReadProblems& problems,
                 std::string& error);

// The tickets of the pick-up and void journal, in the order they were journalized; none
// when it does not exist.
bool ReadJournal(ShopContext& shop, std::vector<JournalRecord>& journal, ReadProblems& problems, std::string& error);

// The customer master opened for look-ups by code (with the shop identity loaded); closed
// by CloseCustomerLookUps. False with a reason.
bool OpenCustomerLookUps(ShopContext& shop, std::string& error);
void CloseCustomerLookUps(ShopContext& shop);
// A code as the customer master keys it: upper case, a phone code trimmed, any other code
// in its ten characters.
std::string CustomerKeyOf(const std::string& code);
// The customer of a code; false when none is on file.
bool LookUpCustomer(ShopContext& shop, const std::string& code, CustomerRecord& customer);

// The charges posted to an account, in the order of their dates (then as filed). None when
// the charges file does not exist yet.
bool ReadCharges(ShopContext& shop, const std::string& accountCode, std::vector<ChargeRecord>& charges,
                 ReadProblems& problems, std::string& error);
// The house account a customer's charges go to: its code and name; false when they stay
// on the customer's own account (no class equal to its group, or no such house account).
bool HouseAccountOf(ShopContext& shop, const CustomerRecord& customer, std::string& code, std::string& name);

// The operators' whole names from the operator file, by number; none when it is missing.
std::map<int, std::string> OperatorNames(ShopContext& shop);
// "1 MARY JONES", or "operator 7" for a number the operator file does not hold.
std::string OperatorLabel(const std::map<int, std::string>& names, int number);
// The names of departments 1-10 (0 not used); what could not be read goes to problems.
std::array<std::string, 11> DepartmentNames(ShopContext& shop, ReadProblems& problems);
// The name of a department index 0-9 ("department 4" for a position without a name).
std::string DepartmentLabel(const std::array<std::string, 11>& names, int departmentIndex);
// The garment categories of the category file, by record number (1-100; 0 not used), for
// the names of a ticket's items; an empty category where a record cannot be read.
std::vector<CategoryItems> ReadCategories(ShopContext& shop, ReadProblems& problems);
// A ticket's item line as text: the item's name, colour and pattern, pieces and price, as
// "2-Pc Suit Blu/Str 2pc 12.95"; the name "category C item I" when the file lacks it.
std::string ItemLineText(const std::vector<CategoryItems>& categories, const TicketRecord& ticket, int slot);

// The shop identity (configuration entries 1-5); false with a reason.
bool LoadShopName(ShopContext& shop, std::string& error);

}  // namespace tk
