// Rack location recording: where each finished ticket hangs, typed ticket by ticket or
// applied in one batch from a wand dock transmission, each first location posted as "2";
// a batch is saved whole or not at all.
#pragma once
#include <string>

namespace tk {

struct Context;

// StationFlags entry that says this station racks with a wand (non-zero: the method menu
// offers scanning; zero: manual entry starts at once).
constexpr int kWandStationFlag = 3;

// The whole rack function of the main menu: the method, then manual entry or scanning.
void RackTickets(Context& ctx);

// Records a location on the ticket at a record of the ticket master as one logged
// transaction, holding the ticket's record lock (waiting while another station writes it)
// from a fresh read to the commit, so that what another station wrote meanwhile is kept:
// Location, CompleteStamp (stamp) and CompleteOperator (OperatorId) change, nothing else,
// and a first location is posted as "2". The ticket becomes the current one. hadLocation
// is set when it had a location before (also one recorded meanwhile elsewhere). False when
// it could not be saved whole: nothing of it is kept, and failure is what the clerk is to
// be told (" * Disk Error - Rack Not Saved * ").
bool RecordLocation(Context& ctx, int recordNumber, const std::string& location, const std::string& stamp,
                    bool& hadLocation, std::string& failure);

}  // namespace tk
