// Transaction posting: the daily transaction record of every change to a ticket and every
// drawer exchange, the charge of a billed pick-up to the customer's (or its house) account,
// all inside the one section the stations pass through one at a time.
#pragma once

namespace tk {

struct Context;

// Posts the current ticket and customer with TransactionCode and, for a pick-up, prepayment or
// drawer exchange, the payment fields (the other kinds post them empty): the
// transaction record (and for a billed pick-up the charge) keyed and written under the
// stations' exclusive section, then both masters brought up to date (closed and opened
// again only on a network share, where an open shows only what was there when it was
// made). Outside a logged transaction the keys and records are flushed to the disk
// together once the section is left, so that other stations post meanwhile; inside one
// its commit makes them durable.
// TicketNumber is right-justified in 6 ("0" when empty or zero). IndexRecord is left as
// the transaction insert gave it. False when a record could not be written or flushed
// (the index message, or " * Error Recording Transaction * ", has been shown); nothing
// is written for a key that was not inserted.
bool PostTransaction(Context& ctx);

}  // namespace tk
