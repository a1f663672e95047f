// Tests of configuration loading over a temporary shop: resolving file entries into paths,
// the file parameter table, "Ob2.Mas" and the station number, the shop identity, the
// operator table and station settings, the key table file, and the clear end of a missing or
// short file.
#include "data/configuration.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "flow/test_context.h"
#include "platform/sequential_file.h"
#include "ui/field_input.h"

namespace tk {
namespace {

// The seven values of one entry of "Ob1.Mas".
struct Entry {
  // The order is the order LoadFileParameterTable reads: the label, which it drops, then columns 1
  // to 6, so name becomes column 5 and keys column 6.
  std::string label, dataDrive, indexDrive, kept, recordLength, name, keys;
};

// "Ob1.Mas" text: the given entries, every other entry unused.
std::string FileTable(const std::map<int, Entry>& entries, int count = 20) {
  SequentialWriter out;
  for (int i = 1; i <= count; ++i) {
    auto it = entries.find(i);
    // Entries carry no number in the file, so unused ones are written too: leaving one out would
    // shift every later entry down a place. Their record length "0" also keeps the loader from
    // looking for a data file to release.
    Entry e = it != entries.end() ? it->second : Entry{"Not Used", "C", "C", "0", "0", "UNUSED.MAS", "0"};
    for (const auto& v : {e.label, e.dataDrive, e.indexDrive, e.kept, e.recordLength, e.name, e.keys}) out.Value(v);
    out.EndLine();
  }
  return out.Text();
}

// "Ob2.Mas" bytes: one 64-byte record per text of values, padded with pad.
std::string StationFile(const std::vector<std::string>& records, char pad = ' ') {
  std::string bytes;
  for (const auto& r : records) {
    // With blank padding the line end closes the last value before the blanks start; with zero
    // padding StationRecord cuts the text at the first zero byte, so no line end is needed.
    std::string record = r + (pad == ' ' ? "\r\n" : "");
    // Records are found by position alone, so each must be exactly 64 bytes: record 3, the one for
    // station 2, starts at byte 128.
    record.resize(64, pad);
    bytes += record;
  }
  return bytes;
}

// Station settings text: for each block, 25 flags then 25 values.
std::string SettingsFile(const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& blocks) {
  SequentialWriter out;
  // A block does not name its station; its place in the file does. The lengths of the lists are
  // not checked here, which lets a test write a block that is cut short.
  for (const auto& [flags, values] : blocks) {
    for (const auto& f : flags) out.Value(f);
    out.EndLine();
    for (const auto& v : values) out.Value(v);
    out.EndLine();
  }
  return out.Text();
}

// A block whose flags are station * 100 + i and values "S<station>V<i>".
std::pair<std::vector<std::string>, std::vector<std::string>> Block(int station) {
  std::vector<std::string> flags, values;
  for (int i = 1; i <= 25; ++i) {
    // The lists count from 0 and the settings from 1, so element 0 is flag 1. Station 2 gives 201
    // to 225 and "S2V1" to "S2V25", so a wrong block or a shifted position shows in the value
    // itself.
    flags.push_back(std::to_string(station * 100 + i));
    values.push_back("S" + std::to_string(station) + "V" + std::to_string(i));
  }
  return {flags, values};
}

// Operator table text: n pairs of name and number.
std::string OperatorFile(int n) {
  SequentialWriter out;
  for (int i = 1; i <= n; ++i) {
    // The first three names are the edge cases of the four-character cut: longer than four,
    // shorter than four, and empty.
    out.Value(i == 1 ? "MARY JONES" : i == 2 ? "AL" : i == 3 ? "" : "OPERATOR " + std::to_string(i));
    // The number of pair 4 is a word, to show that it is stored as 0 without disturbing the pairs
    // after it.
    out.Value(i == 4 ? "four" : std::to_string(i * 10));
    out.EndLine();
  }
  return out.Text();
}

// Checks that the program ended with an error whose message contains the text. A status of -1
// marks a call that came back without ending the program, so it is told apart from an end with
// status 0.
void ExpectEndNaming(const ProgramEnd& end, const std::string& text) {
  EXPECT_NE(end.exitStatus, -1) << "the program did not end";
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_NE(end.message.find(text), std::string::npos) << end.message;
}

// A bare Context is enough, because resolving an entry only reads and writes the configuration and
// touches no file.
TEST(ResolveFileParameters, EntryGivesItsPaths) {
  const struct {
    const char* name;
    // Element 0 is a filler that keeps the columns counted from 1, as the loader fills them.
    std::array<std::string, 7> columns;
    int recordLength;
    std::string data, index, map, keys;
  } cases[] = {
      {"keyed file", {"", "F", "G", "0", "128", "DATA.MAS", "2"}, 128, "F:DATA.MAS", "G:DATA.IDX", "G:DATA.MAP", "2"},
      {"name without a point", {"", "F", "G", "0", "64", "DATA", "1"}, 64, "F:DATA", "G:IDX", "G:MAP", "1"},
      {"directory part", {"", "C", "D", "0", "248", "SHOP\\OB01.MAS", "3"}, 248, "C:SHOP\\OB01.MAS",
       "D:SHOP\\OB01.IDX", "D:SHOP\\OB01.MAP", "3"},
      {"index name up to the first point", {"", "F", "G", "0", "10", "A.B.C", "1"}, 10, "F:A.B.C", "G:A.IDX",
       "G:A.MAP", "1"},
      // The stem comes from the file name, so files of a folder with a point keep apart.
      {"folder with a point, ticket master", {"", "C", "C", "0", "256", "SHOP.V2\\OB02.MAS", "3"}, 256,
       "C:SHOP.V2\\OB02.MAS", "C:SHOP.V2\\OB02.IDX", "C:SHOP.V2\\OB02.MAP", "3"},
      {"folder with a point, transactions", {"", "C", "C", "0", "256", "SHOP.V2\\OB04.TRN", "1"}, 256,
       "C:SHOP.V2\\OB04.TRN", "C:SHOP.V2\\OB04.IDX", "C:SHOP.V2\\OB04.MAP", "1"},
      {"folders with points, file without one", {"", "C", "D", "0", "64", "A.B/C.D\\DATA", "1"}, 64,
       "C:A.B/C.D\\DATA", "D:A.B/C.D\\IDX", "D:A.B/C.D\\MAP", "1"},
      {"not keyed", {"", "F", "G", "0", "512", "OBP1.MAS", "0"}, 512, "F:OBP1.MAS", "", "", ""},
      {"key count not a number", {"", "F", "G", "0", "512", "OBP1.MAS", "x"}, 512, "F:OBP1.MAS", "", "", ""},
      {"unused entry still has a data path", {"", "C", "C", "0", "0", "OB05.MAS", "0"}, 0, "C:OB05.MAS", "", "",
       ""},
      {"record length not a number", {"", "C", "C", "0", "none", "OB05.MAS", "0"}, 0, "C:OB05.MAS", "", "", ""},
      {"blanks around the values", {"", "F ", "G ", "0", "128", "DATA.MAS  ", "2"}, 128, "F:DATA.MAS",
       "G:DATA.IDX", "G:DATA.MAP", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx;
    // Entry 7 has no special meaning here; the rules are the same for entries 1 to 20.
    ctx.config.FileParameterTable[7] = c.columns;
    ResolveFileParameters(ctx, 7);
    EXPECT_EQ(ctx.config.RecordLength, c.recordLength);
    EXPECT_EQ(ctx.config.DataPath, c.data);
    EXPECT_EQ(ctx.config.IndexPath, c.index);
    EXPECT_EQ(ctx.config.MapPath, c.map);
    EXPECT_EQ(ctx.config.KeyCountText, c.keys);
  }
}

// The results are shared fields of the configuration, so the index and map paths of a keyed file
// must not survive into the next entry that has none.
TEST(ResolveFileParameters, ResultsAreEmptiedFirst) {
  Context ctx;
  ctx.config.FileParameterTable[1] = {"", "F", "G", "0", "248", "OB01.MAS", "2"};
  ctx.config.FileParameterTable[3] = {"", "F", "G", "0", "512", "OBP1.MAS", "0"};
  ResolveFileParameters(ctx, 1);
  // Without a filled index path at this point, the empty results checked below would prove
  // nothing.
  ASSERT_EQ(ctx.config.IndexPath, "G:OB01.IDX");
  ResolveFileParameters(ctx, 3);
  EXPECT_EQ(ctx.config.DataPath, "F:OBP1.MAS");
  EXPECT_EQ(ctx.config.IndexPath, "");
  EXPECT_EQ(ctx.config.MapPath, "");
  EXPECT_EQ(ctx.config.KeyCountText, "");
  // These lie just outside the valid range of 1 to 20. Row 0 exists in the array but is no entry;
  // 21 and -1 would reach past the array if they were not turned away first.
  for (int entry : {0, 21, -1}) {
    SCOPED_TRACE(entry);
    // Filled again in each round, so that the emptiness seen afterwards comes from the entry being
    // tested.
    ResolveFileParameters(ctx, 1);
    ResolveFileParameters(ctx, entry);
    EXPECT_EQ(ctx.config.RecordLength, 0);
    EXPECT_EQ(ctx.config.DataPath, "");
    EXPECT_EQ(ctx.config.IndexPath, "");
  }
}

TEST(FileParameterTable, LoadsTwentyEntriesAndReleasesLeftoverClaims) {
  HostSettings settings;
  // Drive F is mapped to a folder of the temporary shop, so that a claim can be placed on the host
  // path the loader will work out for itself.
  settings.values["drive.f"] = "data";
  TestContext t(1, settings);
  std::filesystem::create_directory(t.Path("data"));
  // The loader releases a data file only when its record length is above 0 and the file exists. An
  // empty file satisfies the second condition.
  t.WriteFile("data/DATA.MAS", "");
  t.WriteFile("Ob1.Mas", FileTable({{1, {"Customer Master", "F", "G", "9", "248", "DATA.MAS", "2"}},
                                    {20, {"Price Changes", "C", "C", "0", "128", "OBPCHG.MAS", "0"}}}));
  std::string data = t.files->HostPath("F:DATA.MAS");
  std::string table = t.files->HostPath("Ob1.Mas");
  ASSERT_EQ(data, t.Path("data/DATA.MAS"));
  // These claims play the part of ones left by an earlier run. The loop over the entries has to
  // drop the first, and the release after the loop the second.
  ASSERT_TRUE(t.network->Claims().Claim(data));
  ASSERT_TRUE(t.network->Claims().Claim(table));

  LoadFileParameterTable(t.ctx);
  const auto& fpt = t.ctx.config.FileParameterTable;
  // Element 0 stays empty because the columns are stored from 1.
  std::array<std::string, 7> first = {"", "F", "G", "9", "248", "DATA.MAS", "2"};
  EXPECT_EQ(fpt[1], first);  // the label is read and dropped
  EXPECT_EQ(fpt[2][5], "UNUSED.MAS");
  EXPECT_EQ(fpt[20][5], "OBPCHG.MAS");
  EXPECT_EQ(fpt[20][4], "128");
  EXPECT_EQ(t.network->Claims().OpenCount(data), 0);
  EXPECT_EQ(t.network->Claims().OpenCount(table), 0);

  ResolveFileParameters(t.ctx, 1);
  // The resolved path keeps its drive letter; turning it into a host path is left to the files
  // seam, as in the check of "F:DATA.MAS" above.
  EXPECT_EQ(t.ctx.config.DataPath, "F:DATA.MAS");
  EXPECT_EQ(t.ctx.config.IndexPath, "G:DATA.IDX");
}

TEST(FileParameterTable, MissingOrShortTableEndsTheProgram) {
  {
    TestContext t;
    ProgramEnd end = RunUntilEnd([&] { LoadFileParameterTable(t.ctx); });
    ExpectEndNaming(end, "File Ob1.Mas Not Found");
    // The message is 22 characters long and RequireFile shows it at row 10, column 10.
    EXPECT_EQ(t.console.Text(10, 10, 22), "File Ob1.Mas Not Found");
  }
  // The second text stops in front of the last file name, so entry 20 has its label and four
  // columns, and the read of column 5 finds nothing.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"nineteen entries", FileTable({}, 19)},
      {"last entry cut short", FileTable({}, 20).substr(0, FileTable({}, 20).rfind(",UNUSED.MAS"))},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext t;
    t.WriteFile("Ob1.Mas", c.text);
    // The file exists here, so the end comes from reading past its last value and not from
    // RequireFile. The message still has to name the file.
    ExpectEndNaming(RunUntilEnd([&] { LoadFileParameterTable(t.ctx); }), "Ob1.Mas");
  }
}

TEST(FileParameterTable, ARecordLengthNoFileCanHaveEndsTheProgram) {
  // The first length fits a 32-bit integer, the second does not, and the third is the lowest one
  // refused.
  for (const char* length : {"2000000000", "99999999999", "32768"}) {
    SCOPED_TRACE(length);
    TestContext t;
    t.WriteFile("Ob1.Mas", FileTable({{2, {"Ticket Master", "C", "C", "0", length, "OB02.MAS", "3"}}}));
    ExpectEndNaming(RunUntilEnd([&] { LoadFileParameterTable(t.ctx); }),
                    std::string("Ob1.Mas entry 2: record length \"") + length + "\" is above the 32767 bytes");
  }
  TestContext t;
  // The limit itself is accepted: 32767 is not above 32767. This pins the comparison from the
  // other side of 32768.
  t.WriteFile("Ob1.Mas", FileTable({{2, {"Ticket Master", "C", "C", "0", "32767", "OB02.MAS", "3"}}}));
  // RunUntilEnd gives the message "returned" when the call comes back normally.
  EXPECT_EQ(RunUntilEnd([&] { LoadFileParameterTable(t.ctx); }).message, "returned");
}

// The hyphen goes in at position 5 only when something follows the first five characters and that
// position does not hold one already: "123456" becomes "12345-6", while "12345" stays as it is.
TEST(ShopIdentity, TownLineInsertsAHyphenIntoLongPostalCodes) {
  const struct {
    std::string town, state, postal, line;
  } cases[] = {
      {"Springfield", "IL", "123456789", "Springfield  IL    12345-6789"},
      {"Springfield", "IL", "12345", "Springfield  IL    12345"},
      {"  Springfield  ", "IL", "12345  ", "Springfield  IL    12345"},
      {"Springfield", "IL", "123456", "Springfield  IL    12345-6"},
      {"Springfield", "IL", "1234", "Springfield  IL    1234"},
      {"Springfield", "IL", "12345-6789", "Springfield  IL    12345-6789"},  // already written with one
      {"Springfield", "IL", "", "Springfield  IL    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.postal);
    // The spacing is fixed at two blanks before the state and four after it, so an empty postal
    // code leaves the four at the end of the line.
    EXPECT_EQ(TownLine(c.town, c.state, c.postal), c.line);
  }
}

TEST(ShopIdentity, FifteenValuesFillTheirEntries) {
  TestContext t;
  SequentialWriter out;
  // Each value differs from the others, so one stored under the wrong entry is noticed. Values 9
  // to 12 are read to keep the count but stored nowhere.
  const char* values[15] = {"07",   "CRYSTAL CLEANERS", "1420 Main Street", "Market Square", "Springfield",
                            "IL",   "627011234",        "  Dry Cleaning  ", "nine",          "ten",
                            "eleven", "twelve",         "3",                "COM2",          "9600"};
  for (const char* v : values) out.Value(v);
  t.WriteFile("ObB1.MAS", out.Text());
  std::string host = t.files->HostPath("ObB1.MAS");
  ASSERT_TRUE(t.network->Claims().Claim(host));
  LoadShopIdentity(t.ctx);
  const auto& table = t.ctx.config.ConfigurationTable;
  // Value 8 is trimmed on its way into entry 0, while values 1 to 4 are copied as they are read.
  EXPECT_EQ(table[0], "Dry Cleaning");
  EXPECT_EQ(table[1], "CRYSTAL CLEANERS");
  EXPECT_EQ(table[2], "1420 Main Street");
  EXPECT_EQ(table[3], "Market Square");
  // Value 1 goes to entry 4, and values 2 to 4 move down to entries 1 to 3.
  EXPECT_EQ(table[4], "07");
  EXPECT_EQ(table[5], "Springfield  IL    62701-1234");
  EXPECT_EQ(table[13], "3");
  EXPECT_EQ(table[14], "COM2");
  EXPECT_EQ(table[15], "9600");
  // The shop identity must leave these entries alone, since LoadStationConfiguration fills 6, 7,
  // 8, 10 and 11 of the same table.
  for (int unset : {6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(table[unset], "") << unset;
  EXPECT_EQ(t.network->Claims().OpenCount(host), 0);

  // Fourteen values, one fewer than are read, so the last read runs out.
  t.WriteFile("ObB1.MAS", "07,NAME,A,B,TOWN,ST,12345,LINE,9,10,11,12,13,14\r\n");
  ExpectEndNaming(RunUntilEnd([&] { LoadShopIdentity(t.ctx); }), "ObB1.MAS");
}

TEST(StationConfiguration, StationNumberAndDeviceCodes) {
  const struct {
    const char* name;
    // Without "Ob5.Mas" the connection is never asked for, so connection 5 still runs as station
    // 1.
    bool ob5;
    // The connection reaches the loader as two hexadecimal digits that are read as decimal.
    // Connection 16 is "10" and gives station 10; connection 10 is "0A", stops at the letter with
    // 0 and keeps station 1; connection 33 is "21", which is out of range and keeps station 1 too.
    int connection;
    std::string count;
    std::string station;  // entry 7
    std::string devices;  // entry 8
  } cases[] = {
      {"no Ob5.Mas: station 1", false, 5, "4", " 1", "010213040523"},
      {"connection 2", true, 2, "4", " 2", "030000000000"},
      {"connection 10 reads 0A as 0", true, 10, "4", " 1", "010213040523"},
      {"connection 16 reads 10 as 10", true, 16, "20", "10", "130000000000"},
      {"connection 33 reads 21: not below 21", true, 33, "20", " 1", "010213040523"},
      {"station equal to the count", true, 4, "4", " 4", "000000000000"},
  };
  // Both ways of filling a record must read the same, as the values end at a line end in one and
  // at a zero byte in the other.
  for (char pad : {' ', '\0'}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (pad ? " (blank padded)" : " (zero padded)"));
      TestContext t(c.connection);
      // Station n takes its codes from record n + 1. Each code keeps its last two digits after
      // "00" is put in front, so 2 gives "02" and 123 gives "23". A record with fewer than six
      // values is filled up with "00".
      std::vector<std::string> records = {c.count + ",SECRET,77", "1, 2,13,4,5,123", "3", "", ""};
      // These are the records of stations 5 to 11, each with one code: station 10 gets 13, hence
      // "130000000000".
      for (int s = 5; s <= 11; ++s) records.push_back(std::to_string(s + 3));
      t.WriteFile("Ob2.Mas", StationFile(records, pad));
      // The name is in lower case while the loader asks for "Ob5.Mas", so the lookup has to ignore
      // case.
      if (c.ob5) t.WriteFile("ob5.mas", "");
      std::string host = t.files->HostPath("Ob2.Mas");
      ASSERT_TRUE(t.network->Claims().Claim(host));
      LoadStationConfiguration(t.ctx);
      const auto& table = t.ctx.config.ConfigurationTable;
      EXPECT_EQ(table[6], c.count);
      EXPECT_EQ(table[10], "SECRET");
      EXPECT_EQ(table[11], "77");
      EXPECT_EQ(table[7], c.station);
      EXPECT_EQ(table[8], c.devices);
      // The text of entry 7 is padded to two characters, and std::stoi skips the leading blank.
      EXPECT_EQ(t.ctx.config.StationNumber, std::stoi(c.station));
      EXPECT_EQ(t.network->Claims().OpenCount(host), 0);
    }
  }
}

TEST(StationConfiguration, StationAboveTheCountEndsTheProgram) {
  // Connection 3 meets a count of 2. The check comes before the station is claimed and before its
  // device record is read.
  TestContext t(3);
  t.WriteFile("Ob2.Mas", StationFile({"2,SECRET,0", "01", "01"}));
  t.WriteFile("Ob5.Mas", "");
  ProgramEnd end = RunUntilEnd([&] { LoadStationConfiguration(t.ctx); });
  ExpectEndNaming(end, "ERROR STATION # 3 > 2");
  // The blank after # belongs to the station number, which is right-justified in two characters.
  EXPECT_EQ(end.message, "ERROR STATION # 3 > 2");
}

struct StationSettings : testing::Test {
  TestContext t{2};
  // A reference into t, so t has to be declared first: members are built in the order of their
  // declaration.
  Configuration& c = t.ctx.config;

  StationSettings() {
    // Entries 11 and 12 are the ones the loaders resolve for the operators and the settings. Both
    // files are read as text, so the record length plays no part.
    c.FileParameterTable[11] = {"", "C", "C", "0", "80", "OPER.MAS", "0"};
    c.FileParameterTable[12] = {"", "C", "C", "0", "80", "STN.MAS", "0"};
    c.StationNumber = 2;
    c.ConfigurationTable[8] = "010000000000";
    t.WriteFile("OPER.MAS", OperatorFile(40));
    // Blocks 3 and 4 follow the station's own, so reading one block too many would show in the
    // values.
    t.WriteFile("STN.MAS", SettingsFile({Block(1), Block(2), Block(3), Block(4)}));
  }
};

TEST_F(StationSettings, TablesHoldThisStationsBlock) {
  std::string operators = t.files->HostPath("OPER.MAS"), settings = t.files->HostPath("STN.MAS");
  ASSERT_TRUE(t.network->Claims().Claim(operators));
  ASSERT_TRUE(t.network->Claims().Claim(settings));
  LoadOperatorsAndStationSettings(t.ctx);
  for (int i = 1; i <= 25; ++i) {
    SCOPED_TRACE(i);
    // Block 1 is read into the same arrays first and then overwritten in full by block 2.
    EXPECT_EQ(c.StationFlags[i], 200 + i);
    EXPECT_EQ(c.StationValues[i], "S2V" + std::to_string(i));
  }
  EXPECT_EQ(t.network->Claims().OpenCount(operators), 0);
  EXPECT_EQ(t.network->Claims().OpenCount(settings), 0);
}

// The short name is cut to four characters but not padded, so "AL" stays two long;
// OperatorShortName adds the blanks when it is asked for one.
TEST_F(StationSettings, OperatorTableKeepsNumberAndShortName) {
  LoadOperatorsAndStationSettings(t.ctx);
  const struct {
    int entry;
    int number;
    std::string shortName;
  } cases[] = {{1, 10, "MARY"}, {2, 20, "AL"}, {3, 30, ""}, {4, 0, "OPER"}, {40, 400, "OPER"}};
  for (const auto& e : cases) {
    SCOPED_TRACE(e.entry);
    EXPECT_EQ(c.OperatorTable[e.entry].number, e.number);
    EXPECT_EQ(c.OperatorTable[e.entry].shortName, e.shortName);
  }
}

TEST_F(StationSettings, ValueThatIsNotANumberReadsAsZero) {
  auto block = Block(2);
  // Element 0 of the block is flag 1, so the three changes below reach flags 1 to 3.
  block.first[0] = "x";
  block.first[1] = "";
  block.first[2] = "-3";
  t.WriteFile("STN.MAS", SettingsFile({Block(1), block}));
  LoadOperatorsAndStationSettings(t.ctx);
  EXPECT_EQ(c.StationFlags[1], 0);
  EXPECT_EQ(c.StationFlags[2], 0);
  EXPECT_EQ(c.StationFlags[3], -3);
  // The next flag still holds its own value, so the empty text before it was counted as a value
  // and not skipped.
  EXPECT_EQ(c.StationFlags[4], 204);
}

TEST_F(StationSettings, FormLengthFollowsTheReceiptPrinterType) {
  const struct {
    std::string devices;
    std::string lines;
    // In the cases the escape byte is a literal of its own, because \x takes in every hexadecimal
    // digit after it and a C or 2 written directly behind would become part of the number.
    std::string expected;
  } cases[] = {
      {"010000000000", "66", std::string("\x1b" "C") + char(66)},
      {"030000000000", "22", std::string("\x1b" "2") + char(22)},
      {"040000000000", "22", "\x1b" "L,176,175,$"},
      {"070000000000", "22", "kept"},
      {"010000000000", "none", "kept"},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.devices + " " + e.lines);
    auto block = Block(2);
    // Element 4 is station value 5, the one passed on as the number of lines.
    block.second[4] = e.lines;
    t.WriteFile("STN.MAS", SettingsFile({Block(1), block}));
    c.ConfigurationTable[8] = e.devices;
    // Set again in each round, because the loader hands in the present text and gets it back when
    // the printer type or the line count yields no new one.
    t.ctx.printer.FormLengthTicket = "kept";
    LoadOperatorsAndStationSettings(t.ctx);
    EXPECT_EQ(t.ctx.printer.FormLengthTicket, e.expected);
  }
}

TEST_F(StationSettings, MissingOrShortFilesEndTheProgramWithTheirName) {
  const struct {
    const char* name;
    std::string file, contents;
    bool remove;
    std::string message;
  } cases[] = {
      {"operators missing", "OPER.MAS", "", true, "File C:OPER.MAS Not Found"},
      {"settings missing", "STN.MAS", "", true, "File C:STN.MAS Not Found"},
      {"39 operators", "OPER.MAS", OperatorFile(39), false, "OPER.MAS"},
      {"one block for station 2", "STN.MAS", SettingsFile({Block(1)}), false, "STN.MAS"},
      {"second block cut short", "STN.MAS", SettingsFile({Block(1), {Block(2).first, {"a", "b"}}}), false,
       "STN.MAS"},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.name);
    // Both files are written afresh, since the round before removed or spoiled one of them. Only
    // the file under test can then end the program.
    t.WriteFile("OPER.MAS", OperatorFile(40));
    t.WriteFile("STN.MAS", SettingsFile({Block(1), Block(2)}));
    if (e.remove) std::filesystem::remove(t.Path(e.file));
    else t.WriteFile(e.file, e.contents);
    ExpectEndNaming(RunUntilEnd([&] { LoadOperatorsAndStationSettings(t.ctx); }), e.message);
  }
}

// Writes a table file in the sequential-file form: count, sizes, then key and value pairs.
std::string TableFile(const std::vector<std::vector<std::pair<std::string, std::string>>>& tables) {
  SequentialWriter out;
  out.Number(static_cast<long>(tables.size()));
  out.EndLine();
  for (const auto& table : tables) out.Number(static_cast<long>(table.size()));
  out.EndLine();
  for (const auto& table : tables) {
    for (const auto& [key, value] : table) {
      out.Value(key);
      out.Value(value);
    }
    out.EndLine();
  }
  return out.Text();
}

TEST(LoadTables, ReadsTheTableFileAndReleasesItsClaim) {
  TestContext t;
  t.ctx.screen.keyTables.tables.clear();
  // Table 2 out of order in the file: the lookup still finds every key.
  t.WriteFile("ob3.mas", TableFile({{{"27", "ESC"}},
                                    {{"081", "PGDN"}, {"13", "CR"}, {"072", "UP"}, {"9", "TAB"}},
                                    {}}));
  std::string host = t.files->HostPath("OB3.MAS");
  ASSERT_TRUE(t.network->Claims().Claim(host));
  LoadTables(t.ctx, "OB3.MAS", 19);
  EXPECT_EQ(t.network->Claims().OpenCount(host), 0);
  ASSERT_EQ(t.ctx.screen.keyTables.tables.size(), 3u);
  EXPECT_EQ(t.ctx.screen.keyTables.tables[1].size(), 4u);
  EXPECT_TRUE(t.ctx.screen.keyTables.tables[2].empty());
  const struct {
    std::string key;
    int table;
    std::string value;
  } cases[] = {{"27", 1, "ESC"}, {"081", 2, "PGDN"}, {"13", 2, "CR"}, {"072", 2, "UP"}, {"9", 2, "TAB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::string value;
    bool found = false;
    TableLookup(t.ctx, c.key, value, c.table, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, c.value);
  }
}

TEST(LoadTables, MissingShortOrDamagedFileEndsTheProgramWithAClearMessage) {
  const struct {
    const char* name;
    std::string contents;  // empty: no file
    std::string message;
  } cases[] = {
      {"missing", "", "File OB3.MAS Not Found"},
      {"sizes missing", "3\r\n1,1\r\n", "OB3.MAS"},
      {"entries missing", "2\r\n1,2\r\n27,ESC\r\n43,PLUS\r\n", "OB3.MAS"},
      {"value missing", "1\r\n1\r\n27", "OB3.MAS"},
      // Counts are held to what the file can hold, so none is taken as a size unchecked.
      {"two thousand million tables", "2000000000\r\n1\r\n27,ESC\r\n",
       "OB3.MAS: the number of tables \"2000000000\" is not a count the file can hold"},
      {"a negative table count", "-1\r\n", "OB3.MAS: the number of tables \"-1\""},
      {"a count past any integer", "99999999999\r\n", "OB3.MAS: the number of tables \"99999999999\""},
      {"two thousand million entries", "1\r\n2000000000\r\n27,ESC\r\n", "OB3.MAS: an entry count \"2000000000\""},
      {"a negative entry count", "2\r\n1,-1\r\n27,ESC\r\n", "OB3.MAS: an entry count \"-1\""},
      {"entry counts that add up past the file", "3\r\n5,5,5\r\n27,ESC,13,CR\r\n",
       "OB3.MAS: the entry counts are more than the file holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestContext t;
    if (!c.contents.empty()) t.WriteFile("OB3.MAS", c.contents);
    ProgramEnd end = RunUntilEnd([&] { LoadTables(t.ctx, "OB3.MAS", 19); });
    EXPECT_NE(end.exitStatus, -1);
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_NE(end.message.find(c.message), std::string::npos) << end.message;
  }
}

}  // namespace
}  // namespace tk
