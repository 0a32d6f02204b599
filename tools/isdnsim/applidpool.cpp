#include "applidpool.h"

#include "localfile.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
    for (const auto& [id, fd] : m_locks) {
        ::futimens(fd, nullptr);
        ::close(fd);
    }
}

std::optional<uint16_t> ApplIdPool::claim()
{
    if (m_directory.empty()) {
        for (uint16_t id = 1; id <= HighestId; ++id) {
            if (m_claimed.insert(id).second)
                return id;
        }
        return std::nullopt;
    }
    // The id given back longest ago comes first (one never handed out before all others): a
    // client whose exchange went away still holds its id in the library's table until it
    // notices and releases it, and that release clears the entry of whoever holds the id by
    // then. Handing a freed id straight to the next client made that client deaf.
    std::vector<std::pair<std::int64_t, uint16_t>> order;
    for (uint16_t id = 1; id <= HighestId; ++id) {
        if (m_claimed.count(id))
            continue;
        struct stat info {};
        const bool used = ::lstat(lockPath(id).c_str(), &info) == 0;
        const std::int64_t givenOut = used
            ? static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec
            : -1;
        order.emplace_back(givenOut, id);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [givenOut, id] : order) {
        const int fd = ::open(lockPath(id).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            continue;
        // Held by another simulator (or another pool in this process): try the next id.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // The file's time says when the id was last handed out or given back.
        ::futimens(fd, nullptr);
        m_locks[id] = fd;
        m_claimed.insert(id);
        return id;
    }
    return std::nullopt;
}

std::string ApplIdPool::lockPath(uint16_t id) const
{
    return m_directory + "/" + std::to_string(id);
}

void ApplIdPool::release(uint16_t id)
{
    m_claimed.erase(id);
    if (auto lock = m_locks.find(id); lock != m_locks.end()) {
        ::futimens(lock->second, nullptr);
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
