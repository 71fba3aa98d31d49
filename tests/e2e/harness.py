"""Runs lianxi as a person would: through pipes with no controlling terminal, or on a
pseudo-terminal. A session waits for the program's output before it types; nothing is paced
by sleeping."""

import base64
import fcntl
import hashlib
import os
import re
import resource
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time

PROGRAM = os.environ.get("LIANXI_PROGRAM", "../../build/lianxi")
PASSWD = os.environ.get("LIANXI_PASSWD", "../../build/lianxi-passwd")
LOCPATH = os.environ.get("LIANXI_LOCPATH", "")
# Extra words put before the program, such as a Wine loader.
LAUNCHER = os.environ.get("LIANXI_LAUNCHER", "").split()
# "windows" for lianxi.exe: redirected output is then always GBK, with CRLF line ends.
WINDOWS = os.environ.get("LIANXI_TARGET") == "windows"

LOCALES = {"utf8": ("C.UTF-8", "utf-8"), "gbk": ("zh_CN.GBK", "gbk")}

MENU = "".join(text + "\n" for text in [
    "\n(请先登陆)MENU(以下运算均是10道)\n",
    " |      1、加法运算             |\n",
    " |      2、减法运算             |\n",
    " |      3、乘法运算             | \n",
    " |      4、除法运算             |\n",
    " |      5、 猜数                |\n",
    " |      6、 获取当前时间        |\n",
    " |      7、 猜拳                |\n",
    " |      8、 退出                |\n",
    "=============MENU=============\n",
    "请登陆后输入您的选择1-8：",
])
USER_PROMPT = "登陆:\n请输入您的用户名: "
PASSWORD_PROMPT = "请输入密码:  "
CODE = "生成验证码为:%s请输入验证码:"
WELCOME = "您的用户名,验证码和密码输入正确,请输入:\n"
FAILED = "您的用户名输入不正确,你还有%d次机会\n"
CLOSED = "您的用户名和密码输入不正确，您的3次机会已经用完"
PAUSE = "\n\n按任意键继续......\n"
NOT_A_NUMBER = "请输入一个整数: "

USER = "10086"
PASSWORD = "123"

# What the program writes to a terminal and nowhere else.
COLOUR_ON = b"\x1b[0;93;40m"
COLOUR_OFF = b"\x1b[0m"
TITLE = "\x1b[22;2t\x1b]2;一个实用的程序\x07"
TITLE_POP = b"\x1b[23;2t"
CLEAR = b"\x1b[H\x1b[2J"

# The pseudo-terminal's size: room for the menu and the login below it.
ROWS, COLUMNS = 50, 80

TIMEOUT = float(os.environ.get("LIANXI_TIMEOUT", "20"))


def stored_password(password, iterations=1000, salt=None):
    salt = salt if salt is not None else os.urandom(16)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, iterations)
    b64 = lambda data: base64.b64encode(data).decode().rstrip("=")
    return "$pbkdf2-sha256$i=%d$%s$%s" % (iterations, b64(salt), b64(digest))


