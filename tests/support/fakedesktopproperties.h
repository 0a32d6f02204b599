#pragma once

#include "platform/desktopproperties.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Desktop properties in memory that record every change this program makes; values that
// "another program" put there are placed with preset() and are not recorded.
class FakeDesktopProperties final : public platform::DesktopProperties {
public:
    struct Change {
        std::string name;
        std::optional<uint32_t> value; // empty: removed
        Type type;
        bool operator==(const Change&) const = default;
    };

    bool onDesktop() const override { return true; }

    bool set(std::string_view name, uint32_t value, Type type) override
    {
        m_values.insert_or_assign(std::string(name), value);
        m_changes.push_back({ std::string(name), value, type });
        return true;
    }

    std::optional<uint32_t> value(std::string_view name) const override
    {
        auto it = m_values.find(std::string(name));
        return it == m_values.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }

    bool remove(std::string_view name) override
    {
        m_values.erase(std::string(name));
        m_changes.push_back({ std::string(name), std::nullopt, Type::Cardinal });
        return true;
    }

    void preset(std::string_view name, uint32_t value)
    {
        m_values.insert_or_assign(std::string(name), value);
    }
    const std::vector<Change>& changes() const { return m_changes; }

private:
    std::map<std::string, uint32_t> m_values;
    std::vector<Change> m_changes;
};

} // namespace testsupport
