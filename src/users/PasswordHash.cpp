/*
 * Turns passwords into stored strings of the form "pbkdf2-sha256$count$salt$hash", using
 * PBKDF2-HMAC-SHA256 with a random 16-byte salt, and checks a password by deriving again with the
 * stored salt and count. The iteration count for new hashes is module state, set by SetIterations
 * and restored by reset(). Derivations counts every derivation run, including the one
 * VerifyPasswordEvenly runs for stored values it cannot read.
 */
#include "users/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

#include "platform/runtime/Text.h"

namespace PasswordHash {
namespace {

constexpr int kDefaultIterations = 600000;
// A stored count above this is refused rather than run: a damaged file must not hang the log-on.
constexpr long kMaxIterations = 10000000;
constexpr std::size_t kSaltBytes = 16, kHashBytes = 32;
constexpr std::string_view kScheme = "pbkdf2-sha256";

int iterations = kDefaultIterations;
int derivations = 0;

// Lower-case hex, two characters per byte: the 16-byte salt gives 32 characters and the 32-byte
// hash gives 64.
std::string toHex(const unsigned char* bytes, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Accepts only lower-case digits, matching toHex. Upper-case letters or an odd length return
// false.
bool fromHex(std::string_view hex, std::vector<unsigned char>& out) {
  if (hex.size() % 2) return false;
  out.clear();
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int count) {
  ++derivations;
  // Stored hashes were all made of the password in this upper case: another would lock out every
  // user whose password holds a letter beyond Latin-1.
  const std::string upper = kv::UCaseLatin1(password);
  std::vector<unsigned char> hash(kHashBytes);
  // OpenSSL returns 1 on success; any other result throws instead of returning a partly filled
  // hash.
  if (PKCS5_PBKDF2_HMAC(upper.data(), static_cast<int>(upper.size()), salt.data(), static_cast<int>(salt.size()),
                        count, EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1)
    throw std::runtime_error("password hashing failed");
  return hash;
}

}  // namespace

std::string HashPassword(std::string_view password) {
  // An empty password gives an empty stored value, and VerifyPassword refuses empty passwords and
  // empty stored values.
  if (password.empty()) return {};
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) throw std::runtime_error("no random salt available");
  const auto hash = derive(password, salt, iterations);
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + toHex(salt.data(), salt.size()) + "$" +
         toHex(hash.data(), hash.size());
}

namespace {

// The salt, hash and iteration count of a stored value; false when it is empty or malformed.
bool parseStored(std::string_view stored, std::vector<unsigned char>& salt, std::vector<unsigned char>& expected,
                 long& count) {
  if (stored.empty()) return false;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t pos; (pos = stored.find('$', start)) != std::string_view::npos; start = pos + 1)
    parts.push_back(stored.substr(start, pos - start));
  parts.push_back(stored.substr(start));
  // At most nine digits, so the count fits in a long before the range check.
  if (parts.size() != 4 || parts[0] != kScheme || parts[1].empty() || parts[1].size() > 9) return false;
  count = 0;
  for (char c : parts[1]) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + (c - '0');
  }
  // Accepts a salt of any non-zero length, but the hash must be exactly 32 bytes, which the
  // fixed-length compare relies on.
  return count >= 1 && count <= kMaxIterations && fromHex(parts[2], salt) && !salt.empty() &&
         fromHex(parts[3], expected) && expected.size() == kHashBytes;
}

}  // namespace

bool VerifyPassword(std::string_view stored, std::string_view password) {
  if (password.empty()) return false;
  std::vector<unsigned char> salt, expected;
  long count = 0;
  if (!parseStored(stored, salt, expected, count)) return false;
  const auto actual = derive(password, salt, static_cast<int>(count));
  // CRYPTO_memcmp compares the bytes without stopping at the first difference.
  return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

bool VerifyPasswordEvenly(std::string_view stored, std::string_view password) {
  if (password.empty()) return false;
  std::vector<unsigned char> salt, expected;
  long count = 0;
  // A readable value is parsed a second time inside VerifyPassword. An unreadable one still costs
  // one derivation at the current count, so both paths take about as long.
  if (parseStored(stored, salt, expected, count)) return VerifyPassword(stored, password);
  derive(password, std::vector<unsigned char>(kSaltBytes, 0), iterations);
  return false;
}

int Derivations() { return derivations; }

int Iterations() { return iterations; }
// Counts below 1 are raised to 1; for example, SetIterations(0) stores 1.
void SetIterations(int n) { iterations = n < 1 ? 1 : n; }
void reset() { iterations = kDefaultIterations; }

}  // namespace PasswordHash
