#pragma once

namespace platform {

// The session's screen saver.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Ends a running screen saver and restarts its idle time, so the screen shows the program.
    // Does nothing when no screen saver is enabled.
    virtual void end() = 0;
};

} // namespace platform
