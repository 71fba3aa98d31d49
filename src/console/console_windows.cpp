// The console on Windows: the console API for colours, title, clearing and the key wait;
// UTF-16 through WriteConsoleW on a console, GBK bytes when output is redirected.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <conio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/backend.h"
#include "console/console.h"

namespace {

constexpr UINT gbk = 936;
constexpr WORD light_yellow_on_black = 0x0E;  // what "color 0E" sets

/* === State the exit and Ctrl-C handlers must reach to restore the console === */

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool input_is_console = false;
bool output_is_console = false;
bool coloured = false;

UINT found_input_cp = 0;
UINT found_output_cp = 0;
WORD found_attributes = 0x07;
wchar_t found_title[1024];
bool colours_set = false;
bool title_set = false;
DWORD found_input_mode = 0;
bool input_mode_changed = false;
HANDLE interrupted = nullptr;  // set by the Ctrl-C handler

std::wstring widen(std::string_view text, UINT code_page, DWORD flags = 0)
{
    if (text.empty())
        return {};
    int length = MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide, UINT code_page)
{
    if (wide.empty())
        return {};
    int length = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

bool is_console(HANDLE handle)
{
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// Paints every cell of the screen buffer with the attributes, as "color" does.
void paint_buffer(WORD attributes)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done;
    FillConsoleOutputAttribute(output, attributes, cells, COORD{0, 0}, &done);
    SetConsoleTextAttribute(output, attributes);
}

void restore_console()
{
    std::fflush(stdout);
    if (input_mode_changed) {
        SetConsoleMode(input, found_input_mode);
        input_mode_changed = false;
    }
    if (colours_set) {
        paint_buffer(found_attributes);
        colours_set = false;
    }
    if (title_set) {
        SetConsoleTitleW(found_title);
        title_set = false;
    }
    if (found_input_cp != 0) {
        SetConsoleCP(found_input_cp);
        SetConsoleOutputCP(found_output_cp);
        found_input_cp = 0;
    }
}

// Ctrl-C, Ctrl-Break and closing the window: restore, then let the default end the program.
BOOL WINAPI on_control(DWORD)
{
    restore_console();
    SetEvent(interrupted);
    return FALSE;
}

}  // namespace

void console_start()
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    input_is_console = is_console(input);
    output_is_console = is_console(output);
    const char* no_color = std::getenv("NO_COLOR");
    coloured = output_is_console && (no_color == nullptr || *no_color == '\0');

    if (input_is_console || output_is_console) {
        // Typed Chinese arrives as GBK, as on the old platform; put back at exit.
        found_input_cp = GetConsoleCP();
        found_output_cp = GetConsoleOutputCP();
        SetConsoleCP(gbk);
        SetConsoleOutputCP(gbk);
    }
    if (output_is_console) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(output, &info))
            found_attributes = info.wAttributes;
    }
    interrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_control, TRUE);
    std::atexit(restore_console);
}

void emit(std::string_view utf8, std::FILE* stream)
{
    HANDLE handle = stream == stderr ? GetStdHandle(STD_ERROR_HANDLE) : output;
    if (is_console(handle)) {
        // Whole texts in UTF-16: the C runtime's byte-wise console output garbles GBK.
        std::fflush(stream);
        std::wstring wide = widen(utf8, CP_UTF8);
        DWORD written;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::string bytes = narrow(widen(utf8, CP_UTF8), gbk);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void flush_output() { std::fflush(stdout); }

void settle_end_of_input()
{
    // Ctrl-C ends a console read as if the input had ended, while its handler runs on a
    // thread of its own: give the handler the moment it needs, and let it end the program.
    if (input_is_console && WaitForSingleObject(interrupted, 250) == WAIT_OBJECT_0)
        Sleep(INFINITE);
}

bool from_console(std::string_view typed, std::string& utf8)
{
    std::wstring wide = widen(typed, gbk, MB_ERR_INVALID_CHARS);
    utf8 = narrow(wide, CP_UTF8);
    return typed.empty() || !wide.empty();
}

bool input_is_terminal() { return input_is_console; }

bool hide_input()
{
    if (!input_is_console || !GetConsoleMode(input, &found_input_mode))
        return false;
    input_mode_changed = true;
    return SetConsoleMode(input, found_input_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

void show_input()
{
    if (input_mode_changed) {
        SetConsoleMode(input, found_input_mode);
        input_mode_changed = false;
    }
}

void wait_key()
{
    flush_output();
    // Without a console _getwch returns at once, forever: wait only on a real one.
    if (!input_is_console)
        return;
    wint_t key = _getwch();
    if (key == 0 || key == 0xE0)
        _getwch();  // the second code of an extended key
}

void clear_screen()
{
    if (!output_is_console)
        return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info))
        return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done;
    FillConsoleOutputCharacterW(output, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(output, info.wAttributes, cells, COORD{0, 0}, &done);
    SetConsoleCursorPosition(output, COORD{0, 0});
}

void set_colours()
{
    if (!coloured)
        return;
    colours_set = true;
    paint_buffer(light_yellow_on_black);
}

void set_title(std::string_view caption)
{
    if (!output_is_console)
        return;
    if (GetConsoleTitleW(found_title, sizeof found_title / sizeof found_title[0]) == 0)
        found_title[0] = L'\0';
    title_set = true;
    SetConsoleTitleW(widen(caption, CP_UTF8).c_str());
}
