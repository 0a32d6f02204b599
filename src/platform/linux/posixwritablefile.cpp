/*
 * Writes, sizes, syncs and closes a file through the descriptor the object owns. Each method
 * reports failure as false and never throws. close() can be called early and again; the destructor
 * calls it too.
 */
#include "platform/linux/posixwritablefile.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool fitsOffset(std::uint64_t size)
{
    // With a 64-bit off_t, a size of 2^63 or more cannot be passed to the system calls and is
    // refused.
    return size <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
}

} // namespace

PosixWritableFile::PosixWritableFile(int descriptor)
    : m_descriptor(descriptor)
{
}

PosixWritableFile::~PosixWritableFile()
{
    close();
}

bool PosixWritableFile::write(std::span<const std::byte> bytes)
{
    while (!bytes.empty()) {
        // Partial writes move the span on; EINTR is retried, and a return of zero or another error
        // fails the whole write.
        const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool PosixWritableFile::reserve(std::uint64_t size)
{
    if (!fitsOffset(size))
        return false;
    struct stat status { };
    if (::fstat(m_descriptor, &status) != 0)
        return false;
    // A file already this large is left as it is and counts as success.
    if (static_cast<std::uint64_t>(status.st_size) >= size)
        return true;
    // The C library fills in for file systems without fallocate, without changing a byte the
    // file holds.
    return ::posix_fallocate(m_descriptor, 0, static_cast<off_t>(size)) == 0;
}

bool PosixWritableFile::truncate(std::uint64_t size)
{
    // Unlike reserve(), this can also shrink the file.
    return fitsOffset(size) && ::ftruncate(m_descriptor, static_cast<off_t>(size)) == 0;
}

bool PosixWritableFile::setPermissions(std::filesystem::perms permissions)
{
    // Only the permission bits (perms::mask, 07777) reach fchmod.
    return ::fchmod(m_descriptor, static_cast<mode_t>(permissions & std::filesystem::perms::mask)) == 0;
}

bool PosixWritableFile::sync()
{
    return ::fsync(m_descriptor) == 0;
}

bool PosixWritableFile::close()
{
    if (m_descriptor < 0)
        return true;
    const int descriptor = m_descriptor;
    // The member is reset before ::close, so a second close() or the destructor returns true
    // without closing a descriptor number that may have been reused.
    m_descriptor = -1;
    return ::close(descriptor) == 0;
}

} // namespace platform
