"""The whole dialogue through pipes, with no terminal: exact bytes in GBK and UTF-8."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import (CLOSED, CODE, FAILED, MENU, NOT_A_NUMBER, PASSWORD, PASSWORD_PROMPT, PAUSE,
                     PROGRAM, USER, USER_PROMPT, WELCOME, WINDOWS, Session, stored_password, write_login_file)


class PipeDialogue:
    locale = None

    def session(self, **options):
        return Session(locale=self.locale, **options)

    def test_menu_choices_and_quit_byte_for_byte(self):
        with self.session() as s:
            code = s.log_in()
            for choice in ("0", "-1", "9", "8"):
                s.send(choice)
            status = s.wait()
            invalid = MENU + "输入无效" + PAUSE
            expected = (MENU + USER_PROMPT + PASSWORD_PROMPT + CODE % code + WELCOME
                        + invalid * 3 + MENU + "\n退出成功! \n" + PAUSE)
            self.assertEqual(s.output, s.as_written(expected))
            self.assertEqual(status, 0)
            self.assertEqual(s.stderr, b"")

    def test_three_failed_logins_end_without_pause(self):
        with self.session() as s:
            s.expect(USER_PROMPT)
            s.send("10087")  # wrong user name
            s.send(PASSWORD)
            first = s.read_code()
            s.send(first)
            s.expect(USER_PROMPT)
            s.send(USER)
            s.send("124")  # wrong password
            second = s.read_code()
            s.send(second)
            s.expect(USER_PROMPT)
            s.send(USER)
            s.send(PASSWORD)
            third = s.read_code()
            s.send(third.upper())  # the code in capitals
            status = s.wait()
            attempt = USER_PROMPT + PASSWORD_PROMPT + CODE
            expected = (MENU + attempt % first + FAILED % 2 + attempt % second + FAILED % 1
                        + attempt % third + FAILED % 0 + CLOSED)
            self.assertEqual(s.output, s.as_written(expected))
            self.assertEqual(status, 1)

    def test_each_kind_of_wrong_answer_costs_one_attempt(self):
        long_line = "1234567890123456"
        cases = [  # user name, password, how the code is typed
            (" " + USER, PASSWORD, str),
            (USER + " ", PASSWORD, str),
            ("", PASSWORD, str),
            (USER + long_line, PASSWORD, str),
            (USER[:-1], PASSWORD, str),
            (USER, " " + PASSWORD, str),
            (USER, PASSWORD + " ", str),
            (USER, "", str),
            (USER, PASSWORD + long_line, str),
            (USER, PASSWORD, lambda code: ""),
            (USER, PASSWORD, lambda code: code + " "),
            (USER, PASSWORD, lambda code: code[:3]),
            (USER, PASSWORD, lambda code: code + long_line),
        ]
        for user, password, typed_code in cases:
            with self.subTest(user=user, password=password), self.session() as s:
                s.expect(USER_PROMPT)
                s.send(user)
                s.expect(PASSWORD_PROMPT)
                s.send(password)
                s.send(typed_code(s.read_code()))
                s.expect(FAILED % 2 + USER_PROMPT)
                s.send(USER)
                s.send(PASSWORD)
                s.send(s.read_code())
                s.expect(WELCOME)
                s.send("8")
                self.assertEqual(s.wait(), 0)

    def test_code_of_an_earlier_attempt_is_refused(self):
        with self.session() as s:
            s.expect(USER_PROMPT)
            s.send(USER)
            s.send(PASSWORD)
            earlier = s.read_code()
            s.send("")
            s.send(USER)
            s.send(PASSWORD)
            now = s.read_code()
            if now == earlier:
                self.skipTest("the two codes happen to be equal")
            s.send(earlier)
            s.expect(FAILED % 1 + USER_PROMPT)

    def test_numbers_the_menu_reads(self):
        with self.session() as s:
            s.log_in()
            s.send("abc")
            s.expect(NOT_A_NUMBER)
            s.send("99999999999")
            s.expect(NOT_A_NUMBER)
            s.send("  -7")
            s.expect("输入无效" + PAUSE)
            s.send("0 8")  # two choices on one line
            s.wait()
            tail = MENU + "输入无效" + PAUSE + MENU + "\n退出成功! \n" + PAUSE
            self.assertTrue(s.text().endswith(tail), s.text()[-400:])
            self.assertEqual(s.status, 0)

    def test_end_of_input_ends_promptly(self):
        # (lines typed before the end, whether to log in first, status): 1 while the login
        # has not succeeded, 0 after it
        cases = [
            ([], False, 1),
            ([USER], False, 1),
            ([USER, PASSWORD], False, 1),
            ([], True, 0),      # at the menu
            (["1"], True, 0),   # inside a drill
            (["5"], True, 0),   # inside the guessing game
            (["7"], True, 0),   # inside rock-paper-scissors
        ]
        for lines, log_in, status in cases:
            with self.subTest(lines=lines, log_in=log_in), self.session() as s:
                if log_in:
                    s.log_in()
                for line in lines:
                    s.send(line)
                s.end_input()
                self.assertEqual(s.wait(), status)
                self.assertTrue(s.output.endswith(b"\n"))
                # One line break after the last prompt; no menu comes back.
                self.assertEqual(s.screen_bytes().count(s.encode(MENU)), 2 if log_in else 1)


class Utf8Pipes(PipeDialogue, unittest.TestCase):
    locale = "utf8"


class GbkPipes(PipeDialogue, unittest.TestCase):
    locale = "gbk"


class LoginFile(unittest.TestCase):
    """A missing or broken login file: one message on stderr, nothing on stdout."""

    def test_broken_files_are_reported_with_file_and_line(self):
        good = stored_password(PASSWORD)
        cases = [
            (None, "login.conf"),
            ("login_user = 10086\n", "login.conf: "),
            ("login_user = 10086\ncolour = 0E\nlogin_password = %s\n" % good, "login.conf:2: "),
            ("login_user = 10086\nlogin_password = 123\n", "login.conf:2: "),
            ("login_user = 10086\nlogin_user = 10086\nlogin_password = %s\n" % good, "login.conf:2: "),
        ]
        for content, where in cases:
            with self.subTest(content=content), Session(login_file=False, env=self.env_for(content)) as s:
                status = s.wait()
                self.assertEqual(s.output, b"")
                self.assertNotEqual(status, 0)
                message = s.stderr.decode(s.encoding)
                self.assertIn(where, message)
                self.assertEqual(message.count("\n"), 1, message)

    def env_for(self, content):
        directory = os.path.join(self.tmp, str(len(os.listdir(self.tmp))))
        os.mkdir(directory)
        path = os.path.join(directory, "login.conf")
        if content is not None:
            with open(path, "w") as f:
                f.write(content)
        return {"LIANXI_LOGIN_FILE": path}

    @unittest.skipIf(WINDOWS, "the usual place there is %APPDATA%, tried in the lianxi-passwd tests")
    def test_usual_places_are_searched(self):
        home = os.path.join(self.tmp, "home")
        xdg = os.path.join(self.tmp, "xdg")
        for base in (os.path.join(home, ".config"), xdg):
            os.makedirs(os.path.join(base, "lianxi"))
        with open(os.path.join(home, ".config", "lianxi", "login.conf"), "w") as f:
            f.write("login_user = %s\nlogin_password = %s\n" % (USER, stored_password(PASSWORD)))
        # No file under XDG_CONFIG_HOME: the one under HOME is used.
        with Session(login_file=False, env={"HOME": home, "XDG_CONFIG_HOME": xdg}) as s:
            s.log_in()
            s.send("8")
            self.assertEqual(s.wait(), 0)

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.tmp = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()


@unittest.skipUnless(shutil.which("strace") and not os.environ.get("LIANXI_LAUNCHER"), "needs strace")
class NoChildProcess(unittest.TestCase):
    def test_no_shell_and_no_child_process_ever(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = write_login_file(tmp)
            trace = os.path.join(tmp, "trace")
            code_input = "%s\n%s\n" % (USER, PASSWORD)
            # A wrong code: three attempts, then the end; the menu loop is covered below.
            result = subprocess.run(
                ["strace", "-f", "-qq", "-o", trace, "-e", "trace=execve,fork,vfork,clone,clone3", PROGRAM],
                input=(code_input + "x\n") * 3, capture_output=True, text=True,
                # (a leak check at exit does not work under strace)
                env={"LIANXI_LOGIN_FILE": path, "LC_ALL": "C.UTF-8", "TERM": "xterm",
                     "ASAN_OPTIONS": "detect_leaks=0"},
                start_new_session=True, timeout=60)
            self.assertEqual(result.returncode, 1)
            with open(trace) as f:
                calls = [line for line in f if line.strip()]
            self.assertEqual(len(calls), 1, calls)
            self.assertIn("execve(", calls[0])


if __name__ == "__main__":
    unittest.main()
