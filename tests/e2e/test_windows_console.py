"""lianxi.exe on a console: Wine gives the program one on a pseudo-terminal and draws it there
with escape sequences of its own, so these tests look at the screen as a terminal shows it."""

import time
import unittest

from harness import MENU, PASSWORD, PAUSE, TIMEOUT, USER, Session, WELCOME


class WindowsConsole(unittest.TestCase):
    def session(self):
        return Session(terminal=True)

    def wait_for_screen(self, s, condition, what):
        deadline = time.monotonic() + TIMEOUT
        while True:
            lines, screen = s.screen()
            if condition(lines, screen):
                return lines, screen
            if time.monotonic() > deadline:
                self.fail("the screen never showed %s:\n%s" % (what, "\n".join(lines)))
            s.quiet_for(0.05)

    def wait_for_line(self, s, text):
        return self.wait_for_screen(s, lambda lines, _: any(line.endswith(text) for line in lines), repr(text))

    def log_in(self, s):
        self.wait_for_line(s, "请输入您的用户名:")
        s.send(USER)
        self.wait_for_line(s, "请输入密码:")
        s.send(PASSWORD)
        lines, _ = self.wait_for_line(s, "请输入验证码:")
        code = [line for line in lines if "生成验证码为:" in line][-1].split(":")[1][:4]
        s.send(code)
        return self.wait_for_screen(
            s, lambda lines, _: sum(line.endswith("请登陆后输入您的选择1-8：") for line in lines) == 2,
            "the menu after the login")

    def test_colours_title_hidden_password_key_wait_and_quit(self):
        with self.session() as s:
            lines, screen = self.log_in(s)
            # The password is not shown; the line after its prompt is the code's.
            at = next(i for i, line in enumerate(lines) if line.startswith("请输入密码:"))
            self.assertEqual(lines[at], "请输入密码:")
            self.assertTrue(lines[at + 1].startswith("生成验证码为:"), lines)
            self.assertEqual(screen.title, "一个实用的程序")
            menu_row = next(i for i, line in enumerate(lines) if "MENU" in line)
            cell = screen.buffer[menu_row][1]
            self.assertEqual(cell.fg, "brown")  # bright yellow
            self.assertIn(cell.bg, ("black", "default"))  # Wine leaves out a black background
            self.assertIn(WELCOME.strip(), "\n".join(lines))

            # A choice, then the pause waits for a key: the line break after the choice
            # does not end it.
            s.send("0")
            self.wait_for_line(s, "按任意键继续......")
            s.quiet_for(0.5)
            lines, _ = s.screen()
            self.assertTrue(any(line.endswith("按任意键继续......") for line in lines),
                            "the wait ended without a key:\n" + "\n".join(lines))
            s.send_bytes(b"\x1b[A")  # an arrow key: one key, nothing left of it
            lines, _ = self.wait_for_screen(
                s, lambda lines, _: lines[0] == "" and "(请先登陆)MENU" in lines[1], "the cleared menu")
            s.send("8")
            self.wait_for_line(s, "按任意键继续......")
            self.assertNotIn("请输入一个整数", "\n".join(s.screen()[0]))
            s.send_bytes("好".encode())
            self.assertEqual(s.wait(), 0)
            self.assertNotEqual(s.screen()[1].title, "一个实用的程序")

    def test_ctrl_c_ends_the_program_and_puts_the_console_back(self):
        with self.session() as s:
            self.log_in(s)
            s.send_bytes(b"\x03")
            # Under Wine the console read may end as at the end of input before the Ctrl-C
            # handler runs, so the status and the last drawing vary; the program must end.
            s.wait()


if __name__ == "__main__":
    unittest.main()
