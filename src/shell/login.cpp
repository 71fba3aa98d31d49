#include "shell/login.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"

namespace {

// What was typed, decoded from the console's encoding, against the setting.
bool typed_is(const text_field& typed, std::string_view expected)
{
    std::string text;
    return from_console(typed, text) && text == expected;
}

bool typed_password_is(const text_field& typed, const password_hash& expected)
{
    std::string text;
    return from_console(typed, text) && check_password(text, expected);
}

}  // namespace

bool login(const login_settings& settings)
{
    int attempts_left = 3;
    for (;;) {
        text_field user;
        text_field password;
        text_field code;
        text_field entered_code;

        write("登陆:\n请输入您的用户名: ");
        bool user_read = read_field(user);
        write("请输入密码:  ");
        bool password_read = read_hidden_field(password);

        for (int i = 0; i < 4; ++i)
            code[i] = static_cast<char>(std::rand() % 26 + 97);
        code[4] = '\0';
        write("生成验证码为:%s", code);
        write("请输入验证码:");
        bool code_read = read_field(entered_code);

        // All three are checked once all three are in; the password is hashed whatever the
        // rest was, so the time taken tells nothing.
        bool user_ok = user_read && typed_is(user, settings.user);
        bool password_ok = password_read && typed_password_is(password, settings.password);
        bool code_ok = code_read && std::strcmp(entered_code, code) == 0;
        if (user_ok && password_ok && code_ok) {
            write_line("您的用户名,验证码和密码输入正确,请输入:");
            return true;
        }
        --attempts_left;
        write("您的用户名输入不正确,你还有%d次机会\n", {attempts_left});
        if (attempts_left == 0) {
            write("您的用户名和密码输入不正确，您的3次机会已经用完");
            return false;
        }
    }
}
