// Account statements: the charges of an account summed into a running balance, laid out
// as the lines of a mailed statement, and sent to a station's printer, drawn by the print
// preview or written as text.
#include "account_statement.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "context/program_context.h"
#include "data/configuration.h"
#include "data/record_fields.h"
#include "devices/printer_texts.h"
#include "platform/cp437.h"
#include "platform/file_replace.h"
#include "platform/printer_port.h"
#include "platform/program_end.h"
#include "platform/sequential_file.h"
#include "preview_picture.h"
#include "print_preview.h"
#include "shop_context.h"
#include "shop_reading.h"
#include "text/format_amount.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// Equals the sum of the entry line's columns and the blanks between them: 10+1+9+1+14+1+6+11+11+12
// = 76. A change to a column width in EntryLine has to change this too, or the right margin no
// longer meets the Balance column.
constexpr int kWidth = 76;
// Counts body lines alone; the heading, the continuation note and the closing lines come on top of
// these 40, so lengthening any of them makes the printed page longer.
constexpr int kBodyLinesPerPage = 40;
constexpr const char* kTicketCharge = "4";
// File number the credit limit table is opened under.
constexpr int kCreditFile = 7;
constexpr int kStationRecordLength = 64;

std::string Amount(const Decimal& value, int width) { return FormattedAmount(value, width, 2); }

// A text of kWidth characters or more comes back uncut. That early return also keeps the unsigned
// subtraction below from wrapping round. A 20-character name gets (76 - 20) / 2 = 28 leading
// blanks.
std::string Centred(const std::string& text) {
  const std::string t = Trim(text);
  if (static_cast<int>(t.size()) >= kWidth) return t;
  return std::string((kWidth - t.size()) / 2, ' ') + t;
}

// A line with a text on the left and one ending at the right margin.
std::string LeftAndRight(const std::string& left, const std::string& right) {
  // The right text is never cut; the left one gets what remains less one separating blank. A right
  // text of 10 characters leaves 65 for the left: 65 + 1 + 10 = 76.
  const int room = kWidth - static_cast<int>(right.size());
  return FitText(left, std::max(room - 1, 0), Justify::kLeft) + " " + right;
}

