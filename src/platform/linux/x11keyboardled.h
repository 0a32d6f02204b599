#pragma once

#include "platform/keyboardled.h"

#include <memory>

namespace platform {

class X11Connection;

// Scroll Lock toggled through the XTEST extension, its LED read through XKB's named
// indicator "Scroll Lock". Most keyboard maps do not bind Scroll Lock to a modifier, and then
// the key press alone leaves the LED dark; the indicator is then switched through XKB as well.
// Main thread only.
class X11KeyboardLed final : public KeyboardLed {
public:
    explicit X11KeyboardLed(std::shared_ptr<X11Connection> connection);
    ~X11KeyboardLed() override;

    bool toggleScrollLock() override;
    std::optional<bool> scrollLockLit() const override;

private:
    std::shared_ptr<X11Connection> m_connection;
    bool m_hasXTest = false;
    bool m_hasXkb = false;
};

} // namespace platform