def write_login_file(directory, user=USER, password=PASSWORD):
    path = os.path.join(directory, "login.conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write("login_user = %s\nlogin_password = %s\n" % (user, stored_password(password)))
    return path


class Session:
    """One run of a program. `terminal` puts it on a fresh pseudo-terminal as its controlling
    terminal; otherwise stdin, stdout and stderr are pipes and there is no terminal at all."""

    def __init__(self, locale="utf8", terminal=False, env=None, login_file=True, program=None,
                 term="xterm", job_control=False, native=False):
        self.locale, self.encoding = LOCALES[locale]
        self.windows = WINDOWS and not native
        if self.windows and not terminal:
            self.encoding = "gbk"
        self.terminal = terminal
        self.directory = tempfile.TemporaryDirectory()
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.directory.name,
            "LC_ALL": self.locale,
            "LOCPATH": LOCPATH,
            "TERM": term,
            "TZ": "UTC",
        }
        for name in ("WINEPREFIX", "WINEDEBUG", "WINELOADER", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                environment[name] = os.environ[name]
        if login_file:
            environment["LIANXI_LOGIN_FILE"] = write_login_file(self.directory.name)
        environment.update(env or {})
        self.argv = ([] if native else LAUNCHER) + [program or PROGRAM]
        self.output = b""
        self.position = 0
        self.status = None
        self.stderr = b""
        if terminal:
            self._start_terminal(environment, job_control)
        else:
            self.process = subprocess.Popen(self.argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, env=environment,
                                            start_new_session=True)
            self.pid = self.process.pid
            self.out_fd = self.process.stdout.fileno()

    def _start_terminal(self, environment, job_control):
        """With job_control, a stand-in for a shell leads the session and the program runs as
        its foreground job, so that Ctrl-Z can stop it (the kernel does not stop a process
        group with no parent in its session)."""
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.modes_before = termios.tcgetattr(self.slave)
        job_read, job_write = os.pipe()
        pid = os.fork()
        if pid == 0:  # the child: a session of its own with the terminal as its controlling one
            try:
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGQUIT leaves no core file
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                if job_control:
                    program = os.fork()
                    if program:
                        os.write(job_write, b"%d\n" % program)
                        while True:
                            _, status = os.waitpid(program, os.WUNTRACED)
                            if not os.WIFSTOPPED(status):
                                code = os.waitstatus_to_exitcode(status)
                                os._exit(code if code >= 0 else 128 - code)
                    os.setpgid(0, 0)
                    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                    os.tcsetpgrp(0, os.getpid())
                    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                os.closerange(3, 256)
                os.execve(self.argv[0], self.argv, environment)
            finally:
                os._exit(127)
        os.close(job_write)
        self.pid = pid
        self.job = int(os.read(job_read, 64)) if job_control else pid
        os.close(job_read)
        self.out_fd = self.master

    # --- output ---

    def _read(self, timeout):
        ready, _, _ = select.select([self.out_fd], [], [], timeout)
        if not ready:
            return None
        try:
            data = os.read(self.out_fd, 65536)
        except OSError:
            data = b""
        self.output += data
        return data

    def expect(self, pattern, timeout=TIMEOUT):
        """Waits until the output after the last match holds pattern (a text, or a compiled
        bytes regex); returns the match and moves past it."""
        regex = pattern if isinstance(pattern, re.Pattern) else re.compile(re.escape(self.encode(pattern)))
        deadline = time.monotonic() + timeout
        while True:
            match = regex.search(self.screen_bytes(), self.position)
            if match:
                self.position = match.end()
                return match
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("timed out waiting for %r; output so far:\n%s"
                                     % (pattern, self.text()[-2000:]))
            data = self._read(left)
            if data == b"":
                match = regex.search(self.screen_bytes(), self.position)
                if match:
                    self.position = match.end()
                    return match
                raise AssertionError("output ended before %r; output:\n%s" % (pattern, self.text()[-2000:]))

    def expect_re(self, pattern, timeout=TIMEOUT):
        return self.expect(re.compile(self.encode(pattern)), timeout)

    def quiet_for(self, seconds):
        """True when nothing new is written for that long (for checking that a wait waits)."""
        before = len(self.output)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self._read(deadline - time.monotonic()) == b"":
                break
        return len(self.output) == before

    def screen_bytes(self):
        """The output with the carriage returns of a terminal or of Windows taken out again."""
        return self.output.replace(b"\r\n", b"\n") if self.terminal or self.windows else self.output

    def screen(self, columns=None, rows=None):
        """The terminal's screen as it shows the output now: a list of lines, and the
        character cells (with their colours) of pyte."""
        import pyte
        screen = pyte.Screen(columns or COLUMNS, rows or ROWS)
        stream = pyte.ByteStream(screen)
        stream.feed(self.output)
        return [line.rstrip() for line in screen.display], screen

    def text(self):
        return self.screen_bytes().decode(self.encoding, errors="replace")

    def as_written(self, text):
        """The exact bytes the program writes for the text through a pipe."""
        data = self.encode(text)
        return data.replace(b"\n", b"\r\n") if self.windows else data

    def encode(self, text):
        return text if isinstance(text, bytes) else text.encode(self.encoding)

    # --- input ---

    def send(self, line):
        self.send_bytes(self.encode(line) + (b"\r" if self.terminal else b"\n"))

    def send_bytes(self, data):
        if self.terminal:
            os.write(self.master, data)
        else:
            self.process.stdin.write(data)
            self.process.stdin.flush()

    def end_input(self):
        if self.terminal:
            os.write(self.master, b"\x04")
        else:
            self.process.stdin.close()

    # --- ending ---

    def wait(self, timeout=TIMEOUT):
        """Waits for the end and all output; the status is negative for a signal."""
        deadline = time.monotonic() + timeout
        if self.terminal:
            while self.status is None:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
                if pid:
                    self.status = os.waitstatus_to_exitcode(status)
                    break
                if time.monotonic() > deadline:
                    self.kill()
                    raise AssertionError("did not end; output:\n" + self.text()[-2000:])
                self._read(0.05)
            while self._read(0.05):
                pass
        else:
            if not self.process.stdin.closed:
                try:
                    self.process.stdin.close()
                except BrokenPipeError:
                    pass
            while True:
                left = deadline - time.monotonic()
                if left <= 0:
                    self.kill()
                    raise AssertionError("did not end; output:\n" + self.text()[-2000:])
                if self._read(left) == b"":
                    break
            try:
                self.status = self.process.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                self.kill()
                raise AssertionError("did not end after closing its output")
            self.stderr = self.process.stderr.read()
        return self.status

    def modes_now(self):
        return termios.tcgetattr(self.slave)

    def kill(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def close(self):
        if self.status is None:
            self.kill()
            try:
                os.waitpid(self.pid, 0)
            except ChildProcessError:
                pass
        if self.terminal:
            os.close(self.master)
            os.close(self.slave)
        else:
            for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
                try:
                    stream.close()
                except OSError:
                    pass
        self.directory.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the dialogue ---

    def log_in(self):
        """Logs in with the right answers; returns the transcript of the login."""
        self.expect(USER_PROMPT)
        self.send(USER)
        self.expect(PASSWORD_PROMPT)
        self.send(PASSWORD)
        code = self.read_code()
        self.send(code)
        self.expect(WELCOME)
        return code

    def read_code(self):
        return self.expect_re(r"生成验证码为:([a-z]{4})请输入验证码:").group(1).decode()

    def choose(self, choice):
        self.expect(MENU)
        self.send(str(choice))


def sane(modes):
    """The parts of the terminal's modes a broken program would leave wrong."""
    lflag = modes[3]
    return (lflag & termios.ECHO) and (lflag & termios.ICANON) and (lflag & termios.ISIG)
