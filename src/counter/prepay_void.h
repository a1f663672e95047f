// Prepay and void: paying for tickets before pick-up, and voiding a ticket, from the Helpers
// menu or for the tickets a drop-in has just written.
#pragma once

namespace tk {

struct Context;

// Prepayment: origin 0 from the Helpers menu (one ticket found by number), any other origin
// after a drop-in for the first ticketCount rows of its DropInList. FieldResult "ESC" when the
// clerk cancels at the payment prompt.
void PrepayTickets(Context& ctx, int origin, int ticketCount);
// Void: origin 0 from the Helpers menu (find, show, verify); 1 for the drop-in, the ticket
// of CurrentTicketRecord without verification and without releasing locks.
void VoidTicket(Context& ctx, int origin);

}  // namespace tk
