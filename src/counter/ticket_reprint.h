// Reprinting tickets from the Helpers menu: a ticket asked for by number, shown in detail,
// and printed again once the printer is made ready.
#pragma once

namespace tk {

struct Context;

// Asks for tickets one after another until Esc at the ticket prompt; each is shown in
// detail and printed on <-> at the ready prompt (Esc there goes back to the ticket prompt).
void ReprintTickets(Context& ctx);

}  // namespace tk
