// Bin requests over the serial port seam: the controller unit of each rack number and the
// controller's lock that keeps the messages of two stations apart.
#include "output/bin_requests.h"

#include <cctype>

#include "context/program_context.h"
#include "devices/serial_devices.h"
#include "platform/sequential_file.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/field_input.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr const char* kControllerDevices[] = {"23", "24", "25"};
constexpr long kHighestRack = 9999;
constexpr int kControllerBaud = 4800;

// A count as the messages show it, with the blank before a positive number.
std::string Counted(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

// The rack number of a location: its digits as a number 1-9999, else 0.
long RackNumber(const std::string& location) {
  const std::string rack = Trim(location);
  if (rack.empty()) return 0;
  for (char ch : rack)
    if (!std::isdigit(static_cast<unsigned char>(ch))) return 0;
  const long value = IntegerValueOf(rack);
  return value >= 1 && value <= kHighestRack ? value : 0;
}

int ControllerPort(Context& ctx) {
  for (const char* device : kControllerDevices) {
    int port = 0;
    DevicePort(ctx, device, port);
    if (port != 0) return port;
  }
  return 0;
}

}  // namespace

std::string BinRequestMessage(Context& ctx, int rack) {
  const auto& entry = ctx.config.ConfigurationTable;
  const long first = IntegerValueOf(entry[13]), second = IntegerValueOf(entry[14]), third = IntegerValueOf(entry[15]);
  std::string unit = "11";
  if (second < rack && rack <= third) unit = "33";
  if (first < rack && rack <= second) unit = "22";
  std::string number = std::to_string(rack);
  number = std::string(4 - std::min<size_t>(4, number.size()), '0') + number;
  return std::string(1, 4) + unit + "s" + std::string(1, 2) + "F" + number + "A" + std::string(1, 3);
}

void SendBinRequests(Context& ctx, const std::vector<int>& selectedRecords, int& sent) {
  // 1-2. Sent before: asked first.
  ClearWindow(ctx, 20, 1, 25, 80);
  if (sent != 0) {
    ShowMessage(ctx, "* (" + Counted(sent) + ") Bin Locations Already Sent *");
    ShowPrompt(ctx, "Send Again (Y,N) ?");
    SoundBell(ctx);
    InputField(ctx, 20, 25, "L", 1, 0);
    if (UpperCase(ctx.screen.FieldResult) != "Y") return;
  }
  // 3. The controller.
  const int port = ControllerPort(ctx);
  if (port == 0) {
    ShowMessage(ctx, "* Controller Not Assigned A COM Port *");
    WaitEsc(ctx);
    return;
  }
  // 4-5. Every selected ticket with a rack number, while this station holds the controller
  // (waited for, as the tag printer is, so that two stations' messages never mix).
  int status = 0;
  LogRecord(ctx, status, kCustomerMasterFile, kControllerLockRecord);
  LockSetWaiting(ctx, status);
  const TicketState kept = ctx.ticket;
  sent = 0;
  for (int record : selectedRecords) {
    if (record == 0) continue;
    ReadTicket(ctx, record);
    const long rack = RackNumber(ctx.ticket.Location);
    if (rack == 0) continue;
    // A port that cannot be used has been reported; the rest would fail the same way.
    if (!SetSerialPort(ctx, port, kControllerBaud, "E", 7, 1)) break;
    if (!SendToSerialPort(ctx, port, BinRequestMessage(ctx, static_cast<int>(rack)) + "\r\n")) break;
    ++sent;
  }
  ctx.ticket = kept;
  // 6. What was queued.
  ClearRecord(ctx, status, kCustomerMasterFile, kControllerLockRecord);
  SoundBell(ctx);
  ShowMessage(ctx, sent == 0 ? std::string("* No Bin Locations selected for Pick-Up *")
                             : "(" + Counted(sent) + " ) Bin Locations Now Queued at Controller");
  WaitEsc(ctx);
}

}  // namespace tk
