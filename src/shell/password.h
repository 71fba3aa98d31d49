// Stored passwords: "$pbkdf2-sha256$i=<iterations>$<salt>$<hash>", salt and hash in standard
// base64 without padding. The password itself is never stored.
#pragma once

#include <string>
#include <string_view>

struct password_hash {
    int iterations = 0;
    std::string salt;  // 16 bytes or more
    std::string hash;  // 32 bytes of PBKDF2-HMAC-SHA256
};

constexpr int min_iterations = 1000;
constexpr int default_iterations = 600000;

// Parses the stored form; false if it is malformed in any way.
bool parse_password_hash(std::string_view text, password_hash& out);
std::string format_password_hash(const password_hash& hash);

// Hashes the password with a fresh random salt; false if the system gives no randomness.
bool make_password_hash(std::string_view password, int iterations, password_hash& out);
// True when the password hashes to the stored hash.
bool check_password(std::string_view password, const password_hash& stored);

std::string base64_encode(std::string_view bytes);
// Standard alphabet, no padding, no stray bits; false on anything else.
bool base64_decode(std::string_view text, std::string& bytes);
