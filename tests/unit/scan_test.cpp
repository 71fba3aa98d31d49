/*
 * Feeds strings to scan_int and scan_line through a temporary file and checks what comes back.
 * Most tests drain the input with a helper that calls the scanner until it reports end and records
 * each result as text, so one comparison covers the values, the rejected reads and where reading
 * resumed afterwards. One test reads the stream directly to see what scan_int leaves behind.
 */
#include "console/scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A stream holding `input`, read as stdin would be.
struct memory_input {
    explicit memory_input(const std::string& input) : file(std::tmpfile())
    {
        std::fwrite(input.data(), 1, input.size(), file);
        // Without going back to the start, the first read would begin after the written bytes; C
        // also requires a repositioning between writing and reading one stream.
        std::rewind(file);
    }
    ~memory_input() { std::fclose(file); }
    std::FILE* file;
};

// Every scan_int until end of input, as "n" for a number and "?" for a rejected read.
std::vector<std::string> numbers(const std::string& input)
{
    memory_input in(input);
    std::vector<std::string> seen;
    int value = 0;
    // Only end stops the loop, so a rejected read has to consume input or this would never finish.
    for (scan_result r; (r = scan_int(in.file, value)) != scan_result::end;)
        seen.push_back(r == scan_result::ok ? std::to_string(value) : "?");
    return seen;
}

// Does the same for scan_line; an empty line is recorded as "", which keeps it distinct from a
// rejected one.
std::vector<std::string> lines(const std::string& input)
{
    memory_input in(input);
    std::vector<std::string> seen;
    // Room for 15 characters and the closing zero: the 15-digit case below just fits, the 16-digit
    // one is rejected.
    char field[16];
    for (scan_result r; (r = scan_line(in.file, field, sizeof field)) != scan_result::end;)
        seen.push_back(r == scan_result::ok ? std::string(field) : "?");
    return seen;
}

using list = std::vector<std::string>;

TEST(ScanInt, ReadsAsPercentD)
{
    struct {
        const char* input;
        list expected;
    } cases[] = {
        {"  -7\n", {"-7"}},
        {"3 4\n", {"3", "4"}},
        {"\n\n\t 12\n", {"12"}},
        {"+5\n", {"5"}},
        {"007\n", {"7"}},
        {"42", {"42"}},  // no line break before the end
        {"2147483647 -2147483648\n", {"2147483647", "-2147483648"}},
        {"", {}},
        {" \n \n", {}},
        {"\r\n8\r\n", {"8"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(c.input), c.expected) << "input: " << c.input;
}

TEST(ScanInt, NonNumberDropsTheRestOfItsLine)
{
    // In "+ 5" the sign has no digit right after it, so the read is rejected and the 5 goes with
    // the rest of the line, leaving a single "?".
    struct {
        const char* input;
        list expected;
    } cases[] = {
        {"abc 5\n6\n", {"?", "6"}},
        {"-\n5\n", {"?", "5"}},
        {"+ 5\n", {"?"}},
        {"12abc\n7\n", {"12", "?", "7"}},  // the number is taken, the letters are not
        {"2147483648\n1\n", {"?", "1"}},
        {"-2147483649\n1\n", {"?", "1"}},
        {"99999999999999999999999 3\n4\n", {"?", "4"}},
        {"-", {"?"}},
        {"\xe4\xbd\xa0\n1\n", {"?", "1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(c.input), c.expected) << "input: " << c.input;
}

TEST(ScanInt, LeavesTheLineBreakInTheInput)
{
    // A line read straight after a number would therefore see an empty line first, unless the
    // caller consumes the break.
    memory_input in("5\nrest\n");
    int value = 0;
    ASSERT_EQ(scan_int(in.file, value), scan_result::ok);
    EXPECT_EQ(std::getc(in.file), '\n');
}

TEST(ScanLine, ReadsWholeLines)
{
    struct {
        const char* input;
        list expected;
    } cases[] = {
        {"\n", {""}},
        {"10086\n123\n", {"10086", "123"}},
        {" a b \n", {" a b "}},  // kept exactly, blanks included
        {"last", {"last"}},
        {"123456789012345\n", {"123456789012345"}},
        {"crlf\r\n", {"crlf\r"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(c.input), c.expected) << "input: " << c.input;
}

TEST(ScanLine, OverlongLineIsConsumedWholeAndMatchesNothing)
{
    // Cutting it to 15 bytes would let a longer, wrong password in.
    EXPECT_EQ(lines("1234567890123456\nnext\n"), (list{"?", "next"}));
    // The single "?" shows that the tail of a line far longer than the field does not come back as
    // further lines.
    EXPECT_EQ(lines(std::string(100000, 'x') + "\nnext\n"), (list{"?", "next"}));
}

TEST(ScanLine, ZeroByteMatchesNothing)
{
    // The length is given because construction from a plain literal would stop at the zero byte: 3
    // + 1 + 3 + 1 + 4 + 1 = 13.
    EXPECT_EQ(lines(std::string("123\0xyz\nnext\n", 13)), (list{"?", "next"}));
}

}  // namespace
