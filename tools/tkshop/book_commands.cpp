// The export and import commands: a CSV written whole or to standard output, read from a
// file or standard input, and an import's outcome told in full: what was done, what was
// refused, and which files to check when the disk failed after they were replaced.
#include "book_commands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "customer_book.h"
#include "platform/file_replace.h"
#include "price_book.h"

namespace tk {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tkshop: %s\n", message.c_str());
  return 1;
}

}  // namespace

int WriteCsv(const std::string& csv, const std::string& file, const std::string& what, const std::string& dir) {
  std::string error;
  if (file == "-") {
    std::cout << csv << std::flush;
    if (!std::cout) return Fail("cannot write the " + what + " to standard output");
    return 0;
  }
  switch (ReplaceFileSynced(file, csv, error)) {
    case ReplaceOutcome::kReplaced:
      break;
    case ReplaceOutcome::kUnchanged:
      return Fail(error);
    case ReplaceOutcome::kNotSynced:
      return Fail(error + "; a power cut may yet take the new " + file + " away: check it once the disk is sound");
  }
  std::printf("%s of %s written to %s\n", what.c_str(), dir.c_str(), file.c_str());
  return 0;
}

namespace {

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

// The refusals of an import, then that nothing was changed; or, for files replaced whose
// folder could not be synced, the reason, then what went in and what to check.
int RefuseImport(const std::string& file, const Refusals& errors, bool notSynced, const std::string& done,
                 const std::string& what, const std::string& exportCommand) {
  for (const std::string& e : errors.Lines()) std::fprintf(stderr, "tkshop: %s: %s\n", file.c_str(), e.c_str());
  if (!notSynced) {
    std::fprintf(stderr, "tkshop: nothing was changed\n");
    return 1;
  }
  std::fprintf(stderr,
               "tkshop: %s, but a power cut may yet bring back the old %s: once the disk is sound, check the files "
               "named above (%s) and import again\n",
               done.c_str(), what.c_str(), exportCommand.c_str());
  return 1;
}

}  // namespace

int ExportPricesCommand(const std::string& directory, const std::string& file) {
  std::string csv, error;
  if (!ExportPriceBook(directory, csv, error)) return Fail(error);
  return WriteCsv(csv, file, "Price book", directory);
}

int ImportPricesCommand(const std::string& directory, const std::string& file) {
  std::string csv;
  if (!ReadInput(file, csv)) return Fail("cannot read " + file);
  PriceBookImport result;
  const bool ok = ImportPriceBook(directory, csv, result);
  const std::string done = std::to_string(result.rows) + " rows read, " + std::to_string(result.recordsChanged) +
                           " records changed in " + directory;
  if (!ok)
    return RefuseImport(file, result.errors, result.notSynced, done, "prices", "tkshop prices export shows them");
  std::printf("%s\n", done.c_str());
  return 0;
}

int ExportCustomersCommand(const std::string& directory, const std::string& file) {
  std::string csv, error;
  if (!ExportCustomerBook(directory, csv, error)) return Fail(error);
  return WriteCsv(csv, file, "Customers", directory);
}

int ImportCustomersCommand(const std::string& directory, const std::string& file) {
  std::string csv;
  if (!ReadInput(file, csv)) return Fail("cannot read " + file);
  CustomerBookImport result;
  const bool ok = ImportCustomerBook(directory, csv, result);
  const std::string done = std::to_string(result.rows) + " rows read: " + std::to_string(result.added) +
                           " customers added, " + std::to_string(result.updated) + " changed in " + directory;
  if (!ok)
    return RefuseImport(file, result.errors, result.notSynced, done, "customers",
                        "tkshop customers export shows them");
  std::printf("%s\n", done.c_str());
  return 0;
}

}  // namespace tk
