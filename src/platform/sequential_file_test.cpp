// Tests of sequential text files: how values are split and unquoted, numbers read from
// text, what the writer writes coming back unchanged, and fixed-record reads.
#include "platform/sequential_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/test_context.h"

namespace tk {
namespace {

// The loop ends because each ReadText takes at least one byte when AtEnd is false.
std::vector<std::string> ReadAll(const std::string& text) {
  SequentialReader in;
  in.OpenText(text, "T.MAS");
  std::vector<std::string> values;
  while (!in.AtEnd()) values.push_back(in.ReadText());
  return values;
}

TEST(SequentialReader, SplitsQuotesAndSkipsLeadingBlanks) {
  using V = std::vector<std::string>;
  // In "a,,b" the first read takes one comma, the second stops at once on the other and gives "",
  // and the third gives "b". Closing line ends add no empty value, because AtEnd looks past them.
  const struct {
    const char* name;
    std::string text;
    V values;
  } cases[] = {
      {"commas", "a,b,c", V{"a", "b", "c"}},
      {"line ends", "a\r\nb\nc\r\n", V{"a", "b", "c"}},
      {"leading blanks skipped", "  a,\t b", V{"a", "b"}},
      {"trailing blanks kept", "a ,b", V{"a ", "b"}},
      {"empty value between commas", "a,,b", V{"a", "", "b"}},
      {"quoted value holds commas", "\"x, y\",z", V{"x, y", "z"}},
      {"quoted value keeps its blanks", "\"  x  \"", V{"  x  "}},
      {"quoted empty value", "\"\",x", V{"", "x"}},
      {"text after a closing quote dropped", "\"q\"junk,next", V{"q", "next"}},
      {"unterminated quote runs to the end", "\"open", V{"open"}},
      {"blank lines skipped", "\r\n\r\na\r\n\r\n", V{"a"}},
      {"end-of-file mark ends the text", "a,b\x1a,c", V{"a", "b"}},
      {"characters kept as bytes", "caf\x82,\\x", V{"caf\x82", "\\x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.text), c.values);
  }
}

TEST(SequentialReader, ReadingPastTheEndEndsTheProgramNamingTheFile) {
  SequentialReader in;
  in.OpenText("1,2 \r\n  ", "OB3.MAS");
  EXPECT_EQ(in.ReadInteger(), 1);
  // The value read here is "2 " with its trailing blank; the numeric prefix stops at that blank.
  EXPECT_EQ(in.ReadInteger(), 2);
  // Two blanks are still unread at this point, yet they hold no value, so the reader counts as at
  // its end.
  EXPECT_TRUE(in.AtEnd());
  ProgramEnd end = RunUntilEnd([&] { in.ReadText(); });
  EXPECT_NE(end.exitStatus, -1);
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_NE(end.message.find("OB3.MAS"), std::string::npos) << end.message;
  // Reading on after the end stays an end, never a read outside the text.
  EXPECT_NE(RunUntilEnd([&] { in.ReadInteger(); }).exitStatus, -1);
}

// A quote never closed takes the rest of the text; nothing is left to read after it, and
// the bytes left (the bound the key tables hold their counts to) are none, not a wrapped
// count beyond the text.
TEST(SequentialReader, AQuoteNeverClosedEndsTheText) {
  SequentialReader in;
  in.OpenText("7,\"2 tables", "OB3.MAS");
  EXPECT_EQ(in.ReadText(), "7");
  // Reading "7" also took the comma; left are the opening quote and the eight bytes of "2 tables".
  EXPECT_EQ(in.BytesLeft(), 9u);
  EXPECT_EQ(in.ReadText(), "2 tables");
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_TRUE(in.AtEnd());
}

// Prefix and value are checked apart because they can differ in form: "-0" and "007" keep their
// sign and zeros as text but give 0 and 7. "1,5" stops at the comma here without the reader having
// split it.
TEST(SequentialReader, NumbersReadFromText) {
  const struct {
    std::string text;
    std::string prefix;
    long value;
  } cases[] = {
      {"12", "12", 12},         {"  12", "12", 12},       {"-12", "-12", -12},   {"+7", "+7", 7},
      {"12abc", "12", 12},      {"abc", "", 0},           {"", "", 0},           {"-", "", 0},
      {".", "", 0},             {"1.5", "1.5", 2},        {"-1.5", "-1.5", -2},  {"2.49", "2.49", 2},
      {".5", ".5", 1},          {"1.", "1.", 1},          {"1.2.3", "1.2", 1},   {"007", "007", 7},
      {"-0", "-0", 0},          {"12 34", "12", 12},      {"1,5", "1", 1},
  };
  for (const auto& c : cases) {
    // The apostrophes make leading blanks and the empty text visible in a failure message.
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(NumericPrefix(c.text), c.prefix);
    EXPECT_EQ(IntegerValueOf(c.text), c.value);
  }
}

TEST(SequentialWriter, ValuesComeBackAsWritten) {
  // The empty text, those starting with a blank or tab and the one with a comma need quotes to
  // survive. A trailing blank, an inner tab and a backslash come back without them.
  const std::vector<std::string> values = {
      "plain", "", " leading blank", "a,b", "trailing ", "tab\tinside", "\tleading tab", "back\\slash",
      "caf\x82", "0", "-"};
  SequentialWriter out;
  for (size_t i = 0; i < values.size(); ++i) {
    out.Value(values[i]);
    // Lines end after indexes 2, 5 and 8, so values meet both kinds of separator. "0" and "-" stay
    // on an open line, which -5 then joins.
    if (i % 3 == 2) out.EndLine();
  }
  out.Number(-5);
  out.EndLine();
  std::vector<std::string> expected = values;
  expected.push_back("-5");
  EXPECT_EQ(ReadAll(out.Text()), expected);
}

TEST(SequentialWriter, QuotesAndLineBreaksInsideAValueBecomeApostrophes) {
  SequentialWriter out;
  out.Value("say \"hi\"");
  // CR and LF are replaced one by one, hence two apostrophes between the words.
  out.Value("two\r\nlines");
  // A plain value last shows that the replaced bytes did not upset the splitting of what follows.
  out.Value("after");
  EXPECT_EQ(ReadAll(out.Text()), (std::vector<std::string>{"say 'hi'", "two''lines", "after"}));
}

TEST(SequentialWriter, LinesAreCommaSeparatedAndEndInCrLf) {
  SequentialWriter out;
  out.Number(2);
  out.Value("A B");
  out.EndLine();
  out.Value("x");
  out.EndLine();
  // The exact text is compared: the inner blank of "A B" brings no quotes, and "x" has no comma
  // before it because EndLine started a new line.
  EXPECT_EQ(out.Text(), "2,A B\r\nx\r\n");
}

TEST(SequentialFile, SavedFileOpensAgain) {
  TestContext t;
  SequentialWriter out;
  out.Value("one");
  // No EndLine follows, so the file ends right after the closing quote and the reader must manage
  // without a final line end.
  out.Value("two, three");
  std::string error;
  ASSERT_TRUE(out.Save(t.Path("S.TXT"), error)) << error;
  SequentialReader in;
  ASSERT_TRUE(in.Open(t.Path("S.TXT")));
  // The name is the last part of the path, not the whole host path.
  EXPECT_EQ(in.Name(), "S.TXT");
  EXPECT_EQ(in.ReadText(), "one");
  EXPECT_EQ(in.ReadText(), "two, three");
  EXPECT_TRUE(in.AtEnd());

  SequentialReader missing;
  EXPECT_FALSE(missing.Open(t.Path("NONE.TXT")));
  EXPECT_FALSE(out.Save(t.Path("no/such/dir/S.TXT"), error));
  EXPECT_NE(error.find("no/such/dir/S.TXT"), std::string::npos) << error;
}

TEST(ReadFixedRecord, RecordsByNumberAndZeroFilledPastTheEnd) {
  TestContext t;
  // Ten bytes in records of four make two full records and a third holding just "CC"; record 4
  // would start at byte 12, past the end.
  t.WriteFile("R.DAT", "AAAABBBBCC");
  // The strings with zero bytes are built with an explicit length, since a plain literal would
  // stop at the first zero.
  const struct {
    int record;
    bool ok;
    std::string bytes;
  } cases[] = {
      {1, true, "AAAA"},
      {2, true, "BBBB"},
      {3, true, std::string("CC\0\0", 4)},
      {4, true, std::string(4, '\0')},
      {0, false, std::string(4, '\0')},
      {-1, false, std::string(4, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Old content shows that the buffer is replaced even when the call returns false.
    std::string bytes = "stale";
    EXPECT_EQ(ReadFixedRecord(t.Path("R.DAT"), 4, c.record, bytes), c.ok);
    EXPECT_EQ(bytes, c.bytes);
  }
  std::string bytes;
  EXPECT_FALSE(ReadFixedRecord(t.Path("NONE.DAT"), 4, 1, bytes));
  // A missing file still leaves a record of the asked length, all zeros.
  EXPECT_EQ(bytes, std::string(4, '\0'));
}

}  // namespace
}  // namespace tk
