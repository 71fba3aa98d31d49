/*
 * Implements the login's primitives on OpenSSL, turning its status codes into bool.
 */
#include "shell/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

bool pbkdf2_sha256(std::string_view password, std::string_view salt, int iterations, std::size_t length,
                   std::string& out)
{
    // OpenSSL writes straight into the string's buffer, so it must have its full length first.
    out.assign(length, '\0');
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), static_cast<int>(length),
                             reinterpret_cast<unsigned char*>(out.data())) == 1;
}

bool random_bytes(std::size_t length, std::string& out)
{
    out.assign(length, '\0');
    // RAND_bytes can also return -1, which would pass as true without the comparison with 1.
    return RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(length)) == 1;
}

bool same_bytes(std::string_view a, std::string_view b)
{
    // CRYPTO_memcmp reads a.size() bytes from both, so the lengths must be compared first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
