#include "platform/linux/x11keystate.h"

#include "platform/linux/x11connection.h"

#include <X11/Xlib.h>
#include <array>

namespace platform {

X11KeyState::X11KeyState(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{
}

X11KeyState::~X11KeyState() = default;

std::optional<bool> X11KeyState::isDown(Key key) const
{
    if (!m_connection)
        return std::nullopt;
    unsigned code = m_connection->keycode(key);
    if (code == 0)
        return false;
    // One bit per key code, 0 to 255; key codes are below 256 by the protocol.
    std::array<char, 32> keys {};
    XQueryKeymap(m_connection->display(), keys.data());
    const auto byte = static_cast<unsigned char>(keys.at(code / 8));
    return (byte & (1U << (code % 8))) != 0;
}

} // namespace platform
