// Printer control texts: fifteen shared texts filled once at start-up from the station's
// printer type; reports send them and never write a control sequence literally.
#pragma once
#include <string>

namespace tk {

struct PrinterTexts {
  std::string FormLengthTicket, FormLengthPage;
  std::string PitchNormal, PitchCompressed, PitchTwelve, PitchReset;
  std::string DoubleWideOn, DoubleWideOff;
  std::string BoldOn, BoldOff;
  std::string UnderlineOn, UnderlineOff;
  std::string GraphicsStart, GraphicsLineEnd, GraphicsEnd;
};

}  // namespace tk
