// The few cryptographic primitives the login needs, from the platform's own library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// PBKDF2-HMAC-SHA256 of the password and salt; fills out with `length` bytes.
bool pbkdf2_sha256(std::string_view password, std::string_view salt, int iterations, std::size_t length,
                   std::string& out);
// Fills out with `length` bytes from the system's secure random source.
bool random_bytes(std::size_t length, std::string& out);
// Compares in time that does not depend on where the bytes differ.
bool same_bytes(std::string_view a, std::string_view b);
