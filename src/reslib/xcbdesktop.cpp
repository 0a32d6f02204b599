/*
 * Implements the X11 desktop over one XCB connection: connect() opens $DISPLAY and keeps the root
 * window of its screen, set() and get() write and read one 32-bit property on that root, and
 * post() sends a ClientMessage carrying two 32-bit words to a window. Every public call takes the
 * mutex before touching the connection or the atom cache, which atom() fills on the first use of
 * each name. The requests that can fail are checked ones, so an error comes back as a reply that
 * is freed here rather than through an error handler.
 */
#include "reslib/xcbdesktop.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace reslib {

std::unique_ptr<XcbDesktop> XcbDesktop::connect()
{
    // xcb_connect fills in the screen number that $DISPLAY names.
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect hands back a connection object even when it fails, and that object still has to
    // be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen of that number; a number past the last screen leaves rem at 0 and is
    // refused below.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XcbDesktop>(new XcbDesktop(connection, screens.data->root));
}

XcbDesktop::XcbDesktop(xcb_connection_t* connection, uint32_t root)
    : m_connection(connection)
    , m_root(root)
{
}

XcbDesktop::~XcbDesktop()
{
    xcb_disconnect(m_connection);
}

uint32_t XcbDesktop::atom(std::string_view name)
{
    // Atoms are cached by name, and the transparent comparator lets a string_view be looked up
    // without building a string; a refused name is not cached, so it is asked for again on the
    // next call.
    if (auto it = m_atoms.find(name); it != m_atoms.end())
        return it->second;
    xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.data());
    // Blocks until the server answers; a null reply means the request failed, and XCB_ATOM_NONE
    // (0) is returned.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const uint32_t result = reply->atom;
    std::free(reply);
    m_atoms.emplace(std::string(name), result);
    return result;
}

void XcbDesktop::set(std::string_view name, unsigned long value, PropertyKind kind)
{
    std::lock_guard lock(m_mutex);
    const uint32_t property = atom(name);
    if (property == XCB_ATOM_NONE)
        return;
    // X11 resource ids are 32 bits wide; so is every value stored here.
    const uint32_t data = static_cast<uint32_t>(value);
    const uint32_t type = kind == PropertyKind::Window ? XCB_ATOM_WINDOW : XCB_ATOM_CARDINAL;
    // Replaces the property with a single 32-bit item; request_check waits for the server, and any
    // error it returns is freed and dropped.
    xcb_void_cookie_t cookie = xcb_change_property_checked(
        m_connection, XCB_PROP_MODE_REPLACE, m_root, property, type, 32, 1, &data);
    std::free(xcb_request_check(m_connection, cookie));
}

std::optional<unsigned long> XcbDesktop::get(std::string_view name)
{
    std::lock_guard lock(m_mutex);
    const uint32_t property = atom(name);
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    // Asks for at most one 32-bit unit at offset 0, of any type, without deleting the property.
    xcb_get_property_cookie_t cookie
        = xcb_get_property(m_connection, 0, m_root, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<unsigned long> result;
    // Whatever type another program stored, only one 32-bit item is a handle.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
        result = value;
    }
    std::free(reply);
    return result;
}

bool XcbDesktop::post(unsigned long window, uint32_t wParam, uint32_t lParam)
{
    std::lock_guard lock(m_mutex);
    const uint32_t type = atom(kCommandMessageType);
    if (type == XCB_ATOM_NONE)
        return false;

    // The wire form of an event is always 32 bytes, whatever the event.
    union {
        xcb_client_message_event_t message;
        char bytes[32];
    } event;
    // All 32 bytes go on the wire, so the padding and the unused data words are zeroed first.
    std::memset(&event, 0, sizeof event);
    event.message.response_type = XCB_CLIENT_MESSAGE;
    event.message.format = 32;
    event.message.window = static_cast<xcb_window_t>(window);
    event.message.type = type;
    // wParam and lParam travel as the first two of the five 32-bit data words.
    event.message.data.data32[0] = wParam;
    event.message.data.data32[1] = lParam;

    // With an empty event mask the event goes to the client that created the window:
    // the program, whichever process runs the hook.
    xcb_void_cookie_t cookie = xcb_send_event_checked(
        m_connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT, event.bytes);
    // Waiting for the check makes post() a round trip: a window that has gone away shows up here
    // as an error and yields false.
    xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
    const bool delivered = error == nullptr;
    std::free(error);
    return delivered;
}

} // namespace reslib
