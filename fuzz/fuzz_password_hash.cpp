// The stored-password parser on any text: what it accepts formats back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/password.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    password_hash parsed;
    if (parse_password_hash(text, parsed) && format_password_hash(parsed) != text)
        std::abort();
    std::string bytes;
    if (base64_decode(text, bytes) && base64_encode(bytes) != text)
        std::abort();
    return 0;
}
