/*
 * Reads numbers and lines from a stream one byte at a time and reports ok, rejected or end. A
 * rejected number takes the rest of its line with it, while a good one leaves the character after
 * it unread. A line is consumed whole whether or not it fits, so the next read starts on a new
 * line.
 */
#include "console/scan.h"

#include <climits>

namespace {

// The white space of "%d" in the C locale, whatever locale the program runs in.
bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

void drop_line(std::FILE* in, int c)
{
    while (c != '\n' && c != EOF)
        c = std::getc(in);
}

}  // namespace

scan_result scan_int(std::FILE* in, int& value)
{
    int c = std::getc(in);
    while (is_space(c))
        c = std::getc(in);
    if (c == EOF)
        return scan_result::end;

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(in);
    }
    if (!is_digit(c)) {
        // Passing c on matters: for a lone "-" it is already the line break, and the next line
        // must not be dropped.
        drop_line(in, c);
        return scan_result::rejected;
    }

    // Accumulate the magnitude; INT_MIN's magnitude is one more than INT_MAX.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    bool too_big = false;
    for (; is_digit(c); c = std::getc(in)) {
        // Once past the limit the sum stops growing, so it cannot overflow however many digits
        // follow. 2147483648 is rejected, but -2147483648 is accepted.
        if (!too_big) {
            magnitude = magnitude * 10 + (c - '0');
            too_big = magnitude > limit;
        }
    }
    if (too_big) {
        drop_line(in, c);
        return scan_result::rejected;
    }
    if (c != EOF)
        std::ungetc(c, in);
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return scan_result::ok;
}

scan_result scan_line(std::FILE* in, char* field, int capacity)
{
    int length = 0;
    bool fits = true;
    int c = std::getc(in);
    // Only an end before the first byte counts; a last line without a line break is still
    // returned.
    if (c == EOF)
        return scan_result::end;
    for (; c != '\n' && c != EOF; c = std::getc(in)) {
        // One place is kept for the terminating zero: with capacity 16, the 16th byte makes the
        // line unfit, and it stays so.
        if (c == '\0' || length == capacity - 1)
            fits = false;
        if (fits)
            field[length++] = static_cast<char>(c);
    }
    if (!fits)
        length = 0;
    field[length] = '\0';
    return fits ? scan_result::ok : scan_result::rejected;
}
