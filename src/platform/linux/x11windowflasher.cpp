/*
 * Hides and restores the other programs' windows as one group. collect() takes a snapshot of the
 * window manager's client list, keeping only viewable windows other than the program's own.
 * setHidden() then iconifies or maps every window in that snapshot. The snapshot stays until the
 * next collect(), so hiding and showing act on the same windows, and the destructor maps them
 * again so that none is left iconified.
 */
#include "platform/linux/x11windowflasher.h"

#include "platform/linux/x11connection.h"

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

namespace platform {

X11WindowFlasher::X11WindowFlasher(unsigned long own)
    : m_connection(X11Connection::open())
    , m_own(own)
{
}

X11WindowFlasher::~X11WindowFlasher()
{
    setHidden(false);
}

void X11WindowFlasher::collect()
{
    m_windows.clear();
    if (!m_connection)
        return;
    Display* display = m_connection->display();
    const Atom clientList = m_connection->atom("_NET_CLIENT_LIST", X11Connection::AtomLookup::Existing);
    // Without this atom there is no client list to read, and the snapshot stays empty, so
    // setHidden() does nothing.
    if (clientList == 0)
        return;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // At most 1024 windows: a desktop with more is not flashed beyond them.
    if (XGetWindowProperty(display, m_connection->rootWindow(), clientList, 0, 1024, False, XA_WINDOW, &type,
            &format, &count, &after, &data)
            != Success
        || !data)
        return;
    // A property of another type or format is not read, which leaves the snapshot empty, but its
    // data is still freed below.
    if (type == XA_WINDOW && format == 32) {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        X11Connection::ErrorTrap trap(*m_connection);
        for (unsigned long i = 0; i < count; ++i) {
            XWindowAttributes attributes {};
            if (windows[i] != m_own && XGetWindowAttributes(display, windows[i], &attributes)
                && attributes.map_state == IsViewable)
                m_windows.push_back(windows[i]);
        }
        // The trap's result is not checked: a window that vanished between the list and the query
        // fails XGetWindowAttributes and is simply not kept.
        trap.sync();
    }
    XFree(data);
}

void X11WindowFlasher::setHidden(bool hidden)
{
    if (!m_connection || m_windows.empty())
        return;
    Display* display = m_connection->display();
    X11Connection::ErrorTrap trap(*m_connection);
    for (unsigned long window : m_windows) {
        // A window closed meanwhile only gives an error that the trap takes.
        if (hidden)
            XIconifyWindow(display, window, DefaultScreen(display));
        else
            XMapWindow(display, window);
    }
    trap.sync();
}

} // namespace platform
