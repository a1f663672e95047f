// Tests of the serial port seam: termios settings of a format, bytes both ways on a
// pseudo-terminal, a device that goes away, COM ports from the host settings, and the
// request-to-send pulse.
#include "platform/serial_port.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cstring>

#include "platform/fake_serial_port.h"
#include "serial/pseudo_terminal.h"

namespace tk {
namespace {

// Checks the serial port code at three depths: the pure conversion from a format to termios
// settings, real opens on a pseudo-terminal, and fakes that log events as text. The device tests
// open the slave side through its path and play the far end through the PseudoTerminal object, so
// no hardware is needed. What a pseudo-terminal may lack, the modem lines, is covered by the fake
// port, whose event list shows the order of a pulse. The last tests go one level up, from a
// station and COM number through the host settings to a device path and an open port.
struct FormatCase {
  SerialFormat format;
  speed_t speed;
  tcflag_t size;
  bool parity, odd, twoStops;
};

// Speeds with a setting of their own, the 1200 of everything else, and every format letter.
const FormatCase kFormats[] = {
    {{9600, 'N', 8, 1}, B9600, CS8, false, false, false},
    {{4800, 'E', 7, 1}, B4800, CS7, true, false, false},
    {{1200, 'E', 7, 2}, B1200, CS7, true, false, true},
    {{110, 'o', 7, 2}, B110, CS7, true, true, true},
    {{150, 'e', 8, 1}, B150, CS8, true, false, false},
    {{300, 'O', 8, 2}, B300, CS8, true, true, true},
    {{600, 'X', 6, 3}, B600, CS7, false, false, false},
    {{2400, 'N', 8, 1}, B2400, CS8, false, false, false},
    {{19200, 'N', 8, 1}, B1200, CS8, false, false, false},
    {{0, 'N', 8, 1}, B1200, CS8, false, false, false},
};

// Gives the trace text of a row, such as "9600 N 8 1", so a failure inside the loop names its
// format.
std::string Describe(const SerialFormat& f) {
  return std::to_string(f.speed) + " " + f.parity + " " + std::to_string(f.dataBits) + " " + std::to_string(f.stopBits);
}

TEST(SerialTermios, FormatGivesSpeedSizeParityAndStopBitsOnARawLine) {
  // The starting line has the flags set that a raw line must lose, so a conversion that only adds
  // bits would fail: the "N" rows pass only if PARENB, PARODD and CSTOPB are actively cleared.
  termios cooked{};
  cooked.c_iflag = ICRNL | IXON | ISTRIP | INPCK;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  cooked.c_cflag = CS8 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL;
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(Describe(c.format));
    termios t = SerialTermios(cooked, c.format);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    // The 600 'X' 6 3 row shows the fallbacks: a size other than 8 gives CS7, an unknown letter
    // gives no parity, and a stop count other than 2 gives one stop bit.
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    // Every byte passes as it is, without flow control, whatever the line said before.
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | ISTRIP | INPCK), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cflag & HUPCL, static_cast<tcflag_t>(HUPCL));  // other line settings kept
  }
}

TEST(SerialPortDevice, BytesPassBothWaysAndAGoneDeviceIsReported) {
  PseudoTerminal pty;
  std::string error;
  std::unique_ptr<SerialPort> port = OpenSerialDevice(pty.Path(), error);
  ASSERT_TRUE(port) << error;
  ASSERT_TRUE(port->Configure({9600, 'N', 8, 1}));
  std::string all;
  // All 256 byte values are sent, so control bytes such as carriage return, XON and XOFF are among
  // them; a line left in cooked mode would change or swallow some.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  ASSERT_TRUE(port->Write(all));
  EXPECT_EQ(pty.Received(all.size()), all);

  char into[512];
  // An empty line must give 0 at once; -1 is kept for a failed device, as the end of this test
  // shows.
  EXPECT_EQ(port->ReadArrived(into, sizeof into), 0);  // nothing has come
  pty.Send(all);
  ASSERT_TRUE(pty.SlaveReadable());
  std::string read;
  while (read.size() < all.size()) {
    // Room for 100 bytes against 256 sent forces at least three reads, which proves that the
    // remainder stays queued between calls.
    int n = port->ReadArrived(into, 100);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 100);  // never more than the room given
    // A zero here means only that the next part has not arrived yet, so the loop checks for
    // readable data and tries again.
    if (n == 0) {
      ASSERT_TRUE(pty.SlaveReadable());
    }
    read.append(into, static_cast<size_t>(n));
  }
  EXPECT_EQ(read, all);

  pty.HangUp();
  // With the other end closed the result must change from 0 to -1, or a caller that polls would
  // wait forever on a dead device.
  EXPECT_EQ(port->ReadArrived(into, sizeof into), -1);
  EXPECT_NE(port->Error().find("has gone away"), std::string::npos) << port->Error();
}

TEST(SerialPortDevice, MissingDeviceAndFileThatIsNoPortAreRefusedWithTheirReason) {
  std::string error;
  EXPECT_FALSE(OpenSerialDevice("/dev/no-such-serial-port", error));
  EXPECT_EQ(error, "/dev/no-such-serial-port: " + std::string(std::strerror(ENOENT)));
  // Opening /dev/null succeeds, so the refusal can come only from Configure, the first step that
  // needs a terminal.
  std::unique_ptr<SerialPort> null = OpenSerialDevice("/dev/null", error);
  ASSERT_TRUE(null);
  EXPECT_FALSE(null->Configure({9600, 'N', 8, 1}));
  EXPECT_EQ(null->Error(), "/dev/null is not a serial port");
}

