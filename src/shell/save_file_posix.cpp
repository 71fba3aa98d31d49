/*
 * Writes a file by filling a temporary one beside it and renaming that over the target. Missing
 * directories are made first; the content is then written, flushed and closed before the rename,
 * so the target's name does not refer to a half-written file. A failure after the temporary file
 * exists removes it, and the reason comes from errno.
 */
#include "shell/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Must run before other calls can change errno, hence before close and unlink below.
bool fail(std::string& error, const std::string& what)
{
    error = what + ": " + std::strerror(errno);
    return false;
}

bool make_directories(const std::string& directory, std::string& error)
{
    if (directory.empty() || mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return fail(error, directory);
    std::size_t slash = directory.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return fail(error, directory);
    if (!make_directories(directory.substr(0, slash), error))
        return false;
    // The parent exists now, so try again; EEXIST covers a directory made by another process
    // meanwhile.
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST || fail(error, directory);
}

bool write_all(int fd, std::string_view content)
{
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool save_private_file(const std::string& path, std::string_view content, std::string& error)
{
    std::size_t slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (!make_directories(directory, error))
        return false;

    // In the target's directory, since rename cannot cross file systems.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());  // mode 0600
    if (fd < 0)
        return fail(error, temporary);
    if (!write_all(fd, content) || fsync(fd) != 0) {
        fail(error, temporary);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    if (close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        fail(error, path);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
