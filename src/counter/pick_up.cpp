// Pick-up. Not part of this build yet: it returns at once, as a finished pick-up returns.
#include "counter/pick_up.h"

namespace tk {

void PickUpTickets(Context&, int) {}

}  // namespace tk
