// Test context of a station whose serial ports are recording fakes over given host settings.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "flow/test_context.h"
#include "platform/fake_serial_port.h"

namespace tk {

struct SerialContext : TestContext {
  // Ports named in hostSettings open as fakes (with or without modem lines); a path in
  // `missing` cannot be opened.
  explicit SerialContext(const std::string& hostSettings, bool modemLines = true,
                         std::vector<std::string> missing = {})
      : ports(ParseHostSettings(hostSettings), "/shop", FakeSerialOpener(events, modemLines, std::move(missing))) {
    ctx.os.serial = &ports;
  }
  std::vector<std::string> events;  // what the fake ports were told, in order
  SerialPorts ports;
};

}  // namespace tk
