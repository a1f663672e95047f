// Output to the station's receipt printer: bytes sent as they are, and the end of a print
// job, where a printer that failed is reported to the clerk and the program goes on.
#pragma once
#include <string>

namespace tk {

struct Context;

// The print job under way.
struct PrinterJob {
  bool failed = false;  // a send failed: the rest of the job is not sent
  std::string reason;   // why, for the notice line
};

// Sends bytes to the receipt printer exactly as given (no line end added).
void PrinterSend(Context& ctx, const std::string& bytes);
// Sends a printed line: the bytes, then carriage return and line feed.
void PrinterLine(Context& ctx, const std::string& bytes);
// Ends the print job (a file is closed, a print command finishes). When any part of the job
// failed: bell, a message, the reason on the notice line and a wait for Esc, then false.
bool EndPrinterJob(Context& ctx);

}  // namespace tk
