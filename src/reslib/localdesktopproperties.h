#pragma once

#include "reslib/desktopproperties.h"

#include <map>
#include <mutex>
#include <string>

namespace reslib {

// The desktop properties of a process without a display: kept in the process only.
class LocalDesktopProperties final : public DesktopProperties {
public:
    void set(std::string_view name, unsigned long value, PropertyKind kind) override;
    std::optional<unsigned long> get(std::string_view name) override;

private:
    std::mutex m_mutex;
    std::map<std::string, unsigned long, std::less<>> m_values;
};

} // namespace reslib
