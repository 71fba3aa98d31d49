"""What only a terminal shows: the key wait, the hidden password, colours, title, and the
terminal put back as it was on every way out."""

import os
import signal
import termios
import time
import unittest

from harness import (CLEAR, CLOSED, COLOUR_OFF, COLOUR_ON, MENU, NOT_A_NUMBER, PASSWORD,
                     PASSWORD_PROMPT, PAUSE, TIMEOUT, TITLE, TITLE_POP, USER, USER_PROMPT, WELCOME,
                     Session, sane)

RESTORE = COLOUR_OFF + TITLE_POP


def in_key_wait(modes):
    return not modes[3] & termios.ICANON and not modes[3] & termios.ECHO


class Terminal(unittest.TestCase):
    def session(self, **options):
        return Session(terminal=True, **options)

    def wait_for_modes(self, s, condition):
        deadline = time.monotonic() + TIMEOUT
        while not condition(s.modes_now()):
            self.assertLess(time.monotonic(), deadline, "the terminal's modes never changed")
            s.quiet_for(0.01)

    def wait_for_state(self, pid, state):
        deadline = time.monotonic() + TIMEOUT
        while True:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == state:
                    return
            self.assertLess(time.monotonic(), deadline, "the program never stopped")
            time.sleep(0.01)

    def assert_restored(self, s):
        self.assertEqual(s.modes_now(), s.modes_before)
        self.assertTrue(s.output.endswith(RESTORE), s.output[-80:])

    def test_start_quit_and_everything_put_back(self):
        with self.session() as s:
            s.log_in()
            s.choose(8)
            s.expect("\n退出成功! \n" + PAUSE)
            self.wait_for_modes(s, in_key_wait)
            s.send_bytes(b"x")
            self.assertEqual(s.wait(), 0)
            self.assertTrue(s.output.startswith(COLOUR_ON + s.encode(TITLE + MENU.replace("\n", "\r\n"))))
            self.assertTrue(s.output.endswith(CLEAR + RESTORE), s.output[-80:])
            self.assert_restored(s)

    def test_user_name_is_echoed_and_password_is_not(self):
        with self.session() as s:
            s.expect(USER_PROMPT)
            s.send(USER)
            s.expect(USER + "\n" + PASSWORD_PROMPT)
            self.wait_for_modes(s, lambda modes: not modes[3] & termios.ECHO)
            s.send(PASSWORD)
            # Only the line break the program writes after the hidden password.
            s.expect("\n生成验证码为:")
            self.assertTrue(s.modes_now()[3] & termios.ECHO, "echo is back on after the password")
            self.assertNotIn(s.encode(PASSWORD_PROMPT + PASSWORD), s.screen_bytes())
            s.send(s.expect_re(r"([a-z]{4})请输入验证码:").group(1).decode())
            s.expect(WELCOME)

    def test_key_wait_takes_one_fresh_key_whole(self):
        with self.session() as s:
            s.log_in()
            for key in (b"\x1b[A", "你".encode(), b"\x1bOP", b"q"):  # arrow, Chinese, F1, letter
                with self.subTest(key=key):
                    s.choose(0)
                    s.expect("输入无效" + PAUSE)
                    self.wait_for_modes(s, in_key_wait)
                    # The line break left after the choice does not end the wait.
                    self.assertTrue(s.quiet_for(0.3), "the wait ended without a key")
                    s.send_bytes(key)
                    s.expect(CLEAR)
                    self.wait_for_modes(s, sane)
            # Nothing of those keys was left for the next read.
            s.choose(8)
            s.expect("\n退出成功! ")
            self.assertNotIn(s.encode(NOT_A_NUMBER), s.screen_bytes())
            self.wait_for_modes(s, in_key_wait)
            s.send_bytes(b" ")
            self.assertEqual(s.wait(), 0)
            self.assert_restored(s)

    def test_failed_login_puts_the_terminal_back(self):
        with self.session() as s:
            for _ in range(3):
                s.expect(USER_PROMPT)
                s.send("nobody")
                s.expect(PASSWORD_PROMPT)
                s.send(PASSWORD)
                s.send(s.read_code())
            s.expect(CLOSED)
            self.assertEqual(s.wait(), 1)
            self.assert_restored(s)

    def test_end_of_input_at_the_menu(self):
        with self.session() as s:
            s.log_in()
            s.expect(MENU)
            s.end_input()
            self.assertEqual(s.wait(), 0)
            self.assert_restored(s)

    def test_signals_end_the_program_and_put_the_terminal_back(self):
        def at_key_wait(s):
            s.log_in()
            s.choose(0)
            s.expect(PAUSE)
            self.wait_for_modes(s, in_key_wait)

        def at_password(s):
            s.expect(USER_PROMPT)
            s.send(USER)
            s.expect(PASSWORD_PROMPT)
            self.wait_for_modes(s, lambda modes: not modes[3] & termios.ECHO)

        def at_menu(s):
            s.log_in()
            s.expect(MENU)

        # Every signal at every kind of wait, sent from outside; then the keys that send them.
        cases = [(number, place, None)
                 for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT)
                 for place in (at_menu, at_password, at_key_wait)]
        cases += [
            (signal.SIGINT, at_key_wait, b"\x03"),  # Ctrl-C typed
            (signal.SIGINT, at_password, b"\x03"),
            (signal.SIGQUIT, at_key_wait, b"\x1c"),  # Ctrl-\ typed
        ]
        for number, place, keys in cases:
            with self.subTest(signal=number.name, at=place.__name__), self.session() as s:
                place(s)
                if keys:
                    s.send_bytes(keys)
                else:
                    os.kill(s.pid, number)
                self.assertEqual(s.wait(), -number)
                self.assertEqual(s.modes_now(), s.modes_before)
                self.assertTrue(s.output.endswith(RESTORE), s.output[-80:])

    def test_ctrl_z_then_fg_leaves_a_sane_terminal_and_the_wait_goes_on(self):
        with self.session(job_control=True) as s:
            s.expect(USER_PROMPT)
            s.send(USER)
            s.expect(PASSWORD_PROMPT)
            hidden = lambda modes: not modes[3] & termios.ECHO and modes[3] & termios.ICANON
            for waiting, key in ((hidden, PASSWORD.encode() + b"\r"), (in_key_wait, b"x")):
                self.wait_for_modes(s, waiting)
                s.send_bytes(b"\x1a")  # Ctrl-Z
                self.wait_for_modes(s, sane)
                self.wait_for_state(s.job, "T")
                os.killpg(s.job, signal.SIGCONT)  # what fg does
                self.wait_for_modes(s, waiting)
                s.send_bytes(key)
                if waiting is hidden:
                    s.send(s.read_code())
                    s.expect(WELCOME)
                    s.choose(0)
                    s.expect(PAUSE)
            s.expect(CLEAR)
            s.choose(8)
            s.expect(PAUSE)
            self.wait_for_modes(s, in_key_wait)
            s.send_bytes(b"x")
            self.assertEqual(s.wait(), 0)
            self.assert_restored(s)

    def test_no_color_keeps_title_and_dumb_terminal_gets_no_sequences(self):
        for env, colour, title in (({"NO_COLOR": "1"}, False, True), ({"TERM": "dumb"}, False, False),
                                   ({"NO_COLOR": ""}, True, True)):
            with self.subTest(env=env), self.session(env=env) as s:
                s.log_in()
                s.choose(8)
                s.expect(PAUSE)
                self.wait_for_modes(s, in_key_wait)
                s.send_bytes(b"x")
                self.assertEqual(s.wait(), 0)
                self.assertEqual(COLOUR_ON in s.output, colour)
                self.assertEqual(s.encode(TITLE) in s.output, title)
                self.assertEqual(CLEAR in s.output, title)
                self.assertEqual(s.modes_now(), s.modes_before)

    def test_gbk_terminal_gets_gbk_title_and_texts(self):
        with self.session(locale="gbk") as s:
            s.log_in()
            self.assertTrue(s.output.startswith(COLOUR_ON + TITLE.encode("gbk")))
            s.choose(8)
            s.expect(PAUSE)
            self.wait_for_modes(s, in_key_wait)
            s.send_bytes("好".encode("gbk"))
            self.assertEqual(s.wait(), 0)
            self.assert_restored(s)


if __name__ == "__main__":
    unittest.main()
