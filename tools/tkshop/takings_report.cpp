// The takings report: the transaction file read record by record from its bytes, the
// records of the day summed by kind, and the totals written as lines or as CSV.
#include "takings_report.h"

#include <cstdio>

#include "context/program_context.h"
#include "csv_text.h"
#include "data/configuration.h"
#include "data/record_fields.h"
#include "data/record_values.h"
#include "platform/file_system.h"
#include "shop_context.h"
#include "station/data_files.h"
#include "text/format_amount.h"
#include "text/text_justify.h"

namespace tk {

namespace {

constexpr const char* kExchangeNames[6] = {"", "Make Change", "Add Cash", "Remove Cash", "Refund", "Cash Check"};
enum Exchange { kMakeChange = 1, kAddCash, kRemoveCash, kRefund, kCashCheck };

std::string Money(const Decimal& value) { return FormattedAmount(value, 7, 2); }

// One report line: a name, a count when it has one, and an amount.
std::string Line(const std::string& name, int count, const Decimal& amount, bool counted = true) {
  char countText[16] = "";
  if (counted) std::snprintf(countText, sizeof countText, "%5d", count);
  return FitText(name, 24, Justify::kLeft) + RightJustified(countText, 5) + "  " + Money(amount) + "\n";
}

// The effect of a drawer exchange on the drawer's cash: a cashed check takes its amount
// out as cash (the check goes in); the others move the amount posted.
Decimal DrawerCashOf(const TransactionRecord& r, int kind) {
  return kind == kCashCheck ? -r.ChangeGiven : r.PostedAmount;
}

// "MM/DD/YY" as MMDDYY; empty when it is not a date of that form.
std::string DayOf(const std::string& text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return "";
  const std::string day = text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2);
  if (day.find_first_not_of("0123456789") != std::string::npos) return "";
  const int month = std::stoi(day.substr(0, 2)), date = std::stoi(day.substr(2, 2));
  return month >= 1 && month <= 12 && date >= 1 && date <= 31 ? day : "";
}

std::string ShownDay(const std::string& day) { return day.substr(0, 2) + "/" + day.substr(2, 2) + "/" + day.substr(4, 2); }

// Every transaction of the shop's daily transaction file (entry 4), from its records.
bool ReadTransactions(ShopContext& shop, std::vector<TransactionRecord>& all, std::string& error) {
  Context& ctx = shop.ctx;
  ResolveFileParameters(ctx, kTransactionEntry);
  if (!ctx.os.files->Exists(ctx.config.DataPath)) return true;  // nothing posted yet
  if (!OpenRandomFile(ctx, kTransactionFile, ctx.config.DataPath, ctx.config.RecordLength)) {
    error = "cannot read the transaction file " + ctx.config.DataPath;
    return false;
  }
  const int records = DataFile(ctx, kTransactionFile)->file.RecordCount();
  for (int n = 1; n <= records; ++n) {
    RecordValues values = ReadRecordValues(ctx, kTransactionFile, n);
    if (values.texts.size() != static_cast<size_t>(kTransactionValues) || values.texts[2].empty()) continue;
    all.push_back(TransactionFromValues(values));
  }
  CloseDataFile(ctx, kTransactionFile);
  return true;
}

}  // namespace

Takings SumTakings(const std::vector<TransactionRecord>& transactions, const std::string& day) {
  Takings t;
  t.day = day;
  for (const TransactionRecord& r : transactions) {
    if (r.Stamp.substr(0, 6) != day) continue;
    // Only stations and operators that took, billed or moved money get a line.
    auto station = [&]() -> TakerTotals& { return t.stations[Trim(r.Station)]; };
    auto clerk = [&]() -> TakerTotals& { return t.operators[r.OperatorId]; };
    const std::string& code = r.TransactionCode;
    if (code == transaction_code::kCashPickUp || code == transaction_code::kPrepayment) {
      // Money taken: the amount posted for the ticket (a reversed prepayment is negative).
      const std::string method = Trim(r.PayMethod);
      Tally& by = method == "1" ? t.cash : method == "2" ? t.checks : method == "3" ? t.cards : t.otherMethods;
      by.Add(r.PostedAmount);
      station().taken.Add(r.PostedAmount);
      clerk().taken.Add(r.PostedAmount);
      if (method == "1") t.drawerCash += r.PostedAmount;
      if (method == "2") t.drawerChecks += r.PostedAmount;
    } else if (code == transaction_code::kBilledPickUp) {
      t.billed.Add(r.PostedAmount);
      station().billed.Add(r.PostedAmount);
      clerk().billed.Add(r.PostedAmount);
    } else if (code == transaction_code::kDrawerExchange) {
      const int kind = r.DepartmentIndex;
      if (kind < kMakeChange || kind > kCashCheck) continue;
      t.exchanges[kind].Add(kind == kCashCheck ? r.ChangeGiven : r.PostedAmount);
      const Decimal cash = DrawerCashOf(r, kind);
      t.drawerCash += cash;
      if (kind == kCashCheck) t.drawerChecks += r.ChangeGiven;
      station().drawer.Add(cash);
      clerk().drawer.Add(cash);
    } else if (code == transaction_code::kVoid) {
      t.voids.Add(r.PostedAmount);
    }
  }
  return t;
}

