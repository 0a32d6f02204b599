#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace platform {

// A file opened for writing through the FileSystem. The file is closed when the object goes;
// close() says whether everything written reached the file.
class WritableFile {
public:
    virtual ~WritableFile() = default;

    // Writes all of `bytes` at the current position (at the end, for a file opened to append).
    virtual bool write(std::span<const std::byte> bytes) = 0;
    // Makes sure the disk holds room for the first `size` bytes of the file, so that writing them
    // cannot run out of space half-way. Keeps what the file holds.
    virtual bool reserve(std::uint64_t size) = 0;
    // Cuts the file to `size` bytes.
    virtual bool truncate(std::uint64_t size) = 0;
    virtual bool setPermissions(std::filesystem::perms permissions) = 0;
    // Hands everything written so far to the disk.
    virtual bool sync() = 0;
    virtual bool close() = 0;
};

} // namespace platform
