// Ticket totals: the item total, the discount or surcharge of DiscountRate, the sales tax of
// the taxable lines and the ticket total, computed in one place for item entry, saving, the
// detail window, printing and adjust. Money is rounded to cents half away from zero.
#pragma once
#include <string>

#include "values/money.h"

namespace tk {

struct RecordLayer;
struct TicketRecord;

// File number the tax table is opened under while a ticket is totalled.
constexpr int kTotalsTaxFile = 6;

struct TicketTotals {
  Decimal ItemTotal;    // sum of ItemPrice of lines 1-10
  Decimal Discount;     // ItemTotal x DiscountRate to cents when the rate is below 1; negative: surcharge
  Decimal Taxable;      // prices of the lines that bear tax
  Decimal Tax;          // tax of the taxable amount before the discount
  Decimal TaxDiscount;  // Tax x DiscountRate to cents when the rate is below 1
  Decimal SalesTax;     // Tax - TaxDiscount
  Decimal TicketTotal;  // ItemTotal - Discount, to cents, + SalesTax
};

// Whether the ticket's DiscountRate takes a discount or adds a surcharge (a rate below 1).
bool HasDiscount(const TicketRecord& ticket);
// ItemTotal and Discount alone: the subtotal item entry shows, without tax.
TicketTotals ItemTotals(const TicketRecord& ticket);
// The ticket total of the items' totals with a sales tax: ItemTotal - Discount, to cents, + salesTax.
Decimal TicketTotalOf(const TicketTotals& items, const Decimal& salesTax);
// Every total of a ticket for a customer's TaxCode; the lines' and the ticket's department tax
// codes come from the open department file, the rates from the tax table (ComputeTax).
TicketTotals ComputeTicketTotals(RecordLayer& ctx, const TicketRecord& ticket, const std::string& customerTaxCode);
// Totals the current ticket for the current customer: sets its SalesTax and TicketTotal.
TicketTotals TotalTicket(RecordLayer& ctx);
// Whether every amount and count the record stores for this ticket, its totals included, keeps
// its exact value there: pieces within int16, prices, rate, tax and total exact in a dec4.
bool TicketFitsRecord(RecordLayer& ctx, const TicketRecord& ticket, const std::string& customerTaxCode);

}  // namespace tk
