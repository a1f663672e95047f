// The seams of one running program, owned together: console, clock, files, network
// shell, index kit, the receipt printer (attached once the station is known), the
// serial ports and the sort kit.
#pragma once
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_settings.h"
#include "platform/index_kit.h"
#include "platform/network_shell.h"
#include "platform/printer_port.h"
#include "platform/serial_port.h"
#include "platform/sort_kit.h"

namespace tk {

struct SeamSet {
  std::string shopDirectory;
  HostSettings settings;
  std::unique_ptr<Console> console;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<NetworkShell> network;
  std::unique_ptr<IndexKit> kit;
  std::unique_ptr<PrinterPort> printer;
  std::unique_ptr<SerialPorts> serial;
  std::unique_ptr<SortKit> sort;

  // The receipt printer of a station, from the host settings (made on first use).
  PrinterPort* OpenPrinter(int stationNumber);
};

// Seams for a program working in a shop directory: the given console and clock, the
// host settings of the directory (the index kit in the journal mode they choose, keeping
// the connections of closed indexes until the program ends; a mode they name wrongly ends
// the program), the connection number of TK_STATION.
std::unique_ptr<SeamSet> MakeSeams(const std::string& shopDirectory, std::unique_ptr<Console> console,
                                   std::unique_ptr<Clock> clock, int connectionNumber);
// The current working directory (the shop directory the programs start in).
std::string CurrentDirectory();

}  // namespace tk
