/*
 * Turns passwords into salted PBKDF2 hashes, writes and reads their text form, and checks a typed
 * password against one. Making a hash draws a salt and derives from it; formatting encodes both in
 * base64; parsing reverses that under strict rules; checking derives again with the parsed salt
 * and iteration count. Nothing here keeps state between calls.
 */
#include "shell/password.h"

#include <climits>

#include "shell/crypto.h"

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view prefix = "$pbkdf2-sha256$i=";
constexpr std::size_t hash_length = 32;
constexpr std::size_t min_salt_length = 16;

int sextet(char c)
{
    std::size_t at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool parse_iterations(std::string_view digits, int& out)
{
    // Ten digits are enough for INT_MAX and cannot overflow long long. The ban on a leading zero
    // leaves one spelling for each count.
    if (digits.empty() || digits.size() > 10 || digits[0] == '0')
        return false;
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < min_iterations || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

std::string base64_encode(std::string_view bytes)
{
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char byte : bytes) {
        // Old bits may shift off the top; only the low count bits still matter.
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += alphabet[(bits >> count) & 63];
        }
    }
    // Pads the last bits with zeros on the right: the byte 0xff gives 63, then the remaining 11
    // becomes 110000, so the text is /w.
    if (count > 0)
        out += alphabet[(bits << (6 - count)) & 63];
    return out;
}

bool base64_decode(std::string_view text, std::string& bytes)
{
    bytes.clear();
    // One character beyond a group of four carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1)
        return false;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int value = sextet(c);
        if (value < 0)
            return false;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xff);
        }
    }
    // The bits left over must be zero, so that each byte string has one spelling.
    return (bits & ((1u << count) - 1)) == 0;
}

bool parse_password_hash(std::string_view text, password_hash& out)
{
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    std::size_t first = text.find('$');
    if (first == std::string_view::npos)
        return false;
    // A third $ would land in the hash part, where the base64 decoder refuses it.
    std::size_t second = text.find('$', first + 1);
    if (second == std::string_view::npos)
        return false;
    // Filled apart from out, which keeps its old value unless the whole text is accepted.
    password_hash parsed;
    if (!parse_iterations(text.substr(0, first), parsed.iterations) ||
        !base64_decode(text.substr(first + 1, second - first - 1), parsed.salt) ||
        !base64_decode(text.substr(second + 1), parsed.hash))
        return false;
    if (parsed.salt.size() < min_salt_length || parsed.hash.size() != hash_length)
        return false;
    out = std::move(parsed);
    return true;
}

std::string format_password_hash(const password_hash& hash)
{
    return std::string(prefix) + std::to_string(hash.iterations) + "$" + base64_encode(hash.salt) + "$" +
           base64_encode(hash.hash);
}

bool make_password_hash(std::string_view password, int iterations, password_hash& out)
{
    out.iterations = iterations;
    // The salt must be drawn before the hash is derived from it; on failure out is left partly
    // changed.
    return random_bytes(min_salt_length, out.salt) &&
           pbkdf2_sha256(password, out.salt, iterations, hash_length, out.hash);
}

bool check_password(std::string_view password, const password_hash& stored)
{
    std::string hash;
    return pbkdf2_sha256(password, stored.salt, stored.iterations, hash_length, hash) &&
           same_bytes(hash, stored.hash);
}
