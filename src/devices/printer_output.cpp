// Receipt printer output over the printer seam; a failed destination never ends the program.
#include "devices/printer_output.h"

#include "devices/device_layer.h"
#include "platform/printer_port.h"
#include "ui/field_input.h"
#include "ui/screen.h"

namespace tk {

namespace {
// Sends receipt output and holds back any failure until the job ends. PrinterSend records the
// first failure in ctx.printerJob and drops later bytes; EndPrinterJob reports it to the clerk and
// clears the state for the next job. Callers must therefore end each job, or a failure would
// silence the following one.
constexpr const char* kPrinterFailed = "* Printer Failed - Check It And Print Again *";
// Esc (key table 1) or <-> (key table 5) end the wait for the printer.
constexpr const char* kReadyKeys = "10005";
constexpr int kReadyColumn = 40;
constexpr int kPromptRow = 24;
}  // namespace

void PrinterSend(DeviceLayer& ctx, const std::string& bytes) {
  PrinterJob& job = ctx.printerJob;
  if (job.failed) return;
  if (!ctx.os.printer) {
    job.failed = true;
    job.reason = "this station has no receipt printer";
  } else if (!ctx.os.printer->Print(bytes)) {
    job.failed = true;
    job.reason = ctx.os.printer->Error();
  }
}

void PrinterLine(DeviceLayer& ctx, const std::string& bytes) { PrinterSend(ctx, bytes + "\r\n"); }

bool EndPrinterJob(DeviceLayer& ctx) {
  PrinterJob& job = ctx.printerJob;
  // EndJob runs even after a failed send, and can itself reveal a failure; testing job.failed last
  // keeps the earlier reason from being overwritten.
  if (ctx.os.printer && !ctx.os.printer->EndJob() && !job.failed) {
    job.failed = true;
    job.reason = ctx.os.printer->Error();
  }
  bool printed = !job.failed;
  if (!printed) {
    ctx.os.console->Beep();
    ShowNotice(ctx, job.reason.substr(0, kScreenColumns));
    MessageWaitEsc(ctx, kPrinterFailed);
    ShowNotice(ctx, "");
  }
  // Reset only after the reason has been shown; printed already holds the result.
  job = PrinterJob{};
  return printed;
}

bool WaitForPrinterReady(DeviceLayer& ctx, const std::string& prompt) {
  ShowMessage(ctx, "<Esc>");
  ShowPrompt(ctx, prompt);
  // Any result other than ESC or HYPHEN asks again.
  for (;;) {
    ctx.screen.ExitKeys = kReadyKeys;
    InputField(ctx, kReadyColumn, kPromptRow, "K", 1, 0);
    if (ctx.screen.FieldResult == "ESC") return false;
    if (ctx.screen.FieldResult == "HYPHEN") return true;
  }
}

}  // namespace tk
