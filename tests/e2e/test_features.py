"""The menu's features through pipes, answered as a person would: each question is read from
the output and answered from it."""

import glob
import os
import unittest

from harness import MENU, PAUSE, Session

DRILLS = [  # choice, announcement, question pattern, correct value, wrong-answer format
    (1, "加法开始: ", r"第(\d+)题:  (\d+)\+(\d+)=\?\n", lambda a, b: a + b,
     "对不起，您答错了,正确答案是:%d\n"),
    (2, "减法开始: ", r"第(\d+)题:(\d+)-(\d+)=\?\n", lambda a, b: a - b,
     "对不起，您答错了,正确答案是:%d\n"),
    (3, "乘法开始: ", r"第(\d+)题:(\d+)\*(\d+)=\?\n", lambda a, b: a * b,
     "对不起，您答错了,正确答案是:%d\n"),
    (4, "除法开始: ", r"第(\d+)题:(\d+)/(\d+)=\?\(输入整数部分\)\n", lambda a, b: a // b,
     "对不起，您答错了,正确答案的整数部分是:%d\n"),
]

ANSWERS = {  # which of the ten questions are answered right
    "all right": [True] * 10,
    "all wrong": [False] * 10,
    "every other": [q % 2 == 0 for q in range(10)],
}

FAKETIME = (glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + [None])[0]


class Features:
    locale = None

    def logged_in(self, **options):
        s = Session(locale=self.locale, **options)
        s.log_in()
        return s

    def test_drills_judge_every_answer_and_count_the_score(self):
        for choice, announcement, question, value, wrong in DRILLS:
            for pattern, rights in ANSWERS.items():
                with self.subTest(choice=choice, answers=pattern), self.logged_in() as s:
                    s.choose(choice)
                    s.expect(announcement + "\n")
                    for number, right in enumerate(rights, 1):
                        start = s.position
                        match = s.expect_re(question)
                        self.assertEqual(match.start(), start, "nothing between the verdict and the question")
                        q, a, b = (int(g) for g in match.groups())
                        self.assertEqual(q, number)
                        self.assertTrue(1 <= a <= 100 and 1 <= b <= 100, (a, b))
                        correct = value(a, b)
                        # A wrong answer: the negation where that differs, else one more.
                        answer = correct if right else (-correct if correct != 0 else correct + 1)
                        s.send(str(answer))
                        verdict = ("你的答案是:%d\n恭喜您，答对了\n" % answer) if right else wrong % correct
                        self.assertEqual(s.expect(verdict).start(), match.end())
                    s.expect("本次测试,您总共答对%d题" % sum(rights) + PAUSE + MENU)
                    s.send("8")
                    self.assertEqual(s.wait(), 0)

    def test_guessing_by_bisection_then_ten_misses(self):
        with self.logged_in() as s:
            s.choose(5)
            s.expect("开始猜数 \n")
            low, high = 1, 1000
            for tries in range(10):
                s.expect("请输入")
                middle = (low + high) // 2
                s.send(str(middle))
                verdict = s.expect_re(r"你猜对了!\n|猜错了，还有(\d)机会(猜大了|猜小了)\n")
                if verdict.group(1) is None:
                    break
                self.assertEqual(int(verdict.group(1)), 9 - tries)
                if verdict.group(2) == "猜大了".encode(s.encoding):
                    high = middle - 1
                else:
                    low = middle + 1
            else:
                self.fail("bisection did not hit in ten tries")
            s.expect("是否结束,输入-1结束,输入任意数继续猜数: ")
            s.send("0")  # any number but -1 plays again
            guesses = [0, -1, 1001] + [0] * 7
            for tries, guess in enumerate(guesses):
                s.expect("请输入")
                s.send(str(guess))
                hint = "猜大了" if guess > 1000 else "猜小了"
                s.expect("猜错了，还有%d机会%s\n" % (9 - tries, hint))
            # After the tenth miss the continue prompt follows at once; the target stays secret.
            last_hint_end = s.position
            self.assertEqual(s.expect("是否结束,输入-1结束,输入任意数继续猜数: ").start(), last_hint_end)
            s.send("-1")
            s.expect(PAUSE + MENU)
            s.send("8")
            self.assertEqual(s.wait(), 0)

    def test_rock_paper_scissors_plays_ten_consistent_rounds(self):
        wins = {(1, 3), (2, 1), (3, 2)}
        with self.logged_in() as s:
            s.choose(7)
            s.expect("开始猜拳\n")
            for player in (1, 2, 3, 0, 4, -1, 1, 2, 3, 99):
                s.expect("石头剪刀布\n1=剪刀2=石头3=布\n请输入\n")
                s.send(str(player))
                computer, verdict = s.expect_re(r"([123])(平局|玩家赢|电脑赢)\n").groups()
                computer = int(computer)
                expected = "平局" if player == computer else "玩家赢" if (player, computer) in wins else "电脑赢"
                self.assertEqual(verdict.decode(s.encoding), expected, (player, computer))
            # Ten rounds and no summary: the pause follows the last verdict.
            last_verdict_end = s.position
            self.assertEqual(s.expect(PAUSE + MENU).start(), last_verdict_end)
            s.send("8")
            self.assertEqual(s.wait(), 0)

    @unittest.skipUnless(FAKETIME or os.environ.get("CI"), "needs faketime")
    def test_time_is_written_in_plain_decimals(self):
        cases = [
            ("2025-03-07 08:04:09", "2025/3/7 8:4:9"),
            ("2025-01-01 00:00:00", "2025/1/1 0:0:0"),
            ("2024-12-31 23:59:59", "2024/12/31 23:59:59"),
        ]
        for moment, shown in cases:
            env = {"LD_PRELOAD": FAKETIME, "FAKETIME": moment, "NO_FAKE_STAT": "1"}
            with self.subTest(moment=moment), self.logged_in(env=env) as s:
                s.choose(6)
                s.send("8")
                s.wait()
                self.assertIn(s.encode(MENU + "获取当前时间:\n现在的时间是:" + shown + PAUSE + MENU), s.screen_bytes())


class Utf8Features(Features, unittest.TestCase):
    locale = "utf8"


class GbkFeatures(Features, unittest.TestCase):
    locale = "gbk"


if __name__ == "__main__":
    unittest.main()
