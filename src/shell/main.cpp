// lianxi: arithmetic drills, a guessing game, rock-paper-scissors and the time, behind a login.
#include <string>

#include "console/console.h"
#include "shell/login.h"
#include "shell/menu.h"
#include "shell/settings.h"

int main()
{
    console_start();

    // Settings first: when they are missing, nothing but the message is written.
    std::string file = login_file_path();
    login_settings settings;
    std::string error;
    if (file.empty()) {
        write_error("lianxi: 找不到登录文件的位置（HOME 未设置）；可用 LIANXI_LOGIN_FILE 指定");
        return 2;
    }
    if (!load_settings(file, settings, error)) {
        write_error("lianxi: " + error);
        return 2;
    }

    set_colours();
    set_title("一个实用的程序");
    menu();
    seed();
    if (!login(settings))
        console_exit(1);
    menu_loop();
    console_exit(0);
}
