#include "applidpool.h"

#include "localfile.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace isdnsim {

ApplIdPool::ApplIdPool(std::string directory)
{
    if (directory.empty())
        return;
    std::string error;
    const std::string parent = std::filesystem::path(directory).parent_path().string();
    if (!parent.empty() && parent != directory && !isPrivateDirectory(parent, true, error))
        return;
    if (isPrivateDirectory(directory, true, error))
        m_directory = std::move(directory);
}

ApplIdPool::~ApplIdPool()
{
    for (const auto& [id, fd] : m_locks)
        ::close(fd);
}

std::optional<uint16_t> ApplIdPool::claim()
{
    for (uint16_t id = 1; id <= HighestId; ++id) {
        if (m_claimed.count(id))
            continue;
        if (!m_directory.empty()) {
            const std::string path = m_directory + "/" + std::to_string(id);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                continue;
            // Held by another simulator (or another pool in this process): try the next id.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;
            }
            m_locks[id] = fd;
        }
        m_claimed.insert(id);
        return id;
    }
    return std::nullopt;
}

void ApplIdPool::release(uint16_t id)
{
    m_claimed.erase(id);
    if (auto lock = m_locks.find(id); lock != m_locks.end()) {
        ::close(lock->second);
        m_locks.erase(lock);
    }
}

std::string ApplIdPool::defaultDirectory()
{
    // One place per user whatever the environment says: a test that gives its exchange a
    // runtime directory of its own must still draw from the same pool as every other exchange
    // of the user, because the library's table of ids is shared by the whole machine.
    return "/tmp/isdnsim-" + std::to_string(::getuid()) + "/applids";
}

} // namespace isdnsim
