// The manager password as stored in "Ob2.Mas": a salted Argon2id hash in a compact text
// form that fits the 64-byte record ("$A2$" + salt + "$" + hash, URL-safe base64).
// A plain value written by hand is still accepted, compared in constant time, in the form a
// typed password is compared in.
#pragma once
#include <string>

namespace tk {

// The form a typed password is compared in: upper-cased, blanks trimmed.
std::string NormalizeManagerPassword(const std::string& typed);
// Stored form of a password (already normalized); empty on failure.
std::string HashManagerPassword(const std::string& normalized);
// Whether the stored value is a hash made by HashManagerPassword.
bool IsHashedManagerPassword(const std::string& stored);
// Whether the stored value has the hash form's prefix but not its salt and hash: no
// password can ever match it, so it is reported rather than taken as a plain value.
bool IsDamagedManagerHash(const std::string& stored);
// Whether a password of this text can be typed at the counter: its password field, a text
// field, takes the characters from the blank (32) to "}" (125) and the code page's own
// from 128 to 254 (such as é and Ü).
bool IsTypeableManagerPassword(const std::string& text);
// Whether a typed password matches the stored value: a hash, or a plain value compared
// upper-cased and trimmed as the typed text is.
bool CheckManagerPassword(const std::string& typed, const std::string& stored);

}  // namespace tk
