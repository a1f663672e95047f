// The recording serial port of the tests.
#include "platform/fake_serial_port.h"

#include <algorithm>

namespace tk {

// Turns the calls made on a serial port into texts in an event list that belongs to the caller.
// The list is held by reference, so it must outlive the ports and the opener that makes them.
// Configuring and writing succeed at once and reading yields no bytes.
FakeSerialPort::FakeSerialPort(std::vector<std::string>& events, bool modemLines)
    : events_(events), modemLines_(modemLines) {}

bool FakeSerialPort::Configure(const SerialFormat& format) {
  events_.push_back("format " + std::to_string(format.speed) + " " + std::string(1, format.parity) + " " +
                    std::to_string(format.dataBits) + " " + std::to_string(format.stopBits));
  return true;
}

bool FakeSerialPort::Write(const std::string& bytes) {
  events_.push_back("write " + bytes);
  return true;
}

int FakeSerialPort::ReadArrived(char*, int) { return 0; }

bool FakeSerialPort::SetRequestToSend(bool raised) {
  // Tested before logging, so a refused change leaves an error text but no event.
  if (!modemLines_) {
    error_ = "no modem lines";
    return false;
  }
  events_.push_back(raised ? "rts on" : "rts off");
  return true;
}

void FakeSerialPort::Hold(std::chrono::milliseconds duration) {
  events_.push_back("hold " + std::to_string(duration.count()) + " ms");
}

SerialPorts::Opener FakeSerialOpener(std::vector<std::string>& events, bool modemLines,
                                     std::vector<std::string> missing) {
  return [&events, modemLines, missing](const std::string& path, std::string& error) -> std::unique_ptr<SerialPort> {
    // Paths are compared exactly, and a failed open is not logged.
    if (std::find(missing.begin(), missing.end(), path) != missing.end()) {
      error = path + ": No such file or directory";
      return nullptr;
    }
    events.push_back("open " + path);
    return std::make_unique<FakeSerialPort>(events, modemLines);
  };
}

}  // namespace tk