std::string TakingsText(const Takings& t) {
  std::string out = "Takings of " + ShownDay(t.day) + "\n\n";
  out += Line("Cash taken", t.cash.count, t.cash.amount);
  out += Line("Checks taken", t.checks.count, t.checks.amount);
  out += Line("Cards taken", t.cards.count, t.cards.amount);
  if (t.otherMethods.count > 0) out += Line("Other payments", t.otherMethods.count, t.otherMethods.amount);
  const Decimal taken = t.cash.amount + t.checks.amount + t.cards.amount + t.otherMethods.amount;
  out += Line("Total taken", t.cash.count + t.checks.count + t.cards.count + t.otherMethods.count, taken);
  out += Line("Charges billed", t.billed.count, t.billed.amount);
  out += "\nDrawer exchanges\n";
  for (int kind = kMakeChange; kind <= kCashCheck; ++kind)
    out += Line(std::string("  ") + kExchangeNames[kind], t.exchanges[kind].count, t.exchanges[kind].amount);
  out += "\n" + Line("Voids", t.voids.count, t.voids.amount);
  out += "\n" + Line("Cash in the drawer", 0, t.drawerCash, false);
  out += Line("Checks in the drawer", 0, t.drawerChecks, false);
  const std::string columns = RightJustified("taken", 14) + RightJustified("billed", 14) + RightJustified("drawer", 14);
  out += "\n" + FitText("By station", 20, Justify::kLeft) + columns + "\n";
  auto takerLine = [](const std::string& name, const TakerTotals& x) {
    return FitText(name, 20, Justify::kLeft) + RightJustified(std::to_string(x.taken.count), 4) + Money(x.taken.amount) +
           RightJustified(std::to_string(x.billed.count), 4) + Money(x.billed.amount) +
           RightJustified(std::to_string(x.drawer.count), 4) + Money(x.drawer.amount) + "\n";
  };
  for (const auto& [station, x] : t.stations) out += takerLine("  Station " + station, x);
  out += "\n" + FitText("By operator", 20, Justify::kLeft) + columns + "\n";
  for (const auto& [number, x] : t.operators) out += takerLine("  Operator " + std::to_string(number), x);
  return out;
}

std::string TakingsCsv(const Takings& t) {
  std::string out = "section,name,count,amount\n";
  auto row = [&out](const std::string& section, const std::string& name, int count, const Decimal& amount) {
    out += CsvField(section) + "," + CsvField(name) + "," + std::to_string(count) + "," + AmountText(amount) + "\n";
  };
  row("taken", "cash", t.cash.count, t.cash.amount);
  row("taken", "checks", t.checks.count, t.checks.amount);
  row("taken", "cards", t.cards.count, t.cards.amount);
  if (t.otherMethods.count > 0) row("taken", "other", t.otherMethods.count, t.otherMethods.amount);
  row("billed", "charges", t.billed.count, t.billed.amount);
  for (int kind = kMakeChange; kind <= kCashCheck; ++kind)
    row("drawer exchange", kExchangeNames[kind], t.exchanges[kind].count, t.exchanges[kind].amount);
  row("voids", "voids", t.voids.count, t.voids.amount);
  row("drawer", "cash", 0, t.drawerCash);
  row("drawer", "checks", 0, t.drawerChecks);
  auto taker = [&row](const std::string& section, const std::string& name, const TakerTotals& x) {
    row(section + " taken", name, x.taken.count, x.taken.amount);
    row(section + " billed", name, x.billed.count, x.billed.amount);
    row(section + " drawer", name, x.drawer.count, x.drawer.amount);
  };
  for (const auto& [station, x] : t.stations) taker("station", station, x);
  for (const auto& [number, x] : t.operators) taker("operator", std::to_string(number), x);
  return out;
}

int TakingsCommand(const std::vector<std::string>& arguments) {
  std::string directory, date;
  bool csv = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--csv") {
      csv = true;
    } else if (a == "--date" && i + 1 < arguments.size()) {
      date = arguments[++i];
      if (DayOf(date).empty()) {
        std::fprintf(stderr, "tkshop: --date takes a day as MM/DD/YY\n");
        return 2;
      }
    } else if (directory.empty() && a.compare(0, 2, "--") != 0) {
      directory = a;
    } else {
      directory.clear();
      break;
    }
  }
  if (directory.empty()) {
    std::fprintf(stderr, "usage: tkshop takings DIR [--date MM/DD/YY] [--csv]\n");
    return 2;
  }
  ShopContext shop;
  std::string error;
  std::vector<TransactionRecord> all;
  if (!OpenShop(shop, directory, error) || !ReadTransactions(shop, all, error)) {
    std::fprintf(stderr, "tkshop: %s\n", error.c_str());
    return 1;
  }
  std::string day = DayOf(date);
  if (day.empty()) {
    const ClockReading now = shop.clock->Now();
    char today[16];
    std::snprintf(today, sizeof today, "%02d%02d%02d", now.month % 100, now.day % 100, now.year % 100);
    day = today;
  }
  const Takings takings = SumTakings(all, day);
  std::fputs((csv ? TakingsCsv(takings) : TakingsText(takings)).c_str(), stdout);
  return 0;
}

}  // namespace tk
