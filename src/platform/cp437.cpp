// Conversions between CP437 bytes and Unicode for the terminal backend and host messages.
#include "platform/cp437.h"

namespace tk {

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

}  // namespace tk
