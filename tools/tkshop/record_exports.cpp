// The ticket and posting exports: rows built from the records as the reports read them,
// the command lines parsed, and the CSV written whole to its file or to standard output.
#include "record_exports.h"

#include <cstdio>
#include <optional>

#include "book_commands.h"
#include "context/program_context.h"
#include "csv_text.h"
#include "data/record_fields.h"
#include "data/ticket_totals.h"
#include "platform/cp437.h"
#include "shop_context.h"
#include "shop_reading.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// Indexed by the DepartmentIndex of a drawer exchange posting, which holds the kind of exchange
// there, so 5 reads "Cash Check". Entry 0 is a placeholder that lets the kinds count from 1;
// MethodOf checks the range 1 to 5 before it indexes.
constexpr const char* kExchangeNames[6] = {"", "Make Change", "Add Cash", "Remove Cash", "Refund", "Cash Check"};

// Every data row passes through here, so quoting is left to CsvField and callers hand over raw
// text: a name such as O'NEIL, MARY K holds a comma and comes out in quotes. The header rows are
// appended as they stand, without this step.
void AddRow(std::string& csv, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) csv += ',';
    csv += CsvField(fields[i]);
  }
  csv += "\r\n";
}

// A status outside the three known ones is written as its number, so the row still shows what the
// record holds.
std::string StatusName(int status) {
  switch (status) {
    case kTicketOpen:
      return "open";
    case kTicketPickedUp:
      return "picked up";
    case kTicketVoided:
      return "voided";
  }
  return std::to_string(status);
}

// Record text is padded CP437, while the CSV is UTF-8: the padding goes first, then the bytes are
// converted.
std::string Text(const std::string& cp437) { return Cp437ToUtf8(Trim(cp437)); }

// Number 0 means that no operator is recorded, as in Closed By on an open ticket, and leaves the
// column empty instead of printing a label for operator 0.
std::string OperatorOf(const ExportNames& names, int number) {
  return number == 0 ? "" : OperatorLabel(names.operators, number);
}

// The columns every ticket row starts with.
std::vector<std::string> TicketFields(const TicketRecord& t, const ExportNames& names) {
  // Item total and discount are worked out from the ticket's lines and rate, while sales tax and
  // total further down are the amounts stored in the record.
  const TicketTotals items = ItemTotals(t);
  const std::string code = Trim(t.CustomerCode);
  // An empty std::function throws when called, so a caller that sets no customer look-up is
  // allowed for here. Without a look-up, or when it returns nothing, the ticket's own name key
  // stands in.
  std::string customer = names.customer ? names.customer(code) : "";
  if (customer.empty()) customer = Text(t.NameKey);
  // The order must match the first 19 columns of both kTicketsHeader and kTicketItemsHeader; the
  // callers append the rest. PrepaidAmount is stored negative, so it is negated for the Prepaid
  // column and added for the balance: a total of 26.90 with -10.00 stored gives Prepaid 10.00 and
  // Balance 16.90.
  return {StatusName(t.TicketStatus),
          Trim(t.TicketNumber),
          names.department(t.DepartmentIndex),
          Cp437ToUtf8(code),
          customer,
          IsoStamp(t.DropInStamp),
          IsoStamp(t.DueStamp),
          IsoStamp(t.CompleteStamp),
          Text(t.Location),
          IsoStamp(t.CloseStamp),
          std::to_string(SumItemPieces(t)),
          AmountText(items.ItemTotal),
          AmountText(items.Discount),
          AmountText(t.SalesTax),
          AmountText(t.TicketTotal),
          AmountText(-t.PrepaidAmount),
          AmountText(t.TicketTotal + t.PrepaidAmount),
          OperatorOf(names, t.DropInOperator),
          OperatorOf(names, t.CloseOperator)};
}

// A slot counts as used when it has an item number, a category or a price; pieces or a department
// alone do not make a line. Callers test each slot and go on past blank ones, so a gap does not
// hide the lines after it.
bool HasLine(const TicketRecord& t, int slot) {
  return t.ItemTable[slot][ItemNumber] != 0 || t.ItemTable[slot][CategoryNumber] != 0 || !t.ItemPrice[slot].IsZero();
}

// An unlisted code is written as "code" and its value, so the posting keeps its row. Prepayments
// are the one code split further: the pay reference tells a payment from one taken back.
std::string TransactionName(const TransactionRecord& r) {
  const std::string& code = r.TransactionCode;
  if (code == transaction_code::kDropIn) return "drop-in";
  if (code == transaction_code::kRack) return "rack";
  if (code == transaction_code::kCashPickUp) return "pick-up paid";
  if (code == transaction_code::kAdjust) return "adjust";
  if (code == transaction_code::kVoid) return "void";
  if (code == transaction_code::kPrepayment)
    return r.PayReference == kVoidPrepayReference ? "prepayment taken back" : "prepayment";
  if (code == transaction_code::kBilledPickUp) return "pick-up billed";
  if (code == transaction_code::kDrawerExchange) return "drawer exchange";
  return "code " + code;
}

