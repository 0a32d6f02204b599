#pragma once

#include "platform/desktoptypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

// Xlib's display structure. Xlib's own header is kept out of ours: its macros (None, Bool,
// Status, KeyPress, ...) collide with Qt and with ordinary names.
struct _XDisplay;

namespace platform {

// One connection to the X server named by DISPLAY, opened by us and not borrowed from the
// toolkit, for the desktop services in this directory.
//
// X reports a failed request (a window that has gone, a key already grabbed by another
// client) as an asynchronous error, and Xlib's default reaction is to end the process. For
// our connections a process-wide handler records the error instead; every other display
// keeps whatever handler was installed before the first of ours was opened. An ErrorTrap
// tells which of the requests made while it was set failed.
//
// Main thread only, like everything that uses it.
class X11Connection {
public:
    // Connects to the display in DISPLAY; empty when there is no display to connect to.
    static std::shared_ptr<X11Connection> open();

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    _XDisplay* display() const { return m_display; }
    unsigned long rootWindow() const { return m_root; }

    // The socket of the connection: readable when the server has sent events.
    int fileDescriptor() const;

    enum class AtomLookup { Existing, Create };
    // The atom of `name`; 0 when it does not exist yet and `lookup` is Existing, so that a
    // mere question does not leave a new atom behind on the server.
    unsigned long atom(std::string_view name, AtomLookup lookup);

    // The key code that produces `key` on the current keyboard map; 0 when no key does.
    unsigned keycode(Key key) const;

    // Collects the error of requests made while it exists. Traps do not nest.
    class ErrorTrap {
    public:
        explicit ErrorTrap(X11Connection& connection);
        ~ErrorTrap();
        ErrorTrap(const ErrorTrap&) = delete;
        ErrorTrap& operator=(const ErrorTrap&) = delete;

        // Waits until the server has handled every request made so far and returns the X
        // error code of the first one since the trap was set that failed; 0 when none did.
        int sync();

    private:
        X11Connection& m_connection;
    };

private:
    X11Connection(_XDisplay* display);

    _XDisplay* m_display;
    unsigned long m_root;
    std::map<std::string, unsigned long, std::less<>> m_atoms;
};

} // namespace platform
