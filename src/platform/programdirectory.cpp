/*
 * Finds the executable through /proc/self/exe and derives the program's library and data
 * directories from its directory. libraryFile() prefers a copy beside the executable, and
 * programDirectory() chooses between $TARVOLIN_DIR, the executable's directory and a per-user data
 * directory. Filesystem errors are swallowed through error codes, so each function returns a path
 * instead of failing.
 */
#include "platform/programdirectory.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace platform {

std::filesystem::path executablePath()
{
    std::error_code ec;
    // On failure ec is set and the path comes back empty, which is what executableDirectory()
    // checks for.
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

std::filesystem::path executableDirectory()
{
    const auto executable = executablePath();
    std::error_code ec;
    // Falls back to the working directory; if that also fails, the result is empty.
    if (executable.empty())
        return std::filesystem::current_path(ec);
    return executable.parent_path();
}

std::filesystem::path installedLibraryDirectory(const std::filesystem::path& executableDirectory)
{
    // The path from the installed bin directory to the installed library directory is set once,
    // in the build's install rules.
    return (executableDirectory / TARVOLIN_LIBRARIES_FROM_EXECUTABLE).lexically_normal();
}

std::filesystem::path libraryFile(const std::filesystem::path& executableDirectory, std::string_view name)
{
    std::error_code ec;
    const auto beside = executableDirectory / name;
    if (std::filesystem::exists(beside, ec))
        return beside;
    const auto installed = installedLibraryDirectory(executableDirectory);
    if (std::filesystem::is_directory(installed, ec))
        return installed / name;
    // This line is reached only when the installed directory is absent, so the missing file is
    // named beside the executable.
    return beside;
}

std::filesystem::path programDirectory()
{
    return programDirectory(executableDirectory());
}

std::filesystem::path programDirectory(const std::filesystem::path& executableDirectory)
{
    if (const char* dir = std::getenv("TARVOLIN_DIR"); dir && *dir)
        return std::filesystem::path(dir);

    std::error_code ec;
    const bool installed = std::filesystem::is_directory(installedLibraryDirectory(executableDirectory), ec);
    // access() with W_OK checks the permission of the real user.
    if (!installed && access(executableDirectory.c_str(), W_OK) == 0)
        return executableDirectory;

    // XDG_DATA_HOME is taken whenever it is non-empty, even when it is relative; without HOME the
    // data goes to /tmp/tarvolin.
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = "/tmp";
    auto dir = base / "tarvolin";
    // A failure to create the directory is not reported, and the path is returned all the same.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace platform
