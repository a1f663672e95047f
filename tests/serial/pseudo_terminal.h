// A pseudo-terminal pair for the serial tests: the test is the device on the master side,
// the program opens the slave path as its COM port. The pair is raw, so every byte passes
// as it is, and one slave descriptor stays open so that nothing written is lost.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace tk {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
    const char* name = ptsname(master_);
    if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
    path_ = name;
    // Settings made on the master side are the slave's.
    termios raw;
    tcgetattr(master_, &raw);
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
    slave_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("cannot open " + path_);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The device file the program opens.
  const std::string& Path() const { return path_; }
  // A descriptor of the slave side, for reading its settings back.
  int Slave() const { return slave_; }

  // Sends bytes as the device does.
  void Send(const std::string& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("cannot write to the pseudo-terminal");
      done += static_cast<size_t>(n);
    }
  }
  // Waits (up to a generous limit) until the slave side has bytes to read; false if never.
  bool SlaveReadable() const {
    struct pollfd wait = {slave_, POLLIN, 0};
    return poll(&wait, 1, 20000) > 0;
  }
  // Whether the program has sent bytes not read yet (looked at now, without waiting).
  bool MasterHasBytes() const {
    struct pollfd now = {master_, POLLIN, 0};
    return poll(&now, 1, 0) > 0;
  }
  // Reads from the master side what the program sent, until `count` bytes have come.
  std::string Received(size_t count) const { return ReadUntil(master_, count); }
  // Reads from the slave side what the program left unread, until `count` bytes have come.
  std::string LeftOnSlave(size_t count) const { return ReadUntil(slave_, count); }
  // The device goes away: the master side is closed.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  static std::string ReadUntil(int fd, size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
      struct pollfd wait = {fd, POLLIN, 0};
      if (poll(&wait, 1, 20000) <= 0) break;
      char chunk[4096];
      ssize_t n = read(fd, chunk, std::min(sizeof chunk, count - bytes.size()));
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace tk
