// Key texts as the console gives them for the keys the programs name: ordinary keys as
// their decimal code, extended keys as "0" + the PC scan code.
#pragma once
#include <string>

namespace tk {

inline constexpr const char* kEsc = "27";
inline constexpr const char* kCr = "13";
inline constexpr const char* kTab = "9";
inline constexpr const char* kBackspace = "8";
inline constexpr const char* kSpace = "32";
inline constexpr const char* kPlus = "43";
inline constexpr const char* kHyphen = "45";
inline constexpr const char* kStar = "42";
inline constexpr const char* kUp = "072";
inline constexpr const char* kDown = "080";
inline constexpr const char* kLeft = "075";
inline constexpr const char* kRight = "077";
inline constexpr const char* kPgUp = "073";
inline constexpr const char* kPgDn = "081";
// A typed character that code page 437 has no code for: field input refuses it with the bell.
inline constexpr const char* kCharacterNotInCodePage = "-1";

// The key text of a typed Unicode character: its code in decimal for ASCII (control codes
// included), its CP437 code above, or kCharacterNotInCodePage.
std::string CharacterKeyText(char32_t character);

}  // namespace tk
