// The configuration tables as the program holds them: where every numbered data file
// lives, the configuration table (shop identity, station number, device codes), the station
// settings and the operators. Plain data, read from the screen's fixed lines up; the
// loaders that fill them are in data/configuration.h.
#pragma once
#include <array>
#include <string>

namespace tk {

struct OperatorEntry {
  int number = 0;
  std::string shortName;  // first four characters of the name
};

struct Configuration {
  // FileParameterTable[entry][column], entries 1-20, columns 1-6.
  std::array<std::array<std::string, 7>, 21> FileParameterTable{};
  std::array<std::string, 16> ConfigurationTable{};
  std::array<int, 26> StationFlags{};           // 1-25
  std::array<std::string, 26> StationValues{};  // 1-25
  std::array<OperatorEntry, 41> OperatorTable{};  // 1-40
  // Results of ResolveFileParameters.
  int RecordLength = 0;
  std::string DataPath, IndexPath, MapPath, KeyCountText;
  int StationNumber = 1;  // this station's number, as entry 7 reads
};

}  // namespace tk
