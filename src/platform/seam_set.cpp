// Building the seams of a program over a shop directory.
#include "platform/seam_set.h"

#include <unistd.h>

#include <climits>

#include "platform/program_end.h"

namespace tk {

PrinterPort* SeamSet::OpenPrinter(int stationNumber) {
  if (!printer) printer = std::make_unique<PrinterPort>(PrinterDestinationFor(settings, shopDirectory, stationNumber));
  return printer.get();
}

std::unique_ptr<SeamSet> MakeSeams(const std::string& shopDirectory, std::unique_ptr<Console> console,
                                   std::unique_ptr<Clock> clock, int connectionNumber) {
  auto seams = std::make_unique<SeamSet>();
  seams->shopDirectory = shopDirectory;
  seams->settings = LoadHostSettings(shopDirectory);
  seams->console = std::move(console);
  seams->clock = std::move(clock);
  seams->files = std::make_unique<FileSystem>(shopDirectory, seams->settings);
  seams->network = std::make_unique<NetworkShell>(shopDirectory, connectionNumber);
  IndexKitOptions options;
  std::string problem;
  if (!IndexJournalFromSettings(seams->settings, options.journal, problem)) throw ProgramEnd{2, problem, "", ""};
  // The program opens and closes the same few indexes around every posting: their
  // connections are kept until it ends (CloseAll) instead of folding a log at each close.
  options.keepConnections = true;
  seams->kit = std::make_unique<IndexKit>(seams->files.get(), &seams->network->Claims(), options);
  seams->serial = std::make_unique<SerialPorts>(seams->settings, shopDirectory);
  seams->sort = std::make_unique<SortKit>(seams->files.get());
  return seams;
}

std::string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

}  // namespace tk
