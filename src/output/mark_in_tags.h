// Mark-in tags: one small tag per garment piece on the station's tag printer.
#pragma once

namespace tk {

struct Context;

// Mode 2 prints the tags of the ticket in memory (the drop-in); any other mode is the
// Helpers menu function, which asks for tickets.
void PrintMarkInTags(Context& ctx, int mode);

}  // namespace tk
