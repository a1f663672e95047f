// Ticket totals: taxable lines by their department, the tax of the ticket's department on
// them, the discount rate taken off the items and the tax alike.
#include "data/ticket_totals.h"

#include <cstdint>
#include <map>

#include "data/record_layer.h"
#include "data/account_tables.h"
#include "data/departments.h"
#include "data/ticket_record.h"
#include "values/dec4.h"

namespace tk {

namespace {

constexpr int kCents = 2;

bool IsTaxExempt(const std::string& customerTaxCode) {
  return Decimal::ValueOf(customerTaxCode) == Decimal::FromInteger(kTaxExemptCode);
}

// Whether a value is held by a dec4 without change.
bool StoredExactly(const Decimal& value) { return FitsDec4(value) && RoundToDec4(value) == value; }

bool FitsInt16(int value) { return value >= INT16_MIN && value <= INT16_MAX; }

}  // namespace

bool HasDiscount(const TicketRecord& ticket) { return ticket.DiscountRate < Decimal::FromInteger(1); }

TicketTotals ItemTotals(const TicketRecord& ticket) {
  TicketTotals t;
  for (int line = 1; line <= kTicketItems; ++line) t.ItemTotal += ticket.ItemPrice[line];
  if (HasDiscount(ticket)) t.Discount = (t.ItemTotal * ticket.DiscountRate).Round(kCents);
  return t;
}

Decimal TicketTotalOf(const TicketTotals& items, const Decimal& salesTax) {
  return (items.ItemTotal - items.Discount).Round(kCents) + salesTax;
}

TicketTotals ComputeTicketTotals(RecordLayer& ctx, const TicketRecord& ticket, const std::string& customerTaxCode) {
  TicketTotals t = ItemTotals(ticket);
  // The tax as ComputeTax gives it, each tax record read once for the whole ticket.
  std::map<int, RecordValues> taxRecords;
  auto taxOf = [&](int department, const Decimal& amount) {
    const int code = TaxRecordNumber(DepartmentTaxCode(ctx, department), customerTaxCode);
    if (code == 0) return Decimal();
    auto it = taxRecords.find(code);
    if (it == taxRecords.end()) it = taxRecords.emplace(code, ReadTaxRecord(ctx, kTotalsTaxFile, code)).first;
    return TaxOfRecord(it->second, amount);
  };
  // 1. The taxable amount: the lines whose own department (or the customer) bears tax.
  const bool exempt = IsTaxExempt(customerTaxCode);
  if (!exempt) {
    for (int line = 1; line <= kTicketItems; ++line) {
      const Decimal& price = ticket.ItemPrice[line];
      if (price.IsZero() || ticket.ItemTable[line][ItemNumber] == 0) continue;
      if (!taxOf(ticket.ItemTable[line][ItemDepartment], price).IsZero()) t.Taxable += price;
    }
  }
  // 2. The tax of the taxable amount at the rate of the ticket's department (or the customer).
  if (!t.Taxable.IsZero() && !exempt) t.Tax = taxOf(ticket.DepartmentIndex + 1, t.Taxable);
  // 3-5. The rate comes off the tax as it comes off the items.
  if (HasDiscount(ticket)) t.TaxDiscount = (t.Tax * ticket.DiscountRate).Round(kCents);
  t.SalesTax = t.Tax - t.TaxDiscount;
  t.TicketTotal = TicketTotalOf(t, t.SalesTax);
  return t;
}

TicketTotals TotalTicket(RecordLayer& ctx) {
  TicketTotals t = ComputeTicketTotals(ctx, ctx.ticket, ctx.customer.TaxCode);
  ctx.ticket.SalesTax = t.SalesTax;
  ctx.ticket.TicketTotal = t.TicketTotal;
  return t;
}

bool TicketFitsRecord(RecordLayer& ctx, const TicketRecord& ticket, const std::string& customerTaxCode) {
  for (int line = 1; line <= kTicketItems; ++line) {
    for (int column = ColorCode; column < kItemColumns; ++column)
      if (!FitsInt16(ticket.ItemTable[line][column])) return false;
    if (!StoredExactly(ticket.ItemPrice[line])) return false;
  }
  if (!StoredExactly(ticket.DiscountRate) || !StoredExactly(ticket.PrepaidAmount)) return false;
  const TicketTotals t = ComputeTicketTotals(ctx, ticket, customerTaxCode);
  return StoredExactly(t.SalesTax) && StoredExactly(t.TicketTotal);
}

}  // namespace tk
