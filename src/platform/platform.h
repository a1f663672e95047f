// The seams of one running program as its routines reach them (ctx.os): console, clock,
// files, network shell, index kit, printer, serial ports and sort kit. SeamSet owns them.
#pragma once
#include <functional>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace tk {

class NetworkShell;
class IndexKit;
class PrinterPort;
class SerialPorts;
class SortKit;

// The seams a program talks to the operating system through.
struct Platform {
  Console* console = nullptr;
  Clock* clock = nullptr;
  FileSystem* files = nullptr;
  NetworkShell* network = nullptr;
  IndexKit* kit = nullptr;
  PrinterPort* printer = nullptr;
  // Gives the receipt printer of a station once its number is known (may be empty).
  std::function<PrinterPort*(int stationNumber)> openPrinter;
  SerialPorts* serial = nullptr;  // COM1-COM4 of the stations of this host
  SortKit* sort = nullptr;        // sorts the journal into tag files
};

}  // namespace tk
