// The uncollected garments list: the open tickets read as a station reads them, judged by
// their due date against today, named by their customers, and written as lines or CSV.
#include "waiting_list.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "context/program_context.h"
#include "csv_text.h"
#include "data/customer_record.h"
#include "data/record_fields.h"
#include "platform/cp437.h"
#include "platform/sequential_file.h"
#include "shop_context.h"
#include "shop_reading.h"
#include "text/format_amount.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// Works out which open tickets lie uncollected past their due date and reports them.
// WaitingCommand gathers the arguments, the open tickets and today's date, and ListWaiting
// filters, totals and sorts them, reaching the customer records only through a callback.
// WaitingText and WaitingCsv just render the finished WaitingList, and the text relies on its
// order to name the oldest ticket. Problems that do not stop the run are collected and turn the
// exit status to 1. The limit here keeps the printed days to four digits in a column of five; the
// totals line and the CSV show the full number.
constexpr int kLongestDays = 9999;

std::string Balance(const TicketRecord& t) { return FormattedAmount(t.TicketTotal + t.PrepaidAmount, 5, 2); }

// UTF-8 text fitted to a width in characters (cut or padded with blanks).
std::string Cut(const std::string& utf8, size_t width) {
  // Bytes and characters are counted apart, so text with multi-byte letters is cut between
  // characters and padded to the right width. SHIRT LAUNDRY at width 12 becomes SHIRT LAUNDR;
  // NGUYEN LIN at 15 gets five blanks.
  size_t at = 0, characters = 0;
  while (at < utf8.size() && characters < width) {
    char32_t c;
    size_t length = 1;
    DecodeUtf8(utf8, at, c, length);
    at += length;
    ++characters;
  }
  return utf8.substr(0, at) + std::string(width > characters ? width - characters : 0, ' ');
}

std::string Row(const std::string& due, const std::string& days, const std::string& ticket, const std::string& department,
                const std::string& customer, const std::string& phone, const std::string& pieces,
                const std::string& balance, const std::string& location) {
  // The widths and the blanks between them come to 80: 10+5+1+6+1+12+1+15+1+8+4+9+1+6. A wider
  // column needs a narrower one elsewhere to keep the line within that. Blanks at the end are
  // stripped afterwards, so a ticket without a rack ends at its balance.
  std::string line = FitText(due, 10, Justify::kLeft) + RightJustified(days, 5) + " " + FitText(ticket, 6, Justify::kLeft) +
                     " " + Cut(department, 12) + " " + Cut(customer, 15) + " " +
                     FitText(phone, 8, Justify::kLeft) + RightJustified(pieces, 4) + RightJustified(balance, 9) + " " +
                     FitText(location, 6, Justify::kLeft);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

constexpr const char* kWaitingUsage = "usage: tkshop waiting DIR [--days N] [--csv]\n";
constexpr const char* kWaitingHelp =
    "tkshop waiting DIR [--days N] [--csv]\n"
    "\n"
    "The uncollected garments: the open tickets whose due date is N days or more in the past\n"
    "(default 30), oldest first, with the customer and phone, department, pieces, balance,\n"
    "rack location and the days waiting, and the totals at the end. Dates are YYYY-MM-DD.\n"
    "\n"
    "  --days N   days past the due date (0 lists every ticket due today or before)\n"
    "  --csv      the list as CSV for a spreadsheet, one row per ticket\n"
    "\n"
    "Reads the shop's files while stations run; exit status 0 done, 1 failed, 2 wrong arguments.\n";

int Usage(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  std::fputs(kWaitingUsage, stderr);
  return 2;
}

}  // namespace

// Judges only the first seven characters, so 3426544OKB gives 342-6544 whatever follows them. The
// length is tested before the digits, and seven zeros, though all digits, are refused because they
// are not a positive number.
std::string PhoneOf(const std::string& customerCode) {
  const std::string code = Trim(customerCode);
  if (code.size() < 7 || code.substr(0, 7).find_first_not_of("0123456789") != std::string::npos ||
      !IsPositiveNumber(code.substr(0, 7)))
    return "";
  return code.substr(0, 3) + "-" + code.substr(3, 4);
}

