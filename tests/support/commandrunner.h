#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct CommandResult {
    int exitCode; // -1 when the program could not be run or was killed
    std::string output; // standard output and standard error together
};

// Runs a program found on PATH with the given arguments (no shell) in the test's environment,
// and waits for it.
CommandResult runCommand(const std::vector<std::string>& arguments);

// Starts the program `arguments[0]` (a path) in the background with the other words as its
// arguments, its standard output and standard error written to the files `out` and `err`. The
// process id, or -1 when it could not be started; the caller waits for it.
pid_t startWithOutputFiles(
    const std::vector<std::string>& arguments, const std::filesystem::path& out, const std::filesystem::path& err);

} // namespace testsupport
