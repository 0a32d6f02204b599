#include "platform/programdirectory.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace platform {

std::filesystem::path executableDirectory()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path programDirectory()
{
    if (const char* dir = std::getenv("TARVOLIN_DIR"); dir && *dir)
        return std::filesystem::path(dir);

    auto exeDir = executableDirectory();
    if (access(exeDir.c_str(), W_OK) == 0)
        return exeDir;

    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = "/tmp";
    auto dir = base / "tarvolin";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace platform
