// Tests of the wand dock read: transmissions of reply forms 1 and 2 written into a
// pseudo-terminal as the dock sends them, the scan lines and their checks, transmissions
// that give no data, the buffer limit, and Esc while waiting for the dock.
#include "devices/wand.h"

#include <gtest/gtest.h>

#include "flow/test_context.h"
#include "platform/serial_port.h"
#include "serial/pseudo_terminal.h"
#include "serial/wand_transmission.h"
#include "text/text_justify.h"

namespace tk {
namespace {

// Drives ReadWand through a pseudo-terminal configured as COM2 and compares the scan lines, the
// screen rows and the receive buffer with what is expected. The WandRead fixture sends a
// transmission, runs the read and gathers the result vectors into Line values. Further tests cover
// bytes after the ETX, a full buffer, and Esc during the wait, for which WatchingConsole records
// the notice row. The last test does without the fixture, because it needs a station with no
// serial port configured.
struct Line {
  std::string bin, ticket, error;
};

class WandRead : public ::testing::Test {
 protected:
  WandRead() : ports_(ParseHostSettings("serial.2 = " + pty_.Path() + "\n"), t_.dir) { t_.ctx.os.serial = &ports_; }

  // Sends the transmission as the dock does and reads it from COM2.
  int Read(const std::string& transmission, int scanFormat) {
    if (!transmission.empty()) {
      pty_.Send(transmission);
      // The bytes must be waiting before ReadWand starts: it runs on this same thread, so nothing
      // could send them during its wait.
      EXPECT_TRUE(pty_.SlaveReadable());
    }
    // Starting at -1 shows that ReadWand sets the count itself, even when it returns early.
    int count = -1;
    ReadWand(t_.ctx, 2, scanFormat, count);
    return count;
  }
  std::vector<Line> Lines() const {
    std::vector<Line> lines;
    const WandState& w = t_.ctx.wand;
    // Starts at 1 because ReadWand puts an empty placeholder at index 0 of the three vectors.
    for (size_t i = 1; i < w.BinText.size(); ++i) lines.push_back({w.BinText[i], w.TicketText[i], w.ErrorText[i]});
    return lines;
  }

