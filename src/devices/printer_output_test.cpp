// Tests of receipt printer output: bytes and lines as sent, and destinations that fail told
// to the clerk at the end of the job while the program goes on.
#include "devices/printer_output.h"

#include <gtest/gtest.h>

#include <memory>

#include "flow/test_context.h"
#include "platform/printer_port.h"
#include "text/text_justify.h"

namespace tk {
namespace {

using Kind = PrinterDestination::Kind;

// Checks that control bytes, a text line and a NUL byte arrive unchanged and in order, with only
// PrinterLine adding a line end.
TEST(PrinterJob, BytesAndLinesReachThePrinterAsSent) {
  TestContext t;
  PrinterPort printer({Kind::kFile, t.Path("spool/station01.prn")});
  t.ctx.os.printer = &printer;
  PrinterSend(t.ctx, "\x1b" "E");
  PrinterLine(t.ctx, "CRYSTAL CLEANERS");
  // The explicit length 3 is needed: a plain literal would stop at the leading NUL and send
  // nothing.
  PrinterSend(t.ctx, std::string("\0\xff\f", 3));
  EXPECT_TRUE(EndPrinterJob(t.ctx));
  EXPECT_EQ(t.ReadFile("spool/station01.prn"), "\x1b" "ECRYSTAL CLEANERS\r\n" + std::string("\0\xff\f", 3));
  // A job that succeeds must not wait for the clerk, so no key may have been read.
  EXPECT_EQ(t.console.KeysRead(), 0);
}

// Runs each kind of failure twice: first with no key waiting, to inspect the message on screen,
// then with Esc supplied, to check that the job ends and the next one prints.
TEST(PrinterJob, FailedDestinationIsToldAndTheNextJobPrints) {
  struct Case {
    const char* name;
    std::unique_ptr<PrinterPort> printer;
    std::string reason;
  };
  // The cases fail at different points. The print command reads all its input and then exits with
  // 3, so its failure shows in the exit status, not in the bytes it was sent.
  Case cases[] = {
      {"device gone", std::make_unique<PrinterPort>(PrinterDestination{Kind::kDevice, "/dev/no-such-printer"}),
       "/dev/no-such-printer: No such file or directory"},
      {"device refuses", std::make_unique<PrinterPort>(PrinterDestination{Kind::kDevice, "/dev/full"}),
       "/dev/full: No space left on device"},
      {"print command fails", std::make_unique<PrinterPort>(PrinterDestination{Kind::kPipe, "cat >/dev/null; exit 3"}),
       "the print command ended with status 3: cat >/dev/null; exit 3"},
      {"no printer", nullptr, "this station has no receipt printer"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext t;
    t.ctx.os.printer = c.printer.get();
    PrinterLine(t.ctx, "TICKET 123456");
    // A second send after the failure must neither replace the reason nor add another bell.
    PrinterSend(t.ctx, "\f");
    ProgramEnd end = RunUntilEnd([&] { EndPrinterJob(t.ctx); });
    EXPECT_EQ(end.exitStatus, 99);  // waiting for Esc on the message
    EXPECT_EQ(t.console.Row(25).substr(0, 60), " * Printer Failed - Check It And Print Again *...Press <Esc>");
    EXPECT_EQ(Trim(t.console.Row(23)), c.reason);
    EXPECT_EQ(t.console.Beeps(), 1);

    // After Esc the program goes on, and the next job starts afresh.
    TestContext again;
    // The same failing printer serves a fresh context, so nothing left on the first screen can
    // affect these checks.
    again.ctx.os.printer = c.printer.get();
    PrinterSend(again.ctx, "x");
    again.console.PushKeys({"27"});
    bool printed = true;
    // Here -1 means the call returned normally, where the run without a key ended with 99.
    EXPECT_EQ(RunUntilEnd([&] { printed = EndPrinterJob(again.ctx); }).exitStatus, -1);
    EXPECT_FALSE(printed);
    EXPECT_EQ(Trim(again.console.Row(23)), "");
    EXPECT_FALSE(again.ctx.printerJob.failed);
    // Swaps in a working printer on the same context: "next" reaches the file only if
    // EndPrinterJob cleared the failed flag, since PrinterSend would otherwise drop it.
    PrinterPort good({Kind::kFile, again.Path("good.prn")});
    again.ctx.os.printer = &good;
    PrinterSend(again.ctx, "next");
    EXPECT_TRUE(EndPrinterJob(again.ctx));
    EXPECT_EQ(again.ReadFile("good.prn"), "next");
  }
}

}  // namespace
}  // namespace tk
