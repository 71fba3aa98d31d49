/*
 * Tests password hashing from the key derivation up to the stored text. Fixed expected values pin
 * the results, while round trips check that making, formatting, parsing and checking agree with
 * one another. The malformed cases hold the parser to its strict form, and base64 is tested on its
 * own at the end.
 */
#include "shell/password.h"

#include <gtest/gtest.h>

#include "shell/crypto.h"

namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // unsigned char keeps bytes from 0x80 up from becoming negative indexes.
    for (unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// Made by an independent PBKDF2 implementation: password "123", salt bytes 0 to 15.
constexpr const char* stored_123 =
    "$pbkdf2-sha256$i=1000$AAECAwQFBgcICQoLDA0ODw$beg4K2OZVU5imHlhoVQdK0T3o3n17TifE3QgzhO7CCw";

TEST(Pbkdf2, KnownVector)
{
    std::string out;
    // 64 bytes are two SHA-256 outputs, so the joining of blocks is covered too.
    ASSERT_TRUE(pbkdf2_sha256("passwd", "salt", 1, 64, out));
    EXPECT_EQ(hex(out),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(PasswordHash, ChecksOnlyTheExactPassword)
{
    password_hash stored;
    ASSERT_TRUE(parse_password_hash(stored_123, stored));
    EXPECT_EQ(stored.iterations, 1000);
    EXPECT_TRUE(check_password("123", stored));
    // Neighbours of 123: a character changed, added or missing, and spaces, which must not be
    // trimmed.
    for (const char* wrong : {"124", "123 ", " 123", "", "1234", "12"})
        EXPECT_FALSE(check_password(wrong, stored)) << wrong;
}

TEST(PasswordHash, MadeHashRoundTrips)
{
    password_hash made;
    ASSERT_TRUE(make_password_hash("秘密 pass", min_iterations, made));
    password_hash parsed;
    ASSERT_TRUE(parse_password_hash(format_password_hash(made), parsed));
    EXPECT_TRUE(check_password("秘密 pass", parsed));
    EXPECT_FALSE(check_password("秘密 Pass", parsed));

    password_hash other;
    ASSERT_TRUE(make_password_hash("秘密 pass", min_iterations, other));
    EXPECT_NE(made.salt, other.salt) << "every hash gets a fresh salt";
}

TEST(PasswordHash, RejectsMalformed)
{
    const char* salt = "AAECAwQFBgcICQoLDA0ODw";
    const char* hash = "beg4K2OZVU5imHlhoVQdK0T3o3n17TifE3QgzhO7CCw";
    auto with = [](std::string iterations, std::string s, std::string h) {
        return "$pbkdf2-sha256$i=" + iterations + "$" + s + "$" + h;
    };
    // The with cases change one part of an otherwise valid text. 999 and 2147483648 lie just
    // outside the accepted counts. In the stray-bits salt the last character is x (110001) instead
    // of w (110000), which sets one of the four bits left over after 16 bytes.
    const std::string cases[] = {
        "",
        "123",
        "$pbkdf2-sha1$i=1000$" + std::string(salt) + "$" + hash,
        with("999", salt, hash),
        with("01000", salt, hash),
        with("", salt, hash),
        with("1e4", salt, hash),
        with("2147483648", salt, hash),
        with("1000", "AAECAwQFBgcICQoLDA0O", hash),          // 15-byte salt
        with("1000", salt, "beg4K2OZVU5imHlhoVQdK0T3o3n17TifE3QgzhO7"),  // short hash
        with("1000", salt, std::string(hash) + "="),         // padding
        with("1000", "AAECAwQFBgcICQoLDA0ODx", hash),        // stray bits
        with("1000", salt, std::string(hash) + "$"),
        with("1000", "AAECAwQFBgcICQoLDA0OD!", hash),
        "$pbkdf2-sha256$i=1000$" + std::string(salt),
    };
    for (const std::string& text : cases) {
        password_hash parsed;
        EXPECT_FALSE(parse_password_hash(text, parsed)) << text;
    }
}

TEST(Base64, RoundTripsEveryLength)
{
    std::string bytes;
    // Lengths 0 to 7 cover the three remainders modulo 3, which leave 0, 2 or 4 bits for the last
    // character.
    for (int length = 0; length < 8; ++length) {
        std::string decoded;
        ASSERT_TRUE(base64_decode(base64_encode(bytes), decoded));
        EXPECT_EQ(decoded, bytes);
        bytes += static_cast<char>(0xf0 + length);
    }
    // The 16 bits split into 63, 63 and 1110, which is padded to 111000 = 56, the character 4; no
    // = follows.
    EXPECT_EQ(base64_encode("\xff\xfe"), "//4");
}

}  // namespace
