"""Input storms: seeded streams of random bytes and of random mixes of numbers, letters, long
lines, blank lines and line ends, through pipes from the login on and on a pseudo-terminal
with random keys at the pauses. Every run must end on its own at the end of its input, in
time, without a crash, with output bounded by its input and the terminal put back."""

import os
import random
import subprocess
import termios
import threading
import time
import unittest

from harness import (LAUNCHER, PROGRAM, TIMEOUT, WINDOWS, Session, sane, write_login_file)
import tempfile

RUNS = int(os.environ.get("LIANXI_STORM_RUNS", "40"))
TERMINAL_RUNS = int(os.environ.get("LIANXI_STORM_TERMINAL_RUNS", "8"))
# The most one input byte can make the program write: a menu choice of one digit and a line
# break brings back the whole menu and a pause (about 500 bytes in UTF-8).
BYTES_PER_INPUT_BYTE = 300
ALLOWANCE = 8192


def token(rng):
    kind = rng.random()
    if kind < 0.45:  # menu choices and answers, 8 (quit) rarer than the rest
        return str(rng.choice([1, 2, 3, 4, 5, 6, 7, 0, -1, 9, rng.randint(-120, 12000)]))
    if kind < 0.55:
        return rng.choice(["8", "-1", "2147483647", "-2147483648", "2147483648", "99999999999999999999"])
    if kind < 0.65:
        return "".join(rng.choice("abcxyzABC-+") for _ in range(rng.randint(1, 6)))
    if kind < 0.72:
        return "x" * rng.randint(16, 400)
    if kind < 0.80:
        return rng.choice(["你好", "猜", "\t", "-", "+", "1 2 3", "12abc", "\x00", "\x1b[A"])
    return ""


def token_stream(rng, count):
    separators = ["\n", "\n", "\n", " ", "\r\n", "\t", "\n\n"]
    return "".join(token(rng) + rng.choice(separators) for _ in range(count)).encode()


class PipeStorm(unittest.TestCase):
    def check_run(self, data, status, output, stderr, elapsed):
        self.assertIn(status, (0, 1), "ended by a signal or an error")
        self.assertLessEqual(len(output), BYTES_PER_INPUT_BYTE * len(data) + ALLOWANCE)
        self.assertEqual(stderr, b"")
        self.assertLess(elapsed, TIMEOUT)

    def test_random_bytes_from_the_start(self):
        with tempfile.TemporaryDirectory() as tmp:
            env = {"LIANXI_LOGIN_FILE": write_login_file(tmp), "LC_ALL": "C.UTF-8", "HOME": tmp,
                   "TERM": "xterm", **{k: v for k, v in os.environ.items() if k.startswith(("WINE", "ASAN", "UBSAN"))}}
            for seed in range(RUNS):
                rng = random.Random(seed)
                data = bytes(rng.randrange(256) for _ in range(rng.randrange(0, 6000)))
                if rng.random() < 0.5:  # a first line that is the user name
                    data = b"10086\n" + data
                with self.subTest(seed=seed):
                    started = time.monotonic()
                    result = subprocess.run(LAUNCHER + [PROGRAM], input=data, capture_output=True, env=env,
                                            timeout=TIMEOUT, start_new_session=True)
                    self.check_run(data, result.returncode, result.stdout, result.stderr,
                                   time.monotonic() - started)

    def test_random_mixes_after_a_good_login(self):
        for seed in range(RUNS):
            rng = random.Random(1000 + seed)
            data = token_stream(rng, rng.randint(1, 600))
            with self.subTest(seed=seed), Session(locale=rng.choice(["utf8", "gbk"])) as s:
                s.log_in()
                started = time.monotonic()
                before = len(s.output)
                # Write from a thread of its own: the program's answers must be read meanwhile.
                writer = threading.Thread(target=self.feed, args=(s, data))
                writer.start()
                status = s.wait()
                writer.join()
                self.check_run(data, status, s.output[before:], s.stderr, time.monotonic() - started)
                self.assertEqual(status, 0)

    @staticmethod
    def feed(s, data):
        try:
            s.process.stdin.write(data)
            s.process.stdin.close()
        except (BrokenPipeError, ValueError):
            pass  # it quit (choice 8) before reading everything


@unittest.skipIf(WINDOWS, "terminal modes")
class TerminalStorm(unittest.TestCase):
    def test_random_lines_and_random_keys_at_the_pauses(self):
        keys = [b"x", b" ", b"\r", b"\x1b", b"\x1b[A", b"\x1bOP", b"\x1b[15~", "你".encode(), b"\x7f", b"\t",
                b"\x04", b"\x00"]
        for seed in range(TERMINAL_RUNS):
            rng = random.Random(5000 + seed)
            with self.subTest(seed=seed), Session(terminal=True) as s:
                s.log_in()
                deadline = time.monotonic() + TIMEOUT
                for _ in range(rng.randint(20, 150)):
                    if s.status is not None or self.ended(s):
                        break
                    if s.modes_now()[3] & termios.ICANON:
                        line = token_stream(rng, 1).replace(b"\x00", b"").replace(b"\r\n", b"\n")
                        s.send_bytes(line.replace(b"\n", b"\r")[:200] or b"\r")
                    else:
                        s.send_bytes(rng.choice(keys))
                    s.quiet_for(0.01)
                    self.assertLess(time.monotonic(), deadline, "the storm did not get through in time")
                # End of input at a line read (or a key at a pause) until the program ends.
                while not self.ended(s):
                    self.assertLess(time.monotonic(), deadline + TIMEOUT, "did not end at the end of input")
                    if s.modes_now()[3] & termios.ICANON:
                        s.send_bytes(b"\r\x04")
                    else:
                        s.send_bytes(b"x")
                    s.quiet_for(0.05)
                self.assertEqual(s.wait(), 0)
                self.assertEqual(s.modes_now(), s.modes_before)
                self.assertTrue(sane(s.modes_now()))

    @staticmethod
    def ended(s):
        pid, status = os.waitpid(s.pid, os.WNOHANG)
        if pid:
            s.status = os.waitstatus_to_exitcode(status)
        return s.status is not None


if __name__ == "__main__":
    unittest.main()
