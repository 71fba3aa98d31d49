// lianxi-passwd: asks for the user name and the password, and writes the login file that
// lianxi reads. On a terminal the password is asked twice, without echo; otherwise two
// lines are read, the user name and then the password.
#include <string>

#include "console/console.h"
#include "shell/password.h"
#include "shell/save_file.h"
#include "shell/settings.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Reads one value and checks it; on failure the reason is written and false returned.
bool read_value(bool hidden, std::string& value)
{
    text_field field;
    bool fits = hidden ? read_hidden_field(field) : read_field(field);
    if (!fits || !from_console(field, value) || value.size() > max_field_bytes) {
        write_error("lianxi-passwd: 最多 15 个字节");
        return false;
    }
    if (value.empty()) {
        write_error("lianxi-passwd: 不能为空");
        return false;
    }
    if (blank(value.front()) || blank(value.back())) {
        write_error("lianxi-passwd: 开头和结尾不能是空格");
        return false;
    }
    return true;
}

}  // namespace

int main()
{
    console_start();
    std::string file = login_file_path();
    if (file.empty()) {
        write_error("lianxi-passwd: 找不到登录文件的位置（HOME 未设置）；可用 LIANXI_LOGIN_FILE 指定");
        return 2;
    }

    std::string user;
    std::string password;
    write("用户名: ");
    if (!read_value(false, user))
        console_exit(1);
    write("密码: ");
    if (!read_value(true, password))
        console_exit(1);
    if (input_is_terminal()) {
        std::string again;
        write("再输入一次密码: ");
        if (!read_value(true, again))
            console_exit(1);
        if (again != password) {
            write_error("lianxi-passwd: 两次输入的密码不一致");
            console_exit(1);
        }
    }

    password_hash hash;
    if (!make_password_hash(password, default_iterations, hash)) {
        write_error("lianxi-passwd: 系统没有提供随机数");
        console_exit(1);
    }
    std::string content = "# lianxi 的登录文件，由 lianxi-passwd 写下；密码只以散列保存。\n"
                          "login_user = " + user + "\n"
                          "login_password = " + format_password_hash(hash) + "\n";
    std::string error;
    if (!save_private_file(file, content, error)) {
        write_error("lianxi-passwd: 无法写入 " + error);
        console_exit(1);
    }
    write_line("登录信息已写入 " + file);
    console_exit(0);
}
