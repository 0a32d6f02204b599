#pragma once

#include "platform/filesystem.h"

namespace platform {

// The file system through open(2) and its flags: new files with O_CREAT | O_EXCL, which makes
// nothing where anything stands and never follows a link, existing ones with O_NOFOLLOW.
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<WritableFile> createNew(const std::filesystem::path& path) override;
    std::unique_ptr<WritableFile> openExisting(const std::filesystem::path& path) override;
    std::unique_ptr<WritableFile> openForAppend(const std::filesystem::path& path) override;
    bool writable(const std::filesystem::path& path) override;
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool remove(const std::filesystem::path& path) override;
};

} // namespace platform
