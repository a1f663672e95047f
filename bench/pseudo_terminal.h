// Shared by the benchmarks that draw on a terminal: a pseudo-terminal whose output is read
// and thrown away, as a fast terminal would.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace bench {

struct Terminal {
  int master = -1, slave = -1;
  std::atomic<bool> stop{false};
  std::thread reader;
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &size);
    reader = std::thread([this] {
      char buffer[16384];
      while (!stop) {
        struct pollfd wait = {master, POLLIN, 0};
        if (poll(&wait, 1, 20) > 0 && (wait.revents & POLLIN) && read(master, buffer, sizeof buffer) <= 0) break;
      }
    });
  }
  ~Terminal() {
    stop = true;
    if (reader.joinable()) reader.join();
    close(slave);
    close(master);
  }
};

}  // namespace bench
