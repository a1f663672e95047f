// Prepay and void: money paid on tickets before pick-up (right after the drop-in, or later
// for one ticket from the Helpers menu) and the void of a ticket, which gives it status 3,
// moves its keys to the void range and takes a prepayment of the same day out of the takings.
#pragma once

namespace tk {

struct Context;

// Prepays tickets. Origin 0 (Helpers menu): one ticket asked for by number, shown, and paid
// on or (with a negative payment) paid back; the ticket count is not used. Any other origin
// (after a drop-in): one payment spread over the first ticketCount tickets of the drop-in's
// list in order, each prepaid up to its total. FieldResult "ESC" when the clerk cancels at
// the payment prompt.
void PrepayTickets(Context& ctx, int origin, int ticketCount);
// Blanks rows 6-21 and draws the list of the first ticketCount tickets of the drop-in's
// list with their department, location, pieces, tax and total; their pieces, tax and
// total become the list totals.
void ShowPrepayList(Context& ctx, int ticketCount);

// Voids a ticket. Origin 0 (Helpers menu): the ticket asked for by number, shown, and
// voided once the clerk presses <+> ("VERIFY VOID"). Origin 1 (drop-in): the ticket at
// CurrentTicketRecord, at once, without reversing a prepayment and keeping the station's
// locks. A ticket no longer open (closed at another station meanwhile) is left as it is,
// with nothing posted. FieldResult "ESC" when nothing was voided.
void VoidTicket(Context& ctx, int origin);

}  // namespace tk
