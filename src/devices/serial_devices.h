// Serial device assignment: which device hangs on which COM port of the station (the codes
// of configuration entry 8), the port set-up before a device is written, and the writes.
#pragma once
#include <string>

#include "platform/serial_port.h"

namespace tk {

struct DeviceLayer;

// Device codes of configuration entry 8 used by the counter program.
constexpr const char* kTagPrinterDevice = "12";
constexpr const char* kCashDrawerDevice = "20";
constexpr const char* kWandDockDevice = "21";

// port := 1-4 for the first of COM1-COM4 whose code (characters 3-4, 5-6, 7-8, 9-10 of
// entry 8) equals the device code; 0 when none does (the device is not assigned).
void DevicePort(DeviceLayer& ctx, const std::string& deviceCode, int& port);
// Programs COM port of this station: speed, parity letter ("O", "E", either case; anything
// else none), 8 or else 7 data bits, 2 or else 1 stop bits. False after telling the clerk
// when the port cannot be reached or refuses the settings.
bool SetSerialPort(DeviceLayer& ctx, int port, int speed, const std::string& parity, int dataBits, int stopBits);
// The open COM port of this station set to a format; null after telling the clerk when it
// cannot be reached or refuses the format.
SerialPort* SetUpSerialPort(DeviceLayer& ctx, int port, const SerialFormat& format);
// Writes bytes to the device on COM port of this station; false after telling the clerk
// when the port cannot be reached or does not take them.
bool SendToSerialPort(DeviceLayer& ctx, int port, const std::string& bytes);

// COM number of a port number: 1-4 as they are, any other number COM1.
int ComNumber(int port);
// The open COM port of this station, with how it was reached and the reason of a failure.
SerialPort* StationSerialPort(DeviceLayer& ctx, int port, SerialReach& reach, std::string& error);
// After a port failed: its reason into error, reach kFailed, and the port closed so that its
// next use opens the device anew (an adapter plugged back in).
void DropFailedPort(DeviceLayer& ctx, int port, SerialPort& device, SerialReach& reach, std::string& error);
// Tells the clerk that a COM port cannot be used: the message, the reason on the notice
// line, and a wait for Esc; the program then goes on.
void ShowSerialTrouble(DeviceLayer& ctx, int port, SerialReach reach, const std::string& error);

}  // namespace tk
