// User passwords as the profile store keeps them: a salted PBKDF2-HMAC-SHA256 hash of the
// password upper-cased (user passwords compare without regard to letter case), never the
// password itself. A stored value reads
//   pbkdf2-sha256$<iterations>$<salt, 32 hex digits>$<hash, 64 hex digits>
// and carries its own iteration count, so a value hashed with another count still verifies.
// Owns the iteration count used for new hashes.
#pragma once

#include <string>
#include <string_view>

namespace PasswordHash {

// The stored form of a password; "" for an empty password (which no log-on can match).
std::string HashPassword(std::string_view password);
// True when the password, upper-cased, hashes to the stored value; compared in constant time.
// An empty or malformed stored value matches nothing.
bool VerifyPassword(std::string_view stored, std::string_view password);
// As VerifyPassword, but an empty or malformed stored value (an unknown user's, a disabled one's)
// costs the work of a real one at the current count: how long a refusal takes tells nothing of
// why it was refused.
bool VerifyPasswordEvenly(std::string_view stored, std::string_view password);
// The hashings run so far (tests compare the work of two log-ons).
int Derivations();

// Iterations of new hashes (600,000 unless changed). Tests lower it to stay fast; a hash keeps
// the count it was made with.
int Iterations();
void SetIterations(int iterations);
void reset();

}  // namespace PasswordHash
