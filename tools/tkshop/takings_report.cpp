// The takings report: the postings of the days summed by what each transaction code posts,
// the payments of one tender gathered again from the postings that carry it, and the
// totals written as lines or as dated CSV rows.
//
// What the postings carry: a drop-in (1) the ticket's total, tax and pieces; an adjust (4)
// the change of them; a void (5) the voided ticket's; a paid pick-up (3) the balance paid
// with the commit's payment fields; a billed pick-up (8) the balance charged; a prepayment
// (6) the money paid on one ticket with the payment's fields (a void's reversal: the money
// taken back, negative, "*VOID PREPAY*"); a drawer exchange (9) its kind as department and
// method, its amount (a cashed check's amount as the change). The postings of one tender
// all carry its whole tender and change: tender less change is what their balances come to.
#include "takings_report.h"

#include <algorithm>
#include <cstdio>

#include "context/program_context.h"
#include "csv_text.h"
#include "data/configuration.h"
#include "data/record_fields.h"
#include "data/ticket_totals.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "shop_context.h"
#include "shop_reading.h"
#include "station/data_files.h"
#include "text/format_amount.h"
#include "text/text_justify.h"

namespace tk {

namespace {

// Turns the daily transaction postings of a day or a range into totals and writes them as a text
// report or as CSV rows. The command reads its options, opens the shop, loads postings and
// tickets, and hands the postings to SumTakings, which drops those outside the days and feeds the
// rest one by one to a summing object. That object keeps one open tender per station and
// transaction code, so the postings must arrive in the order they were read, and the last tenders
// are booked after the loop. A range also gets the tickets closed in it. The writers then read the
// filled totals without changing them.
constexpr const char* kExchangeNames[6] = {"", "Make Change", "Add Cash", "Remove Cash", "Refund", "Cash Check"};
// The values are the kinds a drawer exchange carries in its DepartmentIndex, and they also index
// kExchangeNames and the exchanges tallies. They start at 1, which is why name 0 is blank. The
// report loops run from kMakeChange to kCashCheck, so a kind added after the last would need those
// bounds moved too.
enum Exchange { kMakeChange = 1, kAddCash, kRemoveCash, kRefund, kCashCheck };
// Methods are compared and used as map keys after trimming, so these constants have to stay
// without padding or the lookups of cash and checks would miss.
constexpr const char* kCash = "1";
constexpr const char* kCheck = "2";
constexpr const char* kCard = "3";

// A method without a name here still gets its own line: "7" is shown as "Method 7", so its money
// does not vanish from the report.
std::string MethodName(const std::string& method) {
  if (method == kCash) return "Cash";
  if (method == kCheck) return "Checks";
  if (method == kCard) return "Cards";
  return method.empty() ? "No method" : "Method " + method;
}

// The payments of one tender, gathered from the postings that carry it: the tickets of one
// pick-up, the tickets one prepayment was spread over.
struct Commit {
  // False in a new map entry and again once the tender is booked. Finish tests it, so finishing a
  // commit twice books it once.
  bool open = false;
  std::string code, stamp, customer, method, reference, station;
  int operatorId = 0;
  // The tender and change are copied from the first posting, as each posting of a tender repeats
  // them; adding them up per posting would count the money several times. The sum alone grows, by
  // the balance of each posting.
  Decimal tendered, change, sum;
  std::vector<std::string> tickets;

  // The tender is recognised by these fields together. The station is not compared, because the
  // commits are already kept apart by station and code. Customer and method are trimmed on both
  // sides, while the pay reference must match exactly.
  bool Carries(const TransactionRecord& r) const {
    return r.TransactionCode == code && r.Stamp == stamp && Trim(r.CustomerCode) == customer &&
           Trim(r.PayMethod) == method && r.PayReference == reference && r.OperatorId == operatorId &&
           r.AmountTendered == tendered && r.ChangeGiven == change;
  }
  // Whether a posting is one more of this tender: it carries the tender, and the balances so
  // far do not make up the tender less its change (a posting of nothing always belongs).
  bool Takes(const TransactionRecord& r) const {
    if (!open || !Carries(r)) return false;
    // With 50.00 tendered and 8.00 change, the balances must reach 42.00. After a ticket of 30.00
    // the sum is short of that, so one of 12.00 still joins. A further posting with the same
    // fields then finds 42.00 reached and starts a tender of its own, which keeps two equal
    // payments in a row apart.
    return r.PostedAmount.IsZero() || sum != tendered - change;
  }
};

// Both ends of the range count. A stamp that is no date gives false and leaves serial as it was,
// so callers use serial after true alone.
bool IsDay(const std::string& stamp, const CalendarDay& from, const CalendarDay& to, long& serial) {
  CalendarDay day;
  if (!DayOfShopDate(stamp, day)) return false;
  serial = day.Serial();
  return serial >= from.Serial() && serial <= to.Serial();
}

// Adds postings to a Takings in one pass. It holds references to the totals and the splitter, so
// both must outlive it. Sales, taken and billed amounts are booked as a posting arrives, but cash
// handed over, change and shorts wait until a tender is complete; without the closing FinishAll
// the last tenders would lack them.
class Summing {
 public:
  Summing(Takings& t, const DropInSplitter& splitter) : t_(t), splitter_(splitter) {}

  void Add(const TransactionRecord& r) {
    const std::string station = Trim(r.Station);
    const std::string& code = r.TransactionCode;
    // A station posts a tender's postings one after the other: anything else ends its tenders.
    const bool ofATender = code == transaction_code::kCashPickUp || code == transaction_code::kPrepayment ||
                           code == transaction_code::kBilledPickUp;
    // Ends the tenders of this station alone; postings of other stations may lie in between
    // without cutting a tender apart. A billed pick-up does not come here, so it leaves an open
    // tender open.
    if (!ofATender) FinishStation(station);
    if (code == transaction_code::kDropIn) {
      DepartmentSales& s = t_.sales[r.DepartmentIndex];
      s.dropIns.Add(r);
      Split(s, r);
    } else if (code == transaction_code::kAdjust) {
      t_.sales[r.DepartmentIndex].adjustments.Add(r);
    } else if (code == transaction_code::kVoid) {
      t_.sales[r.DepartmentIndex].voids.Add(r);
    } else if (code == transaction_code::kCashPickUp || code == transaction_code::kPrepayment) {
      Pay(r, station);
    } else if (code == transaction_code::kBilledPickUp) {
      // A billed balance goes on account: it counts as billed for the shop, the station and the
      // operator, and touches neither the taken amounts nor the drawer.
      t_.billed.Add(r.PostedAmount);
      t_.stations[station].billed.Add(r.PostedAmount);
      t_.operators[r.OperatorId].billed.Add(r.PostedAmount);
    } else if (code == transaction_code::kDrawerExchange) {
      Exchange(r, station);
    }
  }

