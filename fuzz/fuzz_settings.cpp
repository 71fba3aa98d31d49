// The login file parser on any text: it accepts or names a line, and what it accepts obeys
// the limits the login relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    login_settings settings;
    std::string error;
    if (parse_settings(text, "fuzz.conf", settings, error)) {
        if (settings.user.empty() || settings.user.size() > max_field_bytes ||
            settings.password.iterations < min_iterations || settings.password.hash.size() != 32 ||
            settings.password.salt.size() < 16)
            std::abort();
    } else if (error.rfind("fuzz.conf", 0) != 0) {
        std::abort();
    }
    return 0;
}
