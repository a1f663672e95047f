// Adjust ticket items: the helper that changes the quantity and price of lines of an open
// ticket, rewrites it, posts the differences as a type "4" transaction and, for tickets of
// earlier days, adds them to the price change file per garment category.
#pragma once

namespace tk {

struct Context;

// The helper: tickets chosen by number one after another, each adjusted, until Esc at the
// ticket prompt. The station's record locks are let go before and after each ticket.
void Adjust(Context& ctx);
// The adjustment of the ticket in memory (read, its customer found and locked): the line
// choice and changes, the save question, the price change file, the rewrite, the reprint
// question and the posting. False when nothing was saved (the clerk backed out, or the
// ticket was closed at another station meanwhile).
bool AdjustCurrentTicket(Context& ctx);

}  // namespace tk
