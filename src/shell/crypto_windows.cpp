/*
 * Implements the login's primitives on the Windows CNG library, turning its status codes, where 0
 * means success, into bool.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bcrypt.h>

#include "shell/crypto.h"

bool pbkdf2_sha256(std::string_view password, std::string_view salt, int iterations, std::size_t length,
                   std::string& out)
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // PBKDF2 uses the provider as its keyed hash, so it must be opened with the HMAC flag.
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return false;
    out.assign(length, '\0');
    std::string key(password);  // the API wants writable buffers
    std::string salt_copy(salt);
    NTSTATUS status = BCryptDeriveKeyPBKDF2(
        algorithm, reinterpret_cast<PUCHAR>(key.data()), static_cast<ULONG>(key.size()),
        reinterpret_cast<PUCHAR>(salt_copy.data()), static_cast<ULONG>(salt_copy.size()),
        static_cast<ULONGLONG>(iterations), reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(length), 0);
    // Wipes the password copy whether or not the derivation worked; unlike memset, this call is
    // not optimised away.
    SecureZeroMemory(key.data(), key.size());
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return status == 0;
}

bool random_bytes(std::size_t length, std::string& out)
{
    out.assign(length, '\0');
    // A null algorithm handle is accepted because the flag selects the system's preferred
    // generator.
    return BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(length),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

bool same_bytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all pairs: one mismatch leaves it nonzero for good, and there
    // is no early exit.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
