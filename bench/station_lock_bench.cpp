// What the station's locks cost a record write: a plain record write against the record
// update protocol (log, lock, write, clear) and the posting section, with a bare
// open-file-description lock and unlock as the floor, all measured in the same run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "data/data_files.h"
#include "data/program_context.h"
#include "devices/station.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/network_shell.h"

namespace {

constexpr int kRounds = 20000;

double MicrosecondsPerRound(const std::function<void(int)>& round) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) round(i);
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kRounds;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/tk_lock_bench_XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::string shop = pattern;
  tk::FileSystem files(shop, tk::HostSettings{});
  tk::HeadlessConsole console;
  tk::NetworkShell network(shop, 1);
  tk::Context ctx;
  ctx.os.console = &console;
  ctx.os.files = &files;
  ctx.os.network = &network;
  if (!tk::OpenRandomFile(ctx, 2, "F:OB02.MAS", 256) || !tk::OpenRandomFile(ctx, 13, "F:OB13.MAS", 64)) return 1;
  const std::string record(256, 'T');

  int fd = ::open((shop + "/bare.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  double bare = MicrosecondsPerRound([&](int i) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = i % 32766 + 1;
    lock.l_len = 1;
    fcntl(fd, F_OFD_SETLK, &lock);
    lock.l_type = F_UNLCK;
    fcntl(fd, F_OFD_SETLK, &lock);
  });
  ::close(fd);
  double plain = MicrosecondsPerRound([&](int i) { tk::WriteRecord(ctx, 2, i % 1000 + 1, record); });
  double locked = MicrosecondsPerRound([&](int i) {
    int r = i % 1000 + 1;
    tk::WriteRecordUnderLock(ctx, 2, r, record, r);
  });
  double section = MicrosecondsPerRound([&](int) {
    tk::EnterExclusiveSection(ctx, 2, 13);
    tk::LeaveExclusiveSection(ctx, 2, 13);
  });
  int status = 0;
  double sizeIdle = MicrosecondsPerRound([&](int) { tk::UpdateFileSize(ctx, status, 2); });

  std::printf("%-44s %10s %8s\n", "operation", "us/op", "ratio");
  std::printf("%-44s %10.2f %8.2f\n", "bare OFD lock + unlock (floor)", bare, 1.0);
  std::printf("%-44s %10.2f %8.2f\n", "record write, no lock", plain, plain / bare);
  std::printf("%-44s %10.2f %8.2f\n", "record write under lock (update protocol)", locked, locked / bare);
  std::printf("%-44s %10.2f %8.2f\n", "posting section enter + leave", section, section / bare);
  std::printf("%-44s %10.2f %8.2f\n", "UpdateFileSize with nothing new", sizeIdle, sizeIdle / bare);
  std::printf("protocol overhead per write: %.2f us (%.2fx a plain write)\n", locked - plain, locked / plain);

  tk::CloseAllDataFiles(ctx);
  std::filesystem::remove_all(shop);
  return 0;
}
