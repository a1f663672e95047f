// Tests of the CP437 <-> Unicode mapping the terminal draws and reads keys with.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tk {
namespace {

// Checks the character table in both directions and the UTF-8 writer built on it. Utf8 turns one
// character into bytes so that results can be compared with plain literals; the tests then go from
// sample glyphs to a full round trip, characters without a code, encoding lengths and whole
// strings.
std::string Utf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

TEST(Cp437, ShowsTheGlyphsOfThePcScreen) {
  struct Case { uint8_t code; const char* utf8; };
  const Case cases[] = {
      {0x00, " "},      {0x01, "☺"}, {0x03, "♥"}, {0x0F, "☼"}, {0x10, "►"}, {0x18, "↑"},
      {0x1F, "▼"},      {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"},
      {0x9C, "£"},      {0x9E, "₧"}, {0xA8, "¿"}, {0xB0, "░"}, {0xB3, "│"}, {0xBA, "║"},
      {0xBB, "╗"},      {0xBC, "╝"}, {0xC0, "└"}, {0xC4, "─"}, {0xC5, "┼"}, {0xC8, "╚"},
      {0xC9, "╔"},      {0xCD, "═"}, {0xCE, "╬"}, {0xDA, "┌"}, {0xD9, "┘"}, {0xDB, "█"},
      {0xDF, "▀"},      {0xE1, "ß"}, {0xE3, "π"}, {0xF8, "°"}, {0xFB, "√"}, {0xFE, "■"},
      {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    // The cast to int is needed because a uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(c.code));
    EXPECT_EQ(Utf8(Cp437ToUnicode(c.code)), c.utf8);
  }
}

TEST(Cp437, EveryCodeHasItsOwnCharacterAndMapsBack) {
  // Code 0 shares the blank with code 32; every other code is distinct and found again
  // when the same character is typed.
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    char32_t u = Cp437ToUnicode(static_cast<uint8_t>(code));
    // The insertion reports false for a character already seen, which would make the way back
    // ambiguous.
    EXPECT_TRUE(seen.insert(u).second);
    EXPECT_EQ(UnicodeToCp437(u), code);
  }
  // Code 0 is left out of the search, so a blank must come back as 32.
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
}

TEST(Cp437, TypedCharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t u : {U'€', U'ł', U'\u4E2D', U'\U0001F600'}) {
    SCOPED_TRACE(static_cast<uint32_t>(u));
    EXPECT_EQ(UnicodeToCp437(u), -1);
  }
}

TEST(Cp437, Utf8EncodingCoversAllLengths) {
  struct Case { char32_t c; const char* utf8; };
  // One sample for each length of one to four bytes: 0xE9 splits into 0xC0 | 3 and 0x80 | 0x29,
  // giving C3 A9. The last, 0xD800, is a lone surrogate and comes out as U+FFFD.
  const Case cases[] = {{U'A', "A"}, {0xE9, "\xC3\xA9"}, {0x2554, "\xE2\x95\x94"},
                        {0x1F600, "\xF0\x9F\x98\x80"}, {0xD800, "\xEF\xBF\xBD"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.c));
    EXPECT_EQ(Utf8(c.c), c.utf8);
  }
}

TEST(Cp437, HostMessagesKeepLineBreaksAndConvertTheRest) {
  // The literal is split after \x9C because a hex escape would otherwise take in the digit 5.
  EXPECT_EQ(Cp437ToUtf8("Price \x9C" "5\n\xC9\xCD\xBB\t"), "Price £5\n╔═╗\t");
}

}  // namespace
}  // namespace tk
