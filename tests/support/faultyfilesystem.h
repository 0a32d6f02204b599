#pragma once

#include "platform/filesystem.h"
#include "platform/linux/posixfilesystem.h"

namespace testsupport {

// The real file system with faults that root does not see otherwise: a directory that takes
// no new files (as one of mode 555 does for any other user) and a disk that is full. It is the
// process's file system while it lives; the faults are off until a test switches them on.
class FaultyFileSystem final : public platform::FileSystem {
public:
    FaultyFileSystem();
    ~FaultyFileSystem() override;
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

    // No file can be created, renamed or removed; existing files can be written.
    bool directoriesReadOnly = false;
    // Writing fails and no room can be reserved; what a file holds stays.
    bool diskFull = false;

    std::unique_ptr<platform::WritableFile> createNew(const std::filesystem::path& path) override;
    std::unique_ptr<platform::WritableFile> openExisting(const std::filesystem::path& path) override;
    std::unique_ptr<platform::WritableFile> openForAppend(const std::filesystem::path& path) override;
    bool writable(const std::filesystem::path& path) override;
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool remove(const std::filesystem::path& path) override;

private:
    std::unique_ptr<platform::WritableFile> faulty(std::unique_ptr<platform::WritableFile> file) const;

    platform::PosixFileSystem m_real;
    platform::FileSystem* m_saved;
};

} // namespace testsupport
