// Keyed index layer: composes the index kit's command texts, runs them, turns the
// return code into the shared status and record number, shows the kit's messages and
// reads back the text of a found key.
#pragma once
#include <string>

namespace tk {

struct Context;

struct IndexState {
  std::string IndexCommand;   // last command sent to the kit
  int IndexStatus = 0;        // kit return code; 0 = success
  int IndexRecord = 0;        // record number returned, 1-32766; 0 = none
  std::string IndexKeyNumber; // key number for keyed commands; empty = "1"
  std::string FoundKey;       // set by ReadFoundKey
  int KeyPosition = 0;        // where the found key lies in the kit's key area
};

}  // namespace tk
