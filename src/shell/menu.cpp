/*
 * Shows the numbered menu and runs what the user picks. The loop prints the menu, reads a number
 * and uses it to index a table of announcements and functions, until the last entry ends it. The
 * printed text and the table are separate, so their numbers must be kept in step by hand.
 */
#include "shell/menu.h"

#include <string_view>

#include "clock/clock.h"
#include "console/console.h"
#include "drills/drills.h"
#include "games/games.h"

namespace {

struct menu_entry {
    std::string_view announcement;
    void (*run)();
};

constexpr menu_entry entries[] = {
    {"加法开始: ", add},
    {"减法开始: ", subtraction},
    {"乘法开始: ", multiplication},
    {"除法开始: ", division},
    {"开始猜数 ", guess},
    {"获取当前时间:", tim},
    {"开始猜拳", rps},
    {"\n退出成功! ", nullptr},
};

// Must equal the number of entries: it is also the upper bound that keeps the index choice - 1
// inside the table.
constexpr int quit_choice = 8;

}  // namespace

void menu()
{
    write_line("\n(请先登陆)MENU(以下运算均是10道)\n");
    write_line(" |      1、加法运算             |\n");
    write_line(" |      2、减法运算             |\n");
    write_line(" |      3、乘法运算             | \n");
    write_line(" |      4、除法运算             |\n");
    write_line(" |      5、 猜数                |\n");
    write_line(" |      6、 获取当前时间        |\n");
    write_line(" |      7、 猜拳                |\n");
    write_line(" |      8、 退出                |\n");
    write_line("=============MENU=============\n");
    write_line("请登陆后输入您的选择1-8：");
}

void menu_loop()
{
    for (;;) {
        menu();
        int choice = read_int();
        if (choice >= 1 && choice <= quit_choice) {
            const menu_entry& entry = entries[choice - 1];
            write_line(entry.announcement);
            // The quit entry has no function; the loop ends below, after the pause.
            if (entry.run != nullptr)
                entry.run();
        } else {
            write("输入无效");
        }
        pause_and_clear();
        if (choice == quit_choice)
            return;
    }
}
