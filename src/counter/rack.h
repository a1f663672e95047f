// Rack location recording: where each finished ticket hangs, typed ticket by ticket or
// applied in one batch from a wand dock transmission, each first location posted as "2".
#pragma once
#include <string>

namespace tk {

struct Context;

// StationFlags entry that says this station racks with a wand (non-zero: the method menu
// offers scanning; zero: manual entry starts at once).
constexpr int kWandStationFlag = 3;

// The whole rack function of the main menu: the method, then manual entry or scanning.
void RackTickets(Context& ctx);

// Records a location on the ticket at a record of the ticket master, holding the ticket's
// record lock (waiting while another station writes it) from a fresh read to the write, so
// that what another station wrote meanwhile is kept: Location, CompleteStamp (stamp) and
// CompleteOperator (OperatorId) change, nothing else. The ticket becomes the current one.
// hadLocation is set when it had a location before (also one recorded meanwhile elsewhere).
// False when the write failed.
bool RecordLocation(Context& ctx, int recordNumber, const std::string& location, const std::string& stamp,
                    bool& hadLocation);

}  // namespace tk
