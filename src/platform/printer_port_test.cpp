// Tests of the printer seam: destinations from the host settings, files appended, print
// commands fed byte for byte, and destinations that fail without harming the program.
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/network_shell.h"

namespace tk {
namespace {

class PrinterOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk_printer_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    shop_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(shop_); }
  std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string shop_;
};

// Every byte value, control codes and zero bytes included.
std::string AllBytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  return bytes;
}

TEST_F(PrinterOutput, ParsesDestinations) {
  using Kind = PrinterDestination::Kind;
  struct Case {
    const char* text;
    bool parses;
    Kind kind;
    std::string target;
  };
  const Case cases[] = {
      {"file:/var/spool/tk/ticket.prn", true, Kind::kFile, "/var/spool/tk/ticket.prn"},
      {"file:spool/front.prn", true, Kind::kFile, shop_ + "/spool/front.prn"},
      {"device:/dev/usb/lp0", true, Kind::kDevice, "/dev/usb/lp0"},
      {"pipe:lp -d counter -o raw", true, Kind::kPipe, "lp -d counter -o raw"},
      {"pipe:", false, Kind::kFile, ""},
      {"file:", false, Kind::kFile, ""},
      {"lpt1", false, Kind::kFile, ""},
      {"FILE:/x", false, Kind::kFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PrinterDestination d;
    EXPECT_EQ(ParsePrinterDestination(c.text, shop_, d), c.parses);
    if (!c.parses) continue;
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.target, c.target);
  }
}

TEST_F(PrinterOutput, StationSettingBeforeCommonSettingBeforeSpool) {
  using Kind = PrinterDestination::Kind;
  HostSettings settings = ParseHostSettings(
      "printer = file:all.prn\n"
      "printer.3 = pipe:lp -d three\n"
      "printer.4 = lpt1\n");
  HostSettings none;
  struct Case {
    const HostSettings& settings;
    int station;
    Kind kind;
    std::string target;
  };
  const Case cases[] = {
      {settings, 3, Kind::kPipe, "lp -d three"},
      {settings, 2, Kind::kFile, shop_ + "/all.prn"},
      {settings, 4, Kind::kFile, shop_ + "/spool/station04.prn"},  // not a destination
      {none, 1, Kind::kFile, shop_ + "/spool/station01.prn"},
      {none, 12, Kind::kFile, shop_ + "/spool/station12.prn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("station " + std::to_string(c.station));
    PrinterDestination d = PrinterDestinationFor(c.settings, shop_, c.station);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.target, c.target);
  }
}

TEST_F(PrinterOutput, FileIsAppendedByteForByte) {
  std::string path = shop_ + "/spool/station01.prn";  // the spool directory is made when needed
  PrinterDestination d = PrinterDestinationFor(HostSettings{}, shop_, 1);
  {
    PrinterPort first(d);
    ASSERT_TRUE(first.Print("\x1b" "C" "\x16"));
    ASSERT_TRUE(first.Print(AllBytes()));
    EXPECT_TRUE(first.EndJob());
    ASSERT_TRUE(first.Print("second job\r\n\f"));
  }
  PrinterPort later(d);
  ASSERT_TRUE(later.Print("next day"));
  later.EndJob();
  EXPECT_EQ(Contents(path), "\x1b" "C" "\x16" + AllBytes() + "second job\r\n\f" + "next day");
}

TEST_F(PrinterOutput, PipeCommandReceivesTheJobExactly) {
  std::string out = shop_ + "/queue.out";
  PrinterPort port({PrinterDestination::Kind::kPipe, "cat > '" + out + "'; echo noise; echo more noise >&2"});
  ASSERT_TRUE(port.Print(AllBytes()));
  ASSERT_TRUE(port.Print("\x1b" "E" "BOLD"));
  EXPECT_TRUE(port.EndJob());
  EXPECT_EQ(Contents(out), AllBytes() + "\x1b" "E" "BOLD");
  // The next job starts the command again.
  ASSERT_TRUE(port.Print("job 2"));
  EXPECT_TRUE(port.EndJob());
  EXPECT_EQ(Contents(out), "job 2");
}

TEST_F(PrinterOutput, FailingCommandIsReportedNotFatal) {
  PrinterPort failing({PrinterDestination::Kind::kPipe, "cat > /dev/null; exit 3"});
  EXPECT_TRUE(failing.Print("ticket"));
  EXPECT_FALSE(failing.EndJob());
  // A command that reads nothing: the writes fail, the program carries on (no SIGPIPE).
  PrinterPort deaf({PrinterDestination::Kind::kPipe, "exit 0"});
  bool allTaken = true;
  std::string block(64 * 1024, 'x');
  for (int i = 0; i < 32 && allTaken; ++i) allTaken = deaf.Print(block);
  EXPECT_FALSE(allTaken);
  deaf.EndJob();
}

TEST_F(PrinterOutput, MissingDeviceIsAnErrorAndNotCreated) {
  std::string path = shop_ + "/no_such_printer";
  PrinterPort port({PrinterDestination::Kind::kDevice, path});
  EXPECT_FALSE(port.Print("ticket"));
  EXPECT_FALSE(std::filesystem::exists(path));
  PrinterPort null({PrinterDestination::Kind::kDevice, "/dev/null"});
  EXPECT_TRUE(null.Print("ticket"));
}

TEST_F(PrinterOutput, PrintCommandHoldsNoLockOfTheStation) {
  // A print command still running when its station ends must not keep the station's
  // record locks or file claims alive.
  std::string file = shop_ + "/OB02.MAS";
  std::optional<NetworkShell> station(std::in_place, shop_, 1);
  ASSERT_EQ(station->LogRecord("FOB02    MAS0000"), kShellSuccess);
  ASSERT_EQ(station->LockSet(0), kShellSuccess);
  ASSERT_TRUE(station->Claims().TakeExclusive(file));
  std::string started = shop_ + "/started";
  PrinterPort port({PrinterDestination::Kind::kPipe, ": > '" + started + "'; sleep 1"});
  ASSERT_TRUE(port.Print("ticket"));
  // Wait until the command runs: some spawn implementations let the caller go on before
  // the child has replaced itself, while it still shares every open file.
  for (int i = 0; i < 6000 && !std::filesystem::exists(started); ++i) usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(started));
  station.reset();
  NetworkShell other(shop_, 2);
  ASSERT_EQ(other.LogRecord("FOB02    MAS0000"), kShellSuccess);
  EXPECT_EQ(other.LockSet(0), kShellSuccess);
  EXPECT_TRUE(other.Claims().Claim(file));
  port.EndJob();
}

}  // namespace
}  // namespace tk
