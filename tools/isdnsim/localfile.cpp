/*
 * Local-file helpers for the simulator: they read a bounded regular file in full, choose the
 * default control socket path, and check or create a directory that only the current user owns and
 * can write. Each one that can fail returns false and leaves a readable message in `error`.
 */
#include "localfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace isdnsim {

bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error)
{
    // O_NONBLOCK lets open return at once even for a FIFO with no writer; the fstat test below
    // then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        ::close(fd);
        return false;
    }
    // The size is checked here and again while reading, since the file may grow between fstat and
    // the reads.
    if (static_cast<uint64_t>(info.st_size) > limit) {
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        ::close(fd);
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A read interrupted by a signal is simply retried.
            if (errno == EINTR)
                continue;
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            error = path + " is larger than " + std::to_string(limit) + " bytes";
            ::close(fd);
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return true;
}

std::string defaultControlPath()
{
    // Only an absolute XDG_RUNTIME_DIR is used; an empty or relative one falls back to the /tmp
    // path.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::string(runtime) + "/isdnsim.sock";
    return "/tmp/isdnsim-" + std::to_string(::getuid()) + "/isdnsim.sock";
}

bool isPrivateDirectory(const std::string& directory, bool create, std::string& error)
{
    struct stat info { };
    // lstat rather than stat, so a symbolic link is seen as a link and fails the directory test
    // below.
    if (::lstat(directory.c_str(), &info) != 0) {
        if (errno != ENOENT || !create) {
            error = "cannot use directory " + directory + ": " + std::strerror(errno);
            return false;
        }
        // EEXIST means another process created it between the two calls; it is then checked like
        // any other directory.
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create directory " + directory + ": " + std::strerror(errno);
            return false;
        }
        if (::lstat(directory.c_str(), &info) != 0) {
            error = "cannot use directory " + directory + ": " + std::strerror(errno);
            return false;
        }
    }
    // A symbolic link, someone else's directory or one that others may write to could let
    // another user put their own socket in our place.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 022) != 0) {
        // The mask 022 catches write permission for group or others: mode 0775 fails, while 0700
        // and 0755 pass.
        error = "directory " + directory + " must be your own and writable only by you";
        return false;
    }
    return true;
}

} // namespace isdnsim