  // The order of these members matters: ports_ is built from the path of pty_ and the directory of
  // t_, so both must be constructed before it.
  PseudoTerminal pty_;
  TestContext t_;
  SerialPorts ports_;
};

TEST_F(WandRead, TransmissionsGiveCheckedScanLines) {
  struct Case {
    const char* name;
    std::string transmission;
    int scanFormat;
    std::string message;
    std::vector<Line> lines;
  };
  // In the first case "  12A " does not end in a digit, so CheckBin reports it and CheckLines
  // skips its ticket check; "12345600" therefore raises no error of its own. The fifth record,
  // "7", has no partner and gets "None=0", which ends in no letter and fails as a ticket. An empty
  // message means that ReadWand returned before showing its totals.
  const Case cases[] = {
      {"form 1, five records: three lines, the last without a ticket",
       FormOne({"0042", "1234560A", "  12A ", "12345600", "7"}), 1, "Wand= 1 Total Scans= 5",
       {{"    42", "1234560A", ""}, {"   12A", "12345600", "Bin?    12A"}, {"     7", "  None=0", "Tk?  None=0"}}},
      {"bins outside 1-9999 and ticket letters",
       FormOne({"0", "1234560A", "10000", "1234561A", "9999", "12345600", "1", "1234562a", "ABCDEFGH", "1234560A"}), 1,
       "Wand= 1 Total Scans= 10",
       {{"     0", "1234560A", "Bin?      0"},
        {" 10000", "1234561A", "Bin?  10000"},
        {"  9999", "12345600", "Tk?12345600"},
        {"     1", "1234562a", ""},
        {"ABCDEF", "1234560A", "Bin? ABCDEF"}}},
      {"form 2, tickets with their trailers", FormTwo({"1234560A", "12345600", "0000013B"}), 2,
       "Wand= 2 Total Scans= 3", {{"", "1234560A", ""}, {"", "12345600", "Tk?12345600"}, {"", "0000013B", ""}}},
      {"form 1 read as tickets; a ticket is its first 8 characters, right-justified",
       FormOne({"1234560A77", "  99A", ""}), 2, "Wand= 1 Total Scans= 3",
       {{"", "1234560A", ""}, {"", "     99A", ""}, {"", "       0", "Tk?       0"}}},
      {"noise before the STX", "\x15\xff" + FormOne({"12", "1234560A"}), 1, "Wand= 1 Total Scans= 2",
       {{"    12", "1234560A", ""}}},
      {"a transmission without records", FormOne({}), 1, "Wand= 1 Total Scans= 0", {}},
      {"no STX", FormOne({"12", "1234560A"}).substr(1), 1, "", {}},
      {"a wrong form letter", kWandStx + "Q0205" + kWandCr + "12" + kWandCr + "1234560A" + kWandCr + kWandEtx, 1, "", {}},
      {"form 2 without the end of its header", kWandStx + "[01HEADER 12345678" + "1234560A%" + kWandEtx, 2, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_.ctx.wand = WandState{};
    // Clears the message row, since a rejected transmission shows no message and the totals of the
    // previous case would still stand there.
    ShowMessage(t_.ctx, "");
    int count = Read(c.transmission, c.scanFormat);
    EXPECT_EQ(count, static_cast<int>(c.lines.size()));
    std::vector<Line> lines = Lines();
    // Stops the test on a mismatch, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      EXPECT_EQ(lines[i].bin, c.lines[i].bin);
      EXPECT_EQ(lines[i].ticket, c.lines[i].ticket);
      EXPECT_EQ(lines[i].error, c.lines[i].error);
    }
    EXPECT_EQ(Trim(t_.console.Row(22)), c.message);
    // Holds for the rejected cases too: they are received in full, and only the search for records
    // turns them down.
    EXPECT_EQ(t_.ctx.wand.received, static_cast<int>(c.transmission.size()));
  }
}

TEST_F(WandRead, BytesAfterTheEtxAreNotTaken) {
  std::string first = FormOne({"12", "1234560A"});
  EXPECT_EQ(Read(first + "after", 1), 1);
  EXPECT_EQ(t_.ctx.wand.received, static_cast<int>(first.size()));
  // The filler must also cover the place of "after", whose bytes may have been read into the
  // buffer together with the ETX.
  EXPECT_EQ(t_.ctx.wand.buffer.substr(first.size()), std::string(kWandBufferBytes - first.size(), '\xff'));
}

TEST_F(WandRead, TransmissionLongerThanTheBufferIsReadToItsLimitAsNoData) {
  // The ETX comes only after the buffer is full: nothing past the buffer is read.
  std::string transmission = kWandStx + "I0205" + kWandCr + std::string(4500, '7') + kWandCr + kWandEtx;
  // The 4500 sevens alone exceed the 4096 bytes of the buffer, so FormOneRecords finds the CR of
  // the header but no later CR or ETX, and gives up.
  EXPECT_EQ(Read(transmission, 1), 0);
  EXPECT_EQ(t_.ctx.wand.received, kWandBufferBytes);
  EXPECT_EQ(t_.ctx.wand.buffer.size(), static_cast<size_t>(kWandBufferBytes));
  EXPECT_EQ(Trim(t_.console.Row(22)), "");
  size_t rest = transmission.size() - kWandBufferBytes;
  // What is left on the line is exactly the tail, so the read asked for no more than the buffer
  // had room for.
  EXPECT_EQ(pty_.LeftOnSlave(rest), transmission.substr(kWandBufferBytes));
}

// A console that notes the notice line each time the program waits for the dock.
class WatchingConsole : public HeadlessConsole {
 public:
  bool WaitForKeyOr(int descriptor, std::string& key) override {
    // Noted before the wait, because ReceiveTransmission blanks this row before it returns and a
    // test could not see it afterwards.
    notices.push_back(Row(23));
    return HeadlessConsole::WaitForKeyOr(descriptor, key);
  }
  std::vector<std::string> notices;
};

TEST_F(WandRead, EscStopsTheWaitForTheDock) {
  struct Case {
    const char* name;
    std::string sent;
  };
  const Case cases[] = {
      {"nothing sent", ""},
      {"a transmission without its ETX", FormOne({"12", "1234560A"}).substr(0, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatchingConsole console;
    t_.ctx.os.console = &console;
    console.PushKeys({"13", "65", "27", "27"});  // other keys do not stop the wait
    EXPECT_EQ(Read(c.sent, 1), 0);
    // Keys 13 and 65 only send the loop round again, and the first 27 ends it. The second 27 stays
    // unread, which shows that no further key is awaited after Esc.
    EXPECT_EQ(console.KeysRead(), 3);
    // Esc gives no lines, but the bytes that had arrived stay counted in the state.
    EXPECT_EQ(t_.ctx.wand.received, static_cast<int>(c.sent.size()));
    ASSERT_FALSE(console.notices.empty());
    EXPECT_EQ(Trim(console.notices.back()), "<Esc>=Stop Waiting For The Datawell");
    EXPECT_EQ(Trim(console.Row(23)), "");
    EXPECT_EQ(Trim(console.Row(22)), "");
  }
  // The console of the loop body no longer exists, so the pointer must be set back before the next
  // read shows its notice.
  t_.ctx.os.console = &t_.console;
  // The port is opened anew for each transmission: a complete one reads as usual afterwards.
  EXPECT_EQ(Read(FormOne({"12", "1234560A"}), 1), 1);
}

TEST(WandDock, PortWithoutDeviceIsToldAndGivesNoData) {
  TestContext t;
  SerialPorts ports(HostSettings{}, t.dir);
  t.ctx.os.serial = &ports;
  t.console.PushKeys({"27"});
  int count = -1;
  ReadWand(t.ctx, 7, 1, count);  // any port number but 1-4 is COM1
  // PrepareDock returns null once the clerk has pressed Esc, and ReadWand leaves with the 0 it set
  // at its start.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(t.console.KeysRead(), 1);
  EXPECT_EQ(t.console.Beeps(), 1);
}

}  // namespace
}  // namespace tk
