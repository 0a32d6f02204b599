/*
 * Holds a fixed-size POSIX shared-memory object that only this user can read or write, and writes
 * bytes into it at given offsets. The constructor creates the object or opens an existing one,
 * checks the owner, narrows the mode, grows the object to the size and keeps the descriptor only
 * when every step succeeds. write() needs that descriptor and fails without it. The destructor
 * closes the descriptor and unlinks the object only if the constructor created it.
 */
#include "platform/linux/posixsharedmemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h> // shm_open, shm_unlink
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

PosixSharedMemory::PosixSharedMemory(std::string name, std::size_t size)
    : m_name(std::move(name))
    , m_size(size)
{
    // O_EXCL makes this call succeed only when the object did not exist, so m_created is true only
    // for an object this instance made.
    int fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        m_created = true;
    } else if (errno == EEXIST) {
        fd = shm_open(m_name.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (fd < 0)
        return;

    struct stat status { };
    // An existing object owned by another user is refused, even though it opened.
    bool usable = fstat(fd, &status) == 0 && status.st_uid == geteuid();
    if (usable && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        usable = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // The object is only grown, never shrunk; a larger existing object keeps its size.
    if (usable && status.st_size < static_cast<off_t>(m_size))
        usable = ftruncate(fd, static_cast<off_t>(m_size)) == 0;
    if (usable) {
        m_descriptor = fd;
        return;
    }
    // On any failure m_descriptor stays -1, so isOpen() is false, and an object this call created
    // is unlinked again.
    close(fd);
    if (m_created) {
        shm_unlink(m_name.c_str());
        m_created = false;
    }
}

PosixSharedMemory::~PosixSharedMemory()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    if (m_created)
        shm_unlink(m_name.c_str());
}

bool PosixSharedMemory::write(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    // The bound is written as a subtraction so offset plus size cannot overflow: with m_size 64
    // and offset 60, 8 bytes give 8 > 4 and are refused.
    if (m_descriptor < 0 || offset > m_size || bytes.size() > m_size - offset)
        return false;
    // Cut short by someone else: the readers expect the whole block.
    struct stat status { };
    if (fstat(m_descriptor, &status) != 0)
        return false;
    if (status.st_size < static_cast<off_t>(m_size)
        && ftruncate(m_descriptor, static_cast<off_t>(m_size)) != 0)
        return false;
    // pwrite may write less than asked; the loop moves on by what was written and retries after
    // EINTR, while zero or another error fails.
    while (!bytes.empty()) {
        const ssize_t written = pwrite(m_descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += static_cast<std::size_t>(written);
    }
    return true;
}

std::unique_ptr<SharedMemory> openSharedMemory(const std::string& name, std::size_t size)
{
    return std::make_unique<PosixSharedMemory>(name, size);
}

} // namespace platform
