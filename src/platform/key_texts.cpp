// Typed characters as key texts: the one mapping of the terminal backend and of the
// headless console's typed text.
#include "platform/key_texts.h"

#include "platform/cp437.h"

namespace tk {

std::string CharacterKeyText(char32_t character) {
  if (character < 0x80) return std::to_string(static_cast<int>(character));
  const int code = UnicodeToCp437(character);
  return code < 0 ? kCharacterNotInCodePage : std::to_string(code);
}

}  // namespace tk
