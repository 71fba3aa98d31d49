// The line read on any bytes: fields always terminated within 16 bytes and free of line
// breaks, and every read takes at least one byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = std::tmpfile();
    std::fwrite(data, 1, size, in);
    std::rewind(in);
    char field[16];
    std::size_t reads = 0;
    for (scan_result r; (r = scan_line(in, field, sizeof field)) != scan_result::end;) {
        if (++reads > size || std::memchr(field, '\0', sizeof field) == nullptr ||
            std::strchr(field, '\n') != nullptr || (r == scan_result::rejected && field[0] != '\0'))
            std::abort();
    }
    std::fclose(in);
    return 0;
}
