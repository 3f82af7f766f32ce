#pragma once

#include <cstdint>
#include <string>

namespace vl::server::crypto {

// argon2id string (salt and parameters included). fast selects the minimum cost, for tests.
std::string hashSecret(const std::string& secret, bool fast);
bool verifySecret(const std::string& hash, const std::string& secret);

// 256 random bits as 64 hex digits.
std::string newToken();
// What the database keeps of a token: BLAKE2b-256 as hex.
std::string tokenDigest(const std::string& token);
// BLAKE2b-256 of any text, as hex.
std::string digest(const std::string& text);

// Uniform in [0, upper).
std::uint32_t uniform(std::uint32_t upper);
std::string randomDigits(int count);
std::string randomPassword(int length);

} // namespace vl::server::crypto
