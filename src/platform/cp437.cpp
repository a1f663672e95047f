// Conversions between CP437 bytes and Unicode for the terminal backend and host messages,
// and the letters of the code page.
#include "platform/cp437.h"

namespace tk {

namespace {

// The accented small letters and their capitals, where the code page has both.
struct LetterCase {
  uint8_t small, capital;
};
constexpr LetterCase kCapitals[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},  // ü Ü, é É, ä Ä, å Å
    {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},  // ç Ç, æ Æ, ö Ö, ñ Ñ
};

// The plain letter of each accented letter of the code page, codes 80h-A5h ("." none);
// ß (E1h) is the one letter beyond them.
constexpr const char* kBaseLetters =
    "CUEAAAACEEEIIIAA"  // 80-8F: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EAAOOOUUYOU....."  // 90-9F: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "AIOUNN";           // A0-A5: á í ó ú ñ Ñ
constexpr uint8_t kFirstAccented = 0x80;
constexpr uint8_t kSharpS = 0xE1;

}  // namespace

int UnicodeToCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<int>(character);
  // Code 0 and code 32 both show as a blank; a typed blank is code 32, found above.
  for (int code = 1; code < 256; ++code)
    if (kCp437Unicode[code] == character) return code;
  return -1;
}

void AppendUtf8(std::string& out, char32_t character) {
  auto put = [&out](uint32_t byte) { out += static_cast<char>(byte); };
  uint32_t c = character;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char code : text) {
    if (code < 0x20 || code == 0x7F)
      out += static_cast<char>(code);
    else
      AppendUtf8(out, Cp437ToUnicode(code));
  }
  return out;
}

bool DecodeUtf8(std::string_view utf8, size_t at, char32_t& character, size_t& length) {
  length = 1;
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  const size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (size == 0 || at + size > utf8.size()) return false;
  char32_t c = size == 1 ? lead : lead & (0x7F >> size);
  for (size_t k = 1; k < size; ++k) {
    const unsigned char next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are no characters.
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[size] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  character = c;
  length = size;
  return true;
}

std::string HostTextForMessage(std::string_view utf8, size_t most) {
  std::string out;
  size_t shown = 0;
  for (size_t at = 0; at < utf8.size();) {
    if (shown == most) return out + "...";
    char32_t c = 0;
    size_t length = 1;
    const int code = DecodeUtf8(utf8, at, c, length) ? UnicodeToCp437(c) : -1;
    out += code >= 0x20 && code != 0x7F ? static_cast<char>(code) : '?';
    ++shown;
    at += length;
  }
  return out;
}

uint8_t Cp437UpperCase(uint8_t code) {
  if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - 'a' + 'A');
  for (const LetterCase& letter : kCapitals)
    if (letter.small == code) return letter.capital;
  return code;
}

char Cp437BaseLetter(uint8_t code) {
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
  if (code == kSharpS) return 'S';
  if (code < kFirstAccented || code >= kFirstAccented + std::char_traits<char>::length(kBaseLetters)) return 0;
  const char base = kBaseLetters[code - kFirstAccented];
  return base == '.' ? 0 : base;
}

}  // namespace tk
