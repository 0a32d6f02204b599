#pragma once

#include "platform/windowcommandsender.h"

#include <memory>

namespace platform {

class X11Connection;

// Commands as X11 client messages (format in windowcommandsender.h). The title is WM_NAME
// or _NET_WM_NAME, compared byte for byte. Top-level windows are the children of the root
// window and, under a reparenting window manager, the client windows (those with WM_STATE)
// inside its frames. Without a connection no window is found and nothing is sent.
// Main thread only.
class X11WindowCommandSender final : public WindowCommandSender {
public:
    explicit X11WindowCommandSender(std::shared_ptr<X11Connection> connection);
    ~X11WindowCommandSender() override;

    std::optional<WindowId> findWindow(std::string_view title) const override;
    bool send(WindowId window, uint32_t command, uint32_t lParam) override;

private:
    bool hasTitle(unsigned long window, std::string_view title) const;
    bool isClient(unsigned long window) const;
    std::optional<WindowId> search(
        unsigned long parent, std::string_view title, int depth, int& budget) const;

    std::shared_ptr<X11Connection> m_connection;
};

} // namespace platform
