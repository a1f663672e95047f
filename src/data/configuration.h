// File parameter table, configuration table, station settings and operator table:
// where every numbered data file lives, the shop identity and the per-station switches;
// and the table file that fills the key tables of field input.
#pragma once
#include <array>
#include <string>

namespace tk {

struct Context;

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

// Fills RecordLength, DataPath, IndexPath, MapPath and KeyCountText for an entry.
void ResolveFileParameters(Context& ctx, int entry);
// Loads "Ob1.Mas" into the file parameter table, clearing leftover claims on its files.
void LoadFileParameterTable(Context& ctx);
// Loads "Ob2.Mas" record 1, the station number and this station's device codes.
void LoadStationConfiguration(Context& ctx);
// Loads the shop identity of "ObB1.MAS".
void LoadShopIdentity(Context& ctx);
// Reads the operator table: 40 pairs of name and number from the file of entry 11.
void LoadOperatorTable(Context& ctx);
// Reads the operator table and station settings and sets the ticket form length.
void LoadOperatorsAndStationSettings(Context& ctx);
// Reads the table file into the key tables, closes it and clears the station's claim on it.
void LoadTables(Context& ctx, const std::string& fileName, int fileNumber);
// The town line of entry 5 from the three values of the shop identity.
std::string TownLine(const std::string& town, const std::string& state, const std::string& postalCode);
// The 4-character short name of an operator number; 4 blanks for 0 or a number not in the table.
std::string OperatorShortName(const Context& ctx, int operatorNumber);
// Ends the program with "File <name> Not Found" at row 10, column 10 when the file is missing.
void RequireFile(Context& ctx, const std::string& name);
// Ends the program on a configuration file that cannot be used: the screen cleared and the
// message from row 10, column 10 (wrapped at word ends to the screen), as a missing file ends it.
[[noreturn]] void EndWithConfigurationError(Context& ctx, const std::string& message);
// Ends the program when the record length ResolveFileParameters left for an entry is below
// what a record of the file needs, naming the entry, the file and both lengths.
void RequireRecordLength(Context& ctx, int entry, int needed, const std::string& what);

}  // namespace tk
