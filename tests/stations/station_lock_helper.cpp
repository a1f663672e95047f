// One counter station as a separate process for the multi-station tests: it runs the
// station wrappers on a shop directory, one command per input line, one answer line each;
// a message put on the screen and shown at once (posting's "Stand By") is a line of its own,
// "message" and the text of the message bar.
//
// Commands:
//   open N LENGTH PATH | close N | log N RECORD | lock TICKS | clear N RECORD | clearset
//   attr ATTRIBUTES PATH | clearfile PATH | write N RECORD TEXT | section A B | leave A B
//   sleep MILLISECONDS | station | claim STATION | exit
#include <time.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "context/program_context.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/host_settings.h"
#include "platform/network_shell.h"
#include "station/data_files.h"
#include "station/station.h"

namespace {

std::string StatusReply(int status) { return "status " + std::to_string(status); }

// A headless console that tells the test what it shows when the screen is put on view.
class ReportingConsole : public tk::HeadlessConsole {
 public:
  void Refresh() override {
    std::string bar = Row(22);
    size_t first = bar.find_first_not_of(' ');
    if (first == std::string::npos) return;
    std::cout << "message " << bar.substr(first, bar.find_last_not_of(' ') - first + 1) << std::endl;
  }
};

void SleepMilliseconds(int ms) {
  struct timespec wait {};
  wait.tv_sec = ms / 1000;
  wait.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  nanosleep(&wait, nullptr);
}

std::string Run(tk::Context& ctx, const std::string& line, bool& done) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  int status = 9;
  if (command == "open") {
    int number = 0, length = 0;
    std::string path;
    in >> number >> length >> path;
    return tk::OpenRandomFile(ctx, number, path, length) ? "ok" : "refused";
  }
  if (command == "close") {
    int number = 0;
    in >> number;
    tk::CloseDataFile(ctx, number);
    return "ok";
  }
  if (command == "log" || command == "clear") {
    int number = 0, record = 0;
    in >> number >> record;
    if (command == "log") tk::LogRecord(ctx, status, number, record);
    else tk::ClearRecord(ctx, status, number, record);
    return StatusReply(status);
  }
  if (command == "lock") {
    int ticks = 0;
    in >> ticks;
    tk::LockSet(ctx, status, ticks);
    return StatusReply(status);
  }
  if (command == "clearset") {
    tk::ClearSet(ctx);
    return "ok";
  }
  if (command == "attr") {
    std::string attributes, path;
    in >> attributes >> path;
    tk::SetFileAttributes(ctx, status, attributes, path);
    return StatusReply(status);
  }
  if (command == "clearfile") {
    std::string path;
    in >> path;
    tk::ClearFile(ctx, status, path);
    return StatusReply(status);
  }
  if (command == "write") {
    int number = 0, record = 0;
    std::string text;
    in >> number >> record >> text;
    return tk::WriteRecordUnderLock(ctx, number, record, text, record) ? "ok" : "failed";
  }
  if (command == "section" || command == "leave") {
    int first = 0, second = 0;
    in >> first >> second;
    if (command == "section") {
      tk::EnterExclusiveSection(ctx, first, second);
      return "entered";
    }
    tk::LeaveExclusiveSection(ctx, first, second);
    return "ok";
  }
  if (command == "sleep") {
    int ms = 0;
    in >> ms;
    SleepMilliseconds(ms);
    return "ok";
  }
  if (command == "station") {
    std::string text;
    tk::GetStation(ctx, text);
    return "station " + text;
  }
  if (command == "claim") {
    int station = 0;
    in >> station;
    return tk::ClaimStation(ctx, station) ? "claimed" : "refused";
  }
  if (command == "exit") {
    done = true;
    return "bye";
  }
  return "unknown " + command;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SHOP_DIRECTORY\n", argv[0]);
    return 2;
  }
  std::string shop = argv[1];
  tk::HostSettings settings = tk::LoadHostSettings(shop);
  tk::FileSystem files(shop, settings);
  ReportingConsole console;
  tk::NetworkShell network(shop, tk::ConnectionNumberFromEnvironment());
  tk::Context ctx;
  ctx.os.console = &console;
  ctx.os.files = &files;
  ctx.os.network = &network;
  std::string line;
  bool done = false;
  while (!done && std::getline(std::cin, line)) std::cout << Run(ctx, line, done) << std::endl;
  tk::CloseAllDataFiles(ctx);
  return 0;
}
