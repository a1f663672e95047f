// Tests of the CSV texts: records read across quoted line ends with their line numbers,
// records that do not read skipped alone, quoted values cut to a readable length, and
// refusals held to a screenful.
#include "csv_text.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

// The records of a text as "line:field|field", or "line:! reason" for one that does not read.
std::vector<std::string> Records(const std::string& text) {
  CsvReader reader(text);
  std::vector<std::string> records, fields;
  bool readable = true;
  std::string reason;
  while (reader.Next(fields, readable, reason)) {
    std::string record = std::to_string(reader.Line()) + ":";
    if (!readable) {
      records.push_back(record + "! " + reason);
      continue;
    }
    for (size_t i = 0; i < fields.size(); ++i) record += (i ? "|" : "") + fields[i];
    records.push_back(record);
  }
  return records;
}

TEST(CsvReader, RecordsWithTheirLines) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> records;
  } cases[] = {
      {"CRLF, LF and a last line without an end", "a,b\r\nc\nd,,e", {"1:a|b", "2:c", "3:d||e"}},
      {"byte order mark and empty lines", "\xEF\xBB\xBFh\r\n\r\nx\r\n", {"1:h", "2:", "3:x"}},
      {"quotes, doubled quotes, commas, blanks around", " \"a,\"\"b\"\" \" ,c\n", {"1:a,\"b\" |c"}},
      {"a line end inside quotes", "\"two\r\nlines\",x\r\nnext\r\n", {"1:two\r\nlines|x", "3:next"}},
      {"text after a closing quote, then the next record",
       "\"a\"b,c\r\nd\r\n", {"1:! text after a closing quote", "2:d"}},
      {"a quote that is not closed takes the rest", "x\n\"open,\nmore\nlines\n",
       {"1:x", "2:! a quote that is not closed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Records(c.text), c.records);
  }
}

// Every code the counter stores comes back from its export as itself (code 0, shown as a
// blank, as the blank); the control range is written as the symbols the screen shows.
TEST(CsvText, EveryStoredCodeComesBackFromItsExport) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string stored(1, static_cast<char>(code));
    std::string back, reason;
    ASSERT_TRUE(ToCp437(FromCp437(stored), back, reason)) << reason;
    EXPECT_EQ(back, code == 0 ? " " : stored);
  }
  EXPECT_EQ(FromCp437("A\x01\x0D\x7F\x81"), "A\u263A\u266A\u2302\u00FC");
}

TEST(CsvText, QuotedValuesAreCutAndRefusalsHeldToAScreenful) {
  EXPECT_EQ(Quoted("SUITS"), "\"SUITS\"");
  const std::string long40(40, 'x');
  EXPECT_EQ(Quoted(long40), "\"" + long40 + "\"");
  EXPECT_EQ(Quoted(std::string(5000000, 'y')), "\"" + std::string(40, 'y') + "...\"");
  // A two-byte character across the cut is not split.
  EXPECT_EQ(Quoted(std::string(39, 'z') + "\xC3\xA9" + "tail"), "\"" + std::string(39, 'z') + "...\"");

  Refusals refusals;
  for (int i = 1; i <= 25; ++i) refusals.Add("line " + std::to_string(i));
  std::vector<std::string> lines = refusals.Lines();
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "line 1");
  EXPECT_EQ(lines[19], "line 20");
  EXPECT_EQ(lines[20], "... and 5 more refusals");
}

}  // namespace
}  // namespace tk