WaitingList ListWaiting(const std::vector<TicketRecord>& openTickets, const CalendarDay& today, int days,
                        const std::function<std::string(const std::string& customerCode)>& customer) {
  WaitingList list;
  list.today = today;
  list.days = days;
  for (const TicketRecord& t : openTickets) {
    // Tested before the date, so a closed ticket with no due date does not land among the undated
    // ones.
    if (t.TicketStatus != kTicketOpen) continue;
    CalendarDay due;
    // An undated ticket is set aside whatever the number of days asked for, and adds nothing to
    // the pieces or the balance.
    if (!DayOfShopDate(t.DueStamp, due)) {
      list.undated.push_back(Trim(t.TicketNumber));
      continue;
    }
    // Zero on the due date itself and negative before it, so with days at 0 or more a ticket not
    // yet due is dropped. With 30, a ticket 30 days past due stays and one at 29 goes.
    const long waiting = today.Serial() - due.Serial();
    if (waiting < days) continue;
    WaitingTicket w;
    w.ticket = t;
    w.due = due;
    w.days = waiting;
    // The callback may be empty, as well as return an empty name; both lead to the name key on the
    // ticket.
    w.customer = customer ? customer(Trim(t.CustomerCode)) : "";
    if (w.customer.empty()) w.customer = Cp437ToUtf8(Trim(t.NameKey));
    w.phone = PhoneOf(t.CustomerCode);
    // Summed only past the checks above, so the totals cover exactly the tickets in the list.
    list.pieces += SumItemPieces(t);
    list.balance += t.TicketTotal + t.PrepaidAmount;
    list.tickets.push_back(std::move(w));
  }
  // Most days first; tickets due the same day go by the number's value rather than its text, and
  // those equal in both keep their input order.
  std::stable_sort(list.tickets.begin(), list.tickets.end(), [](const WaitingTicket& a, const WaitingTicket& b) {
    if (a.days != b.days) return a.days > b.days;
    return IntegerValueOf(a.ticket.TicketNumber) < IntegerValueOf(b.ticket.TicketNumber);
  });
  return list;
}

std::string WaitingText(const WaitingList& list, const std::string& shopName,
                        const std::function<std::string(int departmentIndex)>& department) {
  std::string out = "Uncollected garments" + (shopName.empty() ? std::string() : " at " + shopName) + ", " +
                    IsoDate(list.today) + "\n";
  out += list.days == 0 ? "Open tickets due today or before, oldest first.\n"
                        : "Open tickets due " + std::to_string(list.days) + " days ago or more, oldest first.\n";
  // The headings pass through the same Row as the tickets, so a changed width moves both together.
  out += "\n" + Row("Due", "Days", "Ticket", "Department", "Customer", "Phone", "Pcs", "Balance", "Rack");
  for (const WaitingTicket& w : list.tickets) {
    const TicketRecord& t = w.ticket;
    out += Row(IsoDate(w.due), std::to_string(std::min<long>(w.days, kLongestDays)), Trim(t.TicketNumber),
               department(t.DepartmentIndex), w.customer, w.phone, std::to_string(SumItemPieces(t)), Balance(t),
               Cp437ToUtf8(Trim(t.Location)));
  }
  out += "\n";
  if (list.tickets.empty()) {
    out += "No open ticket is waiting that long.\n";
  } else {
    // Taking front() needs a list that is not empty, which this branch ensures, and it is the
    // oldest only because ListWaiting sorted by days.
    out += "Total: " + std::to_string(list.tickets.size()) + (list.tickets.size() == 1 ? " ticket, " : " tickets, ") +
           std::to_string(list.pieces) + " pieces, balance " + Trim(FormattedAmount(list.balance, 1, 2)) +
           "; the oldest waiting " + std::to_string(list.tickets.front().days) +
           (list.tickets.front().days == 1 ? " day.\n" : " days.\n");
  }
  // Stands outside the branches above, so undated tickets are named even when no ticket is
  // waiting.
  if (!list.undated.empty()) {
    out += "Open tickets without a due date on file (not judged):";
    for (const std::string& number : list.undated) out += " " + number;
    out += "\n";
  }
  return out;
}

// Holds ticket rows only: the totals and the undated tickets appear in the printed form alone. The
// order of the fields must match the header text, as nothing else ties the two together.
std::string WaitingCsv(const WaitingList& list, const std::function<std::string(int departmentIndex)>& department) {
  std::string csv =
      "Due,Days Waiting,Ticket,Department,Customer Code,Customer,Phone,Pieces,Balance,Location,Dropped In,Completed\r\n";
  for (const WaitingTicket& w : list.tickets) {
    const TicketRecord& t = w.ticket;
    const std::vector<std::string> fields = {IsoDate(w.due),
                                             std::to_string(w.days),
                                             Trim(t.TicketNumber),
                                             department(t.DepartmentIndex),
                                             Cp437ToUtf8(Trim(t.CustomerCode)),
                                             w.customer,
                                             w.phone,
                                             std::to_string(SumItemPieces(t)),
                                             AmountText(t.TicketTotal + t.PrepaidAmount),
                                             Cp437ToUtf8(Trim(t.Location)),
                                             IsoStamp(t.DropInStamp),
                                             IsoStamp(t.CompleteStamp)};
    // A name such as O'NEIL, MARY K carries a comma of its own, and CsvField quotes it so the
    // columns do not shift.
    for (size_t i = 0; i < fields.size(); ++i) csv += (i ? "," : "") + CsvField(fields[i]);
    csv += "\r\n";
  }
  return csv;
}

