// tkshop: sets up a shop directory and looks after its files.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "account_statement.h"
#include "book_commands.h"
#include "notify_command.h"
#include "password_command.h"
#include "preview_command.h"
#include "price_change_report.h"
#include "record_exports.h"
#include "shop_backup.h"
#include "shop_check.h"
#include "shop_files.h"
#include "shop_rebuild.h"
#include "shop_usage.h"
#include "takings_report.h"
#include "waiting_list.h"

// Under the leak checker: fontconfig (reached through cairo by the print preview) keeps its
// configuration and font caches for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// The leak checker lists the suppressions it used on standard error at exit; a command's
// output is its product, so that list stays off.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

// Returns the exit status along with printing the message, so a caller can end with "return
// Fail(...)". Status 1 means the command ran and failed; a command line that fits no form ends
// with 2 in main.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  return 1;
}

int Init(const std::string& dir) {
  struct stat st;
  // Ob1.Mas stands for a whole shop: its presence stops init before anything is written, so
  // existing files are not overwritten by demo data.
  if (stat((dir + "/Ob1.Mas").c_str(), &st) == 0) return Fail(dir + " already holds a shop (Ob1.Mas exists)");
  // An existing directory is accepted as it is. mkdir makes only the last part of the path, so
  // with a missing parent init fails here.
  if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0775) != 0) return Fail("cannot create " + dir);
  std::string error;
  if (!tk::WriteDemoConfiguration(dir, error)) return Fail(error + "; no shop was set up in " + dir);
  std::printf("Demo shop written to %s\n", dir.c_str());
  return 0;
}

// The report is built whole in text before any of it is printed, so a failure leaves standard
// output empty.
int PriceChanges(const std::string& dir) {
  std::string text, error;
  if (!tk::PriceChangeReport(dir, text, error)) return Fail(error);
  std::fputs(text.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Without arguments the command is empty, matches no branch and falls through to the usage with
  // status 2.
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "--version") {
    std::printf("tkshop %s\n", TK_VERSION);
    return 0;
  }
  if (command == "init" && argc == 3) return Init(argv[2]);
  // The fourth argument is accepted only as --hash-existing, so argc == 4 alone tells
  // PasswordCommand that the option was given.
  if (command == "password" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--hash-existing") == 0)))
    return tk::PasswordCommand(argv[2], argc == 4);
  // A matched command means argc is at least 2, so argv + 2 is at most the end and the list may be
  // empty. "tkshop notify DIR --watch" has argc 4 and passes {DIR, --watch}; the called command
  // judges its own arguments.
  if (command == "preview") return tk::PreviewCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "takings") return tk::TakingsCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "notify") return tk::NotifyCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "waiting") return tk::WaitingCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "statement") return tk::StatementCommand(std::vector<std::string>(argv + 2, argv + argc));
  // argc > 2 must be tested first, since argv[2] is compared next. Another word after tickets or
  // transactions falls through to the usage.
  if ((command == "tickets" || command == "transactions") && argc > 2 &&
      (std::strcmp(argv[2], "export") == 0 || std::strcmp(argv[2], "--help") == 0)) {
    std::vector<std::string> arguments(argv + 3, argv + argc);
    // Anything typed after --help is dropped.
    if (std::strcmp(argv[2], "--help") == 0) arguments = {"--help"};
    return command == "tickets" ? tk::TicketsExportCommand(arguments) : tk::TransactionsExportCommand(arguments);
  }
  if (command == "prices" && argc == 5 && std::strcmp(argv[2], "export") == 0)
    return tk::ExportPricesCommand(argv[3], argv[4]);
  if (command == "prices" && argc == 5 && std::strcmp(argv[2], "import") == 0)
    return tk::ImportPricesCommand(argv[3], argv[4]);
  if (command == "customers" && argc == 5 && std::strcmp(argv[2], "export") == 0)
    return tk::ExportCustomersCommand(argv[3], argv[4]);
  if (command == "customers" && argc == 5 && std::strcmp(argv[2], "import") == 0)
    return tk::ImportCustomersCommand(argv[3], argv[4]);
  if (command == "price-changes" && argc == 3) return PriceChanges(argv[2]);
  if (command == "check") return tk::CheckCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "rebuild") return tk::RebuildCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "backup") return tk::BackupCommand(std::vector<std::string>(argv + 2, argv + argc));
  // Reached by --help, an unknown command or a wrong argument count; only the first counts as
  // success.
  tk::PrintShopUsage();
  return command == "--help" ? 0 : 2;
}
