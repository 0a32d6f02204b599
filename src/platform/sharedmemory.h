#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// A named block of memory that other programs of the user read. The Linux realisation is POSIX
// shared memory of mode 0600 that belongs to the user.
//
// The block is written through calls rather than through a mapping of it: any program of the
// user may cut the block short, and a write into a mapping beyond its new end would kill the
// program with SIGBUS. A write finds the block as it is, and gives it back its size.
class SharedMemory {
public:
    virtual ~SharedMemory() = default;
    // Whether the block could be opened.
    virtual bool isOpen() const = 0;
    // Writes `bytes` at `offset`; false when the block is not open, they do not fit its size,
    // or they could not be written.
    virtual bool write(std::size_t offset, std::span<const std::uint8_t> bytes) = 0;
    // True when this program made the block (and removes it at the end).
    virtual bool created() const = 0;
};

// Creates the block `name` of `size` bytes, or opens it when it exists already (another copy of
// the program, or a receiver that made it first). Never null; isOpen() tells whether it opened.
std::unique_ptr<SharedMemory> openSharedMemory(const std::string& name, std::size_t size);

} // namespace platform
