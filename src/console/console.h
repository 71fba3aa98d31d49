// The console layer: the one place that talks to the user's terminal and the platform.
// Texts are passed in UTF-8; the layer encodes them for the console (GBK or UTF-8).
#pragma once

#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

// A login field: at most 15 bytes of text and a terminating zero.
using text_field = char[16];

// Prepares the console once, before anything else: the locale and output encoding, whether
// stdout is a terminal, and the handlers that restore the terminal on every way out
// (normal exit, end of input, SIGINT, SIGTERM, SIGHUP, SIGQUIT). Writes nothing.
void console_start();

// Writes the text, then one line break.
void write_line(std::string_view text);
// Writes exactly the text.
void write(std::string_view text);
// Writes the format with each "%d" replaced by the next number in plain decimal.
void write(std::string_view format, std::initializer_list<int> numbers);
// Writes the format with its "%s" replaced by the text.
void write(std::string_view format, std::string_view text);

// Writes the text and a line break to stderr, encoded like the rest.
void write_error(std::string_view text);

// Reads one whole number as "%d" does: white space skipped, an optional sign and digits; the
// character after the number stays in the input. When no number can be read (letters, a lone
// sign, a value outside 32 bits) the rest of the line is dropped, "请输入一个整数: " is written
// and the read starts again. End of input ends the program with status 0.
int read_int();

// Reads one line into the field, without its line break. A line longer than 15 bytes, or
// holding a zero byte, is consumed whole and gives false (and an empty field): it matches
// nothing. End of input ends
// the program with status 1, since only the login reads lines.
bool read_field(text_field& field);

// As read_field, but on a terminal the typed text is not echoed and a line break is written
// after it.
bool read_hidden_field(text_field& field);

// True when standard input is a terminal (a person typing, not a pipe or a file).
bool input_is_terminal();

// Waits for one key press on the terminal (not standard input), without echo or Enter. A key
// that sends several bytes counts once. Returns at once when there is no terminal.
void wait_key();

// Escape-sequence effects; nothing is written when stdout is not a terminal or TERM is dumb.
void clear_screen();
void set_colours();  // light yellow on black; NO_COLOR turns it off
void set_title(std::string_view caption);

// Writes "\n\n按任意键继续......" as a line, waits for a key and clears the screen.
void pause_and_clear();

// Seeds the shared generator with the current calendar time in whole seconds.
void seed();
// A pseudo-random number from 1 to n (n >= 1): rand() modulo n, plus 1.
int draw(int n);
// The broken-down local time now.
std::tm local_time_now();

// Decodes text typed at the console into UTF-8, the encoding of the login file. Gives false
// when the bytes are not valid in the console's encoding.
bool from_console(std::string_view typed, std::string& utf8);

// Writes pending output and ends the program with the status, the terminal restored.
[[noreturn]] void console_exit(int status);
