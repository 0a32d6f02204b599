#pragma once

#include <string>

namespace actions {

// What the action list asks of the main window.
class ActionHost {
public:
    virtual ~ActionHost() = default;
    // Hands the number to the dial-out (ignored while a dial is in progress).
    virtual void dial(const std::string& number) = 0;
    // Shows the window, before a message about an action that could not be run.
    virtual void showWindow() = 0;
};

} // namespace actions
