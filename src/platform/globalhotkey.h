#pragma once

#include "platform/desktoptypes.h"

#include <functional>

namespace platform {

// Keys that reach the program whichever window has the focus (on Windows, RegisterHotKey).
// The owner watches fileDescriptor() for readability in its event loop and then calls
// dispatch(), which reports every hot key pressed since through the handler, with the
// identifier it was registered under.
class GlobalHotKey {
public:
    using Handler = std::function<void(int identifier)>;

    virtual ~GlobalHotKey() = default;

    virtual void setHandler(Handler handler) = 0;

    // Binds `modifiers` + `key` to `identifier`, replacing an earlier binding of the same
    // identifier. False when the desktop cannot deliver it: no display, no such key on the
    // keyboard, or another program holds the same combination.
    virtual bool registerHotKey(int identifier, Modifiers modifiers, Key key) = 0;

    // Releases the binding; false when the identifier was not registered.
    virtual bool unregisterHotKey(int identifier) = 0;

    // The descriptor to watch; -1 when there is nothing to watch.
    virtual int fileDescriptor() const = 0;

    // Handles everything that has arrived. Call it once after registering as well: events
    // that came in while registering may already have been read from the descriptor.
    virtual void dispatch() = 0;
};

} // namespace platform
