/*
 * Finds the login file, reads it and turns it into login_settings. login_file_path picks a path
 * from the environment; load_settings reads that file within a size limit and hands the text to
 * parse_settings, which goes through it line by line. Both settings must appear exactly once.
 * Failures travel back as false with a message in error, and out is assigned only when everything
 * was accepted.
 */
#include "shell/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr std::size_t max_file_bytes = 64 * 1024;

// Paths are kept in UTF-8, whatever the platform's own encoding of file names.
[[maybe_unused]] std::filesystem::path path_of(const std::string& utf8)
{
    // A u8string tells the path that its text is UTF-8; from a plain string, Windows would assume
    // its own code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

[[maybe_unused]] std::string utf8_path(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string_view trim(std::string_view text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool fail(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

std::string at_line(std::string_view file, int line, std::string_view message)
{
    return std::string(file) + ":" + std::to_string(line) + ": " + std::string(message);
}

// The variable's value in UTF-8, empty when unset.
std::string environment(const char* name)
{
#ifdef _WIN32
    std::wstring wide_name(name, name + std::strlen(name));
    const wchar_t* value = _wgetenv(wide_name.c_str());
    return value != nullptr ? utf8_path(std::filesystem::path(value)) : std::string();
#else
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
#endif
}

std::FILE* open_for_reading(const std::string& path)
{
#ifdef _WIN32
    return _wfopen(path_of(path).c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

bool exists(const std::string& path)
{
    // A file that is there but cannot be opened counts as absent.
    std::FILE* file = open_for_reading(path);
    if (file != nullptr)
        std::fclose(file);
    return file != nullptr;
}

std::vector<std::string> usual_places()
{
    std::vector<std::string> places;
#ifdef _WIN32
    if (std::string appdata = environment("APPDATA"); !appdata.empty())
        places.push_back(appdata + "\\lianxi\\login.conf");
#else
    // A relative or empty XDG_CONFIG_HOME is ignored, leaving HOME to decide.
    if (std::string config = environment("XDG_CONFIG_HOME"); config.starts_with('/'))
        places.push_back(config + "/lianxi/login.conf");
    if (std::string home = environment("HOME"); !home.empty())
        places.push_back(home + "/.config/lianxi/login.conf");
#endif
    return places;
}

}  // namespace

std::string login_file_path()
{
    // Returned unchecked: if no such file exists, the usual places are not tried instead.
    if (std::string chosen = environment("LIANXI_LOGIN_FILE"); !chosen.empty())
        return chosen;
    std::vector<std::string> places = usual_places();
    for (const std::string& place : places) {
        if (exists(place))
            return place;
    }
    // lianxi-passwd needs a path to create when there is no file yet.
    return places.empty() ? std::string() : places.front();
}

bool parse_settings(std::string_view text, std::string_view file, login_settings& out, std::string& error)
{
    // Some editors put a UTF-8 byte order mark in front, which would otherwise become part of the
    // first key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    login_settings parsed;
    bool have_user = false;
    bool have_password = false;
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so that messages give the line number an editor
        // shows.
        ++number;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line break, end is npos and end + 1 would wrap to 0, so the loop would
        // never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trim(line);
        // A # starts a comment only at the start of a line; after a value it belongs to the value.
        if (line.empty() || line.front() == '#')
            continue;

        // Only the first = splits: in login_password = $pbkdf2-sha256$i=1000$..., the second one
        // stays in the value.
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail(error, at_line(file, number, "应为“名称 = 值”的形式"));
        std::string_view key = trim(line.substr(0, equals));
        std::string_view value = trim(line.substr(equals + 1));
        if (key == "login_user") {
            if (have_user)
                return fail(error, at_line(file, number, "login_user 重复出现"));
            if (value.empty() || value.size() > max_field_bytes)
                return fail(error, at_line(file, number, "login_user 应为 1 到 15 个字节"));
            parsed.user = value;
            have_user = true;
        } else if (key == "login_password") {
            if (have_password)
                return fail(error, at_line(file, number, "login_password 重复出现"));
            if (!parse_password_hash(value, parsed.password))
                return fail(error, at_line(file, number,
                                           "login_password 应为 lianxi-passwd 写下的散列"
                                           "（$pbkdf2-sha256$i=次数$盐$散列）"));
            have_password = true;
        } else {
            return fail(error, at_line(file, number, "未知的设置“" + std::string(key) + "”"));
        }
    }
    if (!have_user || !have_password)
        return fail(error, std::string(file) + ": 缺少 " + (have_user ? "login_password" : "login_user") +
                               "；请运行 lianxi-passwd 重新设置");
    out = std::move(parsed);
    return true;
}

bool load_settings(const std::string& file, login_settings& out, std::string& error)
{
    std::FILE* in = open_for_reading(file);
    if (in == nullptr)
        return fail(error, file + ": 无法打开登录文件；请先运行 lianxi-passwd 设置用户名和密码");
    std::string text;
    char buffer[4096];
    std::size_t n;
    // Stops soon after the limit: text cannot exceed 65536 + 4096 = 69632 bytes, however large the
    // file.
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && text.size() <= max_file_bytes)
        text.append(buffer, n);
    // The error flag must be read before fclose ends the stream.
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (text.size() > max_file_bytes)
        return fail(error, file + ": 登录文件太大，不像是 lianxi 的登录文件");
    if (failed)
        return fail(error, file + ": 读取登录文件失败");
    return parse_settings(text, file, out, error);
}
