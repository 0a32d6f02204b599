#pragma once

#include "platform/programlauncher.h"

#include <string>
#include <vector>

namespace platform {

// Starts the program of `words[0]` (looked up in PATH when it has no slash) with the others as
// its arguments, detached from this program: it is not waited for, and it goes on when this
// program ends. False when it could not be started (no words, no such program, not
// executable).
bool startDetached(const std::vector<std::string>& words);

// The program launcher of the desktop: every program starts detached, without a shell.
class DetachedProcess final : public ProgramLauncher {
public:
    bool start(const std::vector<std::string>& words) override;
};

} // namespace platform
