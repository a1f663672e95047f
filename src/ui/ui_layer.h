// The part of the program context that the screen's routines work on: the seams, the screen,
// menus and dates, and the configuration tables whose shop name and station number the
// fixed lines show. The layers above extend it; Context holds it all.
#pragma once
#include "config/configuration_tables.h"
#include "platform/platform.h"
#include "ui/date_time.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace tk {

struct UiLayer {
  Platform os;
  ScreenState screen;
  MenuState menu;
  DateState date;
  Configuration config;
};

}  // namespace tk
