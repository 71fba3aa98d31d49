// Reading numbers and lines from a stream, without any prompting: the parsing half of
// read_int and read_field, kept apart so that it can be tested on in-memory input.
#pragma once

#include <cstdio>

enum class scan_result {
    ok,         // a number, or a line that fits the field
    rejected,   // no number here / a line that cannot be a field value; the line is consumed
    end,        // end of input before anything was read
};

// "%d" on the stream: skips white space (line breaks included), then takes an optional sign
// and decimal digits, leaving the next character in the stream. Without digits, or with a
// value outside 32 bits, the rest of the line is dropped and the result is rejected.
scan_result scan_int(std::FILE* in, int& value);

// Reads the next line into field (at most capacity - 1 bytes and a zero), dropping the line
// break. A line that does not fit, or that holds a zero byte, is consumed whole, leaves the
// field empty and is rejected. A last line without a line break still counts as a line.
scan_result scan_line(std::FILE* in, char* field, int capacity);
