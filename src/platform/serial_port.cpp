// Serial ports over termios(3) and the modem-line ioctls: device files opened without
// becoming the controlling terminal, non-blocking reads, whole writes.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace tk {

namespace {

// Drives serial lines through device files and keeps them open per station and COM number.
// SerialPorts finds the path in the host settings, opens it on first use and owns the port;
// callers hold a plain pointer that lasts until Close or the end of the SerialPorts. Opening sets
// no speed or format, so Configure has to be called for that. The device port works on a
// non-blocking descriptor, and its failing calls leave their reason in error_.
struct SpeedSetting {
  int speed;
  speed_t setting;
};

// The B constants are codes for termios and need not equal the speed, hence a table instead of
// passing the number on.
constexpr SpeedSetting kSpeeds[] = {
    {110, B110}, {150, B150}, {300, B300}, {600, B600}, {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600},
};

// Reads errno, so it has to run before another system call can replace the value.
std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Owns the descriptor from construction until the destructor closes it; a copy would close the
// same descriptor twice.
class DeviceSerialPort : public SerialPort {
 public:
  DeviceSerialPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~DeviceSerialPort() override { ::close(fd_); }
  DeviceSerialPort(const DeviceSerialPort&) = delete;
  DeviceSerialPort& operator=(const DeviceSerialPort&) = delete;

  bool Configure(const SerialFormat& format) override {
    termios current;
    // Also serves as the test for a terminal device: an ordinary file can be opened but fails
    // here.
    if (tcgetattr(fd_, &current) != 0) return Fail(path_ + " is not a serial port");
    termios wanted = SerialTermios(current, format);
    if (tcsetattr(fd_, TCSANOW, &wanted) == 0) return true;
    // A device that has no setting for some of the format (a pseudo-terminal always keeps
    // 8 data bits and no parity) reports EINVAL when nothing else changed; it is set up as
    // far as it can be when it holds the speed and the raw line asked for.
    std::string why = Reason(path_);
    termios now;
    // Reads back what the device now holds. Speeds, line mode and stop bits must match; data bits
    // and parity are left out of the comparison, as those are what a pseudo-terminal cannot
    // change.
    bool asFarAsItCan = errno == EINVAL && tcgetattr(fd_, &now) == 0 && cfgetospeed(&now) == cfgetospeed(&wanted) &&
                        cfgetispeed(&now) == cfgetispeed(&wanted) && (now.c_lflag & ICANON) == 0 &&
                        (now.c_cflag & CSTOPB) == (wanted.c_cflag & CSTOPB);
    // Reports the reason saved before the read-back, since tcgetattr may have changed errno.
    return asFarAsItCan || Fail(why);
  }

  bool Write(const std::string& bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      // A device may take only part of the bytes; the next round goes on from done.
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        // The line is slower than the program: wait until the device takes more.
        struct pollfd out = {fd_, POLLOUT, 0};
        // Waits without a time limit. After a signal revents is still 0, so the write is simply
        // tried again.
        if (poll(&out, 1, -1) < 0 && errno != EINTR) return Fail(Reason(path_));
        if (out.revents & (POLLERR | POLLHUP | POLLNVAL)) return Fail(path_ + " has gone away");
        continue;
      }
      if (n <= 0) return Fail(Reason(path_));
      done += static_cast<size_t>(n);
    }
    return true;
  }

  int ReadArrived(char* into, int room) override {
    // A read of zero bytes returns 0, which would be taken for a hang-up below.
    if (room <= 0) return 0;
    for (;;) {
      ssize_t n = ::read(fd_, into, static_cast<size_t>(room));
      if (n > 0) return static_cast<int>(n);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
      // End of file: the other end hung up (an adapter pulled out, a closed terminal).
      Fail(n == 0 ? path_ + " has gone away" : Reason(path_));
      return -1;
    }
  }

  int ArrivalDescriptor() const override { return fd_; }

  bool SetRequestToSend(bool raised) override {
    int line = TIOCM_RTS;
    // Sets or clears only the bit given, leaving the other modem lines as they are.
    if (ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &line) != 0) return Fail(Reason(path_ + " request-to-send line"));
    return true;
  }

  // Sleeps until a fixed moment on the monotonic clock, so a signal cannot lengthen the wait and a
  // change of the system time does not affect it.
  void Hold(std::chrono::milliseconds duration) override {
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    // Carries whole seconds over, as tv_nsec must stay below 1000000000: 900000000 plus 250 ms is
    // 1150000000, giving one second more and 150000000 left.
    long long nanoseconds = until.tv_nsec + static_cast<long long>(duration.count()) * 1000000LL;
    until.tv_sec += static_cast<time_t>(nanoseconds / 1000000000LL);
    until.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
  }

 private:
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }

  int fd_;
  std::string path_;
};

}  // namespace

