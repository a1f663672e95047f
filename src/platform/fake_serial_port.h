// A serial port for tests: notes every setting, write and modem-line change in a shared
// event log, in order, and holds nothing back in time.
#pragma once
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace tk {

class FakeSerialPort : public SerialPort {
 public:
  // Events go into `events` as texts: "open PATH", "format 9600 N 8 1", "write BYTES",
  // "rts on", "hold 100 ms", "rts off". Without modem lines the line changes fail.
  FakeSerialPort(std::vector<std::string>& events, bool modemLines);

  bool Configure(const SerialFormat& format) override;
  bool Write(const std::string& bytes) override;
  int ReadArrived(char* into, int room) override;
  int ArrivalDescriptor() const override { return -1; }
  bool SetRequestToSend(bool raised) override;
  void Hold(std::chrono::milliseconds duration) override;

 private:
  std::vector<std::string>& events_;
  bool modemLines_;
};

// An opener of fake ports that share one event log; a path in `missing` cannot be opened.
SerialPorts::Opener FakeSerialOpener(std::vector<std::string>& events, bool modemLines = true,
                                     std::vector<std::string> missing = {});

}  // namespace tk
