// Naming a ticket by its number and showing it, for every transaction that works on one
// ticket: finding the open ticket (choosing the department when the number is open in
// several), asking for a ticket and its customer, the detail window of its lines and money,
// and the history window of its stamps. The due date texts are in data/ticket_texts.h.
#pragma once
#include <string>

namespace tk {

struct Context;

// Finds the open ticket of a number (right-justified to 6 in place). found: whether there is
// one; CurrentTicketRecord is then its record number. Open in several departments, the
// departments are listed and the clerk must choose one of them. No open ticket: the
// no-drop-in message, waiting for Esc.
void FindOpenTicket(Context& ctx, std::string& number, bool& found);
// Asks for a ticket number until an open ticket is found whose customer is on file and not
// in use at another station: the ticket is read, its customer read, locked (none for an
// "INQ" screen) and shown in the customer box. FieldResult "ESC" when the clerk gave up.
void AskTicket(Context& ctx);
// One ticket of a transaction that goes ticket by ticket: this station's record set cleared,
// AskTicket, and the ticket shown (ShowTicketDetail mode 1). False, with the set cleared
// again, when the clerk pressed Esc.
bool AskAndShowTicket(Context& ctx);
// Builds the detail table of the current ticket in MenuText rows 0-14 and recomputes its
// SalesTax and TicketTotal. Mode 1 first shows the history window, then draws the detail
// window at screen column 38; mode 0 only fills the table for the caller to place and draw.
void ShowTicketDetail(Context& ctx, int mode);
// The history window of the current ticket (drop-in, complete, due, close, location), drawn
// only: mode non-zero at screen column 2, window line 6; mode 0 at column 24, line 8.
void ShowTicketHistory(Context& ctx, int mode);

}  // namespace tk
