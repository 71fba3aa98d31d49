/*
 * Checks the login settings parser on text held in memory, and the loader on a path that does not
 * exist. Accepted text must yield the user name and a password entry that check_password can
 * verify; refused text must give a message that starts with the file name and, where one line is
 * to blame, its number.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>

namespace {

// Matches the password "123", which AcceptsTheFormat verifies.
constexpr const char* good_hash =
    "$pbkdf2-sha256$i=1000$AAECAwQFBgcICQoLDA0ODw$beg4K2OZVU5imHlhoVQdK0T3o3n17TifE3QgzhO7CCw";

std::string file_with(const std::string& user_line, const std::string& password_line)
{
    return user_line + "\n" + password_line + "\n";
}

TEST(Settings, AcceptsTheFormat)
{
    // Covers a leading UTF-8 byte order mark, both kinds of line break, an empty line, indentation
    // and blanks or a tab around the equals sign.
    std::string text = "\xEF\xBB\xBF# made by hand\r\n"
                       "\r\n"
                       "   login_user\t=  10086  \r\n"
                       "  # another comment\n"
                       "login_password=" + std::string(good_hash);  // last line without a line break
    login_settings settings;
    std::string error;
    ASSERT_TRUE(parse_settings(text, "login.conf", settings, error)) << error;
    EXPECT_EQ(settings.user, "10086");
    EXPECT_TRUE(check_password("123", settings.password));
}

TEST(Settings, KeepsBlanksInsideTheUserName)
{
    login_settings settings;
    std::string error;
    ASSERT_TRUE(parse_settings(file_with("login_user = 小 明", std::string("login_password = ") + good_hash),
                               "f", settings, error));
    EXPECT_EQ(settings.user, "小 明");
}

TEST(Settings, ErrorsNameTheFileAndLine)
{
    const std::string password = std::string("login_password = ") + good_hash;
    struct {
        std::string text;
        std::string where;
    } cases[] = {
        {"login_user = 1\nlogin_user = 2\n" + password, "f:2:"},
        {"login_user = 1\nuser = 2\n" + password, "f:2:"},
        {"# comment\nlogin_user 10086\n" + password, "f:2:"},
        {file_with("login_user =", password), "f:1:"},
        {file_with("login_user = 1234567890123456", password), "f:1:"},
        {file_with("login_user = 1", "login_password = 123"), "f:2:"},
        {file_with("login_user = 1", "login_password = " + std::string(good_hash) + " extra"), "f:2:"},
        {file_with("login_user = 1", password) + password, "f:3:"},
        {"login_user = 1\n", "f: "},
        {password + "\n", "f: "},
        {"", "f: "},
    };
    for (const auto& c : cases) {
        // Fresh objects for each case keep an earlier message from satisfying a later check.
        login_settings settings;
        std::string error;
        EXPECT_FALSE(parse_settings(c.text, "f", settings, error)) << c.text;
        EXPECT_EQ(error.substr(0, c.where.size()), c.where) << c.text << "\n" << error;
    }
}

TEST(Settings, MissingFileIsAnError)
{
    login_settings settings;
    std::string error;
    EXPECT_FALSE(load_settings("/nonexistent/lianxi/login.conf", settings, error));
    EXPECT_NE(error.find("/nonexistent/lianxi/login.conf"), std::string::npos);
}

}  // namespace
