#pragma once

#include "platform/windowactivation.h"

#include <set>
#include <vector>

namespace testsupport {

// A desktop of window ids that the test opens and closes; records every activation asked for.
class FakeWindowActivation final : public platform::WindowActivation {
public:
    bool exists(platform::WindowId window) const override { return m_windows.contains(window); }

    bool activate(platform::WindowId window) override
    {
        if (!exists(window))
            return false;
        m_activated.push_back(window);
        return true;
    }

    void openWindow(platform::WindowId window) { m_windows.insert(window); }
    void closeWindow(platform::WindowId window) { m_windows.erase(window); }
    const std::vector<platform::WindowId>& activated() const { return m_activated; }

private:
    std::set<platform::WindowId> m_windows;
    std::vector<platform::WindowId> m_activated;
};

} // namespace testsupport
