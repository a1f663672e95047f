// Printer control texts: fifteen shared texts filled once at start-up from the station's
// printer type; reports send them and never write a control sequence literally.
#pragma once
#include <string>

namespace tk {

struct DeviceLayer;

struct PrinterTexts {
  std::string FormLengthTicket, FormLengthPage;
  std::string PitchNormal, PitchCompressed, PitchTwelve, PitchReset;
  std::string DoubleWideOn, DoubleWideOff;
  std::string BoldOn, BoldOff;
  std::string UnderlineOn, UnderlineOff;
  std::string GraphicsStart, GraphicsLineEnd, GraphicsEnd;
};

// Receipt printer type: the first two digits of configuration entry 8.
int ReceiptPrinterType(const DeviceLayer& ctx);
// Fills ctx.printer for a printer type 1-14; a type outside 1-14 changes nothing.
void SetupPrinter(DeviceLayer& ctx, int printerType);
// The control texts of a printer type 1-14 (all empty for any other type).
PrinterTexts PrinterTextsFor(int printerType);
// The texts of a type's command family before the type's own changes: what each of them
// means to a printer of that family (all empty for a type without texts).
PrinterTexts FamilyTextsOf(int printerType);
// The ticket form length text for a printer type and a form of `lines` lines; types
// without a form-length command, and a line count the command cannot carry, keep `current`.
std::string TicketFormLength(int printerType, int lines, const std::string& current);

}  // namespace tk
