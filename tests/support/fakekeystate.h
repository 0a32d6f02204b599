#pragma once

#include "platform/keystate.h"

#include <set>

namespace testsupport {

// Keys are down while the test holds them.
class FakeKeyState final : public platform::KeyState {
public:
    std::optional<bool> isDown(platform::Key key) const override { return m_down.contains(key); }

    void press(platform::Key key) { m_down.insert(key); }
    void release(platform::Key key) { m_down.erase(key); }

private:
    std::set<platform::Key> m_down;
};

} // namespace testsupport
