#include "platform/linux/x11windowactivation.h"

#include "platform/linux/x11connection.h"

#include <X11/Xlib.h>

namespace platform {

namespace {

// Source indication of _NET_ACTIVE_WINDOW: 2 says the request comes on the user's behalf
// (the user has just started the program again), which window managers honour instead of
// merely marking the window as demanding attention.
constexpr long SourceUserAction = 2;

} // namespace

X11WindowActivation::X11WindowActivation(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{
}

X11WindowActivation::~X11WindowActivation() = default;

bool X11WindowActivation::exists(WindowId window) const
{
    if (!m_connection || window == 0)
        return false;
    X11Connection::ErrorTrap trap(*m_connection);
    XWindowAttributes attributes;
    Status status = XGetWindowAttributes(m_connection->display(), window, &attributes);
    return trap.sync() == 0 && status != 0;
}

bool X11WindowActivation::activate(WindowId window)
{
    if (!exists(window))
        return false;
    Display* display = m_connection->display();
    Atom activeWindow = m_connection->atom("_NET_ACTIVE_WINDOW", X11Connection::AtomLookup::Create);

    X11Connection::ErrorTrap trap(*m_connection);
    XMapRaised(display, window);

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = activeWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = SourceUserAction;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0; // no window of ours is active
    XSendEvent(display, m_connection->rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask,
        &event);
    if (trap.sync() != 0)
        return false;

    // With a window manager the map is only a request and the window is not viewable yet;
    // the manager then focuses it on _NET_ACTIVE_WINDOW. Without one it is viewable now, and
    // focusing it is up to us. A window that vanished in between is no failure of the request.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        trap.sync();
    }
    return true;
}

} // namespace platform
