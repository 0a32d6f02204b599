/*
 * Wraps the POSIX file system with two faults a test can switch on, and installs itself as the
 * process's file system while it lives. Every file that opens passes through faulty(), which puts
 * a full-disk wrapper around it when diskFull is set. directoriesReadOnly refuses each operation
 * that would add, rename or remove a directory entry.
 */
#include "support/faultyfilesystem.h"

namespace testsupport {

namespace {

// A file on a full disk: every write and every reservation fails; cutting, which frees
// room, and the rest work.
class FullDiskFile final : public platform::WritableFile {
public:
    explicit FullDiskFile(std::unique_ptr<platform::WritableFile> file)
        : m_file(std::move(file))
    {
    }
    // An empty write still succeeds, since it needs no room.
    bool write(std::span<const std::byte> bytes) override { return bytes.empty(); }
    bool reserve(std::uint64_t) override { return false; }
    bool truncate(std::uint64_t size) override { return m_file->truncate(size); }
    bool setPermissions(std::filesystem::perms permissions) override
    {
        return m_file->setPermissions(permissions);
    }
    bool sync() override { return m_file->sync(); }
    bool close() override { return m_file->close(); }

private:
    std::unique_ptr<platform::WritableFile> m_file;
};

} // namespace

FaultyFileSystem::FaultyFileSystem()
    : m_saved(platform::setFileSystem(this))
{
}

FaultyFileSystem::~FaultyFileSystem()
{
    platform::setFileSystem(m_saved);
}

std::unique_ptr<platform::WritableFile> FaultyFileSystem::faulty(
    std::unique_ptr<platform::WritableFile> file) const
{
    if (file && diskFull)
        return std::make_unique<FullDiskFile>(std::move(file));
    return file;
}

std::unique_ptr<platform::WritableFile> FaultyFileSystem::createNew(const std::filesystem::path& path)
{
    return directoriesReadOnly ? nullptr : faulty(m_real.createNew(path));
}

std::unique_ptr<platform::WritableFile> FaultyFileSystem::openExisting(const std::filesystem::path& path)
{
    // Existing files stay open to writing under directoriesReadOnly.
    return faulty(m_real.openExisting(path));
}

std::unique_ptr<platform::WritableFile> FaultyFileSystem::openForAppend(const std::filesystem::path& path)
{
    std::error_code error;
    // Appending to a missing path would create a file, so only an existing one may open.
    // symlink_status counts a dangling link as existing, and a failed lookup counts as missing.
    if (directoriesReadOnly && !std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return nullptr;
    return faulty(m_real.openForAppend(path));
}

bool FaultyFileSystem::writable(const std::filesystem::path& path)
{
    return m_real.writable(path);
}

bool FaultyFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return !directoriesReadOnly && m_real.rename(from, to);
}

bool FaultyFileSystem::remove(const std::filesystem::path& path)
{
    return !directoriesReadOnly && m_real.remove(path);
}

} // namespace testsupport
