// Tests of the ready-notice codec: ids, phones and moments, outbox lines that give back
// every byte, and the two sending forms with hostile field contents made harmless.
#include "data/ready_notice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tk {
namespace {

// Checks the codec largely from one well-formed notice, which the encoding tests copy and alter.
// Expected lines are written out in full, so a change in field order, escape spelling or JSON
// names shows up as a mismatch. The refusal cases cut and patch an encoded line by position, which
// relies on the values set here.
ReadyNotice Sample() {
  ReadyNotice n;
  n.id = "123456-1-1222260930";
  n.customerCode = "3426544OKB";
  n.customerName = "BEN OKAFOR";
  n.phone = "342-6544";
  n.ticketNumber = "123456";
  n.department = 1;
  n.departmentName = "DRY CLEANING";
  n.pieces = 3;
  n.balance = "23.85";
  n.location = "B7";
  n.moment = "2026-12-22 09:30";
  return n;
}

TEST(ReadyNotice, IdsPhonesAndMoments) {
  EXPECT_EQ(ReadyNoticeId("  1234", 0, "1222260930"), "1234-1-1222260930");
  EXPECT_EQ(ReadyNoticeId("123456", 9, "0101270800"), "123456-10-0101270800");
  struct Case {
    const char* code;
    const char* phone;
  };
  for (const Case& c : {Case{"3426544OKB", "342-6544"}, Case{"3426544", "342-6544"}, Case{"OKAFOR BEN", ""},
                        Case{"342654", ""}, Case{"0000000ABC", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(PhoneOfCustomerCode(c.code), c.phone);
  }
  EXPECT_EQ(MomentOfStamp("1222260930"), "2026-12-22 09:30");
  EXPECT_EQ(MomentOfStamp("0704991715"), "1999-07-04 17:15");
  EXPECT_EQ(MomentOfStamp("0101860000"), "1986-01-01 00:00");
  EXPECT_EQ(MomentOfStamp("0101790000"), "2079-01-01 00:00");
  // In turn: empty, two digits short, month 13, hour 24 with minute 60, and a letter among the
  // minutes.
  for (const char* bad : {"", "12222609", "1322260930", "1222262460", "12222609x0"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(MomentOfStamp(bad), "");
  }
}

TEST(ReadyNotice, OutboxLinesGiveBackEveryByte) {
  ReadyNotice n = Sample();
  n.customerName = std::string("O'BRIEN \"Q\"\t\\ $(rm -rf /)\n\x01\x7F\x81");
  // These four characters look like an escape themselves; the doubled backslash in the line keeps
  // them apart from one.
  n.location = "\\x41";
  const std::string line = EncodeOutboxLine(n);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // The byte 0x81 stays as it is, since only backslashes and codes below 0x20 or equal to 0x7F are
  // escaped.
  EXPECT_EQ(line, "R1\t123456-1-1222260930\t3426544OKB\tO'BRIEN \"Q\"\\t\\\\ $(rm -rf /)\\x0A\\x01\\x7F\x81\t342-6544\t"
                  "123456\t1\tDRY CLEANING\t3\t23.85\t\\\\x41\t2026-12-22 09:30");
  ReadyNotice back;
  ASSERT_TRUE(DecodeOutboxLine(line, back));
  EXPECT_EQ(back.customerName, n.customerName);
  EXPECT_EQ(back.location, n.location);
  EXPECT_EQ(back.department, 1);
  EXPECT_EQ(back.pieces, 3);
  EXPECT_EQ(NoticeTabLine(back), NoticeTabLine(n));
  EXPECT_EQ(NoticeIdOfLine(line), "123456-1-1222260930");
}

TEST(ReadyNotice, LinesThatAreNoNoticeAreRefused) {
  const std::string good = EncodeOutboxLine(Sample());
  struct Case {
    const char* why;
    std::string line;
  };
  // Searching from position 3 skips the tab after the tag, so the two escape cases replace the id
  // and keep the ten other fields: the field count is right and only the escape can cause the
  // refusal.
  const Case cases[] = {
      {"another tag", "R2" + good.substr(2)},
      {"a field missing", good.substr(0, good.rfind('\t'))},
      {"a field too many", good + "\tx"},
      {"a bad escape", "R1\tid\\q" + good.substr(good.find('\t', 3))},
      {"an escape cut short", "R1\tid\\x4" + good.substr(good.find('\t', 3))},
      {"pieces not a number", [&] {
         ReadyNotice n = Sample();
         std::string l = EncodeOutboxLine(n);
         // Pieces is the only field holding just 3, so the match between two tabs can hit no
         // other.
         return l.replace(l.find("\t3\t"), 3, "\tx\t");
       }()},
      {"no id", [&] {
         ReadyNotice n = Sample();
         // An empty id still encodes to all eleven fields, so the refusal comes from the id check
         // and not from the count.
         n.id.clear();
         return EncodeOutboxLine(n);
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ReadyNotice n;
    EXPECT_FALSE(DecodeOutboxLine(c.line, n));
    EXPECT_EQ(NoticeIdOfLine(c.line), "");
  }
}

TEST(ReadyNotice, SendingFormsKeepHostileTextsAsData) {
  ReadyNotice n = Sample();
  EXPECT_EQ(NoticeTabLine(n),
            "123456-1-1222260930\t3426544OKB\tBEN OKAFOR\t342-6544\t123456\t1\tDRY CLEANING\t3\t23.85\tB7\t"
            "2026-12-22 09:30\n");
  EXPECT_EQ(NoticeJsonLine(n),
            "{\"id\":\"123456-1-1222260930\",\"customer_code\":\"3426544OKB\",\"name\":\"BEN OKAFOR\","
            "\"phone\":\"342-6544\",\"ticket\":\"123456\",\"department\":1,\"department_name\":\"DRY CLEANING\","
            "\"pieces\":3,\"balance\":\"23.85\",\"location\":\"B7\",\"moment\":\"2026-12-22 09:30\"}\n");
  // Tabs, line ends and control codes inside a field: blanks in the tab form, escapes in JSON;
  // CP437 letters become UTF-8.
  n.customerName = std::string("A\tB\nC\rD\x01 \"q\" \\ $(x) \x81");
  const std::string tab = NoticeTabLine(n);
  // Code 0x01 and the blank after it give the two blanks behind D.
  EXPECT_EQ(tab, "123456-1-1222260930\t3426544OKB\tA B C D  \"q\" \\ $(x) \xC3\xBC\t342-6544\t123456\t1\t"
                 "DRY CLEANING\t3\t23.85\tB7\t2026-12-22 09:30\n");
  // Eleven fields need ten separators; an eleventh tab would mean that the one in the name got
  // through.
  EXPECT_EQ(std::count(tab.begin(), tab.end(), '\t'), 10);
  EXPECT_EQ(std::count(tab.begin(), tab.end(), '\n'), 1);
  const std::string json = NoticeJsonLine(n);
  EXPECT_NE(json.find("\"name\":\"A\\tB\\nC\\rD\\u0001 \\\"q\\\" \\\\ $(x) \xC3\xBC\""), std::string::npos) << json;
  EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 1);
}

}  // namespace
}  // namespace tk