  void FinishAll() {
    for (auto& [key, commit] : commits_) Finish(commit);
  }

 private:
  void Split(DepartmentSales& s, const TransactionRecord& r) {
    // Tax is kept out of the split. A drop-in posted at 21.60 with 1.60 tax has a net of 20.00,
    // which a split of 25.00 items less 5.00 discount matches. Had the ticket since become 30.00
    // less 6.00, the 24.00 would not match, and the 20.00 goes under items unsplit.
    const Decimal net = r.PostedAmount - r.TaxPart;
    std::optional<DropInSplit> split;
    // An empty splitter is allowed: each drop-in is then counted as unsplit at its net.
    if (splitter_) split = splitter_(r);
    // A split that does not come to what was posted belongs to another state of the ticket.
    if (!split || split->items - split->discount != net) {
      s.items += net;
      ++s.unsplit;
      return;
    }
    s.items += split->items;
    // A negative discount is a surcharge. Discounts are summed as negative and surcharges as
    // positive amounts, so items, discounts and surcharges add up to the net: a discount of 5.00
    // adds -5.00 to the first, one of -3.00 adds 3.00 to the second.
    if (split->discount > Decimal())
      s.discounts -= split->discount;
    else
      s.surcharges -= split->discount;
  }

  // A paid pick-up or a prepayment: its money by method, and its tender gathered.
  void Pay(const TransactionRecord& r, const std::string& station) {
    const std::string method = Trim(r.PayMethod);
    MethodTakings& m = t_.methods[method];
    const Decimal& amount = r.PostedAmount;
    // The reference is tested before the sign, so that a void's reversal, negative as well, is not
    // mistaken for money paid back. A prepayment posting of zero enters none of the tallies but
    // still goes on to its tender.
    const bool takenBack = r.PayReference == kVoidPrepayReference;
    if (r.TransactionCode == transaction_code::kCashPickUp)
      m.pickUps.Add(amount);
    else if (takenBack)
      m.takenBack.Add(amount);
    else if (amount.IsNegative())
      m.paidBack.Add(amount);
    else if (!amount.IsZero())
      m.prepayments.Add(amount);
    // The full balance is counted as taken for now; Finish takes off what was short. A balance of
    // 30.00 with 20.00 handed over adds 30.00 here and loses 10.00 there.
    t_.stations[station].taken += amount;
    t_.operators[r.OperatorId].taken += amount;
    // The first posting of a station and code creates an entry that is not open, which Takes
    // refuses, so it begins a tender below.
    Commit& c = commits_[{station, r.TransactionCode}];
    if (!c.Takes(r)) {
      // The old tender has to be booked before it is overwritten, or its cash, change and short
      // would be lost.
      Finish(c);
      c = Commit{};
      c.open = true;
      c.code = r.TransactionCode;
      c.stamp = r.Stamp;
      c.customer = Trim(r.CustomerCode);
      c.method = method;
      c.reference = r.PayReference;
      c.station = station;
      c.operatorId = r.OperatorId;
      c.tendered = r.AmountTendered;
      c.change = r.ChangeGiven;
    }
    c.sum += amount;
    // Tickets with nothing to pay belong to the tender but are left out of the list that a short
    // tender prints.
    if (!amount.IsZero()) c.tickets.push_back(Trim(r.TicketNumber));
  }

  // A tender made up: what was handed over in its method, the change, or what was short.
  void Finish(Commit& c) {
    if (!c.open) return;
    c.open = false;
    MethodTakings& m = t_.methods[c.method];
    TakerTotals& station = t_.stations[c.station];
    TakerTotals& clerk = t_.operators[c.operatorId];
    // What was handed over is worked back from the balances: 42.00 due and 8.00 change make 50.00,
    // and 30.00 due with a change of -10.00 makes 20.00. It is taken from the sum and not from the
    // tendered field, so it agrees with the balances counted as taken.
    const Decimal handed = c.sum + c.change;
    if (handed > Decimal()) {
      m.handed.Add(handed);
      if (c.method == kCash) {
        station.cash += handed;
        clerk.cash += handed;
      } else if (c.method == kCheck) {
        station.checks += handed;
        clerk.checks += handed;
      }
    } else if (handed.IsNegative() && c.method == kCash) {
      // Balances that come to less than nothing mean cash left the drawer. The amount stays
      // negative, so adding it lowers the station's and the clerk's cash; for other methods
      // nothing is booked here.
      t_.cashPaidBack.Add(handed);
      station.cash += handed;
      clerk.cash += handed;
    }
    if (c.change > Decimal()) {
      // Change is given in cash, whatever the customer paid with.
      t_.changeGiven.Add(c.change);
      station.cash -= c.change;
      clerk.cash -= c.change;
    } else if (c.change.IsNegative()) {
      // A negative change is the part of the balance the customer did not hand over. It is kept as
      // a positive amount in the shorts and subtracted from what Pay counted as taken; the cash
      // needs no correction, since handed is already lower by it.
      const Decimal shortBy = -c.change;
      m.shorts.Add(shortBy);
      station.taken -= shortBy;
      clerk.taken -= shortBy;
      t_.shortTenders.push_back(ShortTender{c.stamp, c.station, c.customer, c.method, c.operatorId,
                                            c.code == transaction_code::kPrepayment, c.tickets, c.sum, c.tendered,
                                            shortBy});
    }
  }

