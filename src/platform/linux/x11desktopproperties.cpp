/*
 * Stores 32-bit desktop properties on the X root window, and falls back to the process-local store
 * when there is no connection. set and remove make their request inside an ErrorTrap and sync, so
 * an error reported by the server turns into a false result. value only reads the first item of
 * the property.
 */
#include "platform/linux/x11desktopproperties.h"

#include "platform/linux/x11connection.h"
#include "platform/localdesktopproperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <span>

namespace platform {

X11DesktopProperties::X11DesktopProperties(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{
}

X11DesktopProperties::~X11DesktopProperties() = default;

bool X11DesktopProperties::set(std::string_view name, uint32_t value, Type type)
{
    if (!m_connection)
        return LocalDesktopProperties::process().set(name, value, type);
    // Create is needed here, since setting a property may need an atom that does not exist yet.
    Atom atom = m_connection->atom(name, X11Connection::AtomLookup::Create);
    if (atom == None)
        return false;
    // Xlib passes 32-bit items as longs, whatever the size of long.
    long item = static_cast<long>(value);
    X11Connection::ErrorTrap trap(*m_connection);
    XChangeProperty(m_connection->display(), m_connection->rootWindow(), atom,
        type == Type::Window ? XA_WINDOW : XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&item), 1);
    // sync waits for the server's answer, so a rejected change (BadAlloc, for example) returns
    // false.
    return trap.sync() == 0;
}

std::optional<uint32_t> X11DesktopProperties::value(std::string_view name) const
{
    if (!m_connection)
        return LocalDesktopProperties::process().value(name);
    // Existing, so a lookup never creates an atom; with no atom there can be no property.
    Atom atom = m_connection->atom(name, X11Connection::AtomLookup::Existing);
    if (atom == None)
        return std::nullopt;

    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    // One item is all we want; another program may have stored anything here, so the type is
    // not prescribed and a longer value is simply not read.
    int status = XGetWindowProperty(m_connection->display(), m_connection->rootWindow(), atom, 0, 1, False,
        AnyPropertyType, &actualType, &format, &count, &bytesAfter, &data);
    if (status != Success)
        return std::nullopt;
    std::optional<uint32_t> result;
    // A missing property comes back with type None, and 8- or 16-bit formats are refused; both
    // give no value.
    if (data && actualType != None && format == 32 && count >= 1) {
        // Xlib returns format-32 items as longs, so on 64-bit systems the item is read as unsigned
        // long and masked to 32 bits.
        std::span<const unsigned long> items(reinterpret_cast<const unsigned long*>(data), count);
        result = static_cast<uint32_t>(items[0] & 0xffffffffUL);
    }
    if (data)
        XFree(data);
    return result;
}

bool X11DesktopProperties::remove(std::string_view name)
{
    if (!m_connection)
        return LocalDesktopProperties::process().remove(name);
    // atom() would also return None for these names, which would report success; checking first
    // makes an invalid name fail instead.
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return false;
    Atom atom = m_connection->atom(name, X11Connection::AtomLookup::Existing);
    if (atom == None)
        return true; // no atom, so no property of that name either
    X11Connection::ErrorTrap trap(*m_connection);
    XDeleteProperty(m_connection->display(), m_connection->rootWindow(), atom);
    return trap.sync() == 0;
}

} // namespace platform
