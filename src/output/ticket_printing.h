// The printed ticket: the current ticket with its customer on the station's receipt printer,
// heading, customer, garment lines, money, due line, bar code and ticket number.
#pragma once

namespace tk {

struct Context;

// File parameter entry of the ticket message file, and the file number it is read under.
constexpr int kTicketMessageEntry = 17;
constexpr int kTicketMessageFile = 7;

// Prints the current ticket for the current customer and ends the print job (a printer that
// failed is told to the clerk). The mode (1 from every caller) does not change the output.
void PrintTicket(Context& ctx, int mode);

}  // namespace tk