  // The entries stay in the map but closed, so the next pick-up or prepayment of the station
  // begins a new tender in the same place.
  void FinishStation(const std::string& station) {
    for (auto& [key, commit] : commits_)
      if (key.first == station) Finish(commit);
  }

  void Exchange(const TransactionRecord& r, const std::string& station) {
    const int kind = r.DepartmentIndex;
    // Other kinds are ignored; the check also keeps the index into the exchanges within the named
    // kinds.
    if (kind < kMakeChange || kind > kCashCheck) return;
    const Decimal amount = kind == kCashCheck ? r.ChangeGiven : r.PostedAmount;
    // The tally keeps the amount for each kind, also for making change, which moves no cash below.
    // A cashed check of 40.00 takes 40.00 from cash and adds 40.00 to checks, while adding,
    // removing and refunding cash count with the sign they were posted with.
    t_.exchanges[kind].Add(amount);
    // A cashed check takes its amount out in cash and puts the check in.
    const Decimal cash = kind == kCashCheck ? -amount : kind == kMakeChange ? Decimal() : amount;
    TakerTotals& s = t_.stations[station];
    TakerTotals& clerk = t_.operators[r.OperatorId];
    s.cash += cash;
    clerk.cash += cash;
    if (kind == kCashCheck) {
      s.checks += amount;
      clerk.checks += amount;
    }
  }