TEST(SerialPortDevice, RequestToSendPulseOnAPseudoTerminal) {
  PseudoTerminal pty;
  std::string error;
  std::unique_ptr<SerialPort> port = OpenSerialDevice(pty.Path(), error);
  ASSERT_TRUE(port) << error;
  int lines = 0;
  // Probes the driver directly to choose the branch: without modem lines the failure path is
  // checked and the test skipped, otherwise the real pulse is measured below.
  if (ioctl(pty.Slave(), TIOCMGET, &lines) != 0) {
    // Linux pseudo-terminals have no modem lines: the pulse must fail and say so.
    std::string why = std::strerror(errno);
    EXPECT_FALSE(port->PulseRequestToSend(std::chrono::milliseconds(1)));
    EXPECT_NE(port->Error().find("request-to-send"), std::string::npos) << port->Error();
    GTEST_SKIP() << "this pseudo-terminal driver has no modem lines (TIOCMGET: " << why
                 << "); the pulse is tested through the fake port";
  }
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(port->PulseRequestToSend(std::chrono::milliseconds(20))) << port->Error();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  ASSERT_EQ(ioctl(pty.Slave(), TIOCMGET, &lines), 0);
  // The line must be low again afterwards; a pulse that left it raised would still pass the timing
  // check.
  EXPECT_EQ(lines & TIOCM_RTS, 0);
}

TEST(SerialPortDevice, HoldLastsAtLeastItsDuration) {
  PseudoTerminal pty;
  std::string error;
  std::unique_ptr<SerialPort> port = OpenSerialDevice(pty.Path(), error);
  ASSERT_TRUE(port) << error;
  auto start = std::chrono::steady_clock::now();
  port->Hold(std::chrono::milliseconds(30));
  // Only the lower bound is checked, because a busy machine may wake the thread late; the steady
  // clock keeps wall clock changes out of the measurement.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(SerialPulse, RaisesHoldsAndLowersRequestToSend) {
  std::vector<std::string> events;
  FakeSerialPort port(events, true);
  EXPECT_TRUE(port.PulseRequestToSend(std::chrono::milliseconds(100)));
  // The exact list pins both order and count: one raise, the full hold, then one lowering.
  EXPECT_EQ(events, (std::vector<std::string>{"rts on", "hold 100 ms", "rts off"}));

  std::vector<std::string> none;
  FakeSerialPort noLines(none, false);
  EXPECT_FALSE(noLines.PulseRequestToSend(std::chrono::milliseconds(100)));
  EXPECT_EQ(noLines.Error(), "no modem lines");
  EXPECT_TRUE(none.empty());  // nothing held when the line cannot be raised
}

TEST(SerialPorts, DeviceFilesFromTheHostSettings) {
  // The first number of a key is the COM port and the optional second one the station. Station 3
  // therefore gets /dev/ttyS1 for COM1 while station 1 falls back to the plain serial.1 entry, and
  // COM4 exists for station 2 alone. A relative path is joined to the /shop directory.
  HostSettings settings = ParseHostSettings(
      "serial.1 = /dev/ttyUSB0\n"
      "serial.1.3 = /dev/ttyS1\n"
      "serial.2 = ports/dock\n"
      "serial.4.2 = /dev/ttyACM0\n");
  SerialPorts ports(settings, "/shop");
  struct Case {
    int station, com;
    std::string path;
  };
  const Case cases[] = {
      {1, 1, "/dev/ttyUSB0"}, {3, 1, "/dev/ttyS1"},  {2, 2, "/shop/ports/dock"},
      {2, 4, "/dev/ttyACM0"}, {1, 4, ""},            {1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("station " + std::to_string(c.station) + " COM" + std::to_string(c.com));
    EXPECT_EQ(ports.DevicePath(c.station, c.com), c.path);
  }
}

TEST(SerialPorts, OpenedOnFirstUseKeptOpenAndOpenedAnewAfterClose) {
  std::vector<std::string> events;
  SerialPorts ports(ParseHostSettings("serial.1 = /dev/a\nserial.2 = /dev/gone\n"), "/shop",
                    FakeSerialOpener(events, true, {"/dev/gone"}));
  SerialReach reach;
  std::string error;
  SerialPort* first = ports.Port(1, 1, reach, error);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reach, SerialReach::kReady);
  // The second request must return the same object without another "open" event.
  EXPECT_EQ(ports.Port(1, 1, reach, error), first);
  EXPECT_EQ(events, (std::vector<std::string>{"open /dev/a"}));
  ports.Close(1, 1);
  // The new pointer is not compared with the first, since a new object may get the old address;
  // the second event below proves the reopening.
  EXPECT_NE(ports.Port(1, 1, reach, error), nullptr);
  EXPECT_EQ(events.size(), 2u);

  EXPECT_EQ(ports.Port(1, 3, reach, error), nullptr);
  // A port without a setting and a port whose device fails to open both give null, so reach is
  // what tells them apart.
  EXPECT_EQ(reach, SerialReach::kNotSetUp);
  EXPECT_EQ(error, "no serial.3 in tkhost.cfg");
  EXPECT_EQ(ports.Port(1, 2, reach, error), nullptr);
  EXPECT_EQ(reach, SerialReach::kFailed);
  EXPECT_EQ(error, "/dev/gone: No such file or directory");
}

}  // namespace
}  // namespace tk
