// The standard key tables, sorted as the lookup needs (keys right-justified in 3).
#include "ui/standard_keys.h"

namespace tk {

KeyTables StandardKeyTables() {
  KeyTables keys;
  keys.tables = {
      {{"27", "ESC"}},
      {{"43", "PLUS"}},
      {{"42", "STAR"}},
      {{"13", "CR"}},
      {{"45", "HYPHEN"}},
      {{"071", "HOME"}, {"079", "END"}},
      {{"072", "UP"}, {"080", "DOWN"}},
      {{"9", "TAB"}},
      {{"075", "LFT"}, {"077", "RHT"}},
      {{"073", "PGUP"}, {"081", "PGDN"}},
      {{"32", "SPCBR"}},
  };
  return keys;
}

}  // namespace tk
