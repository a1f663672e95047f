// A demo shop for more stations than the demo's two: the station count and every station's
// devices in "Ob2.Mas" and a settings block per station (the first station's) in the
// station settings, for the multi-station tests and benchmarks.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "shop_files.h"

namespace tk::testing {

inline bool WriteStationShop(const std::string& dir, int stations, std::string& error) {
  if (!WriteDemoConfiguration(dir, error)) return false;
  std::string bytes, record;
  if (!StationFileRecord(std::to_string(stations) + "," + kDemoManagerPassword + ",0", record)) return false;
  bytes += record;
  for (int s = 1; s <= stations; ++s) {
    StationFileRecord("01,00,00,00,00,00", record);
    bytes += record;
  }
  std::ofstream(dir + "/Ob2.Mas", std::ios::binary | std::ios::trunc) << bytes;
  std::ifstream in(dir + "/OBSTN.MAS", std::ios::binary);
  std::string flags, values;
  std::getline(in, flags);
  std::getline(in, values);
  std::ostringstream settings;
  for (int s = 1; s <= stations; ++s) settings << flags << '\n' << values << '\n';
  std::ofstream(dir + "/OBSTN.MAS", std::ios::binary | std::ios::trunc) << settings.str();
  return true;
}

}  // namespace tk::testing
