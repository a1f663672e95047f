// A process for the rebuild's crash tests: runs tkshop's rebuild of a shop's index (or of
// all of them), counting its file operations (its own and those beneath SQLite) and killing
// itself with SIGKILL after the Nth when asked.
//   rebuild_helper <shop> <FILE or all> [<kill after N operations>]
//       prints "operations N" and "rebuilt" (or "refused " and why) when it is not killed
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/durable_files.h"
#include "shop_rebuild.h"
#include "stations/file_operation_counter.h"

namespace {

long operations = 0;
long killAfter = 0;

void CountOperation(const char*, const std::string&) {
  if (++operations == killAfter) raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s <shop> <FILE or all> [<kill after N operations>]\n", argv[0]);
    return 2;
  }
  if (argc == 4) killAfter = std::atol(argv[3]);
  tk::testing::InstallCountingLayer();
  tk::SetFileOperationHook(CountOperation);
  std::vector<std::string> report;
  std::string error;
  const std::string file = argv[2];
  const bool rebuilt = tk::RebuildIndexes(argv[1], file == "all" ? "" : file, report, error);
  tk::SetFileOperationHook(nullptr);
  std::printf("operations %ld\n%s\n", operations, rebuilt ? "rebuilt" : ("refused " + error).c_str());
  return rebuilt ? 0 : 1;
}
