// tkshop waiting: the uncollected garments, the open tickets whose due date is some days or
// more in the past, oldest first, with the customer to call, the phone, the department,
// pieces, balance, rack location and the days waiting, and the totals at the end: the list
// a shop calls customers from, and needs before it gives away or sells unclaimed garments.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "command_dates.h"
#include "data/ticket_record.h"
#include "values/money.h"

namespace tk {

// Days past due a ticket is waiting for by default.
constexpr int kDefaultWaitingDays = 30;

struct WaitingTicket {
  TicketRecord ticket;
  CalendarDay due;
  long days = 0;          // days since the due date
  std::string customer;   // "LAST, FIRST" from the customer master, or the ticket's name key (UTF-8)
  std::string phone;      // "342-6544" from a phone code, else empty
};

struct WaitingList {
  CalendarDay today;
  int days = kDefaultWaitingDays;
  std::vector<WaitingTicket> tickets;  // oldest due date first
  std::vector<std::string> undated;    // open tickets without a due date on file: their numbers
  int pieces = 0;
  Decimal balance;
};

// The open tickets due days or more before today, oldest first; customer gives the name of
// a customer code ("" when not on file).
WaitingList ListWaiting(const std::vector<TicketRecord>& openTickets, const CalendarDay& today, int days,
                        const std::function<std::string(const std::string& customerCode)>& customer);
// "342-6544" of a customer code that starts with a phone number; "" otherwise.
std::string PhoneOf(const std::string& customerCode);

// The list as printed lines (at most 80 columns) and as CSV (UTF-8, CRLF) under the header
// "Due,Days Waiting,Ticket,Department,Customer Code,Customer,Phone,Pieces,Balance,Location,
// Dropped In,Completed".
std::string WaitingText(const WaitingList& list, const std::string& shopName,
                        const std::function<std::string(int departmentIndex)>& department);
std::string WaitingCsv(const WaitingList& list, const std::function<std::string(int departmentIndex)>& department);

// Runs "tkshop waiting DIR [--days N] [--csv]" with the arguments after "waiting"; the
// exit status: 0 done, 1 failed, 2 the arguments are wrong.
int WaitingCommand(const std::vector<std::string>& arguments);

}  // namespace tk
