// Serial device assignment and set-up over the serial port seam.
#include "devices/serial_devices.h"

#include "devices/device_layer.h"
#include "ui/screen.h"

namespace tk {

namespace {

// Looks up the COM port assigned to a device code, and opens, formats and writes ports.
// SetSerialPort works through SetUpSerialPort, which, like SendToSerialPort, gets its port from
// StationSerialPort. When a port is missing or refuses the format or bytes, reach and error carry
// the reason to ShowSerialTrouble, and the caller gets null or false.
constexpr int kPorts = 4;
// Entry 8: two digits of printer type, then two digits for each of COM1-COM4.
constexpr size_t kFirstPortCode = 2;
constexpr size_t kCodeWidth = 2;

std::string ComName(int port) { return "COM" + std::to_string(ComNumber(port)); }

}  // namespace

void DevicePort(DeviceLayer& ctx, const std::string& deviceCode, int& port) {
  // A caller must test for this 0 itself, since ComNumber would turn it into COM1.
  port = 0;
  const std::string& codes = ctx.config.ConfigurationTable[8];
  for (int com = 1; com <= kPorts; ++com) {
    size_t at = kFirstPortCode + (com - 1) * kCodeWidth;
    // The size test comes first because compare throws for a position past the end. With
    // "011200200000" and "20", COM3 is read at 2 + 2 * 2 = 6 and matches.
    if (at + kCodeWidth <= codes.size() && codes.compare(at, kCodeWidth, deviceCode) == 0) {
      port = com;
      return;
    }
  }
}

int ComNumber(int port) { return port >= 1 && port <= kPorts ? port : 1; }

SerialPort* StationSerialPort(DeviceLayer& ctx, int port, SerialReach& reach, std::string& error) {
  if (!ctx.os.serial) {
    reach = SerialReach::kNotSetUp;
    error = "this program has no serial ports";
    return nullptr;
  }
  return ctx.os.serial->Port(ctx.config.StationNumber, ComNumber(port), reach, error);
}

void DropFailedPort(DeviceLayer& ctx, int port, SerialPort& device, SerialReach& reach, std::string& error) {
  error = device.Error();
  reach = SerialReach::kFailed;
  // os.serial cannot be null here, because the device was reached through it.
  ctx.os.serial->Close(ctx.config.StationNumber, ComNumber(port));
}

void ShowSerialTrouble(DeviceLayer& ctx, int port, SerialReach reach, const std::string& error) {
  ctx.os.console->Beep();
  ShowNotice(ctx, error.substr(0, kScreenColumns));
  MessageWaitEsc(ctx, reach == SerialReach::kNotSetUp ? "* " + ComName(port) + " Not Set Up On This Computer *"
                                                      : "* " + ComName(port) + " Cannot Be Used *");
  ShowNotice(ctx, "");
}

SerialPort* SetUpSerialPort(DeviceLayer& ctx, int port, const SerialFormat& format) {
  SerialReach reach;
  std::string error;
  SerialPort* device = StationSerialPort(ctx, port, reach, error);
  if (device && device->Configure(format)) return device;
  // The port opened but refused the format, so reach becomes kFailed and the clerk reads "Cannot
  // Be Used".
  if (device) DropFailedPort(ctx, port, *device, reach, error);
  ShowSerialTrouble(ctx, port, reach, error);
  return nullptr;
}

bool SetSerialPort(DeviceLayer& ctx, int port, int speed, const std::string& parity, int dataBits, int stopBits) {
  // Only the first letter counts; empty text has none, so it becomes 'N'.
  return SetUpSerialPort(ctx, port, SerialFormat{speed, parity.empty() ? 'N' : parity[0], dataBits, stopBits});
}

bool SendToSerialPort(DeviceLayer& ctx, int port, const std::string& bytes) {
  SerialReach reach;
  std::string error;
  SerialPort* device = StationSerialPort(ctx, port, reach, error);
  if (device && device->Write(bytes)) return true;
  if (device) DropFailedPort(ctx, port, *device, reach, error);
  ShowSerialTrouble(ctx, port, reach, error);
  return false;
}

}  // namespace tk
