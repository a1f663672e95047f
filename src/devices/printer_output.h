// Output to the station's receipt printer: bytes sent as they are, and the end of a print
// job, where a printer that failed is reported to the clerk and the program goes on.
#pragma once
#include <string>

namespace tk {

struct DeviceLayer;

// The print job under way.
struct PrinterJob {
  bool failed = false;  // a send failed: the rest of the job is not sent
  std::string reason;   // why, for the notice line
};

// Sends bytes to the receipt printer exactly as given (no line end added).
void PrinterSend(DeviceLayer& ctx, const std::string& bytes);
// Sends a printed line: the bytes, then carriage return and line feed.
void PrinterLine(DeviceLayer& ctx, const std::string& bytes);
// Ends the print job (a file is closed, a print command finishes). When any part of the job
// failed: bell, a message, the reason on the notice line and a wait for Esc, then false.
bool EndPrinterJob(DeviceLayer& ctx);
// The prompt before a ticket, a summary or a report is printed.
constexpr const char* kReadyPrinterPrompt = "Ready Printer With Paper...Press <->";
// Message "<Esc>", the prompt (such as "Ready Printer With Paper...Press <->") and a wait for
// Esc or <-> at column 40 of the prompt line; true when <-> says the printer is ready.
bool WaitForPrinterReady(DeviceLayer& ctx, const std::string& prompt);

}  // namespace tk
