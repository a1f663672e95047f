// The key tables a shop's table file "OB3.MAS" carries: which key texts of the console end
// a field as which key name. tkshop writes them; tests load them without a file.
#pragma once
#include "ui/screen.h"

namespace tk {

// Tables 1-11: ESC, PLUS, STAR, CR, HYPHEN, HOME/END, UP/DOWN, TAB, LFT/RHT, PGUP/PGDN,
// SPCBR. The exit-key selections of the programs rely on these positions.
KeyTables StandardKeyTables();

}  // namespace tk
