// Loading the file parameter table, "Ob2.Mas", the station number, the shop identity,
// the operator table and station settings and the key tables' file; resolving a file entry
// into its paths.
#include "data/configuration.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/record_layer.h"
#include "data/manager_password.h"
#include "devices/printer_texts.h"
#include "platform/console.h"
#include "platform/program_end.h"
#include "platform/sequential_file.h"
#include "station/station.h"
#include "text/text_justify.h"
#include "ui/screen.h"

namespace tk {

namespace {

constexpr int kFileEntries = 20;
constexpr int kStationRecordLength = 64;
constexpr int kOperatorCount = 40;
constexpr int kStationSettings = 25;
constexpr long kHighestRecordLength = 32767;  // as DOS random files

// Opens a configuration text file through the files seam; ends the program when it is missing.
SequentialReader OpenConfigurationText(RecordLayer& ctx, const std::string& name) {
  SequentialReader in;
  if (!in.Open(ctx.os.files->HostPath(name))) RequireFile(ctx, name);
  return in;
}

// The values of a record of "Ob2.Mas" (values separated as in a text file, ended by a zero byte).
SequentialReader StationRecord(RecordLayer& ctx, int recordNumber) {
  std::string bytes;
  ReadFixedRecord(ctx.os.files->HostPath("Ob2.Mas"), kStationRecordLength, recordNumber, bytes);
  size_t end = bytes.find('\0');
  if (end != std::string::npos) bytes.erase(end);
  SequentialReader in;
  in.OpenText(bytes, "Ob2.Mas");
  return in;
}

// Ends the program with a message printed on a new line, as a line of output rather than a screen.
[[noreturn]] void EndWithStationLine(RecordLayer& ctx, const std::string& message) {
  int row = std::min(ctx.os.console->CursorRow() + 1, 25);
  ShowAt(ctx, row, 1, message, 1);
  throw ProgramEnd{2, message, "", "", kFirstScreenRow, kLastScreenRow};
}

// The next value of a record, or empty when the record has no more.
std::string NextValue(SequentialReader& in) { return in.AtEnd() ? std::string() : in.ReadText(); }

}  // namespace

void RequireFile(RecordLayer& ctx, const std::string& name) {
  if (ctx.os.files->Exists(name)) return;
  ClearToEnd(ctx, 1, 1);
  ShowAt(ctx, 10, 10, "File " + name + " Not Found", 1);
  throw ProgramEnd{2, "File " + name + " Not Found", "", "", kFirstScreenRow, kLastScreenRow};
}

void EndWithConfigurationError(RecordLayer& ctx, const std::string& message) {
  constexpr int kFirstRow = 10, kColumn = 10;
  constexpr size_t kWidth = kScreenColumns - kColumn + 1;
  ClearToEnd(ctx, 1, 1);
  std::string rest = message;
  for (int row = kFirstRow; !rest.empty() && row <= kScreenRows; ++row) {
    size_t cut = rest.size() <= kWidth ? rest.size() : rest.rfind(' ', kWidth);
    if (cut == std::string::npos || cut == 0) cut = std::min(rest.size(), kWidth);
    ShowAt(ctx, row, kColumn, rest.substr(0, cut), 1);
    rest.erase(0, cut);
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
  }
  throw ProgramEnd{2, message, "", "", kFirstScreenRow, kLastScreenRow};
}

void RequireRecordLength(RecordLayer& ctx, int entry, int needed, const std::string& what) {
  const Configuration& c = ctx.config;
  if (c.RecordLength >= needed) return;
  EndWithConfigurationError(ctx, "Ob1.Mas entry " + std::to_string(entry) + " gives " + c.DataPath +
                                     " records of " + std::to_string(c.RecordLength) + " bytes; " + what +
                                     " needs " + std::to_string(needed));
}

void ResolveFileParameters(RecordLayer& ctx, int entry) {
  Configuration& c = ctx.config;
  c.RecordLength = 0;
  c.DataPath.clear();
  c.IndexPath.clear();
  c.MapPath.clear();
  c.KeyCountText.clear();
  if (entry < 1 || entry > kFileEntries) return;
  const auto& columns = c.FileParameterTable[entry];
  c.RecordLength = static_cast<int>(IntegerValueOf(columns[4]));
  std::string name = Trim(columns[5]);
  c.DataPath = Trim(columns[1]) + ":" + name;
  if (IntegerValueOf(columns[6]) >= 1) {
    // The stem is the file name's up to its first point; a directory part stays in front,
    // so that a point in a folder name cannot give two files one index.
    size_t separator = name.find_last_of("\\/");
    size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
    size_t point = name.find('.', fileStart);
    std::string stem = name.substr(0, fileStart);
    if (point != std::string::npos) stem += name.substr(fileStart, point + 1 - fileStart);
    c.IndexPath = Trim(columns[2]) + ":" + stem + "IDX";
    c.MapPath = Trim(columns[2]) + ":" + stem + "MAP";
    c.KeyCountText = columns[6];
  }
}

void LoadFileParameterTable(RecordLayer& ctx) {
  SequentialReader in = OpenConfigurationText(ctx, "Ob1.Mas");
  for (int entry = 1; entry <= kFileEntries; ++entry) {
    in.ReadText();  // a label for people
    for (int column = 1; column <= 6; ++column) ctx.config.FileParameterTable[entry][column] = in.ReadText();
    const auto& columns = ctx.config.FileParameterTable[entry];
    // A record is read whole into memory: a damaged length must not ask for gigabytes.
    if (IntegerValueOf(columns[4]) > kHighestRecordLength)
      EndWithConfigurationError(ctx, "Ob1.Mas entry " + std::to_string(entry) + ": record length \"" +
                                         Trim(columns[4]).substr(0, 20) + "\" is above the " +
                                         std::to_string(kHighestRecordLength) + " bytes a record can have");
    std::string dataPath = Trim(columns[1]) + ":" + Trim(columns[5]);
    // A claim may be left over from an earlier run.
    if (IntegerValueOf(columns[4]) > 0 && ctx.os.files->Exists(dataPath)) ReleaseFile(ctx, dataPath);
  }
  ReleaseFile(ctx, "Ob1.Mas");
}

void LoadStationConfiguration(RecordLayer& ctx) {
  auto& table = ctx.config.ConfigurationTable;
  SequentialReader first = StationRecord(ctx, 1);
  table[6] = NextValue(first);
  table[10] = NextValue(first);
  table[11] = NextValue(first);
  // A damaged hash would refuse every manager password without a word.
  if (IsDamagedManagerHash(table[10]))
    EndWithConfigurationError(ctx, "Ob2.Mas: the manager password is stored as a damaged hash, which no password "
                                   "matches; set it again with: tkshop password <shop directory>");
  table[7] = " 1";
  if (ctx.os.files->Exists("Ob5.Mas")) {
    std::string station;
    GetStation(ctx, station);
    // The hexadecimal text is read as a decimal number: reading stops at a letter.
    long number = 0;
    for (char c : station.substr(0, 2)) {
      if (c < '0' || c > '9') break;
      number = number * 10 + (c - '0');
    }
    if (number > 0 && number < 21) table[7] = RightJustified(std::to_string(number), 2);
    if (IntegerValueOf(table[7]) > IntegerValueOf(table[6]))
      EndWithStationLine(ctx, "ERROR STATION #" + table[7] + " > " + table[6]);
  }
  ctx.config.StationNumber = static_cast<int>(IntegerValueOf(table[7]));
  // Two terminals as one station would share its number, its printer and its records.
  if (!ClaimStation(ctx, ctx.config.StationNumber)) {
    const std::string problem = StationClaimProblem(ctx);
    EndWithStationLine(ctx, !problem.empty() ? problem
                                             : "Station " + std::to_string(ctx.config.StationNumber) +
                                                   " is already running at another terminal");
  }
  SequentialReader devices = StationRecord(ctx, ctx.config.StationNumber + 1);
  table[8].clear();
  for (int i = 0; i < 6; ++i) {
    std::string code = "00" + Trim(NextValue(devices));
    table[8] += code.substr(code.size() - 2);
  }
  ReleaseFile(ctx, "Ob2.Mas");
}

std::string TownLine(const std::string& town, const std::string& state, const std::string& postalCode) {
  std::string postal = Trim(postalCode);
  // A code already written with its hyphen keeps the one it has.
  if (postal.size() > 5 && postal[5] != '-') postal.insert(5, "-");
  return Trim(town) + "  " + state + "    " + postal;
}

void LoadShopIdentity(RecordLayer& ctx) {
  SequentialReader in = OpenConfigurationText(ctx, "ObB1.MAS");
  std::string values[16];
  for (int i = 1; i <= 15; ++i) values[i] = in.ReadText();
  auto& table = ctx.config.ConfigurationTable;
  table[0] = Trim(values[8]);
  table[1] = values[2];
  table[2] = values[3];
  table[3] = values[4];
  table[4] = values[1];
  table[5] = TownLine(values[5], values[6], values[7]);
  table[13] = values[13];
  table[14] = values[14];
  table[15] = values[15];
  ReleaseFile(ctx, "ObB1.MAS");
}

void LoadOperatorTable(RecordLayer& ctx) {
  Configuration& c = ctx.config;
  ResolveFileParameters(ctx, 11);
  std::string operators = c.DataPath;
  SequentialReader in = OpenConfigurationText(ctx, operators);
  for (int i = 1; i <= kOperatorCount; ++i) {
    std::string name = in.ReadText();
    c.OperatorTable[i].number = in.ReadInteger();
    c.OperatorTable[i].shortName = name.substr(0, 4);
  }
  ReleaseFile(ctx, operators);
}

void LoadOperatorsAndStationSettings(RecordLayer& ctx) {
  Configuration& c = ctx.config;
  // 1. The operator table: 40 pairs of name and number.
  LoadOperatorTable(ctx);
  // 2. Station settings: one block per station up to this one; the last block read stays.
  ResolveFileParameters(ctx, 12);
  std::string settings = c.DataPath;
  SequentialReader block = OpenConfigurationText(ctx, settings);
  for (int station = 1; station <= c.StationNumber; ++station) {
    for (int i = 1; i <= kStationSettings; ++i) c.StationFlags[i] = block.ReadInteger();
    for (int i = 1; i <= kStationSettings; ++i) c.StationValues[i] = block.ReadText();
  }
  ReleaseFile(ctx, settings);
  // 3. The ticket form length of this station's receipt printer.
  ctx.printer.FormLengthTicket = TicketFormLength(ReceiptPrinterType(ctx),
                                                  static_cast<int>(IntegerValueOf(c.StationValues[5])),
                                                  ctx.printer.FormLengthTicket);
}

void LoadTables(RecordLayer& ctx, const std::string& fileName, int /*fileNumber*/) {
  SequentialReader in;
  if (!in.Open(ctx.os.files->HostPath(fileName))) RequireFile(ctx, fileName);
  // Each count is held to what the rest of the file can hold (a value takes a byte at
  // least), so a damaged count ends with its name instead of a table the size of the count.
  auto readCount = [&](const std::string& what, long most) {
    const std::string text = in.ReadText();
    const long count = IntegerValueOf(text);
    if (count < 0 || count > most)
      EndWithConfigurationError(ctx, fileName + ": " + what + " \"" + Trim(text).substr(0, 20) +
                                         "\" is not a count the file can hold");
    return static_cast<int>(count);
  };
  const int count = readCount("the number of tables", static_cast<long>(in.BytesLeft()));
  std::vector<int> sizes(static_cast<size_t>(count));
  long values = 0;
  for (int& size : sizes) {
    size = readCount("an entry count", static_cast<long>(in.BytesLeft() / 2));
    values += 2L * size;
    if (values > static_cast<long>(in.BytesLeft()))
      EndWithConfigurationError(ctx, fileName + ": the entry counts are more than the file holds");
  }
  auto& tables = ctx.screen.keyTables.tables;
  tables.assign(static_cast<size_t>(count), {});
  for (int t = 0; t < count; ++t) {
    for (int e = 0; e < sizes[t]; ++e) {
      std::string key = in.ReadText();
      std::string value = in.ReadText();
      tables[t].emplace_back(key, value);
    }
    // The lookup is a binary search over keys right-justified in 3 characters.
    std::stable_sort(tables[t].begin(), tables[t].end(), [](const auto& a, const auto& b) {
      return RightJustified(a.first, 3) < RightJustified(b.first, 3);
    });
  }
  ReleaseFile(ctx, fileName);
}

std::string OperatorShortName(const RecordLayer& ctx, int operatorNumber) {
  std::string name;
  for (int i = 1; i <= kOperatorCount && operatorNumber != 0; ++i) {
    if (ctx.config.OperatorTable[i].number != operatorNumber) continue;
    name = ctx.config.OperatorTable[i].shortName;
    break;
  }
  name.resize(4, ' ');
  return name;
}

}  // namespace tk
