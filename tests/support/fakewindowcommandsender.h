/*
 * Simulates windows found by title and records each command that reaches one of them.
 */
#pragma once

#include "platform/windowcommandsender.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A desktop of titled windows that records every command sent to one of them.
class FakeWindowCommandSender final : public platform::WindowCommandSender {
public:
    struct Sent {
        platform::WindowId window;
        uint32_t command;
        uint32_t lParam;
        bool operator==(const Sent&) const = default;
    };

    std::optional<platform::WindowId> findWindow(std::string_view title) const override
    {
        auto it = m_windows.find(std::string(title));
        return it == m_windows.end() ? std::nullopt : std::optional<platform::WindowId>(it->second);
    }

    bool send(platform::WindowId window, uint32_t command, uint32_t lParam) override
    {
        // Id 0 is refused even when a window was opened with it.
        if (window == 0)
            return false;
        // Windows are keyed by title, so the id is looked for among the values. A send counts when
        // any title maps to that id.
        for (const auto& entry : m_windows) {
            if (entry.second == window) {
                m_sent.push_back({ window, command, lParam });
                return true;
            }
        }
        return false;
    }

    // Opening a title again replaces its id.
    void openWindow(std::string title, platform::WindowId window) { m_windows[std::move(title)] = window; }
    const std::vector<Sent>& sent() const { return m_sent; }

private:
    std::map<std::string, platform::WindowId> m_windows;
    std::vector<Sent> m_sent;
};

} // namespace testsupport
