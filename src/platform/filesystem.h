#pragma once

#include "platform/writablefile.h"

#include <filesystem>
#include <memory>

namespace platform {

// How the program creates and opens the files it writes. The exact form matters: a new file is
// made only where nothing stands yet, and no link planted in the place of a file is followed,
// so that nobody can make the program write elsewhere. Tests put in a double that plays a full
// disk or a directory that takes no new files.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Creates `path` as a new empty file, with the permissions of any new file of the user. Null
    // when anything at all stands there already, a link included, or the directory takes no
    // new file.
    virtual std::unique_ptr<WritableFile> createNew(const std::filesystem::path& path) = 0;
    // Opens the existing regular file `path` for writing at its start; its bytes stay until they
    // are overwritten or cut. Null for a link, a directory, or a file that cannot be written.
    virtual std::unique_ptr<WritableFile> openExisting(const std::filesystem::path& path) = 0;
    // Opens `path` for appending, created when missing. Null when a link stands in its place.
    virtual std::unique_ptr<WritableFile> openForAppend(const std::filesystem::path& path) = 0;
    // Whether the user may write the existing `path`.
    virtual bool writable(const std::filesystem::path& path) = 0;
    // Puts `from` in the place of `to` in one step.
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removes the file or link `path`; a directory stays. False when nothing was removed.
    virtual bool remove(const std::filesystem::path& path) = 0;
};

// The process's file system: the system's own, unless a test has put in another.
FileSystem& fileSystem();
// Puts `files` in (null: the system's own again) and returns the one it replaces.
FileSystem* setFileSystem(FileSystem* files);

} // namespace platform
