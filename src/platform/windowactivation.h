#pragma once

#include "platform/desktoptypes.h"

namespace platform {

// Another program's top-level window, reached by its id: is it still there, and bring it to
// the front. A second copy of the program uses this to hand over to the first one.
class WindowActivation {
public:
    virtual ~WindowActivation() = default;

    // True when a window with this id exists now. An id left behind by a program that
    // crashed names no window (or, rarely, a window of someone else).
    virtual bool exists(WindowId window) const = 0;

    // Asks the window to be restored, raised, activated and given the focus. True when the
    // request reached the desktop; whether the window manager grants it is up to it.
    virtual bool activate(WindowId window) = 0;
};

} // namespace platform