// A reference as stored (initials, then the ticket number right-justified) with its blanks
// closed up: "TA 1004", "1004".
std::string ShownReference(const std::string& reference) {
  // A blank is dropped when the last character kept is a blank too, so a run of them shrinks to
  // one. NameGuests later looks for the ticket digits in this shortened form.
  std::string out;
  for (char c : Trim(reference)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// A stored date that does not parse is shown as it stands, so a damaged date still appears on its
// line.
std::string DateText(const std::string& mmddyy) {
  CalendarDay day;
  return DayOfShopDate(mmddyy, day) ? IsoDate(day) : Trim(mmddyy);
}

// The columns of an entry line: date, reference, description, pieces, charges, credits, balance.
std::string EntryLine(const std::string& date, const std::string& reference, const std::string& description,
                      const std::string& pieces, const std::string& charge, const std::string& credit,
                      const std::string& balance) {
  // The amounts are right-justified with no blank between them; the gap comes from values narrower
  // than their column, which is why the rule under the titles uses 10 dashes in an 11-wide column.
  // Trailing blanks are stripped afterwards, as for the totals line, which has no balance.
  std::string line = FitText(date, 10, Justify::kLeft) + " " + FitText(reference, 9, Justify::kLeft) + " " +
                     FitText(description, 14, Justify::kLeft) + " " + RightJustified(pieces, 6) +
                     RightJustified(charge, 11) + RightJustified(credit, 11) + RightJustified(balance, 12);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string CustomerName(const CustomerRecord& c) {
  const std::string first = Trim(c.FirstName);
  return Trim(c.LastName) + (first.empty() ? "" : ", " + first);
}

}  // namespace

// One pass in the order given, without sorting, so the running balance follows the order of the
// charges. With charges of 10, 20 and -5 and only the first before the start day, the result is
// brought forward 10, charges 20, credits 5, balance 25: brought forward plus charges less credits
// equals the balance.
void AddStatementEntries(Statement& s, const std::vector<ChargeRecord>& charges, const std::optional<CalendarDay>& from,
                         const std::function<std::string(int departmentIndex)>& department) {
  s.from = from;
  s.entries.clear();
  s.broughtForward = s.charges = s.credits = Decimal();
  Decimal balance;
  for (const ChargeRecord& c : charges) {
    // Added before the date test, so that skipped charges count too and the first listed entry
    // continues from the balance brought forward.
    balance += c.Amount;
    CalendarDay day;
    // A charge whose date cannot be read is not taken as earlier: it gets a line of its own
    // instead of vanishing into the balance brought forward.
    const bool before = from && DayOfShopDate(c.Date, day) && day.Serial() < from->Serial();
    if (before) {
      s.broughtForward += c.Amount;
      continue;
    }
    StatementEntry e;
    e.date = c.Date;
    e.reference = ShownReference(c.Reference);
    // The department is looked up for ticket charges alone; another entry type shows its stored
    // code, such as "entry 2".
    e.description = Trim(c.EntryType) == kTicketCharge ? department(c.DepartmentIndex) : "entry " + Trim(c.EntryType);
    e.pieces = c.Pieces;
    e.amount = c.Amount;
    e.balance = balance;
    // Credits are summed as a positive total by subtracting the negative amount. A zero amount
    // goes with the charges, matching the column LayOutStatement puts it in.
    if (c.Amount.IsNegative())
      s.credits -= c.Amount;
    else
      s.charges += c.Amount;
    s.entries.push_back(e);
  }
  s.balance = balance;
}

// Kept in three parts because the printer output repeats the heading on each page, splits the body
// by line count and prints the closing once, while the text form simply joins them.
StatementLayout LayOutStatement(const Statement& s) {
  StatementLayout out;
  std::vector<std::string>& h = out.heading;
  for (const std::string& line : s.shop)
    if (!Trim(line).empty()) h.push_back(Centred(line));
  h.push_back("");
  h.push_back(LeftAndRight("STATEMENT OF ACCOUNT", IsoDate(s.today)));
  h.push_back("");
  h.push_back(LeftAndRight(CustomerName(s.customer), "Account: " + s.accountCode));
  for (const std::string& line : {s.customer.AddressLine1, s.customer.AddressLine2})
    if (!Trim(line).empty()) h.push_back(Trim(line));
  // A state code alone does not bring up the town line; a city or a postal code must be there.
  if (!Trim(s.customer.City).empty() || !Trim(s.customer.PostalCode).empty())
    h.push_back(Trim(TownLine(s.customer.City, s.customer.StateCode, s.customer.PostalCode)));
  h.push_back("");
  h.push_back(s.from ? "Charges and credits from " + IsoDate(*s.from) + " to " + IsoDate(s.today)
                     : "All charges and credits on file to " + IsoDate(s.today));
  if (!s.houseAccount.empty()) h.push_back("Charges of this customer are posted to the house account " + s.houseAccount);
  h.push_back("");
  h.push_back(EntryLine("Date", "Reference", "Description", "Pieces", "Charges", "Credits", "Balance"));
  h.push_back(EntryLine(std::string(10, '-'), std::string(9, '-'), std::string(14, '-'), std::string(6, '-'),
                        std::string(10, '-'), std::string(10, '-'), std::string(11, '-')));

  // Shown whenever a start day was given, even for a zero balance. The 11 leading blanks reach the
  // Reference column, and 64 + 12 characters end the amount under Balance.
  if (s.from)
    out.body.push_back(FitText(std::string(11, ' ') + "Balance brought forward", kWidth - 12, Justify::kLeft) +
                       RightJustified(Amount(s.broughtForward, 8), 12));
  for (const StatementEntry& e : s.entries) {
    // One of the two amount columns is filled and the other left blank; a credit is negated so
    // that it prints without its sign.
    out.body.push_back(EntryLine(DateText(e.date), e.reference, e.description, std::to_string(e.pieces),
                                 e.amount.IsNegative() ? "" : Amount(e.amount, 7),
                                 e.amount.IsNegative() ? Amount(-e.amount, 7) : "", Amount(e.balance, 8)));
    // The guest takes a body line of its own, so an entry can use two of a page's lines and a page
    // break may fall between them.
    if (!e.guest.empty()) out.body.push_back(std::string(11, ' ') + "for " + e.guest);
  }
  if (s.entries.empty()) out.body.push_back(std::string(11, ' ') + "No charges or credits in this period.");

  std::vector<std::string>& c = out.closing;
  c.push_back(EntryLine("", "", "", "", std::string(10, '-'), std::string(10, '-'), ""));
  c.push_back(EntryLine("", "", "Totals", "", Amount(s.charges, 7), Amount(s.credits, 7), ""));
  c.push_back("");
  c.push_back(LeftAndRight(s.creditLimit ? "Credit limit: " + Trim(Amount(*s.creditLimit, 1)) : "Credit limit: none",
                           "AMOUNT DUE: " + Trim(Amount(s.balance, 1))));
  // A balance equal to the limit brings no warning, and neither does a customer without a limit.
  if (s.creditLimit && s.balance > *s.creditLimit) c.push_back("The amount due is above the credit limit.");
  // The sum of the charges stays the amount due; the stored balance is merely mentioned, and only
  // when it is neither zero nor equal to that sum.
  if (s.recordBalance && !s.recordBalance->IsZero() && *s.recordBalance != s.balance)
    c.push_back("The customer record holds a balance of " + Trim(Amount(*s.recordBalance, 1)) +
                " (kept by the accounts program).");
  return out;
}

// The form length and pitch texts go out once, ahead of the first page. The preview picture is
// drawn from these same bytes, so a change here shows up in both.
std::string StatementPrinterBytes(const StatementLayout& layout, const PrinterTexts& texts) {
  std::string out = texts.FormLengthPage + texts.PitchNormal;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  // The title is recognised by its opening words at column one, so rewording it in LayOutStatement
  // must be repeated here or the bold is lost. The bold texts wrap the finished line, leaving its
  // padding as laid out.
  auto heading = [&] {
    for (const std::string& text : layout.heading)
      line(text.rfind("STATEMENT OF ACCOUNT", 0) == 0 ? texts.BoldOn + text + texts.BoldOff : text);
  };
  // Rounds up: 40 body lines give (40 + 39) / 40 = 1 page, 41 give 2. The minimum of one keeps a
  // heading on a layout with an empty body.
  const size_t pages = std::max<size_t>(1, (layout.body.size() + kBodyLinesPerPage - 1) / kBodyLinesPerPage);
  for (size_t page = 0; page < pages; ++page) {
    heading();
    for (size_t i = page * kBodyLinesPerPage; i < layout.body.size() && i < (page + 1) * kBodyLinesPerPage; ++i)
      line(layout.body[i]);
    // The last page gets no form feed here, because the closing lines still belong on it; the one
    // after them ejects it.
    if (page + 1 < pages) {
      line("");
      line(std::string(11, ' ') + "(continued on page " + std::to_string(page + 2) + ")");
      out += "\f";
    }
  }
  for (const std::string& text : layout.closing) line(text);
  out += "\f";
  return out;
}

// Holds no form feeds or printer control texts, so the heading appears once however long the body
// is.
std::string StatementText(const StatementLayout& layout) {
  std::string out;
  for (const auto* part : {&layout.heading, &layout.body, &layout.closing})
    for (const std::string& text : *part) out += Cp437ToUtf8(text) + "\n";
  return out;
}

// --- The command --------------------------------------------------------------------------

namespace {

constexpr const char* kStatementUsage =
    "usage: tkshop statement DIR CODE [--from DATE] [--station N] [OUT.png|OUT.txt]\n";
constexpr const char* kStatementHelp =
    "tkshop statement DIR CODE [--from DATE] [--station N] [OUT.png|OUT.txt]\n"
    "\n"
    "The statement of the account of customer CODE (an account customer or a house account):\n"
    "its charges and credits from the customer charges file with the running balance, the\n"
    "totals, the credit limit and the amount due, under the shop's name and address.\n"
    "\n"
    "  --from DATE   the lines from that day on (YYYY-MM-DD); the earlier ones make up the\n"
    "                balance brought forward (default: every line on file)\n"
    "  --station N   the station whose receipt printer prints it, with the control texts of\n"
    "                its printer type (default 1)\n"
    "  OUT.png       draw the printed statement as a picture of the paper instead\n"
    "  OUT.txt       write it as plain text instead\n"
    "\n"
    "Reads the shop's files while stations run; exit status 0 done, 1 failed (or the customer\n"
    "is not on file), 2 wrong arguments.\n";

// An empty message prints the usage alone, for a wrong number of words where there is no single
// argument to name.
int Usage(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  std::fputs(kStatementUsage, stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  return 1;
}

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// above 127 can have.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The values of a record of "Ob2.Mas" (values as in a text file, ended by a zero byte).
std::vector<std::string> StationValues(ShopContext& shop, int record) {
  // A record that cannot be read gives an empty list, so callers must test for that before taking
  // the first value.
  std::vector<std::string> values;
  std::string bytes;
  if (!ReadFixedRecord(shop.files->HostPath("Ob2.Mas"), kStationRecordLength, record, bytes)) return values;
  const size_t end = bytes.find('\0');
  if (end != std::string::npos) bytes.erase(end);
  SequentialReader in;
  in.OpenText(bytes, "Ob2.Mas");
  while (!in.AtEnd()) values.push_back(Trim(in.ReadText()));
  return values;
}

// The receipt printer type of a station (the first of its device codes); false with a
// reason for a station the shop does not have.
bool StationPrinterType(ShopContext& shop, int station, int& type, std::string& error) {
  // Record 1 begins with the number of stations, and station N has record N + 1, so station 3 is
  // read from record 4. If record 1 cannot be read the count is 0 and any station is refused.
  const std::vector<std::string> first = StationValues(shop, 1);
  const int stations = first.empty() ? 0 : static_cast<int>(IntegerValueOf(first[0]));
  if (station > stations) {
    error = "the shop has " + std::to_string(stations) + " stations (Ob2.Mas), not a station " + std::to_string(station);
    return false;
  }
  const std::vector<std::string> devices = StationValues(shop, station + 1);
  // A station without device values falls back to printer type 0 instead of failing.
  type = devices.empty() ? 0 : static_cast<int>(IntegerValueOf(devices[0]));
  return true;
}

// The guests of a house account's charges: the customer whose picked-up ticket each was.
void NameGuests(ShopContext& shop, const std::string& accountCode, std::vector<StatementEntry>& entries,
                const std::vector<ChargeRecord>& charges, ReadProblems& problems) {
  // The tickets and the journal are read only when some reference starts with something other than
  // a digit, as one with initials does; otherwise there is no guest to name. If either read fails,
  // the problem added here makes StatementCommand print nothing.
  bool any = false;
  for (const ChargeRecord& c : charges)
    if (!Trim(c.Reference).empty() && !std::isdigit(static_cast<unsigned char>(Trim(c.Reference)[0]))) any = true;
  if (!any) return;
  std::vector<FoundTicket> tickets;
  std::vector<JournalRecord> journal;
  std::string error;
  if (!ReadTickets(shop, TicketRange::kClosed, tickets, problems, error) ||
      !ReadJournal(shop, journal, problems, error)) {
    problems.Add(error + ": the guests of the house account are not named");
    return;
  }
  const std::string account = Trim(accountCode);
  for (StatementEntry& e : entries) {
    // A reference that starts with its digits, or has none, names no guest. In "TA 1004" the
    // digits start at 3, and the number is padded to six characters to compare with the stored
    // ticket number.
    const size_t digits = e.reference.find_first_of("0123456789");
    if (digits == 0 || digits == std::string::npos) continue;
    const std::string number = RightJustified(e.reference.substr(digits), 6);
    std::string date = e.date;
    for (const FoundTicket& f : tickets) {
      const TicketRecord& t = f.ticket;
      // Number, picked-up status and closing day must all agree, so a ticket with the same number
      // closed on another day is passed over. The first match ends the search, even if it belongs
      // to the account itself and names no guest.
      if (t.TicketNumber != number || t.TicketStatus != kTicketPickedUp || t.CloseStamp.substr(0, 6) != date) continue;
      if (Trim(t.CustomerCode) != account)
        e.guest = Cp437ToUtf8(Trim(t.NameKey)) + " (" + Cp437ToUtf8(Trim(t.CustomerCode)) + ")";
      break;
    }
    if (!e.guest.empty()) continue;
    // The journal is the second source, for entries the tickets gave no guest. Its date has the
    // year first, so the entry's "031526" is turned into "260315" before comparing.
    const std::string journalDate = date.size() >= 6 ? date.substr(4, 2) + date.substr(0, 4) : "";
    for (const JournalRecord& j : journal) {
      if (j.TicketNumber != number || j.TicketStatus != kTicketPickedUp || j.CloseDate.substr(0, 6) != journalDate)
        continue;
      if (Trim(j.CustomerCode) != account)
        e.guest = Cp437ToUtf8(Trim(j.NameKey)) + " (" + Cp437ToUtf8(Trim(j.CustomerCode)) + ")";
      break;
    }
  }
}

}  // namespace

// Arguments are checked in full before the shop is opened, and all data is gathered before
// anything is laid out. The output word then picks one of three ends: a text file, a picture or,
// without it, the printer.
int StatementCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  std::optional<CalendarDay> from;
  int station = 1;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (a == "--help") {
      std::fputs(kStatementHelp, stdout);
      return 0;
    }
    if (a == "--from") {
      CalendarDay day;
      // hasValue is tested first, so the index does not step past the last argument. After a
      // failed parse it already stands on the refused value, which the message quotes.
      if (!hasValue || !ParseCommandDate(arguments[++i], day))
        return Usage("--from takes a day as " + std::string(kDateForm) +
                     (hasValue ? ", not \"" + arguments[i] + "\"" : ""));
      from = day;
    } else if (a == "--station") {
      const std::string value = hasValue ? arguments[++i] : "";
      // Length and digits are checked before std::stoi, which would throw on other text. "07"
      // passes as 7; "0" and "21" are refused.
      if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(value) < 1 || std::stoi(value) > 20)
        return Usage("--station takes a station number from 1 to 20");
      station = std::stoi(value);
    } else if (a.size() > 1 && a.compare(0, 2, "--") == 0) {
      return Usage("unknown option " + a);
    } else {
      words.push_back(a);
    }
  }
  if (words.size() < 2 || words.size() > 3) return Usage("");
  std::string out;
  if (words.size() == 3) {
    out = words[2];
    // The name must be longer than the extension, so a bare ".png" is refused, while "A.PNG"
    // passes because case is ignored.
    const std::string extension = out.size() > 4 ? Lower(out.substr(out.size() - 4)) : "";
    if (extension != ".png" && extension != ".txt")
      return Usage("the statement is drawn as OUT.png or written as OUT.txt, not " + out);
  }
  const std::string directory = words[0], code = words[1];

  ShopContext shop;
  std::string error;
  if (!OpenShop(shop, directory, error) || !LoadShopName(shop, error)) return Fail(error);
  int printerType = 0;
  if (!StationPrinterType(shop, station, printerType, error)) return Fail(error);
  Context& ctx = shop.ctx;
  Statement s;
  if (!OpenCustomerLookUps(shop, error)) return Fail(error);
  const bool found = LookUpCustomer(shop, code, s.customer);
  // Closed before the result is tested, so that an unknown customer does not leave the look-ups
  // open.
  CloseCustomerLookUps(shop);
  if (!found) return Fail("no customer " + code + " in the customer master " + ctx.config.DataPath);
  s.accountCode = Trim(s.customer.CustomerCode);
  std::string houseCode, houseName;
  // A customer that is its own house account gets no note about charges posted elsewhere.
  if (HouseAccountOf(shop, s.customer, houseCode, houseName) && Trim(houseCode) != s.accountCode)
    s.houseAccount = Cp437ToUtf8(Trim(houseName)) + " (" + Trim(houseCode) + ")";

  ReadProblems problems;
  std::vector<ChargeRecord> charges;
  if (!ReadCharges(shop, s.accountCode, charges, problems, error)) return Fail(error);
  const std::array<std::string, 11> departments = DepartmentNames(shop, problems);
  AddStatementEntries(s, charges, from, [&departments](int index) { return DepartmentLabel(departments, index); });
  // Must follow AddStatementEntries, since it fills in the guests of the entries built there.
  NameGuests(shop, s.accountCode, s.entries, charges, problems);
  // A zero credit code leaves the limit unset, which prints as "none". CreditLimit signals failure
  // by throwing ProgramEnd; catching it turns that into one more listed problem, so the remaining
  // ones are still reported.
  if (IntegerValueOf(s.customer.CreditCode) != 0) {
    Decimal limit;
    try {
      CreditLimit(ctx, kCreditFile, s.customer.CreditCode, limit);
      s.creditLimit = limit;
    } catch (const ProgramEnd& end) {
      problems.Add("the credit limit could not be read: " + end.message);
    }
  }
  s.recordBalance = s.customer.AccountBalance;
  s.today = DayOfClock(shop.clock->Now());
  const auto& table = ctx.config.ConfigurationTable;
  s.shop = {table[1], table[0], table[2], table[3], table[5]};
  // All problems are listed before giving up, and a single one is enough to stop: a statement with
  // missing charges would show a wrong amount due.
  for (const std::string& line : problems.lines) std::fprintf(stderr, "tkshop: %s\n", line.c_str());
  if (!problems.Empty()) return Fail("the statement of " + code + " is not complete; nothing was printed");

  const StatementLayout layout = LayOutStatement(s);
  const PrinterTexts texts = PrinterTextsFor(printerType);
  const std::string bytes = StatementPrinterBytes(layout, texts);
  const std::string lower = Lower(out);
  if (lower.size() > 4 && lower.substr(lower.size() - 4) == ".txt") {
    const ReplaceOutcome written = ReplaceFileSynced(out, StatementText(layout), error);
    if (written == ReplaceOutcome::kUnchanged) return Fail(error);
    // Here the new file is in place but not confirmed on disk, so the command still ends with
    // status 1 and says what to check.
    if (written == ReplaceOutcome::kNotSynced)
      return Fail(error + "; a power cut may yet take the new " + out + " away: check it once the disk is sound");
    std::printf("Statement of %s written to %s\n", code.c_str(), out.c_str());
    return 0;
  }
  if (!out.empty()) {
    const Paper paper = LayOutPrinterOutput(bytes, printerType);
    const int pages = static_cast<int>(paper.pages.size());
    // The picture may hold fewer pages than the statement; that still counts as success, with a
    // second message giving the number drawn.
    const int count = PagesThatFit(paper, 0);
    if (!WritePreviewPicture(paper, 0, count, out, error)) return Fail(error);
    std::printf("Statement of %s (%d %s, printer type %d of station %d) drawn in %s\n", code.c_str(), pages,
                pages == 1 ? "page" : "pages", printerType, station, out.c_str());
    if (count < pages) std::printf("the picture holds its first %d pages\n", count);
    return 0;
  }
  PrinterPort printer(PrinterDestinationFor(shop.settings, shop.directory, station));
  // Success needs both calls: EndJob can fail after Print accepted the bytes, and it is skipped
  // when Print has failed.
  if (!printer.Print(bytes) || !printer.EndJob()) return Fail("the printer of station " + std::to_string(station) +
                                                              " failed: " + printer.Error());
  std::printf("Statement of %s printed on the printer of station %d\n", code.c_str(), station);
  return 0;
}

}  // namespace tk
