// Opening the cash drawer through the serial port seam.
#include "output/cash_drawer_kick.h"

#include "context/program_context.h"
#include "devices/serial_devices.h"

namespace tk {

namespace {
// Index into StationFlags; any nonzero value there ends the kick before a port is even looked up.
constexpr int kNoCashDrawerFlag = 11;
}  // namespace

// Port 0 means no port is assigned. A null drawer goes straight to the clerk's report, while one
// whose pulse fails is first passed to DropFailedPort.
void OpenCashDrawer(Context& ctx) {
  if (ctx.config.StationFlags[kNoCashDrawerFlag] != 0) return;
  int port = 0;
  DevicePort(ctx, kCashDrawerDevice, port);
  if (port == 0) return;
  SerialReach reach;
  std::string error;
  SerialPort* drawer = StationSerialPort(ctx, port, reach, error);
  if (reach == SerialReach::kNotSetUp) return;
  if (drawer && drawer->PulseRequestToSend(kDrawerPulse)) return;
  if (drawer) DropFailedPort(ctx, port, *drawer, reach, error);
  ShowSerialTrouble(ctx, port, reach, error);
}

}  // namespace tk