  Takings& t_;
  const DropInSplitter& splitter_;
  std::map<std::pair<std::string, std::string>, Commit> commits_;  // open tender by station and code
};

// --- Lines ------------------------------------------------------------------------------

constexpr int kNameWidth = 40;

// The column headings allow twelve characters for this: nine, the point and two decimals. Line
// puts two spaces in front, which gives the fourteen of the "amount" heading, so a change of width
// here must be made in the headings too.
std::string Money(const Decimal& value) { return FormattedAmount(value, 9, 2); }

// A report line: a name, then a count, pieces and an amount where they are given.
std::string Line(const std::string& name, std::optional<int> count, std::optional<int> pieces,
                 std::optional<Decimal> amount) {
  std::string out = FitText(name, kNameWidth, Justify::kLeft);
  // A figure not given leaves blanks of its full width, so the amount keeps its column. The widths
  // 40, 7 and 8 are those of Heading.
  out += count ? RightJustified(std::to_string(*count), 7) : std::string(7, ' ');
  out += pieces ? RightJustified(std::to_string(*pieces), 8) : std::string(8, ' ');
  out += amount ? "  " + Money(*amount) : "";
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

std::string Heading(const std::string& title, bool pieces) {
  std::string out = FitText(title, kNameWidth, Justify::kLeft) + RightJustified("count", 7) +
                    (pieces ? RightJustified("pieces", 8) : std::string(8, ' ')) + RightJustified("amount", 14);
  return out + "\n";
}

std::string Period(const Takings& t) {
  return t.from == t.to ? IsoDate(t.from) : IsoDate(t.from) + " to " + IsoDate(t.to);
}

std::string StampTime(const std::string& stamp) {
  const std::string iso = IsoStamp(stamp);
  // Eleven characters are skipped, ten for the ISO date and one for the separator. A text with no
  // time after the date is returned whole instead of being cut to nothing.
  return iso.size() > 11 ? iso.substr(11) : iso;
}

std::string SalesBlock(const DepartmentSales& s, const std::string& indent) {
  std::string out;
  out += Line(indent + "Dropped in: items", s.dropIns.count, s.dropIns.pieces, s.items);
  if (!s.discounts.IsZero()) out += Line(indent + "            discounts", std::nullopt, std::nullopt, s.discounts);
  if (!s.surcharges.IsZero()) out += Line(indent + "            surcharges", std::nullopt, std::nullopt, s.surcharges);
  if (s.adjustments.count > 0)
    out += Line(indent + "Adjusted", s.adjustments.count, s.adjustments.pieces, s.adjustments.net);
  // Voids are tallied with the sign of their postings and turned round for display: a voided
  // ticket of 3 pieces and 20.00 net reads -3 and -20.00, so that the lines lead down to the net
  // sales.
  if (s.voids.count > 0) out += Line(indent + "Voided", s.voids.count, -s.voids.pieces, -s.voids.net);
  out += Line(indent + "Net sales", std::nullopt, s.Pieces(), s.Net());
  out += Line(indent + "Sales tax", std::nullopt, std::nullopt, s.Tax());
  out += Line(indent + "Sales with tax", std::nullopt, std::nullopt, s.Net() + s.Tax());
  return out;
}

std::string DaysWithoutPostings(const Takings& t) {
  std::vector<std::string> missing;
  // Goes through the range by serial number, so months of different length need no care. Up to
  // eight days are named and the rest counted: with 11 days missing the text names 8 and adds "and
  // 3 days more".
  for (long day = t.from.Serial(); day <= t.to.Serial(); ++day)
    if (!t.daysPosted.count(day)) missing.push_back(IsoDate(DaysAfter(t.from, day - t.from.Serial())));
  if (missing.empty()) return "";
  std::string out = "No postings for";
  constexpr size_t kShown = 8;
  for (size_t i = 0; i < missing.size() && i < kShown; ++i) out += (i ? ", " : " ") + missing[i];
  if (missing.size() > kShown) out += " and " + std::to_string(missing.size() - kShown) + " days more";
  return out + ": the daily transaction file holds none\n(it holds the days since it was last emptied).\n";
}

}  // namespace

// Net is the posted amount without its tax, so net and tax make up total: 21.60 with 1.60 tax
// gives 20.00 and 1.60. Signs are kept, so a negative adjustment lowers the tally.
void SalesTally::Add(const TransactionRecord& r) {
  ++count;
  pieces += r.TicketPieces;
  net += r.PostedAmount - r.TaxPart;
  tax += r.TaxPart;
  total += r.PostedAmount;
}

DepartmentSales Takings::AllSales() const {
  DepartmentSales all;
  for (const auto& [index, s] : sales) {
    // Adds the three tallies field by field through pairs of pointers. A field added to the tally
    // has to be added here as well, or it would be missing from the total of all departments.
    for (auto [sum, part] : {std::pair{&all.dropIns, &s.dropIns}, {&all.adjustments, &s.adjustments},
                             {&all.voids, &s.voids}}) {
      sum->count += part->count;
      sum->pieces += part->pieces;
      sum->net += part->net;
      sum->tax += part->tax;
      sum->total += part->total;
    }
    all.items += s.items;
    all.discounts += s.discounts;
    all.surcharges += s.surcharges;
    all.unsplit += s.unsplit;
  }
  return all;
}

// Billed amounts are not part of this; they are held outside the methods.
Decimal Takings::Taken() const {
  Decimal taken;
  for (const auto& [method, m] : methods) taken += m.Taken();
  return taken;
}

// The net cash movement without any float, which callers add. With 50.00 handed over, 8.00 change,
// 20.00 added, -15.00 posted as removed and a check of 40.00 cashed, it comes to 7.00. Change is
// subtracted for all methods together, and making change is left out because it alters no total.
Decimal Takings::DrawerCash() const {
  Decimal cash = -changeGiven.amount;
  auto it = methods.find(kCash);
  if (it != methods.end()) cash += it->second.handed.amount;
  cash += cashPaidBack.amount + exchanges[kAddCash].amount + exchanges[kRemoveCash].amount +
          exchanges[kRefund].amount - exchanges[kCashCheck].amount;
  return cash;
}

// Checks taken in payment plus the checks cashed. Since it may not add entries to the methods, it
// looks the method up and treats a missing one as nothing.
Decimal Takings::DrawerChecks() const {
  Decimal checks = exchanges[kCashCheck].amount;
  auto it = methods.find(kCheck);
  if (it != methods.end()) checks += it->second.handed.amount;
  return checks;
}

// The postings must be in file order, because tenders are gathered from neighbours. Those outside
// the days are skipped before the summing sees them, so they are neither counted nor do they end a
// tender.
Takings SumTakings(const std::vector<TransactionRecord>& postings, const CalendarDay& from, const CalendarDay& to,
                   const DropInSplitter& splitter) {
  Takings t;
  t.from = from;
  t.to = to;
  Summing sum(t, splitter);
  for (const TransactionRecord& r : postings) {
    long day = 0;
    if (!IsDay(r.Stamp, from, to, day)) continue;
    ++t.postings;
    t.daysPosted.insert(day);
    sum.Add(r);
  }
  // No posting follows to end the tenders still open, so they are booked here before the totals
  // are handed out.
  sum.FinishAll();
  return t;
}

// Uses the range already stored in the totals, so it comes after SumTakings. Tickets are chosen by
// their close date and counted per department as picked up or voided; a ticket of another status
// adds no amounts.
void AddClosedTickets(Takings& t, const std::vector<TicketRecord>& tickets, const std::vector<JournalRecord>& journal) {
  t.closedAdded = true;
  auto add = [&t](int status, int department, const std::string& closeDate, const Decimal& total, const Decimal& tax,
                  const Decimal& prepaid, bool fromJournal) {
    long day = 0;
    if (!IsDay(closeDate, t.from, t.to, day)) return;
    ClosedTickets& c = t.closed[department];
    if (status == kTicketPickedUp) {
      c.pickedUp.Add(total);
      c.pickedUpTax += tax;
      // Subtracted, so a prepayment stored on the ticket as a negative amount shows as a positive
      // one.
      c.prepaid -= prepaid;
    } else if (status == kTicketVoided) {
      c.voided.Add(total);
    } else {
      return;
    }
    if (fromJournal) ++c.fromJournal;
  };
  for (const TicketRecord& ticket : tickets)
    add(ticket.TicketStatus, ticket.DepartmentIndex, ticket.CloseStamp, ticket.TicketTotal, ticket.SalesTax,
        ticket.PrepaidAmount, false);
  for (const JournalRecord& r : journal) {
    // The journal's close date is YYMMDD.
    const std::string date = r.CloseDate.size() >= 6 ? r.CloseDate.substr(2, 4) + r.CloseDate.substr(0, 2) : "";
    // The year moves from the front to the end to give a shop date: "261224" becomes "122426". A
    // close date shorter than six characters is passed on as an empty one.
    add(r.TicketStatus, r.DepartmentIndex, date, r.TicketTotal, r.SalesTax, r.PrepaidAmount, true);
  }
}

std::string TakingsText(const Takings& t, const TakingsNames& names) {
  std::string out = "Takings of " + (names.shop.empty() ? std::string() : names.shop + ", ") + Period(t) + "\n";
  out += "From the daily transaction file: " + std::to_string(t.postings) + (t.postings == 1 ? " posting.\n" : " postings.\n");
  if (!(t.from == t.to)) out += DaysWithoutPostings(t);

  // Sales by department.
  out += "\n" + Heading("Sales by department", true);
  for (const auto& [index, s] : t.sales) {
    out += "  " + names.department(index) + "\n";
    out += SalesBlock(s, "    ");
  }
  const DepartmentSales all = t.AllSales();
  out += "  All departments\n" + SalesBlock(all, "    ");
  if (all.unsplit > 0)
    out += "  (" + std::to_string(all.unsplit) +
           (all.unsplit == 1 ? " drop-in whose discount or surcharge is no longer on file (adjusted since,\n"
                               "  or in the journal) is"
                             : " drop-ins whose discount or surcharge is no longer on file (adjusted since,\n"
                               "  or in the journal) are") +
           " under items at its net amount.)\n";

  // Payments by method.
  out += "\n" + Heading("Payments", false);
  // Adds up the same per-method figures that are printed, so the line "Taken at the counter"
  // equals the sum of the "taken" lines above it.
  Decimal counter;
  for (const auto& [method, m] : t.methods) {
    out += "  " + MethodName(method) + "\n";
    out += Line("    Pick-ups paid", m.pickUps.count, std::nullopt, m.pickUps.amount);
    out += Line("    Prepayments", m.prepayments.count, std::nullopt, m.prepayments.amount);
    if (m.paidBack.count > 0) out += Line("    Prepayments paid back", m.paidBack.count, std::nullopt, m.paidBack.amount);
    if (m.takenBack.count > 0)
      out += Line("    Prepayments taken back (voids)", m.takenBack.count, std::nullopt, m.takenBack.amount);
    if (m.shorts.count > 0) out += Line("    Short tendered", m.shorts.count, std::nullopt, -m.shorts.amount);
    out += Line("    " + MethodName(method) + " taken", std::nullopt, std::nullopt, m.Taken());
    counter += m.Taken();
  }
  out += Line("  Taken at the counter", std::nullopt, std::nullopt, counter);
  out += Line("  On account (billed)", t.billed.count, std::nullopt, t.billed.amount);

  // Short tenders.
  if (!t.shortTenders.empty()) {
    out += "\nShort tenders: handed over less than was due; the rest is still owed, not taken\n";
    for (const ShortTender& s : t.shortTenders) {
      std::string tickets;
      for (const std::string& number : s.tickets) tickets += (tickets.empty() ? "" : ", ") + number;
      out += "  " + IsoDateOfStamp(s.stamp) + " " + StampTime(s.stamp) + "  station " + s.station + ", " +
             OperatorLabel(names.operators, s.operatorId) + ", customer " + Cp437ToUtf8(s.customerCode) + "\n";
      out += "      " + std::string(s.prepayment ? "prepaid" : "picked up") + " " +
             (s.tickets.size() == 1 ? "ticket " : "tickets ") + tickets + " (" + MethodName(s.method) + "): due " +
             Trim(Money(s.due)) + ", handed over " + Trim(Money(s.tendered)) + ", short " + Trim(Money(s.shortBy)) +
             "\n";
    }
  }

  // The drawers: a float in each station's.
  out += "\n" + Heading("Cash drawer", false);
  // Stations enter the map by payments, billed pick-ups or drawer exchanges, so a day without
  // these has none; one drawer is assumed then. A float of 150.00 with two stations gives 300.00
  // in all.
  const int drawers = std::max<int>(1, static_cast<int>(t.stations.size()));
  const Decimal floats = names.drawerFloat ? *names.drawerFloat * Decimal::FromInteger(drawers) : Decimal();
  if (names.drawerFloat)
    out += Line(drawers == 1 ? "  Float" : "  Float of " + std::to_string(drawers) + " drawers", std::nullopt,
                std::nullopt, floats);
  auto cash = t.methods.find(kCash);
  const Tally handed = cash == t.methods.end() ? Tally{} : cash->second.handed;
  out += Line("  Cash handed over", handed.count, std::nullopt, handed.amount);
  out += Line("  Change given", t.changeGiven.count, std::nullopt, -t.changeGiven.amount);
  if (t.cashPaidBack.count > 0) out += Line("  Cash paid back", t.cashPaidBack.count, std::nullopt, t.cashPaidBack.amount);
  for (int kind = kMakeChange; kind <= kCashCheck; ++kind) {
    const Tally& x = t.exchanges[kind];
    // The effect has to follow the signs used in DrawerCash, so that float, cash handed over,
    // change, cash paid back and these lines add up to the cash printed below them.
    const Decimal effect = kind == kMakeChange ? Decimal() : kind == kCashCheck ? -x.amount : x.amount;
    out += Line(std::string("  ") + kExchangeNames[kind] + (kind == kCashCheck ? " (cash paid out)" : ""), x.count,
                std::nullopt, effect);
  }
  const std::string drawerWord = drawers == 1 ? "drawer" : "drawers";
  out += Line(names.drawerFloat ? "  Cash that should be in the " + drawerWord
                                : "  Cash in the " + drawerWord + " beyond " + (drawers == 1 ? "its float" : "the floats"),
              std::nullopt, std::nullopt, t.DrawerCash() + floats);
  out += Line("  Checks that should be in the " + drawerWord, std::nullopt, std::nullopt, t.DrawerChecks());
  if (t.stations.size() > 1) out += "  (each station's drawer: below)\n";

  // Stations and operators.
  const std::string columns = RightJustified("taken", 12) + RightJustified("billed", 12) +
                              RightJustified("cash", 12) + RightJustified("checks", 12);
  out += "\n" + FitText("By station", 30, Justify::kLeft) + columns + "\n";
  for (const auto& [station, x] : t.stations) {
    // Each station's drawer starts with one float, so it is added per station. The operators'
    // column further down leaves it out, because a float belongs to a drawer and not to a person.
    const Decimal cashHeld = x.cash + (names.drawerFloat ? *names.drawerFloat : Decimal());
    out += FitText("  Station " + station, 30, Justify::kLeft) + Money(x.taken) + Money(x.billed.amount) +
           Money(cashHeld) + Money(x.checks) + "\n";
  }
  out += "\n" + FitText("By operator", 30, Justify::kLeft) + RightJustified("taken", 12) + RightJustified("billed", 12) +
         RightJustified("cash moved", 12) + RightJustified("checks", 12) + "\n";
  for (const auto& [number, x] : t.operators)
    out += FitText("  " + OperatorLabel(names.operators, number), 30, Justify::kLeft) + Money(x.taken) +
           Money(x.billed.amount) + Money(x.cash) + Money(x.checks) + "\n";

  // Tickets closed over the range.
  if (t.closedAdded) {
    out += "\nTickets closed " + Period(t) + ", from the ticket master and the journal\n";
    out += "(tickets, not postings: the journal tells which tickets were picked up or voided and for\n"
           "how much, not how they were paid nor what went through the drawer)\n";
    out += FitText("", 22, Justify::kLeft) + RightJustified("picked up", 10) + RightJustified("total", 11) +
           RightJustified("tax", 10) + RightJustified("prepaid", 10) + RightJustified("voided", 7) +
           RightJustified("total", 10) + "\n";
    ClosedTickets sum;
    auto row = [](const std::string& name, const ClosedTickets& c) {
      return FitText(name, 22, Justify::kLeft) + RightJustified(std::to_string(c.pickedUp.count), 10) +
             FormattedAmount(c.pickedUp.amount, 8, 2) + FormattedAmount(c.pickedUpTax, 7, 2) +
             FormattedAmount(c.prepaid, 7, 2) + RightJustified(std::to_string(c.voided.count), 7) +
             FormattedAmount(c.voided.amount, 7, 2) + "\n";
    };
    for (const auto& [index, c] : t.closed) {
      out += row("  " + names.department(index), c);
      sum.pickedUp.count += c.pickedUp.count;
      sum.pickedUp.amount += c.pickedUp.amount;
      sum.pickedUpTax += c.pickedUpTax;
      sum.prepaid += c.prepaid;
      sum.voided.count += c.voided.count;
      sum.voided.amount += c.voided.amount;
      sum.fromJournal += c.fromJournal;
    }
    out += row("  All departments", sum);
    out += "  (" + std::to_string(sum.fromJournal) + " of them from the journal)\n";
  }
  return out;
}

// Every row is dated with the first day of the totals, so a range has to be written as one Takings
// per day. The caller asks for the header on the first of them.
std::string TakingsCsv(const Takings& t, const TakingsNames& names, bool header) {
  std::string out = header ? "date,section,subject,figure,count,amount\n" : "";
  const std::string date = IsoDate(t.from);
  auto row = [&](const std::string& section, const std::string& subject, const std::string& figure, int count,
                 const std::string& amount) {
    // The three text fields go through CsvField, as a department or operator name may hold a comma
    // or a quote. Count and amount are numbers, or an empty amount, and are written as they are.
    out += date + "," + CsvField(section) + "," + CsvField(subject) + "," + CsvField(figure) + "," +
           std::to_string(count) + "," + amount + "\n";
  };
  auto money = [&](const std::string& section, const std::string& subject, const std::string& figure, int count,
                   const Decimal& amount) { row(section, subject, figure, count, AmountText(amount)); };
  auto sales = [&](const std::string& subject, const DepartmentSales& s) {
    money("sales", subject, "items", s.dropIns.count, s.items);
    money("sales", subject, "discounts", s.dropIns.count, s.discounts);
    money("sales", subject, "surcharges", s.dropIns.count, s.surcharges);
    money("sales", subject, "adjustments", s.adjustments.count, s.adjustments.net);
    money("sales", subject, "voids", s.voids.count, -s.voids.net);
    money("sales", subject, "net sales", s.dropIns.count, s.Net());
    money("sales", subject, "sales tax", s.dropIns.count, s.Tax());
    // The amount column holds a number of pieces here, not money, which is why this row bypasses
    // the money helper.
    row("sales", subject, "pieces", s.dropIns.count, std::to_string(s.Pieces()));
    if (s.unsplit > 0) row("sales", subject, "drop-ins not split", s.unsplit, "");
  };
  for (const auto& [index, s] : t.sales) sales(names.department(index), s);
  sales("all departments", t.AllSales());
  for (const auto& [method, m] : t.methods) {
    const std::string subject = MethodName(method);
    money("payments", subject, "pick-ups paid", m.pickUps.count, m.pickUps.amount);
    money("payments", subject, "prepayments", m.prepayments.count, m.prepayments.amount);
    money("payments", subject, "prepayments paid back", m.paidBack.count, m.paidBack.amount);
    money("payments", subject, "prepayments taken back", m.takenBack.count, m.takenBack.amount);
    money("payments", subject, "short tendered", m.shorts.count, -m.shorts.amount);
    money("payments", subject, "taken", m.pickUps.count + m.prepayments.count, m.Taken());
  }
  money("payments", "on account", "billed", t.billed.count, t.billed.amount);
  money("payments", "all methods", "taken at the counter", 0, t.Taken());
  for (const ShortTender& s : t.shortTenders) {
    std::string tickets;
    // Ticket numbers are joined by spaces, not commas as in the text report, so that the list adds
    // no commas to a CSV field.
    for (const std::string& number : s.tickets) tickets += (tickets.empty() ? "" : " ") + number;
    money("short tenders",
          StampTime(s.stamp) + " station " + s.station + " customer " + Cp437ToUtf8(s.customerCode) + " tickets " +
              tickets,
          MethodName(s.method) + " short", 1, s.shortBy);
  }
  const int drawers = std::max<int>(1, static_cast<int>(t.stations.size()));
  const Decimal floats = names.drawerFloat ? *names.drawerFloat * Decimal::FromInteger(drawers) : Decimal();
  const std::string drawerWord = drawers == 1 ? "drawer" : "drawers";
  if (names.drawerFloat) money("drawer", "cash", "float", drawers, floats);
  auto cash = t.methods.find(kCash);
  const Tally handed = cash == t.methods.end() ? Tally{} : cash->second.handed;
  money("drawer", "cash", "handed over", handed.count, handed.amount);
  money("drawer", "cash", "change given", t.changeGiven.count, -t.changeGiven.amount);
  money("drawer", "cash", "paid back", t.cashPaidBack.count, t.cashPaidBack.amount);
  for (int kind = kMakeChange; kind <= kCashCheck; ++kind) {
    const Tally& x = t.exchanges[kind];
    const Decimal effect = kind == kMakeChange ? Decimal() : kind == kCashCheck ? -x.amount : x.amount;
    money("drawer", "cash", kExchangeNames[kind], x.count, effect);
  }
  const Decimal floatAmount = names.drawerFloat ? *names.drawerFloat : Decimal();
  money("drawer", "cash", names.drawerFloat ? "should be in the " + drawerWord : "beyond the float", 0,
        t.DrawerCash() + floats);
  money("drawer", "checks", "should be in the " + drawerWord, 0, t.DrawerChecks());
  for (const auto& [station, x] : t.stations) {
    money("station", station, "taken", 0, x.taken);
    money("station", station, "billed", x.billed.count, x.billed.amount);
    // Without a float the added amount is zero, and the figure's name changes to say that only the
    // movement is given. A count of 0 stands in rows that have nothing to count.
    money("station", station, names.drawerFloat ? "cash in the drawer" : "cash beyond the float", 0, x.cash + floatAmount);
    money("station", station, "checks in the drawer", 0, x.checks);
  }
  for (const auto& [number, x] : t.operators) {
    const std::string subject = OperatorLabel(names.operators, number);
    money("operator", subject, "taken", 0, x.taken);
    money("operator", subject, "billed", x.billed.count, x.billed.amount);
    money("operator", subject, "cash moved", 0, x.cash);
    money("operator", subject, "checks", 0, x.checks);
  }
  if (t.closedAdded) {
    for (const auto& [index, c] : t.closed) {
      const std::string subject = names.department(index);
      money("closed tickets", subject, "picked up", c.pickedUp.count, c.pickedUp.amount);
      money("closed tickets", subject, "picked up tax", c.pickedUp.count, c.pickedUpTax);
      money("closed tickets", subject, "prepaid", c.pickedUp.count, c.prepaid);
      money("closed tickets", subject, "voided", c.voided.count, c.voided.amount);
    }
  }
  return out;
}

// --- The command --------------------------------------------------------------------------

namespace {

constexpr const char* kTakingsUsage =
    "usage: tkshop takings DIR [--date DATE | --from DATE --to DATE] [--float AMOUNT] [--csv]\n";

constexpr const char* kTakingsHelp =
    "tkshop takings DIR [--date DATE | --from DATE --to DATE] [--float AMOUNT] [--csv]\n"
    "\n"
    "What the counter sold and took, from the postings of the daily transaction file: sales,\n"
    "tax and pieces by department; payments by method (cash, checks, cards, on account) with\n"
    "prepayments, their reversals and short tenders; the drawer exchanges and the cash and\n"
    "checks each drawer should hold; the same per station and operator.\n"
    "\n"
    "  --date DATE     the day to report (default today); DATE is YYYY-MM-DD\n"
    "  --from DATE --to DATE\n"
    "                  the days from one to the other; the tickets picked up and voided in\n"
    "                  them are added from the ticket master and the journal\n"
    "  --float AMOUNT  the cash each drawer started the day with (one day only): the report\n"
    "                  then shows the cash that should be in the drawer, float included\n"
    "  --csv           one row per figure: date,section,subject,figure,count,amount, each\n"
    "                  row dated with its day (a range: the rows of each day in turn)\n"
    "\n"
    "Reads the shop's files while stations run; exit status 0 done, 1 failed (or something\n"
    "could not be read: the report says what), 2 wrong arguments.\n";

int Usage(const std::string& message) {
  // An empty message prints the usage line alone, as when no directory was given. The fixed result
  // 2 lets the caller return this call directly.
  if (!message.empty()) std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  std::fputs(kTakingsUsage, stderr);
  return 2;
}

// The drop-ins' tickets found again in the ticket master (or, for their rate alone, the
// journal): the split of a drop-in's money into its items and its discount.
class TicketSplits {
 public:
  explicit TicketSplits(ShopContext& shop) : shop_(shop) {}
  // Has to succeed before the object is called as a splitter. The maps hold positions in the two
  // vectors, so they are built after the vectors are filled, and the vectors must not be reordered
  // afterwards.
  bool Load(ReadProblems& problems, std::string& error) {
    std::vector<FoundTicket> found;
    if (!ReadTickets(shop_, TicketRange::kAll, found, problems, error)) return false;
    for (FoundTicket& f : found) tickets_.push_back(std::move(f.ticket));
    if (!ReadJournal(shop_, journal_, problems, error)) return false;
    for (size_t i = 0; i < tickets_.size(); ++i) {
      const TicketRecord& t = tickets_[i];
      // A key looks like "123456|2|1224261805". Of two records with the same key the first one
      // read is kept. The journal's map takes repeated keys instead, because its key has no stamp
      // to tell two tickets of one number apart.
      byDropIn_.emplace(t.TicketNumber + "|" + std::to_string(t.DepartmentIndex) + "|" + t.DropInStamp, i);
    }
    for (size_t i = 0; i < journal_.size(); ++i)
      byNumber_.emplace(journal_[i].TicketNumber + "|" + std::to_string(journal_[i].DepartmentIndex), i);
    return true;
  }
  const std::vector<TicketRecord>& Tickets() const { return tickets_; }
  const std::vector<JournalRecord>& Journal() const { return journal_; }

