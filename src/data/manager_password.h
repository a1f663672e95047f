// The manager password as stored in "Ob2.Mas": a salted Argon2id hash in a compact text
// form that fits the 64-byte record ("$A2$" + salt + "$" + hash, URL-safe base64).
// A plain value written by hand is still accepted, compared in constant time.
#pragma once
#include <string>

namespace tk {

// The form a typed password is compared in: upper-cased, blanks trimmed.
std::string NormalizeManagerPassword(const std::string& typed);
// Stored form of a password (already normalized); empty on failure.
std::string HashManagerPassword(const std::string& normalized);
// Whether the stored value is a hash made by HashManagerPassword.
bool IsHashedManagerPassword(const std::string& stored);
// Whether a typed password matches the stored value (hash or plain).
bool CheckManagerPassword(const std::string& typed, const std::string& stored);

}  // namespace tk
