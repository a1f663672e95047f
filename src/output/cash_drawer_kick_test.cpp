// Tests of the cash drawer kick: the request-to-send pulse on the drawer's port, skipped by
// the station switch or without a port, and a port that fails told to the clerk.
#include "output/cash_drawer_kick.h"

#include <gtest/gtest.h>

#include "serial/serial_context.h"

namespace tk {
namespace {

TEST(OpenCashDrawer, PulsesTheDrawersPortOrQuietlySkips) {
  // The comparison is ordered: the line must be raised, held for kDrawerPulse and lowered again,
  // so a line left raised fails the test.
  const std::vector<std::string> pulse = {"open /dev/drawer", "rts on", "hold 100 ms", "rts off"};
  struct Case {
    const char* name;
    std::string entry8, settings;
    int flag11;
    std::vector<std::string> events;
  };
  // Read in pairs, 011200200000 is 01 12 00 20 00 00, with the drawer's 20 in the pair of COM3;
  // turning that pair into 21 leaves the drawer unassigned. Where 20 appears twice, only the
  // earlier port is opened.
  const Case cases[] = {
      {"drawer on COM3", "011200200000", "serial.3 = /dev/drawer", 0, pulse},
      {"drawer on COM1 and COM4", "012000000020", "serial.1 = /dev/drawer\nserial.4 = /dev/other", 0, pulse},
      {"station without a drawer", "011200200000", "serial.3 = /dev/drawer", 1, {}},
      {"drawer not assigned", "011200210000", "serial.3 = /dev/drawer", 0, {}},
      {"no device file for its port", "011200200000", "serial.1 = /dev/drawer", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialContext t(c.settings);
    t.ctx.config.ConfigurationTable[8] = c.entry8;
    t.ctx.config.StationFlags[11] = c.flag11;
    OpenCashDrawer(t.ctx);
    EXPECT_EQ(t.events, c.events);
    // A trouble message would beep and wait for Esc, so zero keys and zero beeps show that a skip
    // stays silent.
    EXPECT_EQ(t.console.KeysRead(), 0);
    EXPECT_EQ(t.console.Beeps(), 0);
  }
}

TEST(OpenCashDrawer, PortThatCannotPulseIsToldAndTheProgramGoesOn) {
  struct Case {
    bool modemLines;
    std::vector<std::string> missing, events;
    std::string notice;
  };
  // Without modem lines the port still opens and only the pulse fails, leaving one event; a
  // missing device fails at the open and leaves none.
  const Case cases[] = {
      {false, {}, {"open /dev/drawer"}, "no modem lines"},
      {true, {"/dev/drawer"}, {}, "/dev/drawer: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    SerialContext t("serial.3 = /dev/drawer", c.modemLines, c.missing);
    t.ctx.config.ConfigurationTable[8] = "010000200000";
    ProgramEnd end = RunUntilEnd([&] { OpenCashDrawer(t.ctx); });
    EXPECT_EQ(end.exitStatus, 99);  // waiting for Esc on the message
    EXPECT_EQ(t.events, c.events);
    EXPECT_EQ(t.console.Beeps(), 1);
    EXPECT_EQ(t.console.Row(25).substr(0, 38), " * COM3 Cannot Be Used *...Press <Esc>");
    EXPECT_EQ(t.console.Row(23).substr(0, c.notice.size()), c.notice);
    t.console.PushKeys({"27"});
    // With Esc queued the same call returns normally, giving -1 instead of 99. It comes last
    // because the event and beep checks above count the first call only.
    EXPECT_EQ(RunUntilEnd([&] { OpenCashDrawer(t.ctx); }).exitStatus, -1);
  }
}

}  // namespace
}  // namespace tk
