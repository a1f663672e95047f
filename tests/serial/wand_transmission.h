// Wand dock transmissions as the dock sends them, for the tests that play them into a
// pseudo-terminal: reply form 1 (records ended by CR) and form 2 (records ended by ETB).
#pragma once
#include <string>
#include <vector>

namespace tk {

inline const std::string kWandStx = "\x02", kWandEtx = "\x03", kWandCr = "\r", kWandEtb = "\x17";

// Reply form 1: STX, "I" and a header up to CR, records each ended by CR, ETX.
inline std::string FormOne(const std::vector<std::string>& records) {
  std::string t = kWandStx + "I0205 WAND 01" + kWandCr;
  for (const std::string& r : records) t += r + kWandCr;
  return t + kWandEtx;
}

// Reply form 2: STX, "[" and two bytes, a header up to "^", eight bytes; each record with
// its trailer character, ended by ETB and three bytes, the last by ETX.
inline std::string FormTwo(const std::vector<std::string>& records) {
  std::string t = kWandStx + "[01HEADER TEXT^" + "12345678";
  for (size_t i = 0; i < records.size(); ++i)
    t += records[i] + "%" + (i + 1 < records.size() ? kWandEtb + "\x0d\x0a\x10" : kWandEtx);
  return t;
}

}  // namespace tk
