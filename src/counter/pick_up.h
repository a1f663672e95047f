// Pick-up: finished orders handed back. The customer's open tickets are marked cash or
// billed on the selection screen, the cash ones paid, and every marked ticket closed (status
// 2, its keys moved, billed ones added to the account) with one posting each; or every open
// ticket at one rack location closed without payment.
#pragma once

namespace tk {

struct Context;

// The whole pick-up transaction. directEntry 1 (from the drop-in) serves the customer in
// memory once; 0 offers the pick-up menu (unless StationFlags 24 is on) and asks for the
// customers.
void PickUpTickets(Context& ctx, int directEntry);
// Closes every marked row of the list from ListCursor to TicketCount. Mode 1: the counter
// pick-up, the payment fields already filled; mode 2: the location pick-up, each ticket's
// total posted as the amount tendered. Each ticket is read again under its record lock: one
// that is no longer open is skipped and reported, neither written nor posted. A ticket whose
// keys cannot be moved is reported and left open with its keys as they were. The pick-ups
// are posted once every row is done; in mode 1 the change they carry is that of the tickets
// closed, and the balance of cash tickets not closed is told to the clerk to hand back (or
// collect, when negative). Ends with FieldResult "OK".
void CommitPickUps(Context& ctx, int mode);
// The location pick-up: a location asked, its open tickets listed 14 at a time, and on "Y"
// every listed ticket whose customer is on file closed.
void PickUpByLocation(Context& ctx);

}  // namespace tk