  std::optional<DropInSplit> operator()(const TransactionRecord& r) const {
    const Decimal net = r.PostedAmount - r.TaxPart;
    const std::string number = r.TicketNumber + "|" + std::to_string(r.DepartmentIndex);
    // A drop-in posting carries the stamp that its ticket keeps as its drop-in stamp, so number,
    // department and stamp together find the ticket. The ticket master is asked first, since it
    // still has the items.
    auto ticket = byDropIn_.find(number + "|" + r.Stamp);
    if (ticket != byDropIn_.end()) {
      const TicketRecord& t = tickets_[ticket->second];
      const TicketTotals items = ItemTotals(t);
      // The ticket's present items explain the posting only if they still come to the same net,
      // for instance 25.00 less 5.00 for a net of 20.00.
      if (items.ItemTotal - items.Discount == net) return DropInSplit{items.ItemTotal, items.Discount};
      // Adjusted since: a ticket without a discount or surcharge still tells.
      if (items.Discount.IsZero() && !HasRate(t.DiscountRate)) return DropInSplit{net, Decimal()};
      return std::nullopt;
    }
    // In the journal only its rate is left: enough for a ticket without one.
    const std::string code = Trim(r.CustomerCode), nameKey = Trim(r.NameKey);
    // A number can occur more than once in the journal, so the customer decides. The journal's
    // customer field is compared with both the posting's code and its name key, and the first
    // record that matches settles the answer, even if that answer is no split.
    auto [first, end] = byNumber_.equal_range(number);
    for (auto it = first; it != end; ++it) {
      const JournalRecord& j = journal_[it->second];
      if (Trim(j.CustomerCode) != code && Trim(j.CustomerCode) != nameKey) continue;
      if (!HasRate(j.DiscountRate)) return DropInSplit{net, Decimal()};
      return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  // Whether a discount rate takes something off or adds something (below 1, and not 0).
  static bool HasRate(const Decimal& rate) { return rate < Decimal::FromInteger(1) && !rate.IsZero(); }

  ShopContext& shop_;
  std::vector<TicketRecord> tickets_;
  std::vector<JournalRecord> journal_;
  std::map<std::string, size_t> byDropIn_;      // number|department|drop-in stamp
  std::multimap<std::string, size_t> byNumber_;  // number|department
};

void TellProblems(const ReadProblems& problems) {
  // Goes to standard error, so that CSV written to standard output holds rows and nothing else.
  for (const std::string& line : problems.lines) std::fprintf(stderr, "tkshop: %s\n", line.c_str());
}

}  // namespace

// Checks the arguments completely before the shop is opened, so wrong ones return 2 without a file
// being read. After that, a shop that cannot be opened or read returns 1 with no report.
int TakingsCommand(const std::vector<std::string>& arguments) {
  std::string directory;
  std::optional<CalendarDay> date, from, to;
  std::optional<Decimal> drawerFloat;
  bool csv = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (a == "--help") {
      std::fputs(kTakingsHelp, stdout);
      return 0;
    }
    if (a == "--csv") {
      csv = true;
    } else if (a == "--date" || a == "--from" || a == "--to") {
      CalendarDay day;
      // With no value left, the test stops before the index is moved on. Otherwise the index
      // already stands on the value when the message quotes it.
      if (!hasValue || !ParseCommandDate(arguments[++i], day))
        return Usage(a + " takes a day as " + kDateForm + (hasValue ? ", not \"" + arguments[i] + "\"" : ""));
      (a == "--date" ? date : a == "--from" ? from : to) = day;
    } else if (a == "--float") {
      std::optional<Decimal> amount = hasValue ? Decimal::Parse(arguments[++i]) : std::nullopt;
      // An amount that changes when rounded to cents is refused: 150.00 passes, 150.005 does not.
      if (!amount || amount->IsNegative() || amount->Round(2) != *amount)
        return Usage("--float takes an amount of cash such as 150.00");
      drawerFloat = amount;
    } else if (directory.empty() && a.compare(0, 2, "--") != 0) {
      directory = a;
    } else {
      return Usage(a.compare(0, 2, "--") == 0 ? "unknown option " + a : "one shop directory, not two");
    }
  }
  if (directory.empty()) return Usage("");
  if (date && (from || to)) return Usage("--date or --from and --to, not both");
  // From here on a given start means a given end too, which the comparisons below rely on when
  // they read both.
  if (from.has_value() != to.has_value()) return Usage("--from and --to go together");
  if (from && to->Serial() < from->Serial()) return Usage("--to is before --from");
  // The same day given twice counts as one day: a float is accepted and closed tickets are not
  // added.
  const bool range = from && !(*from == *to);
  if (range && drawerFloat) return Usage("--float is for one day's drawer; leave it out over a range of days");

