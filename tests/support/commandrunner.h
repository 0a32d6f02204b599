#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
    int exitCode; // -1 when the program could not be run or was killed
    std::string output; // standard output and standard error together
};

// Runs a program found on PATH with the given arguments (no shell) in the test's environment,
// and waits for it.
CommandResult runCommand(const std::vector<std::string>& arguments);

} // namespace testsupport
