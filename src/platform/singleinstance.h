#pragma once

#include "platform/desktoptypes.h"

#include <optional>

namespace platform {

class DesktopProperties;
class WindowActivation;

// The single-instance rule: the running copy marks its main window on the desktop
// ("hTarvolinWnd32"), and a copy started later hands over to it and ends. Only a window that
// still exists counts, so a mark left behind by a copy that crashed never keeps the program
// from starting.
class SingleInstance {
public:
    SingleInstance(DesktopProperties& properties, WindowActivation& activation);

    // The main window of the copy that runs already; empty when none does.
    std::optional<WindowId> runningWindow() const;

    // When a copy runs already, asks its main window to come to the front and returns true:
    // this copy should then end. False when no copy runs.
    bool handOverToRunning() const;

    // Marks `window` as the running copy's main window.
    bool announce(WindowId window);

    // Removes the mark, but only while it still names `window`: a copy started beside the
    // first one (with "SERVICE") must not, when it ends, make the first one unfindable.
    void withdraw(WindowId window);

private:
    DesktopProperties& m_properties;
    WindowActivation& m_activation;
};

} // namespace platform
