#pragma once

#include <memory>
#include <vector>

namespace platform {

class X11Connection;

// The ringing signal that flashes the whole desktop: the visible top-level windows of the other
// programs are taken once (the window manager's client list, _NET_CLIENT_LIST), then iconified
// and mapped again as a group. Iconifying goes through the window manager (ICCCM
// WM_CHANGE_STATE), so a desktop without one is left alone. Main thread only.
class X11WindowFlasher {
public:
    // `own` is the program's main window, which never takes part.
    explicit X11WindowFlasher(unsigned long own);
    ~X11WindowFlasher();
    X11WindowFlasher(const X11WindowFlasher&) = delete;
    X11WindowFlasher& operator=(const X11WindowFlasher&) = delete;

    void collect();
    void setHidden(bool hidden);

private:
    std::shared_ptr<X11Connection> m_connection;
    unsigned long m_own;
    std::vector<unsigned long> m_windows;
};

} // namespace platform