int WaitingCommand(const std::vector<std::string>& arguments) {
  std::string directory;
  int days = kDefaultWaitingDays;
  bool csv = false;
  // Arguments are judged from left to right: --help ends the run before a shop is opened, but a
  // wrong argument ahead of it is refused first. A repeated --days takes the last value.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help") {
      std::fputs(kWaitingHelp, stdout);
      return 0;
    }
    if (a == "--csv") {
      csv = true;
    } else if (a == "--days") {
      // Steps over the value so the loop does not take it for a directory. With nothing after
      // --days the value is empty and is refused below.
      const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
      if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
        return Usage("--days takes a number of days from 0 to 99999");
      // At most five digits get here, so the conversion neither throws nor overflows.
      days = std::stoi(value);
    } else if (directory.empty() && a.compare(0, 2, "--") != 0) {
      directory = a;
    } else {
      return Usage(a.compare(0, 2, "--") == 0 ? "unknown option " + a : "one shop directory, not two");
    }
  }
  if (directory.empty()) return Usage("");
  ShopContext shop;
  std::string error;
  ReadProblems problems;
  std::vector<FoundTicket> found;
  // ReadTickets runs only once the shop is open. When either fails, the problems gathered so far
  // are printed ahead of the error that stopped the run.
  if (!OpenShop(shop, directory, error) || !ReadTickets(shop, TicketRange::kOpen, found, problems, error)) {
    for (const std::string& line : problems.lines) std::fprintf(stderr, "tkshop: %s\n", line.c_str());
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  std::vector<TicketRecord> open;
  for (FoundTicket& f : found) open.push_back(std::move(f.ticket));
  const CalendarDay today = DayOfClock(shop.clock->Now());
  // The customers of the tickets that wait, each read once.
  std::map<std::string, std::string> customers;
  const bool lookUps = OpenCustomerLookUps(shop, error);
  // Not fatal: the list is still made with name keys, but the recorded problem makes the exit
  // status 1.
  if (!lookUps) problems.Add(error + ": customers are named by the tickets' name keys");
  auto customer = [&](const std::string& code) {
    auto it = customers.find(code);
    if (it != customers.end()) return it->second;
    CustomerRecord c;
    std::string name;
    if (lookUps && LookUpCustomer(shop, code, c)) {
      const std::string first = Trim(c.FirstName);
      name = Cp437ToUtf8(Trim(c.LastName) + (first.empty() ? "" : ", " + first));
    }
    // An empty name is kept too, so a code that is not on file is looked up once, however many
    // tickets carry it.
    return customers[code] = name;
  };
  const WaitingList list = ListWaiting(open, today, days, customer);
  // Must follow ListWaiting, since the callback reads customers while the list is being built.
  if (lookUps) CloseCustomerLookUps(shop);
  const std::array<std::string, 11> names = DepartmentNames(shop, problems);
  auto department = [&names](int index) { return DepartmentLabel(names, index); };
  std::string shopName;
  // When the name cannot be loaded the heading goes without it, and this is not counted as a
  // problem.
  if (LoadShopName(shop, error)) shopName = Cp437ToUtf8(Trim(shop.ctx.config.ConfigurationTable[1]));
  std::string report = csv ? WaitingCsv(list, department) : WaitingText(list, shopName, department);
  // The notice goes only into the printed form, as it would break the rows of a CSV; stderr gets
  // the problems in both cases.
  if (!csv && !problems.Empty()) {
    report += "\nNOT COMPLETE: what could not be read is left out:\n";
    for (const std::string& line : problems.lines) report += "  " + line + "\n";
  }
  std::fputs(report.c_str(), stdout);
  for (const std::string& line : problems.lines) std::fprintf(stderr, "tkshop: %s\n", line.c_str());
  return problems.Empty() ? 0 : 1;
}

}  // namespace tk
