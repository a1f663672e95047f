// The bar-code wand dock: one transmission of stored scans received over the station's
// serial port, cut into records by its reply form, and checked as bin and ticket texts.
#pragma once
#include <string>
#include <vector>

namespace tk {

struct DeviceLayer;

// The receive buffer holds this many bytes; a transmission that is longer, or never ends,
// is read to this limit and then reported as no data.
constexpr int kWandBufferBytes = 4096;

struct WandState {
  std::string buffer;  // the receive buffer: the transmission, then FFh filler
  int received = 0;    // bytes of the transmission in the buffer
  int form = 0;        // reply form of the transmission: 1 ("I") or 2 ("["); 0 none
  // Scan results, lines 1..count (index 0 unused): bin text, ticket text, error text
  // (empty for a good line).
  std::vector<std::string> BinText, TicketText, ErrorText;
};

// Receives one transmission from the dock on COM port (1-4; any other number COM1) and
// fills the scan results: scan format 1 reads bin, ticket, bin, ticket ...; 2 reads tickets
// only. count := the number of result lines, 0 when nothing usable arrived. Esc while
// waiting stops the wait (count 0); a dock that goes away ends the transmission there.
void ReadWand(DeviceLayer& ctx, int port, int scanFormat, int& count);

}  // namespace tk
