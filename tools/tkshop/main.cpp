// tkshop: sets up a shop directory and looks after its files.
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "customer_book.h"
#include "platform/file_replace.h"
#include "preview_command.h"
#include "takings_report.h"
#include "price_book.h"
#include "price_change_report.h"
#include "shop_files.h"
#include "shop_usage.h"

// Under the leak checker: fontconfig (reached through cairo by the print preview) keeps its
// configuration and font caches for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Prints the reason to standard error and returns exit status 1, so a command can end with "return
// Fail(...)". Wrong arguments end with 2 instead, from main.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  return 1;
}

// Ob1.Mas marks a directory as holding a shop, so it is looked for before anything is created or
// written. An existing directory without it is accepted and filled.
int Init(const std::string& dir) {
  struct stat st;
  if (stat((dir + "/Ob1.Mas").c_str(), &st) == 0) return Fail(dir + " already holds a shop (Ob1.Mas exists)");
  // mkdir makes only the last level of the path; a missing parent directory ends here as a
  // failure.
  if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0775) != 0) return Fail("cannot create " + dir);
  std::string error;
  if (!tk::WriteDemoConfiguration(dir, error)) return Fail(error + "; no shop was set up in " + dir);
  std::printf("Demo shop written to %s\n", dir.c_str());
  return 0;
}

// Reads a line from standard input, without echo when it is a terminal.
std::string ReadSecretLine(const char* prompt) {
  // Piped input gets no prompt, and the terminal calls, which would fail on a pipe, are skipped.
  bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "%s", prompt);
    tcgetattr(STDIN_FILENO, &saved);
    // Only the copy loses ECHO; the untouched settings in saved are what puts the terminal back
    // after the line is read.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  // At end of input the line stays empty, which Password refuses as blank.
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();  // a line from a DOS text file
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The Enter key was not echoed either, so the cursor still stands behind the prompt.
    std::fprintf(stderr, "\n");
  }
  return line;
}

// With hashExisting nothing is asked for and both checks are passed over, since the caller has
// given no new password to judge.
int Password(const std::string& dir, bool hashExisting) {
  std::string error;
  std::string password;
  if (!hashExisting) {
    password = ReadSecretLine("New manager password (up to 8 characters): ");
    // This catches an empty line as well as one of spaces alone.
    if (password.find_first_not_of(' ') == std::string::npos) return Fail("the password must not be blank");
    // The size is in bytes, so on a UTF-8 terminal an accented letter counts as two of the eight.
    if (password.size() > 8) return Fail("the password is longer than the 8 characters the counter reads");
  }
  if (!tk::SetManagerPassword(dir, password, error)) return Fail(error + "; Ob2.Mas was left as it was");
  std::printf("Manager password stored as a salted hash in %s/Ob2.Mas\n", dir.c_str());
  return 0;
}

// Writes a CSV to a file (whole, beside the old one, then renamed over it), or to standard
// output for "-".
int WriteCsv(const std::string& csv, const std::string& file, const std::string& what, const std::string& dir) {
  std::string error;
  if (file == "-") {
    // Flushing before the test lets a failed write, such as to a full disk, show in the stream's
    // state. No confirmation is printed in this branch, as it would end up inside the CSV.
    std::cout << csv << std::flush;
    if (!std::cout) return Fail("cannot write the " + what + " to standard output");
    return 0;
  }
  if (!tk::ReplaceFile(file, csv, error)) return Fail(error);
  std::printf("%s of %s written to %s\n", what.c_str(), dir.c_str(), file.c_str());
  return 0;
}

// The text of a file, or of standard input for "-".
bool ReadInput(const std::string& file, std::string& text) {
  std::stringstream all;
  if (file == "-") {
    all << std::cin.rdbuf();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    all << in.rdbuf();
  }
  text = all.str();
  return true;
}

// The refusals of an import, and that nothing was changed.
int RefuseImport(const std::string& file, const tk::Refusals& errors) {
  // Every line the import collected is shown, not just the first, so a file can be corrected in
  // one go.
  for (const std::string& e : errors.Lines()) std::fprintf(stderr, "tkshop: %s: %s\n", file.c_str(), e.c_str());
  std::fprintf(stderr, "tkshop: nothing was changed\n");
  return 1;
}

// The CSV is complete in memory before WriteCsv touches the target, so a shop that cannot be read
// leaves an earlier export in place.
int ExportPrices(const std::string& dir, const std::string& file) {
  std::string csv, error;
  if (!tk::ExportPriceBook(dir, csv, error)) return Fail(error);
  return WriteCsv(csv, file, "Price book", dir);
}

int ImportPrices(const std::string& dir, const std::string& file) {
  std::string csv;
  if (!ReadInput(file, csv)) return Fail("cannot read " + file);
  tk::PriceBookImport result;
  if (!tk::ImportPriceBook(dir, csv, result)) return RefuseImport(file, result.errors);
  // Records are counted after comparing with what is stored: importing an unchanged export reports
  // 0, while renaming one category counts 2, as its name stands in both price files.
  std::printf("%d rows read, %d records changed in %s\n", result.rows, result.recordsChanged, dir.c_str());
  return 0;
}

int ExportCustomers(const std::string& dir, const std::string& file) {
  std::string csv, error;
  if (!tk::ExportCustomerBook(dir, csv, error)) return Fail(error);
  return WriteCsv(csv, file, "Customers", dir);
}

int ImportCustomers(const std::string& dir, const std::string& file) {
  std::string csv;
  if (!ReadInput(file, csv)) return Fail("cannot read " + file);
  tk::CustomerBookImport result;
  if (!tk::ImportCustomerBook(dir, csv, result)) return RefuseImport(file, result.errors);
  std::printf("%d rows read: %d customers added, %d changed in %s\n", result.rows, result.added, result.updated,
              dir.c_str());
  return 0;
}

int PriceChanges(const std::string& dir) {
  std::string text, error;
  if (!tk::PriceChangeReport(dir, text, error)) return Fail(error);
  std::fputs(text.c_str(), stdout);
  return 0;
}

}  // namespace

// Exit status is 0 for done, 1 for a command that failed and 2 for arguments that match no
// command. A known command with the wrong number of arguments matches none of the tests and falls
// through to the usage text.
int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "--version") {
    std::printf("tkshop %s\n", TK_VERSION);
    return 0;
  }
  if (command == "init" && argc == 3) return Init(argv[2]);
  if (command == "password" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--hash-existing") == 0)))
    return Password(argv[2], argc == 4);
  // preview and takings check their own arguments. A non-empty command means argc is at least 2,
  // so argv + 2 is at most the end and the list may be empty.
  if (command == "preview") return tk::PreviewCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "takings") return tk::TakingsCommand(std::vector<std::string>(argv + 2, argv + argc));
  if (command == "prices" && argc == 5 && std::strcmp(argv[2], "export") == 0) return ExportPrices(argv[3], argv[4]);
  if (command == "prices" && argc == 5 && std::strcmp(argv[2], "import") == 0) return ImportPrices(argv[3], argv[4]);
  if (command == "customers" && argc == 5 && std::strcmp(argv[2], "export") == 0)
    return ExportCustomers(argv[3], argv[4]);
  if (command == "customers" && argc == 5 && std::strcmp(argv[2], "import") == 0)
    return ImportCustomers(argv[3], argv[4]);
  if (command == "price-changes" && argc == 3) return PriceChanges(argv[2]);
  tk::PrintShopUsage();
  // The usage text is the answer to --help, but a refusal for anything else, including no command
  // at all.
  return command == "--help" ? 0 : 2;
}
