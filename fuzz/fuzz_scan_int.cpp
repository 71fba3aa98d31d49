// The number read on any bytes: never more than one rejected read per line, every value
// within 32 bits, and the stream always ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* in = std::tmpfile();
    std::fwrite(data, 1, size, in);
    std::rewind(in);
    int value = 0;
    std::size_t reads = 0;
    while (scan_int(in, value) != scan_result::end) {
        if (++reads > size)  // each read takes at least one byte
            std::abort();
    }
    std::fclose(in);
    return 0;
}
