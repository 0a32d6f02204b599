#pragma once

#include <string_view>

namespace platform {

// Pop-up messages of the desktop (the notification bubbles of the session). Texts are
// Windows-1252. Showing never waits for the desktop; a desktop without such a service shows
// nothing.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    virtual void show(std::string_view summary, std::string_view body) = 0;
};

// A desktop without pop-ups (no session bus).
class NoDesktopNotifications final : public DesktopNotifications {
public:
    void show(std::string_view, std::string_view) override { }
};

} // namespace platform
