#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace isdnsim {

// Hands out CAPI application ids from 1 to HighestId: machine-wide, the one given back longest
// ago first; within a pool of its own, the lowest free one.
//
// libcapi20 keeps the ids of every registered application of the machine in one shared memory
// table, as if all of them were registered at one controller; a real router indeed hands out
// distinct ids to all its clients. Two simulators that both hand out id 1 to a client process
// would make the library mix the two applications up (releasing one invalidates the other).
// So the simulators of one user reserve their ids machine-wide: each id is an exclusive lock on
// a file of that number in a private directory, held while the application is registered.
class ApplIdPool {
public:
    static constexpr uint16_t HighestId = 240;

    // A pool that reserves its ids machine-wide in `directory` (created with mode 0700). With an
    // empty directory, or one that is not private, the ids are only unique in this pool.
    explicit ApplIdPool(std::string directory = {});
    ~ApplIdPool();
    ApplIdPool(const ApplIdPool&) = delete;
    ApplIdPool& operator=(const ApplIdPool&) = delete;

    std::optional<uint16_t> claim();
    void release(uint16_t id);

    bool isMachineWide() const { return !m_directory.empty(); }

    // /tmp/isdnsim-UID/applids, the same for every exchange of the user.
    static std::string defaultDirectory();

private:
    std::string lockPath(uint16_t id) const;

    std::string m_directory;
    std::set<uint16_t> m_claimed;
    std::map<uint16_t, int> m_locks;
};

} // namespace isdnsim
