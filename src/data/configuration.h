// Loading the configuration tables (config/configuration_tables.h): the file parameter
// table, the configuration table, station settings and operator table, and the table file
// that fills the key tables of field input; the ends of a program on a missing or bad file.
#pragma once
#include <string>

#include "config/configuration_tables.h"

namespace tk {

struct RecordLayer;

// Fills RecordLength, DataPath, IndexPath, MapPath and KeyCountText for an entry.
void ResolveFileParameters(RecordLayer& ctx, int entry);
// Loads "Ob1.Mas" into the file parameter table, clearing leftover claims on its files.
void LoadFileParameterTable(RecordLayer& ctx);
// Loads "Ob2.Mas" record 1, the station number and this station's device codes.
void LoadStationConfiguration(RecordLayer& ctx);
// Loads the shop identity of "ObB1.MAS".
void LoadShopIdentity(RecordLayer& ctx);
// Reads the operator table: 40 pairs of name and number from the file of entry 11.
void LoadOperatorTable(RecordLayer& ctx);
// Reads the operator table and station settings and sets the ticket form length.
void LoadOperatorsAndStationSettings(RecordLayer& ctx);
// Reads the table file into the key tables, closes it and clears the station's claim on it.
void LoadTables(RecordLayer& ctx, const std::string& fileName, int fileNumber);
// The town line of entry 5 from the three values of the shop identity.
std::string TownLine(const std::string& town, const std::string& state, const std::string& postalCode);
// The 4-character short name of an operator number; 4 blanks for 0 or a number not in the table.
std::string OperatorShortName(const RecordLayer& ctx, int operatorNumber);
// Ends the program with "File <name> Not Found" at row 10, column 10 when the file is missing.
void RequireFile(RecordLayer& ctx, const std::string& name);
// Ends the program on a configuration file that cannot be used: the screen cleared and the
// message from row 10, column 10 (wrapped at word ends to the screen), as a missing file ends it.
[[noreturn]] void EndWithConfigurationError(RecordLayer& ctx, const std::string& message);
// Ends the program when the record length ResolveFileParameters left for an entry is below
// what a record of the file needs, naming the entry, the file and both lengths.
void RequireRecordLength(RecordLayer& ctx, int entry, int needed, const std::string& what);

}  // namespace tk
