// A station process for the index tests: inserts into a shared index alongside another
// station, writes to one until it is killed, or fills one until the file size limit stops it.
//   index_station_helper insert <shop> <index> <tag> <count>   one record number a line
//   index_station_helper churn <shop> <index>                  inserts, replaces, deletes until killed,
//                                                              a line "done N" after each round N
//   index_station_helper fill <shop> <index> <bytes>           inserts under a file size limit
//   index_station_helper fill-new <shop> <index> <bytes>       builds a new index under that limit
// Each waits for a file "go" in the shop directory before its first command.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "platform/index_kit.h"

namespace {

int Run(tk::IndexKit& kit, const std::string& command, int& record) {
  int position = 0;
  return kit.Run(command, record, position);
}

void WaitForGo(const std::string& shop) {
  struct stat st;
  while (stat((shop + "/go").c_str(), &st) != 0) usleep(1000);
}

void LimitFileSize(const char* bytes) {
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = std::strtoull(bytes, nullptr, 10);
  setrlimit(RLIMIT_FSIZE, &limit);
}

int Insert(tk::IndexKit& kit, const std::string& index, const std::string& tag, int count) {
  int record = 0;
  if (int code = Run(kit, "O\\" + index + "\\1", record); code != 0) {
    std::printf("open %d\n", code);
    return 2;
  }
  for (int i = 0; i < count; ++i) {
    std::string n = tag + std::to_string(i);
    int code = Run(kit, "I\\1\\K" + n + "\\C" + n + "\\N" + tag, record);
    if (code != 0) {
      std::printf("code %d\n", code);
      return 2;
    }
    std::printf("%d %s\n", record, n.c_str());
  }
  return 0;
}

int Churn(tk::IndexKit& kit, const std::string& index) {
  int record = 0;
  if (Run(kit, "O\\" + index + "\\1", record) != 0) return 2;
  for (unsigned i = 0;; ++i) {
    std::string n = std::to_string(getpid()) + "-" + std::to_string(i);
    Run(kit, "I\\1\\K" + n + "\\C" + n + "\\NAME", record);
    if (i % 3 == 1) Run(kit, "R\\2\\" + std::to_string(record) + "\\1\\C" + n + "\\X" + n, record);
    if (i % 3 == 2) Run(kit, "D\\" + std::to_string(record) + "\\Y\\1\\K" + n + "\\C" + n + "\\NAME", record);
    std::printf("done %u\n", i);
  }
}

int Fill(tk::IndexKit& kit, const std::string& index) {
  int record = 0, inserted = 0;
  if (int code = Run(kit, "O\\" + index + "\\1", record); code != 0) {
    std::printf("open %d\n", code);
    return 2;
  }
  for (;;) {
    std::string n = std::to_string(inserted);
    int code = Run(kit, "I\\1\\K" + n + "\\C" + n + "\\" + std::string(40, 'N'), record);
    if (code != 0) {
      std::printf("inserted %d code %d\n", inserted, code);
      return 0;
    }
    ++inserted;
  }
}

int FillNew(tk::IndexKit& kit, const std::string& index) {
  int record = 0;
  if (int code = Run(kit, "C\\" + index + "\\3\\3\\A\\ 1", record); code != 0) {
    std::printf("create %d\n", code);
    return 0;
  }
  for (int i = 0; i < 5000; ++i) {
    std::string n = std::to_string(i);
    if (int code = Run(kit, "I\\1\\K" + n + "\\C" + n + "\\" + std::string(40, 'N'), record); code != 0) {
      std::printf("insert %d\n", code);
      return 0;
    }
  }
  std::printf("close %d\n", Run(kit, "K\\1", record));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s insert|churn|fill|fill-new <shop> <index> ...\n", argv[0]);
    return 1;
  }
  std::string mode = argv[1], shop = argv[2], index = argv[3];
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // The shop's host settings choose the journal mode, as in the programs.
  tk::HostSettings settings = tk::LoadHostSettings(shop);
  tk::IndexKitOptions options;
  std::string problem;
  if (!tk::IndexJournalFromSettings(settings, options.journal, problem)) return 1;
  tk::FileSystem files(shop, settings);
  tk::IndexKit kit(&files, nullptr, options);
  WaitForGo(shop);
  if (mode == "insert" && argc == 6) return Insert(kit, index, argv[4], std::atoi(argv[5]));
  if (mode == "churn") return Churn(kit, index);
  if (mode == "fill" && argc == 5) {
    LimitFileSize(argv[4]);
    return Fill(kit, index);
  }
  if (mode == "fill-new" && argc == 5) {
    LimitFileSize(argv[4]);
    return FillNew(kit, index);
  }
  std::fprintf(stderr, "bad arguments\n");
  return 1;
}
