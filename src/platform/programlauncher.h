#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts other programs: the first word names the program (looked up in PATH when it has no
// slash), the others are its arguments as they are. No shell sees them, so a text from
// outside in a word stays one argument. The program is not waited for.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // False when the program could not be started (no words, no such program, not executable).
    virtual bool start(const std::vector<std::string>& words) = 0;
};

} // namespace platform
