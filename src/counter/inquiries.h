// Inquiries: Helpers line 1, looking at tickets without changing anything. The open,
// picked-up or voided tickets of a customer, page by page with the detail of one on
// request, or the tickets of one kind in ticket-number order with their customers.
#pragma once

namespace tk {

struct Context;

// The inquiry and search menus and the chosen inquiry, until Esc at the inquiry menu. Reads
// the ticket master only: no lock is taken, nothing is written or posted.
void Inquiries(Context& ctx);

}  // namespace tk
