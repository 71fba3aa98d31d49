// The console on POSIX terminals: escape sequences for colours, title and clearing, termios
// for the key wait and the hidden password, iconv for GBK locales.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/backend.h"
#include "console/console.h"

namespace {

/* === State the signal and exit handlers must reach to restore the terminal === */

// The terminal whose modes are changed right now (/dev/tty in the key wait, stdin during a
// hidden read), or -1. Modes are changed only around one read and put back right after it.
volatile std::sig_atomic_t altered_fd = -1;
termios found_modes;    // as they were before the change
termios changed_modes;  // as the read needs them, to reapply after Ctrl-Z and fg
volatile std::sig_atomic_t colours_set = 0;
volatile std::sig_atomic_t title_set = 0;

constexpr char colour_on[] = "\x1b[0;93;40m";
constexpr char colour_off[] = "\x1b[0m";
constexpr char title_push[] = "\x1b[22;2t";  // xterm's title stack
constexpr char title_pop[] = "\x1b[23;2t";

/* === Decided once at start === */

iconv_t to_gbk = reinterpret_cast<iconv_t>(-1);    // set in GBK locales only
iconv_t from_gbk = reinterpret_cast<iconv_t>(-1);
bool styled = false;    // stdout is a terminal that understands escape sequences
bool coloured = false;  // and colour is wanted

void put_raw(const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Async-signal-safe; harmless when called twice.
void restore_terminal()
{
    int fd = altered_fd;
    if (fd >= 0) {
        tcsetattr(fd, TCSANOW, &found_modes);
        altered_fd = -1;
    }
    if (colours_set) {
        put_raw(colour_off, sizeof colour_off - 1);
        colours_set = 0;
    }
    if (title_set) {
        put_raw(title_pop, sizeof title_pop - 1);
        title_set = 0;
    }
}

void restore_at_exit()
{
    std::fflush(stdout);
    restore_terminal();
}

void on_fatal_signal(int signal)
{
    restore_terminal();
    // The handler was reset to the default on entry (SA_RESETHAND) and the signal is not
    // blocked (SA_NODEFER): raising it again ends the program as the signal would have.
    std::raise(signal);
}

void on_stop(int)
{
    int saved_errno = errno;
    int fd = altered_fd;
    if (fd >= 0)
        tcsetattr(fd, TCSANOW, &found_modes);
    if (colours_set)
        put_raw(colour_off, sizeof colour_off - 1);

    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    std::raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until fg

    struct sigaction action {};
    action.sa_handler = on_stop;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
    if (fd >= 0)
        tcsetattr(fd, TCSANOW, &changed_modes);
    if (colours_set)
        put_raw(colour_on, sizeof colour_on - 1);
    errno = saved_errno;
}

// Also after a stop by SIGSTOP, which no handler sees: the shell may have reset the modes.
void on_continue(int)
{
    int saved_errno = errno;
    int fd = altered_fd;
    if (fd >= 0)
        tcsetattr(fd, TCSANOW, &changed_modes);
    errno = saved_errno;
}

void install_handlers()
{
    struct sigaction fatal {};
    fatal.sa_handler = on_fatal_signal;
    fatal.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        sigaction(signal, &fatal, nullptr);

    struct sigaction resume {};
    resume.sa_handler = on_stop;
    resume.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &resume, nullptr);
    resume.sa_handler = on_continue;
    sigaction(SIGCONT, &resume, nullptr);

    std::atexit(restore_at_exit);
}

// Changes the modes of fd for one read; the handlers above put them back on every way out.
bool alter_modes(int fd, tcflag_t lflag_off)
{
    termios modes;
    if (tcgetattr(fd, &modes) != 0)
        return false;
    found_modes = modes;
    modes.c_lflag &= ~lflag_off;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    changed_modes = modes;
    altered_fd = fd;
    if (tcsetattr(fd, TCSANOW, &changed_modes) != 0) {
        altered_fd = -1;
        return false;
    }
    return true;
}

void put_back_modes()
{
    int fd = altered_fd;
    if (fd < 0)
        return;
    tcsetattr(fd, TCSANOW, &found_modes);
    altered_fd = -1;
}

bool convert(iconv_t converter, std::string_view text, std::string& out)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char buffer[256];
    while (in_left > 0) {
        char* at = buffer;
        std::size_t room = sizeof buffer;
        std::size_t result = iconv(converter, &in, &in_left, &at, &room);
        out.append(buffer, static_cast<std::size_t>(at - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
            return false;
    }
    return true;
}

bool is_dumb(const char* term) { return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0; }

}  // namespace

bool is_gbk_codeset(std::string_view codeset)
{
    for (std::string_view name : {"GBK", "GB2312", "GB18030", "CP936"}) {
        if (codeset.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size(); ++i) {
            char c = codeset[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            same = same && c == name[i];
        }
        if (same)
            return true;
    }
    return false;
}

void console_start()
{
    std::setlocale(LC_ALL, "");
    if (is_gbk_codeset(nl_langinfo(CODESET))) {
        to_gbk = iconv_open("GBK", "UTF-8");
        from_gbk = iconv_open("UTF-8", "GBK");
    }
    styled = isatty(STDOUT_FILENO) && !is_dumb(std::getenv("TERM"));
    const char* no_color = std::getenv("NO_COLOR");
    coloured = styled && (no_color == nullptr || *no_color == '\0');
    install_handlers();
}

void emit(std::string_view utf8, std::FILE* stream)
{
    if (to_gbk == reinterpret_cast<iconv_t>(-1)) {
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        return;
    }
    std::string gbk;
    if (!convert(to_gbk, utf8, gbk))
        gbk += '?';
    std::fwrite(gbk.data(), 1, gbk.size(), stream);
}

void flush_output() { std::fflush(stdout); }

// Here an interrupt is a signal, never an end of input.
void settle_end_of_input() {}

bool from_console(std::string_view typed, std::string& utf8)
{
    utf8.clear();
    if (from_gbk == reinterpret_cast<iconv_t>(-1)) {
        utf8.assign(typed);
        return true;
    }
    return convert(from_gbk, typed, utf8);
}

bool input_is_terminal() { return isatty(STDIN_FILENO); }

bool hide_input()
{
    if (!input_is_terminal())
        return false;
    return alter_modes(STDIN_FILENO, ECHO);
}

void show_input() { put_back_modes(); }

void wait_key()
{
    flush_output();
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;  // no controlling terminal: nobody to press a key
    if (alter_modes(fd, ICANON | ECHO)) {
        unsigned char key[64];
        ssize_t n;
        do
            n = ::read(fd, key, sizeof key);
        while (n < 0 && errno == EINTR);
        // A key that sends several bytes (arrows, function keys, a Chinese character)
        // arrives together; take the rest so that none of it is left for a later read.
        pollfd more{fd, POLLIN, 0};
        while (n > 0 && poll(&more, 1, 30) > 0 && (n = ::read(fd, key, sizeof key)) > 0) {
        }
        put_back_modes();
    }
    close(fd);
}

void clear_screen()
{
    if (styled)
        std::fputs("\x1b[H\x1b[2J", stdout);
}

void set_colours()
{
    if (!coloured)
        return;
    std::fputs(colour_on, stdout);
    colours_set = 1;
}

void set_title(std::string_view caption)
{
    if (!styled)
        return;
    std::fputs(title_push, stdout);
    std::fputs("\x1b]2;", stdout);
    emit(caption);
    std::fputs("\a", stdout);
    title_set = 1;
}
