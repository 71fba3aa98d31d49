/*
 * Plays rounds of guessing a drawn number, each ending at a hit or after ten misses, and asks
 * after each round whether to go on.
 */
#include "console/console.h"
#include "games/games.h"

void guess()
{
    int again = 0;
    while (again != -1) {
        seed();
        int target = draw(1000);
        for (int tries = 0; tries < 10; ++tries) {
            write("请输入");
            int guessed = read_int();
            if (guessed == target) {
                write_line("你猜对了!");
                break;
            }
            // Guesses left after this miss: 9 after the first, 0 after the tenth.
            write("猜错了，还有%d机会", {9 - tries});
            write_line(guessed > target ? "猜大了" : "猜小了");
        }
        write("是否结束,输入-1结束,输入任意数继续猜数: ");
        again = read_int();
    }
}
