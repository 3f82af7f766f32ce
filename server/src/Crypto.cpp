#include "Crypto.h"

#include <array>
#include <sodium.h>
#include <stdexcept>

namespace vl::server::crypto {
namespace {

void ensureInit() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

std::string toHex(const unsigned char* data, size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, size);
    hex.pop_back();
    return hex;
}

} // namespace

std::string hashSecret(const std::string& secret, bool fast) {
    ensureInit();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    const auto ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str_alg(out.data(), secret.data(), secret.size(), ops, mem,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing");
    return std::string(out.data());
}

bool verifySecret(const std::string& hash, const std::string& secret) {
    ensureInit();
    return crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

std::string newToken() {
    ensureInit();
    std::array<unsigned char, 32> raw{};
    randombytes_buf(raw.data(), raw.size());
    return toHex(raw.data(), raw.size());
}

std::string tokenDigest(const std::string& token) {
    return digest(token);
}

std::string digest(const std::string& token) {
    ensureInit();
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return toHex(out.data(), out.size());
}

std::uint32_t uniform(std::uint32_t upper) {
    ensureInit();
    return randombytes_uniform(upper);
}

std::string randomDigits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s.push_back(static_cast<char>('0' + uniform(10)));
    return s;
}

std::string randomPassword(int length) {
    // No look-alike characters: the password is read off a terminal and typed by hand.
    static const std::string alphabet = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string s;
    for (int i = 0; i < length; ++i)
        s.push_back(alphabet[uniform(static_cast<std::uint32_t>(alphabet.size()))]);
    return s;
}

} // namespace vl::server::crypto
