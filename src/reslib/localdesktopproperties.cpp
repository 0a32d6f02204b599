/*
 * A mutex-guarded map standing in for root-window properties; the kind is dropped, and std::less<>
 * lets find() take the string_view without building a string.
 */
#include "reslib/localdesktopproperties.h"

namespace reslib {

void LocalDesktopProperties::set(std::string_view name, unsigned long value, PropertyKind)
{
    std::lock_guard lock(m_mutex);
    m_values.insert_or_assign(std::string(name), value);
}

std::optional<unsigned long> LocalDesktopProperties::get(std::string_view name)
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

} // namespace reslib
