/*
 * Writes a file by filling a temporary one in the same folder and moving it over the target.
 * Folders on the way are made first; then the content is written, flushed and closed before the
 * move. Paths come in as UTF-8 and are widened for the system calls.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "shell/save_file.h"

namespace {

std::wstring widen(const std::string& text)
{
    // The first call only measures. With the length given, no terminating zero is counted.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

bool fail(std::string& error, const std::string& what)
{
    error = what + ": Windows error " + std::to_string(GetLastError());
    return false;
}

}  // namespace

bool save_private_file(const std::string& path, std::string_view content, std::string& error)
{
    // %APPDATA% is the user's own; only the folders on the way need making.
    for (std::size_t at = path.find_first_of("\\/", 3); at != std::string::npos;
         at = path.find_first_of("\\/", at + 1)) {
        // The search starts at 3 to skip the drive: C:\Users\me\x gives C:\Users, then
        // C:\Users\me, but not the file itself.
        std::wstring folder = widen(path.substr(0, at));
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return fail(error, path.substr(0, at));
    }

    std::wstring target = widen(path);
    std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // CREATE_NEW fails if the name is already there instead of overwriting it.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fail(error, path);
    DWORD written = 0;
    bool ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
              written == content.size() && FlushFileBuffers(file);
    // Opened without sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (!ok || !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(error, path);
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
