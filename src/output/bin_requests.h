// Bin requests: the rack numbers of the tickets a customer is collecting sent to the bin
// (conveyor) controller, one unit of three chosen by the rack number.
#pragma once
#include <string>
#include <vector>

namespace tk {

struct Context;

// The controller's record lock, shared by all stations: (customer master, record -3).
constexpr int kControllerLockRecord = -3;

// Sends the rack location of each ticket of the pick-up list selected for pick-up, given by
// their ticket master record numbers in list order (0: no ticket, skipped). sent holds how
// many were sent before for this list (the clerk is asked before sending again) and receives
// the new count. The current ticket is left as it was.
void SendBinRequests(Context& ctx, const std::vector<int>& selectedRecords, int& sent);
// The controller message of a rack number 1-9999 with the unit ranges of configuration
// entries 13-15, without its line end.
std::string BinRequestMessage(Context& ctx, int rack);

}  // namespace tk