speed_t SerialSpeed(int speed) {
  for (const SpeedSetting& s : kSpeeds)
    if (s.speed == speed) return s.setting;
  return B1200;
}

termios SerialTermios(const termios& current, const SerialFormat& format) {
  termios t = current;
  // Has to come before the character format, because it sets 8 data bits and no parity itself.
  cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  // The size is a field of several bits, so it is cleared first; adding CS7 to a CS8 already there
  // would leave CS8.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag |= format.dataBits == 8 ? CS8 : CS7;
  if (format.stopBits == 2) t.c_cflag |= CSTOPB;
  char parity = static_cast<char>(std::toupper(static_cast<unsigned char>(format.parity)));
  // PARODD only picks the kind of parity; PARENB turns it on. For 'e' with 7 data bits the result
  // is CS7 and PARENB.
  if (parity == 'O') t.c_cflag |= PARENB | PARODD;
  if (parity == 'E') t.c_cflag |= PARENB;
  // With a minimum of 0 a read could return 0 when nothing has arrived, which ReadArrived takes
  // for a device gone away.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, SerialSpeed(format.speed));
  cfsetospeed(&t, SerialSpeed(format.speed));
  return t;
}

bool SerialPort::PulseRequestToSend(std::chrono::milliseconds duration) {
  if (!SetRequestToSend(true)) {
    // Lowering the line can fail too and overwrite error_; the caller should see the first reason.
    std::string why = error_;
    SetRequestToSend(false);
    error_ = why;
    return false;
  }
  Hold(duration);
  return SetRequestToSend(false);
}

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& path, std::string& error) {
  // Non-blocking, so that opening never waits for a carrier and reads never hang.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path);
    return nullptr;
  }
  return std::make_unique<DeviceSerialPort>(fd, path);
}

SerialPorts::SerialPorts(HostSettings settings, std::string shopDirectory, Opener opener)
    : settings_(std::move(settings)), shopDirectory_(std::move(shopDirectory)), opener_(std::move(opener)) {}

std::string SerialPorts::DevicePath(int stationNumber, int com) const {
  std::string key = "serial." + std::to_string(com);
  // For COM 2 of station 3 this looks for "serial.2.3" and falls back on "serial.2".
  std::string path = settings_.Get(key + "." + std::to_string(stationNumber), settings_.Get(key));
  if (!path.empty() && path[0] != '/') path = shopDirectory_ + "/" + path;
  return path;
}

SerialPort* SerialPorts::Port(int stationNumber, int com, SerialReach& reach, std::string& error) {
  auto key = std::make_pair(stationNumber, com);
  auto found = open_.find(key);
  // A port already open is handed back without checking the device, so after a failure the caller
  // must Close it to have it opened again.
  if (found != open_.end()) {
    reach = SerialReach::kReady;
    return found->second.get();
  }
  std::string path = DevicePath(stationNumber, com);
  if (path.empty()) {
    reach = SerialReach::kNotSetUp;
    error = "no serial." + std::to_string(com) + " in " + kHostSettingsFile;
    return nullptr;
  }
  std::unique_ptr<SerialPort> port = opener_(path, error);
  // Nothing is stored on failure, so the next call tries the device again.
  if (!port) {
    reach = SerialReach::kFailed;
    return nullptr;
  }
  reach = SerialReach::kReady;
  return (open_[key] = std::move(port)).get();
}

// Destroys the port, which closes its descriptor; pointers obtained from Port for it must not be
// used afterwards. A port that is not open is no error.
void SerialPorts::Close(int stationNumber, int com) { open_.erase(std::make_pair(stationNumber, com)); }

}  // namespace tk
