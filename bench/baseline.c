/* The least a program can do for lianxi's dialogue: the same menu, the same reads. */
#include <stdio.h>

static const char menu[] =
    "\n(请先登陆)MENU(以下运算均是10道)\n\n"
    " |      1、加法运算             |\n\n"
    " |      2、减法运算             |\n\n"
    " |      3、乘法运算             | \n\n"
    " |      4、除法运算             |\n\n"
    " |      5、 猜数                |\n\n"
    " |      6、 获取当前时间        |\n\n"
    " |      7、 猜拳                |\n\n"
    " |      8、 退出                |\n\n"
    "=============MENU=============\n\n"
    "请登陆后输入您的选择1-8：\n";

int main(void)
{
    /* A line longer than 63 bytes stays partly unread, and the next fgets takes up the rest as if
       it were another line. */
    char line[64];
    fputs(menu, stdout);
    fputs("登陆:\n请输入您的用户名: ", stdout);
    /* The prompt ends without a line break, so it must be flushed before the read blocks. */
    fflush(stdout);
    for (int i = 0; i < 3; ++i)
        if (!fgets(line, sizeof line, stdin))
            return 1;
    fputs("您的用户名,验证码和密码输入正确,请输入:\n", stdout);
    for (;;) {
        int choice;
        fputs(menu, stdout);
        fflush(stdout);
        /* Letters give 0 and end of input gives EOF; either ends the program with status 0. */
        if (scanf("%d", &choice) != 1)
            return 0;
        fputs(choice == 8 ? "\n退出成功! \n" : "输入无效", stdout);
        fputs("\n\n按任意键继续......\n", stdout);
        if (choice == 8)
            return 0;
    }
}
