/*
 * Opens the files the program writes with POSIX calls that refuse to follow a link, and lets a
 * test put another FileSystem in place of the system's own through setFileSystem().
 */
#include "platform/linux/posixfilesystem.h"

#include "platform/linux/posixwritablefile.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// New files get the permissions the user's umask leaves of these, as with any editor.
constexpr mode_t NewFileMode = 0666;

std::unique_ptr<WritableFile> opened(int descriptor)
{
    if (descriptor < 0)
        return nullptr;
    return std::make_unique<PosixWritableFile>(descriptor);
}

FileSystem* installed = nullptr;

} // namespace

std::unique_ptr<WritableFile> PosixFileSystem::createNew(const std::filesystem::path& path)
{
    // O_EXCL makes creation fail when anything, a dangling link included, already stands at the
    // path.
    return opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode));
}

std::unique_ptr<WritableFile> PosixFileSystem::openExisting(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe with no reader, and it is cleared again
    // below so that writes block as usual; without O_TRUNC the old bytes stay.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    // Only a regular file is written over; a device or a pipe in its place is left alone.
    struct stat status { };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return opened(descriptor);
}

std::unique_ptr<WritableFile> PosixFileSystem::openForAppend(const std::filesystem::path& path)
{
    return opened(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, NewFileMode));
}

bool PosixFileSystem::writable(const std::filesystem::path& path)
{
    // access() checks against the real user of the process.
    return ::access(path.c_str(), W_OK) == 0;
}

bool PosixFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::remove(const std::filesystem::path& path)
{
    // unlink removes a link itself, never its target, and fails on a directory.
    return ::unlink(path.c_str()) == 0;
}

FileSystem& fileSystem()
{
    static PosixFileSystem system;
    // An installed double wins; the system's own is built on the first call either way.
    return installed != nullptr ? *installed : system;
}

FileSystem* setFileSystem(FileSystem* files)
{
    FileSystem* before = installed;
    installed = files;
    return before;
}

} // namespace platform
