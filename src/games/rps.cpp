#include "console/console.h"
#include "games/games.h"

namespace {

constexpr int scissors = 1;
constexpr int rock = 2;
constexpr int paper = 3;

bool player_wins(int player, int computer)
{
    return (player == scissors && computer == paper) || (player == rock && computer == scissors) ||
           (player == paper && computer == rock);
}

}  // namespace

void rps()
{
    for (int round = 0; round < 10; ++round) {
        write_line("石头剪刀布\n1=剪刀2=石头3=布\n请输入");
        int player = read_int();
        // Seeded from the clock in every round, after the answer: two answers in the same
        // second meet the same hand.
        seed();
        int computer = draw(3);
        write("%d", {computer});
        if (player == computer)
            write_line("平局");
        else if (player_wins(player, computer))
            write_line("玩家赢");
        else
            write_line("电脑赢");
    }
}
