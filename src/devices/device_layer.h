// The part of the program context that the device routines work on: the station layer's
// part, the printer texts, the printer job and the wand.
#pragma once
#include "devices/printer_output.h"
#include "devices/printer_texts.h"
#include "devices/wand.h"
#include "station/station_layer.h"

namespace tk {

struct DeviceLayer : StationLayer {
  PrinterTexts printer;
  PrinterJob printerJob;
  WandState wand;
};

}  // namespace tk
