// The console on POSIX terminals: escape sequences for colours, title and clearing, termios
// for the key wait and the hidden password, iconv for GBK locales.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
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
// Output waits here until the next read, wait or exit: one write per prompt, whatever the
// number of texts that make it up.
char pending[4096];
std::size_t pending_length = 0;

int tty = -1;           // the controlling terminal, for the key wait; -1 when there is none
bool styled = false;    // stdout is a terminal that understands escape sequences
bool coloured = false;  // and colour is wanted

void put_raw(const char* bytes, std::size_t length, int fd = STDOUT_FILENO)
{
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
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
    flush_output();
    restore_terminal();
}

void put_in_parts(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (pending_length == sizeof pending)
            flush_output();
        std::size_t n = std::min(bytes.size(), sizeof pending - pending_length);
        std::memcpy(pending + pending_length, bytes.data(), n);
        pending_length += n;
        bytes.remove_prefix(n);
    }
}

// Every text of the dialogue passes here: keep the usual case short.
inline void put(std::string_view bytes)
{
    if (bytes.size() > sizeof pending - pending_length)
        return put_in_parts(bytes);
    std::memcpy(pending + pending_length, bytes.data(), bytes.size());
    pending_length += bytes.size();
}

// Converts the text, handing each converted piece to out. What the converter cannot take
// becomes "?" when `replace` (none of the program's own texts has such a character);
// otherwise the conversion stops and gives false.
template <typename Out>
bool convert(iconv_t converter, std::string_view text, bool replace, Out out)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    while (in_left > 0) {
        char buffer[256];
        char* at = buffer;
        std::size_t room = sizeof buffer;
        std::size_t result = iconv(converter, &in, &in_left, &at, &room);
        out(std::string_view(buffer, static_cast<std::size_t>(at - buffer)));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            if (!replace)
                return false;
            out("?");
            ++in;
            --in_left;
        }
    }
    return true;
}

// Text for stderr, or text to convert to GBK.
void emit_converted(std::string_view utf8, std::FILE* stream)
{
    if (stream != stdout)
        flush_output();  // keep the order of what reaches the screen
    auto out = [stream](std::string_view bytes) {
        if (stream == stdout)
            put(bytes);
        else
            put_raw(bytes.data(), bytes.size(), fileno(stream));
    };
    if (to_gbk == reinterpret_cast<iconv_t>(-1))
        out(utf8);
    else
        convert(to_gbk, utf8, true, out);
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
    if (lflag_off & ICANON) {
        // Only then: on some systems these share their places with VEOF and VEOL.
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
    }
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
    // Only the character set matters here: what the console's bytes are.
    std::setlocale(LC_CTYPE, "");
    if (is_gbk_codeset(nl_langinfo(CODESET))) {
        to_gbk = iconv_open("GBK", "UTF-8");
        from_gbk = iconv_open("UTF-8", "GBK");
    }
    // Without a controlling terminal now (cron, CI, a pipe from another session) there is
    // never one later: the program opens no terminal that could become it.
    tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    styled = isatty(STDOUT_FILENO) && !is_dumb(std::getenv("TERM"));
    const char* no_color = std::getenv("NO_COLOR");
    coloured = styled && (no_color == nullptr || *no_color == '\0');
    install_handlers();
}

void emit(std::string_view utf8, std::FILE* stream)
{
    if (stream == stdout && to_gbk == reinterpret_cast<iconv_t>(-1))
        put(utf8);
    else
        emit_converted(utf8, stream);
}

void flush_output()
{
    put_raw(pending, pending_length);
    pending_length = 0;
}

// Here an interrupt is a signal, never an end of input.
void settle_end_of_input() {}

bool from_console(std::string_view typed, std::string& utf8)
{
    utf8.clear();
    if (from_gbk == reinterpret_cast<iconv_t>(-1)) {
        utf8.assign(typed);
        return true;
    }
    return convert(from_gbk, typed, false, [&utf8](std::string_view piece) { utf8.append(piece); });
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
    if (tty < 0)
        return;  // nobody to press a key
    flush_output();
    if (!alter_modes(tty, ICANON | ECHO))
        return;
    unsigned char key[64];
    ssize_t n;
    do
        n = ::read(tty, key, sizeof key);
    while (n < 0 && errno == EINTR);
    // A key that sends several bytes (arrows, function keys, a Chinese character) arrives
    // together; take the rest so that none of it is left for a later read.
    pollfd more{tty, POLLIN, 0};
    while (n > 0 && poll(&more, 1, 30) > 0 && (n = ::read(tty, key, sizeof key)) > 0) {
    }
    put_back_modes();
}

void clear_screen()
{
    if (styled)
        put("\x1b[H\x1b[2J");
}

void set_colours()
{
    if (!coloured)
        return;
    put(colour_on);
    colours_set = 1;
}

void set_title(std::string_view caption)
{
    if (!styled)
        return;
    put(title_push);
    put("\x1b]2;");
    emit(caption);
    put("\a");
    title_set = 1;
}