// What the Method column shows depends on the transaction code: the kind of exchange, "on account"
// for a billed pick-up, or the tender of a paid pick-up or prepayment. Other codes return an empty
// text before PayMethod is looked at.
std::string MethodOf(const TransactionRecord& r) {
  const std::string& code = r.TransactionCode;
  if (code == transaction_code::kDrawerExchange)
    return r.DepartmentIndex >= 1 && r.DepartmentIndex <= 5 ? kExchangeNames[r.DepartmentIndex] : "";
  if (code == transaction_code::kBilledPickUp) return "on account";
  if (code != transaction_code::kCashPickUp && code != transaction_code::kPrepayment) return "";
  const std::string method = Trim(r.PayMethod);
  // Methods 1 to 3 get a word; any other value passes through trimmed, so it stays visible in the
  // export.
  return method == "1" ? "cash" : method == "2" ? "check" : method == "3" ? "card" : method;
}

// Returns exit status 2 for wrong arguments. An empty message prints the usage line alone, as when
// the number of file arguments is wrong.
int Usage(const char* usage, const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  std::fputs(usage, stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  return 1;
}

// Problems on standard error; 1 when there were any.
int Told(const ReadProblems& problems) {
  for (const std::string& line : problems.lines) std::fprintf(stderr, "tkshop: %s\n", line.c_str());
  if (!problems.Empty()) std::fprintf(stderr, "tkshop: NOT COMPLETE: the rows of what could not be read are left out\n");
  return problems.Empty() ? 0 : 1;
}

// The names every export uses: departments and operators.
void NameDepartmentsAndOperators(ShopContext& shop, ExportNames& names, ReadProblems& problems) {
  const std::array<std::string, 11> departments = DepartmentNames(shop, problems);
  // The names are captured by value because the function object outlives this call and its local
  // array.
  names.department = [departments](int index) { return DepartmentLabel(departments, index); };
  names.operators = OperatorNames(shop);
}

// The short usage goes to standard error with a refusal; the longer help below goes to standard
// output when asked for.
constexpr const char* kTicketsUsage = "usage: tkshop tickets export DIR FILE [--open|--closed|--all] [--items]\n";
constexpr const char* kTicketsHelp =
    "tkshop tickets export DIR FILE [--open|--closed|--all] [--items]\n"
    "\n"
    "Writes the tickets of the ticket master as CSV to FILE (\"-\": standard output): one row\n"
    "per ticket, its items as item;item, or with --items one row per item line. Money as plain\n"
    "decimals, dates as YYYY-MM-DD (with the time where the ticket keeps one).\n"
    "\n"
    "  --open     open tickets (the default)\n"
    "  --closed   tickets picked up or voided that are still in the ticket master (the journal\n"
    "             update moves them to the journal)\n"
    "  --all      every ticket of the ticket master\n"
    "  --items    one row per item line\n"
    "\n"
    "Reads the shop's files while stations run; exit status 0 done, 1 failed, 2 wrong arguments.\n";

constexpr const char* kPostingsUsage =
    "usage: tkshop transactions export DIR FILE [--date DATE | --from DATE --to DATE]\n";
constexpr const char* kPostingsHelp =
    "tkshop transactions export DIR FILE [--date DATE | --from DATE --to DATE]\n"
    "\n"
    "Writes the postings of the daily transaction file as CSV to FILE (\"-\": standard output),\n"
    "one row per posting in the order they were posted: date, time, station, operator, what\n"
    "was done, department, ticket, customer, pieces, tax part, amount, tender, change, payment\n"
    "method (or the drawer exchange) and reference. Money as plain decimals, dates as\n"
    "YYYY-MM-DD. All postings the file holds, or those of one day or of a range of days.\n"
    "\n"
    "Reads the shop's files while stations run; exit status 0 done, 1 failed, 2 wrong arguments.\n";

}  // namespace

