#pragma once

#include "platform/windowactivation.h"

#include <memory>

namespace platform {

class X11Connection;

// Window activation on X11. activate() maps and raises the window (which also takes it out
// of the withdrawn or iconic state), then asks the window manager to activate it with the
// EWMH _NET_ACTIVE_WINDOW client message; when the window is already viewable it also sets
// the input focus, which is what makes it work without a window manager. Without a
// connection nothing exists and nothing can be activated. Main thread only.
class X11WindowActivation final : public WindowActivation {
public:
    explicit X11WindowActivation(std::shared_ptr<X11Connection> connection);
    ~X11WindowActivation() override;

    bool exists(WindowId window) const override;
    bool activate(WindowId window) override;

private:
    std::shared_ptr<X11Connection> m_connection;
};

} // namespace platform
