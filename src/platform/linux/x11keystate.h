#pragma once

#include "platform/keystate.h"

#include <memory>

namespace platform {

class X11Connection;

// Key state from the server's keymap vector (XQueryKeymap): one round trip per question.
// A key that the keyboard map does not have is never down. Main thread only.
class X11KeyState final : public KeyState {
public:
    explicit X11KeyState(std::shared_ptr<X11Connection> connection);
    ~X11KeyState() override;

    std::optional<bool> isDown(Key key) const override;

private:
    std::shared_ptr<X11Connection> m_connection;
};

} // namespace platform
