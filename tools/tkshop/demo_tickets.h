// The demo shop's tickets: a handful for the demo customers, put into the ticket master with
// the counter's own keys and record, and the daily transactions their history posted.
#pragma once
#include <string>

namespace tk {

struct Context;

// Writes the demo tickets into a shop whose price book, tables and demo customers are written
// and whose ticket master and daily transaction file are empty. Their dates are counted from
// today's date of the clock: open tickets due around today, one completed on the rack, one
// prepaid, one picked up, one voided, and one number open in two departments. Each drop-in,
// rack location, prepayment, pick-up and void is posted as the counter posts it, at the
// moment the ticket records. False with a reason when something could not be written.
bool WriteDemoTickets(Context& ctx, std::string& error);

}  // namespace tk