std::string TicketsCsv(const std::vector<TicketRecord>& tickets, const ExportNames& names, bool itemRows) {
  std::string csv = std::string(itemRows ? kTicketItemsHeader : kTicketsHeader) + "\r\n";
  for (const TicketRecord& t : tickets) {
    // Built once per ticket, then either completed with the joined items or copied for each item
    // line.
    std::vector<std::string> fields = TicketFields(t, names);
    if (!itemRows) {
      std::string items;
      for (int slot = 1; slot <= kTicketItems; ++slot)
        if (HasLine(t, slot)) items += (items.empty() ? "" : ";") + ItemLineText(names.categories, t, slot);
      fields.push_back(items);
      AddRow(csv, fields);
      continue;
    }
    // With item rows a ticket without used slots gets no row at all, while the other form still
    // writes it with an empty Items column.
    for (int slot = 1; slot <= kTicketItems; ++slot) {
      if (!HasLine(t, slot)) continue;
      const auto& line = t.ItemTable[slot];
      // Each line repeats the ticket's columns, so adding up Item Total over these rows counts a
      // ticket once per line: 24.85 appears twice for a ticket of two lines.
      std::vector<std::string> row = fields;
      const int department = line[ItemDepartment];
      row.push_back(std::to_string(slot));
      // Lines number departments from 1 and names.department counts from 0, hence the minus one:
      // department 1 asks for index 0. A number outside 1 to 10 is written as it is.
      row.push_back(department >= 1 && department <= 10 ? names.department(department - 1) : std::to_string(department));
      row.push_back(std::to_string(line[CategoryNumber]));
      // The item's name from the price book.
      const int record = department >= 1 && department <= 10 && line[CategoryNumber] >= 1 && line[CategoryNumber] <= 10
                             ? CategoryRecordNumber(department, line[CategoryNumber])
                             : 0;
      std::string name;
      // The table may be shorter than the record number if categories could not be read, and item
      // numbers start at 1. When a check fails the name stays empty and the row shows "item" with
      // the number.
      if (record > 0 && record < static_cast<int>(names.categories.size()) && line[ItemNumber] >= 1 &&
          line[ItemNumber] <= kCategoryItems)
        name = Text(names.categories[record].ItemNames[line[ItemNumber]]);
      row.push_back(name.empty() ? "item " + std::to_string(line[ItemNumber]) : name);
      row.push_back(ColorName(line[ColorCode]));
      row.push_back(PatternName(line[PatternCode]));
      row.push_back(std::to_string(line[ItemPieces]));
      row.push_back(AmountText(t.ItemPrice[slot]));
      AddRow(csv, row);
    }
  }
  return csv;
}

std::string PostingsCsv(const std::vector<TransactionRecord>& postings, const ExportNames& names,
                        const CalendarDay* from, const CalendarDay* to) {
  std::string csv = std::string(kPostingsHeader) + "\r\n";
  for (const TransactionRecord& r : postings) {
    CalendarDay day;
    const bool dated = DayOfShopDate(r.Stamp, day);
    // Both ends are included. When from is given, to must be given too, since it is dereferenced
    // here. A posting whose stamp is no valid date is left out of a range but kept when all
    // postings are asked for.
    if (from && (!dated || day.Serial() < from->Serial() || day.Serial() > to->Serial())) continue;
    const std::string stamp = IsoStamp(r.Stamp);
    // An exchange uses DepartmentIndex for its kind, which MethodOf names, so its Department
    // column has to stay empty.
    const bool exchange = r.TransactionCode == transaction_code::kDrawerExchange;
    // The order must match kPostingsHeader. A full stamp reads "2026-12-21 09:30", so the time
    // starts at character 11; a stamp of the date alone has 10 characters and leaves Time empty.
    // An unreadable date is shown as the raw stamp.
    AddRow(csv, {dated ? IsoDate(day) : Text(r.Stamp),
                 stamp.size() > 11 ? stamp.substr(11) : "",
                 Trim(r.Station),
                 OperatorOf(names, r.OperatorId),
                 Trim(r.TransactionCode),
                 TransactionName(r),
                 exchange ? "" : names.department(r.DepartmentIndex),
                 Trim(r.TicketNumber),
                 Text(r.CustomerCode),
                 Text(r.NameKey),
                 Text(r.Location),
                 std::to_string(r.TicketPieces),
                 std::to_string(r.TicketStatus),
                 AmountText(r.TaxPart),
                 AmountText(r.PostedAmount),
                 AmountText(r.AmountTendered),
                 AmountText(r.ChangeGiven),
                 MethodOf(r),
                 Text(r.PayReference),
                 std::to_string(r.TicketRecord)});
  }
  return csv;
}

int TicketsExportCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  TicketRange range = TicketRange::kOpen;
  int ranges = 0;
  bool itemRows = false;
  for (const std::string& a : arguments) {
    if (a == "--help") {
      std::fputs(kTicketsHelp, stdout);
      return 0;
    }
    if (a == "--open" || a == "--closed" || a == "--all") {
      range = a == "--open" ? TicketRange::kOpen : a == "--closed" ? TicketRange::kClosed : TicketRange::kAll;
      // Counts the range options given, so a second one is refused even if it repeats the first.
      ++ranges;
    } else if (a == "--items") {
      itemRows = true;
    } else if (a.size() > 1 && a.compare(0, 2, "--") == 0) {
      return Usage(kTicketsUsage, "unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage(kTicketsUsage, "");
  if (ranges > 1) return Usage(kTicketsUsage, "one of --open, --closed and --all");
  ShopContext shop;
  std::string error;
  if (!OpenShop(shop, files[0], error)) return Fail(error);
  ReadProblems problems;
  std::vector<FoundTicket> found;
  // Problems gathered before the failure are told first, then the error that ended the reading.
  if (!ReadTickets(shop, range, found, problems, error)) {
    Told(problems);
    return Fail(error);
  }
  ExportNames names;
  NameDepartmentsAndOperators(shop, names, problems);
  names.categories = ReadCategories(shop, problems);
  std::map<std::string, std::string> customers;  // names by code, read once each
  // Failing to open the look-ups does not stop the export: a problem is noted, the rows use the
  // name keys, and the exit status becomes 1.
  if (OpenCustomerLookUps(shop, error)) {
    for (const FoundTicket& f : found) {
      const std::string code = Trim(f.ticket.CustomerCode);
      // Tests for the key, not for a name, so a code that is not on file is looked up once as
      // well.
      if (customers.count(code)) continue;
      CustomerRecord c;
      customers[code] = LookUpCustomer(shop, code, c)
                            ? Cp437ToUtf8(Trim(c.LastName) + (Trim(c.FirstName).empty() ? "" : ", " + Trim(c.FirstName)))
                            : "";
    }
    CloseCustomerLookUps(shop);
  } else {
    problems.Add(error + ": customers are named by the tickets' name keys");
  }
  // Holds a reference to the local map, so names must not be used after this function returns.
  // Keys are trimmed codes, the same form TicketFields asks with.
  names.customer = [&customers](const std::string& code) {
    auto it = customers.find(code);
    return it == customers.end() ? std::string() : it->second;
  };
  std::vector<TicketRecord> tickets;
  // Moves the records out of found, so this has to follow the customer loop that reads them.
  for (FoundTicket& f : found) tickets.push_back(std::move(f.ticket));
  const int status = WriteCsv(TicketsCsv(tickets, names, itemRows), files[1], "Tickets", files[0]);
  // The CSV is written even when some records could not be read; the exit status is then 1
  // whatever the writing returned.
  return Told(problems) != 0 ? 1 : status;
}

int TransactionsExportCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  std::optional<CalendarDay> date, from, to;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help") {
      std::fputs(kPostingsHelp, stdout);
      return 0;
    }
    if (a == "--date" || a == "--from" || a == "--to") {
      CalendarDay day;
      const bool hasValue = i + 1 < arguments.size();
      // The index advances only if a value follows, and the message then quotes the rejected one.
      // The reference a still names the option, since it was bound before the step.
      if (!hasValue || !ParseCommandDate(arguments[++i], day))
        return Usage(kPostingsUsage,
                     a + " takes a day as " + kDateForm + (hasValue ? ", not \"" + arguments[i] + "\"" : ""));
      (a == "--date" ? date : a == "--from" ? from : to) = day;
    } else if (a.size() > 1 && a.compare(0, 2, "--") == 0) {
      return Usage(kPostingsUsage, "unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage(kPostingsUsage, "");
  if (date && (from || to)) return Usage(kPostingsUsage, "--date or --from and --to, not both");
  if (from.has_value() != to.has_value()) return Usage(kPostingsUsage, "--from and --to go together");
  // Safe to dereference to here, because the check above has made sure that both ends are set or
  // neither.
  if (from && to->Serial() < from->Serial()) return Usage(kPostingsUsage, "--to is before --from");
  // One day becomes a range that starts and ends on it, so PostingsCsv has a single case to
  // handle.
  if (date) from = to = date;
  ShopContext shop;
  std::string error;
  if (!OpenShop(shop, files[0], error)) return Fail(error);
  ReadProblems problems;
  std::vector<Posting> postings;
  if (!ReadPostings(shop, postings, problems, error)) {
    Told(problems);
    return Fail(error);
  }
  ExportNames names;
  NameDepartmentsAndOperators(shop, names, problems);
  std::vector<TransactionRecord> records;
  for (Posting& p : postings) records.push_back(std::move(p.r));
  // Without date options both pointers are null, which PostingsCsv takes as all postings.
  const std::string csv = PostingsCsv(records, names, from ? &*from : nullptr, to ? &*to : nullptr);
  const int status = WriteCsv(csv, files[1], "Postings", files[0]);
  return Told(problems) != 0 ? 1 : status;
}

}  // namespace tk
