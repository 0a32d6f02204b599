#include "platform/linux/posixsharedmemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

PosixSharedMemory::PosixSharedMemory(std::string name, std::size_t size)
    : m_name(std::move(name))
    , m_size(size)
{
    int fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        m_created = true;
    } else if (errno == EEXIST) {
        fd = shm_open(m_name.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (fd < 0)
        return;

    struct stat status { };
    bool usable = fstat(fd, &status) == 0 && status.st_uid == geteuid();
    if (usable && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        usable = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (usable && status.st_size < static_cast<off_t>(m_size))
        usable = ftruncate(fd, static_cast<off_t>(m_size)) == 0;
    if (usable) {
        void* memory = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory != MAP_FAILED)
            m_memory = static_cast<uint8_t*>(memory);
    }
    close(fd);
    if (!m_memory && m_created) {
        shm_unlink(m_name.c_str());
        m_created = false;
    }
}

PosixSharedMemory::~PosixSharedMemory()
{
    if (m_memory)
        munmap(m_memory, m_size);
    if (m_created)
        shm_unlink(m_name.c_str());
}

std::unique_ptr<SharedMemory> openSharedMemory(const std::string& name, std::size_t size)
{
    return std::make_unique<PosixSharedMemory>(name, size);
}

} // namespace platform
