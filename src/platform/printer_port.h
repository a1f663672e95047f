// The printer seam: the station's receipt printer from the host settings, a file
// (appended), a device or a command to pipe into (such as a raw print queue); by
// default a spool file per station in the shop directory. Bytes go out as given.
#pragma once
#include <string>

#include "platform/host_settings.h"

namespace tk {

struct PrinterDestination {
  enum class Kind { kFile, kDevice, kPipe };
  Kind kind = Kind::kFile;
  std::string target;  // host path of a file or device; command line of a pipe
};

// Parses "file:PATH", "device:PATH" or "pipe:COMMAND"; a relative path is taken in the
// shop directory. False for any other text.
bool ParsePrinterDestination(const std::string& text, const std::string& shopDirectory, PrinterDestination& out);
// The destination of a station: host setting "printer.<station number>", else
// "printer", else (or when the setting does not parse) spool/stationNN.prn in the shop.
PrinterDestination PrinterDestinationFor(const HostSettings& settings, const std::string& shopDirectory,
                                         int stationNumber);

class PrinterPort {
 public:
  explicit PrinterPort(PrinterDestination destination);
  virtual ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Sends bytes to the printer, opening it (starting the command) when needed; false
  // when the destination cannot be opened or does not take them all.
  virtual bool Print(const std::string& bytes);
  // Ends a print job (a ticket, a report): a file or device is closed; a command gets
  // the end of its input and is waited for, so the queue prints the job now. False when
  // the command failed.
  virtual bool EndJob();
  const PrinterDestination& Destination() const { return destination_; }
  // Why the last Print or EndJob failed, in words for the notice line.
  const std::string& Error() const { return error_; }

 private:
  bool Open();
  bool OpenDestination();
  bool Fail(const std::string& why);

  PrinterDestination destination_;
  int fd_ = -1;
  int child_ = -1;  // process id of a running print command
  bool intoPipe_ = false;  // whether writes can meet a reader that has gone (SIGPIPE)
  std::string error_;
};

}  // namespace tk
