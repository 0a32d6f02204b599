#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

// One directory for the files of a whole fuzzing run, on a memory file system when there is
// one; it is removed when the run ends.
inline const std::filesystem::path& workDirectory()
{
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tarvolin-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "fuzz: no temporary directory\n");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(workDirectory(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

} // namespace fuzzsupport
