// The printed summary of the customer's tickets in TicketList: seventeen to a page under a
// heading with the customer's name, the pieces and balances totalled at the end.
#pragma once

namespace tk {

struct Context;

// Tickets printed on one summary page.
constexpr int kSummaryTicketsPerPage = 17;

// Asks for the printer to be made ready (Esc returns without printing), then prints the
// tickets of TicketList for the current customer and ends the print job. The current ticket
// is left as the last ticket of the list.
void PrintTicketSummary(Context& ctx);

}  // namespace tk
