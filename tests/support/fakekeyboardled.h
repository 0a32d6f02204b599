/*
 * Stands in for the Scroll-Lock LED: each toggle flips the lit state and adds to the count, while
 * setLit places a state without counting.
 */
#pragma once

#include "platform/keyboardled.h"

namespace testsupport {

// A Scroll-Lock LED that counts its toggles.
class FakeKeyboardLed final : public platform::KeyboardLed {
public:
    bool toggleScrollLock() override
    {
        ++m_toggles;
        m_lit = !m_lit;
        return true;
    }
    std::optional<bool> scrollLockLit() const override { return m_lit; }

    int toggles() const { return m_toggles; }
    void setLit(bool lit) { m_lit = lit; }

private:
    int m_toggles = 0;
    bool m_lit = false;
};

} // namespace testsupport
