#pragma once

#include "platform/globalhotkey.h"

#include <map>
#include <set>
#include <utility>

namespace testsupport {

// Hot keys that the test presses with press(). A combination marked with takenElsewhere()
// cannot be registered, as when another program holds it.
class FakeGlobalHotKey final : public platform::GlobalHotKey {
public:
    using Combination = std::pair<platform::Modifiers, platform::Key>;

    void setHandler(Handler handler) override { m_handler = std::move(handler); }

    bool registerHotKey(int identifier, platform::Modifiers modifiers, platform::Key key) override
    {
        m_bindings.erase(identifier);
        if (m_taken.contains({ modifiers, key }))
            return false;
        m_bindings[identifier] = { modifiers, key };
        return true;
    }

    bool unregisterHotKey(int identifier) override { return m_bindings.erase(identifier) > 0; }
    int fileDescriptor() const override { return -1; }
    void dispatch() override { }

    // The user presses the combination: the handler hears of it when it is registered.
    void press(platform::Modifiers modifiers, platform::Key key)
    {
        for (const auto& [identifier, combination] : m_bindings) {
            if (combination == Combination { modifiers, key } && m_handler) {
                m_handler(identifier);
                return;
            }
        }
    }

    void takenElsewhere(platform::Modifiers modifiers, platform::Key key)
    {
        m_taken.insert({ modifiers, key });
    }
    bool isRegistered(int identifier) const { return m_bindings.contains(identifier); }

private:
    Handler m_handler;
    std::map<int, Combination> m_bindings;
    std::set<Combination> m_taken;
};

} // namespace testsupport
