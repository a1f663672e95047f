// The check every change to an open ticket makes before it writes: the ticket's record lock
// taken (waiting while another station writes it) and its status read again from the file,
// so that a ticket another station picked up or voided meanwhile is never written over.
#pragma once

namespace tk {

struct Context;

// Shown when the ticket was closed at another station after the clerk chose it.
constexpr const char* kTicketNoLongerOpen = " * Ticket No Longer Open - Nothing Saved * ";

// Takes the lock of (ticket master, record), waiting without limit, and reads the record's
// status. Still open: true, the lock held (WriteTicket at the record lets it go). Otherwise
// the lock is let go, the bell and kTicketNoLongerOpen are shown until Esc, and false.
bool LockOpenTicket(Context& ctx, int record);
// Lets the lock LockOpenTicket took go without writing.
void ReleaseTicketLock(Context& ctx, int record);
// Moves keys 2, 1 and 3 of the current ticket, open at record, to status toStatus (picked up
// or voided), each logged in the open transaction; the ticket stays in its record. False
// when one cannot be moved (the transaction's undo puts back those that were).
bool MoveOpenTicketKeys(Context& ctx, int record, int toStatus);

}  // namespace tk
