"""lianxi-passwd writes the login file lianxi reads."""

import os
import stat
import tempfile
import termios
import time
import unittest

from harness import PASSWD, TIMEOUT, WINDOWS, Session

WELCOME = "您的用户名,验证码和密码输入正确,请输入:\n"
NATIVE_PROGRAM = os.environ.get("LIANXI_NATIVE_PROGRAM")
NATIVE_PASSWD = os.environ.get("LIANXI_NATIVE_PASSWD")


def written_file(s, *parts):
    return os.path.join(s.directory.name, *parts)


class Passwd(unittest.TestCase):
    def passwd(self, **options):
        return Session(program=PASSWD, login_file=False, **options)

    def log_in(self, user, password, **options):
        with Session(login_file=False, **options) as lianxi:
            lianxi.expect("请输入您的用户名: ")
            lianxi.send(user)
            lianxi.send(password)
            lianxi.send(lianxi.read_code())
            lianxi.expect(WELCOME, timeout=TIMEOUT * 3)
            lianxi.send("8")
            self.assertEqual(lianxi.wait(), 0)

    @unittest.skipIf(WINDOWS, "POSIX places and modes")
    def test_piped_values_make_a_private_file_that_lianxi_accepts(self):
        with self.passwd() as s:
            s.send("10086")
            s.send("密码 123")
            self.assertEqual(s.wait(), 0, s.stderr)
            path = written_file(s, ".config", "lianxi", "login.conf")
            self.assertIn(path.encode(), s.output)
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
            self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)
            with open(path, encoding="utf-8") as f:
                content = f.read()
            self.assertNotIn("密码 123", content)
            self.assertIn("login_password = $pbkdf2-sha256$i=600000$", content)
            self.assertEqual([n for n in os.listdir(os.path.dirname(path))], ["login.conf"])

            # lianxi finds the file in the same place, in either locale.
            for locale in ("utf8", "gbk"):
                with self.subTest(locale=locale):
                    self.log_in("10086", "密码 123", locale=locale, env={"HOME": s.directory.name})

    @unittest.skipUnless(WINDOWS, "the Windows place")
    def test_writes_to_appdata_where_lianxi_looks(self):
        with self.passwd() as s:
            s.send("10086")
            s.send("密码 123")
            self.assertEqual(s.wait(), 0, s.stderr)
            path = s.expect_re(r"登录信息已写入 (.*\\lianxi\\login\.conf)\n").group(1)
            self.assertTrue(path.startswith(b"C:\\"), path)
        self.log_in("10086", "密码 123", locale="gbk")

    @unittest.skipUnless(NATIVE_PASSWD, "needs a native build beside the .exe")
    def test_login_files_work_on_both_platforms(self):
        for writer, reader in (("native", "windows"), ("windows", "native")):
            with self.subTest(written_by=writer), tempfile.TemporaryDirectory() as tmp:
                env = {"LIANXI_LOGIN_FILE": os.path.join(tmp, "login.conf")}
                with Session(program=NATIVE_PASSWD if writer == "native" else PASSWD, login_file=False,
                             env=env, native=writer == "native") as s:
                    s.send("小明")
                    s.send("秘 密")
                    self.assertEqual(s.wait(), 0, s.stderr)
                self.log_in("小明", "秘 密", env=env, native=reader == "native",
                            program=NATIVE_PROGRAM if reader == "native" else None)

    def test_refuses_unusable_values_and_writes_nothing(self):
        for user, password in (("", "123"), (" 10086", "123"), ("10086\t", "123"),
                               ("1234567890123456", "123"), ("10086", ""), ("10086", " 123"),
                               ("10086", "123 "), ("10086", "一二三四五六")):
            with self.subTest(user=user, password=password), tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "login.conf")
                with self.passwd(env={"LIANXI_LOGIN_FILE": path}) as s:
                    s.send(user)
                    s.send(password)
                    self.assertEqual(s.wait(), 1)
                    self.assertNotEqual(s.stderr, b"")
                self.assertEqual(os.listdir(tmp), [])

    @unittest.skipIf(WINDOWS, "POSIX places")
    def test_writes_where_lianxi_looks(self):
        for env, where in (({"XDG_CONFIG_HOME": "{home}/xdg"}, ("xdg", "lianxi", "login.conf")),
                           ({"LIANXI_LOGIN_FILE": "{home}/own/place.conf"}, ("own", "place.conf"))):
            with self.subTest(env=env), tempfile.TemporaryDirectory() as home:
                with self.passwd(env={k: v.format(home=home) for k, v in env.items()}) as s:
                    s.send("10086")
                    s.send("123")
                    self.assertEqual(s.wait(), 0, s.stderr)
                self.assertTrue(os.path.isfile(os.path.join(home, *where)))

    @unittest.skipIf(WINDOWS, "terminal modes; the console has tests of its own")
    def test_on_a_terminal_the_password_is_asked_twice_without_echo(self):
        for again, status in (("123", 0), ("124", 1)):
            with self.subTest(again=again), self.passwd(terminal=True) as s:
                s.expect("用户名: ")
                s.send("10086")
                s.expect("密码: ")
                self.wait_for_hidden(s)
                s.send("123")
                s.expect("再输入一次密码: ")
                self.wait_for_hidden(s)
                s.send(again)
                self.assertEqual(s.wait(), status)
                self.assertNotIn(b"123", s.output)
                self.assertEqual(s.modes_now(), s.modes_before)

    def wait_for_hidden(self, s):
        deadline = time.monotonic() + TIMEOUT
        while s.modes_now()[3] & termios.ECHO:
            self.assertLess(time.monotonic(), deadline)
            s.quiet_for(0.01)


if __name__ == "__main__":
    unittest.main()
