// Mark-in tags: one small tag per garment piece printed on the tag printer (device "12"),
// at drop-in for the ticket in memory and from the Helpers menu for tickets asked for.
#pragma once
#include <string>

namespace tk {

struct Context;

// StationFlags entry that switches the tag printer off, and StationValues entry of the tag
// count above which the clerk must confirm.
constexpr int kTagPrinterOffFlag = 18;
constexpr int kTagConfirmValue = 9;
// The tag printer's record lock, shared by all stations: (customer master, record -2).
constexpr int kTagPrinterLockRecord = -2;

// Mode 2 prints the tags of the ticket in memory (the drop-in); any other mode is the Helpers
// function, which asks for tickets and prints the tags of each on <->.
void PrintMarkInTags(Context& ctx, int mode);
// The tags of the current ticket (and customer) on COM port: confirmed first when there are
// more than StationValues 9, written while this station holds the tag printer's lock.
void PrintTags(Context& ctx, int port);
// The bytes PrintTags sends for the current ticket and customer and a tag count.
std::string TagStrip(Context& ctx, int tags);
// The tags of the current ticket: the pieces of its lines whose department prints tags.
int TagCount(Context& ctx);

}  // namespace tk
