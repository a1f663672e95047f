// Manager password hashing with libsodium's Argon2id; parameters are fixed at the
// library's interactive limits so a stored hash always verifies the same way.
#include "data/manager_password.h"

#include <sodium.h>

#include <cstring>

#include "text/text_justify.h"
#include "ui/field_input.h"

namespace tk {

namespace {

// A stored hash takes 49 characters: 4 of prefix, 22 for the 16-byte salt, one "$" and 22 for the
// 16-byte hash. Larger sizes here lengthen the text and make older hashes fail to split.
constexpr const char* kHashPrefix = "$A2$";
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
constexpr size_t kHashBytes = 16;
constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// sodium_init runs once, on the first call; a failure is remembered for the rest of the run.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string ToBase64(const unsigned char* bytes, size_t length) {
  // The encoded length counts the closing zero byte, so 16 bytes ask for 23 characters and the
  // resize below leaves 22.
  std::string text(sodium_base64_ENCODED_LEN(length, kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, length, kBase64);
  text.resize(text.find('\0'));
  return text;
}

bool FromBase64(const std::string& text, unsigned char* bytes, size_t length) {
  size_t decoded = 0;
  // No characters are ignored and no end pointer is passed, so a foreign character or left-over
  // text fails; the length test refuses text that decodes to too few bytes.
  return sodium_base642bin(bytes, length, text.data(), text.size(), nullptr, &decoded, nullptr, kBase64) == 0 &&
         decoded == length;
}

// The limits are not recorded in the stored text, so changing them here would make every existing
// hash stop matching.
bool Derive(const std::string& password, const unsigned char* salt, unsigned char* hash) {
  return crypto_pwhash(hash, kHashBytes, password.data(), password.size(), salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                       crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

}  // namespace

std::string NormalizeManagerPassword(const std::string& typed) { return Trim(UpperCase(typed)); }

std::string HashManagerPassword(const std::string& normalized) {
  if (!SodiumReady()) return "";
  unsigned char salt[kSaltBytes];
  unsigned char hash[kHashBytes];
  // A new salt each time gives the same password a different text, so two stored hashes cannot be
  // compared directly.
  randombytes_buf(salt, sizeof salt);
  if (!Derive(normalized, salt, hash)) return "";
  return std::string(kHashPrefix) + ToBase64(salt, sizeof salt) + "$" + ToBase64(hash, sizeof hash);
}

bool IsHashedManagerPassword(const std::string& stored) { return stored.rfind(kHashPrefix, 0) == 0; }

namespace {

// The salt and hash of a stored hash; false when the text is not of that form.
bool SplitHash(const std::string& stored, unsigned char* salt, unsigned char* hash) {
  if (!IsHashedManagerPassword(stored)) return false;
  std::string rest = stored.substr(std::strlen(kHashPrefix));
  // "$" is not in the URL-safe alphabet, so the first one after the prefix ends the salt.
  // "$A2$abc$def" splits into "abc" and "def", and fails because "abc" decodes to 2 bytes, not 16.
  size_t dollar = rest.find('$');
  return dollar != std::string::npos && FromBase64(rest.substr(0, dollar), salt, kSaltBytes) &&
         FromBase64(rest.substr(dollar + 1), hash, kHashBytes);
}

}  // namespace

bool IsDamagedManagerHash(const std::string& stored) {
  unsigned char salt[kSaltBytes], hash[kHashBytes];
  // When libsodium cannot start the answer is false, so that failure is not reported as damage.
  return IsHashedManagerPassword(stored) && SodiumReady() && !SplitHash(stored, salt, hash);
}

bool IsTypeableManagerPassword(const std::string& text) {
  // Read as unsigned so that code page characters from 128 up do not turn negative.
  for (unsigned char c : text)
    if (!IsTextFieldCharacter(c)) return false;
  return true;
}

bool CheckManagerPassword(const std::string& typed, const std::string& stored) {
  if (!SodiumReady()) return false;
  std::string normalized = NormalizeManagerPassword(typed);
  // The prefix alone decides the path: a damaged hash is refused here and never compared as plain
  // text.
  if (IsHashedManagerPassword(stored)) {
    unsigned char salt[kSaltBytes], expected[kHashBytes], actual[kHashBytes];
    if (!SplitHash(stored, salt, expected) || !Derive(normalized, salt, actual)) return false;
    return sodium_memcmp(expected, actual, kHashBytes) == 0;
  }
  // A plain stored password is compared in the typed text's form, in constant time for its length.
  const std::string plain = NormalizeManagerPassword(stored);
  // The comparison below reads the same number of bytes from both texts, so the sizes must agree
  // first.
  if (normalized.size() != plain.size()) return false;
  return sodium_memcmp(normalized.data(), plain.data(), plain.size()) == 0;
}

}  // namespace tk