  ShopContext shop;
  std::string error;
  if (!OpenShop(shop, directory, error)) {
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  // Today comes from the shop's clock, which is why the default is filled in after the shop is
  // open.
  if (!date && !from) date = DayOfClock(shop.clock->Now());
  const CalendarDay first = date ? *date : *from, last = date ? *date : *to;

  ReadProblems problems;
  std::vector<Posting> postings;
  TicketSplits splits(shop);
  if (!ReadPostings(shop, postings, problems, error) || !splits.Load(problems, error)) {
    // Problems gathered before the failure are told first, then the reason that stopped the
    // reading.
    TellProblems(problems);
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  std::vector<TransactionRecord> records;
  // The order of reading is kept, as the gathering of tenders depends on it.
  for (Posting& p : postings) records.push_back(std::move(p.r));
  TakingsNames names;
  names.operators = OperatorNames(shop);
  const std::array<std::string, 11> departments = DepartmentNames(shop, problems);
  // The names are copied into the function, so it does not depend on the local array.
  names.department = [departments](int index) { return DepartmentLabel(departments, index); };
  names.drawerFloat = drawerFloat;
  // The shop's name is a decoration of the heading: if it cannot be loaded, the report is written
  // without it and the exit status is unaffected.
  if (LoadShopName(shop, error)) names.shop = Cp437ToUtf8(Trim(shop.ctx.config.ConfigurationTable[1]));
  const DropInSplitter splitter = [&splits](const TransactionRecord& r) { return splits(r); };

  std::string report;
  if (csv) {
    // One day after the other, each day's rows dated with it.
    for (long day = first.Serial(); day <= last.Serial(); ++day) {
      const CalendarDay d = DaysAfter(first, day - first.Serial());
      Takings t = SumTakings(records, d, d, splitter);
      if (range) {
        AddClosedTickets(t, splits.Tickets(), splits.Journal());
        // Applies to a range alone; a single day gets its rows even when they are zero.
        if (t.postings == 0 && t.closed.empty()) continue;  // a day the files hold nothing of
      }
      // The report is empty until the first day is written, so the header appears once, also when
      // the first days of the range were skipped.
      report += TakingsCsv(t, names, report.empty());
    }
    // If every day was skipped, the output is still a CSV with its header.
    if (report.empty()) report = "date,section,subject,figure,count,amount\n";
  } else {
    Takings t = SumTakings(records, first, last, splitter);
    if (range) AddClosedTickets(t, splits.Tickets(), splits.Journal());
    report = TakingsText(t, names);
    // The text report names the gaps itself, so a printed copy shows them. CSV output has no such
    // note; there the messages on standard error and the exit status tell.
    if (!problems.Empty()) {
      report += "\nNOT COMPLETE: what could not be read is left out of the figures above:\n";
      for (const std::string& line : problems.lines) report += "  " + line + "\n";
    }
  }
  std::fputs(report.c_str(), stdout);
  TellProblems(problems);
  // A report with gaps is printed in full but still returns 1, so a script can tell it from a
  // complete one.
  return problems.Empty() ? 0 : 1;
}

}  // namespace tk
