// Tests of the sort kit: the selection by status, keys of each type and order, equal keys
// keeping their record order, an empty selection, the header left out, bad commands, a
// missing file and a full disk.
#include "platform/sort_kit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_system.h"

namespace tk {
namespace {

// Records of 12 bytes: status int16 at 1, a text of 4 at 3, a date YYMMDD at 7.
std::string Record(int status, const std::string& text, const std::string& date) {
  std::string r;
  r += static_cast<char>(status & 0xFF);
  r += static_cast<char>((status >> 8) & 0xFF);
  r += (text + "    ").substr(0, 4);
  r += (date + "      ").substr(0, 6);
  return r;
}

class SortKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tk-sort-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    files = std::make_unique<FileSystem>(dir, HostSettings{});
    kit = std::make_unique<SortKit>(files.get());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void WriteRecords(const std::vector<std::string>& records) {
    std::ofstream out(dir + "/DATA.MAS", std::ios::binary | std::ios::trunc);
    for (const std::string& r : records) out << r;
  }
  // Sorts with the keys and selection given; the tag file's record numbers after its first record.
  std::vector<int> Sort(const std::string& keys, const std::string& selection, int& code, int& count) {
    kit->Sort("7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0" + keys + selection, code, count);
    std::ifstream in(dir + "/TAGS.1", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int> numbers;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      numbers.push_back(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (bytes.size() >= 2) firstTag = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
    return numbers;
  }

  std::string dir;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<SortKit> kit;
  int firstTag = -1;
};

const char* kStatusTwoToThree = "\\Y\\D\\1\\2\\I\\L\\2\\D\\1\\2\\I\\G\\3\\0";

TEST_F(SortKitTest, OrdersSelectedRecordsByItsKeys) {
  // Record 1 is a header (its status 3 would pass the selection): it is never sorted.
  WriteRecords({Record(3, "HEAD", "000000"), Record(2, "SMIT", "940630"), Record(1, "OPEN", "940601"),
                Record(3, "ABLE", "940615"), Record(2, "JONE", "000105"), Record(2, "SMIT", "991231"),
                Record(4, "ODD ", "940101"), Record(2, "ABLE", "940630")});
  struct Case {
    const char* name;
    const char* keys;
    std::vector<int> order;
  };
  const Case kCases[] = {
      // Status, then the text: equal keys keep the file's order (records 2 and 6).
      {"integer then text", "\\1\\2\\A\\I\\3\\4\\A\\A\\0", {8, 5, 2, 6, 4}},
      // Dates by the real day: 2000 after 1999, 1994 first.
      {"date", "\\7\\6\\A\\D\\0", {4, 2, 8, 6, 5}},
      // The same dates as text put 2000 first.
      {"date as text", "\\7\\6\\A\\A\\0", {5, 4, 2, 8, 6}},
      {"text descending", "\\3\\4\\D\\A\\0", {2, 6, 5, 4, 8}},
      // Both descending: status 3 first, then the latest real day, equal days in file order.
      {"integer and date descending", "\\1\\2\\D\\I\\7\\6\\D\\D\\0", {4, 5, 6, 2, 8}},
      {"no keys: file order", "\\0", {2, 4, 5, 6, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int code = -1, count = -1;
    EXPECT_EQ(Sort(c.keys, kStatusTwoToThree, code, count), c.order);
    EXPECT_EQ(code, sort_code::kOk);
    EXPECT_EQ(count, 6);  // records 2 to 6 of the tag file
    EXPECT_EQ(firstTag, 5);
  }
}

TEST_F(SortKitTest, NothingSelectedCountsZero) {
  for (const std::vector<std::string>& records :
       {std::vector<std::string>{Record(2, "", "")}, {Record(7, "", ""), Record(1, "OPEN", "940601")}}) {
    WriteRecords(records);
    int code = -1, count = -1;
    EXPECT_TRUE(Sort("\\1\\2\\A\\I\\0", kStatusTwoToThree, code, count).empty());
    EXPECT_EQ(code, sort_code::kOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(firstTag, 0);
  }
  // Without a selection every record after the header is sorted.
  WriteRecords({Record(2, "", ""), Record(1, "B", ""), Record(9, "A", "")});
  int code = -1, count = -1;
  EXPECT_EQ(Sort("\\3\\4\\A\\A\\0", "\\N", code, count), (std::vector<int>{3, 2}));
  EXPECT_EQ(count, 3);
}

TEST_F(SortKitTest, RefusesCommandsItCannotParse) {
  WriteRecords({Record(2, "", ""), Record(2, "A", "")});
  const std::string head = "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0";
  const char* kBad[] = {
      "",
      "8\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\0\\N",     // not a sort into tags
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\0\\N\\N\\0\\0\\N",      // record length 0
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\X\\N\\0\\0\\N",     // a flag that is not Y or N
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\1\\2\\A\\I",  // keys not ended
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\1\\3\\A\\I\\0\\N",  // an integer of 3 bytes
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\11\\4\\A\\A\\0\\N",  // past the record's end
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\1\\2\\X\\I\\0\\N",  // an unknown order
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\0\\Y\\D\\1\\2\\I\\Z\\2\\0",  // an unknown test
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\0\\Y\\D\\1\\2\\I\\L\\x\\0",  // not a number
      "7\\1\\0\\0\\C:DATA.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\0\\N\\extra",  // something after the end
  };
  for (const char* command : kBad) {
    SCOPED_TRACE(command);
    int code = -1, count = -1;
    kit->Sort(command, code, count);
    EXPECT_EQ(code, sort_code::kBadCommand);
    EXPECT_EQ(count, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/TAGS.1"));
  // The same command is good once it is whole.
  int code = -1, count = -1;
  kit->Sort(head + "\\0\\N", code, count);
  EXPECT_EQ(code, sort_code::kOk);
}

TEST_F(SortKitTest, PathsMayHoldBackslashesWhenQuoted) {
  std::filesystem::create_directory(dir + "/SUB");
  std::ofstream(dir + "/SUB/DATA.MAS", std::ios::binary) << Record(2, "", "") << Record(2, "B", "")
                                                        << Record(2, "A", "");
  int code = -1, count = -1;
  kit->Sort("7\\1\\0\\0\\C:SUB\x10\\DATA.MAS\\C:SUB\x10\\TAGS.1\\1\\12\\N\\N\\0\\3\\4\\A\\A\\0\\N", code, count);
  EXPECT_EQ(code, sort_code::kOk);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(std::filesystem::exists(dir + "/SUB/TAGS.1"));
}

TEST_F(SortKitTest, MissingFileAndFullDiskHaveTheirCodes) {
  int code = -1, count = -1;
  kit->Sort("7\\1\\0\\0\\C:NONE.MAS\\C:TAGS.1\\1\\12\\N\\N\\0\\0\\N", code, count);
  EXPECT_EQ(code, sort_code::kInputMissing);
  EXPECT_EQ(count, 0);
  WriteRecords({Record(2, "", ""), Record(2, "A", "")});
  // A device without room stands in for a full disk; it is written to, never removed.
  SortKit direct(nullptr);
  direct.Sort("7\\1\\0\\0\\" + dir + "/DATA.MAS\\/dev/full\\1\\12\\N\\N\\0\\0\\N", code, count);
  EXPECT_EQ(code, sort_code::kDiskFull);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace tk
