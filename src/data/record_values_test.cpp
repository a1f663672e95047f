// Tests of the record-value codec: hostile texts survive, a record that does not fit is
// refused without writing, and unwritten or short records read as blank values.
#include "data/record_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "context/program_context.h"
#include "station/data_files.h"

namespace tk {
namespace {

// Checks the codec in memory first and then through a real file in a temporary directory. The
// plain tests run tables of texts or raw bytes through EncodeRecordValues and DecodeRecordValues
// and compare the resulting lists, with SCOPED_TRACE telling which row failed. The RecordValueFile
// tests start with file 13 open on 48-byte records, write by record number, and compare both the
// values read back and the raw bytes on disk.
RecordValues Values(std::vector<std::string> texts) { return RecordValues{std::move(texts)}; }

// Brackets mark where each text ends, so blanks and empty texts show in a failure message: "A" and
// "" come out as [A][].
std::string Shown(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += "[" + t + "]";
  return out;
}

TEST(RecordValues, HostileTextsSurviveTheRoundTrip) {
  // The rows {""} and {} must stay apart: one empty value is written as two quotes, no values as
  // blanks alone.
  const std::vector<std::vector<std::string>> kRecords = {
      {"A,B", "say \"hi\", then", "C:\\SHOP\\", "  leading", "trailing  ", "", "end"},
      {"\"", ",", "\"\"\"", "\\\"", "\\", "a\\\"b,\"c"},
      {"", "", ""},
      {""},
      {},
      {"   "},
      {"\x01\xB0\xFE", std::string("nul\0inside", 10)},
      {" 1501", "-0.5", "12.35", "0"},
  };
  for (const auto& texts : kRecords) {
    SCOPED_TRACE(Shown(texts));
    std::string bytes, error;
    ASSERT_TRUE(EncodeRecordValues(Values(texts), 120, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), 120u);
    EXPECT_EQ(DecodeRecordValues(bytes).texts, texts);
  }
}

TEST(RecordValues, LayoutIsReadableText) {
  std::string bytes, error;
  ASSERT_TRUE(EncodeRecordValues(Values({"1", "SHIRTS", " 1501", "a \"b\""}), 40, bytes, error));
  // The four quoted values with their three commas take 3 + 8 + 7 + 9 + 3 = 30 bytes, which leaves
  // ten blanks in a record of 40.
  EXPECT_EQ(bytes, "\"1\",\"SHIRTS\",\" 1501\",\"a \"\"b\"\"\"" + std::string(10, ' '));
}

TEST(RecordValues, RefusesARecordThatDoesNotFit) {
  struct Case {
    std::vector<std::string> texts;
    int length;
    bool fits;
  };
  // The first six rows pair an exact size with one byte less: A and B take three bytes each and a
  // comma, so 7 fits and 6 does not. The 47 letters take 49 bytes with their quotes and miss 48 by
  // one.
  const Case kCases[] = {
      {{"ABC"}, 5, true},                 // "ABC" takes exactly five bytes
      {{"ABC"}, 4, false},
      {{"a\"b"}, 6, true},                // the doubled quote counts
      {{"a\"b"}, 5, false},
      {{"A", "B"}, 7, true},
      {{"A", "B"}, 6, false},
      {{}, 1, true},
      {{}, 0, false},                     // no record to write into
      {{std::string(47, 'x')}, 48, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Shown(c.texts) + " in " + std::to_string(c.length));
    // Starting with a known text shows whether a refusal touched the output.
    std::string bytes = "untouched", error;
    EXPECT_EQ(EncodeRecordValues(Values(c.texts), c.length, bytes, error), c.fits);
    if (c.fits) {
      EXPECT_EQ(bytes.size(), static_cast<size_t>(c.length));
      EXPECT_EQ(DecodeRecordValues(bytes).texts, c.texts);
    } else {
      EXPECT_EQ(bytes, "untouched");
      EXPECT_NE(error.find("record length " + std::to_string(c.length)), std::string::npos) << error;
    }
  }
}

TEST(RecordValues, UnwrittenOrShortRecordsReadAsBlankValues) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> texts;
  };
  // Rows with zero bytes give the string length explicitly, since a literal would otherwise end at
  // its first zero byte.
  const Case kCases[] = {
      {"zero filled", std::string(48, '\0'), {}},
      {"empty", "", {}},
      {"blank", std::string(48, ' '), {}},
      {"zero fill after the values", std::string("\"A\",\"B\"\0\0\0\0", 11), {"A", "B"}},
      {"cut inside a quoted value", "\"1\",\"SHI", {"1", "SHI"}},
      {"cut inside, zero filled", std::string("\"1\",\"SH\0\0\0", 10), {"1", "SH"}},
      {"cut after a comma", "\"1\",", {"1", ""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordValues values = DecodeRecordValues(c.bytes);
    EXPECT_EQ(values.texts, c.texts);
    // Every value past the last one held reads as blank, and as 0 for a number.
    int past = static_cast<int>(c.texts.size()) + 1;
    EXPECT_EQ(values.Text(past), "");
    EXPECT_TRUE(values.Number(past).IsZero());
    EXPECT_EQ(values.Integer(past + 10), 0);
  }
}

TEST(RecordValues, ReadsHandWrittenValues) {
  struct Case {
    const char* bytes;
    std::vector<std::string> texts;
  };
  // Blanks around a bare value are dropped, so " SHIRTS " gives SHIRTS. Text between a closing
  // quote and the comma is skipped, and two commas in a row hold an empty value.
  const Case kCases[] = {
      {"1, SHIRTS ,\"X\"   ", {"1", "SHIRTS", "X"}},
      {"\"A\"junk,\"B\"", {"A", "B"}},
      {"\"A\",,\"C\"", {"A", "", "C"}},
      {"  12.5,-3", {"12.5", "-3"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DecodeRecordValues(c.bytes).texts, c.texts);
  }
}

TEST(RecordValues, NumbersReadByValueAndNotANumberIsZero) {
  struct Case {
    const char* text;
    const char* number;
    int64_t integer;
  };
  // An exact half rounds away from zero, so 2.5 gives 3 and -0.5 gives -1, while 12.35 gives 12. A
  // text that is only partly a number, such as 12abc, counts as 0 and not as 12.
  constexpr Case kCases[] = {
      {" 1501", "1501", 1501}, {"12.35", "12.35", 12}, {"-0.5", "-0.5", -1}, {"2.5", "2.5", 3},
      {"abc", "0", 0},         {"", "0", 0},           {"12abc", "0", 0},    {"1.2.3", "0", 0},
      {"  0.0725 ", "0.0725", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    RecordValues values = Values({"first", c.text});
    EXPECT_EQ(values.Number(2).ToText(), c.number);
    EXPECT_EQ(values.Integer(2), c.integer);
  }
}

TEST(RecordValues, SettersPlaceValuesByNumber) {
  RecordValues values;
  // Setting value 4 first makes a list of four. Values 2 and 1 then land inside it, the two Add
  // calls append values 5 and 6, and value 3 stays empty because nothing sets it.
  values.SetText(4, "SHIRTS");
  // FromParts takes digits and a power of ten: -5 and -1 make -0.5, and 1235 and -2 make 12.35.
  values.SetNumber(2, Decimal::FromParts(-5, -1));
  values.SetInteger(1, 20);
  values.AddNumber(Decimal::FromParts(1235, -2));
  values.AddInteger(-3);
  values.SetText(0, "ignored");
  EXPECT_EQ(values.texts, (std::vector<std::string>{"20", "-0.5", "", "SHIRTS", "12.35", "-3"}));

  std::string bytes, error;
  ASSERT_TRUE(EncodeRecordValues(values, 64, bytes, error)) << error;
  RecordValues back = DecodeRecordValues(bytes);
  EXPECT_EQ(back.Integer(1), 20);
  EXPECT_EQ(back.Number(2), Decimal::FromParts(-5, -1));
  EXPECT_EQ(back.Text(3), "");
  EXPECT_EQ(back.Text(4), "SHIRTS");
  EXPECT_EQ(back.Number(5), Decimal::FromParts(1235, -2));
  EXPECT_EQ(back.Integer(6), -3);
}

// A temporary shop directory with a context whose files seam points at it.
class RecordValueFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tkvalues.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    shop_ = pattern;
    files_ = std::make_unique<FileSystem>(shop_, HostSettings{});
    // The context gets a plain pointer while files_ keeps ownership. files_ is declared before
    // ctx_, so it outlives the context.
    ctx_.os.files = files_.get();
    ASSERT_TRUE(OpenRandomFile(ctx_, 13, "DEPT.DAT", kLength));
  }
  void TearDown() override {
    // The file is closed while its directory still exists.
    CloseAllDataFiles(ctx_);
    std::filesystem::remove_all(shop_);
  }
  // Reads through a stream of its own, so the tests compare what is in the file on disk and not
  // what the record routines report.
  std::string FileBytes() const {
    std::ifstream in(files_->HostPath("DEPT.DAT"), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  static constexpr int kLength = 48;
  std::string shop_;
  std::unique_ptr<FileSystem> files_;
  Context ctx_;
};

TEST_F(RecordValueFile, WritesAndReadsRecordsByNumber) {
  std::string error;
  ASSERT_TRUE(WriteRecordValues(ctx_, 13, 1, Values({"", "SHIRTS", "3", " 1501"}), error)) << error;
  ASSERT_TRUE(WriteRecordValues(ctx_, 13, 3, Values({"", "PANTS, \"LONG\"", "0", "0"}), error)) << error;
  // Writing record 3 extends the file over the unwritten record 2, giving 3 x 48 = 144 bytes.
  EXPECT_EQ(FileBytes().size(), 3u * kLength);
  EXPECT_EQ(ReadRecordValues(ctx_, 13, 1).Text(2), "SHIRTS");
  EXPECT_EQ(ReadRecordValues(ctx_, 13, 1).Integer(4), 1501);
  EXPECT_EQ(ReadRecordValues(ctx_, 13, 3).Text(2), "PANTS, \"LONG\"");
  // The record between, never written, and one past the end have no values.
  EXPECT_TRUE(ReadRecordValues(ctx_, 13, 2).texts.empty());
  EXPECT_TRUE(ReadRecordValues(ctx_, 13, 9).texts.empty());
}

TEST_F(RecordValueFile, RefusedRecordLeavesTheFileUnchanged) {
  std::string error;
  // Filling the records on both sides of record 2 would reveal a write that spills into a
  // neighbour.
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(WriteRecordValues(ctx_, 13, n, Values({"DEPT " + std::to_string(n)}), error)) << error;
  }
  std::string before = FileBytes();
  // The values take 2 + 32 + 3 + 22 bytes and three commas, 62 in all, because each of the ten
  // quotes is doubled.
  RecordValues tooLong = Values({"", std::string(30, 'N'), "1", std::string(10, '"')});
  EXPECT_FALSE(WriteRecordValues(ctx_, 13, 2, tooLong, error));
  EXPECT_NE(error.find("record length 48"), std::string::npos) << error;
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(ReadRecordValues(ctx_, 13, 2).Text(1), "DEPT 2");
  EXPECT_EQ(ReadRecordValues(ctx_, 13, 3).Text(1), "DEPT 3");
  // Past the end of the file, too, nothing is written.
  EXPECT_FALSE(WriteRecordValues(ctx_, 13, 5, tooLong, error));
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(RecordValueFile, FileNotOpenIsAnError) {
  std::string error;
  // The fixture opens only file 13. For file 4 a write reports an error, while a read just gives
  // no values.
  EXPECT_FALSE(WriteRecordValues(ctx_, 4, 1, Values({"A"}), error));
  EXPECT_EQ(error, "File 4 is not open");
  EXPECT_TRUE(ReadRecordValues(ctx_, 4, 1).texts.empty());
}

}  // namespace
}  // namespace tk
