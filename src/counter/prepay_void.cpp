// Prepay and void. Neither is part of this build yet: each returns at once, as a finished
// transaction returns, leaving the tickets and FieldResult as they were.
#include "counter/prepay_void.h"

namespace tk {

void PrepayTickets(Context&, int, int) {}
void VoidTicket(Context&, int) {}

}  // namespace tk
