// Writing a demo shop's configuration files, and setting the manager password.
#include "shop_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "csv_text.h"
#include "data/manager_password.h"
#include "demo_shop_data.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/host_settings.h"
#include "platform/sequential_file.h"
#include "text/text_justify.h"
#include "ui/standard_keys.h"

namespace tk {

namespace {

// One entry of Ob1.Mas. Its place in the array is its entry number, so OB04.TRN must stay fourth,
// and an unused entry has to keep its line.
struct FileEntry {
  const char* label;
  int recordLength;
  const char* name;
  int keys;
};

// Entries 1-20 of the file parameter table; unused entries have record length 0.
constexpr FileEntry kFileEntries[20] = {
    {"Customer Master", 248, "OB01.MAS", 2},   {"Ticket Master", 256, "OB02.MAS", 3},
    {"Garment Categories", 512, "OBP1.MAS", 0}, {"Daily Transactions", 256, "OB04.TRN", 1},
    {"Not Used", 0, "OB05.MAS", 0},             {"Pick-Up Journal", 58, "OBJRNL.MAS", 0},
    {"Not Used", 0, "OB07.MAS", 0},             {"Not Used", 0, "OB08.MAS", 0},
    {"Customer Charges", 192, "OB09.MAS", 1},   {"Not Used", 0, "OB10.MAS", 0},
    {"Operators", 80, "OBOPER.MAS", 0},         {"Station Settings", 80, "OBSTN.MAS", 0},
    {"Departments", 256, "OB13.MAS", 0},        {"Tax Rates", 128, "OBTAX.MAS", 0},
    {"Credit Limits", 64, "OBCRED.MAS", 0},     {"Not Used", 0, "OB16.MAS", 0},
    {"Ticket Messages", 128, "OBMSG.MAS", 0},   {"Not Used", 0, "OB18.MAS", 0},
    {"Not Used", 0, "OB19.MAS", 0},             {"Price Changes", 256, "OBPCHG.MAS", 0},
};

struct DemoOperator {
  const char* name;
  int number;
};
constexpr DemoOperator kDemoOperators[] = {{"MARY JONES", 1}, {"TOM BAKER", 2}, {"ANN LEE", 3}};

// Sets the station count in record 1 of Ob2.Mas, the number of device records after it and the
// number of blocks in OBSTN.MAS, so the three agree.
constexpr int kStations = 2;

// The files and folders in every directory a drive letter of the shop maps to.
std::set<std::string> ShopFilesIn(const std::string& dir) {
  // The directory's own host settings decide where each drive letter leads, so data kept outside
  // the shop directory is listed too. Letters that share a directory collapse in the set, and each
  // directory is read once.
  FileSystem files(dir, LoadHostSettings(dir));
  std::set<std::string> directories, found;
  for (char letter = 'A'; letter <= 'Z'; ++letter) directories.insert(files.DriveDirectory(letter));
  for (const std::string& d : directories) {
    std::error_code ignored;
    // With the error code given, a directory that is missing or unreadable yields no entries
    // instead of throwing. Only direct entries are listed; a subfolder counts as one path.
    for (const auto& entry : std::filesystem::directory_iterator(d, ignored)) found.insert(entry.path().string());
  }
  return found;
}

bool Save(const SequentialWriter& out, const std::string& path, std::string& error) {
  return out.Save(path, error);
}

// Writes one line per entry in array order. Entry 4, for example, becomes Daily Transactions, C,
// C, 0, 256, OB04.TRN, 1.
bool WriteFileParameterTable(const std::string& dir, std::string& error) {
  SequentialWriter out;
  for (const FileEntry& e : kFileEntries) {
    out.Value(e.label);
    out.Value("C");
    out.Value("C");
    out.Value("0");
    out.Number(e.recordLength);
    out.Value(e.name);
    out.Number(e.keys);
    out.EndLine();
  }
  return Save(out, dir + "/Ob1.Mas", error);
}

// Ob2.Mas consists of fixed 64-byte records without a separate index, so station N's devices start
// at byte N * 64. Two stations give three records, 192 bytes. The file is written only after every
// record has been built, so a failure on the way leaves nothing half done.
bool WriteStationFile(const std::string& dir, std::string& error) {
  // An empty result is how the hash function reports failure; it must not reach the file, where it
  // would stand as an empty password.
  std::string hash = HashManagerPassword(kDemoManagerPassword);
  if (hash.empty()) {
    error = "cannot hash the manager password";
    return false;
  }
  // Record 1: station count, manager password, a kept value; then each station's devices:
  // receipt printer type 1 and nothing on the serial ports.
  std::vector<std::string> values = {std::to_string(kStations) + "," + hash + ",0"};
  for (int s = 1; s <= kStations; ++s) values.push_back("01,00,00,00,00,00");
  std::string bytes;
  for (const auto& v : values) {
    std::string record;
    if (!StationFileRecord(v, record)) {
      error = "a record of Ob2.Mas does not fit 64 bytes";
      return false;
    }
    bytes += record;
  }
  return ReplaceFile(dir + "/Ob2.Mas", bytes, error);
}

bool WriteShopIdentity(const std::string& dir, std::string& error) {
  SequentialWriter out;
  // A value is known only by its line, so the empty ones are written as well; dropping one would
  // move all that follow it.
  const char* values[15] = {"01",       "CRYSTAL CLEANERS", "1420 Main Street", "Market Square",
                            "Springfield", "IL",            "627011234",        "Dry Cleaning & Laundry",
                            "217-555-0142", "",             "",                 "",
                            "0",        "0",                "0"};
  for (const char* v : values) {
    out.Value(v);
    out.EndLine();
  }
  return Save(out, dir + "/ObB1.MAS", error);
}

// The sizes come before the contents: first the number of tables, then one line with the size of
// each, then one line of key and name pairs per table. Tables of 3 and 1 keys would give 2, then 3
// and 1, then a line of six values and a line of two.
bool WriteKeyTables(const std::string& dir, std::string& error) {
  const KeyTables keys = StandardKeyTables();
  SequentialWriter out;
  out.Number(static_cast<long>(keys.tables.size()));
  out.EndLine();
  for (const auto& table : keys.tables) out.Number(static_cast<long>(table.size()));
  out.EndLine();
  for (const auto& table : keys.tables) {
    for (const auto& [key, name] : table) {
      out.Value(key);
      out.Value(name);
    }
    out.EndLine();
  }
  return Save(out, dir + "/OB3.MAS", error);
}

bool WriteOperators(const std::string& dir, std::string& error) {
  SequentialWriter out;
  // The file has 40 operator lines whatever the number of demo operators: the first three are
  // filled, and the other 37 get an empty name and number 0.
  for (int i = 0; i < 40; ++i) {
    if (i < static_cast<int>(std::size(kDemoOperators))) {
      out.Value(kDemoOperators[i].name);
      out.Number(kDemoOperators[i].number);
    } else {
      out.Value("");
      out.Number(0);
    }
    out.EndLine();
  }
  return Save(out, dir + "/OBOPER.MAS", error);
}

// Station settings: 25 flags, then 25 values, for each station in turn. Station 1 asks the
// manager password for everything; station 2 lets Adjust run without it.
bool WriteStationSettings(const std::string& dir, std::string& error) {
  // Each station takes two lines, flags and then values, so station 2 begins on the third line.
  SequentialWriter out;
  for (int station = 1; station <= kStations; ++station) {
    for (int i = 1; i <= 25; ++i) out.Number(0);
    out.EndLine();
    // Sized 26 so that the index equals the value's number from 1 to 25; element 0 is never
    // written. Values not set below go out as empty strings.
    std::vector<std::string> values(26, "");
    values[2] = "24";   // due offset in hours
    values[3] = "0";
    values[4] = "7";    // phone digits compared for look-alikes
    values[5] = "36";   // ticket form length in lines: six inches hold every ticket
    values[6] = "2";    // blank lines before a ticket
    values[7] = "3";    // normal pitch
    values[8] = "1";    // ticket message record
    values[9] = "20";   // tags before the clerk must confirm
    values[10] = "0";
    values[11] = "0";
    values[12] = station == 2 ? "-1" : "0";
    for (int i = 1; i <= 25; ++i) out.Value(values[i]);
    out.EndLine();
  }
  return Save(out, dir + "/OBSTN.MAS", error);
}

// The host settings file with every setting at its default; one the owner already wrote
// (drive letters for data kept elsewhere, say) is kept, and the shop is written by it.
bool WriteHostSettings(const std::string& dir, std::string& error) {
  struct stat st;
  // Anything already at this path counts as the owner's file and ends the step successfully,
  // without its contents being looked at. In the text written otherwise, every line is a comment,
  // so creating the file changes no setting.
  if (stat((dir + "/" + kHostSettingsFile).c_str(), &st) == 0) return true;
  return ReplaceFile(dir + "/" + kHostSettingsFile,
         "# Host settings of this shop: what the shop's own files do not say about this host.\n"
         "# Lines of key = value; a # starts a comment. Every setting below shows its default.\n"
         "#\n"
         "# Drive letters used in Ob1.Mas map to directories (relative to this shop directory):\n"
         "# drive.c = .\n"
         "# current_drive = C\n"
         "# Directory the programs hand over to (E$ORB, RTCORB, JRNUPD, JRNPRN); default the\n"
         "# directory of the running program, then PATH:\n"
         "# programs =\n"
         "# Receipt printer of a station (printer.N) or of every station (printer):\n"
         "#   file:PATH (appended), device:PATH, pipe:COMMAND (for example pipe:lp -d counter -o raw)\n"
         "# default: spool/stationNN.prn in this shop directory\n"
         "# printer.1 = file:spool/station01.prn\n"
         "# Serial ports COM1-COM4 (serial.C for every station, serial.C.N for station N):\n"
         "# the device file of the port on this host; unset = not assigned. For example:\n"
         "# serial.3 = /dev/ttyUSB0\n"
         "# Journal of the index files: wal (a write-ahead log, one sync per commit; the shop\n"
         "# directory on a disk of this host) or rollback (for a shop directory on a network\n"
         "# file system, where wal cannot work). Stop every station before changing it.\n"
         "# index_journal = wal\n"
         "# Ready-for-pick-up notices: the command tkshop notify runs once per notice, the\n"
         "# notice as one line on its standard input (tab-separated, or JSON with\n"
         "# notify_format = json); unset = no notices are sent. For example:\n"
         "# notify = pipe:/srv/shop/bin/notify-text.sh\n"
         "# notify_format = tab\n",
         error);
}

}  // namespace

// Builds one fixed-length record for both WriteStationFile and StoreManagerPassword: the values, a
// line end, then blanks. A device record of 17 characters takes 19 bytes with its line end and
// gets 45 blanks. The line end counts towards the length, so values may have 62 characters at
// most; longer ones return false and leave record untouched.
bool StationFileRecord(const std::string& values, std::string& record) {
  std::string text = values + "\r\n";
  if (text.size() > static_cast<size_t>(kStationFileRecordLength)) return false;
  record = text + std::string(kStationFileRecordLength - text.size(), ' ');
  return true;
}

bool WriteDemoConfiguration(const std::string& directory, std::string& error) {
  // Taken before the first write, because the clean-up below removes whatever is not in this list.
  const std::set<std::string> before = ShopFilesIn(directory);
  // The chain stops at the first step that fails, so error still holds that step's reason. The
  // host settings come first, since they decide where the shop's files go.
  bool ok = WriteHostSettings(directory, error) &&
            ReplaceFile(directory + "/Ob5.Mas", "Stations take their number from the terminal.\r\n", error) &&
            WriteFileParameterTable(directory, error) && WriteStationFile(directory, error) &&
            WriteShopIdentity(directory, error) && WriteKeyTables(directory, error) &&
            WriteOperators(directory, error) && WriteStationSettings(directory, error) &&
            WriteDemoShopData(directory, error);
  // A shop that could not be written whole is taken away again (with the lock folder its
  // file claims made), so that init can be run once more; what was there before stays.
  if (!ok) {
    std::error_code ignored;
    for (const std::string& path : ShopFilesIn(directory))
      if (!before.count(path)) std::filesystem::remove_all(path, ignored);
  }
  return ok;
}

namespace {

// The new record 1 of Ob2.Mas written; unchanged with the reason for a password refused.
ReplaceOutcome StoreManagerPassword(const std::string& directory, const std::string& newPassword, std::string& error) {
  std::string path = directory + "/Ob2.Mas";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return ReplaceOutcome::kUnchanged;
  }
  std::stringstream all;
  all << in.rdbuf();
  in.close();
  std::string bytes = all.str();
  // A file shorter than one record is filled up with blanks, so that taking and replacing the
  // first record below always covers its full length. A longer file keeps its size.
  bytes.resize(std::max<size_t>(bytes.size(), kStationFileRecordLength), ' ');
  std::string first = bytes.substr(0, kStationFileRecordLength);
  // Text from the first zero byte on is not parsed, which keeps binary filler out of the values.
  size_t end = first.find('\0');
  SequentialReader values;
  values.OpenText(end == std::string::npos ? first : first.substr(0, end), "Ob2.Mas");
  // The three reads must follow the order in the record. A value that is missing gets a default:
  // one station, no password, and 0.
  std::string stations = values.AtEnd() ? "1" : values.ReadText();
  std::string stored = values.AtEnd() ? "" : values.ReadText();
  std::string kept = values.AtEnd() ? "0" : values.ReadText();
  // The counter hashes the bytes it reads (CP437): the same bytes are hashed here.
  std::string typed, reason;
  // The conversion's own reason is dropped in favour of one message that covers both failures and
  // tells the owner which characters will do.
  if (!ToCp437(newPassword, typed, reason) || !IsTypeableManagerPassword(typed)) {
    error = "the counter's password field takes letters (accented ones too), digits, blanks and the signs ! to } "
            "alone; this password could never be typed there";
    return ReplaceOutcome::kUnchanged;
  }
  // This check and the next apply only when the stored value is to be converted: a damaged hash
  // holds no password to convert, and hashing a sound one again would lock out the real password.
  // A new password given by the caller replaces either without these checks.
  if (newPassword.empty() && IsDamagedManagerHash(stored)) {
    error = "the manager password in Ob2.Mas is a damaged hash; set a new one with: tkshop password " + directory;
    return ReplaceOutcome::kUnchanged;
  }
  if (newPassword.empty() && IsHashedManagerPassword(stored)) {
    error = "the manager password is already stored as a hash";
    return ReplaceOutcome::kUnchanged;
  }
  std::string plain = NormalizeManagerPassword(newPassword.empty() ? stored : typed);
  std::string hash = HashManagerPassword(plain);
  std::string record;
  // The rebuilt values must still fit the record; a hash too long for it is refused here, before
  // the file is touched.
  if (hash.empty() || !StationFileRecord(Trim(stations) + "," + hash + "," + Trim(kept), record)) {
    error = "cannot store the manager password";
    return ReplaceOutcome::kUnchanged;
  }
  // Both sides are exactly one record long, so the station records behind it keep their offsets.
  // In a file of 192 bytes, the last 128 stay as they were.
  bytes.replace(0, kStationFileRecordLength, record);
  return ReplaceFileSynced(path, bytes, error);
}

}  // namespace

// Adds to the error what state the file is in. A false result does not always mean the old
// password holds: after kNotSynced the new one is already in place, though it may not survive a
// power cut.
bool SetManagerPassword(const std::string& directory, const std::string& newPassword, std::string& error) {
  const std::string path = directory + "/Ob2.Mas";
  switch (StoreManagerPassword(directory, newPassword, error)) {
    case ReplaceOutcome::kReplaced:
      return true;
    case ReplaceOutcome::kUnchanged:
      error += "; Ob2.Mas was left as it was";
      return false;
    case ReplaceOutcome::kNotSynced:
      error += "; the new password is in place, but a power cut may bring back the old one: check " + path +
               " once the disk is sound (set the password again to be sure)";
      return false;
  }
  return false;
}

}  // namespace tk
