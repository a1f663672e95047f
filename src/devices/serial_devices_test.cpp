// Tests of serial device assignment and set-up: device codes of configuration entry 8,
// SetSerialPort and writes over the seam, and what the clerk is told when a port fails.
#include "devices/serial_devices.h"

#include <gtest/gtest.h>
#include <termios.h>

#include "flow/test_context.h"
#include "serial/pseudo_terminal.h"
#include "serial/serial_context.h"

namespace tk {
namespace {

TEST(DevicePort, FirstPortWhoseCodeMatches) {
  struct Case {
    std::string entry8, code;
    int port;
  };
  const Case cases[] = {
      {"011200200000", "12", 1},  // the tag printer on COM1 ...
      {"011200200000", "20", 3},  // ... the cash drawer on COM3
      {"011200200000", "21", 0},  // no wand dock
      {"010021002100", "21", 2},  // on two ports: the lower one
      {"012100000021", "21", 1},
      {"010000002500", "25", 4},
      {"010000000025", "25", 0},  // the fifth code is no COM port
      {"200000000000", "20", 0},  // the printer type is no port
      {"0100", "00", 1},          // a short entry has only the ports it holds
      {"0100", "20", 0},
      {"", "12", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry8 + " " + c.code);
    TestContext t;
    t.ctx.config.ConfigurationTable[8] = c.entry8;
    int port = -1;
    DevicePort(t.ctx, c.code, port);
    EXPECT_EQ(port, c.port);
  }
}

TEST(SetSerialPort, ProgramsTheStationsComPortAnyOtherNumberBeingCom1) {
  struct Case {
    int port;
    std::string parity;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {2, "E", {"open /dev/two", "format 4800 E 7 1"}},
      {1, "N", {"open /dev/one", "format 4800 N 7 1"}},
      {0, "o", {"open /dev/one", "format 4800 o 7 1"}},
      {5, "", {"open /dev/one", "format 4800 N 7 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    SerialContext t("serial.1 = /dev/one\nserial.2.1 = /dev/two\nserial.2 = /dev/other\n");
    EXPECT_TRUE(SetSerialPort(t.ctx, c.port, 4800, c.parity, 7, 1));
    EXPECT_EQ(t.events, c.events);
    EXPECT_EQ(t.console.KeysRead(), 0);
  }
}

TEST(SetSerialPort, PseudoTerminalReadsBackAsSet) {
  PseudoTerminal pty;
  TestContext t;
  SerialPorts ports(ParseHostSettings("serial.4 = " + pty.Path() + "\n"), t.dir);
  t.ctx.os.serial = &ports;
  struct Case {
    int speed;
    std::string parity;
    int dataBits, stopBits;
    speed_t setting;
    bool odd;
  };
  const Case cases[] = {
      {9600, "N", 8, 1, B9600, false}, {4800, "E", 7, 1, B4800, false}, {110, "o", 7, 2, B110, true},
      {150, "O", 8, 1, B150, true},    {300, "e", 8, 2, B300, false},   {600, "N", 7, 1, B600, false},
      {2400, "N", 8, 2, B2400, false},
      {2400, "E", 7, 2, B2400, false},  // nothing the device keeps changes: still set up
      {1200, "E", 7, 2, B1200, false},  {19200, "N", 8, 1, B1200, false},
      {57600, "N", 8, 2, B1200, false},  // unlisted speeds give 1200
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " " + c.parity + " " + std::to_string(c.dataBits) + " " +
                 std::to_string(c.stopBits));
    ASSERT_TRUE(SetSerialPort(t.ctx, 4, c.speed, c.parity, c.dataBits, c.stopBits));
    termios now;
    ASSERT_EQ(tcgetattr(pty.Slave(), &now), 0);
    EXPECT_EQ(cfgetospeed(&now), c.setting);
    EXPECT_EQ(cfgetispeed(&now), c.setting);
    EXPECT_EQ((now.c_cflag & CSTOPB) != 0, c.stopBits == 2);
    EXPECT_EQ((now.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
    // The Linux pseudo-terminal driver keeps 8 data bits and no parity whatever it is told
    // (a real port keeps them): the data bits and parity of a format are checked on the
    // termios settings themselves (SerialTermios).
  }
  EXPECT_EQ(t.console.KeysRead(), 0);
}

TEST(SetSerialPort, PortThatCannotBeUsedIsToldAndTheProgramGoesOn) {
  struct Case {
    std::string settings;
    std::string message, notice;
  };
  const Case cases[] = {
      {"", "* COM2 Not Set Up On This Computer *", "no serial.2 in tkhost.cfg"},
      {"serial.2 = /dev/gone", "* COM2 Cannot Be Used *", "/dev/gone: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SerialContext t(c.settings, true, {"/dev/gone"});
    t.console.PushKeys({"27"});
    ProgramEnd end = RunUntilEnd([&] { EXPECT_FALSE(SetSerialPort(t.ctx, 2, 9600, "N", 8, 1)); });
    EXPECT_EQ(end.exitStatus, -1);  // returned
    EXPECT_EQ(t.console.KeysRead(), 1);
    EXPECT_EQ(t.console.Beeps(), 1);
    EXPECT_TRUE(t.events.empty());
  }
  // What the clerk sees while the program waits for Esc.
  SerialContext t("serial.2 = /dev/gone", true, {"/dev/gone"});
  RunUntilEnd([&] { SetSerialPort(t.ctx, 2, 9600, "N", 8, 1); });
  EXPECT_EQ(t.console.Row(25).substr(0, 38), " * COM2 Cannot Be Used *...Press <Esc>");
  EXPECT_EQ(t.console.Row(23).substr(0, 36), "/dev/gone: No such file or directory");
}

TEST(SendToSerialPort, BytesReachTheDeviceAsTheyAre) {
  PseudoTerminal pty;
  TestContext t;
  SerialPorts ports(ParseHostSettings("serial.3 = " + pty.Path() + "\n"), t.dir);
  t.ctx.os.serial = &ports;
  ASSERT_TRUE(SetSerialPort(t.ctx, 3, 9600, "N", 8, 1));
  std::string message = "\x04" "22s" "\x02" "F0150A" "\x03" "\r\n";
  ASSERT_TRUE(SendToSerialPort(t.ctx, 3, message));
  ASSERT_TRUE(SendToSerialPort(t.ctx, 3, std::string("\x00\xff", 2)));
  EXPECT_EQ(pty.Received(message.size() + 2), message + std::string("\x00\xff", 2));
}

}  // namespace
}  // namespace tk
