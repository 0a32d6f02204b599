/*
 * Declares a WritableFile that writes through one POSIX descriptor.
 */
#pragma once

#include "platform/writablefile.h"

namespace platform {

// A WritableFile over an open descriptor, which it owns.
class PosixWritableFile final : public WritableFile {
public:
    // Takes ownership of the descriptor; the destructor closes it.
    explicit PosixWritableFile(int descriptor);
    ~PosixWritableFile() override;
    PosixWritableFile(const PosixWritableFile&) = delete;
    PosixWritableFile& operator=(const PosixWritableFile&) = delete;

    bool write(std::span<const std::byte> bytes) override;
    bool reserve(std::uint64_t size) override;
    bool truncate(std::uint64_t size) override;
    bool setPermissions(std::filesystem::perms permissions) override;
    bool sync() override;
    bool close() override;

private:
    // -1 once closed.
    int m_descriptor;
};

} // namespace platform
