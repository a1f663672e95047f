// Prepay and void: money paid on tickets before pick-up (right after the drop-in, or later
// for one ticket from the Helpers menu) and the void of a ticket, which gives it status 3,
// moves its keys to the void range and takes a prepayment of the same day out of the takings.
#pragma once

namespace tk {

struct Context;

// Prepayment: origin 0 from the Helpers menu (one ticket found by number), any other origin
// after a drop-in for the first ticketCount rows of its DropInList. Not part of this build
// yet: it returns at once, as a finished transaction returns.
void PrepayTickets(Context& ctx, int origin, int ticketCount);

// Voids a ticket. Origin 0 (Helpers menu): the ticket asked for by number, shown, and
// voided once the clerk presses <+> ("VERIFY VOID"). Origin 1 (drop-in): the ticket at
// CurrentTicketRecord, at once, without reversing a prepayment and keeping the station's
// locks. A ticket no longer open (closed at another station meanwhile) is left as it is,
// with nothing posted. FieldResult "ESC" when nothing was voided.
void VoidTicket(Context& ctx, int origin);

}  // namespace tk
