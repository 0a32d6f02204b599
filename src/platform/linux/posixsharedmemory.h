#pragma once

#include "platform/sharedmemory.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// A POSIX shared-memory object of the user, mode 0600: created, or opened when it exists
// already.
//
// It carries the caller's number and name, so it is never shared with other users: an object
// of that name that belongs to someone else is not used, and one of ours with a wider mode is
// narrowed to 0600. The object is removed at the end when this program created it, so that no
// caller data stays behind in the system.
class PosixSharedMemory final : public SharedMemory {
public:
    PosixSharedMemory(std::string name, std::size_t size);
    ~PosixSharedMemory() override;
    PosixSharedMemory(const PosixSharedMemory&) = delete;
    PosixSharedMemory& operator=(const PosixSharedMemory&) = delete;

    bool isOpen() const override { return m_descriptor >= 0; }
    bool write(std::size_t offset, std::span<const std::uint8_t> bytes) override;
    bool created() const override { return m_created; }

private:
    std::string m_name;
    std::size_t m_size;
    int m_descriptor = -1;
    bool m_created = false;
};

} // namespace platform
