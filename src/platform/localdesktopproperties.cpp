/*
 * Keeps desktop properties in a map guarded by one mutex, inside the single static store that
 * process() returns, so every thread reads the same values. The Type argument is ignored; only the
 * name and the value are stored.
 */
#include "platform/localdesktopproperties.h"

namespace platform {

namespace {

// The same names are refused as on a display, where a zero byte would cut the name.
bool usableName(std::string_view name)
{
    return !name.empty() && name.find('\0') == std::string_view::npos;
}

} // namespace

LocalDesktopProperties& LocalDesktopProperties::process()
{
    static LocalDesktopProperties store;
    return store;
}

bool LocalDesktopProperties::set(std::string_view name, uint32_t value, Type)
{
    if (!usableName(name))
        return false;
    std::lock_guard lock(m_mutex);
    // insert_or_assign replaces any value already stored under the same name.
    m_values.insert_or_assign(std::string(name), value);
    return true;
}

std::optional<uint32_t> LocalDesktopProperties::value(std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    // The transparent std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

bool LocalDesktopProperties::remove(std::string_view name)
{
    if (!usableName(name))
        return false;
    std::lock_guard lock(m_mutex);
    // A name that is not present still reports success.
    if (auto it = m_values.find(name); it != m_values.end())
        m_values.erase(it);
    return true;
}

} // namespace platform
