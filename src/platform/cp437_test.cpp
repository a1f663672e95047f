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

TEST(Cp437, UpperCaseGivesTheCapitalsTheCodePageHolds) {
  struct Case { uint8_t code, upper; };
  const Case cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
      {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}, {0x9A, 0x9A},
      // No capital in the code page: kept as typed.
      {0x83, 0x83}, {0x85, 0x85}, {0x88, 0x88}, {0x8B, 0x8B}, {0x93, 0x93}, {0x96, 0x96}, {0x98, 0x98},
      {0xA0, 0xA0}, {0xA1, 0xA1}, {0xA2, 0xA2}, {0xA3, 0xA3}, {0xE1, 0xE1},
      // Signs and symbols stay as they are.
      {0x9C, 0x9C}, {0xE5, 0xE5}, {0xC9, 0xC9}, {0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(c.code));
    EXPECT_EQ(Cp437UpperCase(c.code), c.upper);
  }
}

TEST(Cp437, EveryLetterHasItsPlainLetter) {
  // The letters among codes 128-255 and the plain letter each is written with.
  const std::string letters = "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜáíóúñÑß";
  const std::string plain = "CUEAAAACEEEIIIAAEAAOOOUUYOUAIOUNNS";
  std::string found, bases;
  for (int code = 128; code < 256; ++code) {
    const char base = Cp437BaseLetter(static_cast<uint8_t>(code));
    if (base == 0) continue;
    AppendUtf8(found, Cp437ToUnicode(static_cast<uint8_t>(code)));
    bases += base;
  }
  EXPECT_EQ(found, letters);
  EXPECT_EQ(bases, plain);
  EXPECT_EQ(Cp437BaseLetter('q'), 'Q');
  EXPECT_EQ(Cp437BaseLetter('Q'), 'Q');
  for (uint8_t none : {uint8_t{'1'}, uint8_t{' '}, uint8_t{'\''}, uint8_t{0x9F}, uint8_t{0xE0}, uint8_t{0xFF}})
    EXPECT_EQ(Cp437BaseLetter(none), 0) << int(none);
}

TEST(Cp437, Utf8IsDecodedCharacterByCharacter) {
  struct Case { const char* utf8; bool ok; char32_t character; size_t length; };
  const Case cases[] = {
      {"A", true, U'A', 1},           {"\xC3\xBC", true, 0xFC, 2},       {"\xE2\x95\x94", true, 0x2554, 3},
      {"\xF0\x9F\x98\x80", true, 0x1F600, 4}, {"\xC3", false, 0, 1},     {"\xC3(", false, 0, 1},
      {"\x80", false, 0, 1},          {"\xC0\xAF", false, 0, 1},          {"\xED\xA0\x80", false, 0, 1},
      {"\xF4\x90\x80\x80", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    char32_t character = 0;
    size_t length = 0;
    EXPECT_EQ(DecodeUtf8(c.utf8, 0, character, length), c.ok);
    EXPECT_EQ(length, c.length);
    if (c.ok) EXPECT_EQ(character, c.character);
  }
}

TEST(Cp437, HostTextIsShownInTheCodePageWithoutMojibake) {
  struct Case { const char* host; size_t most; const char* shown; };
  const Case cases[] = {
      {"abc", 20, "abc"},
      {"M\xC3\xBCller", 20, "M\x81ller"},   // ü as the screen and the messages hold it
      {"\xD9\xA3", 20, "?"},                // an Arabic-Indic digit three: no such character
      {"2\xFF", 20, "2?"},                   // a byte that is not UTF-8
      {"tab\there", 20, "tab?here"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\x82\x82..."},  // cut by characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(HostTextForMessage(c.host, c.most), c.shown);
  }
  // Shown on the host again, it reads as it was typed.
  EXPECT_EQ(Cp437ToUtf8(HostTextForMessage("Gr\xC3\xBC\xC3\x9F", 20)), "Grüß");
}

}  // namespace
}  // namespace tk
