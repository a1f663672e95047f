// The part of the program context that the station layer works on: the screen's part, the
// open data files and the status of the last station call.
#pragma once
#include "station/data_files.h"
#include "station/station.h"
#include "ui/ui_layer.h"

namespace tk {

struct StationLayer : UiLayer {
  StationState station;
  DataFiles files;
};

}  // namespace tk
