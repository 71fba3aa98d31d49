/*
 * Runs a quiz of ten arithmetic questions, judging each answer as it comes and ending with the
 * score. One loop serves the four operations: the chosen constant supplies the question text, the
 * calculation and the reply to a wrong answer. The public functions only pick that constant, so a
 * change to the loop affects them all.
 */
#include "drills/drills.h"

#include <string_view>

#include "console/console.h"

namespace {

// The order of the numbers passed to write must match the %d places in these texts.
struct drill_kind {
    std::string_view question;  // takes the question number, a and b
    int (*answer)(int a, int b);
    std::string_view wrong;  // takes the correct value
};

constexpr std::string_view wrong_answer = "对不起，您答错了,正确答案是:%d\n";

constexpr drill_kind addition_drill{"第%d题:  %d+%d=?\n", [](int a, int b) { return a + b; }, wrong_answer};
constexpr drill_kind subtraction_drill{"第%d题:%d-%d=?\n", [](int a, int b) { return a - b; }, wrong_answer};
constexpr drill_kind multiplication_drill{"第%d题:%d*%d=?\n", [](int a, int b) { return a * b; }, wrong_answer};
// Integer division truncates toward zero; b is never 0.
constexpr drill_kind division_drill{"第%d题:%d/%d=?(输入整数部分)\n", [](int a, int b) { return a / b; },
                                    "对不起，您答错了,正确答案的整数部分是:%d\n"};

void drill(const drill_kind& kind)
{
    seed();
    int score = 0;
    for (int question = 1; question <= 10; ++question) {
        int a = draw(100);
        int b = draw(100);
        write(kind.question, {question, a, b});
        int answer = read_int();
        // For division, 7 and 2 give 3, and only 3 scores.
        int correct = kind.answer(a, b);
        if (answer == correct) {
            ++score;
            write("你的答案是:%d\n", {answer});
            write_line("恭喜您，答对了");
        } else {
            write(kind.wrong, {correct});
        }
    }
    write("本次测试,您总共答对%d题", {score});
}

}  // namespace

void add() { drill(addition_drill); }
void subtraction() { drill(subtraction_drill); }
void multiplication() { drill(multiplication_drill); }
void division() { drill(division_drill); }
