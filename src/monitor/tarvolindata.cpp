/*
 * Creates or opens the per-user POSIX shared-memory object and maps its 512 bytes. The constructor
 * tries an exclusive create first, so m_created tells whether this object made it. After that the
 * descriptor must pass an owner check, narrowing of its mode and growing to Size before it is
 * mapped. Any failure leaves m_memory null, which bytes() reports as an empty span. The destructor
 * unmaps the memory and unlinks the object only when it was created here.
 */
#include "monitor/tarvolindata.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monitor {

TarvolinData::TarvolinData(std::string name)
    : m_name(std::move(name))
{
    // O_EXCL makes creation fail with EEXIST when the object exists, so the second shm_open runs
    // only in that case. Any other error leaves fd negative.
    int fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        m_created = true;
    } else if (errno == EEXIST) {
        fd = shm_open(m_name.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (fd < 0)
        return;

    struct stat status { };
    // An object owned by another user is not used. A failed fstat is treated the same way.
    bool usable = fstat(fd, &status) == 0 && status.st_uid == geteuid();
    if (usable && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        usable = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    // The size is only raised. An object already at least 512 bytes long keeps its length, and
    // only its first 512 bytes are mapped.
    if (usable && status.st_size < static_cast<off_t>(Size))
        usable = ftruncate(fd, static_cast<off_t>(Size)) == 0;
    if (usable) {
        void* memory = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory != MAP_FAILED)
            m_memory = static_cast<uint8_t*>(memory);
    }
    // The mapping stays valid after the descriptor is closed, so the descriptor is not kept.
    close(fd);
    // An object made here but left unmapped is removed at once, so the destructor has nothing to
    // unlink.
    if (!m_memory && m_created) {
        shm_unlink(m_name.c_str());
        m_created = false;
    }
}

TarvolinData::~TarvolinData()
{
    if (m_memory)
        munmap(m_memory, Size);
    if (m_created)
        shm_unlink(m_name.c_str());
}

} // namespace monitor
