// The platform-independent half of the console layer: formats, reads, the pause, the
// random generator and the clock. The platform half lives in console_<platform>.cpp.
#include "console/console.h"

#include <cstdio>
#include <cstdlib>

#include "console/backend.h"
#include "console/scan.h"

namespace {

void emit_number(int n)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminating zero.
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%d", n);
    emit(std::string_view(digits, static_cast<std::size_t>(length)));
}

// End of input at any read: finish the line the prompt left open and end the program.
[[noreturn]] void end_of_input(int status)
{
    // Must come first: after an interrupt it may never return, leaving the ending to the handler.
    settle_end_of_input();
    emit("\n");
    console_exit(status);
}

}  // namespace

void write(std::string_view text) { emit(text); }

void write_line(std::string_view text)
{
    emit(text);
    emit("\n");
}

// Stops at whichever runs out first: a surplus "%d" is written as it stands, and surplus numbers
// are ignored. "%d+%d=" with {3, 4} emits 3, "+", 4 and then the tail "=".
void write(std::string_view format, std::initializer_list<int> numbers)
{
    const int* next = numbers.begin();
    std::size_t start = 0;
    for (std::size_t at = format.find("%d"); at != std::string_view::npos && next != numbers.end();
         at = format.find("%d", start)) {
        emit(format.substr(start, at - start));
        emit_number(*next++);
        start = at + 2;
    }
    emit(format.substr(start));
}

// Only the first "%s" is replaced, and the inserted text is not searched for another.
void write(std::string_view format, std::string_view text)
{
    std::size_t at = format.find("%s");
    if (at == std::string_view::npos) {
        emit(format);
        return;
    }
    emit(format.substr(0, at));
    emit(text);
    emit(format.substr(at + 2));
}

void write_error(std::string_view text)
{
    // Pending output goes out first, so that the error appears after what was written before it.
    flush_output();
    emit(text, stderr);
    emit("\n", stderr);
    std::fflush(stderr);
}

int read_int()
{
    // scan_int has already dropped the bad line, so each retry starts on fresh input; the flush at
    // the top shows the new prompt.
    for (;;) {
        flush_output();
        int value = 0;
        switch (scan_int(stdin, value)) {
        case scan_result::ok:
            return value;
        case scan_result::rejected:
            write("请输入一个整数: ");
            break;
        case scan_result::end:
            end_of_input(0);
        }
    }
}

bool read_field(text_field& field)
{
    flush_output();
    scan_result result = scan_line(stdin, field, sizeof field);
    if (result == scan_result::end)
        end_of_input(1);
    return result == scan_result::ok;
}

bool read_hidden_field(text_field& field)
{
    flush_output();
    // False when input is not a terminal; then no echo was suppressed and no line break has to be
    // made up.
    bool hidden = hide_input();
    scan_result result = scan_line(stdin, field, sizeof field);
    if (hidden) {
        show_input();
        // The Enter that ended the line was not echoed either.
        if (result != scan_result::end)
            emit("\n");
    }
    // Checked only after the echo is back on, because end_of_input does not return.
    if (result == scan_result::end)
        end_of_input(1);
    return result == scan_result::ok;
}

void pause_and_clear()
{
    write_line("\n\n按任意键继续......");
    wait_key();
    clear_screen();
}

void seed() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

// rand() % n lies in 0 to n - 1: with n = 3, a rand() of 7 gives 1 and so 2. Zero for n would
// divide by zero.
int draw(int n) { return std::rand() % n + 1; }

std::tm local_time_now()
{
    std::time_t now = std::time(nullptr);
    // localtime returns a pointer to shared storage that a later call may overwrite, so the result
    // is copied out.
    return *std::localtime(&now);
}

void console_exit(int status)
{
    flush_output();
    // std::exit runs the handlers registered by console_start, which restore the terminal.
    std::exit(status);
}
