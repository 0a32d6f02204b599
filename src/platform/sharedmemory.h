#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// A named block of memory that other programs of the user read. The Linux realisation is POSIX
// shared memory of mode 0600 that belongs to the user.
class SharedMemory {
public:
    virtual ~SharedMemory() = default;
    // The block; empty when it could not be opened.
    virtual std::span<std::uint8_t> bytes() = 0;
    bool isOpen() { return !bytes().empty(); }
    // True when this program made the block (and removes it at the end).
    virtual bool created() const = 0;
};

// Creates the block `name` of `size` bytes, or opens it when it exists already (another copy of
// the program, or a receiver that made it first). Never null; bytes() tells whether it opened.
std::unique_ptr<SharedMemory> openSharedMemory(const std::string& name, std::size_t size);

} // namespace platform
