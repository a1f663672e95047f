// The serial port seam: COM1-COM4 of a station are device files named in the host settings
// (a USB serial adapter, a built-in port); speed and character format go through termios and
// the cash drawer pulse through the request-to-send modem line.
#pragma once
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/host_settings.h"

namespace tk {

// Speed and character format of a serial line.
struct SerialFormat {
  int speed = 1200;   // bits per second; a speed without a setting of its own gives 1200
  char parity = 'N';  // 'O' odd, 'E' even (either case); anything else no parity
  int dataBits = 8;   // 8, else 7
  int stopBits = 1;   // 2, else 1
};

// The line speed setting of a speed: 110, 150, 300, 600, 1200, 2400, 4800 or 9600 as
// themselves, any other speed as 1200.
speed_t SerialSpeed(int speed);
// The termios settings of a format over the current ones: raw bytes both ways, no flow
// control, the receiver on and the modem status lines ignored.
termios SerialTermios(const termios& current, const SerialFormat& format);

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Sets speed and character format; false when the device refuses them.
  virtual bool Configure(const SerialFormat& format) = 0;
  // Sends every byte; false when the device does not take them.
  virtual bool Write(const std::string& bytes) = 0;
  // Moves up to `room` bytes that have arrived into `into` without waiting: their count,
  // 0 when none is waiting, -1 when the device has gone away.
  virtual int ReadArrived(char* into, int room) = 0;
  // A descriptor that polls readable when bytes arrive or the device goes away; -1 for none.
  virtual int ArrivalDescriptor() const = 0;
  // Raises (true) or lowers the request-to-send line; false when the device has no modem lines.
  virtual bool SetRequestToSend(bool raised) = 0;
  // Leaves the lines as they are for a duration.
  virtual void Hold(std::chrono::milliseconds duration) = 0;

  // A pulse of request-to-send: raised, held for the duration, lowered. The line is lowered
  // even when raising it failed half-way.
  bool PulseRequestToSend(std::chrono::milliseconds duration);
  // What went wrong last, in words for the notice line.
  const std::string& Error() const { return error_; }

 protected:
  std::string error_;
};

// Opens a device file as a serial port for reading and writing; null with the reason when
// it cannot be opened.
std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& path, std::string& error);

// How a station's COM port was reached.
enum class SerialReach { kReady, kNotSetUp, kFailed };

// COM1-COM4 of the stations of this host: host setting "serial.<n>.<station>" names the
// device file of COM n of one station, "serial.<n>" that of every station; a relative path
// is taken in the shop directory. A port is opened on first use and kept open.
class SerialPorts {
 public:
  using Opener = std::function<std::unique_ptr<SerialPort>(const std::string& path, std::string& error)>;

  SerialPorts(HostSettings settings, std::string shopDirectory, Opener opener = OpenSerialDevice);
  // Device file of COM n of a station; empty when the host settings name none.
  std::string DevicePath(int stationNumber, int com) const;
  // The open port of COM n of a station; null with kNotSetUp when no device file is named,
  // with kFailed and the reason when it cannot be opened.
  SerialPort* Port(int stationNumber, int com, SerialReach& reach, std::string& error);
  // Closes COM n of a station; its next use opens the device anew.
  void Close(int stationNumber, int com);

 private:
  HostSettings settings_;
  std::string shopDirectory_;
  Opener opener_;
  std::map<std::pair<int, int>, std::unique_ptr<SerialPort>> open_;
};

}  // namespace tk
