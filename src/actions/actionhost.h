#pragma once

#include <string>

namespace actions {
struct RingSettings;
}

namespace actions {

// What the action list asks of the main window.
class ActionHost {
public:
    virtual ~ActionHost() = default;
    // Hands the number to the dial-out (ignored while a dial is in progress).
    virtual void dial(const std::string& number) = 0;
    // Shows the window, before a message about an action that could not be run.
    virtual void showWindow() = 0;
    // The window's title, which the timed reject's countdown replaces while it runs.
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    // Asks the user for the timed reject's number, minutes and announcement, shown from and
    // written into `ring`; true when the timed reject is to start.
    virtual bool chooseTimedReject(RingSettings& ring) = 0;
};

} // namespace actions
