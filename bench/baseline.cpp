// The same dialogue as baseline.c, in C++ and linked against the libraries lianxi uses
// (libstdc++ and libcrypto), so that loading them counts the same.
#include <openssl/crypto.h>

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view menu =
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

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main()
{
    // One call into libcrypto, so that the library is really loaded.
    if (OpenSSL_version_num() == 0)
        return 2;
    char line[64];
    put(menu);
    put("登陆:\n请输入您的用户名: ");
    std::fflush(stdout);
    for (int i = 0; i < 3; ++i)
        if (!std::fgets(line, sizeof line, stdin))
            return 1;
    put("您的用户名,验证码和密码输入正确,请输入:\n");
    for (;;) {
        int choice;
        put(menu);
        std::fflush(stdout);
        if (std::scanf("%d", &choice) != 1)
            return 0;
        put(choice == 8 ? "\n退出成功! \n" : "输入无效");
        put("\n\n按任意键继续......\n");
        if (choice == 8)
            return 0;
    }
}
